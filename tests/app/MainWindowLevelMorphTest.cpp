// Level and gamma and the morphological filter added in the running main
// window as a user adds them: from the Filter menu, moved before the Volume
// entry from the row's context menu, edited in their rows. View 0 shows each
// change, and each undo brings the picture back.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/LevelAndGamma.h"
#include "filters/MorphOpenClose.h"
#include "render/PreviewProperty.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/SelfDrawnKit.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/DualSlider.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kBallSize = 32;
constexpr double kBallCentre = 15.5;
constexpr double kBallRadius = 9.0;
constexpr uint8_t kBall = 100;
// Single bright voxels outside the ball.
const uint32_t kSpecks[][3] = {{3, 3, 3}, {28, 4, 20}, {5, 27, 12}, {26, 26, 27}};

class MainWindowLevelMorph : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());

        vxtest::WriteDf3(dir / "ball000.df3", kBallSize, kBallSize, kBallSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            for (const auto& s : kSpecks)
                if (x == s[0] && y == s[1] && z == s[2]) return 255u;
            const double r = std::sqrt((x - kBallCentre) * (x - kBallCentre) + (y - kBallCentre) * (y - kBallCentre) +
                                       (z - kBallCentre) * (z - kBallCentre));
            return r < kBallRadius ? unsigned(kBall) : 0u;
        });
        OpenInSlotZero(dir / "ball000.df3");
    }

    int BrightSpecks()
    {
        int n = 0;
        for (const auto& s : kSpecks) n += Filtered(s[0], s[1], s[2]) == 255;
        return n;
    }

};

TEST_F(MainWindowLevelMorph, DraggingTheInputWindowBrightensTheViewInOneUndoStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = PaintVolume();
    ASSERT_FALSE(plain.empty());
    auto* level = AddFromMenu<LevelAndGamma_cls>(cmd::AddLevelAndGamma);
    ASSERT_NE(level, nullptr);
    MoveUpFromRowMenu(level);
    ASSERT_EQ(list->GetAt(0), level);
    EXPECT_EQ(Differing(PaintVolume(), plain), 0) << "the default curve changes nothing";
    ASSERT_EQ(Filtered(16, 16, 16), kBall);

    // The IN slider's upper thumb dragged from 1.00 down to 0.30 in steps.
    auto& row = static_cast<LevelAndGammaGUI_cls&>(*level->GetRow());
    auto* slider = dynamic_cast<DualSlider_cls*>(row.GetInputs()->items[row.GetInSliderItem()].control);
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return slider->IsShownOnScreen(); }));
    // The pointer comes over the slider first, which lets it learn its width.
    vxtest::SendMouse(slider, wxEVT_MOTION, 1, 5, false);
    const int32_t before = history.GetPosition();
    vxtest::SendMouse(slider, wxEVT_LEFT_DOWN, slider->ValueToPixel(100), 5, true);
    ASSERT_EQ(slider->GetActiveThumb(), 1);
    for (int32_t position : {90, 70, 50, 30}) {
        vxtest::SendMouse(slider, wxEVT_MOTION, slider->ValueToPixel(position), 5, true);
        Flush();
    }
    vxtest::SendMouse(slider, wxEVT_LEFT_UP, slider->ValueToPixel(30), 5, false);
    Flush();
    const double* value = level->GetParameter()->GetValue();
    EXPECT_NEAR(value[1], 0.3, 0.011) << "the thumb's pixel, truncated to a step of 0.01";
    EXPECT_GT(history.GetPosition(), before);
    const std::vector<unsigned char> bright = PaintVolume();
    EXPECT_EQ(Filtered(16, 16, 16), 255) << "100 lies above the new top of the window";
    EXPECT_GT(Differing(bright, plain), 100);
    // The colour maps and the preview settings' graph read the same curve
    // through the slot's list: 0.15 lies halfway up the new window.
    EXPECT_NEAR(PreviewProperty_cls::ApplySlotLevels(0.15, 0), 0.5, 0.02);
    ASSERT_NE(frame->GetPreviewSettings(), nullptr);
    EXPECT_NEAR(frame->GetPreviewSettings()->ApplyActiveSlotLevels(0.15), 0.5, 0.02);

    // Edit > Undo, as the user reaches it.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), before) << "the whole drag is one step";
    EXPECT_DOUBLE_EQ(level->GetParameter()->GetValue()[1], 1.0);
    EXPECT_EQ(Differing(PaintVolume(), plain), 0);
    EXPECT_EQ(Filtered(16, 16, 16), kBall);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    Flush();
    EXPECT_EQ(Differing(PaintVolume(), bright), 0) << "redo gives the brightened picture again";

    // "Smooth" ticked in the advanced dialog, opened as the filter panel
    // opens it: the smooth ramp reshapes the frame too.
    SetAdvancedBox(level, 0, true);
    EXPECT_TRUE(level->LevelData().smooth.flag);
    PaintVolume();
    EXPECT_NE(Filtered(16, 16, 16), 255);
    EXPECT_GT(Filtered(16, 16, 16), kBall);
}

TEST_F(MainWindowLevelMorph, AnOpeningBeforeTheVolumeEntryRemovesTheSpecksAndUndoBringsThemBack)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = PaintVolume();
    ASSERT_EQ(BrightSpecks(), 4);
    const int32_t start = history.GetPosition();
    auto* morph = AddFromMenu<MorphOpenClose_cls>(cmd::AddMorphologicalFilter);
    ASSERT_NE(morph, nullptr);
    auto* choice = dynamic_cast<wxComboBox*>(
        morph->GetRow()->GetInputs()->items[FilterGUI_cls::kFirstKindItem].control);
    ASSERT_NE(choice, nullptr);
    vxtest::ChooseComboText(choice, wxT("Opening(Remove Noise)"));
    EXPECT_EQ(morph->GetMorphData().type.value, 2u);
    EXPECT_EQ(Differing(PaintVolume(), plain), 0) << "behind the Volume entry it does not reach the view";

    MoveUpFromRowMenu(morph);
    ASSERT_EQ(list->GetAt(0), morph);
    // The move alone has the views paint, and the paint filters the frame.
    EXPECT_TRUE(vxtest::YieldUntil([&] { return BrightSpecks() == 0; }, 10000));
    const std::vector<unsigned char> opened = PaintVolume();
    EXPECT_EQ(BrightSpecks(), 0);
    EXPECT_EQ(Filtered(16, 16, 16), kBall) << "the ball is larger than the element and stays";
    EXPECT_GT(Differing(opened, plain), 0);
    ASSERT_EQ(history.GetPosition(), start + 3) << "add, operation and move: one step each";

    // The undone move brings the specks back; the picture is the plain one
    // but for a few pixels of the views' own drawing between paints.
    ASSERT_TRUE(history.Undo());
    const std::vector<unsigned char> undone = PaintVolume();
    EXPECT_EQ(BrightSpecks(), 4);
    EXPECT_LT(Differing(undone, plain), 20);
    EXPECT_GT(Differing(undone, opened), Differing(undone, plain));
    history.Redo();
    PaintVolume();
    EXPECT_EQ(BrightSpecks(), 0);
}

} // namespace
