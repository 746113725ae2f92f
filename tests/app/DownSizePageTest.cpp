// The "Down Size" page used with the real mouse: a click on a spin button of
// "Source Date" makes every frame read again at the reduced size and view 0
// shows it at once, with no other event (its size label and its volume), and
// the change is one undo step that shows the old size again as promptly.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/spinctrl.h>

#include "DownSizeClicks.h"
#include "SlotZeroWindow.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DownSize.h"
#include "support/RealInput.h"
#include "support/X11Windows.h"

namespace {

using apptest::Flush;

constexpr uint32_t kDownSizeEdge = 16;
// The status lines' glyphs are 6 pixels wide and stand within the top rows.
constexpr int kGlyphWidth = 6;
constexpr int kLabelRows = 20;

class DownSizePage : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("cells000.df3", kDownSizeEdge, [](uint32_t x, uint32_t y, uint32_t z) {
            return (x + 2 * y + 3 * z) % 5 == 0 ? 220u : 20u;
        });
    }
    void TearDown() override
    {
        // The reduction is program-wide: later tests read at full size.
        SetDownSizeValues(DownSizeValues());
        SlotZeroWindow::TearDown();
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    uint32_t ShownWidth() { return frame->GetDataController()->GetFrameDim(0, 0); }

    // The view as the X server shows it once it stopped drawing.
    std::vector<unsigned char> OnScreen()
    {
        return vxtest::SettledScreenPicture(View(), [] {});
    }
    // The left end of the size label at the top right: the first column of
    // the label's room (16 glyphs from the right edge) with a white pixel in
    // the top rows (the grid's grey lines may pass there). -1 when none.
    int LabelLeftEdge(const std::vector<unsigned char>& picture)
    {
        const wxSize size = View().GetClientSize();
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return -1;
        for (int x = size.x - 16 * kGlyphWidth; x < size.x; ++x)
            for (int y = 0; y < kLabelRows; ++y) {
                const unsigned char* p = &picture[(static_cast<size_t>(y) * size.x + x) * 3];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) return x;
            }
        return -1;
    }
    // Runs the window's own loop, and nothing else, until view 0 drew the
    // frame at that width after `drawn` draws; false when it never did.
    bool ViewDrawsWidth(uint32_t width, int drawn)
    {
        return vxtest::RunLoopUntil([&] { return ShownWidth() == width && View().GetSceneDrawCount() > drawn; }, 20000);
    }
};

TEST_F(DownSizePage, ASourceStepShowsTheReducedDataAtOnceAndUndoesAsOneStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    apptest::ClickUpperTab(frame, wxT("Down Size"));
    const std::vector<wxSpinCtrl*> spins = apptest::DownSizeSpins(frame);
    ASSERT_EQ(spins.size(), 6u);
    wxSpinCtrl* sourceX = spins[3];
    ASSERT_TRUE(sourceX->IsShownOnScreen());
    ASSERT_EQ(ShownWidth(), kDownSizeEdge);

    const std::vector<unsigned char> full = OnScreen();
    const int fullEdge = LabelLeftEdge(full);
    ASSERT_GT(fullEdge, 0) << "the size label stands at the top right";
    const int start = history.GetPosition();
    const int drawn = View().GetSceneDrawCount();

    apptest::StepSpinUp(sourceX);
    ASSERT_EQ(sourceX->GetValue(), 2);
    ASSERT_TRUE(ViewDrawsWidth(kDownSizeEdge / 2, drawn))
        << "view 0 drew the frame read at half its width; it shows " << ShownWidth() << " after "
        << View().GetSceneDrawCount() - drawn << " draws";
    EXPECT_EQ(DownSizeSRC().values[0], 2u);
    EXPECT_EQ(history.GetPosition(), start + 1) << "one undo step";
    const std::vector<unsigned char> half = OnScreen();
    // "8 x 16 x 16 " is one glyph shorter than "16 x 16 x 16 ".
    EXPECT_EQ(LabelLeftEdge(half), fullEdge + kGlyphWidth) << "the label shows the new size";
    EXPECT_GT(vxtest::CountDifferingPixels(full, half, View().GetClientSize()), 100) << "the volume is drawn anew";

    const int drawnHalf = View().GetSceneDrawCount();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    ASSERT_TRUE(ViewDrawsWidth(kDownSizeEdge, drawnHalf)) << "undo shows the full size again";
    EXPECT_EQ(DownSizeSRC().values[0], 1u);
    EXPECT_EQ(sourceX->GetValue(), 1) << "the page shows the value undone";
    EXPECT_EQ(history.GetPosition(), start);
    EXPECT_EQ(LabelLeftEdge(OnScreen()), fullEdge);
}

} // namespace
