#include "platform/SharedGLContext.h"

#include <wx/glcanvas.h>

// After the wx headers: X11's macros would clash with them.
#include <GL/glx.h>

namespace {

wxGLContext* sharedContext = nullptr;

} // namespace

const int* ViewGLAttributes()
{
    static const int attributes[] = {WX_GL_DOUBLEBUFFER, WX_GL_RGBA, WX_GL_STENCIL_SIZE, 1, WX_GL_DEPTH_SIZE, 24, 0};
    return attributes;
}

wxGLContext* AcquireSharedGLContext(wxGLCanvas& canvas)
{
    if (!sharedContext) sharedContext = new wxGLContext(&canvas);
    return sharedContext;
}

wxGLContext* GetSharedGLContext() { return sharedContext; }

bool MakeSharedContextCurrent(wxGLCanvas& canvas)
{
    // The toolkit's SetCurrent asserts on a canvas without its X window.
    if (!sharedContext || !canvas.GetXWindow()) return false;
    return sharedContext->SetCurrent(canvas);
}

void UnbindSharedContextFrom(wxGLCanvas& canvas)
{
    const Window window = canvas.GetXWindow();
    if (window && glXGetCurrentDrawable() == window) glXMakeCurrent(glXGetCurrentDisplay(), 0, nullptr);
}
