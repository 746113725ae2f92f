/*
 * Opens the default X display, picks a double-buffered RGBA visual, creates a window for it and
 * makes a GLX context current there. Each step feeds the next: the visual fixes the window's depth
 * and colormap, and the context is made for the same visual so that it can be bound to that
 * window.
 */
#include "support/BenchGLContext.h"

#include <GL/gl.h>
// Last: X11's macros (None, Bool...) would clash with other names.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace vxbench {

bool MakeGLContext(int width, int height, bool shown)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) return false;
    XSetWindowAttributes windowAttributes{};
    // A visual other than the parent's needs a colormap of its own, or XCreateWindow fails with
    // BadMatch.
    windowAttributes.colormap =
        XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
    // Selects MapNotify; without it the wait below would never end.
    windowAttributes.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0,
                                        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWEventMask, &windowAttributes);
    if (shown) {
        XMapWindow(display, window);
        // Drawing before the window is on screen may land nowhere.
        XEvent event;
        do XNextEvent(display, &event);
        while (event.type != MapNotify);
    }
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    return context && glXMakeCurrent(display, window, context);
}

} // namespace vxbench
