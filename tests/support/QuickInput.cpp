/*
 * Sends keys, pointer moves and clicks by calling the X test extension's functions, looked up by
 * name at run time, on the display connection wx itself uses. Key and Motion only issue requests;
 * the public functions that send input finish with Send, which syncs with the server and lets GTK
 * take the events in. SymbolOf turns toolkit key codes into the X symbols that Key strikes. The
 * senders keep the looked-up pointers in statics and call them unchecked, so QuickInputUsable must
 * have returned true first.
 */
#include "support/QuickInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

#include <wx/defs.h>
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

// Strikes one key with its modifiers around it and leaves the Send to the caller, so that a whole
// text can go out before a single wait.
void Key(KeySym symbol, bool ctrl, bool shift = false, bool alt = false)
{
    static const auto fake = Extension<FakeKey>("XTestFakeKeyEvent");
    Display* display = TheDisplay();
    // A keycode names a physical key, not a character. On a US layout XK_A and XK_a give the same
    // code; its unshifted symbol is XK_a, so asking for XK_A differs from it and adds Shift.
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // A character on the key's second level needs Shift.
    shift = shift || XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode ctrlCode = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode altCode = XKeysymToKeycode(display, XK_Alt_L);
    if (ctrl) fake(display, ctrlCode, True, CurrentTime);
    if (alt) fake(display, altCode, True, CurrentTime);
    if (shift) fake(display, shiftCode, True, CurrentTime);
    fake(display, code, True, CurrentTime);
    fake(display, code, False, CurrentTime);
    // Modifiers come up in the reverse order of their presses, after the key's own release, so the
    // key is struck while all of them are held.
    if (shift) fake(display, shiftCode, False, CurrentTime);
    if (alt) fake(display, altCode, False, CurrentTime);
    if (ctrl) fake(display, ctrlCode, False, CurrentTime);
}

// The X key symbol of a toolkit key code; NoSymbol for one not listed.
KeySym SymbolOf(int keyCode)
{
    // Letters map to the lower-case symbol: 'C' is 67 - 65 + 97 = 99, XK_c. With XK_C, Key would
    // add Shift by itself and Ctrl+C would arrive as Ctrl+Shift+C.
    if (keyCode >= 'A' && keyCode <= 'Z') return static_cast<KeySym>(keyCode - 'A' + XK_a);
    if ((keyCode >= 'a' && keyCode <= 'z') || (keyCode >= '0' && keyCode <= '9')) return static_cast<KeySym>(keyCode);
    if (keyCode >= WXK_F1 && keyCode <= WXK_F12) return static_cast<KeySym>(XK_F1 + (keyCode - WXK_F1));
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) return static_cast<KeySym>(XK_KP_0 + (keyCode - WXK_NUMPAD0));
    switch (keyCode) {
    case WXK_ESCAPE: return XK_Escape;
    case WXK_RETURN: return XK_Return;
    case WXK_TAB: return XK_Tab;
    case WXK_SPACE: return XK_space;
    case WXK_BACK: return XK_BackSpace;
    case WXK_DELETE: return XK_Delete;
    case WXK_INSERT: return XK_Insert;
    case WXK_LEFT: return XK_Left;
    case WXK_UP: return XK_Up;
    case WXK_RIGHT: return XK_Right;
    case WXK_DOWN: return XK_Down;
    case WXK_PAGEUP: return XK_Page_Up;
    case WXK_PAGEDOWN: return XK_Page_Down;
    case WXK_HOME: return XK_Home;
    case WXK_END: return XK_End;
    // Latin-1 keysyms are the characters' own codes.
    case '\'': case ',': case '.': case '/': case ';': case '-': case '=': case '[': case ']': case '\\': case '`':
        return static_cast<KeySym>(keyCode);
    default: return NoSymbol;
    }
}

void Send()
{
    // False keeps the events already received in the queue; True would discard them before GTK
    // could read them.
    XSync(TheDisplay(), False);
    LetInputArrive();
}

// Screen number -1 means the screen the pointer is on, and the extension expects root coordinates,
// hence ClientToScreen.
void Motion(wxWindow* window, const wxPoint& at)
{
    static const auto fake = Extension<FakeMotion>("XTestFakeMotionEvent");
    const wxPoint screen = window->ClientToScreen(at);
    fake(TheDisplay(), -1, screen.x, screen.y, CurrentTime);
}

} // namespace

bool QuickInputUsable()
{
    // Looks the functions up afresh rather than through the senders' statics, so asking early
    // fixes no null pointer for later calls.
    return TheDisplay() && Extension<FakeKey>("XTestFakeKeyEvent") && Extension<FakeButton>("XTestFakeButtonEvent") &&
           Extension<FakeMotion>("XTestFakeMotionEvent");
}

void TypeOverSelection(const wxString& text)
{
    Key(XK_a, true);
    // The first typed character replaces the selection, but an empty text types none, so Backspace
    // has to do the deleting.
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

bool TypeKeyQuickly(int keyCode, int modifiers)
{
    const KeySym symbol = SymbolOf(keyCode);
    // Refuses both a code SymbolOf does not list and a symbol that no key of the current keyboard
    // mapping carries, before any modifier goes down.
    if (symbol == NoSymbol || !XKeysymToKeycode(TheDisplay(), symbol)) return false;
    Key(symbol, (modifiers & wxMOD_CONTROL) != 0, (modifiers & wxMOD_SHIFT) != 0, (modifiers & wxMOD_ALT) != 0);
    Send();
    return true;
}

void MovePointerTo(wxWindow* window, const wxPoint& at)
{
    Motion(window, at);
    Send();
}

void ClickQuickly(wxWindow* window, const wxPoint& at, unsigned button, int modifiers)
{
    static const auto fake = Extension<FakeButton>("XTestFakeButtonEvent");
    static const auto fakeKey = Extension<FakeKey>("XTestFakeKeyEvent");
    Display* display = TheDisplay();
    Motion(window, at);
    // The pointer's arrival first, as a user's hand gets there before it presses.
    Send();
    // The modifiers are pressed here rather than through Key because the button has to go between
    // their press and release. Walking the list backwards releases them in reverse; with no
    // modifiers both loops do nothing.
    std::vector<KeyCode> held;
    if (modifiers & wxMOD_CONTROL) held.push_back(XKeysymToKeycode(display, XK_Control_L));
    if (modifiers & wxMOD_ALT) held.push_back(XKeysymToKeycode(display, XK_Alt_L));
    if (modifiers & wxMOD_SHIFT) held.push_back(XKeysymToKeycode(display, XK_Shift_L));
    for (const KeyCode code : held) fakeKey(display, code, True, CurrentTime);
    fake(display, button, True, CurrentTime);
    fake(display, button, False, CurrentTime);
    for (auto code = held.rbegin(); code != held.rend(); ++code) fakeKey(display, *code, False, CurrentTime);
    Send();
}

} // namespace vxtest
