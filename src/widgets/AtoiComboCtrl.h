#pragma once
// A read-only choice box whose value is an int: choice i stands for the
// first choice's value plus i. The value is found from the shown text, so
// when two choices read the same, the later one's value wins; a text that
// matches no choice gives the first value.
//
// Key presses go on to the parent's event handler (a key held with a
// modifier stops there, so shortcuts do not also move the selection, unless
// the box was made editable and the key edits its text); Tab follows the
// explicit chain before the toolkit's order.
//
// A box whose choice starts an action (a template applied to what the
// window edits) acts on what the user chose, not on each step on the way
// (ActOnChoiceOnly): the arrow, page and end keys on the closed box only
// move the entry it shows, as typing moves a field's text, and the owner
// hears of it (a selected event) once the user takes it, as a typed field's
// owner does: Tab, Return, the list opened and closed, or the box left (a
// click elsewhere, a command; FieldCommit.h takes it then too). An entry
// picked from the open list is taken at once. The wheel does not turn such
// a box: scrolling the window past it must not start the action.
#include <cstdint>
#include <vector>

#include <wx/combobox.h>

#include "widgets/WidgetCommon.h"

class AtoiComboCtrl_cls : public wxComboBox, public TabCtrl_cls {
public:
    AtoiComboCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text, int n, const wxString choices[],
                      int32_t firstValue, const wxSize& size = wxDefaultSize);

    // Takes the value from the shown text (and keeps it as the current value).
    int32_t GetValue();
    void SetValue(int32_t value);
    // Shows the choice of the current value; nothing when it has none.
    void RefreshText();
    // A current value outside the choices becomes the first value; answers
    // whether it was reset.
    bool ValidateValue();
    void Append(const wxString& text);
    void Clear() override;

    int32_t GetCurrentValue() const { return value_; }

    void ActOnChoiceOnly();
    // An entry stepped to and not yet taken.
    bool HasStepped() const { return stepped_; }
    // The entry stepped to is not to be taken (the window's Cancel): the
    // box shows again the entry it showed before the steps.
    void DropStep();

private:
    void OnSelected(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnCloseUp(wxCommandEvent& event);
    void OnWheel(wxMouseEvent& event);
    // The owner hears of the entry stepped to.
    void TakeStep();

    std::vector<wxString> choices_;
    int32_t value_ = 0;
    uint32_t count_ = 0;
    int32_t firstValue_ = 0;
    bool actsOnChoiceOnly_ = false;
    // A key that steps was pressed: the change it makes is a step.
    bool stepping_ = false;
    bool stepped_ = false;
    // The entry shown before the first step not yet taken.
    int32_t unsteppedValue_ = 0;
    bool listShown_ = false;
};
