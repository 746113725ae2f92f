#pragma once
// What a user finds of the windows while a run holds them: GTK's own
// sensitive state of a window (its parents' included, as GTK decides where
// a click goes) and of a menu item; and the input a user gives them, sent
// through the X server.
#include <dlfcn.h>

#include <wx/menuitem.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "support/EventLoop.h"
#include "support/GtkLookUp.h"

namespace apptest {

inline bool SensitiveForUser(void* widget)
{
    using IsSensitive = int (*)(void*);
    static const auto isSensitive = vxtest::LookUpGtk<IsSensitive>("gtk_widget_is_sensitive");
    return widget && isSensitive && isSensitive(widget) != 0;
}
inline bool SensitiveForUser(const wxWindow* window) { return window && SensitiveForUser(window->GetHandle()); }
inline bool SensitiveForUser(const wxMenuItem* item) { return item && SensitiveForUser(item->GetMenuItem()); }

// The pointer to a point of the screen, and a press and release of an X
// button there (1 left, 3 right, 4 and 5 the wheel up and down), sent as
// they are: the program takes them in whenever its loop runs next.
// XTest and Xlib are looked up at run time, as GTK is: no X header here.
inline void SyncDisplay()
{
    using Sync = int (*)(void*, int);
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    if (void* display = wxGetDisplay(); display && sync) sync(display, 0);
}
inline void SendButtonAt(const wxPoint& screen, unsigned button)
{
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    static const auto motion = reinterpret_cast<FakeMotion>(dlsym(RTLD_DEFAULT, "XTestFakeMotionEvent"));
    static const auto press = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    void* display = wxGetDisplay();
    if (!display || !motion || !press) return;
    motion(display, -1, screen.x, screen.y, 0);
    press(display, button, 1, 0);
    press(display, button, 0, 0);
    SyncDisplay();
}
inline void MovePointerTo(const wxPoint& screen)
{
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    static const auto motion = reinterpret_cast<FakeMotion>(dlsym(RTLD_DEFAULT, "XTestFakeMotionEvent"));
    if (void* display = wxGetDisplay(); display && motion) motion(display, -1, screen.x, screen.y, 0);
    SyncDisplay();
}
inline void SendButtonOver(wxWindow* window, unsigned button)
{
    const wxSize size = window->GetClientSize();
    SendButtonAt(window->ClientToScreen(wxPoint(size.x / 2, size.y / 2)), button);
}
inline constexpr unsigned kLeftButton = 1;
inline constexpr unsigned kRightButton = 3;
inline constexpr unsigned kWheelDown = 5;

// Lets GTK take in the input sent so far: a round trip to the X server
// puts it in the toolkit's queue, and GTK dispatches the window system's
// events it holds, and what they posted; no idle turn, so a run that steps
// from its idle events takes no step meanwhile. From inside an export's own
// turn of the loop too, where a yield would recurse.
inline void TakeInInput()
{
    using EventsPending = int (*)();
    using Iteration = int (*)(int);
    static const auto eventsPending = vxtest::LookUpGtk<EventsPending>("gdk_events_pending");
    static const auto iteration = vxtest::LookUpGtk<Iteration>("gtk_main_iteration_do");
    SyncDisplay();
    for (int turn = 0; turn < 500 && eventsPending && iteration && eventsPending(); ++turn) iteration(0);
    vxtest::Flush();
}

} // namespace apptest
