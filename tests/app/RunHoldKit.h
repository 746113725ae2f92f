#pragma once
// What a user finds of the windows while a run holds them: GTK's own
// sensitive state of a window (its parents' included, as GTK decides where
// a click goes) and of a menu item; and the input a user gives them, sent
// through the X server.
#include <dlfcn.h>

#include <utility>
#include <vector>

#include <wx/menu.h>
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
// A press and release of the key of that X keysym, sent as they are.
inline void SendKeysym(unsigned long keysym)
{
    using ToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    static const auto toKeycode = reinterpret_cast<ToKeycode>(dlsym(RTLD_DEFAULT, "XKeysymToKeycode"));
    static const auto key = reinterpret_cast<FakeKey>(dlsym(RTLD_DEFAULT, "XTestFakeKeyEvent"));
    void* display = wxGetDisplay();
    if (!display || !toKeycode || !key) return;
    const unsigned code = toKeycode(display, keysym);
    key(display, code, 1, 0);
    key(display, code, 0, 0);
    SyncDisplay();
}
inline constexpr unsigned long kDownKey = 0xff54;
inline constexpr unsigned long kRightKey = 0xff53;
inline constexpr unsigned long kReturnKey = 0xff0d;
inline constexpr unsigned long kEscapeKey = 0xff1b;

// Where GTK shows the widget, on the screen; empty when GTK cannot tell
// (or before the widget has its window).
inline wxRect WidgetScreenPlace(void* widget)
{
    struct Allocation {
        int x, y, width, height;
    };
    using GetWindow = void* (*)(void*);
    using GetAllocation = void (*)(void*, Allocation*);
    using Origin = int (*)(void*, int*, int*);
    static const auto windowOf = vxtest::LookUpGtk<GetWindow>("gtk_widget_get_window");
    static const auto allocationOf = vxtest::LookUpGtk<GetAllocation>("gtk_widget_get_allocation");
    static const auto origin = vxtest::LookUpGtk<Origin>("gdk_window_get_origin");
    if (!widget || !windowOf || !allocationOf || !origin || !windowOf(widget)) return wxRect();
    Allocation place{};
    allocationOf(widget, &place);
    int x = 0, y = 0;
    origin(windowOf(widget), &x, &y);
    return wxRect(x + place.x, y + place.y, place.width, place.height);
}

// Where the menu bar shows the title of its menu of that index, on the
// screen; empty when GTK cannot tell.
inline wxRect MenuTitlePlace(wxMenuBar* bar, int index)
{
    using Children = void* (*)(void*);
    using Nth = void* (*)(void*, unsigned);
    using FreeList = void (*)(void*);
    static const auto children = vxtest::LookUpGtk<Children>("gtk_container_get_children");
    static const auto nth = vxtest::LookUpGtk<Nth>("g_list_nth_data");
    static const auto freeList = vxtest::LookUpGtk<FreeList>("g_list_free");
    if (!bar || !bar->GetHandle() || !children || !nth || !freeList) return wxRect();
    void* list = children(bar->GetHandle());
    void* title = list ? nth(list, static_cast<unsigned>(index)) : nullptr;
    if (list) freeList(list);
    return WidgetScreenPlace(title);
}

// Counts, while it lives, GTK's selections of the menu items: the item
// highlighted in an open menu, which Return or a button's release would
// pick. GTK selects only an item it holds sensitive.
class MenuSelections {
public:
    explicit MenuSelections(const std::vector<wxMenuItem*>& items)
    {
        using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
        static const auto connect = vxtest::LookUpGtk<Connect>("g_signal_connect_data");
        for (wxMenuItem* item : items)
            if (void* widget = item->GetMenuItem(); widget && connect)
                handlers.emplace_back(widget, connect(widget, "select", reinterpret_cast<void (*)()>(&OnSelect), this,
                                                      nullptr, 0));
    }
    ~MenuSelections()
    {
        using Disconnect = void (*)(void*, unsigned long);
        static const auto disconnect = vxtest::LookUpGtk<Disconnect>("g_signal_handler_disconnect");
        for (const auto& [widget, handler] : handlers)
            if (handler != 0 && disconnect) disconnect(widget, handler);
    }
    MenuSelections(const MenuSelections&) = delete;
    MenuSelections& operator=(const MenuSelections&) = delete;
    int Count() const { return count; }

private:
    static void OnSelect(void*, void* data) { ++static_cast<MenuSelections*>(data)->count; }
    std::vector<std::pair<void*, unsigned long>> handlers;
    int count = 0;
};

// Whether GTK has the widget on the screen.
inline bool MappedForUser(void* widget)
{
    using GetMapped = int (*)(void*);
    static const auto mapped = vxtest::LookUpGtk<GetMapped>("gtk_widget_get_mapped");
    return widget && mapped && mapped(widget) != 0;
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

// Chooses the menu bar's item of that id as a user does with the pointer:
// a click on its menu's title, one on each submenu's item on the way, and
// one on the item itself, each once GTK shows it. The commands run as the
// menu sends them; false when a menu or the item did not come up.
inline bool ChooseWithThePointer(wxMenuBar* bar, int id)
{
    wxMenu* menu = nullptr;
    wxMenuItem* const item = bar ? bar->FindItem(id, &menu) : nullptr;
    if (!item || !menu) return false;
    // The items to click, from the title's menu down to the item.
    std::vector<wxMenuItem*> path{item};
    for (wxMenu* sub = menu; sub->GetParent(); sub = sub->GetParent()) {
        wxMenuItem* holder = nullptr;
        for (wxMenuItem* candidate : sub->GetParent()->GetMenuItems())
            if (candidate->GetSubMenu() == sub) holder = candidate;
        if (!holder) return false;
        path.insert(path.begin(), holder);
        menu = sub->GetParent();
    }
    int title = -1;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu) title = static_cast<int>(i);
    const wxRect titlePlace = MenuTitlePlace(bar, title);
    if (titlePlace.IsEmpty()) return false;
    SendButtonAt(wxPoint(titlePlace.x + titlePlace.width / 2, titlePlace.y + titlePlace.height / 2), kLeftButton);
    const auto shows = [](wxMenuItem* step, int limitMs) {
        return vxtest::WaitUntil(
            [step] {
                TakeInInput();
                return MappedForUser(step->GetMenuItem()) && !WidgetScreenPlace(step->GetMenuItem()).IsEmpty();
            },
            limitMs);
    };
    for (size_t i = 0; i < path.size(); ++i) {
        if (!shows(path[i], 10000)) return false;
        const wxRect place = WidgetScreenPlace(path[i]->GetMenuItem());
        const wxPoint middle(place.x + place.width / 2, place.y + place.height / 2);
        if (i + 1 == path.size()) {
            SendButtonAt(middle, kLeftButton);
            break;
        }
        // A submenu opens while the pointer rests on its item; a click
        // opens it when it does not.
        MovePointerTo(middle);
        if (!shows(path[i + 1], 1500)) SendButtonAt(middle, kLeftButton);
    }
    TakeInInput();
    return true;
}

} // namespace apptest
