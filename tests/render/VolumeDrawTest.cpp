// Volumes drawn for real in the shared test context and read back: a 32^3
// frame holding one dense slab shows where the slab lies, in slice stacks,
// lattice layers and camera-facing layers; the hiding modes, the slots'
// colours, the fog and the degenerate boxes draw what they should.
#include <GL/gl.h>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "core/DownSize.h"
#include "render/ColorMapTable.h"
#include "render/FrameTextureFixture.h"
#include "render/NormalLayerRenderer.h"

namespace {
using textest::FrameTextures;

// A slot list with a valid Volume entry of emission 1, a colour mode and a fog on "Volume".
class VolumeList : public textest::TestList {
public:
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, bool,
                      double, const uint8_t*) override
    {
        SlotFilterList_cls::ApplyFilters(output, input, sizeX, sizeY, sizeZ, false, 0.0, nullptr);
    }
    bool IsVolumeValid() override { return valid; }
    double GetVolumeCoefficient(int which) override { return which == 0 && valid ? emission : 0.0; }
    int32_t GetVolumeColorMode() override { return valid ? colourMap : -1; }
    double GetFogForTarget(float colour[3], const wxString& target) override
    {
        if (target != "Volume" || (fogAbsorption == 0.0 && fogEmission == 0.0)) return -1.0;
        for (int c = 0; c < 3; ++c) colour[c] = fogColour[c];
        return 1.0;
    }
    double GetVolumeFogAbsorption() override { return fogAbsorption; }
    double GetVolumeFogEmission() override { return fogEmission; }

    bool valid = true;
    double emission = 1.0;
    float fogColour[3] = {0.0f, 0.0f, 1.0f};
    double fogAbsorption = 0.0;
    double fogEmission = 0.0;
};

// Dense where x < 8: the slab covers the left quarter of the box.
uint8_t LeftSlab(uint32_t x, uint32_t, uint32_t) { return x < 8 ? 255 : 0; }
// Dense where y >= 24: the top quarter.
uint8_t TopSlab(uint32_t, uint32_t y, uint32_t) { return y >= 24 ? 255 : 0; }
// Seen along -z: dense in the near quarter of the left half, and in the far quarter throughout.
uint8_t NearLeftSlab(uint32_t x, uint32_t, uint32_t z) { return z >= 24 && x < 16 ? 255 : 0; }
uint8_t FarSlab(uint32_t, uint32_t, uint32_t z) { return z < 8 ? 255 : 0; }
// Dense everywhere.
uint8_t Full(uint32_t, uint32_t, uint32_t) { return 255; }

enum class Way { Slices, Lattice, Normal };

class VolumeDraw : public FrameTextures {
protected:
    void SetUp() override
    {
        FrameTextures::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Slots built again so that they carry lists with a Volume entry.
        SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<VolumeList>(); });
        NewSlots();
        settings->hiding.value = 1;
        settings->shading.value = 0;
        DownSizeLayer().values[0] = DownSizeLayer().values[1] = DownSizeLayer().values[2] = 1;
        glViewport(0, 0, window->Width(), window->Height());
    }

    // Four slots that never held data.
    void NewSlots()
    {
        ctrl.reset();
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        backend = std::make_unique<FrameTextureGL_cls>(ctrl.get());
        SetFrameTextureBackend(backend.get());
    }

    VolumeList& Volume(int32_t slot) { return static_cast<VolumeList&>(ctrl->GetSlotParams(slot)); }

    void Choose(Way way)
    {
        settings->use3DTexture = way == Way::Slices ? 0 : 1;
        settings->previewType3D.value = way == Way::Normal ? 1 : 0;
    }

    DF3Frame_cls& LoadColoured(int32_t slot, const vxtest::VoxelFn& voxel, float r, float g, float b)
    {
        DF3Frame_cls& frame = Load(slot, 32, 32, 32, voxel);
        EXPECT_TRUE(MakeTextures(frame));
        DF3Seq_cls& owner = ctrl->GetSlot(slot);
        owner.layerColour[0] = r;
        owner.layerColour[1] = g;
        owner.layerColour[2] = b;
        return frame;
    }

    // The usual fixture: slot 0 red, dense in its left quarter, drawn the chosen way.
    void ShowRedSlab(Way way)
    {
        Choose(way);
        LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
    }

    // Clears to black and draws the volumes of a unit box seen along -z with
    // identity matrices: the box spans the middle half of the window.
    void Draw(const float extent[3] = nullptr, float background = 0.0f)
    {
        glClearColor(background, background, background, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ctrl->BeginVolumeDraw();
        for (int axis = 0; axis < 3; ++axis) {
            VolumeDrawArgs args;
            args.axis = axis;
            if (extent)
                for (int i = 0; i < 3; ++i) args.extent[i] = extent[i];
            ctrl->DrawVolumes(args);
        }
        ctrl->EndVolumeDraw();
        glFinish();
    }

    // Window pixel of a point of the box in unit-cube coordinates 0..1 (x, y).
    vxtest::Rgb At(double x, double y) const
    {
        const int w = window->Width();
        const int h = window->Height();
        return window->Pixel(static_cast<int>((0.25 + 0.5 * x) * w), static_cast<int>((0.25 + 0.5 * y) * h));
    }
};

const char* Name(Way way) { return way == Way::Slices ? "slices" : way == Way::Lattice ? "lattice" : "normal"; }

TEST_F(VolumeDraw, SlabShowsRedWhereItLiesInEveryWay)
{
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        ShowRedSlab(way);
        Draw();
        const vxtest::Rgb inside = At(0.12, 0.5);
        EXPECT_GT(inside[0], 60);
        EXPECT_LT(inside[1], 10);
        EXPECT_LT(inside[2], 10);
        EXPECT_LT(At(0.6, 0.5)[0], 10);
        EXPECT_LT(window->Pixel(2, 2)[0], 10);
    }
}

TEST_F(VolumeDraw, TwoSlotsShowTheirOwnColoursWithoutHiding)
{
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        ShowRedSlab(way);
        LoadColoured(1, TopSlab, 0.0f, 1.0f, 0.0f);
        settings->hiding.value = 1;
        Draw();
        EXPECT_GT(At(0.12, 0.5)[0], 60);
        EXPECT_LT(At(0.12, 0.5)[1], 10);
        EXPECT_GT(At(0.6, 0.88)[1], 60);
        EXPECT_LT(At(0.6, 0.88)[0], 10);
        EXPECT_LT(At(0.6, 0.5)[0] + At(0.6, 0.5)[1], 10);
    }
}

TEST_F(VolumeDraw, UnknownThreeDimensionalTypeAndFlatBoxDrawNothing)
{
    ShowRedSlab(Way::Lattice);
    settings->previewType3D.value = 2;
    Draw();
    EXPECT_LT(At(0.12, 0.5)[0], 5);
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        ShowRedSlab(way);
        const float flat[3] = {1.0f, 1.0f, 0.0f};
        Draw(flat);
        EXPECT_LT(At(0.12, 0.5)[0], 5);
    }
}

TEST_F(VolumeDraw, EmbossPassSubtractsOnlyWithAbsorption)
{
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        ShowRedSlab(way);
        settings->shading.value = 0;
        // Thin layers blended over, so the plain slab is not saturated (the
        // base alpha of 32 makes each slice of a 32-slice box opaque).
        settings->previewType.value = 0;
        Volume(0).emission = 1.0 / 64;
        Draw();
        const int plain = At(0.12, 0.5)[0];
        settings->shading.value = 1;
        settings->absorption.value = 0.0f;
        Draw();
        EXPECT_NEAR(At(0.12, 0.5)[0], plain, 2) << "no shading quad without absorption";
        settings->absorption.value = 1.0f;
        settings->absorptionComplement.value = 0.0f;
        Draw();
        EXPECT_LT(At(0.12, 0.5)[0], plain - 10) << "the shading colour is taken away";
        settings->shading.value = 0;
    }
}

TEST_F(VolumeDraw, FogOfASlotWithoutVolumeIsDrawnButNotItsTexture)
{
    ShowRedSlab(Way::Normal);
    // Mutual hide lists every slot's frame; slot 0's list has no valid Volume but a fog that emits blue.
    settings->hiding.value = 0;
    Volume(0).valid = false;
    Volume(0).fogEmission = 1.0;
    // The base alpha comes from slot 0's Volume entry; with none, only the fog can show.
    Draw();
    const vxtest::Rgb slab = At(0.12, 0.5);
    EXPECT_LT(slab[0], 5);
    EXPECT_GT(slab[2], 20);
    EXPECT_GT(At(0.6, 0.5)[2], 20);
    EXPECT_LT(window->Pixel(2, 2)[2], 5);
}
} // namespace

// A red slab near the eye on the left half (first slot) and a green one far
// away across the whole box (second slot), opaque layers blended over. The
// slot drawn last covers the other where both lie, whatever their depth;
// under "Mutual Hide" the first ready slot draws both frames' layers
// interleaved far to near, so the near red slab covers the far green one,
// except in slice mode, where it draws its own slices only and hides the
// other slot. The slots are 0 and 1, then 1 and 2 with slot 0 never loaded,
// where slot 1 is the first ready one and draws the list.
TEST_F(VolumeDraw, HidingModesChooseTheSlotsAndTheirOrder)
{
    enum class Seen { Red, Green, Black };
    struct Case {
        int hiding;
        Way way;
        Seen left;
        Seen right;
    };
    const Case cases[] = {
        {1, Way::Slices, Seen::Green, Seen::Green}, {1, Way::Lattice, Seen::Green, Seen::Green},
        {1, Way::Normal, Seen::Green, Seen::Green}, {2, Way::Slices, Seen::Red, Seen::Green},
        {2, Way::Lattice, Seen::Red, Seen::Green},  {2, Way::Normal, Seen::Red, Seen::Green},
        {0, Way::Slices, Seen::Red, Seen::Black},   {0, Way::Lattice, Seen::Red, Seen::Green},
        {0, Way::Normal, Seen::Red, Seen::Green},
    };
    const auto expect = [](const vxtest::Rgb& pixel, Seen seen) {
        const int red = pixel[0], green = pixel[1];
        if (seen == Seen::Red) EXPECT_TRUE(red > 120 && green < 40) << red << " " << green;
        if (seen == Seen::Green) EXPECT_TRUE(green > 120 && red < 40) << red << " " << green;
        if (seen == Seen::Black) EXPECT_TRUE(red < 10 && green < 10) << red << " " << green;
    };
    settings->previewType.value = 0;
    for (int first : {0, 1}) {
        NewSlots();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "first slot " << first << ", hiding " << c.hiding << ", " << Name(c.way));
            Choose(c.way);
            settings->hiding.value = c.hiding;
            LoadColoured(first, NearLeftSlab, 1.0f, 0.0f, 0.0f);
            LoadColoured(first + 1, FarSlab, 0.0f, 1.0f, 0.0f);
            Draw();
            expect(At(0.25, 0.5), c.left);
            expect(At(0.75, 0.5), c.right);
        }
    }
}

// Seen along -z every camera-facing layer covers the whole box, so a pixel
// sums the fog of the layers that carry it: emission adds M q per fog layer,
// absorption keeps 1 - A q of the background's fog channel per fog layer.
// Only every fourth layer, counted far to near from the first, carries fog.
TEST_F(VolumeDraw, FogIsDrawnOnEveryFourthCameraFacingLayer)
{
    Choose(Way::Normal);
    settings->hiding.value = 0;
    LoadColoured(0, Full, 1.0f, 0.0f, 0.0f);
    Volume(0).valid = false;
    const double q = 6.8 / settings->GetNormalLayerCount();

    Volume(0).fogEmission = 0.25;
    Draw();
    const size_t layerCount = drawer.GetNormalRenderer().GetLayers().size();
    ASSERT_GT(layerCount, 40u);
    const double fogLayers = static_cast<double>((layerCount + 3) / 4);
    EXPECT_NEAR(At(0.5, 0.5)[2], 255.0 * fogLayers * 0.25 * q, 12.0) << layerCount << " layers";
    EXPECT_LT(At(0.5, 0.5)[0], 5);

    if (!platform::GLEntries().glBlendColor) GTEST_SKIP() << "no constant blend colour: no absorbing fog";
    Volume(0).fogEmission = 0.0;
    Volume(0).fogAbsorption = 1.0;
    Draw(nullptr, 1.0f);
    const vxtest::Rgb absorbed = At(0.5, 0.5);
    EXPECT_NEAR(absorbed[2], 255.0 * std::pow(1.0 - q, fogLayers), 10.0);
    EXPECT_GT(absorbed[0], 250) << "a blue fog takes away blue only";
    EXPECT_GT(window->Pixel(2, 2)[2], 250);
}

// RGBA textures hold the colour map's colours, inverted; a slot coloured by
// a map is drawn with white so they show unchanged, while a single-colour
// slot (its texels black, inverted white) shows its layer colour.
TEST_F(VolumeDraw, RgbaWithAColourMapShowsTheMapsColours)
{
    Choose(Way::Normal);
    settings->textureType.value = 2;
    settings->previewType.value = 0;
    for (int map : {0, 3, 7}) {
        SCOPED_TRACE(map);
        Volume(0).colourMap = map;
        LoadColoured(0, Full, 0.3f, 0.6f, 0.9f);
        float expected[3] = {0.3f, 0.6f, 0.9f};
        if (map > 0) {
            GetColorMapTable().GetColor(expected, 1.0f, map, true);
            for (float& channel : expected) channel = std::trunc(channel * 255.0f) / 255.0f;
        }
        Draw();
        const vxtest::Rgb pixel = At(0.5, 0.5);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], 255.0f * expected[c], 8.0) << "channel " << c;
    }
}

// Under "Mutual Hide" the list holds every slot's current frame, ready or
// not: a frame still without its 3D texture adds nothing, rather than a
// layer of its plain colour over the whole box.
TEST_F(VolumeDraw, ListedFrameWithoutTextureAddsNothing)
{
    settings->hiding.value = 0;
    for (Way way : {Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        ShowRedSlab(way);
        DF3Frame_cls& waiting = Load(1, 32, 32, 32, TopSlab);
        ASSERT_EQ(waiting.texture3D, 0u);
        ctrl->GetSlot(1).layerColour[1] = 1.0f;
        Draw();
        EXPECT_GT(At(0.12, 0.5)[0], 60);
        EXPECT_LT(At(0.6, 0.5)[1], 5);
        EXPECT_LT(At(0.6, 0.88)[1], 5);
    }
}

// Additive layers of a small alpha sum up: with every second layer drawn,
// lattice layers double their alpha and keep the brightness, while the
// slice stack does not and shows half of it.
TEST_F(VolumeDraw, LayerStepIsMadeUpForInLatticeLayersOnly)
{
    settings->previewType.value = 1;
    for (Way way : {Way::Slices, Way::Lattice}) {
        SCOPED_TRACE(Name(way));
        ShowRedSlab(way);
        Volume(0).emission = 1.0 / 64;
        DownSizeLayer().values[2] = 1;
        Draw();
        const int every = At(0.12, 0.5)[0];
        EXPECT_NEAR(every, 128, 8);
        DownSizeLayer().values[2] = 2;
        Draw();
        EXPECT_NEAR(At(0.12, 0.5)[0], way == Way::Lattice ? every : every / 2, 6);
    }
    DownSizeLayer().values[2] = 1;
}
