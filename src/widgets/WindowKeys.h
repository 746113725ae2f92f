#pragma once
// Where a top-level window's keys go.
//
// GTK hands every key pressed in a top-level window to the one widget it
// holds as that window's focus, and the program's handlers (the main
// window's shortcuts, a tool window's Escape) hear of a key only through
// that widget. When the widget goes away while it holds the focus (it is
// hidden, made insensitive or destroyed: a row rebuilt by a project read, a
// memo box a project's view mode hides, a control a run disables, a run's
// own key holder removed at its end), GTK leaves the window with no focus
// at all, and from then on every key pressed there reaches nothing until
// the user clicks into the window. A window whose keys are kept
// (KeepWindowKeys) is watched for that, whatever took the focus away: once
// the events being handled have run and still no widget has the focus, the
// keys go to the window its owner names (the main window's active view),
// or else to the window's first control, as Tab would move them. The focus
// is given inside the window without making it the active one, so the
// window the user works in keeps the keyboard.
//
// One top-level window to another: a window manager hands the keyboard to
// the window below once a box that had it closes. Without one the X server
// gives it to the root window, where a key reaches only the window under
// the pointer, if any: nothing of the program's while the pointer rests
// elsewhere. GiveLostKeyboardTo does what the manager would, and only then:
// a keyboard another window (of any program) holds stays there, and one
// that follows the pointer (the X server's own mode) keeps doing so.
//
// GTK is looked up at run time: the program includes no toolkit header.
// GUI thread only.
#include <functional>

#include <wx/weakref.h>
#include <wx/window.h>

// The window that should get the keys back when they are lost: any window
// inside the top-level one. None, or one that cannot take them now (hidden,
// disabled), leaves them to the top-level window's first control.
using KeysFallback = std::function<wxWindow*()>;

// Watches the top-level window's keys until the window is destroyed.
void KeepWindowKeys(wxWindow* topLevel, KeysFallback fallback = {});

// Gives the keys of the window's top-level window to the window, or to the
// first widget inside it that takes keys (a combo box's entry or button, a
// panel's first control), without making the top-level window active. True
// when GTK's focus of the shown top-level window lies there now.
bool GiveWindowKeys(wxWindow* window);

// The program's shown top-level window that has the X server's keyboard;
// nullptr when none has.
wxWindow* KeyboardWindow();

// When no window has the X server's keyboard (it went to the root window),
// makes the shown top-level window the active one: the keyboard goes there.
void GiveLostKeyboardTo(wxWindow* topLevel);

// Around a modal box's loop: the keyboard the box had as it closed goes
// back to the window that had it before the box (when that one is gone or
// hidden, to `below`), as a window manager gives it back.
class KeyboardAfterModal {
public:
    explicit KeyboardAfterModal(wxWindow* below);
    ~KeyboardAfterModal();
    KeyboardAfterModal(const KeyboardAfterModal&) = delete;
    KeyboardAfterModal& operator=(const KeyboardAfterModal&) = delete;

private:
    wxWeakRef<wxWindow> before;
    wxWeakRef<wxWindow> below;
};

// GTK's focus widget of the window's top-level window lies inside the
// window (the window's own widget included).
bool HoldsWindowKeys(const wxWindow* window);

// The top-level window has a focus widget at all.
bool HasWindowKeys(const wxWindow* topLevel);
