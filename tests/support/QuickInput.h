#pragma once
// Keys and clicks through the X server's test extension, as
// wxUIActionSimulator sends them, but without its wait after every event
// (some 80 ms each), which a test typing and clicking thousands of times
// cannot afford. The input still reaches the program only through the X
// server and GTK, in order; each call returns once the display has it and
// GTK has taken it in (LetInputArrive). Typed text: printable ASCII only.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace vxtest {

// Whether the display has the test extension this input goes through.
bool QuickInputUsable();

// Ctrl+A (the focused field's whole text selected), then the text typed
// over it; an empty text is a Backspace, which deletes the selection.
void TypeOverSelection(const wxString& text);

// One Tab.
void TypeTab();

// One key of the toolkit's key codes (a letter, a digit, a function,
// cursor or editing key, Escape, Return, Tab) with wxMOD_* modifiers, to
// whichever window has the X server's keyboard: the modifiers go down, the
// key is pressed and released, the modifiers come up, as a quick hand types
// them. False, and nothing typed, for a key not listed.
bool TypeKeyQuickly(int keyCode, int modifiers = 0);

// The pointer to a point of the window's client area.
void MovePointerTo(wxWindow* window, const wxPoint& at);

// A click there: the left button, or X's button 2 (middle) or 3 (right),
// with the wxMOD_* modifiers held down around it.
void ClickQuickly(wxWindow* window, const wxPoint& at, unsigned button = 1, int modifiers = 0);

} // namespace vxtest
