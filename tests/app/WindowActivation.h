#pragma once
// Making a top-level window the active one as a window manager does when the
// user picks it (by its title, never by a click inside): the X server's
// keyboard goes there, and GTK marks it active. Keys typed afterwards through
// the X server reach that window as a user's do, with no grab.
//
// GTK is looked up at run time, as in support/NativeDialogs.h.
#include <chrono>

#include <wx/window.h>

#include "support/EventLoop.h"
#include "support/GtkLookUp.h"

namespace apptest {

// False when the window never became active.
inline bool ActivateWindow(wxWindow* top)
{
    using GetWindow = void* (*)(void*);
    using Focus = void (*)(void*, unsigned);
    using IsActive = int (*)(void*);
    static const auto windowOf = vxtest::LookUpGtk<GetWindow>("gtk_widget_get_window");
    static const auto focus = vxtest::LookUpGtk<Focus>("gdk_window_focus");
    static const auto isActive = vxtest::LookUpGtk<IsActive>("gtk_window_is_active");
    if (!windowOf || !focus || !isActive || !top->GetHandle() || !vxtest::WaitRealized(top)) return false;
    if (isActive(top->GetHandle())) return true;
    // GDK gives the X server's keyboard focus itself without a window
    // manager, and drops it (with the error it catches) while the window is
    // not yet viewable: asked again until the window is active.
    auto asked = std::chrono::steady_clock::time_point();
    return vxtest::WaitUntil([&] {
        if (isActive(top->GetHandle())) return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(100)) {
            asked = std::chrono::steady_clock::now();
            if (void* drawn = windowOf(top->GetHandle())) focus(drawn, 0);
        }
        return false;
    });
}

} // namespace apptest
