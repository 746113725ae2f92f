/*
 * Decides from the focused window's class and the key whether that window wants the key for
 * itself. FocusTakesKey answers for KeyTaker_cls windows and text fields, passing the latter to
 * TextFieldTakesKey; ControlTakesKey answers for lists, sliders, buttons and the like. Neither
 * calls the other, so a caller that cares about both kinds asks both. Nothing is stored or
 * consumed here.
 */
#include "widgets/FocusKeys.h"

#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>
#include <wx/window.h>

namespace {

bool IsCharacter(int keyCode)
{
    // WXK_DELETE sits among the character codes but is no character; codes from WXK_START on are
    // special keys such as arrows and function keys.
    return (keyCode >= WXK_SPACE && keyCode < WXK_DELETE) || (keyCode > WXK_DELETE && keyCode < WXK_START);
}

// Keys that move a cursor: the caret, a list's row, a slider's knob.
bool IsCursorKey(int keyCode)
{
    switch (keyCode) {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
        return true;
    default:
        return false;
    }
}

// Keys that move the caret or change the text, alone or with Shift or Ctrl.
bool IsEditingKey(int keyCode)
{
    switch (keyCode) {
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_INSERT:
    case WXK_NUMPAD_BEGIN:
    case WXK_NUMPAD_INSERT:
    case WXK_NUMPAD_DELETE:
        return true;
    default:
        return IsCursorKey(keyCode);
    }
}

// The keypad's digits and signs type what they show.
bool IsKeypadCharacter(int keyCode)
{
    // The second range relies on wxWidgets numbering the keypad signs consecutively from equal to
    // divide.
    return (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) ||
           (keyCode >= WXK_NUMPAD_EQUAL && keyCode <= WXK_NUMPAD_DIVIDE) || keyCode == WXK_NUMPAD_SPACE;
}

bool IsFieldClipboardKey(int keyCode)
{
    // Key-down events report letters in upper case with or without Shift, so capitals suffice. The
    // caller checks for Ctrl.
    switch (keyCode) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
    case 'Y':
        return true;
    default:
        return false;
    }
}

} // namespace

bool ControlTakesKey(const wxWindow* focus, const wxKeyEvent& event)
{
    // Shift is let through, so Shift+Down can still extend a list's selection.
    if (!focus || (event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL)) != 0) return false;
    const int code = event.GetKeyCode();
    const bool walks = dynamic_cast<const wxListCtrl*>(focus) || dynamic_cast<const wxTreeCtrl*>(focus) ||
                       dynamic_cast<const wxItemContainerImmutable*>(focus) || dynamic_cast<const wxSlider*>(focus) ||
                       dynamic_cast<const wxScrollBar*>(focus) || dynamic_cast<const wxBookCtrlBase*>(focus);
    if (walks) return IsCursorKey(code);
    const bool pressable = dynamic_cast<const wxAnyButton*>(focus) || dynamic_cast<const wxCheckBox*>(focus) ||
                           dynamic_cast<const wxRadioButton*>(focus);
    // Shift+Space is not claimed, since a press needs Space with no modifier at all.
    return pressable && code == WXK_SPACE && event.GetModifiers() == wxMOD_NONE;
}

bool TextFieldTakesKey(int keyCode, int modifiers)
{
    // The Meta (Super) key is no modifier to the shortcuts either.
    modifiers &= wxMOD_ALT | wxMOD_CONTROL | wxMOD_SHIFT;
    const bool alt = (modifiers & wxMOD_ALT) != 0;
    const bool ctrl = (modifiers & wxMOD_CONTROL) != 0;
    if (alt) return false;
    // Tested before Ctrl is looked at, so Ctrl+Left stays with the field as a caret move.
    if (IsEditingKey(keyCode)) return true;
    if (keyCode == WXK_TAB || keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER || keyCode == WXK_NUMPAD_TAB)
        return true;
    if (!ctrl) return IsCharacter(keyCode) || IsKeypadCharacter(keyCode);
    // With Ctrl held only the editing letters remain: Ctrl+C belongs to the field, Ctrl+S does
    // not.
    return IsFieldClipboardKey(keyCode);
}

bool FocusTakesKey(const wxWindow* focus, const wxKeyEvent& event)
{
    if (!focus) return false;
    // A KeyTaker_cls window has the final word: its refusal is not followed by the text field
    // test, even if it is also a text entry.
    if (const auto* taker = dynamic_cast<const KeyTaker_cls*>(focus)) return taker->TakesKey(event);
    const bool textField = dynamic_cast<const wxTextEntry*>(focus) || dynamic_cast<const wxSpinCtrl*>(focus) ||
                           dynamic_cast<const wxSpinCtrlDouble*>(focus);
    if (!textField) return false;
    // A character beyond Latin-1 comes without a key code; typed without
    // Ctrl or Alt it is text.
    if (event.GetKeyCode() == WXK_NONE)
        return event.GetUnicodeKey() >= WXK_SPACE && (event.GetModifiers() & (wxMOD_ALT | wxMOD_CONTROL)) == 0;
    return TextFieldTakesKey(event.GetKeyCode(), event.GetModifiers());
}
