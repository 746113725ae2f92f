// One run at a time owns the time line and the data.
//
// The isosurface sequence and the image sequence play the work area frame by
// frame through the main loop, and the POV-Ray exports dispatch events
// between their frames. Anything that changed what the run reads meanwhile
// would make the rest of the run write other files than a run left alone:
// - a command that replaces, adds to, reloads or closes a slot's data, or
//   opens a project (another data, another name and folder);
// - Undo and Redo (a step may be a "Down Size" change, which reads every
//   frame again at another size), and the "Down Size" page itself;
// - a second run, which would rewind the frame under the first one;
// - anything that moves the frame, the work area or the time map.
// And beyond the data, everything a frame writer reads: the names and eyes
// of the stereo settings, the cameras, lights, objects and entries, their
// rows and boxes. Rather than copy all of it, the run holds the windows
// (UpdateRunHold, RunWindowHold.h): while it goes on, every window, row,
// page, menu item and tool window but its own Abort is insensitive, with
// the reason on the status line, so nothing a user can reach changes it.
// All of them ask the one question below, GetRunHoldingData. A run holds
// the data from the click that starts it, through its own questions. Commands are
// stopped here, before their handlers and before any dialog they would
// show, with a box naming the run; the scene time asks the window before
// the user's keys, buttons, time line or frame field move the frame
// (RefuseFrameMove), and those are answered on the status line: a box per
// arrow key or click of the time line would bury the run's own progress.
// Dropped files (DnDFile.cpp) and the "Down Size" page ask too.
#include <algorithm>
#include <array>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/MessageBox.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "widgets/OutsidePaint.h"

namespace {

// The commands that change what a slot holds or open a project. Their
// keyboard shortcuts post the same ids.
constexpr std::array<int, 9> kDataChangingCommands = {
    cmd::OpenProject,      cmd::OpenDataFile,          cmd::AppendDataFile,
    cmd::OpenDataFileByName, cmd::AppendDataFileByName, cmd::ImportCameraPath,
    cmd::ImportRenderParameter, cmd::CloseActiveData,   cmd::ReloadData,
};

// The commands that start a run (or show the dialog that starts one), and
// the series exports that read frame after frame.
constexpr std::array<int, 10> kRunCommands = {
    cmd::ExportIsosurfaceSequence, cmd::RunIsosurfaceSequence, cmd::SaveImageSequence, cmd::RunImageSequence,
    cmd::ExportDF3Sequence,        cmd::ExportImageSequence,   cmd::PovExportSnap,     cmd::PovExportAnimation,
    cmd::PovRenderSnap,            cmd::PovRenderAnimation,
};

// The commands that move the frame or change the scene's frames and areas.
constexpr std::array<int, 3> kFrameCommands = {cmd::MoveFrame, cmd::SceneConfig, cmd::UseTimeRemap};

template <size_t N>
bool Holds(const std::array<int, N>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const char* const kDataMessage = wxTRANSLATE("\"%s\" is running.\nData files and projects cannot be opened, "
                                             "appended, reloaded or closed until it ends or is stopped.");
const char* const kHistoryMessage = wxTRANSLATE("\"%s\" is running.\nUndo and Redo wait until it ends or is stopped: "
                                                "a step may change the data it reads.");
const char* const kRunMessage =
    wxTRANSLATE("\"%s\" is running.\nAnother run or export cannot start until it ends or is stopped.");
const char* const kFrameMessage = wxTRANSLATE("\"%s\" is running.\nThe frame, the work area and the time map move "
                                              "only with it until it ends or is stopped.");
const char* const kKeyMessage =
    wxTRANSLATE("\"%s\" is running.\nThe window's keys wait until it ends or is stopped.");
const char* const kHeldMessage =
    wxTRANSLATE("\"%s\" is running.\nThe window's commands wait until it ends or is stopped.");
const char* const kHeldStatus = wxTRANSLATE("\"%s\" is running; the windows wait for it.");

} // namespace

FrameMain_cls::RunKind FrameMain_cls::GetRunKind()
{
    if (dataExport != RunKind::None) return dataExport;
    if (isoRun.active) return RunKind::IsosurfaceSequence;
    if (views && views->IsRecordingImageSequence()) return RunKind::ImageSequence;
    PovRay_cls* povRay = GetPovRay().GetController();
    if (povRay && povRay->exportRunning) return RunKind::PovAnimation;
    if (IsPovExportBusy()) return RunKind::PovExport;
    // A sequence holds the data from its click on: through its own
    // questions and until its first frame, a drop or an open would change
    // the scene it was started on.
    if (isoSequenceExport && isoSequenceExport->exporting) return RunKind::IsosurfaceSequence;
    if (ImgSequence_cls* images = core ? core->GetImageSequence() : nullptr; images && (images->rendering || images->asking))
        return RunKind::ImageSequence;
    return RunKind::None;
}

wxString FrameMain_cls::GetRunHoldingData()
{
    switch (GetRunKind()) {
    case RunKind::IsosurfaceSequence:
        return wxGetTranslation(wxT("Export isosurface sequence"));
    case RunKind::ImageSequence:
        return wxGetTranslation(wxT("Save image sequence"));
    case RunKind::PovAnimation: {
        PovRay_cls* povRay = GetPovRay().GetController();
        return povRay && povRay->renderFlag ? wxGetTranslation(wxT("Export and Render Animation"))
                                            : wxGetTranslation(wxT("PovRay Export Animation"));
    }
    case RunKind::PovExport:
        return wxGetTranslation(wxT("PovRay Export"));
    case RunKind::DF3Sequence:
        return wxGetTranslation(wxT("Export DF3 sequence"));
    case RunKind::ImageSlices:
        return wxGetTranslation(wxT("Export image sequence for a snap"));
    case RunKind::None:
        break;
    }
    return wxString();
}

bool FrameMain_cls::RefuseWhileRunHoldsData() { return RefuseWhileRunHoldsData(kDataMessage); }

bool FrameMain_cls::RefuseWhileRunHoldsData(const wxString& message)
{
    const wxString run = GetRunHoldingData();
    if (run.empty()) return false;
    ShowMessageBox(this, wxString::Format(wxGetTranslation(message), run), run);
    return true;
}

bool FrameMain_cls::RefuseCommandWhileRunHoldsData(int commandId, bool fromKey)
{
    const RunKind run = GetRunKind();
    if (run == RunKind::None) return false;
    const char* message = nullptr;
    if (Holds(kDataChangingCommands, commandId)) {
        message = kDataMessage;
    } else if (commandId == cmd::Undo || commandId == cmd::Redo) {
        message = kHistoryMessage;
    } else if (Holds(kFrameCommands, commandId)) {
        message = kFrameMessage;
    } else if (Holds(kRunCommands, commandId)) {
        // A run's own commands show its dialog (with its Abort button) or,
        // for the animation export, stop it.
        if (IsOwnCommand(run, commandId)) return false;
        message = kRunMessage;
        // The dialog that asked turned its button into "Abort" already.
        if (commandId == cmd::RunIsosurfaceSequence && isoSequenceExport) isoSequenceExport->ResetExportButton();
        if (commandId == cmd::RunImageSequence && core && core->GetImageSequence())
            core->GetImageSequence()->ResetRenderButton();
    } else if (run == RunKind::ImageSequence && (commandId == cmd::SaveSnapshot || commandId == cmd::CopySnapshot)) {
        // View 0's snapshots are the sequence's frames meanwhile: a snapshot
        // asked for would be lost, or go to the clipboard after the run.
        message = kRunMessage;
    } else if (GetMenuBar() && GetMenuBar()->FindItem(commandId)) {
        // The menus are held: a command of theirs comes from its key, or
        // from outside the user's reach, and waits as the items do.
        message = fromKey ? kKeyMessage : kHeldMessage;
    } else {
        return false;
    }
    return RefuseWhileRunHoldsData(message);
}

bool FrameMain_cls::IsOwnCommand(RunKind run, int commandId)
{
    switch (run) {
    case RunKind::IsosurfaceSequence:
        return commandId == cmd::ExportIsosurfaceSequence || commandId == cmd::RunIsosurfaceSequence;
    case RunKind::ImageSequence:
        return commandId == cmd::SaveImageSequence || commandId == cmd::RunImageSequence;
    case RunKind::PovAnimation:
        return commandId == cmd::PovExportAnimation || commandId == cmd::PovRenderAnimation;
    default:
        return false;
    }
}

bool FrameMain_cls::RefuseFrameMove()
{
    const wxString run = GetRunHoldingData();
    if (run.empty()) return false;
    runStatusText = wxString::Format(wxGetTranslation(wxT("\"%s\" is running: the frame moves only with it.")), run);
    SetStatus(runStatusText, 0);
    return true;
}

bool FrameMain_cls::RefuseKeyDuringRun(const wxKeyEvent& event)
{
    int32_t modifiers = 0;
    if (event.AltDown()) modifiers |= ShortcutManager_cls::kModifierAlt;
    if (event.ControlDown()) modifiers |= ShortcutManager_cls::kModifierCtrl;
    if (event.ShiftDown()) modifiers |= ShortcutManager_cls::kModifierShift;
    const int32_t commandId = shortcuts->CommandOfKey(modifiers, event.GetKeyCode());
    if (commandId < 0) return false;
    const RunKind run = GetRunKind();
    if (commandId > 0) {
        if (RefuseCommandWhileRunHoldsData(commandId, true)) return true;
        // The run's own commands: its dialog, or the export's stop.
        if (IsOwnCommand(run, commandId)) return RunShortcut(event);
    } else if ((run == RunKind::IsosurfaceSequence || run == RunKind::ImageSequence) &&
               shortcuts->IsTimeLineKey(modifiers, event.GetKeyCode())) {
        // The scene time refuses a frame key on the status line, as it
        // refuses the time line's own buttons: a box per arrow key would
        // bury the sequence's progress.
        return RunShortcut(event);
    }
    RefuseWhileRunHoldsData(kKeyMessage);
    return true;
}

void FrameMain_cls::UpdateRunHold()
{
    const RunKind run = GetRunKind();
    // Another run (an export's questions end and its frames begin), or one
    // that shows or closes its waiting box, keeps other parts working: held
    // anew.
    wxWindow* const waitBox = run == RunKind::None ? nullptr : runWaitWindow.get();
    if ((run != heldRun || waitBox != heldWaitWindow) && runHold.IsHeld()) {
        runHold.Release();
        EndRunStatus();
    }
    heldRun = run;
    heldWaitWindow = waitBox;
    if (run == RunKind::None) return;
    RunWindowHold_cls::Kept kept;
    switch (run) {
    case RunKind::IsosurfaceSequence:
        if (isoSequenceExport && isoSequenceExport->GetDialog())
            kept.controls.push_back(isoSequenceExport->GetDialog()->GetExportButton());
        break;
    case RunKind::ImageSequence:
        if (ImgSequence_cls* images = core ? core->GetImageSequence() : nullptr; images && images->GetDialog())
            kept.controls.push_back(images->GetDialog()->GetRenderButton());
        break;
    case RunKind::PovAnimation:
        if (PovRay_cls* povRay = GetPovRay().GetController())
            if (auto* settings = dynamic_cast<PovRayGUI_cls*>(povRay->GetGUI())) {
                kept.controls.push_back(settings->GetExportAnimButton());
                kept.controls.push_back(settings->GetRenderAnimButton());
            }
        break;
    case RunKind::DF3Sequence:
    case RunKind::ImageSlices:
        if (dataExportWindow) kept.windows.push_back(dataExportWindow.get());
        break;
    default:
        break;
    }
    if (waitBox) kept.windows.push_back(waitBox);
    for (int id : {cmd::ExportIsosurfaceSequence, cmd::SaveImageSequence, cmd::PovExportAnimation,
                   cmd::PovRenderAnimation})
        if (IsOwnCommand(run, id)) kept.commands.push_back(id);
    const bool first = !runHold.IsHeld();
    runHold.Hold(*this, kept, GetCanvas(0));
    if (first) {
        // SetStatus takes the line's text off before it shows the run's.
        statusBeforeRun = statusCounts[0] > 0 ? statusTexts[0] : wxString();
        statusLineBeforeRun = statusLines[0].empty() ? wxString() : statusLines[0].back();
        runStatusText = wxString::Format(wxGetTranslation(kHeldStatus), GetRunHoldingData());
        SetStatus(runStatusText, 0);
    }
}

void FrameMain_cls::EndRunStatus()
{
    // A text given during the run (its end, a refusal) stays: it is newer
    // than the one from before.
    if (!runStatusText.empty() && statusTexts[0] == runStatusText) {
        const wxString text = statusBeforeRun;
        const wxString line = statusLineBeforeRun;
        RunOutsidePaint(&statusBeforeRun, this, [this, text, line] {
            PopStatus(0);
            if (!text.empty()) PushStatus(text, line, 0);
        });
    }
    runStatusText.clear();
    statusBeforeRun.clear();
    statusLineBeforeRun.clear();
}

void FrameMain_cls::BeginDataExport(RunKind kind, wxWindow* progress)
{
    dataExport = kind;
    dataExportWindow = progress;
    UpdateRunHold();
}

void FrameMain_cls::EndDataExport()
{
    dataExport = RunKind::None;
    dataExportWindow = nullptr;
    UpdateRunHold();
}

void FrameMain_cls::SetRunWaitWindow(wxWindow* box)
{
    runWaitWindow = box;
    UpdateRunHold();
}

bool FrameMain_cls::TryBefore(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_MENU && RefuseCommandWhileRunHoldsData(event.GetId())) {
        // The menu ticked its item before asking.
        if (event.GetId() == cmd::UseTimeRemap && GetMenuBar() && GetMenuBar()->FindItem(cmd::UseTimeRemap))
            GetMenuBar()->Check(cmd::UseTimeRemap, GetSceneTime().IsTimeRemapOn());
        if (event.GetId() == cmd::ToolTip && GetMenuBar() && GetMenuBar()->FindItem(cmd::ToolTip) && core)
            GetMenuBar()->Check(cmd::ToolTip, core->GetToolTipItem().flag);
        return true;
    }
    if (CommitFieldBeforeCommand(event)) return true;
    return wxFrame::TryBefore(event);
}
