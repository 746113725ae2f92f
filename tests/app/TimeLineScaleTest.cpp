// The time line's pixel scale, and the mouse on the active-area and memory
// strips: what a press grabs, how the drags edit the scene time and what
// they post to the main window.
#include <vector>

#include "animation/TimeLineStripFixture.h"
#include "animation/TLPanelAA.h"
#include "animation/TLPanelBase.h"
#include "app/TLPanelMemory.h"
#include "support/RecordingPresenter.h"

namespace {

using striptest::DragTo;
using striptest::Press;
using striptest::Release;
using striptest::XOfFrame;
using TimeLineStrip = striptest::StripTest;

// Checks how frames become pixels and pixels become frames, and how mouse drags use that to edit
// the scene time. Scale() returns a bare scale of the given width, so the arithmetic is tested
// without a window. The other tests place a strip on the fixture's panel, set a scene and render
// once before pressing, because a strip takes the scene's areas when it paints. A drag then runs
// Press, DragTo and Release, and the areas, the current frame, the drag mode and the posted
// commands are read between those steps.
TLPanelBase_cls Scale(int32_t width)
{
    TLPanelBase_cls scale;
    scale.SetScaleSize(wxSize(width, 12));
    return scale;
}

TEST(TimeLineScale, FractionToXTruncatesTowardZero)
{
    // The margins leave 200 pixels, so x is 14 + 200 x fraction.
    const TLPanelBase_cls scale = Scale(228);
    EXPECT_EQ(scale.FractionToX(0.0f), 14);
    EXPECT_EQ(scale.FractionToX(1.0f), 214);
    EXPECT_EQ(scale.FractionToX(0.5f), 114);
    EXPECT_EQ(scale.FractionToX(0.0049f), 14) << "0.98 pixels past the margin";
    // The sum with the margin is truncated, not the offset alone: -0.98 by itself would become 0
    // and give 14.
    EXPECT_EQ(scale.FractionToX(-0.0049f), 13) << "13.02: down toward zero";
    // With 2 pixels between the margins the sum can drop below zero: 14 - 16 = -2, and 14 - 14.4 =
    // -0.4. Here truncating and rounding down differ.
    const TLPanelBase_cls narrow = Scale(30);
    EXPECT_EQ(narrow.FractionToX(-8.0f), -2) << "-2.0";
    EXPECT_EQ(narrow.FractionToX(-7.2f), 0) << "-0.4 truncates up to 0, not down to -1";
    // A frame far outside a tiny range stays off the strip instead of overflowing.
    EXPECT_LT(scale.FractionToX(-1.0e12f), -1000000);
    // The product is 2e14, beyond a 32-bit int, and converting such a float to int is undefined in
    // C++. The result therefore has to be limited first and must keep its sign.
    EXPECT_GT(scale.FractionToX(1.0e12f), 1000000);
}

// On 228 pixels (200 between the margins), with the current frame 30 and the pointer at 75.
TEST(TimeLineScale, PlaceAreaMapsTheRunAndBothFrames)
{
    // The run is start and length in frames, low and high are the range the strip shows, and the
    // last four are the expected pixels.
    struct Case {
        const char* what;
        int32_t start, length, low, high;
        int32_t startX, endX, currentX, pointerX;
    };
    // Over 0..100 a frame is 2 pixels wide, so 20..60 gives 54..134. Over 40..60 it is 10 pixels:
    // frame 30 lies at 14 - 100 = -86 and frame 75 at 14 + 350 = 364, not clamped to the strip. In
    // the last case 5000 and 5001 both truncate to 114, and the end is pushed to 115 so that the
    // run stays visible.
    const Case cases[] = {
        {"a run inside the range", 20, 40, 0, 100, 54, 134, 74, 164},
        {"frames outside the range lie outside the span", 40, 10, 40, 60, 14, 114, -86, 364},
        {"an empty range: the whole span, both frames at its start", 20, 40, 50, 50, 14, 214, 14, 14},
        {"a run of no frames is 1 pixel wide", 50, 0, 0, 100, 114, 115, 74, 164},
        {"so is one lost between two pixels", 5000, 1, 0, 10000, 114, 115, 14, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLPanelBase_cls scale = Scale(228);
        // Both frames are set before PlaceArea, which works out their pixels together with the
        // run's.
        scale.currentFrame = 30;
        scale.pointerFrame = 75;
        scale.PlaceArea(c.start, c.length, c.low, c.high);
        EXPECT_EQ(scale.areaStartX, c.startX);
        EXPECT_EQ(scale.areaEndX, c.endX);
        EXPECT_EQ(scale.currentX, c.currentX);
        EXPECT_EQ(scale.pointerX, c.pointerX);
    }
}

TEST_F(TimeLineStrip, FrameAtXClampsToZeroAndTheRangeEnd)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    strip->SetScaleSize(strip->GetClientSize());
    struct Case {
        int x, low, high, frame;
    };
    // The nearest frame is taken, halves going up: x 113 is 49.5 and gives 50. The lower clamp is
    // 0, not low, so x 0 over 50..100 is 46.5 and gives 47, a frame before the range. The upper
    // clamp is high. An empty range gives 0, and the huge x would overflow 32 bits if it were
    // multiplied by the range of 100.
    const Case cases[] = {
        {14, 0, 100, 0},       {15, 0, 100, 1},        {114, 0, 100, 50},     {214, 0, 100, 100},
        {113, 0, 100, 50},     {112, 0, 100, 49},      {300, 0, 100, 100},    {-500, 0, 100, 0},
        {14, 50, 100, 50},     {0, 50, 100, 47},       {-100, 50, 100, 22},   {-3000, 50, 100, 0},
        {100, 40, 40, 0},      {2000000000, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " over " << c.low << ".." << c.high);
        EXPECT_EQ(strip->FrameAtX(c.x, c.low, c.high), c.frame);
    }
    strip->SetScaleSize(wxSize(28, 12));
    EXPECT_EQ(strip->FrameAtX(20, 0, 100), 0) << "no width between the margins";
}

// Active area 20..60 over 0..100 lies at x 54..134; the current frame 40 at 94.
TEST_F(TimeLineStrip, APressGrabsByTheExclusiveBoundsLaterTestsWinning)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    WaitShown(strip);
    struct Case {
        int32_t current;
        int x;
        int32_t mode;
    };
    // Modes are 0 nothing, 1 left edge, 2 right edge, 3 the whole area and 4 the marker. The left
    // edge takes x 48..53, the right edge 135..140, the area 55..133 and the marker 4 pixels to
    // either side. Pixels 54 and 134 belong to neither an edge nor the area. With the current
    // frame 20 the marker lies at 54 and covers 50..58, so x 52 gives 4 although the left edge
    // matches too.
    const Case cases[] = {
        {40, 94, 4},  {40, 90, 4},  {40, 98, 4},   {40, 89, 3},  {40, 99, 3}, // marker inside the area
        {40, 53, 1},  {40, 48, 1},  {40, 47, 0},   {40, 54, 0},  {40, 55, 3}, // left edge
        {40, 135, 2}, {40, 140, 2}, {40, 141, 0},  {40, 134, 0}, {40, 133, 3}, // right edge
        {20, 52, 4},  {20, 50, 4},  {20, 49, 1},   {60, 138, 4}, {60, 139, 2}, // the marker over an edge
        {40, 180, 0}, {40, 2, 0},                                              // beside the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", press at " << c.x);
        Scene(100, 0, 100, 20, 60, c.current);
        striptest::RenderToImage(strip);
        Press(strip, c.x);
        EXPECT_EQ(strip->GetDragMode(), c.mode);
        // IsCaptured() is the strip's own record and HasCapture() the window's state; the two must
        // agree after a press and again after the release.
        EXPECT_EQ(strip->IsCaptured(), c.mode != 0);
        EXPECT_EQ(strip->HasCapture(), c.mode != 0);
        Release(strip, c.x);
        EXPECT_EQ(strip->GetDragMode(), 0);
        EXPECT_FALSE(strip->HasCapture());
        // A press at x 90 points at frame 38 while the marker is on 40. The marker must not jump
        // there until the mouse moves.
        EXPECT_EQ(time.activeMin.value, 20) << "a press alone moves nothing";
        EXPECT_EQ(time.activeMax.value, 60);
        EXPECT_EQ(time.GetCurrentFrame(), c.current);
    }
}

TEST_F(TimeLineStrip, AnEdgeDraggedPastTheOtherSwapsAtTheClamp)
{
    // The memory strip edits the work area over the active area 0..100.
    auto* strip = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 22), time, nullptr);
    WaitShown(strip);
    Scene(100, 20, 60, 0, 100, 0);
    striptest::RenderToImage(strip);

    // Frame 20 lies at x 54, so this is x 51, within the 48..53 that take the left edge.
    Press(strip, XOfFrame(20) - 3);
    ASSERT_EQ(strip->GetDragMode(), TLPanel_cls::kDragLeftEdge);
    DragTo(strip, XOfFrame(30));
    EXPECT_EQ(time.workMin.value, 30);
    EXPECT_EQ(time.workMax.value, 60);
    DragTo(strip, XOfFrame(80));
    EXPECT_EQ(time.workMin.value, 60) << "the start passed the end: the clamp swapped them";
    EXPECT_EQ(time.workMax.value, 80);
    // The drag still moves the start, although the swap made 80 the end. The start becomes 90
    // against an end of 80, the clamp swaps them again, and the old bound 60 is lost.
    DragTo(strip, XOfFrame(90));
    EXPECT_EQ(time.workMin.value, 80) << "the span between the previous and the current frame";
    EXPECT_EQ(time.workMax.value, 90);
    Release(strip, XOfFrame(90));
    EXPECT_EQ(time.workMin.value, 80);
    EXPECT_EQ(time.workMax.value, 90);
    // The globals hold the work area as a fraction of the scene length: 80 of 100 frames is 0.8.
    EXPECT_DOUBLE_EQ(GetTimeLineGlobals().workMinTime, 0.8) << "each change was published by the update";
    EXPECT_DOUBLE_EQ(GetTimeLineGlobals().workMaxTime, 0.9);
    // The press and the release add no command of their own; the three come from the three moves.
    EXPECT_EQ(vxtest::Ui().PostedCommands(), (std::vector<int>{6108, 6108, 6108}))
        << "one 6108 per change";
}

TEST_F(TimeLineStrip, TheWholeAreaPushedAgainstTheRangeEndShrinks)
{
    auto* strip = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 22), time, nullptr);
    WaitShown(strip);
    Scene(100, 20, 60, 0, 100, 0);
    striptest::RenderToImage(strip);

    Press(strip, XOfFrame(40));
    ASSERT_EQ(strip->GetDragMode(), TLPanel_cls::kDragArea);
    // The pointer moved 10 frames from where it was pressed, so both ends move by 10.
    DragTo(strip, XOfFrame(50));
    EXPECT_EQ(time.workMin.value, 30);
    EXPECT_EQ(time.workMax.value, 70);
    DragTo(strip, XOfFrame(80));
    EXPECT_EQ(time.workMin.value, 60);
    EXPECT_EQ(time.workMax.value, 100);
    // The shift is 95 - 40 = 55 frames, giving 75..115, and the end is cut to 100.
    DragTo(strip, XOfFrame(95));
    EXPECT_EQ(time.workMin.value, 75) << "the start keeps moving";
    EXPECT_EQ(time.workMax.value, 100) << "the end stays at the range end";
    // The shift is counted from the press and applied to the area as it was then. Applied to the
    // previous move's result, the area would keep its shortened length of 25.
    DragTo(strip, XOfFrame(40));
    EXPECT_EQ(time.workMin.value, 20) << "back where it started, the area has its length again";
    EXPECT_EQ(time.workMax.value, 60);
    // The pointer is left of the margin and reads as frame 0, so the shift is -40: 20..60 becomes
    // -20..20 and the start is cut to 0.
    DragTo(strip, XOfFrame(0) - 10);
    EXPECT_EQ(time.workMin.value, 0) << "pushed against the range start it shrinks from the other end";
    EXPECT_EQ(time.workMax.value, 20);
    Release(strip, XOfFrame(0) - 10);
    EXPECT_FALSE(strip->HasCapture());
}

TEST_F(TimeLineStrip, DraggingTheActiveAreaUpdatesTheSceneTime)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    WaitShown(strip);
    Scene(100, 0, 100, 20, 60, 20);
    striptest::RenderToImage(strip);

    Press(strip, XOfFrame(50));
    ASSERT_EQ(strip->GetDragMode(), TLPanel_cls::kDragArea);
    // The press reported the marker's frame (6103, 6108), which no event reported before.
    vxtest::Ui().Reset();
    DragTo(strip, XOfFrame(30));
    EXPECT_EQ(time.activeMin.value, 0);
    EXPECT_EQ(time.activeMax.value, 40);
    EXPECT_EQ(GetTimeLineGlobals().activeMin, 0);
    EXPECT_EQ(GetTimeLineGlobals().activeMax, 40);
    EXPECT_EQ(time.GetCurrentFrame(), 20);
    DragTo(strip, XOfFrame(90));
    EXPECT_EQ(time.activeMin.value, 60);
    EXPECT_EQ(time.activeMax.value, 100);
    // The area moves by 90 - 50 = 40 frames to 60..100, which leaves the marker's frame 20
    // outside, so it is pulled to the nearer end.
    EXPECT_EQ(time.GetCurrentFrame(), 60) << "the clamp keeps the current frame inside the active area";
    Release(strip, XOfFrame(90));
    // One command per move, with no 6103 for the current frame that the clamp changed.
    EXPECT_EQ(vxtest::Ui().PostedCommands(), (std::vector<int>{6108, 6108}));
}

TEST_F(TimeLineStrip, AMarkerDragPostsOncePerFrameChange)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    WaitShown(strip);
    Scene(100, 0, 100, 0, 100, 40);
    striptest::RenderToImage(strip);

    // The first press also reports the marker's frame, which no event reported before.
    Press(strip, XOfFrame(40) + 2);
    ASSERT_EQ(strip->GetDragMode(), TLPanel_cls::kDragMarker);
    EXPECT_EQ(time.GetCurrentFrame(), 40) << "the press leaves the marker on its frame";
    Release(strip, XOfFrame(40) + 2);
    vxtest::Ui().Reset();

    Press(strip, XOfFrame(40) + 2);
    EXPECT_TRUE(vxtest::Ui().PostedCommands().empty());
    DragTo(strip, XOfFrame(41));
    EXPECT_EQ(time.GetCurrentFrame(), 41);
    EXPECT_EQ(vxtest::Ui().PostedCommands(), (std::vector<int>{6103, 6108}));
    DragTo(strip, XOfFrame(41) + 1); // 41.5 rounds to 42
    EXPECT_EQ(time.GetCurrentFrame(), 42);
    // Both moves read as frame 42, where the marker already is, so neither posts anything.
    DragTo(strip, XOfFrame(42));
    DragTo(strip, XOfFrame(42));
    EXPECT_EQ(vxtest::Ui().PostedCommands(), (std::vector<int>{6103, 6108, 6103, 6108}));
    DragTo(strip, XOfFrame(10));
    Release(strip, XOfFrame(10));
    EXPECT_EQ(time.GetCurrentFrame(), 10);
    // Three frame changes, to 41, 42 and 10, with two commands for each.
    EXPECT_EQ(vxtest::Ui().PostedCommands().size(), 6u);
    EXPECT_EQ(time.activeMin.value, 0) << "the marker edits no area";
    EXPECT_EQ(time.activeMax.value, 100);

    // With a step of 5 the scene keeps its frame on the step while the pointer follows the mouse.
    time.step.value = 5;
    Scene(100, 0, 100, 0, 100, 10);
    striptest::RenderToImage(strip);
    Press(strip, XOfFrame(10));
    DragTo(strip, XOfFrame(13));
    // 13 is rounded down to a multiple of 5; rounding to the nearest would give 15.
    EXPECT_EQ(time.GetCurrentFrame(), 10);
    Release(strip, XOfFrame(13));
}

TEST_F(TimeLineStrip, ALostCaptureEndsTheDrag)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    WaitShown(strip);
    Scene(100, 0, 100, 0, 100, 40);
    striptest::RenderToImage(strip);

    Press(strip, XOfFrame(40));
    DragTo(strip, XOfFrame(70));
    ASSERT_TRUE(strip->HasCapture());
    strip->ReleaseMouse(); // as another window taking the pointer would
    // ReleaseMouse() does not send this event itself, so it is delivered by hand. The handler has
    // to end the drag without releasing the mouse again, since the window no longer has the
    // capture.
    wxMouseCaptureLostEvent lost(strip->GetId());
    lost.SetEventObject(strip);
    strip->HandleWindowEvent(lost);
    EXPECT_EQ(strip->GetDragMode(), 0);
    EXPECT_FALSE(strip->IsCaptured());
    EXPECT_EQ(time.GetCurrentFrame(), 70) << "the frame the drag reached stays";

    const size_t posted = vxtest::Ui().PostedCommands().size();
    DragTo(strip, XOfFrame(20));
    EXPECT_EQ(time.GetCurrentFrame(), 70) << "motion after the lost capture drags nothing";
    EXPECT_EQ(vxtest::Ui().PostedCommands().size(), posted);
    // The button may still come up after the capture is gone; by then there is no drag left to
    // finish.
    Release(strip, XOfFrame(20));
    EXPECT_EQ(time.GetCurrentFrame(), 70);
}

// Takes the place of the row list and notes the argument of each call, so a test sees how often
// the strip asked for a clear and in which form.
class RecordingSelection : public TimeLineSelection_cls {
public:
    void ClearSelection(bool exclusive) override { calls.push_back(exclusive); }
    std::vector<bool> calls;
};

TEST_F(TimeLineStrip, APressOnTheMemoryStripClearsTheRowsUnlessItGrabsAnEdgeOrTheMarker)
{
    auto* strip = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 22), time, nullptr);
    RecordingSelection rows;
    strip->SetTimeLineSelection(&rows);
    WaitShown(strip);
    Scene(100, 20, 60, 0, 100, 80);
    striptest::RenderToImage(strip);

    struct Case {
        int x;
        bool shift;
        std::vector<bool> calls;
    };
    // The work area lies at x 54..134 and the marker at 174. A plain press inside the area or on
    // empty strip passes true and Shift turns it into false, while presses that grab an edge or
    // the marker make no call.
    const Case cases[] = {
        {XOfFrame(40), false, {true}},  // inside: exclusive
        {XOfFrame(40), true, {false}},  // Shift keeps the selection
        {XOfFrame(5), false, {true}},   // on nothing
        {XOfFrame(20) - 2, false, {}},  // an edge
        {XOfFrame(60) + 2, false, {}},
        {XOfFrame(80), false, {}},      // the marker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        rows.calls.clear();
        Press(strip, c.x, c.shift);
        Release(strip, c.x);
        EXPECT_EQ(rows.calls, c.calls);
    }
    // Detaches the local rows, which would otherwise be called by the next press. The last case
    // left its list empty, so an entry found below could come from that press alone.
    strip->SetTimeLineSelection(nullptr);
    Press(strip, XOfFrame(40));
    Release(strip, XOfFrame(40));
    EXPECT_TRUE(rows.calls.empty()) << "without a window the default does nothing";
}

TEST_F(TimeLineStrip, AStripWithNoWidthBetweenItsMarginsIgnoresTheMouse)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(28, 12), time);
    WaitShown(strip);
    Scene(100, 0, 100, 20, 60, 40);
    striptest::RenderToImage(strip);
    // The points cover both margins and the place where they meet; without a width between them no
    // pixel stands for a frame.
    for (int x : {0, 14, 27}) {
        Press(strip, x);
        EXPECT_EQ(strip->GetDragMode(), 0);
        EXPECT_FALSE(strip->HasCapture());
        DragTo(strip, x + 5);
        Release(strip, x + 5);
    }
    EXPECT_EQ(time.activeMin.value, 20);
    EXPECT_EQ(time.activeMax.value, 60);
    EXPECT_EQ(time.GetCurrentFrame(), 40);
    EXPECT_TRUE(vxtest::Ui().PostedCommands().empty());

    // A strip that shrinks during a drag still lets go of the mouse at the release.
    strip->SetSize(wxSize(striptest::kWidth, 12));
    striptest::RenderToImage(strip);
    Press(strip, XOfFrame(40));
    ASSERT_TRUE(strip->HasCapture());
    strip->SetSize(wxSize(20, 12));
    // The release has to be handled even though the strip is now too narrow to turn x into a
    // frame. Skipping it, as the presses above are skipped, would leave the mouse captured.
    Release(strip, 5);
    EXPECT_FALSE(strip->HasCapture());
    EXPECT_EQ(strip->GetDragMode(), 0);
}

TEST_F(TimeLineStrip, KeysPressedOnAStripAreQueuedToItsParent)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    std::vector<int> keys;
    // Character events do not climb to the parent by themselves in wxWidgets, so what arrives here
    // was sent on by the strip.
    panel->Bind(wxEVT_CHAR, [&](wxKeyEvent& key) { keys.push_back(key.GetKeyCode()); });
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = 'N';
    key.SetEventObject(strip);
    strip->HandleWindowEvent(key);
    EXPECT_TRUE(keys.empty()) << "queued, not handled on the spot";
    // Queued events wait for the event loop; as none runs here, the pending ones are processed by
    // hand.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(keys, (std::vector<int>{'N'}));
}

} // namespace
