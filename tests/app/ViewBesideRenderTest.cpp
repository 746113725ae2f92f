// View 0 beside POV-Ray's picture of the same scene: text, lit boxes, an
// isosurface, cross sections, stream lines and volumes.
#include "ViewBesideRender.h"

#include <tuple>

#include <wx/textctrl.h>

#include "core/CameraRecord.h"
#include "povray/PovRenderTypePage.h"
#include "support/RealInput.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace beside_render {

TEST_F(ViewBesideRender, TextOfTwoLinesRendersUprightAtTheSizeTheViewShows)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* text = AddKind(5);
    ASSERT_NE(text, nullptr);
    text->ObjectData().text.SetValue(wxT("AB\nCD"));
    Place(*text, 4.0, 0.0);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*text, "two-lines", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 100, 6.0);
    EXPECT_NEAR(inRender.Width(), inView.Width(), 0.15 * inView.Width());
    EXPECT_NEAR(inRender.Height(), inView.Height(), 0.15 * inView.Height());
    // Turned or mirrored letters fill other parts of their box.
    EXPECT_GT(Correlation(Coverage(inView, view.width), Coverage(inRender, render.width)), 0.7);
}

TEST_F(ViewBesideRender, DefaultTextShowsSolidLettersOfTheMaterialColour)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    const Image without = Settled("default-text-without");
    PovObject_cls* text = AddKind(5);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->ObjectData().text.GetValue(), wxT("Text"));
    const Image view = Settled("default-text");
    const Footprint letters = FootprintOf(view, without);
    ASSERT_GT(letters.count, 20) << "the view shows the letters";
    // The material's pale yellow (1, 1, 0.5), opaque, against the black
    // background: letter pixels of that colour, not a faint blend.
    const float* colour = text->ObjectData().material.colorArray.values;
    int solid = 0;
    for (size_t i = 0; i < letters.inside.size(); ++i) {
        if (!letters.inside[i]) continue;
        const unsigned char* p = &view.rgb[3 * i];
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - 255.0 * colour[c]) < 40.0;
        solid += near;
    }
    EXPECT_GT(solid, letters.count / 2) << solid << " of " << letters.count << " letter pixels in the material's colour";
}

// A box of the named colour or colour map under the scene's light, in the
// view and in the render: a pattern turned with the box or a light counted
// twice shows as colours that differ.
struct LitCase {
    const char* name;
    uint32_t colourType;     // 0 mono (1, 1, 0.5), 1 the first colour map
    uint32_t pattern;        // gradient 9, hexagon 11
    double turn;             // degrees about y
    float ambient, diffuse;
};

TEST_F(ViewBesideRender, LitBoxesShowTheColoursPovRayRenders)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* box = AddKind(1);
    ASSERT_NE(box, nullptr);
    Place(*box, 1.2, 0.0);
    const LitCase cases[] = {
        {"mono", 0, 9, 0.0, 0.2f, 0.8f},
        {"mono, dim finish", 0, 9, 0.0, 0.1f, 0.4f},
        {"gradient", 1, 9, 0.0, 0.2f, 0.8f},
        {"gradient, turned", 1, 9, 30.0, 0.2f, 0.8f},
        {"hexagon, turned", 1, 11, 30.0, 0.2f, 0.8f},
    };
    for (const LitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilterWithTextureData_cls& material = box->ObjectData().material;
        material.colorType.value = c.colourType;
        material.mappingType.value = 1;
        material.patternType.value = c.pattern;
        material.mappingAxis.value = 0;
        material.mappingScale.value = 0.5f;
        material.ambient.value = c.ambient;
        material.diffuse.value = c.diffuse;
        Place(*box, 1.2, c.turn);
        Footprint inView, inRender;
        Image view, render;
        Footprints(*box, std::string("box-") + c.name, inView, inRender, view, render);
        ExpectSamePlace(inView, inRender, 2000, 6.0);
        if (c.colourType == 0) {
            const std::array<double, 3> v = MeanColour(view, inView, inRender);
            const std::array<double, 3> r = MeanColour(render, inView, inRender);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], r[k], 0.15 * r[k] + 8.0) << "channel " << k;
            continue;
        }
        // Pixel by pixel the two pictures show the same values of the map
        // but at the stripes' edges.
        const MapAgreement seen = AgreeOnFirstMap(view, render, inView, inRender);
        ASSERT_GT(seen.both, 1000);
        EXPECT_GT(seen.agree, seen.both * 3 / 4) << seen.agree << " of " << seen.both << " pixels show the rendered value";
    }
}

// A wired box in lit materials of two colours: its lines show the colour
// its rods render in, under the light, not one colour of their own.
TEST_F(ViewBesideRender, WiredBoxShowsTheColourOfItsMaterialAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* box = AddKind(PovObjectData_cls::kKindWiredBox);
    ASSERT_NE(box, nullptr);
    Place(*box, 1.2, 20.0);
    // Rods thick enough to cover whole pixels in the render.
    box->ObjectData().shapeParameter.value = 8.0f;
    const struct {
        const char* name;
        float colour[3];
    } cases[] = {{"blue", {0.2f, 0.4f, 1.0f}}, {"orange", {1.0f, 0.5f, 0.1f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterWithTextureData_cls& material = box->ObjectData().material;
        std::copy_n(c.colour, 3, material.colorArray.values);
        material.ambient.value = 0.3f;
        material.diffuse.value = 0.7f;
        material.specular.value = 0.0f;
        Footprint inView, inRender;
        Image view, render;
        Footprints(*box, std::string("wired-box-") + c.name, inView, inRender, view, render);
        ExpectSamePlace(inView, inRender, 300, 8.0);
        const std::array<double, 3> v = MeanColour(view, inView, inRender);
        const std::array<double, 3> r = MeanColour(render, inView, inRender);
        // The lines are lit as the middle of a rod, which faces the eye; the
        // rods darken towards their edges.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], r[k], 0.3 * r[k] + 12.0) << "channel " << k;
    }
}

// View 0 made orthographic: the render frames the scene as the view does, a
// box of the same size at the same place.
TEST_F(ViewBesideRender, OrthographicViewFramesTheSceneAsRendered)
{
    OpenHidden("cube000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
    PovObject_cls* box = AddKind(1);
    ASSERT_NE(box, nullptr);
    box->ObjectData().meshOffset.flag = true;
    const double placement[11] = {0.3, 0.2, 0.0, 0.8, 0.8, 0.8, 0, 0, 30, 0, 1};
    box->GetParameter()->ClearKeys(placement);
    View().geometry.value = 1;
    // The render settings render view 0's camera.
    frame->GetPovRay().GetController()->GetRenderTypePage().camera.value = 1;
    frame->ApplySettings();
    frame->RefreshCanvas(-1, true);
    Flush();
    ASSERT_EQ(frame->GetPovRay().GetController()->GetCameraType(), 1) << "the scene's camera is the view's, orthographic";
    // As it opens, then zoomed in: the eye at 0.6 of its distance from the
    // anchor, off its line of sight.
    for (const double zoom : {1.0, 0.6}) {
        SCOPED_TRACE(zoom);
        CameraRecord_cls& eye = View().viewRecord;
        for (int axis = 0; axis < 3; ++axis)
            eye.position[axis] = eye.anchor[axis] + zoom * (eye.position[axis] - eye.anchor[axis]);
        View().Refresh();
        Footprint inView, inRender;
        Image view, render;
        Footprints(*box, "orthographic-" + std::to_string(zoom), inView, inRender, view, render);
        ExpectSamePlace(inView, inRender, 300, 6.0);
        EXPECT_NEAR(inRender.Width(), inView.Width(), 0.06 * inView.Width() + 2.0);
        EXPECT_NEAR(inRender.Height(), inView.Height(), 0.06 * inView.Height() + 2.0);
    }
}

TEST_F(ViewBesideRender, IsosurfaceIsLitAsPovRayRendersIt)
{
    OpenHidden("ball000.df3", 16, 16, 16, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::hypot(x - 7.5, y - 7.5, z - 7.5);
        return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 5.0) * (r / 5.0))));
    });
    auto* surface = AddFromMenu<FilterBase_cls>(cmd::AddIsosurface);
    ASSERT_NE(surface, nullptr);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*surface, "isosurface", inView, inRender, view, render);
    // Colour only: the marched surface and POV-Ray's isosurface of the
    // interpolated density lie up to half a voxel apart.
    ASSERT_GT(inView.count, 1000);
    ASSERT_GT(inRender.count, 1000);
    const std::array<double, 3> v = MeanColour(view, inView, inRender);
    const std::array<double, 3> r = MeanColour(render, inView, inRender);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], r[k], 0.15 * r[k] + 8.0) << "channel " << k;
}

TEST_F(ViewBesideRender, CrossSectionShowsTheColourMapWhereItCuts)
{
    // A ball of density in a 16-bit volume, filtered; a z slice through
    // its middle, first alone, then under the isosurface's scene.
    OpenHidden("ball000.df3", 120, 90, 70, 16, [](uint32_t x, uint32_t y, uint32_t z) {
        const double d = std::hypot(x - 60.0, y - 45.0, z - 35.0);
        return static_cast<uint32_t>(std::max(0.0, 60000.0 - d * 1500.0));
    });
    for (int command : {cmd::AddLevelAndGamma, cmd::AddGaussBlur, cmd::AddMorphologicalFilter}) {
        WidgetCommon_cls::PostCommandEvent(frame, command);
        Flush();
    }
    auto* section = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(section, nullptr);
    section->SectionData().drawFrame.flag = false;
    const double layer[4] = {35.0, 1.0, 1.0, 0.0};
    section->GetParameter()->ClearKeys(layer);
    // "shade in clrmap" lights the map by the material's finish in both
    // pictures; without it the map shows as it is.
    for (const bool shade : {false, true}) {
        SCOPED_TRACE(shade ? "shaded" : "plain map");
        section->SectionData().shade.flag = shade;
        Footprint inView, inRender;
        Image view, render;
        Footprints(*section, shade ? "section-shaded" : "section", inView, inRender, view, render);
        // Placement once, by the map as it is.
        if (!shade) ExpectSamePlace(inView, inRender, 2000, 6.0);
        const std::array<double, 3> v = MeanColour(view, inView, inRender);
        const std::array<double, 3> r = MeanColour(render, inView, inRender);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], r[k], 0.2 * r[k] + 10.0) << "channel " << k;
    }
}

TEST_F(ViewBesideRender, StreamLinesLieWhereTheSceneRendersThem)
{
    // Vx = +1 over a 3 x 3 x 3 field, Vy = Vz = 0: straight lines along x.
    const auto open = [&](int32_t slot, const char* name, uint8_t value) {
        frame->GetDataController()->SetActiveSlotIndex(slot);
        vxtest::WriteDf3(dir / name, 3, 3, 3, 8, [value](uint32_t, uint32_t, uint32_t) { return value; });
        fileAnswer = apptest::Name(dir / name);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        frame->GetDataController()->PrepareFrame(slot, 0, true, true);
    };
    open(0, "fx000.df3", 255);
    TakeSlotZero();
    list->GetAt(0)->GetData()->SetValid(false);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    open(1, "fy000.df3", 128);
    open(2, "fz000.df3", 128);
    frame->GetDataController()->SetActiveSlotIndex(0);
    auto* lines = dynamic_cast<PovStreamLine_cls*>(list->GetAt(list->GetCount() - 1));
    ASSERT_NE(lines, nullptr);
    PovStreamLineData_cls& data = lines->StreamData();
    data.length.value = 60;
    data.lineWidth.value = 4.0f;
    data.intensity.value = 0;
    for (int axis = 0; axis < 3; ++axis) data.seedsPerAxis.values[axis] = 3;
    auto* row = dynamic_cast<PovStreamLineGUI_cls*>(lines->GetRow());
    ASSERT_NE(row, nullptr);
    wxWindow* construct = row->GetButton(0);
    ASSERT_NE(construct, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, construct->GetId());
    click.SetEventObject(construct);
    construct->GetEventHandler()->ProcessEvent(click);
    Flush();
    // Built on the workers while the window's loop turns.
    ASSERT_TRUE(vxtest::WaitUntil([lines] { return !lines->IsBuilding(); }));
    ASSERT_GT(lines->GetArrays().GetSeedCount(), 0);
    Footprint inView, inRender;
    Image view, render;
    Footprints(*lines, "stream", inView, inRender, view, render);
    // The render's tubes end at every second point, so the lines' ends
    // differ by a little; a twelfth of the box beside them is far more.
    ExpectSamePlace(inView, inRender, 200, 10.0);
    EXPECT_NEAR(inRender.top, inView.top, 8.0);
    EXPECT_NEAR(inRender.bottom, inView.bottom, 8.0);
}

// What a cross section shows at the pixels where both pictures see its map
// plainly, by what the unshaded map gives there: its value along the first
// map (1, t, 0), and the section's red in the picture with and without
// shading, in view and render.
struct SectionPixel {
    double value;
    double viewRed[2], renderRed[2];
    double viewGreen[2], renderGreen[2];
};

TEST_F(DensityBesideRender, CrossSectionShowsItsColourMapInAPlainSceneAndUnderFiltersAndAnIsosurface)
{
    // 16 bits, 120 x 90 x 70: a density rising along x in the lower half up to
    // the layer the section cuts, so that no volume lies over the section.
    vxtest::WriteDf3(dir / "ramp000.df3", 120, 90, 70, 16,
                     [](uint32_t x, uint32_t, uint32_t z) { return z <= 35 ? x * 65535u / 119u : 0u; });
    OpenInSlotZero(dir / "ramp000.df3");
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    auto& volumeRow = static_cast<PovVolumeGUI_cls&>(*volume->GetRow());
    auto* colouring = dynamic_cast<wxComboBox*>(volumeRow.GetInputs()->GetItemWindow(volumeRow.GetColoringItem()));
    ASSERT_NE(colouring, nullptr);
    vxtest::ChooseComboText(colouring, wxT("Blue-Yellow(Blue-White)"));
    std::vector<FilterBase_cls*> added;
    for (int command : {cmd::AddLevelAndGamma, cmd::AddGaussBlur, cmd::AddMorphologicalFilter, cmd::AddIsosurface})
        added.push_back(AddFromMenu<FilterBase_cls>(command));
    auto* section = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->SectionData().colorType.value, 1u) << "the first colour map";
    ASSERT_TRUE(section->SectionData().shade.flag) << "\"shade in clrmap\" is on at first";
    PovCrossSectionGUI_cls* row = section->GetSectionRow();
    ASSERT_NE(row, nullptr);
    DragSlider(dynamic_cast<wxSlider*>(row->GetInputs()->GetItemWindow(row->GetLayerItem())), {20, 35});
    ASSERT_EQ(section->GetParameter()->GetValue()[0], 35.0) << "a z slice through the middle";

    struct Scene {
        const char* name;
        const char* pictures;
        std::function<void()> set;
    };
    const Scene scenes[] = {
        {"under level, blur, dilation, a Blue-Yellow volume and an isosurface", "section-filtered", [] {}},
        {"with the volume alone", "section-plain", [&] {
             vxtest::ChooseComboText(colouring, wxT("Monochrome"));
             for (FilterBase_cls* entry : added) TickRow(entry, FilterGUI_cls::kValidItem, false);
         }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        scene.set();
        // Unshaded first: the map as it is marks where the section shows.
        Footprint inView[2], inRender[2];
        Image view[2], render[2];
        for (int shade = 0; shade < 2; ++shade) {
            SetAdvancedBox(section, 0, shade == 1);
            ASSERT_EQ(section->SectionData().shade.flag, shade == 1);
            Footprints(*section, scene.pictures + std::string(shade == 1 ? "-shaded" : "-unshaded"), inView[shade],
                       inRender[shade], view[shade], render[shade]);
        }
        std::vector<SectionPixel> pixels;
        for (size_t i = 0; i < inView[0].inside.size(); ++i) {
            if (!inView[0].inside[i] || !inRender[0].inside[i]) continue;
            const unsigned char* v = &view[0].rgb[3 * i];
            const unsigned char* r = &render[0].rgb[3 * i];
            // The map has no blue: other colours lie over the section here.
            if (v[0] < 120 || v[2] > 30 || r[2] > 30 || v[1] > v[0]) continue;
            SectionPixel p{static_cast<double>(v[1]) / v[0], {}, {}, {}, {}};
            for (int shade = 0; shade < 2; ++shade) {
                p.viewRed[shade] = view[shade].rgb[3 * i];
                p.viewGreen[shade] = view[shade].rgb[3 * i + 1];
                p.renderRed[shade] = render[shade].rgb[3 * i];
                p.renderGreen[shade] = render[shade].rgb[3 * i + 1];
            }
            pixels.push_back(p);
        }
        int low = 0, high = 0;
        double lowRed = 0.0, highRed = 0.0;
        int agree = 0;
        for (const SectionPixel& p : pixels) {
            // Shaded, the map is lit as the material is, whatever the value:
            // low values keep the red of their colour.
            if (p.value < 0.3) {
                ++low;
                lowRed += p.viewRed[1];
            } else if (p.value > 0.6) {
                ++high;
                highRed += p.viewRed[1];
            }
            bool same = true;
            for (int shade = 0; shade < 2; ++shade)
                same = same && std::abs(p.viewRed[shade] - p.renderRed[shade]) < 0.15 * p.renderRed[shade] + 12.0 &&
                       std::abs(p.viewGreen[shade] - p.renderGreen[shade]) < 0.15 * p.renderGreen[shade] + 12.0;
            agree += same;
        }
        ASSERT_GT(low, 300) << "the section shows low values";
        ASSERT_GT(high, 300) << "and high ones";
        lowRed /= low;
        highRed /= high;
        EXPECT_GT(lowRed, 100.0) << "not dark";
        EXPECT_GT(lowRed, 0.6 * highRed) << "the map lit alike over low and high values";
        const int count = static_cast<int>(pixels.size());
        EXPECT_GT(agree, count * 9 / 10) << agree << " of " << count << " pixels as POV-Ray renders them";
    }
}

// A blob of density (16 and 8 bits) drawn by its Volume entry, the entry
// switched off and on from its row's box, in its own colour and through a
// colour map: the view shows what the box says, and where the view draws the
// map's own colours (RGBA textures) it shows the render's hue.
TEST_F(DensityBesideRender, VolumeFollowsItsRowAndShowsTheRenderedHue)
{
    struct Case {
        const char* name;
        int bits;
        const wchar_t* colouring;
        uint32_t textureType;
    };
    const Case cases[] = {
        {"volume-mono-16", 16, L"Monochrome", 0},
        {"volume-mono-8", 8, L"Monochrome", 0},
        {"volume-blue-yellow-16", 16, L"Blue-Yellow(Blue-White)", 2},
        {"volume-blue-yellow-8", 8, L"Blue-Yellow(Blue-White)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetPreviewProperty()->textureType.value = c.textureType;
        const std::string file = std::string(c.name) + "000.df3";
        const double top = c.bits == 16 ? 65535.0 : 255.0;
        vxtest::WriteDf3(dir / file, 120, 90, 70, c.bits, [top](uint32_t x, uint32_t y, uint32_t z) {
            const double r = std::hypot((x - 60.0) / 40.0, (y - 45.0) / 30.0, (z - 35.0) / 25.0);
            return static_cast<uint32_t>(std::lround(top * std::exp(-2.0 * r * r)));
        });
        OpenInSlotZero(dir / file);
        auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
        ASSERT_NE(volume, nullptr);
        auto& row = static_cast<PovVolumeGUI_cls&>(*volume->GetRow());
        auto* colouring = dynamic_cast<wxComboBox*>(row.GetInputs()->GetItemWindow(row.GetColoringItem()));
        ASSERT_NE(colouring, nullptr);
        vxtest::ChooseComboText(colouring, c.colouring);
        Settled(std::string(c.name) + "-first");
        TickRow(volume, FilterGUI_cls::kValidItem, false);
        const Image viewWithout = Settled(std::string(c.name) + "-without");
        const Image renderWithout = Rendered(std::string(c.name) + "-without");
        TickRow(volume, FilterGUI_cls::kValidItem, true);
        const Image view = Settled(c.name);
        const Image render = Rendered(c.name);
        const Footprint inView = FootprintOf(view, viewWithout);
        const Footprint inRender = FootprintOf(render, renderWithout);
        ExpectSamePlace(inView, inRender, 5000, 8.0);
        // Hue: each channel's share of the pixel's sum, over the pixels both
        // pictures show; the render is whiter where the media grow dense.
        const std::array<double, 3> v = MeanColour(view, inView, inRender);
        const std::array<double, 3> r = MeanColour(render, inView, inRender);
        const double vSum = v[0] + v[1] + v[2];
        const double rSum = r[0] + r[1] + r[2];
        ASSERT_GT(vSum, 60.0);
        ASSERT_GT(rSum, 60.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k] / vSum, r[k] / rSum, 0.2) << "channel " << k << ": view " << v[0] << " " << v[1] << " "
                                                     << v[2] << ", render " << r[0] << " " << r[1] << " " << r[2];
    }
}

} // namespace beside_render

namespace beside_render {

// A "Sim. Box" two million units deep along the view, seen from above its
// top, inside its depth: the view's camera-facing layers fill the part of the
// box it sees, a wedge running from the picture's lower edge up to the
// horizon, where POV-Ray renders the dense media, rather than spreading over
// the whole depth and leaving nothing within the view's far distance.
TEST_F(DensityBesideRender, BoxDeepAlongTheViewShowsItsVolumeWhereTheRenderDoes)
{
    GetPreviewProperty()->previewType3D.value = 1;
    vxtest::WriteDf3(dir / "deep000.df3", 12, 10, 8, 8, [](uint32_t, uint32_t, uint32_t) { return 180u; });
    OpenInSlotZero(dir / "deep000.df3");
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    // The range typed as a user does: a click, everything selected, the number, Return.
    constexpr int32_t kXmin = 1, kXmax = 2;
    for (const auto& [item, text, component, typed] :
         {std::tuple{kXmin, "-1000000", 0, -1e6}, std::tuple{kXmax, "1000000", 3, 1e6}}) {
        const int at = component;
        const double value = typed;
        auto* field = dynamic_cast<wxTextCtrl*>(frame->GetSimBoxPage()->GetItemWindow(item));
        ASSERT_NE(field, nullptr);
        vxtest::ClickMiddle(field);
        ASSERT_TRUE(vxtest::YieldUntil([field] { return field->HasFocus(); })) << "the field has the focus";
        vxtest::TypeKey('A', wxMOD_CONTROL);
        vxtest::TypeText(wxString::FromUTF8(text));
        vxtest::TypeKey(WXK_RETURN);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return core->GetBoxSizeParam().GetValue()[at] == value; }))
            << "the box took " << text;
    }
    // The eye 2 units above the box's top, halfway along it, looking along it.
    CameraRecord_cls eye;
    eye.position[2] = 3.0;
    SetFrameToAxisView(eye.frame, 1);
    const double anchor[3] = {10.0, 0.0, 3.0};
    eye.SetAnchor(anchor);
    View().viewRecord = eye;
    View().Refresh();
    Footprint inView, inRender;
    Image view, render;
    Footprints(*volume, "deep-box", inView, inRender, view, render);
    ExpectSamePlace(inView, inRender, 2000, 8.0);
    // The view ends at its far distance, the render at the horizon a pixel
    // or two further; the nearest layer lies a step behind where the box
    // enters the picture.
    EXPECT_GT(inView.count, inRender.count * 2 / 3);
    EXPECT_NEAR(inView.Width(), inRender.Width(), 0.2 * inRender.Width());
    EXPECT_NEAR(inView.top, inRender.top, 6.0) << "the wedge reaches the horizon";
}

} // namespace beside_render
