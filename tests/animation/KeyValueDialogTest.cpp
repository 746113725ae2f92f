// The key value dialog, opened as a user opens it (a double click on a key,
// or a filter row's request) and run modally: which inputs it shows, where
// the stored key lands, and that OK is one undo step and Cancel nothing.
#include <functional>
#include <vector>

#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/timer.h>

#include "ParameterRowsFixture.h"
#include "animation/CameraTopKeys.h"
#include "core/CommandHistory.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/TextCtrlEX.h"

namespace {

using rowtest::kY;
using rowtest::SendMouse;

// Finds the running dialog among the application's top-level windows; one that exists but is not
// modal is passed over, and null means none is open.
MultiNumericalInputs_cls* OpenDialog()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

bool IsShown(MultiNumericalInputs_cls& dialog, int32_t item)
{
    wxWindow* window = dialog.GetItemWindow(item);
    return window && window->IsShown();
}

// The item must be a text control, since the cast is unchecked. ChangeValue sets the text without
// sending a text event, so nothing that reacts to typing runs.
void Type(MultiNumericalInputs_cls& dialog, int32_t item, const char* text)
{
    static_cast<wxTextCtrl*>(dialog.GetItemWindow(item))->ChangeValue(text);
}

// Picks the interpolation type as the toolkit reports it.
void ChooseType(MultiNumericalInputs_cls& dialog, int32_t item, int type)
{
    auto* combo = static_cast<AtoiComboCtrl_cls*>(dialog.GetItemWindow(item));
    // In wxWidgets SetSelection sends no event, so the one a user's pick would cause is built and
    // sent by hand.
    combo->SetSelection(type);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(type);
    combo->HandleWindowEvent(event);
    vxtest::Flush();
}

// Runs the real modal dialog inside a test. RunDialog queues the test's checks and lets the modal
// loop run them, EditByDoubleClick adds the clicks that lead there, and commands keeps the posted
// menu ids in their order of arrival.
class KeyValueDialog : public rowtest::RowsTest {
protected:
    void SetUp() override
    {
        rowtest::RowsTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be tested for here before
        // the rest runs.
        if (IsSkipped()) return;
        GetCommandHistory().Clear();
        InitInterpolationNames();
        // Every closing modal dialog posts 6113; the rest is the dialog's news.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (event.GetId() != 6113) commands.push_back(event.GetId());
        });
    }
    void TearDown() override
    {
        // A test's hook may refer to that test's local variables, which no longer exist at this
        // point, so it is removed first.
        SetCameraTopKeysHook(nullptr);
        GetCommandHistory().Clear();
        rowtest::RowsTest::TearDown();
    }

    // Runs what opens the dialog; inside its modal loop `inside` sees the
    // dialog, then the button ends it.
    void RunDialog(const std::function<void()>& open, const std::function<void(MultiNumericalInputs_cls&)>& inside,
                   int button)
    {
        bool reached = false;
        // open() does not return while the dialog is up, so the checks are queued beforehand and
        // run from the modal loop, with this function's variables still alive.
        wxTheApp->CallAfter([&] {
            MultiNumericalInputs_cls* dialog = OpenDialog();
            if (!dialog) {
                ADD_FAILURE() << "no dialog was open";
                return;
            }
            inside(*dialog);
            wxWindow* target = dialog->FindWindow(button);
            wxCommandEvent click(wxEVT_BUTTON, button);
            click.SetEventObject(target);
            target->HandleWindowEvent(click);
            reached = true;
        });
        // Without this the test would hang if the button failed to end the dialog: after 10
        // seconds the timer records a failure and cancels the dialog so that open() can return.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            ADD_FAILURE() << "the modal loop was not ended";
            if (MultiNumericalInputs_cls* dialog = OpenDialog()) dialog->EndModal(wxID_CANCEL);
        });
        guard.StartOnce(10000);
        open();
        guard.Stop();
        vxtest::Flush();
        EXPECT_TRUE(reached);
    }

    // GTK's report of a double click on the strip at the frame: the first
    // click, then the double click that opens the dialog. Only what the
    // dialog posts is recorded.
    void EditByDoubleClick(const wxString& label, double frame,
                           const std::function<void(MultiNumericalInputs_cls&)>& inside, int button = wxID_OK)
    {
        TimeLinePanel_cls* strip = Strip(label);
        Press(strip, frame);
        Release(strip, frame);
        vxtest::Flush();
        // Clearing must come after the flush, or commands still queued by the first click would be
        // counted as the dialog's.
        commands.clear();
        RunDialog([&] { SendMouse(strip, wxEVT_LEFT_DCLICK, X(frame), kY, true); }, inside, button);
    }

    std::vector<int> commands;
};

// Neither the clicked frame 60 nor the current frame 40 matters: a constant parameter has its one
// key at time 0, and that is the key OK rewrites. The typed 7.5 therefore holds at time 0.4 as
// well.
TEST_F(KeyValueDialog, AConstantParameterShowsOnlyItsComponentsAndOkKeysTimeZero)
{
    AddRow("[Level]");
    Scene(100, 0, 100, 0, 100, 40);
    Parameter_cls& level = Param("[Level]");
    ASSERT_FALSE(level.IsTimeDependent());
    EditByDoubleClick("[Level]", 60, [](MultiNumericalInputs_cls& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "[Level]");
        EXPECT_FALSE(IsShown(dialog, 0)) << "frame";
        EXPECT_TRUE(IsShown(dialog, 1)) << "the value";
        for (int32_t item = 2; item <= 6; ++item) EXPECT_FALSE(IsShown(dialog, item)) << item;
        Type(dialog, 1, "7.5");
    });
    ASSERT_EQ(level.GetKeyCount(), 1);
    EXPECT_EQ(level.GetKeyTime(0), 0.0);
    EXPECT_EQ(level.Evaluate(0.4)[0], 7.5);
    EXPECT_EQ(commands, std::vector<int>{6103});
}

TEST_F(KeyValueDialog, TheTypeChoiceShowsTheScaleForSemiautoAndTheTangentsForHermite)
{
    AddRow("[Pos]", {20, 60});
    EditByDoubleClick(
        "[Pos]", 20,
        [](MultiNumericalInputs_cls& dialog) {
            // One component: 0 frame, 1 value, 2 type, 3 group, 4 slider, 5 scale, 6 tangent.
            EXPECT_TRUE(IsShown(dialog, 0));
            EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.GetItemWindow(0))->GetValue(), "20");
            EXPECT_FALSE(dialog.GetItemWindow(0)->IsEnabled());
            EXPECT_EQ(static_cast<wxSlider*>(dialog.GetItemWindow(4))->GetMax(), 300) << "0..30 in tenths";
            struct Case {
                KeyFrameType type;
                bool scale, tangents;
            };
            // The order makes each input appear and go away again: HERMITE_SEMIAUTO shows slider
            // and scale, LINEAR hides them, HERMITE shows the tangent and HERMITE_AUTO hides it.
            const Case cases[] = {{KeyFrameType::HERMITE_SEMIAUTO, true, false},
                                  {KeyFrameType::LINEAR, false, false},
                                  {KeyFrameType::HERMITE, false, true},
                                  {KeyFrameType::HERMITE_AUTO, false, false},
                                  {KeyFrameType::STEP, false, false}};
            for (const Case& c : cases) {
                SCOPED_TRACE(static_cast<int>(c.type));
                ChooseType(dialog, 2, static_cast<int>(c.type));
                EXPECT_EQ(IsShown(dialog, 4), c.scale);
                EXPECT_EQ(IsShown(dialog, 5), c.scale);
                EXPECT_EQ(IsShown(dialog, 6), c.tangents);
            }
        },
        wxID_CANCEL);
}

TEST_F(KeyValueDialog, FrameTwelveStoresTimeTwelveHundredthsOverTheOldKeyAsOneUndoStep)
{
    AddRow("[Pos]", {12, 50});
    Parameter_cls& pos = Param("[Pos]");
    const KeyState before = StateOf(pos);
    EditByDoubleClick("[Pos]", 12, [](MultiNumericalInputs_cls& dialog) {
        EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.GetItemWindow(0))->GetValue(), "12");
        EXPECT_EQ(dialog.GetItemWindow(1)->GetBackgroundColour(), wxColour(255, 255, 192)) << "a key stands there";
        Type(dialog, 1, "99");
    });
    // Still two keys: 12 / 100 = 0.12 is the time of the old key, so OK replaces it instead of
    // adding a third.
    ASSERT_EQ(pos.GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(pos.GetKeyTime(0), 0.12);
    EXPECT_EQ(pos.GetKeyValues(0)[0], 99.0);
    EXPECT_TRUE(pos.GetKey(0)->selected) << "the edited key stays selected";
    ExpectOneStepBothWays(pos, before, StateOf(pos));
}

// The hook writes a key to a second parameter while OK is carried out, and one undo must take back
// both writes. The constant row above posts 6103 alone; a camera key puts 6109 before it.
TEST_F(KeyValueDialog, ACameraKeyPostsReevaluationBeforeRefreshAndItsTopKeysAreTheSameUndoStep)
{
    AddRow("[Cam XYZ]", {20, 60});
    Parameter_cls& camera = Param("[Cam XYZ]");
    camera.SetName("CamPos");
    camera.SetCameraFlag(1);
    Parameter_cls top(1, "CamTop");
    top.SetTimeDependentFlag(true);
    int hookRuns = 0;
    SetCameraTopKeysHook([&] {
        ++hookRuns;
        top.SetKeyAt(0.6, nullptr);
    });
    const KeyState cameraBefore = StateOf(camera), topBefore = StateOf(top);
    EditByDoubleClick("[Cam XYZ]", 60, [](MultiNumericalInputs_cls& dialog) { Type(dialog, 1, "3"); });
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(commands, (std::vector<int>{6109, 6103}));
    // Makes sure the hook really changed top; otherwise the check after the undo would hold
    // without proving anything.
    ASSERT_NE(StateOf(top), topBefore);
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(StateOf(camera), cameraBefore);
    EXPECT_EQ(StateOf(top), topBefore);
}

TEST_F(KeyValueDialog, FromAFilterRowItEditsTheValueAtTheCurrentTime)
{
    AddRow("Clipping 01", {20, 60});
    Scene(100, 0, 100, 0, 100, 40);
    Parameter_cls& clip = Param("Clipping 01");
    TimeLinePanel_cls* strip = Strip("Clipping 01");
    // The click makes key 0 the hit key, so the test shows that EditKeyValues disregards it and
    // goes by the current time, frame 40.
    Press(strip, 20);
    Release(strip, 20);
    vxtest::Flush();
    ASSERT_EQ(strip->GetHitKey(), 0);
    // Read before the dialog opens, because OK puts a key of value 5 at this very time.
    const double at40 = clip.Evaluate(0.4)[0];
    RunDialog([&] { strip->EditKeyValues(8, 24, wxPoint(300, 200)); },
              [&](MultiNumericalInputs_cls& dialog) {
                  // The offset is added to the point: 300 + 8 = 308 and 200 + 24 = 224.
                  EXPECT_EQ(dialog.GetPosition(), wxPoint(308, 224));
                  EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.GetItemWindow(0))->GetValue(), "40");
                  EXPECT_EQ(static_cast<AtofTextCtrl_cls*>(dialog.GetItemWindow(1))->GetDoubleValue(), at40);
                  Type(dialog, 1, "5");
              },
              wxID_OK);
    EXPECT_EQ(strip->GetHitKey(), -1);
    EXPECT_EQ(KeyFrames("Clipping 01"), (std::vector<double>{20, 40, 60}));
    EXPECT_EQ(clip.GetKeyValues(0)[0], 20.0) << "the key hit before is untouched";
    EXPECT_EQ(clip.GetKeyValues(1)[0], 5.0);
}

TEST_F(KeyValueDialog, AHitKeyAwayFromTheCurrentTimeKeepsItsType)
{
    AddRow("[Pos]", {20}, KeyFrameType::STEP);
    Parameter_cls& pos = Param("[Pos]");
    const double value = 60.0;
    // AddRow gives all its keys one type, so the HERMITE_AUTO key is put in directly. The current
    // frame, 70, lies past both keys, and STEP must come from the key hit at 20.
    pos.InsertKey(0.6, &value, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    Scene(100, 0, 100, 0, 100, 70);
    const int32_t position = GetCommandHistory().GetPosition();
    EditByDoubleClick("[Pos]", 20, [](MultiNumericalInputs_cls& dialog) {
        EXPECT_EQ(static_cast<wxComboBox*>(dialog.GetItemWindow(2))->GetSelection(),
                  static_cast<int>(KeyFrameType::STEP));
    });
    EXPECT_EQ(pos.GetKey(0)->type, KeyFrameType::STEP);
    EXPECT_EQ(GetCommandHistory().GetPosition(), position) << "an unchanged key pushes nothing";

    EditByDoubleClick("[Pos]", 20, [](MultiNumericalInputs_cls& dialog) { Type(dialog, 1, "21"); });
    EXPECT_EQ(pos.GetKey(0)->type, KeyFrameType::STEP);
    EXPECT_EQ(pos.GetKeyValues(0)[0], 21.0);
}

TEST_F(KeyValueDialog, OkOnAKeyBetweenFramesLeavesOneKeyOnItsFrame)
{
    AddRow("[Pos]", {10, 80});
    Parameter_cls& pos = Param("[Pos]");
    const double value = 45.6;
    pos.InsertKey(0.456, &value, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    const KeyState before = StateOf(pos);
    // 45.6 is shown as 45: the fraction is cut, not rounded, which would give 46. OK then moves
    // the key to 45 / 100 while its value stays 45.6.
    EditByDoubleClick("[Pos]", 45.6, [](MultiNumericalInputs_cls& dialog) {
        EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.GetItemWindow(0))->GetValue(), "45");
    });
    EXPECT_EQ(KeyFrames("[Pos]"), (std::vector<double>{10, 45, 80}));
    EXPECT_EQ(pos.GetKeyValues(1)[0], 45.6);
    ExpectOneStepBothWays(pos, before, StateOf(pos));
    // The helper ends with the edit undone, so the key must be back between frames.
    EXPECT_EQ(KeyFrames("[Pos]"), (std::vector<double>{10, 45.6, 80}));
}

TEST_F(KeyValueDialog, OkReplacesTheHitKeyAndNotANeighbourWithinHalfAFrameOfItsFrame)
{
    // A scene of 11 frames whose keys were left between frames: the hit key
    // at frame 2.909 is shown as frame 2, where a LINEAR key at 1.818 lies
    // within half a frame.
    AddRow("[Pos]", {0});
    Parameter_cls& pos = Param("[Pos]");
    const double linear = 1.818, hit = 2.909;
    // Frame 1.818 is 0.182 away from the shown frame 2, so a search for a key near frame 2 would
    // find this one. The dialog has to replace the key that was hit.
    pos.InsertKey(linear / 11, &linear, KeyFrameType::LINEAR, nullptr, nullptr);
    pos.InsertKey(hit / 11, &hit, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    Scene(11, 0, 11, 0, 11, 0);
    const KeyState before = StateOf(pos);
    // The click position counts in hundredths of the scene: 2.909 * 100 / 11 is about 26.4.
    EditByDoubleClick("[Pos]", hit * 100 / 11, [](MultiNumericalInputs_cls& dialog) {
        EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.GetItemWindow(0))->GetValue(), "2");
        Type(dialog, 1, "7");
    });
    ASSERT_EQ(pos.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(pos.GetKeyTime(1), linear / 11) << "the neighbour keeps its time";
    EXPECT_EQ(pos.GetKeyValues(1)[0], linear) << "and its value";
    EXPECT_EQ(pos.GetKey(1)->type, KeyFrameType::LINEAR) << "and its type";
    EXPECT_DOUBLE_EQ(pos.GetKeyTime(2), 2.0 / 11) << "the hit key lands on the frame shown";
    EXPECT_EQ(pos.GetKeyValues(2)[0], 7.0);
    EXPECT_TRUE(pos.GetKey(2)->selected) << "the edited key stays selected";
    ExpectOneStepBothWays(pos, before, StateOf(pos));
}

// Value, type and tangent are all changed before Cancel, so none of them may be written early. The
// type comes before the tangent, whose input is shown only for HERMITE.
TEST_F(KeyValueDialog, CancelChangesNothing)
{
    AddRow("[Pos]", {20, 60});
    Parameter_cls& pos = Param("[Pos]");
    const KeyState before = StateOf(pos);
    const int32_t position = GetCommandHistory().GetPosition();
    EditByDoubleClick(
        "[Pos]", 60,
        [](MultiNumericalInputs_cls& dialog) {
            Type(dialog, 1, "-4");
            ChooseType(dialog, 2, static_cast<int>(KeyFrameType::HERMITE));
            Type(dialog, 6, "9");
        },
        wxID_CANCEL);
    EXPECT_EQ(StateOf(pos), before);
    EXPECT_EQ(GetCommandHistory().GetPosition(), position);
    EXPECT_TRUE(commands.empty());
}

} // namespace
