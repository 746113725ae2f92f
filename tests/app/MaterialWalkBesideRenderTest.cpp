// A walk over materials and list orders, view 0 beside POV-Ray's render of
// the same scene: an object of every kind the Filter menu adds, in every
// colour type (the mono colour, a colour curve by density, by each pattern
// the material dialog offers, by an image), under every transmit type the
// dialog offers, at alpha 1, 0.5 and 0, listed before or after an opaque box
// and an isosurface it stands around; the isosurface itself opaque or letting
// light through under each transmit type. The view must let through what the
// render lets through, whatever the order the entries are drawn in: over the
// pixels the box and the isosurface cover, and over the whole picture, the
// mean light and the number of lit pixels agree within the bounds below, and
// POV-Ray reads the scene without a warning. The scene renders at the view's
// size (a small window) and at the program's quality: the render settings
// write no quality and no antialiasing, so POV-Ray's +Q9 without +A.
//
// The combinations are too many to render all; a seeded sample of them is
// dealt out so that each kind, colour type, transmit type, alpha and order
// comes round in turn, and every colour type lets light through once, on a
// kind whose preview shows its material. VOXLUME_MATERIAL_WALK_SEED picks
// another sample; every failure names the seed and the combination, so it
// repeats.
//
// The colours are chosen so that what the view cannot draw does not count:
// every colour of the curve, the mono colour and the image have the same sum
// of channels (a pattern the view does not draw shows the curve's middle),
// and a "filtered" colour is nearly white, so the light it lets through
// differs from what the view's blending lets through by little.
//
// 27 combinations, the views one after another and the renders two at a
// time: about 45 s.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ViewBesideRender.h"
#include "filters/TexPropertyValues.h"
#include "iso/PovIsosurface.h"

namespace beside_render {

namespace {

// The view's status texts along its top and bottom edges.
constexpr int kWalkTextRows = 24;
// A pixel whose channels sum to less is background.
constexpr int kWalkLit = 30;

// The curve's ends and middle, the mono colour and the image: one sum.
constexpr double kWalkLow[3] = {1.0, 0.85, 0.85};
constexpr double kWalkHigh[3] = {0.85, 0.85, 1.0};
constexpr float kWalkMiddle[3] = {0.925f, 0.85f, 0.925f};
// The box and the isosurface behind the object.
constexpr float kWalkBehind = 0.6f;

struct WalkColouring {
    std::string name;
    uint32_t colorType = 0;
    uint32_t mappingType = 0;
    uint32_t pattern = 0;
};

struct WalkCombination {
    uint32_t kind = 0;
    WalkColouring colouring;
    uint32_t transmit = 0;
    double alpha = 1.0;
    bool before = false;
    // The isosurface's own transmit type and alpha.
    uint32_t isoTransmit = 0;
    double isoAlpha = 1.0;
    std::string Describe() const
    {
        static const char* const transmitNames[] = {"no transmit", "transmit", "filtered"};
        const auto named = [](uint32_t type) { return type < 3 ? transmitNames[type] : "?"; };
        return "kind " + std::to_string(kind) + ", " + colouring.name + ", " + named(transmit) + ", alpha " +
               std::to_string(alpha).substr(0, 3) + (before ? ", listed before" : ", listed after") +
               " the box and the isosurface (" + named(isoTransmit) + ", alpha " +
               std::to_string(isoAlpha).substr(0, 3) + ")";
    }
};

// The values a choice of the material dialog holds: those it keeps.
std::vector<int> WalkDialogChoices(int TexPropertyValues::*choice)
{
    std::vector<int> kept;
    for (int value = 0;; ++value) {
        TexPropertyValues values;
        values.*choice = value;
        values.Hold();
        if (values.*choice != value) return kept;
        kept.push_back(value);
    }
}

// The light and coverage of a picture over the pixels of `where`.
struct WalkMeasure {
    double mean = 0.0; // channel sum per pixel
    int lit = 0;
    int pixels = 0;
};

bool WalkIsLit(const Image& picture, size_t i)
{
    const unsigned char* p = &picture.rgb[3 * i];
    return p[0] + p[1] + p[2] >= kWalkLit;
}

WalkMeasure WalkMeasureOver(const Image& picture, const std::vector<char>& where)
{
    WalkMeasure m;
    double sum = 0.0;
    for (size_t i = 0; i < where.size(); ++i) {
        if (!where[i]) continue;
        const unsigned char* p = &picture.rgb[3 * i];
        sum += p[0] + p[1] + p[2];
        m.lit += WalkIsLit(picture, i);
        ++m.pixels;
    }
    m.mean = m.pixels ? sum / m.pixels : 0.0;
    return m;
}

// The pixels between the text rows that the view leaves dark when it shows
// nothing but its own marks (the data box's frame, the status texts).
std::vector<char> WalkFreeOf(const Image& marks)
{
    std::vector<char> free(static_cast<size_t>(marks.width) * marks.height, 0);
    for (int y = kWalkTextRows; y < marks.height - kWalkTextRows; ++y)
        for (int x = 0; x < marks.width; ++x) {
            const size_t i = static_cast<size_t>(y) * marks.width + x;
            free[i] = !WalkIsLit(marks, i);
        }
    return free;
}

// Those of `where` lit in both pictures.
std::vector<char> WalkLitInBoth(const Image& a, const Image& b, const std::vector<char>& where)
{
    std::vector<char> both(where.size(), 0);
    for (size_t i = 0; i < where.size(); ++i) both[i] = where[i] && WalkIsLit(a, i) && WalkIsLit(b, i);
    return both;
}

uint32_t WalkSeed()
{
    const char* given = std::getenv("VOXLUME_MATERIAL_WALK_SEED");
    return given && *given ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : 150u;
}

} // namespace

class MaterialWalkBesideRender : public ViewBesideRender {
protected:
    MaterialWalkBesideRender() { leastWindowWidth = 0; }
    static void SelfLit(FilterWithTextureData_cls& material, float grey)
    {
        material.ambient.value = 1.0f;
        material.diffuse.value = 0.0f;
        material.specular.value = 0.0f;
        for (float& c : material.colorArray.values) c = grey;
    }
    // Custom map 0 runs from kWalkLow to kWalkHigh.
    void UseEvenCurve()
    {
        CustomColor_cls& maps = *core->GetCustomColours();
        while (maps.GetCount() < 1) maps.AddNewItem();
        Parameter_cls& curve = maps.GetItem(0);
        const double low[4] = {kWalkLow[0], kWalkLow[1], kWalkLow[2], 1.0};
        const double high[4] = {kWalkHigh[0], kWalkHigh[1], kWalkHigh[2], 1.0};
        curve.ClearKeys(low);
        curve.SetTimeDependentFlag(true);
        curve.InsertKey(1.0, high, KeyFrameType::LINEAR, nullptr, nullptr);
    }
    // Every colour type once where it lets light through, then `more`
    // combinations of anything.
    std::vector<WalkCombination> Sample(uint32_t seed, int more);
    // The scene as the fixture renders it, with the files it reads beside it.
    vxtest::PovRayJob SceneJob(const std::vector<std::pair<std::string, std::string>>& besides)
    {
        vxtest::PovRayJob job;
        job.scene = core->WritePovScene(0);
        EXPECT_TRUE(WaitForSideImages().empty());
        const wxSize size = View().GetClientSize();
        job.options.width = size.x;
        job.options.height = size.y;
        job.options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        job.options.files = besides;
        return job;
    }
    PovObject_cls* AddTested(const WalkCombination& c);
    std::filesystem::path imageFile;
};

std::vector<WalkCombination> MaterialWalkBesideRender::Sample(uint32_t seed, int more)
{
    std::vector<uint32_t> kinds;
    for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast; ++id)
        kinds.push_back(FrameMain_cls::GetPrimitiveKind(id));
    // The kinds whose preview shows their material's colours: not the wired
    // box (its lines' own colour), the mesh (the file's or one colour of the
    // material) and the tree (its own materials).
    std::vector<uint32_t> shaded;
    for (uint32_t kind : kinds)
        if (kind != 6 && kind != 7 && kind != 8) shaded.push_back(kind);
    std::vector<WalkColouring> colourings = {{"Mono Color", 0, 0, 0}, {"by density", 1, 0, 0}};
    for (int pattern : WalkDialogChoices(&TexPropertyValues::pattern))
        colourings.push_back({"pattern " + std::to_string(pattern), 1, 1, static_cast<uint32_t>(pattern)});
    colourings.push_back({"image map", 1, 2, 0});
    const std::vector<int> transmits = WalkDialogChoices(&TexPropertyValues::transmitType);
    const std::vector<double> alphas = {1.0, 0.5, 0.0};
    EXPECT_EQ(transmits.size(), 3u);
    EXPECT_GT(colourings.size(), 10u);
    EXPECT_GT(shaded.size(), 4u);

    // Each dimension is dealt from its own shuffled deck, shuffled anew when
    // it runs out: every value comes round, in pairings that change.
    std::mt19937 random(seed);
    auto deal = [&random](size_t size) {
        return [&random, size, deck = std::vector<size_t>(), next = size_t{0}]() mutable {
            if (next == deck.size()) {
                deck.resize(size);
                for (size_t i = 0; i < size; ++i) deck[i] = i;
                std::shuffle(deck.begin(), deck.end(), random);
                next = 0;
            }
            return deck[next++];
        };
    };
    auto colouring = deal(colourings.size());
    auto shadedKind = deal(shaded.size());
    auto kind = deal(kinds.size());
    auto transmit = deal(transmits.size());
    auto alpha = deal(alphas.size());
    auto order = deal(2);
    // The isosurface lets light through, or not, beside every combination.
    const std::vector<double> isoAlphas = {1.0, 0.5};
    auto isoTransmit = deal(transmits.size());
    auto isoAlpha = deal(isoAlphas.size());
    // Every colour type once where it lets light through, on a kind that
    // shows it: "transmit" or "filtered" at alpha 0.5 or 0.
    auto seeThroughTransmit = deal(transmits.size() - 1);
    auto seeThroughAlpha = deal(alphas.size() - 1);
    std::vector<WalkCombination> sample;
    for (size_t i = 0; i < colourings.size(); ++i)
        sample.push_back({shaded[shadedKind()], colourings[colouring()],
                          static_cast<uint32_t>(transmits[1 + seeThroughTransmit()]), alphas[1 + seeThroughAlpha()],
                          order() == 0});
    // The mesh, whose scene is two layers of its own, under each type that
    // lets light through.
    for (size_t i = 1; i < transmits.size(); ++i)
        sample.push_back({7, colourings[0], static_cast<uint32_t>(transmits[i]), 0.5, order() == 0});
    // Then any combination at all.
    for (int i = 0; i < more; ++i)
        sample.push_back({kinds[kind()], colourings[colouring()], static_cast<uint32_t>(transmits[transmit()]),
                          alphas[alpha()], order() == 0});
    for (WalkCombination& c : sample) {
        c.isoTransmit = static_cast<uint32_t>(transmits[isoTransmit()]);
        c.isoAlpha = isoAlphas[isoAlpha()];
    }
    // The plane through the isosurface, both letting light through: half
    // of it lies behind the surface, which must not hide it.
    WalkCombination through{0, colourings[0], 1, 0.5, order() == 0};
    through.isoTransmit = 1;
    through.isoAlpha = 0.5;
    sample.push_back(through);
    return sample;
}

PovObject_cls* MaterialWalkBesideRender::AddTested(const WalkCombination& c)
{
    PovObject_cls* object = AddKind(c.kind);
    if (!object) return nullptr;
    PovObjectData_cls& data = object->ObjectData();
    FilterWithTextureData_cls& material = data.material;
    SelfLit(material, 0.0f);
    std::copy_n(kWalkMiddle, 3, material.colorArray.values);
    material.colorType.value = c.colouring.colorType;
    material.mappingType.value = c.colouring.mappingType;
    material.patternType.value = c.colouring.pattern;
    material.mappingScale.value = 0.3f;
    material.transmitType.value = c.transmit;
    if (c.colouring.mappingType == 2) material.imagePath.SetValue(apptest::Name(imageFile));
    if (c.kind == 5) data.text.SetValue(wxT("HALF"));
    if (c.kind == 6) data.shapeParameter.value = 6.0f;
    if (c.kind == 7) {
        // The scene lights a mesh's ambient colour through its highlight
        // layer, which the highlight of 0 leaves black, and filters through
        // its diffuse and highlight colours, here black: the views must
        // show both.
        data.meshPath.SetValue(apptest::Name(dir / "cube.obj"));
    }
    const double size = c.kind == 5 ? 8.0 : 1.1;
    double placement[11] = {0, 0, 0, size, size, size, 0, 0, 0, 0, c.alpha};
    if (c.kind == 0) placement[7] = 70.0;
    object->GetParameter()->ClearKeys(placement);
    // Listed first: before the box and the isosurface, after the volume.
    if (c.before)
        for (int32_t at = list->GetCount() - 1; at > 1; --at) list->SwapAndRefresh(at, -1);
    return object;
}

TEST_F(MaterialWalkBesideRender, EveryMaterialAndOrderLetsThroughWhatTheRenderDoes)
{
    OpenHidden("ball000.df3", 16, 16, 16, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::hypot(x - 7.5, y - 7.5, z - 7.5);
        return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 3.5) * (r / 3.5))));
    });
    vxtest::WriteFileBytes(dir / "cube.obj", kCubeObj);
    vxtest::WriteFileBytes(dir / "cube.mtl", kCubeMtl);
    imageFile = dir / "even.png";
    vxtest::WriteFileBytes(imageFile, vxtest::SolidPngBytes(static_cast<unsigned char>(kWalkMiddle[0] * 255.0f),
                                                            static_cast<unsigned char>(kWalkMiddle[1] * 255.0f),
                                                            static_cast<unsigned char>(kWalkMiddle[2] * 255.0f)));
    UseEvenCurve();
    auto* surface = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(surface, nullptr);
    SelfLit(surface->IsoData(), kWalkBehind);
    PovObject_cls* box = AddKind(1);
    ASSERT_NE(box, nullptr);
    SelfLit(box->ObjectData().material, kWalkBehind);
    // Above the isosurface, inside every kind that stands around them.
    const double boxPlacement[11] = {0.0, 0.0, 0.38, 0.25, 0.25, 0.25, 0, 0, 0, 0, 1.0};
    box->GetParameter()->ClearKeys(boxPlacement);
    Edited();

    // The view's own marks, and where the box and the isosurface lie.
    surface->GetData()->SetValid(false);
    box->GetData()->SetValid(false);
    const std::vector<char> free = WalkFreeOf(Settled("walk-marks"));
    surface->GetData()->SetValid(true);
    box->GetData()->SetValid(true);
    const Image viewBehind = Settled("walk-behind");
    const Image renderBehind = Rendered("walk-behind");
    ASSERT_EQ(viewBehind.width, renderBehind.width);
    ASSERT_EQ(viewBehind.rgb.size(), free.size() * 3);
    const std::vector<char> behind = WalkLitInBoth(viewBehind, renderBehind, free);
    ASSERT_GT(WalkMeasureOver(viewBehind, behind).pixels, 400) << "the box and the isosurface show in both";

    const double* shownValues = surface->GetParameter()->GetValue();
    const std::vector<double> surfaceValues(shownValues, shownValues + surface->GetParameter()->GetDimension());
    const uint32_t seed = WalkSeed();
    const std::vector<WalkCombination> sample = Sample(seed, 8);
    std::vector<Image> views;
    std::vector<vxtest::PovRayJob> jobs;
    for (size_t i = 0; i < sample.size(); ++i) {
        const WalkCombination& c = sample[i];
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", combination " << i << ": " << c.Describe());
        surface->IsoData().transmitType.value = c.isoTransmit;
        std::vector<double> isoValues(surfaceValues);
        isoValues[1] = c.isoAlpha;
        surface->GetParameter()->ClearKeys(isoValues.data());
        PovObject_cls* object = AddTested(c);
        ASSERT_NE(object, nullptr);
        Edited();
        views.push_back(Settled("walk-" + std::to_string(i)));
        jobs.push_back(SceneJob(kTreeIncludes));
        for (int32_t at = 0; at < list->GetCount(); ++at)
            if (list->GetAt(at) == object) list->RemoveAt(at);
    }
    // POV-Ray's start and end outlast a small render: two at a time.
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 2);
    for (size_t i = 0; i < sample.size(); ++i) {
        const WalkCombination& c = sample[i];
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", combination " << i << ": " << c.Describe());
        ASSERT_TRUE(runs[i].Succeeded()) << runs[i].Describe();
        EXPECT_EQ(WarningsButTheSceneOwn(runs[i]), "") << jobs[i].scene;
        const Image& view = views[i];
        const Image render{runs[i].width, runs[i].height, runs[i].rgb};
        vxtest::DumpViewPixels(UpsideDown(render), wxSize(render.width, render.height),
                               "walk-" + std::to_string(i) + "-pov");
        ASSERT_EQ(view.width, render.width);
        ASSERT_EQ(view.height, render.height);
        const WalkMeasure inView = WalkMeasureOver(view, free);
        const WalkMeasure inRender = WalkMeasureOver(render, free);
        const WalkMeasure behindInView = WalkMeasureOver(view, behind);
        const WalkMeasure behindInRender = WalkMeasureOver(render, behind);
        // What lies behind the object shows through it as much in the view
        // as in the render ("filtered" tints it by a tenth at most).
        EXPECT_NEAR(behindInView.mean, behindInRender.mean, 0.12 * behindInRender.mean + 15.0)
            << "light over the box and the isosurface";
        // The wired box's lines are some pixels wide in the view whatever
        // their width in the scene, and the tree's preview is a stand-in of
        // its own: their whole pictures differ by their shapes.
        if (c.kind == 6 || c.kind == 8) continue;
        EXPECT_NEAR(inView.mean, inRender.mean, 0.1 * inRender.mean + 3.0) << "light over the whole picture";
        EXPECT_NEAR(inView.lit, inRender.lit, 0.1 * inRender.lit + 100.0) << "lit pixels";
    }
}

} // namespace beside_render
