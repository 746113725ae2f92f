// The isosurface drawn for real into a small GL window: blocks at different
// welding levels, the line mode, vertex arrays on and off, an empty box and a
// clipping entry narrowing the drawn surface.
#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "IsoTestVolumes.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/SlotServices.h"
#include "filters/FilterClipping.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

using isotest::Ball;

constexpr int kSide = 96;

// The unit cube seen from the front, lit from the viewer.
void SetUpScene()
{
    glDepthMask(GL_TRUE); // before the clear, so it clears depth too
    vxtest::SetUpUnitBoxView(kSide);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

int Covered(const std::vector<unsigned char>& rgba)
{
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0;
    return n;
}

int CoveredLeftOf(const std::vector<unsigned char>& rgba, int column)
{
    int n = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < column; ++x) {
            const size_t i = (static_cast<size_t>(y) * kSide + x) * 4;
            n += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0;
        }
    return n;
}

class IsosurfaceDrawGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        window = std::make_unique<vxtest::GLTestWindow>(kSide, kSide);
        ASSERT_TRUE(window->IsReady());
        GetPovIsosurfaceCommon().SetDefaults();
        material.diffuse.value = 0.8f;
    }

    std::vector<unsigned char> Draw(MarchingCube_cls& mesh, unsigned mode, bool vertexArrays)
    {
        SetUpScene();
        glPushMatrix();
        glTranslated(-0.5, -0.5, -0.5);
        const double centre[3] = {0.0, 0.0, 0.0};
        const double size[3] = {1.0, 1.0, 1.0};
        mesh.DrawGL(centre, size, false, mode, &material, 0.5f, 1.0f, vertexArrays);
        glPopMatrix();
        glFinish();
        return window->ReadRgba(0, 0, kSide, kSide);
    }

    static void BuildWelded(MarchingCube_cls& mesh, const isotest::Volume& volume, int welds)
    {
        mesh.level = 0.5f;
        mesh.Build(volume.voxels.data(), volume.nx, volume.ny, volume.nz, false, true, welds >= 1, false, true);
        if (welds >= 2) mesh.RunMiddleOptimize();
    }

    std::unique_ptr<vxtest::GLTestWindow> window;
    FilterWithTextureData_cls material;
    isotest::Volume ball = Ball(24, 11.5, 11.5, 11.5, 7.0);
};

TEST_F(IsosurfaceDrawGL, EveryBlockDrawsOnceWhateverItsLevelAndVertexArraysChangeNothing)
{
    MarchingCube_cls raw, light, middle, mixed;
    BuildWelded(raw, ball, 0);
    BuildWelded(light, ball, 1);
    BuildWelded(middle, ball, 2);
    // Every other block at the middle level, the rest left at the light level.
    BuildWelded(mixed, ball, 1);
    for (int b = 0; b < MarchingCube_cls::kBlockCount; b += 2) {
        mixed.middleVertices[b] = middle.middleVertices[b];
        mixed.middleNormals[b] = middle.middleNormals[b];
        mixed.middleIndices[b] = middle.middleIndices[b];
        mixed.middleDone[b] = middle.middleDone[b];
    }

    const std::vector<unsigned char> all = Draw(middle, GL_TRIANGLES, true);
    const int covered = Covered(all);
    EXPECT_GT(covered, kSide * kSide / 8);
    EXPECT_EQ(Draw(mixed, GL_TRIANGLES, true), all);
    EXPECT_EQ(Draw(light, GL_TRIANGLES, true), all);
    EXPECT_EQ(Draw(middle, GL_TRIANGLES, false), all) << "vertex arrays off";
    EXPECT_EQ(Draw(raw, GL_TRIANGLES, false), Draw(raw, GL_TRIANGLES, true));
    EXPECT_EQ(Covered(Draw(raw, GL_TRIANGLES, true)), covered) << "the raw soup covers what the welded mesh does";

    // Lines: raw soups as line pairs, welded blocks still filled.
    const std::vector<unsigned char> lines = Draw(raw, GL_LINES, true);
    EXPECT_NE(lines, Draw(raw, GL_TRIANGLES, true));
    EXPECT_LT(Covered(lines), covered) << "gaps between the lines";
    EXPECT_EQ(Draw(middle, GL_LINES, true), all);
}

TEST_F(IsosurfaceDrawGL, TheEntryDrawsNothingInAnEmptyBoxAndHalfBehindAClipAtHalf)
{
    GetCommandHistory().Clear();
    FilterParamList_cls list(nullptr, 0);
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComIsosurfaceParamAdd_cls>(&list, -1, nullptr));
    auto* entry = static_cast<PovIsosurface_cls*>(list.GetAt(0));
    const uint32_t dims[3] = {24, 24, 24};
    ASSERT_TRUE(entry->UpdateData(ball.voxels.data(), dims, true));

    auto draw = [&](float sx) {
        SetUpScene();
        VolumeDrawArgs args;
        args.extent[0] = sx;
        entry->DrawGL(args, 0);
        glFinish();
        return window->ReadRgba(0, 0, kSide, kSide);
    };
    const std::vector<unsigned char> whole = draw(1.0f);
    const int covered = Covered(whole);
    EXPECT_GT(covered, 0);
    EXPECT_EQ(Covered(draw(0.0f)), 0);

    entry->IsoData().SetValid(false);
    EXPECT_EQ(Covered(draw(1.0f)), 0) << "switched off";
    entry->IsoData().SetValid(true);

    // A clipping entry for every target keeping x in 0.5..1.
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComClippingParamAdd_cls>(&list, -1, nullptr));
    auto* clipping = static_cast<FilterClipping_cls*>(list.GetAt(1));
    clipping->ClippingData().target.SetValue(wxT("All"));
    clipping->GetParameter()->GetValue()[0] = 0.5;
    const std::vector<unsigned char> clipped = draw(1.0f);
    EXPECT_EQ(CoveredLeftOf(clipped, kSide / 2 - 1), 0) << "nothing left of the middle";
    EXPECT_NEAR(Covered(clipped), covered / 2, covered / 8);
    GetCommandHistory().Clear();
}

} // namespace
