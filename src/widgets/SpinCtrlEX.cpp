#include "widgets/SpinCtrlEX.h"

#include <wx/textctrl.h>

#include "core/CFormat.h"
#include "core/PaintGuard.h"
#include "widgets/ControlSize.h"
#include "widgets/FieldCommit.h"

SpinCtrlEX_cls::SpinCtrlEX_cls(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                               const wxSize& size, long style, int minimum, int maximum)
    : wxSpinCtrl(parent, id, text, position, size, style | wxTE_PROCESS_ENTER | wxWANTS_CHARS, minimum, maximum, 0,
                 wxS("wxSpinCtrl"))
{
    // GTK draws the entry and both buttons at their own least width whatever
    // width is asked for; a narrower one only makes the sizers believe it,
    // so the next control lands on the "+" or the panel's edge cuts it off,
    // and GTK logs a critical for each layout.
    FitToBestSize(this);
    Bind(wxEVT_SET_FOCUS, &SpinCtrlEX_cls::OnSetFocus, this, GetId());
    Bind(wxEVT_KILL_FOCUS, &SpinCtrlEX_cls::OnKillFocus, this, GetId());
    Bind(wxEVT_SPINCTRL, &SpinCtrlEX_cls::OnSpin, this, GetId());
    Bind(wxEVT_KEY_DOWN, &SpinCtrlEX_cls::OnKeyDown, this, GetId());
    Bind(wxEVT_CHAR, &SpinCtrlEX_cls::OnChar, this, GetId());
    Bind(wxEVT_TEXT_ENTER, &SpinCtrlEX_cls::OnTextEnter, this, GetId());
    Bind(wxEVT_TEXT, &SpinCtrlEX_cls::OnText, this, GetId());
}

void SpinCtrlEX_cls::OnText(wxCommandEvent& event)
{
    if (!writing_) NoteFieldTyped(this);
    event.Skip();
}

void SpinCtrlEX_cls::OnSetFocus(wxFocusEvent& event)
{
    SetSelection(-1, -1);
    event.Skip();
}

void SpinCtrlEX_cls::OnKillFocus(wxFocusEvent& event)
{
    CommitValue(true);
    event.Skip();
}

void SpinCtrlEX_cls::OnSpin(wxSpinEvent& event)
{
    event.Skip();
    // A step of the buttons or arrows is an edit of its own, as a typed
    // value with Enter is: the owner hears of it now, not at the next focus
    // loss, when an undo in between would already have taken the step
    // before it.
    CommitValue(true);
}

void SpinCtrlEX_cls::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void SpinCtrlEX_cls::HandleEnter()
{
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.m_uniChar = WXK_RETURN;
    enter.SetId(GetId());
    enter.SetEventObject(this);
    PostToWindow(GetParent(), enter);
    Navigate(wxNavigationKeyEvent::IsForward);
}

void SpinCtrlEX_cls::OnChar(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        CommitValue(true);
        if (!OnTabKey(event))
            Navigate(event.ShiftDown() || event.ControlDown() ? wxNavigationKeyEvent::IsBackward
                                                               : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_SPACE:
        CommitValue(true);
        SetSelection(-1, -1);
        PostToWindow(GetParent(), event);
        return;
    case WXK_RETURN:
        HandleEnter();
        return;
    default:
        event.Skip();
    }
}

void SpinCtrlEX_cls::OnTextEnter(wxCommandEvent&)
{
    HandleEnter();
}

AtoiSpinCtrl_cls::AtoiSpinCtrl_cls(wxWindow* parent, wxWindowID id, int32_t value, const wxPoint& position,
                                   const wxSize& size)
    : SpinCtrlEX_cls(parent, id, wxString(FormatC("%d", value)), position, size, wxSP_ARROW_KEYS, -99999, 99999)
{
}

void AtoiSpinCtrl_cls::SetValue(int32_t value)
{
    // Typing its owner did not take yet goes to the owner first
    // (FieldCommit.h); when it was this field's, the owner has shown what it
    // took and the value read before is out of date.
    if (!committing_ && TakeTypedTextBeforeWrite(this)) return;
    NoteControlWrite("spin field");
    const wxString text(FormatC("%d", value));
    if (GetTextValue() == text && wxSpinCtrl::GetValue() == value) return;
    writing_ = true;
    wxSpinCtrl::SetValue(text);
    writing_ = false;
}

void AtoiSpinCtrl_cls::SetRange(int32_t minimum, int32_t maximum)
{
    lower_ = minimum;
    upper_ = maximum;
    writing_ = true;
    wxSpinCtrl::SetRange(minimum, maximum);
    writing_ = false;
    // GTK's entry widens with the digits of the range.
    FitToBestSize(this);
}

void AtoiSpinCtrl_cls::CommitValue(bool notify)
{
    NoteFieldCommitted(this);
    // The value is the typed text read within the range; GTK shows it in
    // place of the text only when its entry loses the focus, which a
    // command's commit does not do: the field would show "0" while it holds 1.
    committing_ = true;
    SetValue(wxSpinCtrl::GetValue());
    committing_ = false;
    if (notify) PostFieldCommit(this);
}
