// Volumes drawn for real in the shared test context and read back: a 32^3
// frame holding one dense slab shows where the slab lies, in slice stacks,
// lattice layers and camera-facing layers; the hiding modes, the slots'
// colours, the fog and the degenerate boxes draw what they should.
#include <GL/gl.h>

#include <memory>

#include <gtest/gtest.h>

#include "core/DownSize.h"
#include "render/FrameTextureFixture.h"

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

enum class Way { Slices, Lattice, Normal };

class VolumeDraw : public FrameTextures {
protected:
    void SetUp() override
    {
        FrameTextures::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Slots built again so that they carry lists with a Volume entry.
        ctrl.reset();
        SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<VolumeList>(); });
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        backend = std::make_unique<FrameTextureGL_cls>(ctrl.get());
        SetFrameTextureBackend(backend.get());
        settings->hiding.value = 1;
        settings->shading.value = 0;
        DownSizeLayer().values[0] = DownSizeLayer().values[1] = DownSizeLayer().values[2] = 1;
        glViewport(0, 0, window->Width(), window->Height());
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

    // Clears to black and draws the volumes of a unit box seen along -z with
    // identity matrices: the box spans the middle half of the window.
    void Draw(const float extent[3] = nullptr)
    {
        glClearColor(0, 0, 0, 1);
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
        Choose(way);
        LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
        Draw();
        const vxtest::Rgb inside = At(0.12, 0.5);
        EXPECT_GT(inside[0], 60);
        EXPECT_LT(inside[1], 10);
        EXPECT_LT(inside[2], 10);
        EXPECT_LT(At(0.6, 0.5)[0], 10);
        EXPECT_LT(window->Pixel(2, 2)[0], 10);
    }
}

TEST_F(VolumeDraw, TwoSlotsShowTheirOwnColoursWithoutHidingAndOnlyTheFirstUnderMutualHide)
{
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        Choose(way);
        LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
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
    Choose(Way::Lattice);
    LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
    settings->previewType3D.value = 2;
    Draw();
    EXPECT_LT(At(0.12, 0.5)[0], 5);
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        Choose(way);
        LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
        const float flat[3] = {1.0f, 1.0f, 0.0f};
        Draw(flat);
        EXPECT_LT(At(0.12, 0.5)[0], 5);
    }
}

TEST_F(VolumeDraw, EmbossPassSubtractsOnlyWithAbsorption)
{
    for (Way way : {Way::Slices, Way::Lattice, Way::Normal}) {
        SCOPED_TRACE(Name(way));
        Choose(way);
        LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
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
    Choose(Way::Normal);
    LoadColoured(0, LeftSlab, 1.0f, 0.0f, 0.0f);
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
