/*
 * Builds the stereo settings dialog and connects its inputs to the controller. The rows work on
 * the controller's members through pointers, so the callbacks carry no values and just tell the
 * controller to react. Value edits lead to OnValueEdited; picks and the default button lead to
 * OnChoiceSelected. The controller in turn calls UpdateInputs and UpdateControls to bring the rows
 * up to date. Detach empties the owner pointer, which the handlers test before they use it.
 */
#include "view/StereoGramGUI.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/MessageBox.h"
#include "view/StereoGram.h"
#include "widgets/FieldCommit.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

// The position in each table is the stored value, so the order must follow the Type and Eye enums,
// and the lengths must match the counts 3 and 6 passed with them below.
const wxString kTypeChoices[] = {wxT("0: Monogram"), wxT("1: Off-Axis"), wxT("2: Toe-In")};
const wxString kEyeChoices[] = {wxT("No Parallax"), wxT("LEFT"), wxT("RIGHT"),
                                wxT("LINE BY LINE"), wxT("RED-CYAN"), wxT("YELLOW-BLUE")};

} // namespace

StereoGramGUI_cls::StereoGramGUI_cls(wxWindow* parent, StereoGram_cls* ownerIn, const wxRect& rect)
    : wxDialogEXKey(parent, wxID_ANY, _("Stereogram Configure"), rect.GetPosition(), rect.GetSize(),
                    wxT("wxART_CAMERA"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      owner(ownerIn)
{
    SetCloseId(kCloseButtonId);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    CreateInputsPanel(&inputs, this, 0);
    inputs->labelWidth = 140;
    inputs->controlWidth = 120;
    inputs->comboWidth = 120;
    inputs->minWidth = 280;
    // The choice items hold their value in an int32_t; the settings keep
    // theirs unsigned and within the table, so the two read the same.
    typeRow = inputs->AddChoiceItem(reinterpret_cast<int32_t*>(&owner->type.value), 3, kTypeChoices, _("Stereogram"));
    eyeRow = inputs->AddChoiceItem(reinterpret_cast<int32_t*>(&owner->eye.value), 6, kEyeChoices, _("Eye (Cam0)"));
    toeInRow = inputs->AddItem(NumericalInputItem_cls::kDouble, &owner->toeInAngle.value, _("Toe-In Angle"));
    inputs->SetRange(0.0, StereoGram_cls::kMostToeIn);
    // The row points at the parameter's current value; OnValueEdited then commits an edit made
    // here to the parameter at the scene time.
    distanceRow = inputs->AddItem(NumericalInputItem_cls::kDouble, owner->distanceOfEyes.GetValue(),
                                  _("Parallax Distance"));
    // Display only: the controller's UpdateGUI computes the number, and the user cannot edit it.
    focusRow = inputs->AddItem(NumericalInputItem_cls::kDouble, &owner->focusDistance, _("Distance to Focus"), false);
    flipRow = inputs->AddItem(NumericalInputItem_cls::kBool, &owner->flip, _("Flip Stereo"));
    inputs->Realize(sizer);
    sizer->GetItem(inputs)->SetFlag(wxEXPAND | wxALL);

    inputs->AddCallback(
        [this](void*, void* second) {
            // A null second argument becomes -1, which matches neither choice row, and so is
            // handled as a value edit.
            const int32_t index = second ? *static_cast<int32_t*>(second) : -1;
            // A choice has its own callback below.
            if (index == typeRow || index == eyeRow || !owner) return;
            owner->OnValueEdited();
        },
        MultiNumericalInputsBase_cls::kValueChanged);
    inputs->AddCallback(
        [this](void*, void*) {
            if (owner) owner->OnChoiceSelected();
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    defaultButton = new wxButton(this, kDefaultButtonId, _("Set to Defalt"));
    closeButton = new wxButton(this, kCloseButtonId, wxT("Close"));
    buttons->Add(defaultButton, 0, wxALL, 2);
    buttons->AddStretchSpacer(1);
    buttons->Add(closeButton, 0, wxALL, 2);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON, &StereoGramGUI_cls::OnSetDefault, this, kDefaultButtonId);
    Bind(wxEVT_BUTTON, &StereoGramGUI_cls::OnClose, this, kCloseButtonId);
    Bind(wxEVT_BUTTON, &StereoGramGUI_cls::OnClose, this, wxID_CANCEL);
    closeButton->SetFocus();
    // The first hiding and fitting has to wait until all rows and the buttons are in place.
    UpdateControls();
}

StereoGramGUI_cls::~StereoGramGUI_cls()
{
    // The owner is null here when the controller was destroyed first and called Detach.
    if (owner) owner->ForgetDialog(this);
}

void StereoGramGUI_cls::UpdateInputs(bool force)
{
    if (inputs) inputs->UpdateAllControls(force);
}

void StereoGramGUI_cls::UpdateControls()
{
    if (!owner || !inputs) return;
    const uint32_t type = owner->type.value;
    const uint32_t eye = owner->eye.value;
    inputs->ShowItem(typeRow, true);
    // Mono leaves just the type row. Off-axis with the left eye shows type, eye and distance;
    // toe-in with red-cyan shows all six rows, as flip matters only where both images are
    // composed.
    inputs->ShowItem(eyeRow, type != StereoGram_cls::kMono);
    inputs->ShowItem(toeInRow, type == StereoGram_cls::kToeIn && eye != 0);
    inputs->ShowItem(distanceRow, type != StereoGram_cls::kMono && eye != 0);
    inputs->ShowItem(focusRow, type == StereoGram_cls::kToeIn && eye != 0);
    inputs->ShowItem(flipRow, type != StereoGram_cls::kMono && eye >= StereoGram_cls::kLineByLine);
    inputs->Layout();
    // The panel is fitted before the dialog, whose own size depends on the panel's.
    FitWindowToSizer(inputs);
    FitWindowToSizer(this);
}

void StereoGramGUI_cls::OnSetDefault(wxCommandEvent&)
{
    if (!owner || !AskYesNo(this, _("Query"), _("Set to default ?"))) return;
    // The type falls back to mono here, so the UpdateControls call inside OnChoiceSelected then
    // hides every row but the type.
    owner->SetDefaults();
    // The defaults are a choice of type and eye: the render settings and
    // the views follow them as they follow a pick.
    owner->OnChoiceSelected();
}

void StereoGramGUI_cls::OnClose(wxCommandEvent&)
{
    // This comes before UpdateGUI, which fills the inputs from the stored values, so the dialog
    // does not reopen with an abandoned entry.
    DropTypedText(this);
    if (owner) owner->UpdateGUI(false);
    CloseDialog(kCloseButtonId);
}
