/*
 * Captures the window's pixels into a buffer object, draws them back and compares what the window
 * then shows. Each test opens its GL window first, because the GL calls and the window's read-back
 * depend on it. Besides the pixels, the tests pin down the GL state that a capture or draw leaves
 * behind: buffer bindings, enables, matrix stacks and alignment. They also cover the interlaced
 * and additive ways of drawing, and the refusal to work when buffer objects are unavailable.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "view/PixelBuffer.h"

namespace {

using platform::GLEntries;
using vxtest::Rgb;

// Only for state that is a single integer: a query returning several values would write past
// value.
GLint BufferInteger(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// Leaves the modelview matrix current, so a glOrtho that follows goes there. With both matrices at
// identity, coordinates from -1 to 1 span the whole view.
void ResetMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Every pixel of the lower left width x height different from its
// neighbours, in a view of viewWidth x height pixels.
void DrawPattern(int width, int height, int viewWidth)
{
    ResetMatrices();
    // One unit is one pixel, and the 0.5 added to each point below puts it on a pixel's centre.
    // Columns from width up to viewWidth keep the clear colour.
    glOrtho(0, viewWidth, 0, height, -1, 1);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_POINTS);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap at 256: pixel (63, 39) gets red 63 * 5 + 39 = 354, stored as 98.
            // Steps of 5 along a row and 9 between rows still keep neighbours apart.
            glColor3ub(static_cast<GLubyte>(x * 5 + y), static_cast<GLubyte>(y * 9 + 3), static_cast<GLubyte>(x ^ y));
            glVertex2f(x + 0.5f, y + 0.5f);
        }
    }
    glEnd();
    ResetMatrices();
}

void Clear(float red, float green, float blue)
{
    glClearColor(red, green, blue, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

class PixelBufferTest : public ViewGLTest {};

TEST_F(PixelBufferTest, CaptureClearAndDrawGiveBackTheSamePixels)
{
    VX_OPEN_GL(64, 40);
    for (int width : {64, 61}) { // the odd width draws with alignment 1
        SCOPED_TRACE(width);
        Clear(0, 0, 0);
        DrawPattern(width, 40, 64);
        // The full 64 columns are read even for width 61, so a draw that spills into the last
        // three black columns is noticed too.
        const std::vector<unsigned char> before = window->ReadRgba(0, 0, 64, 40);
        PixelBuffer_cls buffer;
        ASSERT_TRUE(buffer.Capture(width, 40));
        EXPECT_EQ(BufferInteger(GL_PIXEL_PACK_BUFFER_BINDING), 0);
        Clear(0, 0, 0);
        ASSERT_TRUE(buffer.Draw(width, 40, 0, 0));
        EXPECT_EQ(BufferInteger(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
        const std::vector<unsigned char> after = window->ReadRgba(0, 0, 64, 40);
        // The offset counts bytes, four to a pixel and 64 pixels to a row. Byte 1032 is pixel 258,
        // reported as 2,4.
        const auto mismatch = std::mismatch(before.begin(), before.end(), after.begin());
        EXPECT_TRUE(mismatch.first == before.end())
            << "first difference at pixel " << (mismatch.first - before.begin()) / 4 % 64 << ","
            << (mismatch.first - before.begin()) / 4 / 64;
    }
}

TEST_F(PixelBufferTest, EveryCaptureMakesANewBuffer)
{
    VX_OPEN_GL();
    PixelBuffer_cls buffer;
    EXPECT_FALSE(buffer.Draw(64, 64, 0, 0)) << "nothing captured yet";
    Clear(1, 0, 0);
    ASSERT_TRUE(buffer.Capture(64, 64));
    // The old name has to be dead after the second capture. If it were freed before the new one is
    // generated, GL could hand out the same number again and glIsBuffer would report it as live.
    const GLuint first = buffer.buffer;
    Clear(0, 1, 0);
    ASSERT_TRUE(buffer.Capture(64, 64));
    EXPECT_FALSE(GLEntries().glIsBuffer(first));
    Clear(0, 0, 0);
    buffer.Draw(64, 64, 0, 0);
    EXPECT_EQ(window->Pixel(5, 5), (Rgb{0, 255, 0}));
}

TEST_F(PixelBufferTest, RepeatedDrawsShowTheLastCaptureWhateverTheSceneLeftOn)
{
    VX_OPEN_GL(64, 40);
    PixelBuffer_cls buffer;
    Clear(1, 0, 0);
    ASSERT_TRUE(buffer.Capture(64, 40));
    Clear(0, 0, 0);
    ASSERT_TRUE(buffer.Draw(64, 40, 0, 0));
    EXPECT_EQ(window->Pixel(5, 5), (Rgb{255, 0, 0}));

    Clear(0, 0, 0);
    DrawPattern(64, 40, 64);
    const std::vector<unsigned char> pattern = window->ReadRgba(0, 0, 64, 40);
    ASSERT_TRUE(buffer.Capture(64, 40));
    // What a scene may leave switched on must not tint, light or fog the
    // picture, nor move it.
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    const unsigned char grey[4] = {40, 40, 40, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_LIGHTING);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    // With both faces culled, a polygon drawn without turning culling off would vanish entirely.
    glCullFace(GL_FRONT_AND_BACK);
    glColor3f(0.2f, 0.9f, 0.1f);
    glViewport(0, 0, 64, 40);
    // Two draws from one capture show that drawing does not use the picture up. The blue clear
    // makes a pixel that was not drawn stand out.
    for (int draw = 0; draw < 2; ++draw) {
        SCOPED_TRACE(draw);
        Clear(0, 0, 1);
        ASSERT_TRUE(buffer.Draw(64, 40, 0, 0));
        EXPECT_TRUE(window->ReadRgba(0, 0, 64, 40) == pattern);
    }
    // The scene's enables and texture binding must come back after Draw, or the code that set them
    // would go on with the wrong state.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(BufferInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(other));
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDeleteTextures(1, &other);
}

TEST_F(PixelBufferTest, UnpackAlignmentFollowsTheWidth)
{
    // The alignment is the largest of 8, 4, 2 and 1 that divides the width: 644 is 4 * 161, so it
    // gets 4. Rows of whole-byte pixels then need no padding at their ends.
    const std::pair<int, int> cases[] = {{640, 8}, {644, 4}, {642, 2}, {641, 1}, {8, 8}, {12, 4}};
    for (const auto& [width, alignment] : cases) EXPECT_EQ(PixelBufferUnpackAlignment(width), alignment) << width;

    VX_OPEN_GL(642, 8);
    PixelBuffer_cls buffer;
    Clear(0, 0, 1);
    ASSERT_TRUE(buffer.Capture(642, 8));
    Clear(0, 0, 0);
    ASSERT_TRUE(buffer.Draw(642, 8, 0, 0));
    // Draw leaves its alignment and the projection matrix mode in place, so later code has to set
    // its own. The matrix stacks, in contrast, must be back at their base depth of 1.
    EXPECT_EQ(BufferInteger(GL_UNPACK_ALIGNMENT), 2);
    EXPECT_EQ(window->Pixel(641, 7), (Rgb{0, 0, 255}));
    EXPECT_EQ(BufferInteger(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(BufferInteger(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(BufferInteger(GL_MODELVIEW_STACK_DEPTH), 1);
}

TEST_F(PixelBufferTest, LineMaskPassesEverySecondRow)
{
    VX_OPEN_GL(32, 16);
    ASSERT_GE(window->StencilBits(), 1);
    for (int firstRow : {1, 0}) {
        SCOPED_TRACE(firstRow);
        // Clear also empties the stencil, so the rows marked in the first round do not pass in the
        // second.
        Clear(0, 0, 0);
        ResetMatrices();
        glOrtho(0, 32, 0, 16, -1, 1);
        glEnable(GL_STENCIL_TEST); // the stencil is written only with the test on
        PixelBuffer_cls::LineMask(32, 16, firstRow);
        EXPECT_EQ(BufferInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
        // From here a pixel is drawn only where the mask wrote 1, and the rectangle below covers
        // the whole view. With firstRow 1, row 3 turns white and row 4 stays black.
        glStencilFunc(GL_EQUAL, 1, ~0u);
        ResetMatrices();
        glColor3f(1, 1, 1);
        glRectf(-1, -1, 1, 1);
        glDisable(GL_STENCIL_TEST);
        for (int y = 0; y < 16; ++y) {
            const int expected = (y % 2 == firstRow) ? 255 : 0;
            EXPECT_EQ(window->Pixel(0, y)[0], expected) << "row " << y;
            EXPECT_EQ(window->Pixel(31, y)[0], expected) << "row " << y;
        }
    }
}

TEST_F(PixelBufferTest, InterlacedAndAdditiveDrawing)
{
    VX_OPEN_GL(32, 16);
    PixelBuffer_cls left;
    PixelBuffer_cls right;
    Clear(1, 0, 0);
    ASSERT_TRUE(left.Capture(32, 16));
    Clear(0, 0, 1);
    ASSERT_TRUE(right.Capture(32, 16));

    // Interlaced: each eye on its own rows.
    Clear(0, 0, 0);
    // The third argument picks the way of drawing: 0 plain, 1 every second row, 2 adding to what
    // is there. For 1, the fourth argument is the first row drawn.
    ASSERT_TRUE(left.Draw(32, 16, 1, 0));
    ASSERT_TRUE(right.Draw(32, 16, 1, 1));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    for (int y = 0; y < 16; ++y) EXPECT_EQ(window->Pixel(7, y), (y % 2 ? Rgb{0, 0, 255} : Rgb{255, 0, 0})) << y;

    // Anaglyph: the second eye adds to the first.
    Clear(0, 0, 0);
    ASSERT_TRUE(left.Draw(32, 16, 0, 0));
    // Red (255, 0, 0) plus blue (0, 0, 255) gives (255, 0, 255); a plain draw would leave only
    // blue.
    ASSERT_TRUE(right.Draw(32, 16, 2, 0));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(window->Pixel(7, 7), (Rgb{255, 0, 255}));
}

TEST_F(PixelBufferTest, WithoutBufferObjectsNothingIsCapturedOrDrawn)
{
    VX_OPEN_GL();
    // The first driver reports version 1.4, while the second lacks a single function; losing
    // glMapBuffer alone is enough to make buffer objects count as unavailable.
    const PlayedDriver drivers[] = {
        {"version 1.4", [] { platform::LoadGLEntryPoints("1.4", platform::GLFacts().extensions); }},
        {"entry cleared", [] { GLEntries().glMapBuffer = nullptr; }},
    };
    for (const PlayedDriver& driver : drivers) {
        SCOPED_TRACE(driver.what);
        PixelBuffer_cls captured;
        Clear(0, 1, 0);
        // Captured while the entry points are still complete, so the later Draw is refused
        // although a picture is held.
        ASSERT_TRUE(captured.Capture(64, 64));
        driver.play();
        EXPECT_FALSE(BufferObjectsAvailable());
        Clear(0, 0, 0);
        PixelBuffer_cls fresh;
        EXPECT_FALSE(fresh.Capture(64, 64));
        EXPECT_FALSE(captured.Draw(64, 64, 0, 0));
        EXPECT_EQ(window->Pixel(5, 5), (Rgb{0, 0, 0}));
        // Restores the entry points before captured and fresh are destroyed at the end of the
        // round, and before the next driver captures again.
        Reload();
    }
}

} // namespace
