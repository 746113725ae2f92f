#pragma once
// What a view shows after its frame: its back buffer read back. The views
// swap by copying, so the back buffer still holds the frame after the swap,
// until another view draws through the shared context: what the window
// shows later is read from the X server (ScreenImage).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/time.h>

#include "support/EventLoop.h"
#include "support/X11Windows.h"
#include "view/MainGLCanvas.h"
#include "view/RenderState.h"

namespace vxtest {

// RGB bytes, rows bottom first, of the view's whole client area.
inline std::vector<unsigned char> ReadViewPixels(MainGLCanvas_cls& view)
{
    view.MakeCurrent();
    const wxSize size = view.GetClientSize();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// View 0 drawn once its frame is ready: a paint answers false (and asks for
// another) while the frame is being filtered and textured anew. flush runs
// the window's pending work between tries. Empty, after a test failure, when
// the view never drew.
inline std::vector<unsigned char> PaintWhenReady(MainGLCanvas_cls& view, const std::function<void()>& flush)
{
    for (int i = 0; i < 400; ++i) {
        flush();
        view.GetWantedState().ForceRedraw();
        if (view.PaintView()) return ReadViewPixels(view);
        wxYield();
    }
    ADD_FAILURE() << "view 0 never drew its frame";
    return {};
}

// With VOXLUME_DUMP_DIR set, keeps a view's picture there as name.png, so a
// failing pixel test can be looked at.
inline void DumpViewPixels(const std::vector<unsigned char>& pixels, const wxSize& size, const std::string& name)
{
    const char* folder = std::getenv("VOXLUME_DUMP_DIR");
    if (!folder || pixels.size() != static_cast<std::size_t>(size.x) * size.y * 3) return;
    wxImage image(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(size.y - 1 - y) * size.x * 3], size.x * 3,
                    image.GetData() + static_cast<std::size_t>(y) * size.x * 3);
    image.SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

// Reads the view as its own paint event leaves it, between turns of the
// toolkit's loop (flush runs the window's pending work): nothing is forced,
// the view itself decides whether its last picture still holds. Until the
// picture passes or limitMs is up; the last picture read stays in picture.
inline bool LoopUntilViewPicture(MainGLCanvas_cls& view, const std::function<void()>& flush,
                                 const std::function<bool(const std::vector<unsigned char>&)>& passes,
                                 std::vector<unsigned char>& picture, int limitMs = 20000)
{
    for (const wxLongLong start = wxGetLocalTimeMillis(); wxGetLocalTimeMillis() - start < limitMs;) {
        flush();
        wxYield();
        view.PaintView();
        picture = ReadViewPixels(view);
        if (passes(picture)) return true;
    }
    // A wait that failed only under load must leave what the view showed:
    // the run cannot be repeated to look.
    static int failures = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    DumpViewPixels(picture, view.GetClientSize(),
                   (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("view")) +
                       "-failed-" + std::to_string(++failures));
    return false;
}

// The view as the user sees it once the window's own loop stopped drawing it
// (flush runs the window's pending work between checks): RGB bytes from the
// X server, rows top first. Nothing is forced; empty when the window cannot
// be read.
inline std::vector<unsigned char> SettledScreenPicture(MainGLCanvas_cls& view, const std::function<void()>& flush)
{
    int last = -1;
    int quiet = 0;
    RunLoopUntil(
        [&] {
            flush();
            const int drawn = view.GetSceneDrawCount();
            quiet = drawn == last ? quiet + 1 : 0;
            last = drawn;
            return quiet >= 10;
        },
        30000, true);
    return ScreenImage(view.GetXWindow());
}

// Pixels that differ between two pictures of a view of this size, leaving out
// the text lines along the top and bottom edges (sizes, timings); -1 when a
// picture does not have the view's size.
inline int CountDifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                                const wxSize& size)
{
    if (a.size() != b.size() || a.size() != static_cast<std::size_t>(size.x) * size.y * 3) return -1;
    constexpr int kTextRows = 24;
    int n = 0;
    for (int y = kTextRows; y < size.y - kTextRows; ++y)
        for (int x = 0; x < size.x; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * size.x + x) * 3;
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        }
    return n;
}

// The view's picture once it showed the same one over `turns` turns of the
// loop (but for the text lines along its edges), as LoopUntilViewPicture
// reads it; false when it never settled.
inline bool LoopUntilViewSettles(MainGLCanvas_cls& view, const std::function<void()>& flush,
                                 std::vector<unsigned char>& picture, int turns = 4, int limitMs = 20000)
{
    std::vector<unsigned char> last;
    int same = 0;
    return LoopUntilViewPicture(
        view, flush,
        [&](const std::vector<unsigned char>& p) {
            same = !last.empty() && CountDifferingPixels(last, p, view.GetClientSize()) == 0 ? same + 1 : 0;
            last = p;
            return same >= turns;
        },
        picture, limitMs);
}

// The picture once the view, painting as its paint event has it paint, shows
// the same one over four turns in a row; a test failure when it never settles.
inline std::vector<unsigned char> SettledViewPicture(MainGLCanvas_cls& view, const std::function<void()>& flush)
{
    std::vector<unsigned char> picture;
    EXPECT_TRUE(LoopUntilViewSettles(view, flush, picture)) << "view 0 settles";
    return picture;
}

} // namespace vxtest
