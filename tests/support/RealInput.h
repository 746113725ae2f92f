#pragma once
// Clicks and keys as a user makes them: through the X server (XTest), so GTK
// sees a real press and release at a place on the screen and the program
// gets whatever events the toolkit makes of them. Each call returns once the
// display has the input; the caller then lets the loop run until what it
// waits for holds.
#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "support/EventLoop.h"

namespace vxtest {

// Lets GTK take in what the X server delivered for the input sent so far:
// a round trip to the server on the toolkit's own connection (its reply comes
// after every event the input made, so they all stand in the toolkit's queue),
// then turns of the loop until GTK has dispatched them and what they posted.
// No fixed wait: what the input starts (a paint, a layout, a run) is waited
// for by the caller until it holds.
void LetInputArrive();

// A left click at a point of the window's client area.
inline void ClickAt(wxWindow* window, const wxPoint& at)
{
    wxUIActionSimulator input;
    input.MouseMove(window->ClientToScreen(at));
    LetInputArrive();
    input.MouseDown();
    LetInputArrive();
    input.MouseUp();
    LetInputArrive();
}

// Wheel notches at a point of the window's client area, sent all at once
// (up turns away from the user, as X's button 4): they stand in the
// toolkit's queue together, as notches a hand turns faster than the program
// paints. Returns once the display has them; nothing of the program has run.
// False when the X server takes no test input.
bool WheelNotchesAt(wxWindow* window, const wxPoint& at, int notches, bool up);

// Where the X server has a top-level window: its client area's corner and
// the corner of its outermost window (the frame a window manager put
// around it, else the window itself), on the screen. False without GTK or
// before the window has its X window.
bool ScreenPlace(wxWindow* window, wxPoint& client, wxPoint& outer);
// The same as rectangles on the screen: the top-level window's own X window
// (its menu bar included) and its outermost one (a window manager's frame
// around it, else the window itself).
bool ScreenFrame(wxWindow* window, wxRect& client, wxRect& outer);

// Moves a top-level window and lets the loop run until the X server has
// it there (GTK moves a shown window in its next layout pass, and a click
// aimed at the new place before then lands on what lay under it). Without
// a window manager the client area starts at the window's corner; with one,
// its frame does. A window manager may also place the window as it likes:
// then, after the limit, a failure says where the window stands, and the
// caller aims its clicks by the window's own coordinates as always.
inline ::testing::AssertionResult MoveWindowTo(wxWindow* window, const wxPoint& to, int limitMs = 10000)
{
    window->Move(to);
    wxPoint client, outer;
    const bool there = WaitUntil(
        [&] { return ScreenPlace(window, client, outer) && (client == to || outer == to); }, limitMs);
    if (there) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window was moved to (" << to.x << ", " << to.y
                                         << ") but stands with its client area at (" << client.x << ", " << client.y
                                         << ") and its frame at (" << outer.x << ", " << outer.y << ") after "
                                         << limitMs << " ms";
}

// A click on a check box's box (its left end), or on a button's middle.
inline void ClickCheckBox(wxWindow* box) { ClickAt(box, wxPoint(box->GetClientSize().y / 2, box->GetClientSize().y / 2)); }
inline void ClickMiddle(wxWindow* window) { ClickAt(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2)); }

// Whether the X server has the pointer over one of the native control's
// own GDK windows (a spin control's entry or its buttons): a press now goes
// to it. False without GTK.
bool PointerIsOver(wxWindow* window);

// GTK draws a spin control's "-" and "+" as two square buttons at its
// right end, "+" outermost.
inline wxPoint SpinButtonPoint(const wxSpinCtrl* spin, bool plus)
{
    const wxSize size = spin->GetSize();
    return wxPoint(plus ? size.x - size.y / 2 : size.x - 3 * size.y / 2, size.y / 2);
}

// One click of a spin control's "+" or "-", as a user makes it. The pointer
// goes there first, and again while GTK still lays out a new or moved
// control, until the X server has it over the control. Then the press and
// its release go out together: GTK steps again and again while the button
// stays down past half a second, and a release sent only after the
// program's loop had run a few rounds (a second on a busy core) made one
// click two or three steps. False when the control never came under the
// pointer within the wait limit; nothing is pressed then.
inline bool ClickSpinButton(wxSpinCtrl* spin, bool plus)
{
    wxUIActionSimulator input;
    const bool over = WaitUntil([&] {
        if (!spin->IsShownOnScreen()) return false;
        const wxPoint target = spin->ClientToScreen(SpinButtonPoint(spin, plus));
        if (wxGetMousePosition() != target) input.MouseMove(target);
        return PointerIsOver(spin);
    });
    if (!over) return false;
    input.MouseDown();
    input.MouseUp();
    LetInputArrive();
    return true;
}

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
