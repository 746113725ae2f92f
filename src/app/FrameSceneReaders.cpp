// The commands that read the scene into a file, a picture or a render read
// what the windows show.
//
// A value typed into a field is the scene's only once the field commits it
// (on a focus change, Tab or Enter). A save key pressed while the caret is
// still in the field, or a menu item chosen then (a menu does not take the
// keyboard focus), would write the value before the typing. So every such
// command commits the focused field first, as a focus change does: one edit,
// one undo step, and the events it sets off have run when the handler
// starts. The commands reach the window by id from keys, menus and the tool
// windows' buttons alike, so they are caught here, before any handler.
#include <algorithm>
#include <array>

#include "app/FrameMain.h"
#include "core/CommandIds.h"
#include "widgets/FieldCommit.h"

namespace {

// Quit keeps the settings through ConfirmQuit, which the close box reaches
// too; it commits there.
constexpr std::array<int, 16> kSceneReadingCommands = {
    cmd::SaveProject,        cmd::SaveProjectAs,         cmd::ExportDF3Snap,
    cmd::ExportDF3Sequence,  cmd::ExportImageSequence,   cmd::ExportIsosurface,
    cmd::ExportIsosurfaceSequence, cmd::RunIsosurfaceSequence, cmd::SaveSnapshot,
    cmd::CopySnapshot,       cmd::SaveImageSequence,     cmd::RunImageSequence,
    cmd::PovExportSnap,      cmd::PovExportAnimation,    cmd::PovRenderSnap,
    cmd::PovRenderAnimation,
};

} // namespace

bool FrameMain_cls::ReadsScene(int commandId)
{
    return std::find(kSceneReadingCommands.begin(), kSceneReadingCommands.end(), commandId) !=
           kSceneReadingCommands.end();
}

void FrameMain_cls::CommitFieldBeforeSceneRead(const wxEvent& event)
{
    // An export in progress serves events between its frames with the
    // window's fields disabled; its stop command must not run others.
    if (event.GetEventType() != wxEVT_MENU || !ReadsScene(event.GetId()) || IsPovExportBusy()) return;
    CommitFocusedField();
}
