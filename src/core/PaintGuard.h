#pragma once
// A paint only draws.
//
// GTK hands a window its paint inside its own drawing pass. A control whose
// value is set from there (a multi-line field's buffer replaced, a check box
// toggled, a slider moved) changes the widget tree GTK is walking: at best the
// change is drawn a pass late, at worst GTK stops on an assertion or crashes
// in its text buffer. So no paint handler and no render pass of a view writes
// a control; what a paint finds stale it queues to run after the paint.
//
// The application object opens a PaintScope around every paint handler it
// dispatches and a view's render pass opens one of its own (it also runs from
// mouse handlers). The program's write paths of control values (the input
// items, the typed fields, spin, choice and slider controls, the check boxes,
// the self-drawn controls, list rows and the status bar) call
// NoteControlWrite; inside a scope that reports to the installed handler. The
// program installs none; the tests install one that fails the running test,
// and note through it every write GTK itself sees as well (an enabled or
// disabled control, a text, a list's rows, a toggle or a value, whatever
// wx call made it), so the rule cannot quietly break again.
// GUI thread only.

class PaintScope {
public:
    PaintScope();
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
};

// Whether a paint handler or a view's render pass is running.
bool IsPainting();

// Receives the kind of control written while a paint ran.
using ControlWriteInPaintHandler = void (*)(const char* control);
// Installs the handler (nullptr: none) and answers the one it replaces.
ControlWriteInPaintHandler SetControlWriteInPaintHandler(ControlWriteInPaintHandler handler);

// Called by every write path of a control's value, before it writes.
void NoteControlWrite(const char* control);
