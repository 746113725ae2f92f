/*
 * Checks the scene time: stepping and jumping between frames, converting frames to times and back,
 * the time remap curve, the work and active areas, and the settings text. The tests mostly write
 * the public fields directly and then call one method, so a scene time can be put into states its
 * setters would not leave. A recording time line and a fixed set of ready frames stand in for the
 * parts it talks to. Unless a test changes it, the length is 99, which means 100 frames from 0 to
 * 99. Frame count, current time and command history are shared outside the object.
 */
#include <set>
#include <sstream>
#include <string>

#include "AnimationFixture.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"
#include "support/TestEnv.h"

namespace {

using SceneTime = AnimationTest;

// Records what the scene time tells the time-line window.
class RecordingTimeLine : public TimeLineLink_cls {
public:
    void RefreshTimeLine(bool relayout) override { ++refreshes; }
    void RefreshParameterPanels() override { ++panelRefreshes; }
    // The label gets a plus for shown and a minus for hidden, so one list keeps both the direction
    // and the order of the calls.
    void ShowRow(const wxString& label, bool show) override { rows.push_back(label + (show ? "+" : "-")); }
    void RebuildPanelChoice() override { ++choiceRebuilds; }
    void ShowFrame(int32_t frame) override { shownFrame = frame; }
    // The one call where the scene time asks instead of tells: it gets the parameters the test has
    // placed in the list.
    std::vector<Parameter_cls*> ShownParameters() override { return shown; }

    int refreshes = 0;
    int panelRefreshes = 0;
    int choiceRebuilds = 0;
    // A value of -1 cannot be mistaken for a frame, so it means that no frame was announced yet.
    int32_t shownFrame = -1;
    std::vector<wxString> rows;
    std::vector<Parameter_cls*> shown;
};

// Answers readiness from a fixed set. A frame that is not in the set counts as not ready,
// including numbers outside the scene.
class SetReadiness : public FrameReadiness_cls {
public:
    explicit SetReadiness(std::set<int32_t> frames) : ready(std::move(frames)) {}
    bool IsFrameReady(int32_t f) override { return ready.count(f) != 0; }
    std::set<int32_t> ready;
};

// Writes the four ends without clamping or ordering them, which is what lets a test start from a
// work area of -5 to 400 or an active area whose start lies after its end.
void Area(SceneTime_cls& time, int32_t workMin, int32_t workMax, int32_t activeMin, int32_t activeMax)
{
    time.workMin.value = workMin;
    time.workMax.value = workMax;
    time.activeMin.value = activeMin;
    time.activeMax.value = activeMax;
}

void Parse(SceneTime_cls& time, const std::string& text)
{
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        StripTrailingCR(line);
        // The stream is passed along with the line because a section tag such as --TimeRemap makes
        // ParseConfig read the following lines itself. The loop then continues behind that
        // section.
        time.ParseConfig(stream, DecodeLenient(line));
    }
}

TEST_F(SceneTime, StepFrameWrapsOrClampsByTheTable)
{
    // The work area is a bound only if inWorkArea is set, and a wrap needs both repeat and
    // mayWrap. Otherwise the frame stops at the bound.
    struct Case {
        int32_t length, step, workMin, workMax;
        bool repeat;
        int32_t current, n;
        bool inWorkArea, mayWrap;
        int32_t expected;
    };
    // A step of 5 works on multiples: frame 12 with n 1 gives 15, not 17. From 95 the next would
    // be 100, past the end 99, so the result is 99 rounded down to 95. Going back from 150 in a
    // scene of 99 lands on the end and does not wrap.
    const Case cases[] = {
        {99, 1, 0, 99, false, 99, 1, false, true, 99},  // forward past the end stops
        {99, 1, 0, 99, true, 99, 1, false, true, 0},    // ... or wraps to the start
        {99, 1, 0, 99, false, 0, -1, false, true, 0},   // backward past the start stops
        {99, 1, 0, 99, true, 0, -1, false, true, 99},   // ... or wraps to the end
        {99, 1, 10, 20, true, 20, 1, true, true, 10},   // the work area wraps
        {99, 1, 10, 20, true, 20, 1, true, false, 20},  // unless wrapping is not allowed
        {99, 1, 10, 20, true, 20, 1, false, true, 21},  // outside the work area it is not a bound
        {99, 1, 10, 20, false, 10, -1, true, true, 10}, // stops at the work-area start
        {99, 5, 0, 99, false, 12, 0, false, true, 10},  // rounds down to a multiple of the step
        {99, 5, 0, 99, false, 12, 1, false, true, 15},
        {99, 5, 0, 99, false, 95, 1, false, true, 95},  // the end 99 rounds down to 95
        {99, 1, 0, 99, false, 150, 0, false, true, 99}, // a frame beyond a shortened scene
        {99, 1, 0, 99, true, 150, -1, false, true, 99},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the areas and flags of one row out of the next.
        SceneTime_cls time;
        time.length.value = c.length;
        time.step.value = c.step;
        time.repeat.flag = c.repeat;
        time.workMin.value = c.workMin;
        time.workMax.value = c.workMax;
        time.currentFrame = c.current;
        EXPECT_EQ(time.StepFrame(c.n, c.inWorkArea, c.mayWrap), c.expected)
            << "current " << c.current << " n " << c.n << " step " << c.step << " repeat " << c.repeat;
        EXPECT_EQ(time.GetCurrentFrame(), c.current); // StepFrame only answers
    }
}

TEST_F(SceneTime, FramesAndTimesConvertBothWays)
{
    SceneTime_cls time;
    time.SetSceneLength(100);
    // At length 100 these times are frames 49.4 and 49.99999. The first gives 49, while the second
    // is so close below 50 that it counts as 50.
    EXPECT_EQ(time.FrameOfTime(0.494), 49);
    EXPECT_EQ(time.FrameOfTime(0.4999999), 50);
    for (int32_t length : {1, 3, 7, 99, 100, 2399}) {
        time.SetSceneLength(length);
        // Dividing by the length and multiplying again can end slightly below the whole number,
        // and plain truncation would then answer one frame too few. ASSERT stops at the first
        // mismatch instead of printing up to thousands of them.
        for (int32_t f = 0; f <= length; ++f) ASSERT_EQ(time.FrameOfTime(time.GetTime(f)), f) << length;
        // A time a rounding error below a frame's still gives that frame.
        EXPECT_EQ(time.FrameOfTime(1.0 / length * length - 1e-12), length);
    }
    // A scene of length 0 has one frame. Both conversions must answer 0 instead of dividing by the
    // length.
    time.SetSceneLength(0);
    EXPECT_EQ(time.GetTime(5), 0.0);
    EXPECT_EQ(time.FrameOfTime(0.7), 0);
    // The limits belong to the smaller step: 1000 still gives 5 and 200 still gives 1, and one
    // frame more moves on to the next larger step.
    EXPECT_EQ(SceneTime_cls::TickStep(1001), 10);
    EXPECT_EQ(SceneTime_cls::TickStep(1000), 5);
    EXPECT_EQ(SceneTime_cls::TickStep(201), 2);
    EXPECT_EQ(SceneTime_cls::TickStep(200), 1);
}

TEST_F(SceneTime, RemappedDataFramesRoundOnlyAHairBelowWholeFrames)
{
    struct Case {
        double remapValue;
        int32_t index;
        double frame;
    };
    // The index forgives 0.000005 below a whole frame but not 0.0001, while the fractional frame
    // is returned unrounded. Negative values become 0 in both. The value 1e12 is beyond a 32-bit
    // integer, so the index stops at the largest one instead of overflowing.
    const Case cases[] = {{4.9999, 4, 4.9999}, {4.999995, 5, 4.999995}, {-3.0, 0, 0.0}, {1e12, 2147483647, 1e12}};
    for (const Case& c : cases) {
        SceneTime_cls time;
        // The flag is set directly, as SetUseTimeRemap would build the identity curve. ClearKeys
        // leaves a constant curve instead, so the frame 7 asked for has no influence on the
        // answer.
        time.useTimeRemap.flag = true;
        time.timeRemap.ClearKeys(&c.remapValue);
        EXPECT_EQ(time.GetDataFrameIndex(7), c.index) << c.remapValue;
        EXPECT_DOUBLE_EQ(time.GetDataFrame(7), c.frame);
    }
    SceneTime_cls plain;
    EXPECT_EQ(plain.GetDataFrameIndex(7), 7);
    EXPECT_EQ(plain.GetDataFrame(-1), 0.0);
}

// Frame preparation and the quick-show search look up other frames while the
// views draw; the remap row shows, and commits, the current frame's value.
TEST_F(SceneTime, LookingUpOtherFramesLeavesTheRemapValueOfTheCurrentFrame)
{
    SceneTime_cls time;
    time.SetSceneLength(50);
    time.SetUseTimeRemap(true);
    time.SetCurrentFrame(10);
    // Here -1 stands for the current frame. The shared time becomes 10 / 50 = 0.2, and Update then
    // evaluates the identity curve there, giving 0.2 * 50 = 10. Update needs the shared time to be
    // set before it.
    SetCurrentTime(time.GetTime(-1));
    time.Update(false);
    ASSERT_NEAR(time.timeRemap.GetValue()[0], 10.0, 1e-9);

    // These lookups evaluate the curve at other times. If one of them left its 40 or 30 behind as
    // the curve's current value, that would look like an edit, and the commit below would store a
    // key nobody asked for.
    EXPECT_EQ(time.GetDataFrameIndex(40), 40);
    EXPECT_NEAR(time.GetDataFrame(30), 30.0, 1e-9);
    EXPECT_NEAR(time.timeRemap.GetValue()[0], 10.0, 1e-9);
    EXPECT_FALSE(time.timeRemap.CommitValue()) << "an untouched remap value stores no key";
}

TEST_F(SceneTime, SwitchingTimeRemapOnMakesTheIdentityMapAsOneUndoStep)
{
    SceneTime_cls time;
    RecordingTimeLine timeLine;
    time.SetTimeLineLink(&timeLine);
    time.SetSceneLength(50);
    EXPECT_FALSE(time.timeRemap.IsSelectable());

    // The identity curve has a key with value 0 at time 0 and one with value 50, the scene length,
    // at time 1. With linear progress frame 13 is at time 0.26 and maps to 0.26 * 50 = 13.
    time.SetUseTimeRemap(true);
    ASSERT_EQ(time.timeRemap.GetKeyCount(), 2);
    EXPECT_EQ(time.timeRemap.GetKeyTime(0), 0.0);
    EXPECT_EQ(time.timeRemap.GetKeyValues(0)[0], 0.0);
    EXPECT_EQ(time.timeRemap.GetKeyTime(1), 1.0);
    EXPECT_EQ(time.timeRemap.GetKeyValues(1)[0], 50.0);
    EXPECT_TRUE(time.timeRemap.IsSelectable());
    for (int32_t f : {0, 13, 25, 49, 50}) {
        EXPECT_NEAR(time.GetDataFrame(f), f, 1e-9);
        EXPECT_EQ(time.GetDataFrameIndex(f), f);
    }
    EXPECT_EQ(timeLine.rows, std::vector<wxString>{wxT("[Time Remap]+")});
    EXPECT_EQ(timeLine.choiceRebuilds, 1);
    EXPECT_GE(timeLine.refreshes, 1);

    // The first undo must bring back the single key and the time-independent state together. The
    // second must find nothing, which proves that switching on made one step and not one per key.
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(time.timeRemap.GetKeyCount(), 1);
    EXPECT_FALSE(time.timeRemap.IsTimeDependent());
    EXPECT_FALSE(GetCommandHistory().Undo());
    GetCommandHistory().Redo();
    EXPECT_EQ(time.GetDataFrameIndex(25), 25);

    // Switching off hides the row and makes the curve unselectable again. Data frames then equal
    // scene frames without consulting the curve.
    time.SetUseTimeRemap(false);
    EXPECT_FALSE(time.timeRemap.IsSelectable());
    EXPECT_EQ(timeLine.rows.back(), wxT("[Time Remap]-"));
    EXPECT_EQ(time.GetDataFrameIndex(30), 30);
}

TEST_F(SceneTime, ZoomDoublesOrHalvesTheDistancesToTheCurrentFrame)
{
    struct Case {
        bool out;
        int32_t current, activeMin, activeMax, expectedMin, expectedMax;
    };
    // In the first row the distance of 10 on both sides becomes 20. An area shrunk to 50..50 has
    // no distance to double, so it opens by 2 on each side; otherwise zooming out could not leave
    // that state. Zooming in on 49..51 halves 1 to 0.
    const Case cases[] = {
        {true, 50, 40, 60, 30, 70}, {true, 50, 50, 50, 48, 52}, {false, 50, 30, 70, 40, 60},
        {true, 5, 2, 60, 0, 99},    // clamped to the scene
        {false, 50, 49, 51, 50, 50},
    };
    for (const Case& c : cases) {
        SceneTime_cls time;
        Area(time, 0, 99, c.activeMin, c.activeMax);
        time.currentFrame = c.current;
        // Both calls move the ends of the active area only. The current frame is the fixed point
        // and is checked to be unchanged below.
        c.out ? time.ZoomOut() : time.ZoomIn();
        EXPECT_EQ(time.activeMin.value, c.expectedMin) << c.current << " " << c.activeMin << ".." << c.activeMax;
        EXPECT_EQ(time.activeMax.value, c.expectedMax);
        EXPECT_EQ(time.GetCurrentFrame(), c.current);
    }
}

TEST_F(SceneTime, ClampAreasRestoresEveryInvariant)
{
    SceneTime_cls time;
    RecordingTimeLine timeLine;
    time.SetTimeLineLink(&timeLine);
    // The start is set to 30 and the end then to 12. Swapping keeps start before end, and the two
    // actions refresh the panels once each. The shared globals get the ends as times, here 12 and
    // 30 divided by the length 99.
    time.currentFrame = 30;
    time.SetWorkAreaMin();
    time.currentFrame = 12;
    time.SetWorkAreaMax(); // before the start: swapped
    EXPECT_EQ(time.workMin.value, 12);
    EXPECT_EQ(time.workMax.value, 30);
    EXPECT_EQ(timeLine.panelRefreshes, 2);
    EXPECT_DOUBLE_EQ(GetTimeLineGlobals().workMinTime, 12.0 / 99);
    EXPECT_DOUBLE_EQ(GetTimeLineGlobals().workMaxTime, 30.0 / 99);

    // Each pair breaks a different rule: the work area exceeds the scene on both sides, and the
    // active area is reversed. Frame 90 is first pulled to the active end 70 and then down to 68,
    // the nearest lower multiple of 4.
    Area(time, -5, 400, 70, 20);
    time.step.value = 4;
    time.currentFrame = 90;
    time.ClampAreas();
    EXPECT_EQ(time.workMin.value, 0);
    EXPECT_EQ(time.workMax.value, 99);
    EXPECT_EQ(time.activeMin.value, 20);
    EXPECT_EQ(time.activeMax.value, 70);
    EXPECT_EQ(time.GetCurrentFrame(), 68); // into the active area, down to a step
    EXPECT_EQ(timeLine.shownFrame, 68);
}

TEST_F(SceneTime, LengthChangeCarriesAreaEndsThatSatAtTheOldEnd)
{
    SceneTime_cls time;
    // The work end 99 equals the scene length and the active end 60 does not. On growing to 200
    // the first follows and the second stays, so an area that covered the whole scene goes on
    // covering it.
    Area(time, 0, 99, 10, 60);
    time.SetSceneLength(200);
    EXPECT_EQ(time.workMax.value, 200);
    EXPECT_EQ(time.activeMax.value, 60);
    // There is one mark per frame, including both frame 0 and the last frame, hence the length
    // plus one.
    EXPECT_EQ(time.keyMarks.size(), 201u);

    time.activeMax.value = 200;
    // Frame 150 does not exist in the scene of 100. It goes back to 0, not to the new end.
    time.currentFrame = 150;
    time.SetSceneLength(100);
    EXPECT_EQ(time.activeMax.value, 100);
    EXPECT_EQ(time.workMax.value, 100);
    EXPECT_EQ(time.GetCurrentFrame(), 0); // past the new end
    time.SetSceneLength(-7);
    EXPECT_EQ(time.GetSceneLength(), 0);

    // The scene length is 0 at this point, yet the areas take the length passed in. ResetAreas
    // trusts its argument and does not cut it to the scene.
    time.ResetAreas(40);
    EXPECT_EQ(time.workMin.value, 0);
    EXPECT_EQ(time.workMax.value, 40);
    EXPECT_EQ(time.activeMax.value, 40);
}

TEST_F(SceneTime, KeyJumpsGoToTheNearestMarkOrTheEnds)
{
    SceneTime_cls time;
    // The marks have to be sized for the scene first, because marking a frame outside them has no
    // effect: 100 and -1 are ignored below.
    time.ResizeKeyMarks();
    ASSERT_EQ(time.keyMarks.size(), 100u);
    time.MarkFrame(5);
    time.MarkFrame(30);
    time.MarkFrame(99); // a key at time 1 marks the last frame
    time.MarkFrame(100);
    time.MarkFrame(-1);
    EXPECT_TRUE(time.IsFrameMarked(99));
    EXPECT_FALSE(time.IsFrameMarked(100));

    // The search starts beside the current frame, so a mark on frame 30 itself is not found. From
    // 5 there is no earlier mark, and the jump goes to frame 0.
    time.currentFrame = 30;
    time.PrevKey();
    EXPECT_EQ(time.GetCurrentFrame(), 5);
    time.PrevKey();
    EXPECT_EQ(time.GetCurrentFrame(), 0);
    time.NextKey();
    EXPECT_EQ(time.GetCurrentFrame(), 5);
    time.currentFrame = 30;
    time.NextKey(); // 99 is the length itself, which is not searched
    EXPECT_EQ(time.GetCurrentFrame(), 99);

    // Marks shorter than the scene are never read past their end.
    time.keyMarks.assign(10, 0);
    // The marks now cover frames 0 to 9 while the current frame is 60. The search backward must
    // begin inside the marks, and with none set both jumps end at the ends of the scene.
    time.currentFrame = 60;
    time.PrevKey();
    EXPECT_EQ(time.GetCurrentFrame(), 0);
    time.NextKey();
    EXPECT_EQ(time.GetCurrentFrame(), 99);
}

TEST_F(SceneTime, JumpToLoadBoundaryRunsToWhereReadinessChanges)
{
    SceneTime_cls time;
    std::set<int32_t> ready;
    // Two ready runs, 0..9 and 20..25, with a gap between them give a boundary of each kind in
    // both directions.
    for (int32_t f = 0; f <= 9; ++f) ready.insert(f);
    for (int32_t f = 20; f <= 25; ++f) ready.insert(f);
    SetReadiness readiness(ready);
    time.SetFrameReadiness(&readiness);

    time.currentFrame = 3;
    time.JumpToLoadBoundary(1);
    EXPECT_EQ(time.GetCurrentFrame(), 9); // the last ready frame
    time.JumpToLoadBoundary(1);
    EXPECT_EQ(time.GetCurrentFrame(), 20); // from frames not ready: the first ready one
    // Going back from inside a run stops at its first frame, 20. From there the next jump crosses
    // the gap to 9, the last frame of the earlier run.
    time.currentFrame = 22;
    time.JumpToLoadBoundary(-1);
    EXPECT_EQ(time.GetCurrentFrame(), 20);
    time.JumpToLoadBoundary(-1);
    EXPECT_EQ(time.GetCurrentFrame(), 9);

    // The work area ends at 40, and no frame from 30 on is ready. The search has to stop at that
    // end instead of running on to the scene's end at 99.
    Area(time, 0, 40, 0, 99);
    time.currentFrame = 30;
    time.JumpToLoadBoundary(1); // nothing ready before the work-area end
    EXPECT_EQ(time.GetCurrentFrame(), 40);
}

TEST_F(SceneTime, FreshSettingsTextIsTheNineItemLines)
{
    SceneTime_cls time;
    // The order and spelling of the lines are part of the file format. With the remap switched
    // off, the text has no --TimeRemap section.
    EXPECT_EQ(EncodeUtf8(time.ToConfigText()), "DF3MaxFrame=99\n"
                                                "DF3WorkAreaMin=0\n"
                                                "DF3WorkAreaMax=99\n"
                                                "DF3ActiveAreaMin=0\n"
                                                "DF3ActiveAreaMax=99\n"
                                                "DF3SequenceUseTimeRemap=0\n"
                                                "DF3SequenceStep=1\n"
                                                "DF3SequenceRepeat=0\n"
                                                "DF3SequenceSceneLengthType=0\n");
}

TEST_F(SceneTime, SettingsWithTimeRemapReadBackUnchanged)
{
    vxtest::WithCommaLocale([] {
        SceneTime_cls time;
        time.SetSceneLength(40);
        time.ResetAreas(40);
        time.step.value = 2;
        time.repeat.flag = true;
        time.lengthType.value = 1;
        time.SetUseTimeRemap(true);
        const double half = 12.5;
        time.timeRemap.InsertKey(0.5, &half, KeyFrameType::LINEAR, nullptr, nullptr);
        // An extra line that the settings do not know follows the remap block, to show that it
        // does not disturb the reading.
        const std::string text = EncodeUtf8(time.ToConfigText()) + "SomethingElse=3\n";
        EXPECT_NE(text.find("\n--TimeRemap\nParameter_TimeRemap\n"), std::string::npos);

        // The frame count is shared outside the object. Clearing it here makes sure that the 40
        // checked below comes from the text and not from the first scene time.
        AnimationContext::Get().Reset();
        SceneTime_cls read;
        Parse(read, text);
        EXPECT_EQ(EncodeUtf8(read.ToConfigText()) + "SomethingElse=3\n", text);
        EXPECT_EQ(read.GetStep(), 2);
        EXPECT_EQ(GetFrameCount(), 40);
        // Frame 20 of 40 is at time 0.5, where the inserted key has 12.5. An identity curve would
        // give 20, so this shows that the key itself was read.
        EXPECT_NEAR(read.GetDataFrame(20), 12.5, 1e-9);
    });
}

TEST_F(SceneTime, DamagedSettingsStayUsable)
{
    SceneTime_cls time;
    // A step of 0 would make rounding to multiples divide by zero, so it is raised to 1. A
    // negative length becomes 0, and one that is too large stops at kMaxSceneLength.
    Parse(time, "DF3SequenceStep=0\nDF3MaxFrame=-20\n");
    EXPECT_EQ(time.step.value, 1);
    EXPECT_EQ(time.GetSceneLength(), 0);
    Parse(time, "DF3SequenceStep=-4\nDF3MaxFrame=2000000000\n");
    EXPECT_EQ(time.step.value, 1);
    EXPECT_EQ(time.GetSceneLength(), kMaxSceneLength);
    time.currentFrame = 7;
    // Frame 7 must come back unchanged, which needs a step of 1 and a work area that contains it.
    // The end of that area therefore has to have grown along with the length.
    EXPECT_EQ(time.StepFrame(0, true, true), 7);
    // A tag at the end of the text reads nothing and keeps the curve.
    Parse(time, "--TimeRemap\n");
    EXPECT_EQ(time.timeRemap.GetKeyCount(), 1);
}

TEST_F(SceneTime, RemapKeyFramesRescalesShownRowsInOneStep)
{
    SceneTime_cls time;
    RecordingTimeLine timeLine;
    time.SetTimeLineLink(&timeLine);
    time.SetSceneLength(100); // keys move on a grid of frames
    Parameter_cls a(1, wxT("A")), b(1, wxT("B"));
    AddKeys(a, {{0.0, 1.0}, {0.5, 2.0}}, KeyFrameType::LINEAR);
    AddKeys(b, {{0.0, 1.0}, {0.8, 2.0}}, KeyFrameType::LINEAR);
    // The two parameters are found through the shown rows here, as the test does not add them to
    // AllParameters.
    timeLine.shown = {&a, &b};
    // The factor multiplies the key times, so 0.5 becomes 0.25 and 0.8 becomes 0.4, while keys at
    // 0 stay. One undo has to restore both parameters.
    time.RemapKeyFrames(0.5);
    EXPECT_NEAR(a.GetKeyTime(1), 0.25, 1e-9);
    EXPECT_NEAR(b.GetKeyTime(1), 0.4, 1e-9);
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_NEAR(a.GetKeyTime(1), 0.5, 1e-9);
    EXPECT_NEAR(b.GetKeyTime(1), 0.8, 1e-9);
}

TEST_F(SceneTime, RemapKeyFramesKeepsEveryAnimatedParameterOnItsFramesOnce)
{
    SceneTime_cls time;
    RecordingTimeLine timeLine;
    time.SetTimeLineLink(&timeLine);
    time.SetSceneLength(100);
    Parameter_cls shown(1, wxT("Shown")), hidden(1, wxT("Hidden")), lead(1, wxT("Lead")), partner(1, wxT("Partner"));
    AddKeys(shown, {{0.0, 1.0}, {0.5, 2.0}}, KeyFrameType::LINEAR);
    AddKeys(hidden, {{0.0, 1.0}, {0.8, 2.0}}, KeyFrameType::LINEAR);
    AddKeys(lead, {{0.0, 1.0}, {0.6, 2.0}}, KeyFrameType::LINEAR);
    AddKeys(partner, {{0.0, 1.0}, {0.6, 2.0}}, KeyFrameType::LINEAR);
    Parameter_cls::LinkPartner(lead, partner);
    // This parameter is in the rows and also in the list below. Its key must end at 0.25; being
    // moved once for each place would give 0.125.
    timeLine.shown = {&shown};
    // The partner is listed before its lead: it still moves once, with it.
    AllParameters().insert(AllParameters().end(), {&shown, &partner, &hidden, &lead});
    // The position is remembered so that a single undo can be checked to return exactly here,
    // however many parameters were moved.
    const int32_t before = GetCommandHistory().GetPosition();

    time.RemapKeyFrames(0.5);
    EXPECT_NEAR(shown.GetKeyTime(1), 0.25, 1e-9);
    EXPECT_NEAR(hidden.GetKeyTime(1), 0.4, 1e-9) << "a parameter without a row keeps its frame too";
    // Lead and partner both go from 0.6 to 0.3. Handling the partner on its own as well would put
    // it at 0.15 and break the match with its lead.
    EXPECT_NEAR(lead.GetKeyTime(1), 0.3, 1e-9);
    EXPECT_NEAR(partner.GetKeyTime(1), 0.3, 1e-9) << "moved with its lead, not a second time";

    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(GetCommandHistory().GetPosition(), before) << "one undo step";
    EXPECT_NEAR(hidden.GetKeyTime(1), 0.8, 1e-9);
    EXPECT_NEAR(lead.GetKeyTime(1), 0.6, 1e-9);
    EXPECT_NEAR(partner.GetKeyTime(1), 0.6, 1e-9);
}

} // namespace
