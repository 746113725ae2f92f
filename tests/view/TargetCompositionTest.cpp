#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "core/CameraRecord.h"
#include "view/RenderTarget.h"
#include "view/TargetComposition.h"

namespace {

using vxtest::Rgb;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

void FillTarget(RenderTarget_cls& target, const Rgb& colour)
{
    target.Begin(1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor3ub(static_cast<GLubyte>(colour[0]), static_cast<GLubyte>(colour[1]), static_cast<GLubyte>(colour[2]));
    glRectf(-1, -1, 1, 1);
    EndRenderTarget(&target);
}

class TargetCompositionTest : public ViewGLTest {
protected:
    // Four half-float face targets, each filled with one colour.
    void MakeFaces(int size, const std::array<Rgb, 4>& colours)
    {
        for (int face = 0; face < 4; ++face) {
            if (!owned[face]) owned[face] = std::make_unique<RenderTarget_cls>(size, size);
            owned[face]->SetSize(size, size);
            owned[face]->Create(false);
            ASSERT_TRUE(owned[face]->IsCreated());
            ASSERT_EQ(owned[face]->bitsPerChannel, 16);
            FillTarget(*owned[face], colours[face]);
            faces[face] = owned[face].get();
        }
    }

    void Compose(int mode, double angle, bool panoramic)
    {
        glClearColor(0, 0, 0, 1);
        ViewProjection_cls projection(window->Width(), window->Height(), angle);
        ComposeTargets(faces, mode, projection, panoramic);
    }

    void TearDown() override
    {
        for (auto& target : owned)
            if (target) target->Destroy();
        ViewGLTest::TearDown();
    }

    std::array<std::unique_ptr<RenderTarget_cls>, 4> owned;
    FaceTargets faces{};
};

TEST_F(TargetCompositionTest, PlainModeLaysTargetZeroOverTheView)
{
    VX_OPEN_GL(96, 64);
    MakeFaces(32, {kRed, kGreen, kBlue, kYellow});
    GLint depthBefore = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthBefore);
    // Left half red, right half green in target 0.
    faces[0]->Begin(0);
    glColor3f(0, 1, 0);
    glRectf(0, -1, 1, 1);
    EndRenderTarget(faces[0]);

    Compose(1, 45, false);
    EXPECT_EQ(window->Pixel(2, 2), kRed);
    EXPECT_EQ(window->Pixel(45, 60), kRed);
    EXPECT_EQ(window->Pixel(50, 3), kGreen);
    EXPECT_EQ(window->Pixel(93, 61), kGreen);
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, depthBefore);
}

TEST_F(TargetCompositionTest, FishEyePutsTheFacesAroundTheCentreInsideTheDisc)
{
    VX_OPEN_GL(160, 128); // the disc's radius 0.5 is 64 pixels about (80, 64)
    ASSERT_GE(window->StencilBits(), 1);
    MakeFaces(64, {kRed, kGreen, kBlue, kYellow});
    for (int frame = 0; frame < 2; ++frame) { // the frame that builds the lists, then one that calls them
        SCOPED_TRACE(frame);
        Compose(4, 180, false);
        // 45 pixels from the centre is 63 degrees off the viewing direction.
        EXPECT_EQ(window->Pixel(80 - 45, 64), kRed) << "face 0 left";
        EXPECT_EQ(window->Pixel(80 + 45, 64), kGreen) << "face 1 right";
        EXPECT_EQ(window->Pixel(80, 64 + 45), kBlue) << "face 2 on top";
        EXPECT_EQ(window->Pixel(80, 64 - 45), kYellow) << "face 3 below";
        EXPECT_EQ(window->Pixel(80 - 10, 64 + 5), kRed) << "near the centre the side faces";
        // Right angles to the view reach the rim of the disc, and no further.
        EXPECT_EQ(window->Pixel(80 - 61, 64), kRed);
        EXPECT_EQ(window->Pixel(80 - 67, 64), kBlack);
        EXPECT_EQ(window->Pixel(80 + 67, 64), kBlack);
        for (const auto& [x, y] : {std::pair{20, 10}, std::pair{140, 118}, std::pair{20, 118}, std::pair{140, 10}})
            EXPECT_EQ(window->Pixel(x, y), kBlack) << "outside the disc at " << x << "," << y;
    }

    // Targets remade at another size (new textures) are still the ones drawn.
    MakeFaces(32, {kYellow, kBlue, kGreen, kRed});
    Compose(4, 180, false);
    EXPECT_EQ(window->Pixel(80 - 45, 64), kYellow);
    EXPECT_EQ(window->Pixel(80, 64 - 45), kRed);
}

TEST_F(TargetCompositionTest, PanoramaPutsFourBandsSideBySide)
{
    VX_OPEN_GL(128, 64);
    MakeFaces(64, {kRed, kGreen, kBlue, kYellow});
    Compose(4, 360, true);
    // x from -1 to 1 across 128 pixels; 360 degrees span -0.5..0.5, a face
    // a quarter of it, in the order 1, 0, 2, 3 from the left.
    EXPECT_EQ(window->Pixel(40, 32), kGreen);
    EXPECT_EQ(window->Pixel(56, 32), kRed);
    EXPECT_EQ(window->Pixel(72, 32), kBlue);
    EXPECT_EQ(window->Pixel(88, 32), kYellow);
    EXPECT_EQ(window->Pixel(20, 32), kBlack) << "beyond 180 degrees";
    EXPECT_EQ(window->Pixel(108, 32), kBlack);
    EXPECT_EQ(window->Pixel(56, 32 + 12), kBlack) << "above the band";
    EXPECT_EQ(window->Pixel(56, 32 - 12), kBlack) << "below the band";
}

TEST(FishEye, DirectionsLandAtTheirAngleFromTheCentre)
{
    double x = 0;
    double y = 0;
    const double ahead[3] = {0, 0, 1};
    FishEyeScreenPoint(ahead, 180, &x, &y);
    EXPECT_NEAR(std::hypot(x, y), 0, 1e-4);
    const double left[3] = {-1, 0, 0};
    FishEyeScreenPoint(left, 180, &x, &y);
    EXPECT_NEAR(x, -0.5, 1e-4);
    EXPECT_NEAR(y, 0, 1e-4);
    const double up45[3] = {0, 1, 1};
    FishEyeScreenPoint(up45, 90, &x, &y);
    EXPECT_NEAR(y, 0.5, 1e-4) << "half of a 90-degree opening on the rim";
    // The faces meet: face 0's right edge is face 1's left edge, and face
    // 2's lower edge is face 0's upper edge.
    double a[3];
    double b[3];
    FishEyeFaceDirection(0, 1, 0.3, a);
    FishEyeFaceDirection(1, 0, 0.3, b);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]);
    FishEyeFaceDirection(2, 0.25, 0, a);
    FishEyeFaceDirection(0, 0.25, 1, b);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(a[i], b[i]);
}

} // namespace
