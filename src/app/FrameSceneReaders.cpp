// A command finds what the windows show: text typed into a field is taken
// before it runs.
//
// A value typed into a field is the scene's only once the field commits it
// (on a focus change, Tab or Enter). A key pressed while the caret is still
// in the field, or a menu item chosen then (a menu does not take the
// keyboard focus), would otherwise run on the scene before the typing: a
// save or an export writes the old value, and a command that rebuilds the
// rows or refreshes the windows (a new entry, Undo, Redo, a project read)
// writes the model over the typed text, which is then lost. So every command
// of the menus and the shortcut table, and every command that reads the
// scene however it comes (a tool window's button posts it too), commits the
// field being typed in first, as a focus change does: one edit, one undo
// step, and the events it sets off have run when the handler starts. The
// commands reach the window by id, so they are caught here, before any
// handler.
#include <algorithm>
#include <array>

#include <wx/menu.h>

#include "app/FrameMain.h"
#include "app/ShortcutManager.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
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

bool FrameMain_cls::IsUserCommand(int commandId) const
{
    if (ReadsScene(commandId)) return true;
    if (wxMenuBar* bar = GetMenuBar(); bar && bar->FindItem(commandId)) return true;
    return shortcuts && shortcuts->PostsCommand(commandId);
}

bool FrameMain_cls::CommitFieldBeforeCommand(const wxEvent& event)
{
    // An export in progress serves events between its frames with the
    // window's fields disabled; its stop command must not run others.
    if (event.GetEventType() != wxEVT_MENU || !IsUserCommand(event.GetId()) || IsPovExportBusy()) return false;
    const bool typed = HasTypedText();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t before = history.GetPosition();
    CommitFocusedField();
    // Undo takes back the typing. A typed value the model held already made
    // no step: the field shows it, and the edit before it stays.
    return event.GetId() == cmd::Undo && typed && history.GetPosition() == before;
}
