// The key strip of a parameter row under the mouse and the keyboard: retyping,
// dragging (with and without Shift), sweeping, the popup's enabled items, and
// Delete, Ctrl+C, Ctrl+X and Ctrl+V through the real clipboard. Every edit is
// checked as one step of the undo history.
#include <cmath>
#include <vector>

#include "ClipboardText.h"
#include "ParameterRowsFixture.h"

namespace {

using animtest::ClipboardText;
using rowtest::Mods;
using KeyStrip = rowtest::RowsTest;

std::vector<int> Types(const Parameter_cls& parameter)
{
    std::vector<int> types;
    for (const KeyFrame_cls& key : parameter.GetKeys()) types.push_back(static_cast<int>(key.type));
    return types;
}

// The type of the key hit decides: HERMITE_AUTO gives LINEAR, the other four types give
// HERMITE_AUTO, and with Alt added both types tried give STEP. The keys at 20 and 40 are selected,
// so both must change, while the unselected key at 60 keeps its type.
TEST_F(KeyStrip, CtrlClickRetypesTheSelectedKeysInOneStep)
{
    using T = KeyFrameType;
    struct Case {
        T hit;
        bool alt;
        T expected;
    };
    const Case cases[] = {{T::HERMITE_AUTO, false, T::LINEAR}, {T::LINEAR, false, T::HERMITE_AUTO},
                          {T::HERMITE_SEMIAUTO, false, T::HERMITE_AUTO}, {T::HERMITE, false, T::HERMITE_AUTO},
                          {T::STEP, false, T::HERMITE_AUTO}, {T::HERMITE_AUTO, true, T::STEP},
                          {T::LINEAR, true, T::STEP}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit type " << static_cast<int>(c.hit) << (c.alt ? " with Alt" : ""));
        const wxString label = wxString::Format("R%d", n++);
        AddRow(label, {20, 40, 60}, c.hit);
        Select({label}, {{label, 20}, {label, 40}});
        const KeyState before = StateOf(Param(label));
        Press(Strip(label), 20, Mods{false, true, c.alt});
        Release(Strip(label), 20);
        const std::vector<int> expected = {static_cast<int>(c.expected), static_cast<int>(c.expected),
                                           static_cast<int>(c.hit)};
        EXPECT_EQ(Types(Param(label)), expected);
        // The state after the edit is read here, as an argument, before the helper undoes
        // anything. Clear then drops the step the helper leaves undone.
        ExpectOneStepBothWays(Param(label), before, StateOf(Param(label)));
        GetCommandHistory().Clear();
    }
}

// Ctrl with Alt asks for STEP, which both selected keys already have, so no step without effect
// may be recorded.
TEST_F(KeyStrip, RetypingToTheTypeTheKeysHavePushesNothing)
{
    AddRow("A", {20, 40}, KeyFrameType::STEP);
    Select({"A"}, {{"A", 20}, {"A", 40}});
    Press(Strip("A"), 20, Mods{false, true, true});
    Release(Strip("A"), 20);
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
}

TEST_F(KeyStrip, DragMovesTheSelectedKeysOfEverySelectedStripInOneStep)
{
    AddRow("A", {0, 20, 50});
    AddRow("B", {0, 30});
    AddRow("C", {0, 30});
    // C gets a selected key but its strip is then deselected, which separates the two conditions:
    // a key moves only when it and its strip are both selected.
    Select({"A", "B"}, {{"A", 20}, {"B", 30}, {"C", 30}});
    Strip("C")->SetSelected(false, false);
    const KeyState beforeA = StateOf(Param("A"));
    const KeyState beforeB = StateOf(Param("B"));
    const KeyState beforeC = StateOf(Param("C"));

    Press(Strip("A"), 20);
    DragTo(Strip("A"), 21.2);
    EXPECT_TRUE(Strip("A")->IsDragging());
    EXPECT_TRUE(Strip("B")->IsDragging()) << "the other selected strip previews the move";
    EXPECT_FALSE(Strip("C")->IsDragging());
    DragTo(Strip("A"), 22.4);
    // The pointer travels 2.4 frames, from 20 to 22.4, and the keys move by whole frames: 20
    // becomes 22 on A and 30 becomes 32 on B, while unselected keys stay.
    Release(Strip("A"), 22.4);

    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 22, 50}));
    EXPECT_EQ(KeyFrames("B"), (std::vector<double>{0, 32}));
    EXPECT_EQ(StateOf(Param("C")), beforeC) << "an unselected strip keeps its keys";
    EXPECT_FALSE(Strip("B")->IsDragging());

    // The first undo must bring both strips back; the second must find nothing, which holds only
    // if the two moves share one step and the setup pushed none.
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(StateOf(Param("A")), beforeA);
    EXPECT_EQ(StateOf(Param("B")), beforeB);
    EXPECT_FALSE(GetCommandHistory().Undo()) << "the moves of both strips were one step";
}

// Abandoning a drag leaves the keys at 20 and 30, so the same two rows can serve all three cases.
TEST_F(KeyStrip, DragEndedOutsideTheBandOrByALostCaptureMovesNothing)
{
    AddRow("A", {0, 20});
    AddRow("B", {0, 30});
    struct Case {
        const char* what;
        bool loseCapture;
        int releaseY;
    };
    // A row is as high as its tallest control (the key box GTK draws).
    const int row = Strip("A")->GetParent()->GetSize().y;
    // Heights count from the top of A's strip. The capture case lets go at the normal height kY,
    // so there only the lost capture can stop the move.
    const Case cases[] = {{"released three strip heights below", false, 3 * row + 8},
                          {"released two strip heights above", false, -2 * row - 1},
                          {"capture lost before the release", true, rowtest::kY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select({"A", "B"}, {{"A", 20}, {"B", 30}});
        Press(Strip("A"), 20);
        DragTo(Strip("A"), 25, c.releaseY);
        if (c.loseCapture) {
            // The toolkit has taken the capture away before it tells the window.
            if (Strip("A")->HasCapture()) Strip("A")->ReleaseMouse();
            wxMouseCaptureLostEvent lost(Strip("A")->GetId());
            Strip("A")->HandleWindowEvent(lost);
            EXPECT_FALSE(Strip("B")->IsDragging()) << "previews end with the drag";
        }
        Release(Strip("A"), 25, c.releaseY);
        EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20}));
        EXPECT_EQ(KeyFrames("B"), (std::vector<double>{0, 30}));
        EXPECT_EQ(GetCommandHistory().GetLength(), 0);
        EXPECT_FALSE(Strip("A")->HasCapture());
    }
}

// A constant parameter holds one key, at time 0, which no drag may move: a
// press on it starts no key drag (no preview on the other selected strips)
// and its release moves nothing, neither its key nor the others' selection.
TEST_F(KeyStrip, APressOnTheKeyOfAConstantParameterDragsNothing)
{
    AddRow("constant");
    AddRow("B", {0, 30});
    Select({"constant", "B"}, {{"B", 30}});
    const KeyState constant = StateOf(Param("constant"));

    Press(Strip("constant"), 0, Mods{false, true, false});
    DragTo(Strip("constant"), 10);
    EXPECT_FALSE(Strip("B")->IsDragging()) << "no preview of a move";
    Release(Strip("constant"), 10);

    EXPECT_EQ(StateOf(Param("constant")), constant) << "neither moved nor retyped by Ctrl";
    EXPECT_EQ(KeyFrames("B"), (std::vector<double>{0, 30}));
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
    EXPECT_FALSE(Strip("constant")->HasCapture());
}

// With Shift the dragged time moves onto a key-frame mark within a hundredth
// of the active area (in whole frames).
TEST_F(KeyStrip, ShiftSnapsToAMarkWithinReach)
{
    AddRow("A", {0, 20});
    struct Case {
        int32_t length;
        int mark;
        int pointerFrame;
        int expected;
    };
    // The reach is the frame count divided by 100 with the remainder dropped. 150 frames give 1,
    // so from frame 40 the marks 41 and 39 attract and 42 does not; 99 frames give 0, so even 41
    // is out of reach.
    const Case cases[] = {
        {150, 41, 40, 41}, {150, 39, 40, 39}, {150, 42, 40, 40}, {99, 41, 40, 40}, {99, 40, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " frames, mark " << c.mark);
        Scene(c.length, 0, c.length, 0, c.length, 0);
        // No mark of an earlier case may survive to here: with 41 or 39 still set, the third case
        // would snap instead of staying at 40.
        time.ResizeKeyMarks();
        time.MarkFrame(c.mark);
        const double landed = Strip("A")->SnapToMarks((c.pointerFrame + 0.2) / c.length);
        EXPECT_EQ(std::lround(landed * c.length), c.expected);
    }

    // A real Shift drag on 150 frames: 500 / 150 pixels a frame, so frame 30 is at x 114.
    Scene(150, 0, 150, 0, 150, 0);
    time.ResizeKeyMarks();
    time.MarkFrame(46);
    // The key at 20 was made on a scale of 100 frames, at time 0.2, which is frame 30 of 150, the
    // place of the press.
    Select({"A"}, {{"A", 20}});
    const int from = 14 + 100, to = 14 + 150; // frames 30 and 45
    rowtest::SendMouse(Strip("A"), wxEVT_LEFT_DOWN, from, rowtest::kY, true);
    // Shift is held from the motion on, not at the press. Frame 45 is one short of the mark at 46,
    // just within the reach of 1.
    rowtest::SendMouse(Strip("A"), wxEVT_MOTION, to, rowtest::kY, true, Mods{true});
    rowtest::SendMouse(Strip("A"), wxEVT_LEFT_UP, to, rowtest::kY, false, Mods{true});
    ASSERT_EQ(Param("A").GetKeyCount(), 2);
    EXPECT_EQ(std::lround(Param("A").GetKeyTime(1) * 150), 46) << "landed on the mark one frame on";
}

// The sweep from 15 to 35 starts and ends between keys and covers 20 and 30. The key at 40 is
// selected beforehand and lies outside, so it shows whether the old selection was dropped or kept.
// Selecting is no edit, hence the empty history.
TEST_F(KeyStrip, SweepSelectsTheKeysBetweenPressAndRelease)
{
    AddRow("A", {10, 20, 30, 40});
    struct Case {
        bool shift;
        std::vector<bool> selected;
    };
    const Case cases[] = {{false, {false, true, true, false}}, {true, {false, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift ? "with Shift the swept keys are added" : "without Shift they replace the selection");
        Select({"A"}, {{"A", 40}});
        Press(Strip("A"), 15, Mods{c.shift});
        DragTo(Strip("A"), 35);
        Release(Strip("A"), 35);
        EXPECT_EQ(Selection("A"), c.selected);
        EXPECT_EQ(GetCommandHistory().GetLength(), 0);
    }
}

// A right press on a strip that is not active selects the key it hits and also goes on to the
// host, still carrying the strip's own id.
TEST_F(KeyStrip, PressesOnAnotherStripSelectItsKeyAndPassOn)
{
    AddRow("A", {0, 20});
    AddRow("B", {0, 30});
    Select({"A"});
    std::vector<std::pair<wxEventType, int>> reached;
    auto record = [&](wxMouseEvent& e) { reached.emplace_back(e.GetEventType(), e.GetId()); };
    host->Bind(wxEVT_LEFT_DOWN, record);
    host->Bind(wxEVT_RIGHT_DOWN, record);

    rowtest::SendMouse(Strip("B"), wxEVT_RIGHT_DOWN, X(30), rowtest::kY, false);
    vxtest::Flush();
    EXPECT_EQ(Selection("B"), (std::vector<bool>{false, true}));
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0].first, wxEVT_RIGHT_DOWN);
    EXPECT_EQ(reached[0].second, Strip("B")->GetId()) << "the time-line window finds the row by the strip's id";

    reached.clear();
    Press(Strip("A"), 20);
    Release(Strip("A"), 20);
    // Posted events arrive only when the queue runs; without this flush the list would be empty
    // even if the press had been passed on.
    vxtest::Flush();
    EXPECT_TRUE(reached.empty()) << "a press on a key of the active strip stays there";
}

// Insert depends on the parameter alone: only the time-dependent row offers it, hit or no hit.
// Edit needs a hit key and no more than one selected key, so hit 1 with one selected is enabled
// and with two is not. The constant row hits its only key, 0, and its item reads Edit Value.
TEST_F(KeyStrip, PopupEnablesItsItemsByState)
{
    AddRow("keyed", {0, 20, 40});
    AddRow("constant");
    list->AddPanel(nullptr, "empty");
    LayOut();
    struct Case {
        const char* label;
        int hitKey;
        int selectedKeys;
        bool insert, edit;
        const char* editLabel;
    };
    const Case cases[] = {
        {"empty", -1, 0, false, false, "Edit Key"},    {"constant", 0, 0, false, true, "Edit Value"},
        {"keyed", -1, 0, true, false, "Edit Key"},     {"keyed", 1, 1, true, true, "Edit Key"},
        {"keyed", 1, 2, true, false, "Edit Key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " hit " << c.hitKey << " selected " << c.selectedKeys);
        TimeLinePanel_cls* strip = Strip(c.label);
        // Keys 1 up to selectedKeys are selected: 1 marks the key at 20, 2 marks 20 and 40, and 0
        // clears them all. The empty row has no parameter to set.
        if (Parameter_cls* p = strip->GetParameter())
            for (int32_t i = 0; i < p->GetKeyCount(); ++i) p->SetKeySelected(i, i >= 1 && i <= c.selectedKeys);
        strip->SetHitKey(c.hitKey);
        strip->UpdatePopupMenu();
        wxMenuItemList& items = strip->GetPopupMenu()->GetMenuItems();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0]->GetId(), TimeLinePanel_cls::kInsertRemoveKeyId);
        EXPECT_EQ(items[0]->IsEnabled(), c.insert);
        EXPECT_EQ(items[1]->IsEnabled(), c.edit);
        EXPECT_EQ(items[1]->GetItemLabelText(), c.editLabel);
        EXPECT_EQ(items[2]->GetId(), TimeLinePanel_cls::kHidePanelId);
        EXPECT_TRUE(items[2]->IsEnabled());
    }
}

TEST_F(KeyStrip, MenuCommandsInsertAndHide)
{
    AddRow("A", {0, 20});
    AddRow("B", {0, 30});
    // The scene's last number puts the current time at frame 50, so the insert command adds a key
    // behind 0 and 20, and the hit key becomes its index, 2.
    Scene(100, 0, 100, 0, 100, 50);
    Select({"A"});
    wxCommandEvent insert(wxEVT_MENU, TimeLinePanel_cls::kInsertRemoveKeyId);
    Strip("A")->HandleWindowEvent(insert);
    vxtest::Flush();
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20, 50})) << "a key at the current time";
    EXPECT_EQ(Strip("A")->GetHitKey(), 2) << "the new key";

    wxCommandEvent hide(wxEVT_MENU, TimeLinePanel_cls::kHidePanelId);
    Strip("A")->HandleWindowEvent(hide);
    EXPECT_FALSE(list->FindPanel("A")->IsShown());
    EXPECT_TRUE(list->FindPanel("B")->IsShown());
    EXPECT_TRUE(list->GetActiveLabel().empty());
}

TEST_F(KeyStrip, KeyboardDeletesCopiesCutsAndPastesThroughTheClipboard)
{
    AddRow("A", {0, 20, 40});
    Select({"A"}, {{"A", 20}});
    const KeyState start = StateOf(Param("A"));

    rowtest::SendKey(Strip("A"), 'C', wxMOD_CONTROL);
    vxtest::Flush();
    EXPECT_TRUE(ClipboardText().StartsWith("Parameter_A")) << ClipboardText();
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);

    Scene(100, 0, 100, 0, 100, 70);
    rowtest::SendKey(Strip("A"), 'V', wxMOD_CONTROL);
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20, 40, 70}));
    ExpectOneStepBothWays(Param("A"), start, StateOf(Param("A")));
    // The helper leaves the paste undone; Redo brings the key at 70 back for the steps below.
    GetCommandHistory().Redo();

    Select({"A"}, {{"A", 40}});
    const KeyState beforeDelete = StateOf(Param("A"));
    rowtest::SendKey(Strip("A"), WXK_DELETE, wxMOD_NONE);
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20, 70}));
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(StateOf(Param("A")), beforeDelete);

    Select({"A"}, {{"A", 70}});
    rowtest::SendKey(Strip("A"), 'X', wxMOD_CONTROL);
    vxtest::Flush();
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20, 40}));
    EXPECT_TRUE(ClipboardText().StartsWith("Parameter_A"));
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20, 40, 70})) << "the cut was one step";
}

// Copy wants Ctrl alone. With Shift added, 'C' is not taken by the strip but reaches the host as a
// key-down event, and the selected key stays where it is.
TEST_F(KeyStrip, OtherKeysGoOnToTheListsParent)
{
    AddRow("A", {0, 20});
    std::vector<int> reached;
    host->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { reached.push_back(e.GetKeyCode()); });
    Select({"A"}, {{"A", 20}});
    rowtest::SendKey(Strip("A"), 'C', wxMOD_CONTROL | wxMOD_SHIFT);
    vxtest::Flush();
    EXPECT_EQ(reached, std::vector<int>{'C'});
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20}));
}

} // namespace
