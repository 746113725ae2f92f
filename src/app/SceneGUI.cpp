#include "app/SceneGUI.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "app/Scene.h"
#include "widgets/FieldCommit.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

constexpr double kMaxFrames = 65535.0;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SceneGUI_cls, wxDialogEXKey)
    EVT_BUTTON(wxID_OK, SceneGUI_cls::OnOK)
    EVT_BUTTON(wxID_CANCEL, SceneGUI_cls::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

SceneGUI_cls::SceneGUI_cls(Scene_cls* ownerIn, wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation(wxS("Scene")), position, size, wxS("wxART_SCENE"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxS("dialogBox")),
      owner(ownerIn)
{
    // The group header reads its width from here for as long as the list lives.
    static int32_t workAreaPair = 2;
    // The choice item keeps the pointer to its texts for as long as it lives.
    static const wxString keyModes[2] = {wxGetTranslation(wxS("flexible key")), wxGetTranslation(wxS("fix key"))};

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CreateInputsPanel(&inputs, this, 0);
    inputs->labelWidth = 80;
    // GTK 3 draws a spin field's two buttons inside its width; at the
    // panel's default width they are cut off.
    inputs->controlWidth = 120;
    inputs->AddItem(NumericalInputItem_cls::kSpin, &owner->sceneLength, wxGetTranslation(wxS("Scene Length")));
    inputs->SetRange(0.0, kMaxFrames);
    inputs->AddGroup(&workAreaPair, wxGetTranslation(wxS("Work Area")));
    inputs->AddItem(NumericalInputItem_cls::kSpin, &owner->workAreaMin, wxString());
    inputs->SetRange(0.0, kMaxFrames);
    inputs->AddItem(NumericalInputItem_cls::kSpin, &owner->workAreaMax, wxString());
    inputs->SetRange(0.0, kMaxFrames);
    inputs->AddChoiceItem(&owner->keyMode, 2, keyModes, wxGetTranslation(wxS("key frame")));
    inputs->Realize(sizer);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButtonEX(this, wxID_OK, wxS("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                wxS("button")),
                 0, wxEXPAND);
    buttons->Add(new wxButtonEX(this, wxID_CANCEL, wxS("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("button")),
                 0, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);
    FitWindowToSizer(this);
}

SceneGUI_cls::~SceneGUI_cls()
{
    if (owner) owner->ForgetDialog(this);
}

void SceneGUI_cls::OnOK(wxCommandEvent&) { UpdateAndClose(wxID_OK); }

void SceneGUI_cls::OnCancel(wxCommandEvent&) { UpdateAndClose(wxID_CANCEL); }

void SceneGUI_cls::UpdateAndClose(int code)
{
    if (code == wxID_CANCEL) DropTypedText(this);
    if (inputs) inputs->UpdateAllControls(false);
    CloseDialog(code);
}
