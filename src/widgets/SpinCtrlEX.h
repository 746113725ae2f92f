#pragma once
// An int spin field with the typed fields' protocol: it commits on focus
// loss, Tab and space, and a commit with notification posts a char event with
// key code 13 and the field's id to the parent window itself. Unlike the text
// fields there is no change test: every focus loss notifies, and so does
// every step of the "+" and "-" buttons or the arrow keys, so each step
// reaches the owner as an edit of its own; the owner compares the value with
// what it holds. The spin control keeps its own range; a commit shows the
// value it took in place of the typed text.
//
// GTK delivers the Enter key of a spin button as its activate signal rather
// than as a char event once the entry handled it, so the text-enter event is
// taken as the Enter key too; only one of the two ever arrives for a press.
#include <cstdint>

#include <wx/spinctrl.h>

#include "widgets/WidgetCommon.h"

class SpinCtrlEX_cls : public wxSpinCtrl, public TabCtrl_cls {
public:
    // A width below what the toolkit needs to draw the entry and both
    // buttons whole is raised to that.
    SpinCtrlEX_cls(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                   const wxSize& size, long style, int minimum, int maximum);

    virtual void CommitValue(bool notify) = 0;

    const bool commitOnTab = true;
    const bool enterMovesOn = true;
    const bool spaceSelectsAll = true;

protected:
    // Set while the program writes the control: its text events are no typing.
    bool writing_ = false;
    // Set while a commit shows the value it took.
    bool committing_ = false;

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    // Text changed while the field holds the focus is being typed in
    // (FieldCommit.h).
    void OnText(wxCommandEvent& event);
    void HandleEnter();
};

class AtoiSpinCtrl_cls : public SpinCtrlEX_cls {
public:
    AtoiSpinCtrl_cls(wxWindow* parent, wxWindowID id, int32_t value, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);

    // Writes "%d" of the value into the spin control's text.
    void SetValue(int32_t value);
    using wxSpinCtrl::GetValue;
    // Stores the bounds and sets the spin control's range.
    void SetRange(int32_t minimum, int32_t maximum);
    void CommitValue(bool notify) override;

    int32_t GetLower() const { return lower_; }
    int32_t GetUpper() const { return upper_; }

private:
    int32_t lower_ = 0;
    int32_t upper_ = 0;
};
