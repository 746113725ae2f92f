#pragma once
// Which keys the window holding the focus keeps for itself.
//
// The main window's shortcuts see every key pressed inside it before the
// focused window does (a char hook on the frame), whatever window holds the
// focus: a colour bar, a notebook tab or a text field never swallows a bound
// key. The same holds inside its modeless dialogs (wxDialogEXKey), which keep
// Tab, Enter and their closing keys besides. Only the keys the focused
// window acts on itself stay with it:
// - a text field (any text entry, a spin control's field) keeps what edits
//   text: printable characters without Ctrl or Alt, Backspace, Delete and
//   Insert, the arrows, Home, End and the page keys (with Shift or Ctrl, which
//   select and jump by words), the keypad's keys without Ctrl or Alt, Tab and
//   Enter without Alt, and Ctrl (or Ctrl+Shift) with A, C, V, X, Z or Y;
//   Escape, the function keys and every other combination go to the
//   shortcuts;
// - a window that acts on keys of its own says which, as a KeyTaker_cls.
//
// GUI thread only.
class wxKeyEvent;
class wxWindow;

class KeyTaker_cls {
public:
    virtual ~KeyTaker_cls() = default;
    virtual bool TakesKey(const wxKeyEvent& event) const = 0;
};

// The key code and wxMOD_* modifiers edit the text of a text field.
bool TextFieldTakesKey(int keyCode, int modifiers);

// The focused window (none: false) keeps the key for itself.
bool FocusTakesKey(const wxWindow* focus, const wxKeyEvent& event);

// What a dialog's controls keep besides: a list, tree, choice, slider,
// scroll bar or notebook its cursor keys, a button, check box or radio
// button Space (all without Ctrl or Alt), so a tool window's slider moves
// with the arrows (in the main window the previous and next frame) and a
// focused button presses with Space (there Play). The program's own
// buttons (wxButtonEX) still hand every key on to their parent.
bool ControlTakesKey(const wxWindow* focus, const wxKeyEvent& event);
