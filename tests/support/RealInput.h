#pragma once
// Clicks and keys as a user makes them: through the X server (XTest), so GTK
// sees a real press and release at a place on the screen and the program
// gets whatever events the toolkit makes of them. Each call returns once the
// display has the input; the caller then lets the loop run until what it
// waits for holds.
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "support/EventLoop.h"

namespace vxtest {

// Lets GTK take in what the X server delivered.
inline void LetInputArrive(int rounds = 10) { YieldUntil([] { return false; }, rounds); }

// A left click at a point of the window's client area.
inline void ClickAt(wxWindow* window, const wxPoint& at)
{
    wxUIActionSimulator input;
    input.MouseMove(window->ClientToScreen(at));
    LetInputArrive();
    input.MouseDown();
    LetInputArrive(5);
    input.MouseUp();
    LetInputArrive();
}

// Moves a top-level window and lets the loop run until the X server has
// it there (GTK moves a shown window in its next layout pass, and a click
// aimed at the new place before then lands on what lay under it). Without
// a window manager the client area starts at the window's corner.
inline bool MoveWindowTo(wxWindow* window, const wxPoint& to)
{
    window->Move(to);
    return WaitUntil([window, to] { return window->ClientToScreen(wxPoint(0, 0)) == to; });
}

// A click on a check box's box (its left end), or on a button's middle.
inline void ClickCheckBox(wxWindow* box) { ClickAt(box, wxPoint(box->GetClientSize().y / 2, box->GetClientSize().y / 2)); }
inline void ClickMiddle(wxWindow* window) { ClickAt(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)); }

// GTK draws a spin control's "-" and "+" as two square buttons at its
// right end, "+" outermost.
inline wxPoint SpinButtonPoint(const wxSpinCtrl* spin, bool plus)
{
    const wxSize size = spin->GetSize();
    return wxPoint(plus ? size.x - size.y / 2 : size.x - 3 * size.y / 2, size.y / 2);
}
inline void ClickSpinButton(wxSpinCtrl* spin, bool plus) { ClickAt(spin, SpinButtonPoint(spin, plus)); }

// Typed characters and single keys, to whichever window has the focus.
inline void TypeText(const wxString& text)
{
    wxUIActionSimulator input;
    input.Text(text.utf8_str());
    LetInputArrive();
}
inline void TypeKey(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    LetInputArrive();
}

} // namespace vxtest
