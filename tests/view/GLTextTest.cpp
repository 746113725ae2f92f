/*
 * Checks text and pixel overlays drawn over a 3D view, and the reading of the GL version.
 * Positions are taken from the bitmap tokens in the feedback buffer, and a few real pixels confirm
 * them. Around each overlay the tests record stack depths, matrix mode and matrices and compare
 * them afterwards, since the caller's 3D set-up must survive. The set-up is deliberately not the
 * identity, so a lost matrix shows.
 */
#include <array>
#include <vector>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ViewGLTestKit.h"
#include "support/TestEnv.h"
#include "view/GLText.h"
#include "view/GLVersionInfo.h"

namespace {

using viewtest::CurrentMatrix;
using viewtest::IsLit;
using vxtest::CaptureFeedback;
using vxtest::FeedbackPrimitive;

// Returned as one array so that a single comparison covers all three values.
std::array<int, 3> StackDepthsAndMode()
{
    GLint modelview = 0, projection = 0, mode = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return {modelview, projection, mode};
}

TEST(GLText, LinesStartTwelvePixelsBelowTheTopAndStepDownByTwentyFour)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(640, 480);
    ASSERT_TRUE(window.IsReady());
    // freeglut's own glutInit gives up on a second call, so the wrapper has to make repeats
    // harmless.
    InitGlut();
    InitGlut(); // any number of times
    EXPECT_EQ(glutGet(GLUT_INIT_STATE), 1);

    // DrawText takes no view size, so the size is set before the first draw.
    SetTextWindowSize(640, 480);
    viewtest::LookFlat(1.0);
    glTranslated(0.3, 0.2, 0); // the overlay ignores the 3D set-up
    const auto before = StackDepthsAndMode();
    const auto projection = CurrentMatrix(GL_PROJECTION_MATRIX);

    const auto glyphs = CaptureFeedback([] { DrawText(GLUT_BITMAP_HELVETICA_12, "AB\nC\nD", 10, 5, true); });
    std::vector<std::array<float, 2>> starts;
    for (const FeedbackPrimitive& glyph : glyphs) {
        ASSERT_EQ(glyph.kind, static_cast<GLenum>(GL_BITMAP_TOKEN));
        starts.push_back({glyph.vertices[0].x, glyph.vertices[0].y});
    }
    // Every byte is a glyph, line feeds included; a line feed moves the
    // raster position back to x and 24 pixels down before it is drawn.
    ASSERT_EQ(starts.size(), 6u);
    // The line feed's own glyph takes the place at x and advances the raster position, so C and D
    // start further right. Heights go 463, 463 - 24 = 439, 439 - 24 = 415.
    const struct {
        size_t glyph;
        float x, y; // x < 0: anywhere right of the line's start
    } expected[] = {{0, 10, 463}, {1, -1, 463}, {2, 10, 439}, {3, -1, 439}, {4, 10, 415}, {5, -1, 415}};
    for (const auto& e : expected) {
        if (e.x < 0)
            EXPECT_GT(starts[e.glyph][0], 10.5f) << "glyph " << e.glyph;
        else
            EXPECT_NEAR(starts[e.glyph][0], e.x, 0.01f) << "glyph " << e.glyph;
        EXPECT_NEAR(starts[e.glyph][1], e.y, 0.01f) << "glyph " << e.glyph << (e.glyph == 0 ? ": 480 - 5 - 12" : "");
    }

    // Without the flag y counts from the bottom.
    const auto fromBottom = CaptureFeedback([] { DrawText(GLUT_BITMAP_HELVETICA_12, "x", 7, 30, false); });
    ASSERT_EQ(fromBottom.size(), 1u);
    EXPECT_NEAR(fromBottom[0].vertices[0].x, 7.0f, 0.01f);
    EXPECT_NEAR(fromBottom[0].vertices[0].y, 30.0f, 0.01f);

    EXPECT_EQ(StackDepthsAndMode(), before) << "the overlay pops what it pushed";
    EXPECT_EQ(CurrentMatrix(GL_PROJECTION_MATRIX), projection);

    // Real pixels: the first line's glyphs stand on row 463.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    DrawText(GLUT_BITMAP_HELVETICA_12, "HH", 10, 5, true);
    int lit = 0, outside = 0;
    for (int y = 450; y < 480; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (!IsLit(window.Pixel(x, y))) continue;
            // Rows count from the bottom. H has no descender, so nothing may be lit below the
            // baseline at 463; two columns left of x = 10 are tolerated.
            const bool inLine = y >= 463 && y < 475 && x >= 8;
            (inLine ? lit : outside)++;
        }
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLText, OverlaysSetAPixelGridAndGiveTheMatricesBack)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(80, 60);
    ASSERT_TRUE(window.IsReady());
    viewtest::LookFlat(1.0);
    glRotated(40, 0, 0, 1);
    // A viewport unlike the window, so that the overlay has to change it to pass the check below.
    glViewport(5, 5, 20, 20);
    const auto before = StackDepthsAndMode();
    const auto modelview = CurrentMatrix(GL_MODELVIEW_MATRIX);
    const auto projection = CurrentMatrix(GL_PROJECTION_MATRIX);

    Begin2DOverlay(80, 60);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<int, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}), (std::array<int, 4>{0, 0, 80, 60}));
    glPointSize(1);
    glBegin(GL_POINTS);
    // Half units hit the centre of pixel (70, 10), clear of rounding at its edges.
    glVertex2d(70.5, 10.5);
    glEnd();
    EXPECT_TRUE(IsLit(window.Pixel(70, 10))) << "one unit is one pixel from the lower left";
    End2DOverlay();
    EXPECT_EQ(StackDepthsAndMode(), before);
    EXPECT_EQ(CurrentMatrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(CurrentMatrix(GL_PROJECTION_MATRIX), projection);

    // The text overlay keeps the viewport.
    glViewport(5, 5, 20, 20);
    BeginTextOverlay(80, 60);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 20);
    EndTextOverlay();
    EXPECT_EQ(StackDepthsAndMode(), before);
    EXPECT_EQ(CurrentMatrix(GL_PROJECTION_MATRIX), projection);
    glViewport(0, 0, 80, 60);
    glLoadIdentity();
}

TEST(GLText, VersionIsReadFromTheDriver)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(16, 16);
    ASSERT_TRUE(window.IsReady());
    GLVersionInfo_cls info;
    // Needs a current context: without one glGetString has no version to return.
    info.Query();
    EXPECT_EQ(info.versionText, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_FALSE(info.extensionText.empty());
    GLint major = 0, minor = 0;
    // Contexts older than 3.0 do not know these two queries and would leave the zeros in place.
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_EQ(info.majorVersion, major);
    EXPECT_EQ(info.minorVersion, minor);
    EXPECT_TRUE(info.IsAbove(1, 4)) << "Mesa offers pixel-buffer objects";

    GLVersionInfo_cls old;
    old.majorVersion = 1;
    old.minorVersion = 4;
    // The comparison is strict, so 1.4 is not above itself.
    EXPECT_FALSE(old.IsAbove(1, 4));
    EXPECT_TRUE(old.IsAbove(1, 1));
    // The major number decides first: 4 is greater than 0, but 1.4 is still below 2.0.
    EXPECT_FALSE(old.IsAbove(2, 0));
}

} // namespace
