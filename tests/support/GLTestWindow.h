#pragma once
// A small shown frame holding an OpenGL canvas whose context is current, for
// tests that draw with the program's GL code and read the pixels back.
// Needs a display: use VX_REQUIRE_GUI() first.
//
// All windows draw with the program's one context (view/SharedGLContext.h),
// so what the code builds once (display lists, programs) stays valid across
// tests. Each window starts from OpenGL's initial state (attributes, identity
// matrices) and gives it back when it goes.
#include <array>
#include <functional>
#include <vector>

#include <GL/gl.h>

class wxFrame;
class wxGLCanvas;

namespace vxtest {

using Rgb = std::array<int, 3>;

class GLTestWindow {
public:
    // A double-buffered RGBA canvas of at least width x height pixels; the
    // viewport covers exactly width x height from the lower left. Every
    // window has an 8-bit stencil buffer, so all share one pixel format.
    GLTestWindow(int width = 64, int height = 64);
    ~GLTestWindow();
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    // True when the canvas is on screen and the context current on it.
    bool IsReady() const { return ready_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The colour of one pixel of the back buffer (origin lower left), 0..255.
    Rgb Pixel(int x, int y) const;
    // The brightest pixel of the 3 x 3 block around (x, y): lines land on a
    // pixel or its neighbour depending on rasterisation rules.
    Rgb BrightestNear(int x, int y) const;
    // The RGBA bytes of a rectangle of the back buffer, rows from the bottom,
    // packed.
    std::vector<unsigned char> ReadRgba(int x, int y, int width, int height) const;
    // The bits the window's stencil buffer has.
    int StencilBits() const;

private:
    int width_;
    int height_;
    bool ready_ = false;
    wxFrame* frame_ = nullptr;
    wxGLCanvas* canvas_ = nullptr;
};

struct FeedbackVertex {
    float x, y, z; // window coordinates
    std::array<float, 4> colour;
    std::array<float, 4> texture; // zeros unless asked for
};

// One primitive of a feedback pass: GL_POINT_TOKEN, GL_LINE_TOKEN (a line
// reset counts as a line), GL_POLYGON_TOKEN, GL_BITMAP_TOKEN (the raster
// position of a glBitmap), GL_DRAW_PIXEL_TOKEN or GL_COPY_PIXEL_TOKEN.
struct FeedbackPrimitive {
    GLenum kind;
    std::vector<FeedbackVertex> vertices;
};

// Runs the drawing in feedback mode with the current matrices and answers
// what it would have rasterised (clipped primitives are dropped), with the
// texture coordinates of every vertex when asked.
std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw, bool withTexture = false);
size_t CountFeedback(const std::vector<FeedbackPrimitive>& primitives, GLenum kind);

// A side x side view of the data box (-0.5..0.5 on each axis) framed in
// -0.6..0.6 and seen along -z, light 0 shining from the viewer, cleared to
// black. Depth testing and lighting are left to the caller.
void SetUpUnitBoxView(int side);
// The pixel column or row, in that view, of a box coordinate given as 0..1.
int UnitBoxPixel(double boxFraction, int side);

} // namespace vxtest
