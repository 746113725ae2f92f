/*
 * Ties the toolkit's events of a dialog to the input list it inherits. Realize has the list create
 * its controls, and the list calls back into the Connect methods to bind each control's id on this
 * dialog. The events then run the handlers below, which pass the work on to the list's transfer
 * and refresh methods. The assign mark rests on the inherited modified flag: a focus change can
 * set it, and whole-list transfers, commits and refreshes clear it.
 */
#include "widgets/MultiNumericalInputs.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "core/UserPresenter.h"
#include "widgets/FieldCommit.h"

// clang-format off
wxBEGIN_EVENT_TABLE(MultiNumericalInputs_cls, wxDialogEXKey)
    EVT_BUTTON(wxID_CANCEL, MultiNumericalInputs_cls::OnCancel)
    EVT_SIZE(MultiNumericalInputs_cls::OnSize)
    EVT_CHILD_FOCUS(MultiNumericalInputs_cls::OnChildFocus)
    EVT_CHAR(MultiNumericalInputs_cls::OnChar)
wxEND_EVENT_TABLE()
// clang-format on

MultiNumericalInputs_cls::MultiNumericalInputs_cls(MultiNumericalInputs_cls** slot, wxWindow* parent, wxWindowID id,
                                                   const wxString& dialogTitle, const wxPoint& position,
                                                   const wxSize& size, const wxString& /*iconName*/,
                                                   const wxString& name)
    : wxDialogEXKey(parent, id, dialogTitle, position, size, wxString(),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL, name),
      ownerSlot(slot), title(dialogTitle)
{
    form = 1;
    SetBackgroundColour(wxColour(216, 216, 192));
}

MultiNumericalInputs_cls::~MultiNumericalInputs_cls()
{
    if (ownerSlot) *ownerSlot = nullptr;
}

void MultiNumericalInputs_cls::ConnectButtonEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_BUTTON, &MultiNumericalInputs_cls::OnButton, this, id);
}

void MultiNumericalInputs_cls::ConnectComboEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_COMBOBOX, &MultiNumericalInputs_cls::OnComboSelected, this, id);
}

void MultiNumericalInputs_cls::ConnectCheckBoxEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_CHECKBOX, &MultiNumericalInputs_cls::OnCheckBox, this, id);
}

void MultiNumericalInputs_cls::ConnectScrollEvents(wxWindow* window, int id)
{
    // Tracking events come while the thumb is dragged and refresh just the items that share the
    // variable; the changed event ends the move and refreshes the rest of the list.
    window->Bind(wxEVT_SCROLL_THUMBTRACK, &MultiNumericalInputs_cls::OnScrollThumbTrack, this, id);
    window->Bind(wxEVT_SCROLL_CHANGED, &MultiNumericalInputs_cls::OnScrollChanged, this, id);
}

void MultiNumericalInputs_cls::ConnectMouseEvents(wxWindow* window, int id)
{
    window->Bind(wxEVT_LEFT_DOWN, &MultiNumericalInputs_cls::OnMouseIgnored, this, id);
    window->Bind(wxEVT_RIGHT_DOWN, &MultiNumericalInputs_cls::OnMouseIgnored, this, id);
}

// Meant for one call per dialog: the sizer is reused, but BuildControls appends its rows and
// button bar again on each call.
void MultiNumericalInputs_cls::Realize()
{
    if (!sizer) sizer = new wxBoxSizer(wxVERTICAL);
    BuildControls(sizer, this, true);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Fit();
}

// A modal call ignores show and returns once the dialog is closed. Pass build on the first call
// only; later calls reuse the controls.
int MultiNumericalInputs_cls::ShowInputs(bool show, bool modal, bool build)
{
    if (build) Realize();
    if (modal) return ShowModal();
    Show(show);
    UpdateAllControls(true);
    return 0;
}

int MultiNumericalInputs_cls::ShowModalNotify()
{
    FireCallbacks(kBeforeModal, this, nullptr);
    return ShowModal();
}

void MultiNumericalInputs_cls::PostSizeToParent()
{
    if (!GetParent()) return;
    wxSizeEvent size(GetParent()->GetSize(), GetParent()->GetId());
    size.SetEventObject(GetParent());
    PostToWindow(GetParent(), size);
}

void MultiNumericalInputs_cls::OnCancel(wxCommandEvent&)
{
    // The low two bits choose the bar. Flags 6 give 2, so typed text is dropped; flags 5 give 1,
    // where the button is "Hide" and closing leaves the text in the fields.
    const int32_t main = buttonFlags & 3;
    // Throws away edits not yet read; what the controls already wrote stays.
    if (main == 2 || main == 3) {
        DropTypedText(this);
        UpdateAllControls(false);
    }
    CloseDialog(wxID_CANCEL);
    if (GetParent()) SendPaintEvent(GetParent());
}

void MultiNumericalInputs_cls::OnOK(wxCommandEvent& event)
{
    // Fields still being edited are committed before OnAssign reads the controls. Going through
    // OnAssign makes OK fire the same transfer callbacks, and it happens before the dialog closes.
    CommitControls(kAll);
    OnAssign(event);
    CloseDialog(wxID_OK);
    PostSizeToParent();
}

void MultiNumericalInputs_cls::OnAssign(wxCommandEvent&)
{
    // The whole-list transfer clears modified, so the mark is taken off the label and title here
    // and a later focus change can set it again.
    TransferFromControls(kAll);
    SetAssignText(" Assign");
    SetTitle(title);
    if (GetParent()) SendPaintEvent(GetParent());
}

void MultiNumericalInputs_cls::OnUpdate(wxCommandEvent&)
{
    UpdateAllControls(false);
    SetAssignText(" Assign");
    SetTitle(title);
}

void MultiNumericalInputs_cls::OnHelp(wxCommandEvent&)
{
    GetUserPresenter().ShowMessage(this, "Help Message", helpText, wxOK | wxICON_INFORMATION);
}

void MultiNumericalInputs_cls::OnAdvanced(wxCommandEvent&)
{
    if (!advancedInputs) return;
    advancedInputs->UpdateAllControls(false);
    advancedInputs->ShowModalNotify();
}

void MultiNumericalInputs_cls::OnSize(wxSizeEvent& event)
{
    UpdateAllControls(false);
    event.Skip();
}

void MultiNumericalInputs_cls::OnChildFocus(wxChildFocusEvent& event)
{
    // Once set, modified stays set and the controls are not compared again until it is cleared.
    // The mark is built from the stored title, so stars cannot pile up.
    if (!modified) {
        modified = IsModified();
        if (modified && assignButton) {
            assignButton->SetLabel("*Assign");
            assignButton->Refresh();
            SetTitle("*" + title);
        }
    }
    event.Skip();
}

void MultiNumericalInputs_cls::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_SPACE) return;
    // The key event carries the id of the field it stands for, which is how the item is found.
    TransferById(event.GetId());
    // Other controls bound to the same variable (a slider pair) follow.
    UpdateAllControls(false);
}

void MultiNumericalInputs_cls::OnButton(wxCommandEvent& event)
{
    RunButtonItems(event, this);
    // The button's own action runs before the freeze; the freeze covers the callbacks, so that
    // several changes they make are painted together.
    Freeze();
    FireCallbacks(kButtonClicked, this, &event, event.GetId());
    Thaw();
}

void MultiNumericalInputs_cls::OnComboSelected(wxCommandEvent& event) { HandleComboSelected(event, this); }

void MultiNumericalInputs_cls::OnScrollThumbTrack(wxScrollEvent& event) { HandleScrollThumbTrack(event); }

void MultiNumericalInputs_cls::OnScrollChanged(wxScrollEvent& event) { HandleScrollChanged(event); }

void MultiNumericalInputs_cls::OnCheckBox(wxCommandEvent& event)
{
    if (GetParent()) SendPaintEvent(GetParent());
    event.Skip();
}

void MultiNumericalInputs_cls::OnMouseIgnored(wxMouseEvent& event) { event.Skip(); }
