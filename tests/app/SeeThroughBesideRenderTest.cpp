// What entries let through of what lies behind them, view 0 beside POV-Ray's
// render of the same scene: cross sections and three-views over the transmit
// types, colour types and alphas a user sets, an isosurface's colour curves,
// and the volume with its box's material and a fog aimed at it.
//
// One window; each case is a scene of the same list, the view read at once
// and the renders made two at a time at the end, at the view's size and the
// program's quality (+Q9 without antialiasing: every object and texture is
// traced). The entry in front is red, lit by its ambient alone, the box
// behind it blue: over the box's pixels, the blue says how much of the box
// comes through and the red how much of the entry shows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ViewBesideRender.h"
#include "filters/PovFog.h"
#include "iso/PovIsosurface.h"
#include "objects/PovThreeView.h"
#include "render/CustomColor.h"
#include "view/DrawingBoxNode.h"

namespace beside_render {

namespace {

// The mean red and blue of a picture over the pixels of `where`.
struct SeeThroughLight {
    double red = 0.0;
    double blue = 0.0;
    int pixels = 0;
};

SeeThroughLight SeeThroughLightOver(const Image& picture, const std::vector<char>& where)
{
    SeeThroughLight light;
    for (size_t i = 0; i < where.size(); ++i) {
        if (!where[i]) continue;
        light.red += picture.rgb[3 * i];
        light.blue += picture.rgb[3 * i + 2];
        ++light.pixels;
    }
    if (light.pixels > 0) {
        light.red /= light.pixels;
        light.blue /= light.pixels;
    }
    return light;
}

// The pixels that show the blue box in both pictures.
std::vector<char> SeeThroughBlueInBoth(const Image& view, const Image& render)
{
    std::vector<char> both(static_cast<size_t>(view.width) * view.height, 0);
    for (size_t i = 0; i < both.size(); ++i)
        both[i] = view.rgb[3 * i + 2] > 200 && view.rgb[3 * i] < 40 && render.rgb[3 * i + 2] > 200 &&
                  render.rgb[3 * i] < 40;
    return both;
}

} // namespace

class SeeThroughBesideRender : public ViewBesideRender {
protected:
    SeeThroughBesideRender() { leastWindowWidth = 0; }
    // Custom map 0 is red from end to end, at the alpha given.
    void UseRedCurve(double alpha = 1.0)
    {
        CustomColor_cls& maps = *core->GetCustomColours();
        while (maps.GetCount() < 1) maps.AddNewItem();
        Parameter_cls& curve = maps.GetItem(0);
        const double red[4] = {1.0, 0.0, 0.0, alpha};
        curve.ClearKeys(red);
        curve.SetTimeDependentFlag(true);
        curve.InsertKey(1.0, red, KeyFrameType::LINEAR, nullptr, nullptr);
    }
};

// A cross section or the top face of a three-view before the box, in each of
// the colourings, transmit types and alphas: the view lets through exactly
// what the render does. A new cross section starts on "no transmit", which
// the scene writes opaque whatever the alpha; a colour curve's map is plain
// rgb, opaque too, but for a checker's and a hexagon's single colours.
TEST_F(SeeThroughBesideRender, CrossSectionsAndThreeViewsLetThroughWhatTheirSceneDoes)
{
    OpenHidden("flat000.df3", 16, 16, 16, 8, [](uint32_t, uint32_t, uint32_t) { return 64u; });
    UseRedCurve();
    PovObject_cls* box = AddKind(1);
    ASSERT_NE(box, nullptr);
    SelfLit(box->ObjectData().material, 0.0f, 0.0f, 1.0f);
    // Under the section's layer and the three-view's top face, which the
    // view's camera looks down on.
    const double boxPlacement[11] = {0.0, 0.0, -0.3, 0.25, 0.25, 0.25, 0, 0, 0, 0, 1.0};
    box->GetParameter()->ClearKeys(boxPlacement);
    auto* section = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->SectionData().transmitType.value, 0u) << "a new cross section starts on \"no transmit\"";
    section->SectionData().drawFrame.flag = false;
    section->SectionData().shade.flag = false;
    auto* threeView = AddFromMenu<PovThreeView_cls>(cmd::AddThreeView);
    ASSERT_NE(threeView, nullptr);
    PovThreeViewData_cls& faces = threeView->ViewData();
    faces.drawFrame.flag = false;
    faces.shade.flag = false;
    for (int axis = 0; axis < 3; ++axis) {
        faces.showMinus.flags[axis] = axis == 0;
        faces.showPlus.flags[axis] = false;
    }
    const auto show = [&](FilterBase_cls* shown) {
        section->GetData()->SetValid(shown == section);
        threeView->GetData()->SetValid(shown == threeView);
    };

    show(nullptr);
    Edited();
    const Image viewBox = Settled("see-through-box");
    const Image renderBox = Rendered("see-through-box");
    ASSERT_EQ(viewBox.width, renderBox.width);
    ASSERT_EQ(viewBox.height, renderBox.height);
    const std::vector<char> behind = SeeThroughBlueInBoth(viewBox, renderBox);
    ASSERT_GT(SeeThroughLightOver(viewBox, behind).pixels, 300) << "the box shows in both";

    struct Case {
        const char* name;
        bool threeView;
        uint32_t colorType, mappingType, pattern;
        uint32_t transmit;
        double alpha;
        // The entry's blue (its mono colour magenta) and its curve's own alpha.
        float blue = 0.0f;
        double curveAlpha = 1.0;
        // The three-view's opposite face too, the two one behind the other.
        bool bothFaces = false;
    };
    constexpr uint32_t kAoi = 1, kBozo = 2, kChecker = 5, kHexagon = 11;
    const Case cases[] = {
        {"section, mono, no transmit, alpha 0.5", false, 0, 0, 0, 0, 0.5},
        {"section, mono, no transmit, alpha 0", false, 0, 0, 0, 0, 0.0},
        {"section, mono, transmit, alpha 0.5", false, 0, 0, 0, 1, 0.5},
        {"section, mono, transmit, alpha 0", false, 0, 0, 0, 1, 0.0},
        {"section, mono, filtered, alpha 0.5", false, 0, 0, 0, 2, 0.5},
        {"section, by density, transmit, alpha 0.5", false, 1, 0, 0, 1, 0.5},
        {"section, by density, no transmit, alpha 0", false, 1, 0, 0, 0, 0.0},
        {"section, checker, transmit, alpha 0.5", false, 1, 1, kChecker, 1, 0.5},
        {"section, bozo, filtered, alpha 0.5", false, 1, 1, kBozo, 2, 0.5},
        {"section, aoi, transmit, alpha 0.5", false, 1, 1, kAoi, 1, 0.5},
        {"three-view, by density, transmit, alpha 0", true, 1, 0, 0, 1, 0.0},
        {"three-view, mono, transmit, alpha 0.5", true, 0, 0, 0, 1, 0.5},
        {"three-view, mono, no transmit, alpha 0.5", true, 0, 0, 0, 0, 0.5},
        {"three-view, hexagon, filtered, alpha 0.5", true, 1, 1, kHexagon, 2, 0.5},
        {"section, magenta, filtered, alpha 0.5", false, 0, 0, 0, 2, 0.5, 1.0f},
        {"section, mono, transmit, alpha 1", false, 0, 0, 0, 1, 1.0},
        {"section, by density, transmit, alpha 0.5, curve alpha 0.3", false, 1, 0, 0, 1, 0.5, 0.0f, 0.3},
        {"section, checker, transmit, alpha 0.5, curve alpha 0.3", false, 1, 1, kChecker, 1, 0.5, 0.0f, 0.3},
        {"three-view, bozo, transmit, alpha 0.5, curve alpha 0.3", true, 1, 1, kBozo, 1, 0.5, 0.0f, 0.3},
        {"three-view, both faces, mono, transmit, alpha 0.5", true, 0, 0, 0, 1, 0.5, 0.0f, 1.0, true},
        {"three-view, both faces, mono, transmit, alpha 0", true, 0, 0, 0, 1, 0.0, 0.0f, 1.0, true},
    };
    std::vector<Image> views;
    std::vector<vxtest::PovRayJob> jobs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterWithParameter_cls& entry = c.threeView ? static_cast<FilterWithParameter_cls&>(*threeView)
                                                     : static_cast<FilterWithParameter_cls&>(*section);
        FilterWithTextureData_cls& material = *entry.GetTextureData();
        SelfLit(material, 1.0f, 0.0f, c.blue);
        UseRedCurve(c.curveAlpha);
        faces.showPlus.flags[0] = c.bothFaces;
        material.colorType.value = c.colorType;
        material.mappingType.value = c.mappingType;
        material.patternType.value = c.pattern;
        material.transmitType.value = c.transmit;
        if (c.threeView) {
            const double values[6] = {0.0, 0.0, 0.0, 0.3, c.alpha, 0.0};
            threeView->GetParameter()->ClearKeys(values);
        } else {
            const double values[4] = {8.0, 1.0, c.alpha, 0.0};
            section->GetParameter()->ClearKeys(values);
        }
        show(&entry);
        Edited();
        views.push_back(Settled(std::string("see-through-") + std::to_string(views.size())));
        jobs.push_back(SceneJob());
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(runs[i].Succeeded()) << runs[i].Describe();
        EXPECT_EQ(WarningsButTheSceneOwn(runs[i]), "");
        const Image render{runs[i].width, runs[i].height, runs[i].rgb};
        vxtest::DumpViewPixels(UpsideDown(render), wxSize(render.width, render.height),
                               "see-through-" + std::to_string(i) + "-pov");
        ASSERT_EQ(render.width, views[i].width);
        ASSERT_EQ(render.height, views[i].height);
        const SeeThroughLight inView = SeeThroughLightOver(views[i], behind);
        const SeeThroughLight inRender = SeeThroughLightOver(render, behind);
        EXPECT_NEAR(inView.blue, inRender.blue, 0.1 * inRender.blue + 12.0) << "the box through the entry";
        EXPECT_NEAR(inView.red, inRender.red, 0.1 * inRender.red + 12.0) << "the entry over the box";
        // Where the render shows the entry brightest, opaque or two faces one
        // over the other, and the view shows it, the view shows it as bright.
        std::vector<char> brightest(behind.size(), 0);
        for (size_t k = 0; k < brightest.size(); ++k)
            brightest[k] = render.rgb[3 * k] > 170 && render.rgb[3 * k + 1] < 40 && render.rgb[3 * k + 2] < 40 &&
                           views[i].rgb[3 * k] > 60 && views[i].rgb[3 * k + 1] < 40 && views[i].rgb[3 * k + 2] < 40;
        const SeeThroughLight brightInRender = SeeThroughLightOver(render, brightest);
        if (brightInRender.pixels > 200)
            EXPECT_NEAR(SeeThroughLightOver(views[i], brightest).red, brightInRender.red,
                        0.1 * brightInRender.red + 12.0)
                << "the entry where the render shows it brightest, over " << brightInRender.pixels << " pixels";
    }
}

namespace {

// The value t of the first colour map (1, t, 0) that each pixel of both
// footprints shows, in the view and in the render, where both are lit.
struct CurveValues {
    std::vector<double> inView, inRender;
};

CurveValues CurveValuesOver(const Image& view, const Image& render, const Footprint& a, const Footprint& b)
{
    CurveValues values;
    for (size_t i = 0; i < a.inside.size(); ++i) {
        if (!a.inside[i] || !b.inside[i]) continue;
        const unsigned char* v = &view.rgb[3 * i];
        const unsigned char* r = &render.rgb[3 * i];
        if (v[0] < 40 || r[0] < 40) continue;
        values.inView.push_back(static_cast<double>(v[1]) / v[0]);
        values.inRender.push_back(static_cast<double>(r[1]) / r[0]);
    }
    return values;
}

double Mean(const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x) sum += v;
    return x.empty() ? 0.0 : sum / x.size();
}

double Spread(const std::vector<double>& x)
{
    const double m = Mean(x);
    double sum = 0.0;
    for (double v : x) sum += (v - m) * (v - m);
    return x.empty() ? 0.0 : std::sqrt(sum / x.size());
}

} // namespace

// An isosurface coloured by the first colour map (1, t, 0) by density and by
// patterns: the view shows the values of the map the render shows, pixel by
// pixel for the patterns POV-Ray's formulas give (the view evaluates them at
// the mesh's vertices, so a cell's edge is as soft as a triangle is wide),
// and in the same mean and with a spread for the noise patterns, whose noise
// is the program's own (core/PatternNoise.h).
TEST_F(SeeThroughBesideRender, IsosurfaceShowsItsColourCurveByDensityAndByPatternAsRendered)
{
    OpenHidden("ball000.df3", 64, 64, 64, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::hypot(x - 31.5, y - 31.5, z - 31.5);
        return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 20.0) * (r / 20.0))));
    });
    auto* surface = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(surface, nullptr);
    FilterWithTextureData_cls& material = surface->IsoData();
    SelfLit(material, 1.0f, 1.0f, 1.0f);
    material.colorType.value = 1;
    surface->GetData()->SetValid(false);
    Edited();
    const Image viewWithout = Settled("iso-curve-without");
    const Image renderWithout = Rendered("iso-curve-without");
    surface->GetData()->SetValid(true);
    struct Case {
        const char* name;
        uint32_t mappingType, pattern, axis;
        float scale;
        bool noise;
        // Let through under "transmit" at this alpha: the curve's colours
        // over the black behind, and the far side's through the near one.
        double alpha = 1.0;
    };
    const Case cases[] = {
        {"by density", 0, 0, 2, 1.0f, false}, {"gradient x", 1, 9, 0, 0.3f, false},
        {"gradient z", 1, 9, 2, 0.5f, false}, {"checker", 1, 5, 2, 0.3f, false},
        {"bozo", 1, 2, 2, 0.3f, true},
        {"gradient x, transmit, alpha 0.5", 1, 9, 0, 0.3f, false, 0.5},
        {"gradient z, transmit, alpha 0.5", 1, 9, 2, 0.5f, false, 0.5},
    };
    const double* shownValues = surface->GetParameter()->GetValue();
    const std::vector<double> surfaceValues(shownValues, shownValues + surface->GetParameter()->GetDimension());
    std::vector<Image> views;
    std::vector<vxtest::PovRayJob> jobs;
    for (const Case& c : cases) {
        material.mappingType.value = c.mappingType;
        material.patternType.value = c.pattern;
        material.mappingAxis.value = c.axis;
        material.mappingScale.value = c.scale;
        material.transmitType.value = c.alpha < 1.0 ? 1 : 0;
        std::vector<double> isoValues(surfaceValues);
        isoValues[1] = c.alpha;
        surface->GetParameter()->ClearKeys(isoValues.data());
        Edited();
        views.push_back(Settled(std::string("iso-curve-") + std::to_string(views.size())));
        jobs.push_back(SceneJob());
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(runs[i].Succeeded()) << runs[i].Describe();
        EXPECT_EQ(WarningsButTheSceneOwn(runs[i]), "");
        const Image render{runs[i].width, runs[i].height, runs[i].rgb};
        vxtest::DumpViewPixels(UpsideDown(render), wxSize(render.width, render.height),
                               "iso-curve-" + std::to_string(i) + "-pov");
        const Footprint inView = FootprintOf(views[i], viewWithout);
        const Footprint inRender = FootprintOf(render, renderWithout);
        ExpectSamePlace(inView, inRender, 2000, 6.0);
        const CurveValues t = CurveValuesOver(views[i], render, inView, inRender);
        ASSERT_GT(t.inView.size(), 2000u);
        if (cases[i].noise) {
            EXPECT_NEAR(Mean(t.inView), Mean(t.inRender), 0.15);
            EXPECT_GT(Spread(t.inView), 0.3 * Spread(t.inRender)) << "the view shows the curve's colours";
            continue;
        }
        size_t agree = 0;
        for (size_t k = 0; k < t.inView.size(); ++k) agree += std::abs(t.inView[k] - t.inRender[k]) < 0.12;
        EXPECT_GT(agree, t.inView.size() * 3 / 4) << agree << " of " << t.inView.size()
                                                   << " pixels show the rendered value";
    }
}

// The volume on, with what the scene adds to its box: the box's material
// under a colour curve, and a fog aimed at "Volume". The view shows the
// volume alone, and the fog in it; the render must show the same.
TEST_F(SeeThroughBesideRender, VolumeShowsItsBoxMaterialAndFogAsRendered)
{
    vxtest::WriteDf3(dir / "ball000.df3", 24, 24, 24, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::hypot(x - 11.5, y - 11.5, z - 11.5);
        return r < 6.0 ? 120u : 0u;
    });
    OpenInSlotZero(dir / "ball000.df3");
    FilterWithTextureData_cls* boxMaterial = GetDrawingBoxTreeState().volumeBoxMaterial->GetMaterial();
    ASSERT_NE(boxMaterial, nullptr);
    EXPECT_EQ(boxMaterial->transmitType.value, 1u) << "the box lets light through at first";
    EXPECT_EQ(boxMaterial->GetAlpha(), 0.0);
    list->GetAt(0)->GetData()->SetValid(false);
    Edited();
    const Image viewWithout = Settled("volume-without");
    const Image renderWithout = Rendered("volume-without");
    list->GetAt(0)->GetData()->SetValid(true);

    PovFog_cls* fog = nullptr;
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"the volume alone", [] {}},
        {"the box's material by density", [&] { boxMaterial->colorType.value = 1; }},
        {"the box's material by bozo", [&] {
             boxMaterial->mappingType.value = 1;
             boxMaterial->patternType.value = 2;
         }},
        {"the box's material by bozo, filtered", [&] { boxMaterial->transmitType.value = 2; }},
        {"the box's material by density, filtered", [&] { boxMaterial->mappingType.value = 0; }},
        {"a green fog aimed at the volume", [&] {
             boxMaterial->transmitType.value = 1;
             boxMaterial->colorType.value = 0;
             boxMaterial->mappingType.value = 0;
             fog = AddFromMenu<PovFog_cls>(cmd::AddFog);
             ASSERT_NE(fog, nullptr);
             ASSERT_EQ(fog->GetTargetName(), wxT("Volume"));
             fog->GetFogData().emission.value = 0.5f;
             const float green[3] = {0.0f, 1.0f, 0.0f};
             std::copy(green, green + 3, fog->GetFogData().color.values);
         }},
        // The scene written before remembers nothing of the fog's colour.
        {"the fog turned red after an export", [&] {
             const float red[3] = {1.0f, 0.0f, 0.0f};
             std::copy(red, red + 3, fog->GetFogData().color.values);
         }},
        {"a second fog, blue, aimed at the volume", [&] {
             auto* second = AddFromMenu<PovFog_cls>(cmd::AddFog);
             ASSERT_NE(second, nullptr);
             ASSERT_EQ(second->GetTargetName(), wxT("Volume"));
             second->GetFogData().emission.value = 0.5f;
             const float blue[3] = {0.0f, 0.0f, 1.0f};
             std::copy(blue, blue + 3, second->GetFogData().color.values);
         }},
        {"the volume off, its fogs kept", [&] { list->GetAt(0)->GetData()->SetValid(false); }},
    };
    std::vector<Image> views;
    std::vector<vxtest::PovRayJob> jobs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        Edited();
        views.push_back(Settled("volume-" + std::to_string(views.size())));
        jobs.push_back(SceneJob());
    }
    // Written again, the scene is the same text.
    EXPECT_EQ(core->WritePovScene(0), jobs.back().scene);
    // Saved and opened again, the project writes the same scene.
    const std::filesystem::path project = dir / "fogs.nbp";
    ASSERT_TRUE(frame->SaveProject(apptest::Name(project), true));
    fileAnswer = apptest::Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    EXPECT_TRUE(vxtest::WaitUntil([] { return !ProjectLoadPending; }));
    fileAnswer.clear();
    Edited();
    // The project keeps the camera to six decimals: its lines aside.
    const auto withoutCamera = [](const std::string& scene) {
        std::string kept;
        std::istringstream lines(scene);
        for (std::string line; std::getline(lines, line);)
            if (line.find("look_at<") == std::string::npos && line.find("sky<") == std::string::npos) kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(withoutCamera(core->WritePovScene(0)), withoutCamera(jobs.back().scene)) << "the project opened again";
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(runs[i].Succeeded()) << runs[i].Describe();
        EXPECT_EQ(WarningsButTheSceneOwn(runs[i]), "");
        const Image render{runs[i].width, runs[i].height, runs[i].rgb};
        vxtest::DumpViewPixels(UpsideDown(render), wxSize(render.width, render.height),
                               "volume-" + std::to_string(i) + "-pov");
        const Footprint inView = FootprintOf(views[i], viewWithout);
        const Footprint inRender = FootprintOf(render, renderWithout);
        const std::array<double, 3> v = MeanColour(views[i], inView, inRender);
        const std::array<double, 3> r = MeanColour(render, inView, inRender);
        // What the volume and its fog cover, and in what colour.
        EXPECT_NEAR(inView.count, inRender.count, 0.1 * inRender.count + 200.0) << "pixels the volume covers";
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], r[k], 0.15 * r[k] + 10.0) << "channel " << k << ": view " << v[0] << " " << v[1] << " "
                                                        << v[2] << ", render " << r[0] << " " << r[1] << " " << r[2];
    }
}

} // namespace beside_render
