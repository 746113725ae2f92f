#pragma once
// What a view shows after its frame: its back buffer read back. The views
// swap by copying, so the back buffer still holds the frame after the swap.
#include <vector>

#include <GL/gl.h>

#include "view/MainGLCanvas.h"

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

} // namespace vxtest
