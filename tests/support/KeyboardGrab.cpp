#include "support/KeyboardGrab.h"

#include <wx/window.h>

#include "support/GtkLookUp.h"

namespace vxtest {

namespace {

// GdkSeatCapabilities' keyboard bit and GdkGrabStatus' success.
constexpr int kSeatKeyboard = 1 << 3;
constexpr int kGrabSuccess = 0;

} // namespace

KeyboardGrab::KeyboardGrab(wxWindow* window)
{
    using GetDefaultDisplay = void* (*)();
    using GetDefaultSeat = void* (*)(void*);
    using GetWidgetWindow = void* (*)(void*);
    using Grab = int (*)(void*, void*, int, int, void*, const void*, void*, void*);
    const auto display = LookUpGtk<GetDefaultDisplay>("gdk_display_get_default");
    const auto defaultSeat = LookUpGtk<GetDefaultSeat>("gdk_display_get_default_seat");
    const auto widgetWindow = LookUpGtk<GetWidgetWindow>("gtk_widget_get_window");
    const auto grab = LookUpGtk<Grab>("gdk_seat_grab");
    if (!window || !display || !defaultSeat || !widgetWindow || !grab || !display()) return;
    void* gdkWindow = widgetWindow(window->GetHandle());
    void* found = defaultSeat(display());
    if (!gdkWindow || !found) return;
    // Owner events: keys meant for the program's own windows arrive there as
    // usual; the grab only keeps other programs' windows from taking them.
    if (grab(found, gdkWindow, kSeatKeyboard, 1, nullptr, nullptr, nullptr, nullptr) == kGrabSuccess) seat = found;
}

KeyboardGrab::~KeyboardGrab()
{
    using Ungrab = void (*)(void*);
    if (!seat) return;
    if (const auto ungrab = LookUpGtk<Ungrab>("gdk_seat_ungrab")) ungrab(seat);
}

} // namespace vxtest
