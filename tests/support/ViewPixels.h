#pragma once
// What a view shows after its frame: its back buffer read back. The views
// swap by copying, so the back buffer still holds the frame after the swap.
#include <functional>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/app.h>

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

} // namespace vxtest
