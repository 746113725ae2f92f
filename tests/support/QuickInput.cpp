#include "support/QuickInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "support/GtkLookUp.h"
#include "support/RealInput.h"

namespace vxtest {

namespace {

using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);

Display* TheDisplay() { return static_cast<Display*>(wxGetDisplay()); }

// wx loads the extension's library for its own simulator.
template <typename Function>
Function Extension(const char* name)
{
    return LookUpGtk<Function>(name);
}

void Key(KeySym symbol, bool ctrl)
{
    static const auto fake = Extension<FakeKey>("XTestFakeKeyEvent");
    Display* display = TheDisplay();
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // A character on the key's second level needs Shift.
    const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode ctrlCode = XKeysymToKeycode(display, XK_Control_L);
    if (ctrl) fake(display, ctrlCode, True, CurrentTime);
    if (shift) fake(display, shiftCode, True, CurrentTime);
    fake(display, code, True, CurrentTime);
    fake(display, code, False, CurrentTime);
    if (shift) fake(display, shiftCode, False, CurrentTime);
    if (ctrl) fake(display, ctrlCode, False, CurrentTime);
}

void Send()
{
    XSync(TheDisplay(), False);
    LetInputArrive();
}

void Motion(wxWindow* window, const wxPoint& at)
{
    static const auto fake = Extension<FakeMotion>("XTestFakeMotionEvent");
    const wxPoint screen = window->ClientToScreen(at);
    fake(TheDisplay(), -1, screen.x, screen.y, CurrentTime);
}

} // namespace

bool QuickInputUsable()
{
    return TheDisplay() && Extension<FakeKey>("XTestFakeKeyEvent") && Extension<FakeButton>("XTestFakeButtonEvent") &&
           Extension<FakeMotion>("XTestFakeMotionEvent");
}

void TypeOverSelection(const wxString& text)
{
    Key(XK_a, true);
    if (text.empty()) Key(XK_BackSpace, false);
    // Latin-1 keysyms are the characters' own codes.
    for (const wxUniChar c : text) Key(static_cast<KeySym>(c.GetValue()), false);
    Send();
}

void TypeTab()
{
    Key(XK_Tab, false);
    Send();
}

void MovePointerTo(wxWindow* window, const wxPoint& at)
{
    Motion(window, at);
    Send();
}

void ClickQuickly(wxWindow* window, const wxPoint& at)
{
    static const auto fake = Extension<FakeButton>("XTestFakeButtonEvent");
    Motion(window, at);
    // The pointer's arrival first, as a user's hand gets there before it presses.
    Send();
    fake(TheDisplay(), 1, True, CurrentTime);
    fake(TheDisplay(), 1, False, CurrentTime);
    Send();
}

} // namespace vxtest
