#include "support/GLTestWindow.h"

#include <GL/gl.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/utils.h>

#include "platform/Clock.h"

namespace vxtest {

GLTestWindow::GLTestWindow(int width, int height) : width_(width), height_(height)
{
    frame_ = new wxFrame(nullptr, wxID_ANY, "GL test");
    const int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, WX_GL_STENCIL_SIZE, 8, 0};
    canvas_ = new wxGLCanvas(frame_, wxID_ANY, attributes, wxDefaultPosition, wxSize(width, height));
    frame_->SetClientSize(width, height);
    frame_->Show();

    // The canvas gets its X window only once GTK has realised and mapped it.
    for (int i = 0; i < 200 && !canvas_->IsShownOnScreen(); ++i) {
        wxYield();
        platform::SleepMs(5);
    }
    for (int i = 0; i < 10; ++i) wxYield();

    context_ = std::make_unique<wxGLContext>(canvas_);
    const wxSize size = canvas_->GetClientSize();
    ready_ = context_->IsOK() && canvas_->IsShownOnScreen() && size.x >= width && size.y >= height &&
             context_->SetCurrent(*canvas_);
    if (!ready_) return;

    glViewport(0, 0, width, height);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLTestWindow::~GLTestWindow()
{
    context_.reset();
    frame_->Destroy();
    wxTheApp->ProcessIdle();
}

Rgb GLTestWindow::Pixel(int x, int y) const
{
    unsigned char rgba[4] = {};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

std::vector<unsigned char> GLTestWindow::ReadRgba(int x, int y, int width, int height) const
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

int GLTestWindow::StencilBits() const
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

Rgb GLTestWindow::BrightestNear(int x, int y) const
{
    Rgb best{0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Rgb p = Pixel(x + dx, y + dy);
            if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
        }
    }
    return best;
}

} // namespace vxtest
