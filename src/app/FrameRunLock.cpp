// The data a run in progress reads stays as it is until the run ends.
//
// The isosurface sequence and the image sequence play the work area frame by
// frame through the main loop, and the POV-Ray exports dispatch events
// between their frames: any command that would replace, add to, reload or
// close a slot's data, or open a project, would make the rest of the run
// write another data's frames (or, from a project, another name and folder).
// Every such command is stopped here, before its handler (and before any
// file dialog it would show), with a message naming the run; a dropped file
// (DnDFile.cpp) and a change of the "Down Size" page ask the same question.
// Undo and Redo wait too: a step may be a "Down Size" change.
#include <algorithm>
#include <array>

#include <wx/intl.h>

#include "app/FrameMain.h"
#include "core/CommandIds.h"
#include "core/MessageBox.h"
#include "povray/PovRay.h"

namespace {

// The commands that change what a slot holds or open a project. Their
// keyboard shortcuts post the same ids.
constexpr std::array<int, 9> kDataChangingCommands = {
    cmd::OpenProject,      cmd::OpenDataFile,          cmd::AppendDataFile,
    cmd::OpenDataFileByName, cmd::AppendDataFileByName, cmd::ImportCameraPath,
    cmd::ImportRenderParameter, cmd::CloseActiveData,   cmd::ReloadData,
};

bool ChangesRunData(const wxEvent& event)
{
    return event.GetEventType() == wxEVT_MENU &&
           std::find(kDataChangingCommands.begin(), kDataChangingCommands.end(), event.GetId()) !=
               kDataChangingCommands.end();
}

// A step back or forth may be a "Down Size" change, which reloads the data.
bool StepsHistory(const wxEvent& event)
{
    return event.GetEventType() == wxEVT_MENU && (event.GetId() == cmd::Undo || event.GetId() == cmd::Redo);
}

} // namespace

wxString FrameMain_cls::GetRunHoldingData()
{
    if (isoRun.active) return wxGetTranslation(wxT("Export isosurface sequence"));
    if (views && views->IsRecordingImageSequence()) return wxGetTranslation(wxT("Save image sequence"));
    PovRay_cls* povRay = GetPovRay().GetController();
    if (povRay && povRay->exportRunning)
        return povRay->renderFlag ? wxGetTranslation(wxT("Export and Render Animation"))
                                  : wxGetTranslation(wxT("PovRay Export Animation"));
    if (IsPovExportBusy()) return wxGetTranslation(wxT("PovRay Export"));
    return wxString();
}

bool FrameMain_cls::RefuseWhileRunHoldsData()
{
    return RefuseWhileRunHoldsData(wxTRANSLATE("\"%s\" is running.\nData files and projects cannot be opened, "
                                               "appended, reloaded or closed until it ends or is stopped."));
}

bool FrameMain_cls::RefuseWhileRunHoldsData(const wxString& message)
{
    const wxString run = GetRunHoldingData();
    if (run.empty()) return false;
    ShowMessageBox(this, wxString::Format(wxGetTranslation(message), run), run);
    return true;
}

bool FrameMain_cls::TryBefore(wxEvent& event)
{
    if (ChangesRunData(event) && RefuseWhileRunHoldsData()) return true;
    if (StepsHistory(event) &&
        RefuseWhileRunHoldsData(wxTRANSLATE("\"%s\" is running.\nUndo and Redo wait until it ends or is stopped: "
                                            "a step may change the data it reads.")))
        return true;
    CommitFieldBeforeSceneRead(event);
    return wxFrame::TryBefore(event);
}
