#include "support/RealInput.h"

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "support/GtkLookUp.h"

namespace vxtest {

void LetInputArrive()
{
    using EventsPending = int (*)();
    static const auto eventsPending = LookUpGtk<EventsPending>("gtk_events_pending");
    if (auto* display = static_cast<Display*>(wxGetDisplay())) XSync(display, False);
    // A handler of the input may post more (a click's command, a focus
    // change's own events): a few turns take those too. wxYield empties
    // GTK's queue each turn.
    for (int turn = 0; turn < 3; ++turn) {
        wxYield();
        if (eventsPending && !eventsPending()) break;
    }
}

bool WheelNotchesAt(wxWindow* window, const wxPoint& at, int notches, bool up)
{
    // The XTest call the toolkit's own input simulator uses, found where the
    // toolkit loaded it or in the library itself.
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    static const auto fakeButton = [] {
        auto found = LookUpGtk<FakeButton>("XTestFakeButtonEvent");
        if (!found)
            if (void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL))
                found = reinterpret_cast<FakeButton>(dlsym(library, "XTestFakeButtonEvent"));
        return found;
    }();
    auto* display = static_cast<Display*>(wxGetDisplay());
    if (!fakeButton || !display || !window) return false;
    wxUIActionSimulator input;
    input.MouseMove(window->ClientToScreen(at));
    LetInputArrive();
    const unsigned int button = up ? 4 : 5;
    for (int n = 0; n < notches; ++n) {
        fakeButton(display, button, True, 0);
        fakeButton(display, button, False, 0);
    }
    XSync(display, False);
    return true;
}

bool ScreenFrame(wxWindow* window, wxRect& client, wxRect& outer)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    static const auto windowOf = LookUpGtk<GetWindow>("gtk_widget_get_window");
    static const auto xidOf = LookUpGtk<GetXid>("gdk_x11_window_get_xid");
    auto* display = static_cast<Display*>(wxGetDisplay());
    if (!display || !windowOf || !xidOf || !window || !window->GetHandle()) return false;
    void* drawn = windowOf(window->GetHandle());
    if (!drawn) return false;
    const Window own = xidOf(drawn);
    // Up to the child of the root window: a window manager reparents the
    // window into its frame.
    const Window root = DefaultRootWindow(display);
    Window top = own;
    for (;;) {
        Window rootOfTree = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, top, &rootOfTree, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == 0 || parent == root) break;
        top = parent;
    }
    const auto rectOf = [&](Window x11, wxRect& rect) {
        Window rootOfTree = 0, child = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display, x11, &rootOfTree, &x, &y, &width, &height, &border, &depth)) return false;
        if (!XTranslateCoordinates(display, x11, root, 0, 0, &x, &y, &child)) return false;
        rect = wxRect(x, y, static_cast<int>(width), static_cast<int>(height));
        return true;
    };
    return rectOf(own, client) && rectOf(top, outer);
}

bool ScreenPlace(wxWindow* window, wxPoint& client, wxPoint& outer)
{
    wxRect own, frame;
    if (!ScreenFrame(window, own, frame)) return false;
    client = window->ClientToScreen(wxPoint(0, 0));
    outer = frame.GetPosition();
    return true;
}

bool PointerIsOver(wxWindow* window)
{
    using GetDefaultDisplay = void* (*)();
    using GetDefaultSeat = void* (*)(void*);
    using GetPointer = void* (*)(void*);
    using WindowAtPointer = void* (*)(void*, int*, int*);
    using GetUserData = void (*)(void*, void**);
    const auto display = LookUpGtk<GetDefaultDisplay>("gdk_display_get_default");
    const auto defaultSeat = LookUpGtk<GetDefaultSeat>("gdk_display_get_default_seat");
    const auto seatPointer = LookUpGtk<GetPointer>("gdk_seat_get_pointer");
    const auto windowAtPointer = LookUpGtk<WindowAtPointer>("gdk_device_get_window_at_position");
    const auto userData = LookUpGtk<GetUserData>("gdk_window_get_user_data");
    if (!window || !display || !defaultSeat || !seatPointer || !windowAtPointer || !userData || !display()) return false;
    void* seat = defaultSeat(display());
    void* pointer = seat ? seatPointer(seat) : nullptr;
    // Asks the X server, so it is where the next press goes, not where the
    // program last heard the pointer was.
    void* under = pointer ? windowAtPointer(pointer, nullptr, nullptr) : nullptr;
    if (!under) return false;
    void* owner = nullptr;
    userData(under, &owner);
    return owner && owner == window->GetHandle();
}

} // namespace vxtest
