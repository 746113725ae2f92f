#pragma once
// Making a top-level window the active one as a window manager does when
// the user picks it (by its title, never by a click inside): the X server's
// keyboard goes there, and GTK marks it active. Keys typed afterwards through
// the X server reach that window as a user's do, with no grab.
//
// GTK and Xlib are looked up at run time, as in RunHoldKit.h.
#include <chrono>
#include <vector>

#include <dlfcn.h>

#include <wx/utils.h>
#include <wx/window.h>

#include "support/EventLoop.h"
#include "support/GtkLookUp.h"
#include "widgets/wxDialogEXKey.h"

namespace apptest {

// Whether the X server's keyboard focus is the window itself: GTK's own word
// ("active") also holds while the keyboard merely follows the pointer.
inline bool HasKeyboardFocus(wxWindow* top)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    using GetFocus = int (*)(void*, unsigned long*, int*);
    static const auto windowOf = vxtest::LookUpGtk<GetWindow>("gtk_widget_get_window");
    static const auto xidOf = vxtest::LookUpGtk<GetXid>("gdk_x11_window_get_xid");
    static const auto getFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "XGetInputFocus"));
    void* display = wxGetDisplay();
    void* drawn = windowOf && top->GetHandle() ? windowOf(top->GetHandle()) : nullptr;
    if (!drawn || !xidOf || !getFocus || !display) return false;
    unsigned long focus = 0;
    int revert = 0;
    getFocus(display, &focus, &revert);
    return focus == xidOf(drawn);
}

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
    const auto active = [&] { return isActive(top->GetHandle()) && HasKeyboardFocus(top); };
    if (active()) return true;
    // GDK gives the X server's keyboard focus itself without a window
    // manager, and drops it (with the error it catches) while the window is
    // not yet viewable: asked again until the window is active.
    auto asked = std::chrono::steady_clock::time_point();
    return vxtest::WaitUntil([&] {
        if (active()) return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(100)) {
            asked = std::chrono::steady_clock::now();
            if (void* drawn = windowOf(top->GetHandle())) focus(drawn, 0);
        }
        return false;
    });
}

// The program's tool windows (its modeless dialogs) shown now.
inline std::vector<wxDialogEXKey*> ShownToolWindows()
{
    std::vector<wxDialogEXKey*> shown;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* tool = dynamic_cast<wxDialogEXKey*>(top); tool && tool->IsShown() && !tool->IsModal())
            shown.push_back(tool);
    return shown;
}

} // namespace apptest
