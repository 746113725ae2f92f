// The memory strip over real numbered DF3 sequences: its progress bars while
// frames are prepared step by step, key marks, the play-mode bar and popup.
#include <memory>
#include <string>
#include <vector>

#include "animation/TimeLineStripFixture.h"
#include "app/TLPanelMemory.h"
#include "core/DF3SeqCtrl.h"
#include "render/PreviewProperty.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"

namespace {

using striptest::ColumnLetters;
using striptest::RenderToImage;

// Stands in for the popup, which is modal on GTK: it notes the check marks it
// would show and, like a click on an item, toggles that item and sends its
// menu event to the strip.
class PopupDrivenStrip : public TLPanelMemory_cls {
public:
    using TLPanelMemory_cls::TLPanelMemory_cls;

    void Choose(int id)
    {
        wxMenuItem* item = GetPopupMenu().FindItem(id);
        ASSERT_NE(item, nullptr);
        if (item->IsCheckable()) item->Check(!item->IsChecked());
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(&GetPopupMenu());
        click.SetInt(item->IsCheckable() && item->IsChecked());
        HandleWindowEvent(click);
    }

    int chooseOnOpen = 0;
    std::vector<std::vector<bool>> shownChecks;

protected:
    void OpenPopup(const wxPoint&) override
    {
        std::vector<bool> checks;
        for (int i = 0; i < 4; ++i) checks.push_back(GetPopupMenu().IsChecked(kPlayModeFirstId + i));
        shownChecks.push_back(checks);
        if (chooseOnOpen) Choose(chooseOnOpen);
    }
};

// Slots 0 and 2 hold five-frame sequences of 4 x 4 x 32 voxels (a body is read
// in four steps of 8 slices, copies are built in four steps), so the memory
// strip shares its bands among three slots (n = 3). The strip is 428 pixels
// wide: over the active area 0..4 the column of frame f starts at 14 + 100 f.
class MemoryStrip : public striptest::StripTest {
protected:
    static constexpr int kStripWidth = 428;

    void SetUp() override
    {
        StripTest::SetUp();
        if (IsSkipped()) return;
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        strip = new PopupDrivenStrip(panel, wxID_ANY, wxPoint(0, 0), wxSize(kStripWidth, 22), time, ctrl.get());
    }
    void TearDown() override
    {
        if (strip) strip->Destroy();
        ctrl.reset();
        StripTest::TearDown();
    }

    void Load(int32_t slot, const std::string& prefix)
    {
        striptest::LoadSequence(ctrl->GetSlot(slot), dir.Path(), prefix, 32);
    }
    void LoadBoth()
    {
        Load(0, "a");
        Load(2, "c");
        ASSERT_EQ(time.GetSceneLength(), 4);
        ASSERT_EQ(ctrl->GetLastUsedSlot(), 2);
    }

    // Each preparation step of the frame, rendering after it; the letters of
    // pixel column x, each distinct picture once.
    std::vector<std::string> PrepareWatching(int32_t slot, int32_t frame, int x)
    {
        vxtest::SteppingClock clock; // every step does one unit of its job
        std::vector<std::string> pictures;
        for (int step = 0; step < 100; ++step) {
            const std::string letters = ColumnLetters(RenderToImage(strip), x);
            if (pictures.empty() || pictures.back() != letters) pictures.push_back(letters);
            if (ctrl->GetSlot(slot).PrepareFrame(frame, false, false) & 2) break;
        }
        const std::string letters = ColumnLetters(RenderToImage(strip), x);
        if (pictures.back() != letters) pictures.push_back(letters);
        return pictures;
    }

    vxtest::TempDir dir;
    std::unique_ptr<DF3SeqCtrl_cls> ctrl;
    PopupDrivenStrip* strip = nullptr;
};

// Rows 0..21 of a column's left edge: texture bars (red) of slot 2 at 4..6
// and of slot 0 at 8..9, the copy bar (black) at 6..11, read bars (green) of
// slot 2 at 14..16 and of slot 0 at 18..19, key marks at 20..21.
TEST_F(MemoryStrip, BarsGrowWhileTheSlotsPrepareAFrameStepByStep)
{
    LoadBoth();
    const int column1 = 114;
    const std::vector<std::string> slot2 = PrepareWatching(2, 1, column1);
    EXPECT_EQ(slot2, (std::vector<std::string>{
                         "WWWWWWWWWWWWWWWWWWWWWW", // nothing read
                         "WWWWWWWWWWWWWWWWGWWWWW", // header read: slot 2's bars are one row more
                         "WWWWWWWWWWWWWWWGGWWWWW", // half the slices (6 x 50 / 100 / 3 = 1)
                         "WWWWWWWWWWWWWWGGGWWWWW", // all slices
                         "WWWWWRRWWWWWWWGGGWWWWW", // texture names (54 %)
                         "WWWWRRRWWWWWWWGGGWWWWW", // uploaded
                     }));
    const std::vector<std::string> slot0 = PrepareWatching(0, 1, column1);
    EXPECT_EQ(slot0, (std::vector<std::string>{
                         "WWWWRRRWWWWWWWGGGWWWWW",
                         "WWWWRRRWWWWWWWGGGWWGWW", // half read; no row before that for slot 0
                         "WWWWRRRWWWWWWWGGGWGGWW",
                         "WWWWRRRWWWWKWWGGGWGGWW", // copies a quarter built (25 / 16 = 1)
                         "WWWWRRRWWKKKWWGGGWGGWW",
                         "WWWWRRRWKKKKWWGGGWGGWW",
                         "WWWWRRRKKKKKWWGGGWGGWW", // copies complete: slot 2's texture bar drawn over them
                         "WWWWRRRKKRKKWWGGGWGGWW",
                         "WWWWRRRKRRKKWWGGGWGGWW",
                     }));

    // Column by column: frame 2 is untouched until it is prepared.
    const int column2 = 214;
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column2), std::string(22, 'W'));
    for (int32_t slot : {0, 2}) ctrl->GetSlot(slot).PrepareFrame(2, true, false);
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column2), "WWWWRRRKRRKKWWGGGWGGWW");
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), 314), std::string(22, 'W'));
}

TEST_F(MemoryStrip, BandsAreTallerWhenThePreviewCanUse3DTextures)
{
    LoadBoth();
    PreviewProperty_cls preview(nullptr, nullptr);
    preview.SetGLVersion(2, 1);
    for (int32_t slot : {0, 2}) ctrl->GetSlot(slot).PrepareFrame(1, true, false);
    // Bands of 10 rows: read bars 3 and 4 rows high, texture bars at 7..9 and 1..4.
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), 114), "WRRRRWKRRRKKGGGWWGGGWW");
}

TEST_F(MemoryStrip, KeyMarksShowAtKeyedFramesAndTheCurrentFrame)
{
    LoadBoth();
    Parameter_cls parameter(1, wxT("Marked"));
    const double zero = 0.0, one = 1.0;
    parameter.ClearKeys(&zero);
    parameter.InsertKey(0.25, &one, KeyFrameType::LINEAR, nullptr, nullptr);
    parameter.InsertKey(0.75, &one, KeyFrameType::LINEAR, nullptr, nullptr);
    time.ResizeKeyMarks();
    time.currentFrame = 2;
    time.Update(false);
    parameter.MarkKeyFrames(time.keyMarks, time.GetSceneLength());
    time.MarkFrame(time.GetCurrentFrame());

    const wxImage image = RenderToImage(strip);
    // Midway along each column, away from its left edge and the current-frame line.
    const std::string marked = "WWWWWWWWWWWWWWWWWWWWKK";
    EXPECT_EQ(ColumnLetters(image, 60), marked) << "frame 0: the key at time 0";
    EXPECT_EQ(ColumnLetters(image, 160), marked) << "frame 1";
    EXPECT_EQ(ColumnLetters(image, 270), marked) << "frame 2: the current frame";
    EXPECT_EQ(ColumnLetters(image, 360), marked) << "frame 3";
    EXPECT_EQ(ColumnLetters(image, 424), std::string(22, 'g')) << "frame 4, past the work area, holds no key";
}

TEST_F(MemoryStrip, ThePlayModeBarLiesInTheRowsOfTheMode)
{
    time.SetSceneLength(100);
    time.ResetAreas(100);
    time.Update(false);
    const std::string rows[4] = {
        "WggggWWWWWWWWWWWWWWWWW",
        "WWWWWWWWggggWWWWWWWWWW",
        "WWWWWWWWWWWWWWggggWWWW",
        "WWWWWWWWWWWWWWWWWWWWWW", // "Full": no bar
    };
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        time.playMode = mode;
        const wxImage image = RenderToImage(strip);
        EXPECT_EQ(ColumnLetters(image, 100), rows[mode]);
        EXPECT_EQ(ColumnLetters(image, kStripWidth - 15), rows[mode]) << "the bar reaches 2 pixels past the margin";
    }
}

TEST_F(MemoryStrip, ThePopupSetsThePlayModeThatReadinessUses)
{
    LoadBoth();
    WaitShown(strip);
    striptest::RenderToImage(strip);
    ASSERT_EQ(time.playMode, 3);
    EXPECT_TRUE(ctrl->IsFrameReady(1)) << "\"Full\" waits for nothing";

    strip->chooseOnOpen = TLPanelMemory_cls::kPlayModeFirstId + 2; // "On Memory Z"
    striptest::Send(strip, wxEVT_RIGHT_DOWN, 200, false);
    striptest::Send(strip, wxEVT_RIGHT_UP, 200, false);
    ASSERT_EQ(strip->shownChecks.size(), 1u);
    EXPECT_EQ(strip->shownChecks[0], (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(time.playMode, 2);
    EXPECT_FALSE(ctrl->IsFrameReady(1)) << "frame 1 holds no voxels yet";
    for (int32_t slot : {0, 2}) ctrl->GetSlot(slot).PrepareFrame(1, true, true);
    EXPECT_TRUE(ctrl->IsFrameReady(1));
    EXPECT_FALSE(ctrl->IsFrameReady(3));

    // Choosing the mode in force unchecks its item and changes nothing.
    striptest::Send(strip, wxEVT_RIGHT_DOWN, 200, false);
    EXPECT_EQ(strip->shownChecks.back(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(time.playMode, 2);

    strip->chooseOnOpen = TLPanelMemory_cls::kPlayModeFirstId; // "On Texture"
    striptest::Send(strip, wxEVT_RIGHT_DOWN, 200, false);
    EXPECT_EQ(time.playMode, 0);
    EXPECT_FALSE(ctrl->IsFrameReady(1)) << "voxels but no textures";

    strip->chooseOnOpen = TLPanelMemory_cls::kPlayModeFirstId + 3; // "Full"
    striptest::Send(strip, wxEVT_RIGHT_DOWN, 200, false);
    EXPECT_EQ(time.playMode, 3);
    EXPECT_TRUE(ctrl->IsFrameReady(3));
    strip->chooseOnOpen = TLPanelMemory_cls::kPlayModeFirstId + 3;
    striptest::Send(strip, wxEVT_RIGHT_DOWN, 200, false);
    EXPECT_EQ(time.playMode, 3);
    EXPECT_TRUE(vxtest::Ui().PostedCommands().empty()) << "choosing a mode posts nothing";
    EXPECT_EQ(time.workMin.value, 0) << "a right press edits no area";
    EXPECT_EQ(time.workMax.value, 4);

    strip->chooseOnOpen = TLPanelMemory_cls::kSceneSettingId;
    striptest::Send(strip, wxEVT_RIGHT_DOWN, 200, false);
    EXPECT_EQ(vxtest::Ui().PostedCommands(), (std::vector<int>{6031}));
    EXPECT_EQ(time.playMode, 3);
}

} // namespace

TEST_F(MemoryStrip, TheFrameLabelOfADragGoesAtTheRelease)
{
    LoadBoth();
    WaitShown(strip);
    striptest::RenderToImage(strip); // the strip takes the scene's areas when it paints
    StripDrawLog log;
    strip->SetDrawLog(&log);
    striptest::Press(strip, 14);
    striptest::DragTo(strip, 214);
    log.Clear();
    striptest::RenderToImage(strip);
    ASSERT_EQ(log.texts.size(), 1u) << "the frame under the mouse shows while dragging";
    EXPECT_EQ(log.texts[0].text, "2");

    // Released where the last move was: nothing else changes, but the strip
    // is painted again, without the label.
    log.Clear();
    striptest::Release(strip, 214);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return !log.rects.empty(); })) << "the release repainted the strip";
    EXPECT_TRUE(log.texts.empty());
    EXPECT_EQ(time.GetCurrentFrame(), 2);
    strip->SetDrawLog(nullptr);
}
