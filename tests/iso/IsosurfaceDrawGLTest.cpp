// The isosurface drawn for real into a small GL window: blocks at different
// welding levels, the line mode, vertex arrays on and off, an empty box and a
// clipping entry narrowing the drawn surface.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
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
#include "render/DepthSlabClip.h"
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

// Drawn range of depth by range, clipped to each, as a view draws a surface
// that lets light through among a volume's slices, the surface adds up to
// the surface drawn whole: every triangle, or its part in each range, once.
// Sheets of a ripple crossing blocks many times, so that they hold several
// runs of triangles; seen obliquely, so that the ranges cut
// the blocks and the runs slantwise; drawn additively without depth, so that
// a triangle left out or drawn twice anywhere shows.
TEST_F(IsosurfaceDrawGL, DrawnInRangesOfDepthTheSurfaceAddsUpToTheWholeSurface)
{
    isotest::Volume ripple(128, 128, 128);
    for (int z = 16; z < 48; ++z)
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                ripple.At(x, y, z) = static_cast<unsigned char>(
                    std::lround(127.5 + 127.0 * std::sin(2.0 * M_PI * (x + 0.7 * y + 0.4 * z) / 6.0)));
    MarchingCube_cls raw, middle;
    BuildWelded(raw, ripple, 0);
    BuildWelded(middle, ripple, 2);
    int64_t mostInBlock = 0;
    for (const auto& indices : middle.middleIndices)
        mostInBlock = std::max<int64_t>(mostInBlock, static_cast<int64_t>(indices.size() / 3));
    ASSERT_GT(mostInBlock, 2000) << "blocks of several runs";

    // The scene as the view draws it, the surface whole (no ranges) or
    // range by range.
    auto drawRanges = [&](MarchingCube_cls& mesh, bool vertexArrays, int ranges) {
        glPushMatrix();
        glRotated(35.0, 1.0, 0.0, 0.0);
        glRotated(25.0, 0.0, 1.0, 0.0);
        // The rippled part of the box fills the window.
        glScaled(3.0, 3.0, 3.0);
        glTranslated(-0.25, -0.25, -0.25);
        const double centre[3] = {0.0, 0.0, 0.0};
        const double size[3] = {1.0, 1.0, 1.0};
        // The box's depths, as the view takes its volume's.
        GLdouble model[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        double farthest = HUGE_VAL;
        double nearest = -HUGE_VAL;
        for (int corner = 0; corner < 8; ++corner) {
            const double z = model[2] * (corner & 1) + model[6] * ((corner >> 1) & 1) + model[10] * (corner >> 2) +
                             model[14];
            farthest = std::min(farthest, z);
            nearest = std::max(nearest, z);
        }
        for (const EyeDepthSlab& slab : CutEyeDepth(farthest, nearest, ranges)) {
            const DepthSlabClip clip(slab);
            mesh.DrawGL(centre, size, false, GL_TRIANGLES, &material, 0.5f, 0.04f, vertexArrays, slab);
        }
        glPopMatrix();
    };
    auto draw = [&](MarchingCube_cls& mesh, bool vertexArrays, int ranges) {
        SetUpScene();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        drawRanges(mesh, vertexArrays, ranges);
        glDisable(GL_BLEND);
        glFinish();
        return window->ReadRgba(0, 0, kSide, kSide);
    };
    // The area the clipped triangles cover in the window, overlaps counted:
    // exact where the pixels round, so that a single triangle left out shows.
    auto area = [&](MarchingCube_cls& mesh, int ranges) {
        SetUpScene();
        double sum = 0.0;
        for (const vxtest::FeedbackPrimitive& polygon :
             vxtest::CaptureFeedback([&] { drawRanges(mesh, true, ranges); })) {
            double twice = 0.0;
            const std::vector<vxtest::FeedbackVertex>& v = polygon.vertices;
            for (size_t k = 0; k < v.size(); ++k) {
                const vxtest::FeedbackVertex& next = v[(k + 1) % v.size()];
                twice += static_cast<double>(v[k].x) * next.y - static_cast<double>(next.x) * v[k].y;
            }
            sum += std::abs(twice) / 2.0;
        }
        return sum;
    };
    ASSERT_TRUE(DepthSlabClip::Available());
    const struct {
        const char* name;
        MarchingCube_cls* mesh;
        bool vertexArrays;
    } cases[] = {{"welded", &middle, true}, {"raw soup", &raw, true}, {"welded, no arrays", &middle, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> whole = draw(*c.mesh, c.vertexArrays, 0);
        const std::vector<unsigned char> ranged = draw(*c.mesh, c.vertexArrays, 24);
        ASSERT_EQ(whole.size(), ranged.size());
        long wholeSum = 0;
        long rangedSum = 0;
        int differing = 0;
        for (size_t i = 0; i + 3 < whole.size(); i += 4) {
            wholeSum += whole[i];
            rangedSum += ranged[i];
            // A pixel on a cut may take one fragment more or less.
            differing += std::abs(whole[i] - ranged[i]) > 12;
        }
        EXPECT_GT(Covered(whole), kSide * kSide / 3);
        EXPECT_LT(differing, kSide * kSide / 100) << "pixels that lost or gained more than a fragment";
        EXPECT_NEAR(static_cast<double>(rangedSum), static_cast<double>(wholeSum), 0.01 * wholeSum);
        if (!c.vertexArrays) continue;
        const double wholeArea = area(*c.mesh, 0);
        const double triangleArea = wholeArea / static_cast<double>(c.mesh->CountRawVertices() / 3);
        EXPECT_NEAR(area(*c.mesh, 24), wholeArea, triangleArea) << "pixels the triangles cover, " << triangleArea
                                                                 << " a triangle";
    }
}

} // namespace
