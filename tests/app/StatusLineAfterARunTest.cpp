// The status line names a run while it goes on and, once it has ended,
// shows again what it showed before the run: the text and its time of day.
// A menu the user opens and closes meanwhile (F10, then Escape, typed
// through the X server) changes nothing of that; Escape closes the menu
// rather than running the window's Escape shortcut behind it. A line the
// program gives while a menu is open (a run's end, lines built) stays when
// the menu closes: the line from before the menu does not come back.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "SlotZeroWindow.h"
#include "WindowActivation.h"
#include "app/Main.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"
#include "support/GtkLookUp.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"

namespace statusafterrun {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

constexpr uint32_t kEdge = 8;
constexpr int kFrames = 3;
// The run's frames: the window answers the user between any two of them,
// and these many take long enough for a menu to open and close meanwhile.
constexpr int kSceneFrames = 60;

class StatusLineAfterARun : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Small views paint fast, so that the run's frames come at its pace.
        frame->SetSize(600, 480);
        for (int f = 0; f < kFrames; ++f)
            vxtest::WriteDf3(dir / ("ball00" + std::to_string(f) + ".df3"), kEdge, kEdge, kEdge, 8,
                             [](uint32_t x, uint32_t y, uint32_t z) {
                                 const double r = std::hypot(x - 3.5, y - 3.5, z - 3.5);
                                 return static_cast<uint32_t>(std::max(0.0, 230.0 - 60.0 * r));
                             });
        OpenInSlotZero(dir / "ball000.df3");
        SceneTime_cls& time = frame->GetSceneTime();
        time.SetSceneLength(kSceneFrames - 1);
        time.workMin.value = 0;
        time.workMax.value = kSceneFrames - 1;
        fs::create_directories(dir / "out");
    }

    wxString Status() { return frame->GetStatusBar()->GetStatusText(0); }
    bool Running() { return frame->GetRunKind() != FrameMain_cls::RunKind::None; }

    // The "File" menu is on the screen.
    bool FileMenuShown()
    {
        using IsMapped = int (*)(void*);
        static const auto isMapped = vxtest::LookUpGtk<IsMapped>("gtk_widget_get_mapped");
        wxMenu* file = frame->GetMenuBar()->GetMenu(0);
        return isMapped && file->m_menu && isMapped(file->m_menu);
    }
};

// An isosurface sequence, started by a click on its dialog's Export button,
// with the menu bar opened and closed with the keyboard while it runs.
TEST_F(StatusLineAfterARun, AfterAnIsosurfaceSequenceWithAMenuOpenedMeanwhileTheLineShowsWhatItShowedBefore)
{
    ASSERT_NE(AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface), nullptr);
    ExportIsosurfSeq_cls& meshes = *frame->GetIsosurfaceSequenceExport();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return meshes.IsGUIShown() && meshes.GetDialog()->IsShownOnScreen(); }));
    meshes.SetFileName(Name(dir / "out" / "b0000.obj"));
    frame->SetFramePeriod(50);
    const wxString before = Status();

    vxtest::ClickMiddle(meshes.GetDialog()->GetExportButton());
    ASSERT_TRUE(vxtest::WaitUntil([this] { return Running(); })) << "the click started the run";
    EXPECT_NE(Status(), before) << "the status line names the run";
    // The menu bar opened and closed with the keyboard, as a user does
    // who looks for a command and lets it be.
    ASSERT_TRUE(apptest::ActivateWindow(frame));
    vxtest::TypeKey(WXK_F10);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return FileMenuShown(); })) << "F10 opened the \"File\" menu";
    vxtest::TypeKey(WXK_ESCAPE);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return !FileMenuShown(); })) << "Escape closed it";
    ASSERT_TRUE(Running()) << "the menu was opened and closed while the run went on";
    ASSERT_TRUE(vxtest::WaitUntil([this] { return !Running(); }, 60000)) << "the run ended";
    Flush();
    EXPECT_EQ(Status(), before) << "the status line after the run";
}

// The user opens "File" with F10 and walks its items, whose help the line
// shows; the program gives a line of its own meanwhile; Escape closes the
// menu. Once with the program's line given before any item is walked
// over, once after.
TEST_F(StatusLineAfterARun, ALineGivenWhileAMenuIsOpenStaysWhenItCloses)
{
    struct Case {
        const char* what;
        int downsBefore;
        int downsAfter;
    };
    const Case cases[] = {{"given between two items' help", 1, 1}, {"given after the last item's help", 2, 0}};
    ASSERT_TRUE(apptest::ActivateWindow(frame));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->SetStatus(wxT("before the menu"), 0);
        Flush();
        const wxString before = Status();
        vxtest::TypeKey(WXK_F10);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return FileMenuShown(); })) << "F10 opened the \"File\" menu";
        for (int i = 0; i < c.downsBefore; ++i) vxtest::TypeKey(WXK_DOWN);
        Flush();
        ASSERT_NE(Status(), before) << "the line shows the items' help";
        frame->SetStatus(wxString::Format(wxT("given while the menu is open (%s)"), c.what), 0);
        const wxString given = frame->GetStatusBar()->GetStatusText(0);
        for (int i = 0; i < c.downsAfter; ++i) vxtest::TypeKey(WXK_DOWN);
        vxtest::TypeKey(WXK_ESCAPE);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return !FileMenuShown(); })) << "Escape closed it";
        Flush();
        EXPECT_EQ(Status(), given) << "the line after the menu closed";
    }
}

} // namespace statusafterrun
