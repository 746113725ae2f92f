// The play controls under the time line, inside the real main window: play
// and play backward with the play stopwatch on a fake clock, the stop
// command, the step and repeat buttons, the two switches of the data
// controller, and the main window's play shortcuts.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>

#include "CoreFixture.h"
#include "app/ControlPanel.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "core/UserPresenter.h"
#include "core/WxUserPresenter.h"
#include "scene/CameraPathCtrl.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;

// The menu command the fixture counts in `stops`; the tests tell by it whether playback was
// stopped through the main window.
constexpr int kStopCommand = 6022;

// A button counts as lit when a background colour was set on it and that colour is the highlight.
// The first check matters because GetBackgroundColour() also returns a colour for a button that
// has none of its own.
bool IsLit(wxWindow* button)
{
    return button->UseBgCol() && button->GetBackgroundColour() == wxTheColourDatabase->Find(wxS("LIGHT BLUE"));
}

// Not the opposite of IsLit(): a button given some other background colour is neither lit nor
// plain.
bool IsPlain(wxWindow* button) { return !button->UseBgCol(); }

// One free view, navigated last, whose camera the "Set Key" buttons take.
class NavigatedView : public ViewsLink_cls {
public:
    int32_t GetLastNavigatedView() override { return 0; }
    bool ShowsFreeOrCameraView(int32_t) override { return true; }
    bool GetViewRecord(int32_t view, CameraRecord_cls& out) override
    {
        // The values differ so that a test can tell which one landed in a key: the third, 3, is
        // looked for again as value 2 of the position key. The record is filled for any view, but
        // only view 0 reports success.
        out = CameraRecord_cls{1, 2, 3, 0, 0, -1, 1, 0, 0, 0, -1, 0};
        return view == 0;
    }
    bool GetAnchorPoint(double* point) override
    {
        point[0] = 0.25;
        point[1] = 0.5;
        point[2] = -1.0;
        return true;
    }
};

// Every test starts at frame 10 of a scene of length 100, with the work area over the whole scene
// and repeat off. Clicks and check box changes are sent as events to the panel, and the results
// are read from the scene, the button colours and the count of stop commands.
class PlayControls : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Without a main window there is nothing to look up, and `panel` and `scene` stay null.
        if (!frame) return;
        panel = dynamic_cast<ControlPanel_cls*>(frame->GetControlPanelWindow());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(frame->GetControlPanel().GetWindow(), panel);
        // A handler bound at run time is asked before the window's event table, so the count sees
        // the command first. Skip() passes it on; without it the main window's own handling, which
        // turns the buttons plain again, would not run.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            ++stops;
            event.Skip();
        }, kStopCommand);
        scene = &frame->GetSceneTime();
        scene->SetSceneLength(100);
        scene->workMin.value = 0;
        scene->workMax.value = 100;
        scene->ClampAreas();
        scene->SetCurrentFrame(10);
        scene->repeat.flag = false;
    }

    // The event goes straight to the panel with the button's id, and the event object is the
    // panel, not the button. ProcessEvent() handles it before returning; Flush() then delivers
    // what the handler queued, such as the stop command, so a test can check right after the call.
    void Click(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(click);
        Flush();
    }

    void Check(wxCheckBoxEX* box, bool on)
    {
        // SetValue() changes the box without sending an event, so the click is built by hand. Its
        // int carries the new state, which is what IsChecked() reads in a handler.
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetInt(on ? 1 : 0);
        click.SetEventObject(box);
        panel->GetEventHandler()->ProcessEvent(click);
        Flush();
    }

    // Time passes for the stopwatch just when a test advances this clock, so exact readings such
    // as 300 can be expected.
    vxtest::FakeClock clock;
    ControlPanel_cls* panel = nullptr;
    SceneTime_cls* scene = nullptr;
    int stops = 0;
};

TEST_F(PlayControls, PlayTwiceStartsAndStopsWithTheStopwatchAndTheStopCommand)
{
    Click(ControlPanel_cls::kPlayId);
    EXPECT_TRUE(scene->playing);
    EXPECT_EQ(scene->playDirection, 1);
    EXPECT_TRUE(IsLit(panel->GetPlayButton()));
    EXPECT_TRUE(IsPlain(panel->GetPlayBackwardButton()));
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(scene->GetCurrentFrame(), 10) << "starting playback makes no step itself";

    clock.AdvanceMs(300);
    EXPECT_EQ(frame->GetPlayStopwatch().Time(), 300);
    Click(ControlPanel_cls::kPlayId);
    EXPECT_FALSE(scene->playing);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(IsPlain(panel->GetPlayButton()));
    EXPECT_TRUE(IsPlain(panel->GetPlayBackwardButton()));
    // These 500 ms must not show, as the second click paused the stopwatch at 300. The third click
    // then tells a restart from a resume: resuming would read 300, not 0.
    clock.AdvanceMs(500);
    EXPECT_EQ(frame->GetPlayStopwatch().Time(), 300) << "the stopwatch is paused";

    Click(ControlPanel_cls::kPlayId);
    EXPECT_EQ(frame->GetPlayStopwatch().Time(), 0) << "forward playback restarts it at 0";
}

TEST_F(PlayControls, PlayBackwardWhilePlayingForwardStopsAndTheNextClickPlaysBackward)
{
    Click(ControlPanel_cls::kPlayId);
    clock.AdvanceMs(200);
    // A click on the other direction while playing turns playDirection to -1 but stops; it takes a
    // second click to play backward.
    Click(ControlPanel_cls::kPlayBackwardId);
    EXPECT_FALSE(scene->playing);
    EXPECT_EQ(scene->playDirection, -1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(IsPlain(panel->GetPlayButton()));
    EXPECT_TRUE(IsPlain(panel->GetPlayBackwardButton()));
    // The forward click started the stopwatch at 0, and it ran on through the stop: 200 + 200 =
    // 400. A stop by the play button would have paused it at 200.
    clock.AdvanceMs(200);
    EXPECT_EQ(frame->GetPlayStopwatch().Time(), 400) << "backward clicks leave the stopwatch alone";

    Click(ControlPanel_cls::kPlayBackwardId);
    EXPECT_TRUE(scene->playing);
    EXPECT_EQ(scene->playDirection, -1);
    EXPECT_TRUE(IsLit(panel->GetPlayBackwardButton()));
    EXPECT_TRUE(IsPlain(panel->GetPlayButton()));
}

TEST_F(PlayControls, TheMainLoopPlaysToTheWorkAreasEndThenStopsAndThePlayButtonTurnsPlain)
{
    // The data controller's stop goes through the program's presenter to the
    // main window, as in the program.
    SetUserPresenter(&GetWxUserPresenter());
    vxtest::SendIdle(frame); // the first idle event's own work (reading the settings)
    // The scene is set up after that first idle event, so that its one-time work falls neither on
    // these values nor on the steps counted below.
    scene->SetSceneLength(100);
    scene->playMode = 3;
    scene->repeat.flag = false;
    scene->workMin.value = 0;
    scene->workMax.value = 12;
    scene->SetCurrentFrame(10);
    Click(ControlPanel_cls::kPlayId);
    ASSERT_TRUE(scene->playing);
    std::vector<int> frames;
    std::vector<bool> moreAsked;
    // Each idle event plays one step: 10 to 11, then 11 to 12. The third finds the work area's
    // end, stays at 12 and stops, which gives the second 12 and the false. The bound of 4 ends the
    // loop should playback not stop.
    for (int i = 0; i < 4 && scene->playing; ++i) {
        moreAsked.push_back(vxtest::SendIdle(frame));
        frames.push_back(scene->GetCurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{11, 12, 12}));
    EXPECT_EQ(moreAsked, (std::vector<bool>{true, true, false})) << "playing asks for the next idle event";
    EXPECT_FALSE(scene->playing);
    EXPECT_TRUE(IsLit(panel->GetPlayButton())) << "until the stop command is handled";
    // The stop clears `playing` at once, but its command waits in the queue; the button changes
    // colour when Flush() delivers it.
    Flush();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(IsPlain(panel->GetPlayButton()));
}

TEST_F(PlayControls, PrefetchStopsPlaybackOnlyWhenSwitchedOnWhilePlaying)
{
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    Check(panel->GetPrefetchBox(), true);
    EXPECT_TRUE(data.IsPrefetchOn());
    EXPECT_FALSE(scene->playing);
    EXPECT_EQ(stops, 0);

    Check(panel->GetPrefetchBox(), false);
    EXPECT_FALSE(data.IsPrefetchOn());
    EXPECT_FALSE(scene->playing) << "switching it off never plays";

    // Now the same switch is turned on during playback. The single stop counted afterwards also
    // shows that turning it off above sent none.
    Click(ControlPanel_cls::kPlayId);
    ASSERT_TRUE(scene->playing);
    Check(panel->GetPrefetchBox(), true);
    EXPECT_FALSE(scene->playing);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(IsPlain(panel->GetPlayButton())) << "the stop command recolours the buttons";

    Check(panel->GetQuickShowBox(), true);
    EXPECT_TRUE(data.IsQuickShow());
    Check(panel->GetQuickShowBox(), false);
    EXPECT_FALSE(data.IsQuickShow());
}

TEST_F(PlayControls, StepsKeepToTheWorkAreaOrTheSceneAsTheButtonsSay)
{
    scene->workMin.value = 10;
    scene->workMax.value = 20;
    struct Case {
        const char* what;
        int button;
        int from;
        bool repeat;
        int expected;
    };
    // Stepping back from the work area's start at 10 wraps to its end at 20 with repeat on and
    // stays at 10 with repeat off. Stepping forward is not held by the work area: 20 goes to 21,
    // as the scene runs on to 100.
    const Case cases[] = {
        {"back from the start, repeat on", ControlPanel_cls::kStepBackwardId, 10, true, 20},
        {"back from the start, repeat off", ControlPanel_cls::kStepBackwardId, 10, false, 10},
        {"forward from the end leaves the work area", ControlPanel_cls::kStepForwardId, 20, false, 21},
        {"forward inside", ControlPanel_cls::kStepForwardId, 12, false, 13},
    };
    for (const Case& c : cases) {
        scene->repeat.flag = c.repeat;
        scene->currentFrame = c.from;
        Click(c.button);
        EXPECT_EQ(scene->GetCurrentFrame(), c.expected) << c.what;
        EXPECT_FALSE(scene->playing) << c.what;
    }
}

TEST_F(PlayControls, RepeatLightsAtOnceAndARepaintAppliesEveryColour)
{
    Click(ControlPanel_cls::kRepeatId);
    EXPECT_TRUE(scene->IsRepeatOn());
    EXPECT_TRUE(IsLit(panel->GetRepeatButton()));
    Click(ControlPanel_cls::kRepeatId);
    EXPECT_FALSE(scene->IsRepeatOn());
    EXPECT_TRUE(IsPlain(panel->GetRepeatButton()));

    // State changed behind the panel's back shows after its next paint.
    scene->playing = 1;
    scene->playDirection = -1;
    scene->repeat.flag = true;
    // A hidden window gets no paint event, so the frame must be shown before Refresh() can have an
    // effect. Refresh() merely asks for the paint, hence the wait in the event loop.
    frame->Show();
    panel->Refresh();
    EXPECT_TRUE(vxtest::YieldUntil([this] { return IsLit(panel->GetPlayBackwardButton()); }));
    EXPECT_TRUE(IsPlain(panel->GetPlayButton()));
    EXPECT_TRUE(IsLit(panel->GetRepeatButton()));
    // Playback was switched on by hand, without a click, so it is switched off the same way and no
    // later idle event goes on playing.
    scene->playing = 0;
}

TEST_F(PlayControls, PlayWithTheNextFrameUnreadStepsOnceAndStaysOff)
{
    vxtest::TempDir dir;
    for (int f = 0; f < 4; ++f) {
        const std::string name = "seq00" + std::to_string(f) + ".df3";
        // Four files, frames 0 to 3, make a scene of length 3. Opening the first one brings in the
        // whole sequence.
        vxtest::WriteDf3(dir / name, 3, 3, 3, 8, [f](uint32_t x, uint32_t, uint32_t) { return 10 * f + x; });
    }
    core->OpenData(apptest::Name(dir / "seq000.df3"));
    ASSERT_EQ(scene->GetSceneLength(), 3);
    scene->playMode = 2; // "On Memory Z"
    scene->SetCurrentFrame(0);
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    // The case depends on frame 1 being unread: the click then moves to it as a single step. No
    // playback began, so no stop command is expected either.
    ASSERT_FALSE(data.IsFrameReady(1));

    Click(ControlPanel_cls::kPlayId);
    EXPECT_EQ(scene->GetCurrentFrame(), 1);
    EXPECT_FALSE(scene->playing);
    EXPECT_TRUE(IsPlain(panel->GetPlayButton()));
    EXPECT_EQ(stops, 0);

    scene->SetCurrentFrame(2);
    // Stepping onto frame 1 did not make it ready, so going backward from 2 meets the same unread
    // frame.
    ASSERT_FALSE(data.IsFrameReady(1));
    Click(ControlPanel_cls::kPlayBackwardId);
    EXPECT_EQ(scene->GetCurrentFrame(), 1);
    EXPECT_FALSE(scene->playing);
}

TEST_F(PlayControls, TheMainWindowsPlayCommandsActAsClicks)
{
    // The commands are queued on the main window, not sent to the panel, and take effect in
    // Flush(). 6023 acts as the play button and 6024 as play backward, including the stop when the
    // first 6024 arrives during forward playback.
    frame->GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_MENU, 6023));
    Flush();
    EXPECT_TRUE(scene->playing);
    EXPECT_EQ(scene->playDirection, 1);

    frame->GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_MENU, 6024));
    Flush();
    EXPECT_FALSE(scene->playing);
    EXPECT_EQ(scene->playDirection, -1);
    EXPECT_EQ(stops, 1);

    frame->GetEventHandler()->AddPendingEvent(wxCommandEvent(wxEVT_MENU, 6024));
    Flush();
    EXPECT_TRUE(scene->playing);
    EXPECT_TRUE(IsLit(panel->GetPlayBackwardButton()));
}

TEST_F(PlayControls, SetKeyButtonsKeyTheActiveCameraAtTheCurrentFrameOneStepEach)
{
    frame->SetViews(std::make_unique<NavigatedView>());
    scene->SetCurrentFrame(50);
    const double now = scene->GetTime();
    CameraPathGLGUI_cls& camera = *frame->GetCameraPaths().GetList()->GetActiveCamera();
    CommandHistory_cls& history = GetCommandHistory();
    // An empty history makes sure that the Undo() below takes back the click and nothing older.
    history.Clear();

    Click(ControlPanel_cls::kCameraKeyId);
    // The camera starts with one key per track, so the new key makes two and, being later in time,
    // stands at index 1.
    ASSERT_EQ(camera.CamPos.GetKeyCount(), 2);
    EXPECT_EQ(camera.CamPos.GetKeyTime(1), now);
    EXPECT_EQ(camera.CamPos.GetKeyValues(1)[2], 3.0);
    EXPECT_EQ(camera.AncPos.GetKeyCount(), 1) << "[POS] leaves the anchor";
    // One Undo() must remove both keys the click set; were they two steps, either the position or
    // the top track would still hold two.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(camera.CamPos.GetKeyCount(), 1);
    EXPECT_EQ(camera.CamTop.GetKeyCount(), 1) << "position and top keys are one step";

    Click(ControlPanel_cls::kAnchorKeyId);
    ASSERT_EQ(camera.AncPos.GetKeyCount(), 2);
    EXPECT_EQ(camera.AncPos.GetKeyTime(1), now);
    EXPECT_EQ(camera.AncPos.GetKeyValues(1)[1], 0.5);
    EXPECT_EQ(camera.CamPos.GetKeyCount(), 1) << "[ANC] leaves the position";
}

} // namespace
