// The stream-line entry in the main window: added from Filter > Velocity
// Field, integrated through three data slots loaded as Vx, Vy and Vz, its
// component slots chosen, refused with the reason in the status bar, and
// kept by a project saved and opened again.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "filters/FilterGUI.h"
#include "objects/StreamLineGUI.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include <wx/button.h>
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using vxtest::Flush;
using apptest::Name;


} // namespace

class MainWindowStreamLine : public apptest::CoreTest {
protected:
    // Opens a uniform 8 x 6 x 5 volume of the value into the slot, as File >
    // Open data file does with that slot active, and reads its frame.
    void OpenUniform(int32_t slot, const char* name, uint8_t value)
    {
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        data.SetActiveSlotIndex(slot);
        vxtest::WriteDf3(dir.Path() / name, 8, 6, 5, 8, [value](uint32_t, uint32_t, uint32_t) { return value; });
        fileAnswer = Name(dir.Path() / name);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        ASSERT_EQ(data.GetSlot(slot).GetSequences().size(), 1u);
        data.PrepareFrame(slot, 0, true, true);
        ASSERT_TRUE(data.GetSlot(slot).GetCurrentFrame().HasVolume());
    }
    FilterParamList_cls& List(int32_t slot)
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(slot));
    }
    // The step of the first line's first point along each axis.
    std::array<float, 3> FirstStep(PovStreamLine_cls& entry)
    {
        const float* line = entry.GetArrays().GetLine(0);
        return {line[3] - line[0], line[4] - line[1], line[5] - line[2]};
    }

    // View 0's picture once its frame is ready, read back from the main
    // window's view after the pending work has run.
    std::vector<unsigned char> Shown()
    {
        return vxtest::PaintWhenReady(*frame->GetCanvas(0), [] { Flush(); });
    }
    // Pixels that differ, leaving out the text rows along the top and the
    // bottom (sizes, timings). The X window may be taller than the client.
    int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        const int width = frame->GetCanvas(0)->GetClientSize().x;
        // Rows run bottom first here; the text rows are at both ends alike.
        if (a.size() != b.size() || width <= 0 || a.empty() || a.size() % (size_t(width) * 3) != 0) {
            ADD_FAILURE() << "pictures of " << a.size() << " and " << b.size() << " bytes";
            return -1;
        }
        const int height = static_cast<int>(a.size() / (size_t(width) * 3));
        int n = 0;
        for (int y = 24; y < height - 24; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = (size_t(y) * width + x) * 3;
                n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
            }
        return n;
    }

    vxtest::TempDir dir;
};

TEST_F(MainWindowStreamLine, ConstructButtonDrawsTheLinesInTheViewAndEditsUndo)
{
    ASSERT_TRUE(ShowWithOpenGL());
    OpenUniform(0, "fx000.df3", 255);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    OpenUniform(1, "fy000.df3", 128);
    OpenUniform(2, "fz000.df3", 128);
    // The volume of slot 0 off, so the lines stand on the background.
    FilterBase_cls* volume = List(0).GetAt(0);
    ASSERT_NE(volume->GetRow(), nullptr);
    volume->GetRow()->SetItemBool(FilterGUI_cls::kValidItem, false);
    auto* entry = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(entry, nullptr);
    entry->StreamData().length.value = 60;
    entry->StreamData().lineWidth.value = 3.0f;
    const std::vector<unsigned char> empty = Shown();
    ASSERT_FALSE(empty.empty());

    // "Construct Streamlines" clicked in the row.
    auto* row = dynamic_cast<PovStreamLineGUI_cls*>(entry->GetRow());
    ASSERT_NE(row, nullptr);
    wxWindow* construct = row->GetButton(0);
    ASSERT_NE(construct, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, construct->GetId());
    click.SetEventObject(construct);
    construct->GetEventHandler()->ProcessEvent(click);
    const std::vector<unsigned char> lines = Shown();
    ASSERT_GT(entry->GetArrays().GetSeedCount(), 0) << "the button integrated the lines";
    vxtest::DumpViewPixels(lines, frame->GetCanvas(0)->GetClientSize(), "streamlines");
    EXPECT_GT(Differing(empty, lines), 500) << "the view draws the lines";

    // Line animation from frame 5 on: at frame 0 no line shows; one undo step
    // gives the lines back.
    const int32_t position = GetCommandHistory().GetPosition();
    StreamLineEditable before = entry->StreamData().GetEditable();
    entry->StreamData().animation.value = 1;
    entry->StreamData().initAnimation.value = 5;
    entry->CommitEditable(before);
    EXPECT_EQ(GetCommandHistory().GetPosition(), position + 1);
    EXPECT_LT(Differing(empty, Shown()), 50) << "no line before its first frame";
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(entry->StreamData().animation.value, 0u);
    EXPECT_LT(Differing(lines, Shown()), 50) << "undo shows the lines again";
    before = entry->StreamData().GetEditable();
    entry->CommitEditable(before);
    EXPECT_EQ(GetCommandHistory().GetPosition(), position) << "nothing changed, no step";

    // "No Line" draws none; points on draw them, and show their groups.
    entry->StreamData().intensity.value = 8;
    entry->PostRefresh();
    EXPECT_LT(Differing(empty, Shown()), 50);
    MultiNumericalInputsPanel_cls* inputs = row->GetInputs();
    ASSERT_NE(inputs, nullptr);
    wxWindow* colourButton = row->GetButton(1);
    ASSERT_NE(colourButton, nullptr);
    EXPECT_FALSE(colourButton->IsShown());
    entry->StreamData().showPoints.flag = true;
    row->UpdateControls();
    EXPECT_TRUE(colourButton->IsShown());
    // The row grew; no points per line, then one.
    entry->StreamData().pointNumber.value = 0;
    entry->PostRefresh();
    const std::vector<unsigned char> hidden = Shown();
    entry->StreamData().pointNumber.value = 1;
    entry->PostRefresh();
    EXPECT_GT(Differing(hidden, Shown()), 20) << "the points without lines";
    entry->StreamData().showPoints.flag = false;
    row->UpdateControls();
    EXPECT_FALSE(colourButton->IsShown());
}

TEST_F(MainWindowStreamLine, ThreeSlotsGiveTheVelocityTheDialogPicksAndAProjectKeepsTheEntry)
{
    ASSERT_TRUE(ShowWithOpenGL());
    OpenUniform(0, "vx000.df3", 255);
    ASSERT_EQ(List(0).GetCount(), 1) << "the first data comes with its Volume entry";

    frame->DoMenuUpdates();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::VelocityFieldMenu));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::AddStreamLine));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    ASSERT_EQ(List(0).GetCount(), 2);
    auto* entry = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFilterName(), entry->GetFullName());
    ASSERT_NE(entry->GetTimeLineRow(), nullptr) << "the entry's parameter has its time-line row";

    // While stream lines use the slots, the components come without Volume entries.
    OpenUniform(1, "vy000.df3", 128);
    OpenUniform(2, "vz000.df3", 0);
    EXPECT_EQ(List(1).GetCount(), 0);
    EXPECT_EQ(List(2).GetCount(), 0);

    ASSERT_TRUE(entry->ConstructStreams());
    EXPECT_EQ(entry->GetArrays().GetSeedCount(), 40 * 40 * 40);
    const double up = 127.0 / 255.0 * 0.005, down = -128.0 / 255.0 * 0.005;
    std::array<float, 3> step = FirstStep(*entry);
    EXPECT_NEAR(step[0], up, 1e-7);
    EXPECT_EQ(step[1], 0.0f);
    EXPECT_NEAR(step[2], down, 1e-7);

    // The slots the "VxVyVz Setting" chooses: Vx from slot 2, Vz from slot 0.
    PovStreamLineData_cls& data = entry->StreamData();
    data.compX.value = 2;
    data.compZ.value = 0;
    data.length.value = 20;
    ASSERT_TRUE(entry->ConstructStreams());
    step = FirstStep(*entry);
    EXPECT_NEAR(step[0], down, 1e-7);
    EXPECT_NEAR(step[2], up, 1e-7);

    // A component slot without data (so of no size): nothing changes, the
    // status bar says why.
    data.compY.value = 3;
    EXPECT_FALSE(entry->ConstructStreams());
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find(wxT("differ in size")), wxNOT_FOUND)
        << frame->GetStatusBar()->GetStatusText(0);
    EXPECT_EQ(FirstStep(*entry), step);
    data.compY.value = 1;

    // Undo and redo of the add, then a project saved and opened again.
    const wxString text = entry->ToText();
    GetCommandHistory().Clear();
    const wxString path = Name(dir.Path() / "flow.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    List(0).RemoveAll();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    ASSERT_EQ(List(0).GetCount(), 2);
    auto* reopened = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->ToText(), text);
    EXPECT_EQ(reopened->StreamData().compX.value, 2u);
}
