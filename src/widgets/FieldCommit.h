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
// Text a field holds and its owner has not taken (typed since the field
// last committed, or committed with the news still queued) is taken before
// anything writes the field from the model or binds it to another variable:
// a window's controls are written through the input items and the typed
// fields' own writes, and each first takes every field's untaken text, as
// Tab would, when the control it writes holds some. So whatever starts the
// rewrite (a click and its handler, a pick in a view, a row chosen on the
// time line, a focus change a window manager makes) and whatever order the
// focus change and the click come in, the typing reaches the item it was
// typed for before the window shows another.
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

// The focus loss being handled is one a commit or a take sends: the field
// keeps the focus, and takes what it holds now.
bool IsTakingFocusLoss();

// A typed field's news of a commit: the Enter char with the field's id,
// posted to its parent (TextCtrlEX.h). Until the char is handled the owner
// does not hold the value; TakeTypedText hands it over at once.
void PostFieldCommit(wxWindow* field);

// The control holds text its owner has not taken: typed since it last
// committed, or committed with the news not yet handled.
bool HoldsUntakenText(const wxWindow* control);

// Takes every field's untaken text as Tab would: the field typed into
// commits, and every commit whose news waits in the queue reaches its owner
// now, in order. False when there was none. Not nested: a write the taking
// itself makes goes ahead.
bool TakeTypedText();

// A window's Cancel (its button, or Escape with the caret still in a field)
// throws away what was typed in it and not taken: the text the caret is in,
// or a choice box's entry stepped to. A field left before (its commit's
// news may still wait in the queue) was taken when the user left it and
// keeps its value. Then the window's controls can be written back from the
// model without taking the typing first.
void DropTypedText(const wxWindow* top);
// The same for one field alone: a field whose text asks for a move (a
// frame number) drops its typing when the move happens elsewhere.
void DropTypedTextOf(wxWindow* field);

// Called before a control is written from the model or bound to another
// variable: when it holds untaken text, every field's is taken first. True
// when the control's own text was taken then; its owner has handled it, so
// a value read from the model before the call is out of date.
bool TakeTypedTextBeforeWrite(const wxWindow* control);
