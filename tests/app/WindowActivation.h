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

// Whether the X server's keyboard focus is the window itself or a window
// inside it: GTK's own word ("active") also holds while the keyboard merely
// follows the pointer. A window manager's WM_TAKE_FOCUS makes GTK give the
// focus to a small window of its own inside the top-level one.
inline bool HasKeyboardFocus(wxWindow* top)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    using GetFocus = int (*)(void*, unsigned long*, int*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
    using Free = int (*)(void*);
    using Trap = void (*)(void*);
    using DefaultDisplay = void* (*)();
    static const auto windowOf = vxtest::LookUpGtk<GetWindow>("gtk_widget_get_window");
    static const auto xidOf = vxtest::LookUpGtk<GetXid>("gdk_x11_window_get_xid");
    static const auto getFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "XGetInputFocus"));
    static const auto queryTree = reinterpret_cast<QueryTree>(dlsym(RTLD_DEFAULT, "XQueryTree"));
    static const auto xFree = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "XFree"));
    static const auto defaultDisplay = vxtest::LookUpGtk<DefaultDisplay>("gdk_display_get_default");
    static const auto trapPush = vxtest::LookUpGtk<Trap>("gdk_x11_display_error_trap_push");
    static const auto trapPop = vxtest::LookUpGtk<Trap>("gdk_x11_display_error_trap_pop_ignored");
    void* display = wxGetDisplay();
    void* drawn = windowOf && top->GetHandle() ? windowOf(top->GetHandle()) : nullptr;
    if (!drawn || !xidOf || !getFocus || !queryTree || !xFree || !defaultDisplay || !trapPush || !trapPop || !display)
        return false;
    unsigned long focus = 0;
    int revert = 0;
    getFocus(display, &focus, &revert);
    const unsigned long own = xidOf(drawn);
    // Up from the focus window to the root (None and PointerRoot are no windows).
    for (int depth = 0; focus > 1 && depth < 16; ++depth) {
        if (focus == own) return true;
        unsigned long root = 0, parent = 0;
        unsigned long* children = nullptr;
        unsigned count = 0;
        // The focus window may go away meanwhile: its error is GDK's to ignore.
        trapPush(defaultDisplay());
        const int queried = queryTree(display, focus, &root, &parent, &children, &count);
        trapPop(defaultDisplay());
        if (!queried) return false;
        if (children) xFree(children);
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}

// False when the window never became active.
inline bool ActivateWindow(wxWindow* top)
{
    using GetWindow = void* (*)(void*);
    using Focus = void (*)(void*, unsigned);
    using IsActive = int (*)(void*);
    using ServerTime = unsigned (*)(void*);
    static const auto windowOf = vxtest::LookUpGtk<GetWindow>("gtk_widget_get_window");
    static const auto focus = vxtest::LookUpGtk<Focus>("gdk_window_focus");
    static const auto isActive = vxtest::LookUpGtk<IsActive>("gtk_window_is_active");
    static const auto serverTime = vxtest::LookUpGtk<ServerTime>("gdk_x11_get_server_time");
    if (!windowOf || !focus || !isActive || !top->GetHandle() || !vxtest::WaitRealized(top)) return false;
    const auto active = [&] { return isActive(top->GetHandle()) && HasKeyboardFocus(top); };
    if (active()) return true;
    // GDK gives the X server's keyboard focus itself without a window
    // manager, and drops it (with the error it catches) while the window is
    // not yet viewable: asked again until the window is active. A window
    // manager is asked (_NET_ACTIVE_WINDOW) with the X server's time of now,
    // as a pager asks when the user picks the window: one that prevents
    // focus stealing refuses a request of no time.
    auto asked = std::chrono::steady_clock::time_point();
    return vxtest::WaitUntil([&] {
        if (active()) return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(100)) {
            asked = std::chrono::steady_clock::now();
            if (void* drawn = windowOf(top->GetHandle())) focus(drawn, serverTime ? serverTime(drawn) : 0);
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
