#pragma once
// Committing the field being typed in before a command acts.
//
// A typed field takes its text only when it loses the focus (or on Tab,
// Enter or, in a number field, Space): until then the value the window shows
// is not the value of the scene. A command that reads the scene (a save, an
// export, a render, a snapshot) must see what the window shows, and one that
// refreshes the windows from the scene (a new row, Undo, a view's turn) would
// write over the typing; so a command first commits the field being typed
// in, exactly as a focus change would: the field gets the focus-loss event
// itself, so whatever the control does when it loses the focus (a typed
// field commits and tells its panel, a combo box takes a typed size)
// happens, once, and becomes one undo step as any commit does.
//
// The field being typed in is the focused one, and also the program's typed
// field (TextCtrlEX_cls, SpinCtrlEX_cls) that the user typed into last and
// that has not committed since: another window may hold the focus by now
// without the field having heard of it (a tool window shown over it, a
// button of another window clicked where no window manager moves the
// keyboard focus). A field that is no longer shown is left alone: its
// window was closed, which drops what it did not take. So is a field of a
// modal dialog: its OK or Cancel decides what becomes of the typing.
//
// The commit tells its owner by queued events, which may queue more on
// their way up (the field tells its panel, the panel its window, the window
// the main window). Those are run before CommitFocusedField returns, so the
// command that called it reads the committed value. Other events waiting in
// the queue run with them, as they would under any modal box the command
// shows.
//
// GUI thread only.
class wxWindow;

// The focused window when it is a field that takes typed text (a text
// field, a spin control's or an editable combo box's entry); else nullptr.
wxWindow* FocusedTypedField();

// The typed fields tell these when the user changed their text while they
// held the focus, and when they committed (or the program wrote over it).
void NoteFieldTyped(wxWindow* field);
void NoteFieldCommitted(wxWindow* field);

// A field CommitFocusedField would commit holds text the user typed since
// it last committed.
bool HasTypedText();

// Commits the field being typed in as its focus loss does and runs the
// events the commit queued. False when there was none (then nothing runs).
bool CommitFocusedField();
