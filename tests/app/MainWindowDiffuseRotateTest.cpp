// Inverse diffusion and data rotation added in the running main window as a
// user adds them: from the Filter menu, moved before the Volume entry from
// the row's context menu, edited in their rows and the advanced dialog. The
// filtered frame and view 0 show each change, and each undo takes it back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "app/Main.h"
#include "core/SceneTime.h"
#include "filters/DataRotate.h"
#include "filters/FilterParamList.h"
#include "filters/InvDiffuse.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/SelfDrawnKit.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kBarVolumeSize = 32;
constexpr int32_t kBarFrames = 3;
constexpr unsigned kBarBackground = 30;
constexpr unsigned kBarDensity = 200;

// A bar along x (y 4..9) whose density rises over four slices below z = 8
// and falls over four above z = 23, in a faint background.
unsigned BarDensity(uint32_t x, uint32_t y, uint32_t z)
{
    if (x < 2 || x > 29 || y < 4 || y > 9) return kBarBackground;
    const int fromEdge = std::min<int>(z, 31 - int(z));
    return std::clamp<int>(int(kBarBackground) + (fromEdge - 3) * 40, kBarBackground, kBarDensity);
}

class MainWindowDiffuseRotate : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        for (int f = 0; f < kBarFrames; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "bar%03d.df3", f);
            vxtest::WriteDf3(dir / name, kBarVolumeSize, kBarVolumeSize, kBarVolumeSize, 8, BarDensity);
        }
        // Each frame is filtered at its own scene frame, not ahead in idle time.
        frame->GetDataController()->prefetch = 0;
        frame->GetDataController()->quickShow = 0;
        core->OpenData(Name(dir / "bar000.df3"));
        Flush();
        TakeSlotZero();
        ASSERT_EQ(frame->GetSceneTime().GetSceneLength(), kBarFrames - 1);
    }

    std::vector<unsigned char> ShowFrame(int32_t f)
    {
        frame->GetSceneTime().SetCurrentFrame(f);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::FullRefresh);
        Flush();
        return Paint();
    }
    // The largest step between neighbouring slices in the bar's column.
    int Steepness()
    {
        int steepest = 0;
        for (uint32_t z = 0; z + 1 < kBarVolumeSize; ++z)
            steepest = std::max(steepest, std::abs(Filtered(16, 6, z + 1) - Filtered(16, 6, z)));
        return steepest;
    }
};

TEST_F(MainWindowDiffuseRotate, MoreIterationsSteepenTheEdgesAcrossSlicesAndUndoTakesThemBack)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = Paint();
    ASSERT_FALSE(plain.empty());
    const int raw = Steepness();
    ASSERT_EQ(raw, 40);
    auto* diffuse = AddFromMenu<InvDiffuse_cls>(cmd::AddInverseDiffuse);
    ASSERT_NE(diffuse, nullptr);
    RowMenu(diffuse, FilterPanels_cls::kMenuUp);
    ASSERT_EQ(list->GetAt(0), diffuse);
    const std::vector<unsigned char> once = Paint();
    const int steepOnce = Steepness();
    EXPECT_GT(steepOnce, raw);
    EXPECT_EQ(Filtered(16, 20, 16), int(kBarBackground)) << "flat density stays";

    // Four iterations typed into the row's spin field.
    auto& row = static_cast<InvDiffuseGUI_cls&>(*diffuse->GetRow());
    auto* spin = dynamic_cast<AtoiSpinCtrl_cls*>(row.GetInputs()->items[row.GetIterationItem()].control);
    ASSERT_NE(spin, nullptr);
    const int32_t before = history.GetPosition();
    spin->SetValue(4);
    spin->CommitValue(true);
    Flush();
    EXPECT_EQ(diffuse->GetDiffuseData().iterations.value, 4);
    EXPECT_EQ(history.GetPosition(), before + 1);
    const std::vector<unsigned char> four = Paint();
    EXPECT_GT(Steepness(), steepOnce);
    EXPECT_GT(Differing(four, once), 0);
    EXPECT_GT(Differing(four, plain), Differing(once, plain));

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(diffuse->GetDiffuseData().iterations.value, 1);
    EXPECT_EQ(Differing(Paint(), once), 0);
    EXPECT_EQ(Steepness(), steepOnce);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    Paint();
    EXPECT_EQ(Steepness(), raw) << "the undone move leaves it behind the Volume entry";
}

TEST_F(MainWindowDiffuseRotate, AnglesKeyedAtTwoFramesTurnTheBarAndAnUndoneDeleteKeepsTheKeys)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = ShowFrame(0);
    auto* rotate = AddFromMenu<DataRotate_cls>(cmd::AddDataRotate);
    ASSERT_NE(rotate, nullptr);
    auto& row = static_cast<DataRotateGUI_cls&>(*rotate->GetRow());
    auto* axis = dynamic_cast<wxComboBox*>(row.GetInputs()->items[row.GetAxisItem()].control);
    ASSERT_NE(axis, nullptr);
    vxtest::ChooseComboText(axis, wxT("Z"));
    EXPECT_EQ(rotate->RotateData().axis.value, 2u);
    RowMenu(rotate, FilterPanels_cls::kMenuUp);
    ASSERT_EQ(list->GetAt(0), rotate);

    // With the angle animated (the time-line row's switch), 90 typed at the
    // last frame keys it there; frame 0 keeps its key of 0.
    rotate->GetParameter()->SetTimeDependentFlag(true);
    ShowFrame(kBarFrames - 1);
    auto* angle = dynamic_cast<AtofTextCtrl_cls*>(row.GetInputs()->items[row.GetAngleItem()].control);
    ASSERT_NE(angle, nullptr);
    angle->SetValue(90.0);
    row.GetInputs()->TransferFromControls(row.GetAngleItem());
    Flush();
    ASSERT_EQ(rotate->GetParameter()->GetKeyCount(), 2);

    const std::vector<unsigned char> straight = ShowFrame(0);
    EXPECT_GT(Filtered(20, 6, 16), 150) << "at angle 0 the bar lies along x";
    EXPECT_LT(Filtered(7, 20, 16), 60);
    EXPECT_LT(Differing(straight, plain), Differing(ShowFrame(kBarFrames - 1), plain));
    const std::vector<unsigned char> turned = ShowFrame(kBarFrames - 1);
    EXPECT_LT(Filtered(20, 6, 16), 60) << "at 90 degrees about Z it lies along y";
    EXPECT_GT(Filtered(7, 20, 16), 150);
    EXPECT_GT(Differing(turned, straight), 100);

    // Halfway the corners turn in from outside the volume: trimmed to 0,
    // or the border's faint density once "trim outside" is cleared.
    ShowFrame(1);
    EXPECT_EQ(Filtered(0, 0, 16), 0);
    const std::vector<unsigned char> trimmed = Paint();
    SetAdvancedBox(rotate, 0, false);
    EXPECT_FALSE(rotate->RotateData().trim.flag);
    const std::vector<unsigned char> held = Paint();
    EXPECT_EQ(Filtered(0, 0, 16), int(kBarBackground));
    EXPECT_GT(Differing(held, trimmed), 0);
    // Nearest voxels: the bar's slanted edges lose their blended densities.
    auto blended = [&] {
        int count = 0;
        for (uint32_t y = 0; y < kBarVolumeSize; ++y)
            for (uint32_t x = 0; x < kBarVolumeSize; ++x) {
                const int v = Filtered(x, y, 16);
                count += v != int(kBarDensity) && v != int(kBarBackground) && v != 0;
            }
        return count;
    };
    ASSERT_GT(blended(), 0);
    SetAdvancedBox(rotate, 1, false);
    EXPECT_FALSE(rotate->RotateData().bilinear.flag);
    EXPECT_GT(Differing(Paint(), held), 0);
    EXPECT_EQ(blended(), 0);

    // Delete the entry from its row's menu at the last frame, then undo:
    // the entry comes back with its keys and shows the keyed angle.
    ShowFrame(kBarFrames - 1);
    const std::vector<unsigned char> before = Paint();
    const int32_t step = history.GetPosition();
    RowMenu(rotate, FilterPanels_cls::kMenuDelete);
    ASSERT_EQ(list->GetCount(), 1);
    Paint();
    EXPECT_GT(Filtered(20, 6, 16), 150) << "without the entry the bar lies along x";
    // Before any refresh has evaluated the keys again, the rebuilt row
    // already shows the keyed angle.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetPosition(), step);
    ASSERT_EQ(list->GetCount(), 2);
    auto* back = dynamic_cast<DataRotate_cls*>(list->GetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetParameter()->GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(back->GetParameter()->GetValue()[0], 90.0);
    auto& backRow = static_cast<DataRotateGUI_cls&>(*back->GetRow());
    auto* backAngle = dynamic_cast<AtofTextCtrl_cls*>(backRow.GetInputs()->items[backRow.GetAngleItem()].control);
    ASSERT_NE(backAngle, nullptr);
    EXPECT_FLOAT_EQ(backAngle->GetValue(), 90.0f);
    Flush();
    const std::vector<unsigned char> restored = Paint();
    EXPECT_LT(Filtered(20, 6, 16), 60);
    EXPECT_GT(Filtered(7, 20, 16), 150);
    EXPECT_EQ(Differing(restored, before), 0);
}

} // namespace
