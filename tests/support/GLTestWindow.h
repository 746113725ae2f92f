#pragma once
// A small shown frame holding an OpenGL canvas whose context is current, for
// tests that draw with the program's GL code and read the pixels back.
// Needs a display: use VX_REQUIRE_GUI() first.
#include <array>
#include <memory>
#include <vector>

class wxFrame;
class wxGLCanvas;
class wxGLContext;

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
    std::unique_ptr<wxGLContext> context_;
};

} // namespace vxtest
