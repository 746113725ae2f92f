/*
 * Maps the entries of a choice box to consecutive integers starting at firstValue_, using its own
 * copy of the texts. By default a selection goes straight on to the owner. After ActOnChoiceOnly,
 * an entry reached by keyboard stepping is only shown: OnKeyDown flags the step, OnSelected holds
 * it back, and TakeStep reports it on Enter, Tab, list close or focus loss, while DropStep
 * restores the earlier value.
 */
#include "widgets/AtoiComboCtrl.h"

#include "core/PaintGuard.h"
#include "widgets/FieldCommit.h"
#include "widgets/FocusKeys.h"

namespace {

// The keys with which GTK moves a closed box's entry.
bool StepsEntry(const wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_END:
        // With a modifier held the key does not count as a step, so a selection it causes is
        // reported at once.
        return event.GetModifiers() == wxMOD_NONE;
    default:
        return false;
    }
}

} // namespace

AtoiComboCtrl_cls::AtoiComboCtrl_cls(wxWindow* parent, wxWindowID id, const wxString& text, int n,
                                     const wxString choices[], int32_t firstValue, const wxSize& size)
    : wxComboBox(parent, id, text, wxDefaultPosition, size, n, choices,
                 wxCB_READONLY | wxCB_DROPDOWN | wxTE_PROCESS_ENTER | wxWANTS_CHARS, wxDefaultValidator,
                 wxS("comboBox")),
      firstValue_(firstValue)
{
    for (int i = 0; i < n; ++i) choices_.push_back(choices[i]);
    count_ = static_cast<uint32_t>(choices_.size());
    Bind(wxEVT_COMBOBOX, &AtoiComboCtrl_cls::OnSelected, this, GetId());
    Bind(wxEVT_KEY_DOWN, &AtoiComboCtrl_cls::OnKeyDown, this, GetId());
    Bind(wxEVT_CHAR, &AtoiComboCtrl_cls::OnChar, this, GetId());
    // Called for its side effect: value_ starts out matching the initial text.
    GetValue();
}

int32_t AtoiComboCtrl_cls::GetValue()
{
    const wxString shown = wxComboBox::GetValue();
    // Text that matches no entry counts as the first value. With firstValue_ 2, the third entry
    // gives 4; among equal texts the last one wins, as the loop does not stop early.
    value_ = firstValue_;
    for (size_t i = 0; i < choices_.size(); ++i)
        if (choices_[i] == shown) value_ = firstValue_ + static_cast<int32_t>(i);
    return value_;
}

void AtoiComboCtrl_cls::SetValue(int32_t value)
{
    NoteControlWrite("choice box");
    // The value is stored even when it lies outside the list; the box then goes on showing its
    // former entry until ValidateValue resets it.
    value_ = value;
    RefreshText();
}

void AtoiComboCtrl_cls::RefreshText()
{
    // Unsigned, so a value below the first one is far out of the list too.
    const uint32_t index = static_cast<uint32_t>(value_) - static_cast<uint32_t>(firstValue_);
    // An unchanged text is not written again.
    if (index < count_ && wxComboBox::GetValue() != choices_[index]) wxComboBox::SetValue(choices_[index]);
}

bool AtoiComboCtrl_cls::ValidateValue()
{
    const uint32_t index = static_cast<uint32_t>(value_) - static_cast<uint32_t>(firstValue_);
    // An empty list makes every value invalid: it falls back to firstValue_ and true is returned,
    // though there is no text to show.
    const bool reset = index >= GetCount();
    if (reset) value_ = firstValue_;
    RefreshText();
    return reset;
}

void AtoiComboCtrl_cls::Append(const wxString& text)
{
    choices_.push_back(text);
    count_ = static_cast<uint32_t>(choices_.size());
    wxComboBox::Append(text);
}

void AtoiComboCtrl_cls::Clear()
{
    // value_ survives, so a caller can refill the list and call RefreshText to show the same
    // choice again.
    choices_.clear();
    count_ = 0;
    wxComboBox::Clear();
}

void AtoiComboCtrl_cls::ActOnChoiceOnly()
{
    // Binding twice would run each handler twice per event.
    if (actsOnChoiceOnly_) return;
    actsOnChoiceOnly_ = true;
    Bind(wxEVT_KEY_UP, &AtoiComboCtrl_cls::OnKeyUp, this, GetId());
    Bind(wxEVT_KILL_FOCUS, &AtoiComboCtrl_cls::OnKillFocus, this, GetId());
    Bind(wxEVT_COMBOBOX_DROPDOWN, &AtoiComboCtrl_cls::OnDropDown, this, GetId());
    Bind(wxEVT_COMBOBOX_CLOSEUP, &AtoiComboCtrl_cls::OnCloseUp, this, GetId());
    Bind(wxEVT_MOUSEWHEEL, &AtoiComboCtrl_cls::OnWheel, this, GetId());
}

void AtoiComboCtrl_cls::OnSelected(wxCommandEvent& event)
{
    // Read before GetValue overwrites value_ with the entry now shown.
    const int32_t before = value_;
    GetValue();
    if (actsOnChoiceOnly_ && stepping_) {
        // Shown, not yet chosen: the owner hears of it when it is taken.
        if (!stepped_) unsteppedValue_ = before;
        // One key press accounts for one selection; the next needs a new key down to count as a
        // step. Only the first step saves the old value, so going 3, 4, 5 still lets DropStep
        // return to 3. Leaving without Skip keeps the event from the owner.
        stepping_ = false;
        stepped_ = true;
        NoteFieldTyped(this);
        return;
    }
    stepped_ = false;
    event.Skip();
}

void AtoiComboCtrl_cls::DropStep()
{
    if (!stepped_) return;
    stepped_ = false;
    SetValue(unsteppedValue_);
}

// Several events can end the same step, such as Tab followed by the focus loss. Clearing stepped_
// first means the owner is told once. The new event passes through OnSelected again, which lets it
// on to the owner as long as stepping_ is false.
void AtoiComboCtrl_cls::TakeStep()
{
    if (!stepped_) return;
    stepped_ = false;
    NoteFieldCommitted(this);
    wxCommandEvent selected(wxEVT_COMBOBOX, GetId());
    selected.SetEventObject(this);
    selected.SetInt(GetSelection());
    selected.SetString(wxComboBox::GetValue());
    HandleWindowEvent(selected);
}

void AtoiComboCtrl_cls::OnKeyUp(wxKeyEvent& event)
{
    // A key pressed at the end of the list selects nothing and leaves the flag set; without this,
    // a later mouse choice would be held back as a step.
    stepping_ = false;
    event.Skip();
}

void AtoiComboCtrl_cls::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // In this state the entry is taken at once, since the deferred check below would come only
    // after the current event.
    if (IsTakingFocusLoss()) {
        TakeStep();
        return;
    }
    // The toolkit moves the focus between the box's own parts (its text
    // and its arrow) and to its list while it opens: the box is left only
    // when the focus stands elsewhere once that is done. The list's close
    // takes the entry.
    CallAfter([this] {
        if (!listShown_ && wxWindow::FindFocus() != this) TakeStep();
    });
}

void AtoiComboCtrl_cls::OnDropDown(wxCommandEvent& event)
{
    event.Skip();
    listShown_ = true;
}

void AtoiComboCtrl_cls::OnCloseUp(wxCommandEvent& event)
{
    event.Skip();
    // Cleared before the entry is taken, so the deferred focus check no longer sees an open list.
    listShown_ = false;
    TakeStep();
}

// Not skipping the event stops the wheel from changing the entry.
void AtoiComboCtrl_cls::OnWheel(wxMouseEvent&) {}

void AtoiComboCtrl_cls::OnKeyDown(wxKeyEvent& event)
{
    if (actsOnChoiceOnly_) {
        stepping_ = StepsEntry(event);
        const int key = event.GetKeyCode();
        // Enter that takes a step is used up here and reaches neither the toolkit nor the parent;
        // with nothing pending it goes on to both.
        if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && stepped_) {
            TakeStep();
            return;
        }
        // Taken before the focus moves, so the owner has the new value by the time the next field
        // is entered.
        if (key == WXK_TAB) TakeStep();
    }
    const bool isTab = event.GetKeyCode() == WXK_TAB;
    // A box that takes typing also keeps what edits its text (Shift for
    // capitals, Ctrl+A and the clipboard keys).
    const bool edits = IsEditable() && TextFieldTakesKey(event.GetKeyCode(), event.GetModifiers());
    // Other modified keys are kept from the box, but the parent still receives them below. Tab
    // alone is not posted there, as OnChar deals with it.
    if (event.GetModifiers() == wxMOD_NONE || isTab || edits) event.Skip();
    if (!isTab)
        PostToHandler(GetParent(), event);
}

void AtoiComboCtrl_cls::OnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_TAB) {
        event.Skip();
        return;
    }
    // Navigation happens only if OnTabKey has not handled the key; Shift or Ctrl turns it
    // backward.
    if (!OnTabKey(event))
        Navigate(event.ShiftDown() || event.ControlDown() ? wxNavigationKeyEvent::IsBackward
                                                           : wxNavigationKeyEvent::IsForward);
}
