#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/GLBox.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

using vxtest::Rgb;

// 64 x 64 pixels over the world square -0.5..1.5: the unit square covers
// pixels 16..48, world w lands on pixel (w + 0.5) * 32.
int ToPixel(double w) { return static_cast<int>((w + 0.5) * 32.0); }

// Looks at the unit cube along the given axis, so that the pair of faces
// across that axis is seen face on and the other four are edge on.
void LookAlongAxis(int axis)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 1.5, -0.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (axis == 0) glRotated(90, 0, 1, 0); // x faces to the screen, z to the right
    if (axis == 1) glRotated(-90, 1, 0, 0); // y faces to the screen, z upwards
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(3.0f);
}

// Blending that writes colour x alpha whatever was there, so overlapping
// edges give the same pixel as a single one.
void BlendAlphaOnly()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
}

void ExpectColour(const Rgb& actual, const Rgb& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 2) << what << " channel " << i;
}

const Rgb kBlack{0, 0, 0};

} // namespace

TEST(GLBox, OutlineListDrawsTheUnitCubeEdgesInTheStateColour)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());

    struct Case {
        int state;
        Rgb expected; // colour x alpha
    };
    const Case cases[] = {
        {0, {102, 102, 102}}, {1, {153, 77, 77}}, {2, {255, 255, 255}},
        {3, {255, 128, 128}}, {4, {255, 255, 51}}, {7, {0, 255, 0}}, // other states keep the current colour
    };
    for (const Case& c : cases) {
        const std::string what = "state " + std::to_string(c.state);
        LookAlongAxis(2);
        BlendAlphaOnly();
        glColor4f(0, 1, 0, 1);
        const GLuint list = GLBoxOutlineList(GL_COMPILE, c.state);
        ASSERT_NE(list, 0u) << what;
        EXPECT_EQ(glIsList(list), GL_TRUE) << what;
        ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0)), kBlack, what + ": compiling alone draws nothing");

        glColor4f(0, 1, 0, 1);
        glCallList(list);
        for (const auto& [x, y] : {std::pair{0.5, 0.0}, {0.5, 1.0}, {0.0, 0.5}, {1.0, 0.5}}) {
            ExpectColour(window.BrightestNear(ToPixel(x), ToPixel(y)), c.expected,
                         what + " edge at " + std::to_string(x) + "," + std::to_string(y));
        }
        ExpectColour(window.Pixel(ToPixel(0.5), ToPixel(0.5)), kBlack, what + ": inside stays empty");
        glDeleteLists(list, 1);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLBox, ListModesCompileAndOtherModesDrawAtOnce)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());

    struct Case {
        GLenum mode;
        bool makesList;
        bool drawsNow;
    };
    const Case cases[] = {{GL_COMPILE, true, false}, {GL_COMPILE_AND_EXECUTE, true, true}, {0, false, true},
                          {GL_RENDER, false, true}};
    for (const Case& c : cases) {
        const std::string what = "mode " + std::to_string(c.mode);
        LookAlongAxis(2);
        const GLuint outline = GLBoxOutlineList(c.mode, 2);
        const bool edgeDrawn = window.BrightestNear(ToPixel(0.5), ToPixel(0))[0] > 200;
        EXPECT_EQ(outline != 0, c.makesList) << what;
        EXPECT_EQ(edgeDrawn, c.drawsNow) << what << " outline";

        LookAlongAxis(2);
        const GLuint faces = GLBoxFacesList(c.mode, 0);
        const bool faceDrawn = window.Pixel(ToPixel(0.5), ToPixel(0.5))[2] > 200;
        EXPECT_EQ(faces != 0, c.makesList) << what;
        EXPECT_EQ(faceDrawn, c.drawsNow) << what << " faces";
        if (outline) glDeleteLists(outline, 1);
        if (faces) glDeleteLists(faces, 1);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLBox, FacesListColoursEachPairOfOppositeFaces)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());

    struct Case {
        int axis;
        int level;
        Rgb expected;
    };
    const Case cases[] = {
        {0, 0, {255, 255, 128}}, {1, 0, {255, 128, 255}}, {2, 0, {128, 255, 255}},
        {0, 3, {255, 102, 51}},  {1, 3, {255, 51, 102}},  {2, 3, {51, 102, 255}},
    };
    for (const Case& c : cases) {
        const std::string what = "axis " + std::to_string(c.axis) + " level " + std::to_string(c.level);
        LookAlongAxis(c.axis);
        const GLuint list = GLBoxFacesList(GL_COMPILE, c.level);
        glCallList(list);
        ExpectColour(window.Pixel(32, 32), c.expected, what);
        ExpectColour(window.Pixel(4, 4), kBlack, what + ": outside the box");
        glDeleteLists(list, 1);
    }

    // Each level is more opaque: alpha 0.06 (n + 1).
    for (int level = 0; level < 4; ++level) {
        LookAlongAxis(2);
        BlendAlphaOnly();
        GLBoxFacesList(0, level);
        EXPECT_NEAR(window.Pixel(32, 32)[2], 255 * 0.06 * (level + 1), 2) << "level " << level;
    }
}

TEST(GLBox, TransformUnitBoxMapsTheCubeOntoTheCorners)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());

    const double corners[][2][3] = {{{1, 2, 3}, {4, 6, 11}}, {{0.5, -1, 2}, {-0.5, 1, 2.25}}};
    for (const auto& corner : corners) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLTransformUnitBox(corner[0], corner[1]);
        double m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 3; ++i) {
            // Column-major: the origin goes to the translation column, (1, 1, 1)
            // to it plus the diagonal.
            EXPECT_DOUBLE_EQ(m[12 + i], corner[0][i]);
            EXPECT_DOUBLE_EQ(m[12 + i] + m[0] * (i == 0) + m[5] * (i == 1) + m[10] * (i == 2), corner[1][i]);
        }
        EXPECT_EQ(m[1], 0.0);
        EXPECT_EQ(m[4], 0.0);
    }
}

TEST(GLBox, WireBoxDrawsTheTwelveEdgesBetweenTheCorners)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());

    const double lo[3] = {0.25, 0.25, 0};
    const double hi[3] = {0.75, 0.75, 1};
    const Rgb red{255, 0, 0};

    LookAlongAxis(2); // the two z loops, one over the other
    glColor3f(1, 0, 0);
    GLWireBox(lo, hi);
    ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0.25)), red, "lower edge");
    ExpectColour(window.BrightestNear(ToPixel(0.75), ToPixel(0.5)), red, "right edge");
    ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0.5)), kBlack, "inside");
    ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0)), kBlack, "where the unit box would be");

    LookAlongAxis(0); // z runs to the right: the four edges along z show as lines
    glColor3f(1, 0, 0);
    GLWireBox(lo, hi);
    ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0.25)), red, "edge along z, low y");
    ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0.75)), red, "edge along z, high y");
    ExpectColour(window.BrightestNear(ToPixel(0.5), ToPixel(0.5)), kBlack, "between the edges along z");
}
