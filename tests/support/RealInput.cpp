#include "support/RealInput.h"

#include <X11/Xlib.h>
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
