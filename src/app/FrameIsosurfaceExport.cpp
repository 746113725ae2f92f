// The main window's isosurface mesh exports: "Export isosurface" (6014)
// writes the mesh of every isosurface entry of the active slot, "Export
// isosurface sequence" (6015) shows the sequence dialog, whose button starts
// the run (6016); playback then drives the run frame by frame (its step of
// the main loop calls ExportIsosurfaceFrame, which needs no paint) until it
// stops (6022).
#include <algorithm>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/intl.h>

#include "app/FrameMain.h"
#include "app/ShellLinks.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/ReplaceQuestion.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"
#include "povray/PovRay.h"
#include "view/MainGLCanvas.h"
#include "widgets/FileDialogEX.h"

namespace {

// Projects keep the sequence's file name; reading one back leaves the start
// number to its own line.
class IsoSequenceName : public IsoSequenceNameLink_cls {
public:
    explicit IsoSequenceName(ExportIsosurfSeq_cls& sequenceExport) : sequenceExport(sequenceExport) {}
    bool GetFileName(wxString& name) override
    {
        name = sequenceExport.GetFileName();
        return true;
    }
    void SetFileName(const wxString& name) override
    {
        if (name.empty()) return;
        const int32_t start = sequenceExport.startNumber.value;
        sequenceExport.SetFileName(name);
        sequenceExport.startNumber.value = start;
        sequenceExport.UpdateGUI(true);
    }

private:
    ExportIsosurfSeq_cls& sequenceExport;
};

// Why the shown frame has no surface of its own: its file could not be read
// (no pass hands the entries its voxels), or the surface was not built.
wxString NoOwnSurfaceReason(const DF3Frame_cls& shown)
{
    return !shown.IsUsable() ? wxString::Format(wxGetTranslation(wxT("its data %s could not be read")), shown.GetFileName())
                             : wxString(wxGetTranslation(wxT("its isosurface could not be built")));
}

} // namespace

void FrameMain_cls::SetIsosurfaceSequenceExport(ExportIsosurfSeq_cls* sequenceExport)
{
    isoSequenceExport = sequenceExport;
    if (!sequenceExport) {
        SetIsoSequenceName(nullptr);
        return;
    }
    frameItems.Add(&sequenceExport->startNumber, wxT("ExportIsosurfaceInitNum="), wxT("0"));
    SetIsoSequenceName(std::make_unique<IsoSequenceName>(*sequenceExport));
    isoSequenceNameSeen = sequenceExport->GetFileName();
}

PovIsosurface_cls* FrameMain_cls::GetActiveIsosurface(int32_t n, bool validOnly, int32_t slot)
{
    auto* list = dynamic_cast<FilterParamList_cls*>(
        &dataController->GetSlotParams(slot < 0 ? dataController->GetActiveSlotIndex() : slot));
    FilterBase_cls* found = nullptr;
    if (!list || !list->GetNthOfType(kKindIsosurface, !validOnly, &found, n)) return nullptr;
    return dynamic_cast<PovIsosurface_cls*>(found);
}

void FrameMain_cls::OnExportIsosurface(wxCommandEvent&)
{
    // The meshes written are those of the data shown now, even when no view
    // painted since a file was opened or a frame was stepped to.
    dataController->PrepareCurrentFrames();
    dataController->ApplyFiltersToCurrentFrames();
    std::vector<PovIsosurface_cls*> entries;
    for (int32_t n = 0; PovIsosurface_cls* entry = GetActiveIsosurface(n, false); ++n) entries.push_back(entry);
    if (entries.empty()) return;
    // An entry still holding the surface of another frame (this frame's
    // file could not be read) would write that surface under this frame.
    for (PovIsosurface_cls* entry : entries) {
        if (entry->IsBuiltFromShownData()) continue;
        ShowMessageBox(this,
                       wxString::Format(wxGetTranslation(wxT("Frame %d: %s; no isosurface was exported.")),
                                        GetSceneTime().GetCurrentFrame(),
                                        NoOwnSurfaceReason(dataController->GetActiveSlot().GetCurrentFrame())),
                       wxGetTranslation(wxT("Export isosurface")));
        return;
    }

    FileDialogEX* dialog = GetFileDialogEX();
    if (!dialog) return;
    dialog->SetMessage(wxGetTranslation(wxT("Export isosurfece (POV mesh2 Format)")));
    dialog->SetWildcard(
        wxT("All possible (*.pov, *.obj)|*.pov;*.obj|povray mesh2 format(*.pov)|*.pov|Wavefront OBJ Format(*.obj)|*.obj"));
    // The files written carry the entries' ids; the dialog cannot ask about
    // those, so the question comes below, about the names really written.
    dialog->SetStyle(wxFD_SAVE);
    const wxString last = lastExportISO.GetValue();
    if (!last.empty()) {
        const PathParts_cls parts(last);
        dialog->SetPath(parts.directory, parts.GetPart(12));
    } else {
        PovRay_cls* povRay = GetPovRay().GetController();
        dialog->SetPath(povRay ? povRay->workingDir.GetValue() : wxString(), wxT("Isosurface.pov"));
    }
    if (dialog->ShowModal() != wxID_OK) return;
    const wxString path = dialog->GetPath();

    if (entries.front()->MeshFileName(path, true).empty()) {
        ShowMessageBox(this, wxGetTranslation(wxT("Choose a name ending in .pov (mesh2) or .obj (Wavefront); nothing was written.")),
                       wxGetTranslation(wxT("Export isosurface")));
        return;
    }
    std::vector<wxString> names;
    for (PovIsosurface_cls* entry : entries) names.push_back(entry->MeshFileName(path, true));
    if (!ConfirmReplacing(this, wxGetTranslation(wxT("Export isosurface")), names)) return;
    bool written = false;
    for (PovIsosurface_cls* entry : entries) written = entry->ExportMesh(path, true) || written;
    // The name as chosen: the files add each entry's id to it.
    if (written) lastExportISO.SetValue(path);
}

void FrameMain_cls::OnExportIsosurfaceSequence(wxCommandEvent&)
{
    if (isoSequenceExport) isoSequenceExport->ShowGUI(this);
}

void FrameMain_cls::OnRunIsosurfaceSequence(wxCommandEvent&)
{
    ExportIsosurfSeq_cls* sequenceExport = isoSequenceExport;
    if (!sequenceExport || isoRun.active) return;
    wxWindow* parent = sequenceExport->GetGUI() ? static_cast<wxWindow*>(sequenceExport->GetGUI()) : this;
    const wxString caption = wxGetTranslation(wxT("Export Isosurface Sequence"));
    // The run names its files from what its click took, and the windows are
    // held until it ends; a refusal or a No below gives them back.
    sequenceExport->StartRun();
    UpdateRunHold();
    struct HoldAfterStart {
        FrameMain_cls& frame;
        ~HoldAfterStart() { frame.UpdateRunHold(); }
    } holdAfterStart{*this};
    SceneTime_cls& time = GetSceneTime();
    if (time.GetStep() != 1 &&
        AskYesNo(parent, wxGetTranslation(wxT("Output Image Sequence")),
                 wxGetTranslation(wxT("Skipping number is: ")) + wxString::Format(wxT("%d"), time.GetStep()) + wxT("\n") +
                     wxGetTranslation(wxT("Change Skipping to 1 ?")))) {
        time.step.value = 1;
        RefreshPlayInputs();
    }
    if (!sequenceExport->SetModeFromExtension()) {
        sequenceExport->ResetExportButton();
        ShowMessageBox(parent,
                       wxGetTranslation(wxT("The file name must end in .obj (Wavefront) or .pov (mesh2):")) + wxT("\n") +
                           sequenceExport->GetRunFileName(),
                       caption);
        return;
    }
    const bool hasData = !dataController->GetSlot(dataController->GetActiveSlotIndex()).GetSequences().empty();
    if (!GetActiveIsosurface(0, true) || !hasData) {
        sequenceExport->ResetExportButton();
        ShowMessageBox(parent, wxGetTranslation(wxT("The active data slot holds no valid isosurface entry: there is nothing to export.")),
                       caption);
        return;
    }

    // The whole work area, from its start: each frame writes one file.
    time.SetCurrentFrame(time.workMin.value);
    time.ClampToWorkArea();
    const int32_t step = time.GetStep();
    const int32_t expected = std::max((time.workMax.value - time.GetCurrentFrame()) / step + 1, 1);
    // The file dialog asks about no name: the run's names come from its
    // click's copy, and those that exist are asked about here, once, before
    // the first is written.
    std::vector<wxString> names;
    for (int32_t i = 0; i < expected; ++i) names.push_back(sequenceExport->GetRunFileNameAt(i));
    if (!ConfirmReplacing(parent, caption, names)) {
        sequenceExport->ResetExportButton();
        return;
    }
    lastExportISO.SetValue(sequenceExport->GetRunFileName());
    isoSequenceNameSeen = sequenceExport->GetFileName();
    isoRun = IsosurfaceRun();
    isoRun.active = true;
    isoRun.slot = dataController->GetActiveSlotIndex();
    isoRun.entry = GetActiveIsosurface(0, true);
    isoRun.expected = expected;
    if (MainGLCanvas_cls* view = GetCanvas(0)) view->recordingIsosurfaces = true;
    ForceRedraw(0);
    // Quick show reads no frame and draws the nearest one in memory: the run
    // would write other frames' data. It reads every frame.
    dataController->quickShow = 0;
    time.playMode = 3;
    time.playDirection = 1;
    time.playing = 1;
    GetControlPanel().UpdateButtonColours();
    time.Update(true);
    RefreshCanvas(0, true);
}

bool FrameMain_cls::ExportIsosurfaceFrame()
{
    SceneTime_cls& time = GetSceneTime();
    const int32_t frame = time.GetCurrentFrame();
    if (!isoRun.active || !isoSequenceExport || isoRun.exportedFrame == frame) return true;
    // The entry the click chose, as long as it is a valid one of the slot.
    PovIsosurface_cls* entry = nullptr;
    for (int32_t n = 0; PovIsosurface_cls* valid = GetActiveIsosurface(n, true, isoRun.slot); ++n)
        if (valid == isoRun.entry) entry = valid;
    // An entry switched off or removed meanwhile leaves nothing to write
    // (another entry's surface is no frame of this run): the frame is not
    // counted as written, and the run says where it stopped.
    if (!entry) {
        isoRun.exportedFrame = frame;
        const wxString message = wxString::Format(
            wxGetTranslation(wxT("Frame %d: the slot holds no valid isosurface entry any more; the isosurface "
                                 "sequence stopped after %d of %d frames.")),
            frame, isoRun.written, isoRun.expected);
        CallAfter([this, message] { EndIsosurfaceRun(message); });
        return true;
    }
    // The surface of this frame's data must stand before its file is
    // written: the parameters at the frame's time, its voxels, filtered.
    // Not while a filter pass or a project load holds the frames (a step run
    // from inside their progress): the frame is tried again after them.
    if (FilterBusyFlag.load() != 0 || GetFilterGlobals().loadCounter != 0 || ProjectLoadPending) return false;
    ApplySettings();
    dataController->PrepareCurrentFrames();
    dataController->ApplyFiltersToCurrentFrames();
    if (!entry->IsBuiltFromShownData()) return false;
    const wxString name = isoSequenceExport->GetNextFileName();
    std::string failure;
    if (!entry->ExportMesh(name, false, &failure)) {
        isoRun.exportedFrame = frame;
        // Not from inside the loop's step: the message and the stop come after it.
        const wxString message =
            wxString::Format(wxGetTranslation(wxT("Frame %d: %s could not be written (%s); the isosurface sequence stopped.")),
                             frame, name, wxString::FromUTF8(failure.empty() ? "see the message before" : failure));
        CallAfter([this, message] { EndIsosurfaceRun(message); });
        return true;
    }
    isoSequenceExport->IncrementCount();
    isoRun.exportedFrame = frame;
    isoRun.waitRounds = 0;
    ++isoRun.written;
    return true;
}

bool FrameMain_cls::EndIsosurfaceRunWhenStuck()
{
    const int32_t frame = GetSceneTime().GetCurrentFrame();
    DF3Seq_cls& slot = dataController->GetSlot(isoRun.slot);
    const DF3Frame_cls& shown = slot.GetCurrentFrame();
    // A frame whose file could not be read stays so: no step builds it.
    // Anything else that keeps the surface from being built (a filter pass
    // or a load holding the frames) is given a bounded number of chances.
    if (shown.IsUsable() && ++isoRun.waitRounds <= kIsosurfaceWaitRounds) return false;
    EndIsosurfaceRun(wxString::Format(wxGetTranslation(wxT("Frame %d: %s; the isosurface sequence stopped after %d of %d frames.")),
                                      frame, NoOwnSurfaceReason(shown), isoRun.written, isoRun.expected));
    return true;
}

void FrameMain_cls::EndIsosurfaceRun(const wxString& message)
{
    if (!isoRun.active) return;
    isoRun.active = false;
    if (MainGLCanvas_cls* view = GetCanvas(0)) view->recordingIsosurfaces = false;
    GetSceneTime().playing = 0;
    GetSceneTime().Update(false);
    if (isoSequenceExport) isoSequenceExport->ResetExportButton();
    UpdateRunHold();
    ForceRedraw(0);
    RefreshCanvas(0, true);
    GetControlPanel().UpdateButtonColours();
    if (!message.empty()) ShowMessageBox(this, message, wxGetTranslation(wxT("Export Isosurface Sequence")));
}

void FrameMain_cls::ReportIsosurfaceRunEnd()
{
    if (isoRun.written >= isoRun.expected) {
        isoRun.active = false;
        if (MainGLCanvas_cls* view = GetCanvas(0)) view->recordingIsosurfaces = false;
        GetSceneTime().playing = 0;
        if (isoSequenceExport) isoSequenceExport->ResetExportButton();
        UpdateRunHold();
        ForceRedraw(0);
        ShowMessageBox(this, wxGetTranslation(wxT("Isosurface sequence output finished.")), wxGetTranslation(wxT("Finished")));
        return;
    }
    EndIsosurfaceRun(wxString::Format(wxGetTranslation(wxT("The isosurface sequence stopped after %d of %d frames.")), isoRun.written,
                                      isoRun.expected));
}
