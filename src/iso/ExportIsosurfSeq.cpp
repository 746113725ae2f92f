#include "iso/ExportIsosurfSeq.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "widgets/ControlSize.h"
#include "widgets/FileDialogEX.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kSequenceLabelWidth = 160;
constexpr int kSequenceButtonWidth = 140;

} // namespace

// ---- dialog

// clang-format off
wxBEGIN_EVENT_TABLE(ExportIsosurfSeqGUI_cls, wxDialogEXKey)
    EVT_BUTTON(ExportIsosurfSeqGUI_cls::kExportButton, ExportIsosurfSeqGUI_cls::OnExport)
    EVT_BUTTON(ExportIsosurfSeqGUI_cls::kReferenceButton, ExportIsosurfSeqGUI_cls::OnReference)
wxEND_EVENT_TABLE()
// clang-format on

ExportIsosurfSeqGUI_cls::ExportIsosurfSeqGUI_cls(ExportIsosurfSeq_cls* ownerIn, wxWindow* parent,
                                                 const wxPoint& position, const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation(wxT("Export Isosurface Sequence")), position, size,
                    wxString(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      owner(ownerIn)
{
    // The group header reads its size from here for as long as the list lives.
    static int32_t initialGroup = 3;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CreateInputsPanel(&inputs, this, 0);
    inputs->SetName(wxT("window"));
    inputs->labelWidth = kSequenceLabelWidth;
    inputs->AddGroup(&initialGroup, wxGetTranslation(wxT("Initial sequence")));
    inputs->AddItem(Item::kSliderInt, &owner->startNumber.value, wxString());
    inputs->SetRange(0.0, ExportIsosurfSeq_cls::kMaxStartNumber);
    inputs->AddItem(Item::kInt, &owner->startNumber.value, wxString());
    inputs->SetRange(0.0, ExportIsosurfSeq_cls::kMaxStartNumber);
    inputs->AddButtonItem(kReferenceButton, wxGetTranslation(wxT("Reference")));
    const int32_t pattern = inputs->AddItem(Item::kString, &owner->patternText, wxString());
    inputs->Realize(sizer);
    // A typed pattern is the sequence's new name.
    inputs->AddCallback(
        [this, pattern](void*, void* item) {
            if (!this->owner || !inputs) return;
            const auto* transferred = static_cast<const NumericalInputItem_cls*>(item);
            if (!transferred || transferred - inputs->items.data() == pattern) this->owner->ApplyPatternText();
        },
        Inputs::kTransferred);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    exportButton = new wxButtonEX(this, kExportButton, wxGetTranslation(wxT("Export Isosurface")), wxDefaultPosition,
                                  wxSize(kSequenceButtonWidth, -1), wxBU_EXACTFIT, wxDefaultValidator, wxT("button"));
    // The width is the least: a translation longer than it widens the button.
    FitToBestSize(exportButton);
    buttons->Add(exportButton, 0, wxEXPAND);
    buttons->Add(new wxButtonEX(this, wxID_CANCEL, wxGetTranslation(wxT("Close")), wxDefaultPosition,
                                wxSize(kSequenceButtonWidth, -1), wxBU_EXACTFIT, wxDefaultValidator, wxT("button")),
                 0, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    SetSizer(sizer);
    FitWindowToSizer(this);
}

ExportIsosurfSeqGUI_cls::~ExportIsosurfSeqGUI_cls()
{
    if (owner) owner->ForgetDialog(this);
}

void ExportIsosurfSeqGUI_cls::ResetExportButton()
{
    if (exportButton) {
        exportButton->SetLabel(wxGetTranslation(wxT("Export Isosurface")));
        exportButton->SetBackgroundColour(wxNullColour);
        exportButton->SetForegroundColour(wxNullColour);
        exportButton->Refresh();
    }
    if (owner) owner->exporting = false;
}

void ExportIsosurfSeqGUI_cls::OnExport(wxCommandEvent&)
{
    if (!owner) return;
    if (owner->exporting) {
        PostCommandEvent(GetParent(), ExportIsosurfSeq_cls::kEndRunCommand);
        ResetExportButton();
        return;
    }
    // The field may hold a pattern typed but not yet taken.
    if (inputs) inputs->TransferFromControls(Inputs::kAll);
    owner->TakeRunNames();
    PostCommandEvent(GetParent(), ExportIsosurfSeq_cls::kStartRunCommand);
    exportButton->SetLabel(wxGetTranslation(wxT("Abort Exporting")));
    exportButton->SetBackgroundColour(wxTheColourDatabase->Find(wxT("RED")));
    exportButton->SetForegroundColour(wxTheColourDatabase->Find(wxT("WHITE")));
    exportButton->Refresh();
    owner->exporting = true;
}

void ExportIsosurfSeqGUI_cls::OnReference(wxCommandEvent&)
{
    if (owner) owner->ChooseFileName();
}

// ---- controller

ExportIsosurfSeq_cls::ExportIsosurfSeq_cls(wxWindow* parent, const wxString& name)
{
    startNumber.Init(wxT("ExportIsosurfaceInitNum="), wxT("0"));
    sequence.SetFileName(wxGetCwd() + wxT("/") + name);
    patternText = sequence.GetPattern();
    CreateGUI(parent);
}

ExportIsosurfSeq_cls::~ExportIsosurfSeq_cls()
{
    // The dialog is the parent's child; while the parent stands it is ours
    // to remove, and it must not reach a controller that is gone.
    if (dialog) {
        dialog->Detach();
        dialog->Destroy();
        dialog = nullptr;
        gui = nullptr;
    }
}

void ExportIsosurfSeq_cls::CreateGUI(wxWindow* parent)
{
    if (dialog || !parent) return;
    const wxRect rect = GetSavedRect();
    dialog = new ExportIsosurfSeqGUI_cls(this, parent, rect.GetPosition(), rect.GetSize());
    dialog->SetRectStore(GetRectStore());
    SetGUI(dialog);
}

void ExportIsosurfSeq_cls::UpdateGUI(bool force)
{
    patternText = sequence.GetPattern();
    if (dialog && dialog->GetInputs()) dialog->GetInputs()->UpdateAllControls(force);
}

void ExportIsosurfSeq_cls::ForgetDialog(const ExportIsosurfSeqGUI_cls* gone)
{
    if (dialog != gone) return;
    dialog = nullptr;
    gui = nullptr;
}

void ExportIsosurfSeq_cls::TakeRunNames()
{
    runSequence = sequence;
    // A start number read from a file is held to what the dialog offers.
    runStart = std::clamp(startNumber.value, 0, kMaxStartNumber);
    runTaken = true;
}

void ExportIsosurfSeq_cls::StartRun()
{
    if (!runTaken) TakeRunNames();
    runTaken = false;
}

bool ExportIsosurfSeq_cls::SetModeFromExtension()
{
    const wxString extension = runSequence.GetExtension();
    mode = extension == wxT(".obj") ? 0 : extension == wxT(".pov") ? 1 : -1;
    if (mode == -1) return false;
    count = 0;
    return true;
}

wxString ExportIsosurfSeq_cls::GetNextFileName() const { return GetRunFileNameAt(count); }

wxString ExportIsosurfSeq_cls::GetRunFileNameAt(int64_t index) const
{
    // The sequence adds its own start to the index: the start number alone
    // numbers the first file.
    return runSequence.GetFileName(runStart + index - runSequence.start);
}

void ExportIsosurfSeq_cls::SetFileName(const wxString& name)
{
    sequence.SetFileName(name);
    if (sequence.width < 0) {
        sequence.AppendNumberTag();
    } else {
        startNumber.value = std::clamp(sequence.start, 0, kMaxStartNumber);
    }
    // The dialog's field shows the new pattern at once: a transfer of the
    // old text would otherwise take the name back.
    UpdateGUI(true);
}

void ExportIsosurfSeq_cls::ApplyPatternText()
{
    if (patternText == sequence.GetPattern()) return;
    // A typed pattern names the files; the start number stays as set.
    const int32_t kept = startNumber.value;
    SetFileName(patternText);
    startNumber.value = kept;
    UpdateGUI(true);
}

void ExportIsosurfSeq_cls::ChooseFileName()
{
    FileDialogEX* files = GetFileDialogEX();
    if (!files) return;
    files->SetMessage(wxGetTranslation(wxT("Select a image file to save")));
    files->SetWildcard(wxT("all possible(*.obj, *.pov)|*.obj;*.pov|wavefront object(*.obj)|*.obj|mesh2 (*.pov)|*.pov"));
    files->SetStyle(FileDialogEX::kStyleSaveWriterAsks);
    const PathParts_cls current(sequence.GetName());
    // The folder only: the name of an earlier run would be offered for a
    // run that replaces it file by file without asking.
    files->SetPath(current.directory, wxString());
    files->ClearFileName();
    if (files->ShowModal() != wxID_OK) return;
    SetFileName(files->GetPath());
}

void ExportIsosurfSeq_cls::ResetExportButton()
{
    if (dialog)
        dialog->ResetExportButton();
    else
        exporting = false;
}
