// The main window's file commands: Quit and the close box, opening and
// saving projects, opening and appending data, and the DF3 export of the
// current frame.
//
// The project file itself (FrameProject.cpp) is reached through the
// window's ProjectFileLink_cls, so what a command asks of it is the same
// whoever answers.
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "filters/BoxCopy.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/FieldCommit.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

const wxChar* const FrameMain_cls::kSettingsFileName = wxT("VoxlumeConfigure.txt");

bool ProjectFileLink_cls::Save(FrameMain_cls& frame, const wxString& path, bool project)
{
    return frame.SaveProject(path, project);
}

bool ProjectFileLink_cls::Open(FrameMain_cls& frame, const wxString& path) { return frame.OpenProject(path); }

void ProjectFileLink_cls::RefreshAfterLoad(FrameMain_cls& frame) { frame.RefreshAfterProjectLoad(); }

namespace {

wxString Tr(const wxChar* text) { return wxGetTranslation(text); }

// The title of a window showing a project: its path, then the data of slot 0
// when there is any.
wxString ProjectTitle(FrameMain_cls& frame, const wxString& path)
{
    wxString title = path;
    const std::vector<FileSequence_cls>& sequences = frame.GetDataController()->GetSlot(0).GetSequences();
    if (!sequences.empty()) title += wxT(" @ ") + sequences.front().GetDisplayName();
    return title + wxT(" - ") + wxT("Nimbra");
}

} // namespace

// ---- quitting

bool FrameMain_cls::ConfirmQuit(bool mayAsk)
{
    // The settings keep what the tool windows show, a field being typed in too.
    CommitFocusedField();
    if (mayAsk && !AskYesNo(this, Tr(wxT("Query")), Tr(wxT("Really Quit ?")))) return false;
    projectFile->Save(*this, kSettingsFileName, false);
    return true;
}

void FrameMain_cls::OnQuit(wxCommandEvent&)
{
    // A second Quit while the window is already closing has nothing to do.
    // While a POV-Ray export writes its frames (it dispatches events between
    // them) only its stop may act.
    if (quitConfirmed || IsPovExportBusy() || !ConfirmQuit(true)) return;
    quitConfirmed = true;
    // Hidden first, so its inputs commit nothing into a window going away.
    if (simBoxPage) simBoxPage->Hide();
    Close(true);
}

// The close box is Quit: No keeps the program running. A close the system
// forces (the session ends) cannot wait for an answer, so it keeps the
// settings without asking. A help page stays open: the browser is the
// desktop's, not the program's.
void FrameMain_cls::OnCloseWindow(wxCloseEvent& event)
{
    if (!quitConfirmed) {
        // The close box is Quit, and Quit waits for a run as its menu item
        // and its key do: asked "Really quit?" instead, a Yes would end the
        // run between two of its files.
        if (event.CanVeto() && RefuseCommandWhileRunHoldsData(cmd::Quit)) {
            event.Veto();
            return;
        }
        if (!ConfirmQuit(event.CanVeto())) {
            event.Veto();
            return;
        }
        quitConfirmed = true;
    }
    event.Skip();
}

// ---- projects

FrameMain_cls::SaveProposal FrameMain_cls::ProposeProjectSave(const wxString& lastProject, bool named,
                                                               const wxString& dataFile)
{
    if (named && !lastProject.empty()) {
        const PathParts_cls parts(lastProject);
        return {parts.directory, parts.GetPart(12)};
    }
    if (!dataFile.empty()) {
        const PathParts_cls parts(dataFile);
        return {parts.directory, parts.base + wxT(".nbp")};
    }
    if (!lastProject.empty()) {
        const PathParts_cls parts(lastProject);
        return {parts.directory, parts.GetPart(12)};
    }
    return {wxString(), wxT(".nbp")};
}

wxString FrameMain_cls::WithProjectExtension(const wxString& path)
{
    const PathParts_cls parts(path);
    if (!parts.extension.empty() || parts.base.empty()) return path;
    return path + wxT(".nbp");
}

void FrameMain_cls::PrepareProjectFileDialog(const wxString& message, bool save)
{
    FileDialogEX* dialog = GetFileDialogEX();
    dialog->SetMessage(message);
    dialog->SetWildcard(Tr(wxT("Project file (*.nbp)|*.nbp")));
    const wxString last = lastOpenedNBP.GetValue();
    if (!save) {
        if (last.empty()) return;
        const PathParts_cls parts(last);
        dialog->SetPath(parts.directory, parts.GetPart(12));
        return;
    }
    dialog->SetStyle(FileDialogEX::kStyleSaveAskOverwrite);
    // The dialog keeps the name of its last use, which may be the data file
    // just opened: a save must never offer to replace that by a project.
    const std::vector<FileSequence_cls>& sequences = dataController->GetActiveSlot().GetSequences();
    const SaveProposal proposal =
        ProposeProjectSave(last, projectNamed || sceneFromProject,
                           sequences.empty() ? wxString() : sequences.front().GetName());
    dialog->SetPath(proposal.directory.empty() ? dialog->GetDirectory() : proposal.directory, proposal.fileName);
}

bool FrameMain_cls::MayWriteProjectTo(const wxString& path, bool extensionAdded)
{
    if (!wxFileName::Exists(path)) return true;
    if (!ReadsAsProject(path)) {
        ShowMessageBox(this,
                       path + wxT("\n") +
                           Tr(wxT("This file is not a project file; it is not replaced. Choose another name.")),
                       Tr(wxT("Save project")));
        return false;
    }
    if (!extensionAdded) return true;
    return AskYesNo(this, Tr(wxT("Save project")),
                    path + wxT("\n") + Tr(wxT("The file already exists. Replace it?")));
}

void FrameMain_cls::OpenProjectFromCommand(const wxString& path)
{
    ProjectLoadPending = true;
    ProjectLoadFinished = false;
    loadStopwatch.Start();
    if (!projectFile->Open(*this, path)) {
        // Refused before the scene was touched: the views, which do not paint
        // while a load is pending, go on with the scene they have.
        ProjectLoadPending = false;
        return;
    }
    projectFile->RefreshAfterLoad(*this);
}

void FrameMain_cls::OnOpenProject(wxCommandEvent&)
{
    PrepareProjectFileDialog(Tr(wxT("Select a project file")), false);
    FileDialogEX* dialog = GetFileDialogEX();
    if (dialog->ShowModal() != wxID_OK) return;
    OpenProjectFromCommand(dialog->GetPath());
}

void FrameMain_cls::OnSaveProject(wxCommandEvent& event)
{
    if (!projectNamed) {
        OnSaveProjectAs(event);
        return;
    }
    wxBusyCursor busy;
    wxStatusBar* bar = GetStatusBar();
    if (bar) {
        bar->PushStatusText(Tr(wxT("Saving...")), 0);
        bar->Update();
    }
    projectFile->Save(*this, lastOpenedNBP.GetValue(), true);
    // Long enough for the user to see that something was saved.
    wxMilliSleep(500);
    if (bar) bar->PopStatusText(0);
}

void FrameMain_cls::OnSaveProjectAs(wxCommandEvent&)
{
    PrepareProjectFileDialog(Tr(wxT("Select a file")), true);
    FileDialogEX* dialog = GetFileDialogEX();
    if (dialog->ShowModal() != wxID_OK) return;
    const wxString chosen = dialog->GetPath();
    const wxString path = WithProjectExtension(chosen);
    if (!MayWriteProjectTo(path, path != chosen)) return;
    // A save that failed was reported; the window goes on with the project
    // it had, under its old name.
    if (!projectFile->Save(*this, path, true)) return;
    projectNamed = true;
    sceneFromProject = true;
    lastOpenedNBP.SetValue(path);
    SetTitle(ProjectTitle(*this, path));
}

// ---- data

void FrameMain_cls::PrepareDataFileDialog(const wxString& message)
{
    FileDialogEX* dialog = GetFileDialogEX();
    dialog->SetMessage(message);
    const wxString last = lastOpenedDF3.GetValue();
    if (!last.empty()) {
        dialog->SetPath(PathParts_cls(last).directory, wxString());
        dialog->ClearFileName();
    }
}

void FrameMain_cls::OnOpenDataFile(wxCommandEvent&)
{
    PrepareDataFileDialog(Tr(wxT("Choose first file")));
    FileDialogEX* dialog = GetFileDialogEX();
    if (dialog->ShowModal() != wxID_OK) {
        loadStopwatch.Start();
        return;
    }
    const wxString path = dialog->GetPath();
    // Only the exact lower-case extension marks a project; ".NBP" opens as data.
    if (path.EndsWith(wxT(".nbp")) && AskYesNo(this, Tr(wxT("Opening .nbp File")), Tr(wxT("Read as a Project file?")))) {
        OpenProjectFromCommand(path);
        return;
    }
    OpenDataFromCommand(path);
}

void FrameMain_cls::OpenDataFromCommand(const wxString& path)
{
    SetStatus(wxT("Open file ") + path, 0);
    if (!core->OpenData(path)) {
        SetStatus(wxString(), 0);
        loadStopwatch.Start();
        return;
    }
    projectNamed = false;

    // New data shows up at once: a Volume entry is added (undoably) unless
    // the slot already shows the data some way, or stream lines use it.
    if (!dataController->HasFilterOfType(kKindStreamLine)) {
        auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetActiveSlotParams());
        FilterBase_cls* found = nullptr;
        const bool shown = list && (list->GetNthOfType(kKindVolume, true, &found, 0) ||
                                    list->GetNthOfType(kKindIsosurface, true, &found, 0));
        if (!shown) PostCommandEvent(this, cmd::AddVolume);
    }
    loadStopwatch.Start();
}

void FrameMain_cls::OnAppendDataFile(wxCommandEvent&)
{
    PrepareDataFileDialog(Tr(wxT("Append data file")) + wxT("::") + Tr(wxT("Choose first file")));
    FileDialogEX* dialog = GetFileDialogEX();
    if (dialog->ShowModal() == wxID_OK && core->AppendData(dialog->GetPath())) {
        // Key times were rescaled to the longer scene: no undo step still
        // fits. Without an append nothing moved, and the history stays.
        GetCommandHistory().Clear();
    }
    loadStopwatch.Start();
}

void FrameMain_cls::OnCloseActiveData(wxCommandEvent&)
{
    // A running filter's workers read the frames: they are not freed under it.
    if (FilterBusyFlag) return;
    DF3Seq_cls& slot = dataController->GetActiveSlot();
    const wxString closedName = slot.GetCurrentFileName();
    slot.FreeAllFrames(255, false);
    slot.InvalidateFrames();
    slot.Clear();
    if (auto* list = dynamic_cast<FilterParamList_cls*>(&slot.GetFilterList())) list->ResetIsosurfaces();
    // Work that reads the closed data (stream lines being built from it, in
    // any slot's list) stops now, not at its end with a product of nothing.
    const int32_t closedSlot = dataController->GetActiveSlotIndex();
    for (int32_t i = 0; i < DF3SeqCtrl_cls::kSlotCount; ++i) {
        auto* entries = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(i));
        for (int32_t e = 0; entries && e < entries->GetCount(); ++e)
            if (FilterBase_cls* entry = entries->GetAt(e)) entry->SlotDataClosed(closedSlot);
    }
    // Nothing shown may still name the closed data: the title names the
    // data that is left, the status bar the active slot's file.
    if (projectNamed) {
        SetProjectTitle(lastOpenedNBP.GetValue());
    } else {
        wxString title = wxString::FromUTF8(kProgramTitle);
        for (int32_t i = 0; i < DF3SeqCtrl_cls::kSlotCount; ++i) {
            const std::vector<FileSequence_cls>& sequences = dataController->GetSlot(i).GetSequences();
            if (sequences.empty()) continue;
            title = sequences.front().GetDisplayName() + wxT(" - ") + wxT("Nimbra");
            break;
        }
        SetTitle(title);
    }
    // The message field may still say which file was opened.
    if (!closedName.empty() && statusTexts[0].Contains(PathParts_cls(closedName).GetPart(12)))
        SetStatus(wxString(), 0);
    ShowFrameFileName();
    RefreshPlayInputs();
    Refresh(false);
    RefreshCanvas(-1, true);
}

// ---- export

void FrameMain_cls::GetBoxCopyMirrors(bool mirrors[3])
{
    const BoxCopyMirror_cls* boxCopy = FindBoxCopyInForce(dataController.get());
    for (int axis = 0; axis < 3; ++axis) mirrors[axis] = boxCopy && boxCopy->MirrorsAxis(axis);
}

void FrameMain_cls::OnExportDF3Snap(wxCommandEvent&)
{
    FileDialogEX* dialog = GetFileDialogEX();
    dialog->SetMessage(Tr(wxT("Coose DF3 file")));
    dialog->SetWildcard(Tr(wxT("DF3(*.df3)|*.df3")));
    dialog->SetStyle(FileDialogEX::kStyleSaveAskOverwrite);
    const wxString last = lastExportDF3.GetValue();
    if (!last.empty()) {
        const PathParts_cls parts(last);
        dialog->SetPath(parts.directory, parts.base + wxT(".df3"));
    } else {
        // Never the name of the dialog's last use: that may be the project
        // or the data file itself.
        dialog->ClearFileName();
    }
    if (dialog->ShowModal() != wxID_OK) return;
    const wxString path = dialog->GetPath();

    bool mirrors[3];
    GetBoxCopyMirrors(mirrors);
    const uint8_t mirror[3] = {mirrors[0], mirrors[1], mirrors[2]};
    // The dialog asked before answering OK whether a file that is there may
    // be replaced; only that answer lets the export replace it. A file that
    // appears after the question is still refused.
    const bool replace = wxFileName::FileExists(path);
    dataController->GetActiveFrame().ExportDF3(path, mirror, replace);
    lastExportDF3.SetValue(path);
}
