// Point lists in their dialogs and on the time line: a hot-spot list and a
// light list, each with a small dialog of its own (the x, y, z fields bound
// to the current point), beside a real time-line window in a shown frame.
// Questions are answered and posted commands read from the recorder.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "animation/AnimationFixture.h"
#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLinePanel.h"
#include "app/DF3SeqGUI.h"
#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/CommandHistory.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "scene/MultiPointInput.h"
#include "support/EventLoop.h"
#include "support/GLTestWindow.h"
#include "support/PointListKit.h"
#include "support/RecordingPresenter.h"
#include "support/SelfDrawnKit.h"
#include "support/TestEnv.h"
#include "app/TimeLineWindowKit.h"
#include "view/GLGlyphs.h"
#include "view/Gizmo.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using vxtest::Flush;
using vxtest::PointDialog;
using vxtest::PointList;
using vxtest::Ui;

// The id looked for among the posted commands after a pick in the selector and after a committed
// edit. Those tests empty the recorder first, so that a post made while points were being added
// cannot satisfy the check.
constexpr int kPointsFullRefresh = 6103;

// The main window's answer: a row is selected when it is the active one.
class RowsHost : public PointListHost_cls {
public:
    // Answers false while rows is still null. With rows set, selection comes straight from the row
    // list, so the lists' idea of a selected point cannot drift from the active row.
    bool IsParameterSelected(const wxString& label) override
    {
        return rows && rows->IsPanelActive(label);
    }
    // Counts the request and does nothing else, so a test can tell how often an edit asked for it.
    void RequestReevaluation() override { ++reevaluations; }
    // Not owned: SetUp takes it from the window once that is built.
    ParametersPanelList_cls* rows = nullptr;
    int reevaluations = 0;
};

// Holds the two lists, the host they ask about selection and the window whose rows show their
// points. The helpers drive the dialogs through their real buttons and selector, then flush the
// event loop, so checks after a helper see the finished state.
class PointLists : public testing::Test, protected vxtest::TimeLineWindowKit {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        // The history and the recorder are reached through global accessors and would carry steps
        // and messages over from an earlier test. The first test relies on an empty history when
        // it expects a second Undo to fail.
        GetCommandHistory().Clear();
        Ui().Reset();
        CreateFrame("points");
        BuildWindow();
        host.rows = window->GetRowList();

        // The bracketed prefix followed by the index makes a row's label, so hot spot 0 has the
        // row "[HSpot]0". The 5 agrees with the five default values given below.
        hotSpots = std::make_unique<PointList>("[HSpot]", "HOTSPOT_NUM=", "HSpot", 5, 6542, 6543);
        lights = std::make_unique<PointList>("[Light]", "LIGHTSRC_NUM=", "Light", 4, 6536, 6537);
        for (PointList* list : {hotSpots.get(), lights.get()}) {
            list->SetHost(&host);
            list->Attach(frame);
        }
        // A point added to the empty list must start with exactly these five values; the first
        // three are x, y and z.
        const double hotSpotDefaults[5] = {0.0, 0.0, 0.0, 1.0, 1.0};
        hotSpots->Dialog().SetDefaultValues(hotSpotDefaults);
        // Ties both lists to the window, so that adding a point makes a row and choosing a row or
        // a point moves the other. It needs the attached dialogs and the built window, hence its
        // place at the end.
        SetTimeLineLinks(lights.get(), hotSpots.get(), window);
        Flush();
    }
    void TearDown() override
    {
        // googletest runs TearDown even after SetUp ended early, so there may be no frame. The
        // links are cut while the window and both lists still exist.
        if (frame) SetTimeLineLinks(nullptr, nullptr, GetTimeLineWindow());
        // The rows point into the dialogs' lists: the kit deletes the window
        // before the frame with the dialogs, and the controllers go last.
        DestroyFrame();
        // The scene time outlives the test. Two tests move it to 0.5, and the first one expects a
        // new point's key at time 0.
        SetCurrentTime(0.0);
    }

    PointDialog& HotSpots() { return hotSpots->Dialog(); }
    ParametersPanelList_cls* Rows() { return window->GetRowList(); }

    // Sends the click synchronously to the button at that position of the selector panel, then
    // flushes what the handler posted. The assertion on a missing button leaves this helper but
    // not the calling test.
    void Press(PointDialog& dialog, int32_t buttonIndex)
    {
        wxWindow* button = dialog.GetSelectorPanel()->GetItemWindow(buttonIndex);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
        Flush();
    }
    void PressAdd(PointDialog& dialog) { Press(dialog, dialog.GetAddIndex()); }
    void PressRemove(PointDialog& dialog, int answer)
    {
        // Queued before the click, because the question is asked while the click is being handled.
        Ui().QueueAnswer(answer);
        Press(dialog, dialog.GetRemoveIndex());
    }
    // A click on a cell of the item selector, as the user picks a point.
    void Pick(PointDialog& dialog, int32_t index)
    {
        wxWindow* selector = dialog.GetSelectorPanel()->GetItemWindow(dialog.GetSelectorIndex());
        // Cells lie side by side, so index 2 is hit at x = 2 * kCellSize + 5, five pixels inside
        // the cell's left and top edges.
        vxtest::SendMouse(selector, wxEVT_LEFT_DOWN, index * IconSelector_cls::kCellSize + 5, 5, true);
        Flush();
    }
    bool RemoveEnabled(PointDialog& dialog)
    {
        return dialog.GetSelectorPanel()->GetItemWindow(dialog.GetRemoveIndex())->IsEnabled();
    }
    // The hot spots' row labels, sorted: a row is appended when its item is
    // inserted, so an undone removal shows its row last.
    std::vector<wxString> PointRows()
    {
        std::vector<wxString> labels;
        // The window's list also holds the light rows and may hold others, so rows are chosen by
        // their prefix.
        for (int32_t i = 0; i < Rows()->GetPanelCount(); ++i)
            if (Rows()->GetLabelAt(i).StartsWith("[HSpot]")) labels.push_back(Rows()->GetLabelAt(i));
        // The order is that of text: "[HSpot]10" would come before "[HSpot]2". Expected lists
        // written in index order therefore hold up to ten points.
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    // Declared before the lists, so it is destroyed after them; both keep a pointer to it from
    // SetUp.
    RowsHost host;
    std::unique_ptr<PointList> hotSpots;
    std::unique_ptr<PointList> lights;
};

// Follows one add through undo and redo, checking the item, its row and the state of the remove
// button at each stage.
TEST_F(PointLists, AddingToAnEmptyListGivesItemZeroWithItsRowInOneUndoStep)
{
    PointDialog& dialog = HotSpots();
    EXPECT_FALSE(RemoveEnabled(dialog));
    PressAdd(dialog);

    ASSERT_EQ(dialog.GetCount(), 1);
    EXPECT_EQ(dialog.GetCurrentIndex(), 0);
    const Parameter_cls& item = dialog.GetItem(0);
    ASSERT_EQ(item.GetKeyCount(), 1);
    EXPECT_EQ(item.GetKeys()[0].time, 0.0);
    EXPECT_EQ(item.GetKeys()[0].values, (std::vector<double>{0.0, 0.0, 0.0, 1.0, 1.0}));
    EXPECT_EQ(PointRows(), std::vector<wxString>{"[HSpot]0"});
    // Compares addresses: the row must refer to the dialog's own item, not to a copy with equal
    // values.
    EXPECT_EQ(Rows()->FindPanel("[HSpot]0")->GetParameter(), &dialog.GetItem(0));
    EXPECT_TRUE(RemoveEnabled(dialog));
    EXPECT_TRUE(Rows()->IsPanelActive("[HSpot]0")) << "the new point is chosen, so its row is selected";

    CommandHistory_cls& history = GetCommandHistory();
    ASSERT_TRUE(history.Undo());
    Flush();
    EXPECT_EQ(dialog.GetCount(), 0);
    EXPECT_TRUE(PointRows().empty());
    EXPECT_FALSE(RemoveEnabled(dialog));
    // SetUp cleared the history, so a second successful Undo would mean that the item and its row
    // were pushed as separate steps.
    EXPECT_FALSE(history.Undo()) << "the add was one step";
    history.Redo();
    Flush();
    ASSERT_EQ(dialog.GetCount(), 1);
    EXPECT_EQ(PointRows(), std::vector<wxString>{"[HSpot]0"});
    // The item is fetched again instead of through the reference taken before the undo, since the
    // undo removed that item from the list.
    EXPECT_EQ(Rows()->FindPanel("[HSpot]0")->GetParameter(), &dialog.GetItem(0));
}

// Gives the middle of three points a state that differs from its neighbours in keys, visibility
// and current value, then checks No, Yes and undo in turn. Both the shifted indices and the row
// pointers have to follow.
TEST_F(PointLists, RemovingAMiddlePointAsksShiftsTheRowsAndUndoesInOneStep)
{
    PointDialog& dialog = HotSpots();
    for (int i = 0; i < 3; ++i) PressAdd(dialog);
    ASSERT_EQ(dialog.GetCount(), 3);
    // Point 1 gets a key of its own, settings and a current value the undo must bring back.
    Parameter_cls& middle = dialog.GetItem(1);
    middle.SetTimeDependentFlag(true);
    SetCurrentTime(0.5);
    // Stores a second key, at 0.5, beside the one the add made at 0.
    middle.GetValue()[0] = 7.0;
    ASSERT_TRUE(middle.CommitValue(0.5));
    middle.SetVisible(false);
    // Left uncommitted: the current value now starts 7, 3 while the key at 0.5 still has 0 in
    // second place. The undo must therefore restore the current value as well as the keys.
    middle.GetValue()[1] = 3.0;
    // These are copies, not references, because the removal takes the item away and shifts the one
    // after it.
    const KeyState middleKeys = StateOf(middle);
    const std::vector<double> middleValue(middle.GetValue(), middle.GetValue() + 5);
    const KeyState lastKeys = StateOf(dialog.GetItem(2));

    Pick(dialog, 1);
    ASSERT_EQ(dialog.GetCurrentIndex(), 1);
    // Read after the pick, so that the comparison below covers the refused removal alone.
    const int32_t steps = GetCommandHistory().GetPosition();

    PressRemove(dialog, wxID_NO);
    ASSERT_EQ(Ui().Messages().size(), 1u);
    EXPECT_EQ(Ui().Messages()[0].caption, "Remove Item");
    EXPECT_EQ(Ui().Messages()[0].text, "Remove Item 1 ?\n");
    EXPECT_EQ(dialog.GetCount(), 3) << "No removes nothing";
    EXPECT_EQ(GetCommandHistory().GetPosition(), steps) << "and pushes nothing";

    PressRemove(dialog, wxID_YES);
    ASSERT_EQ(dialog.GetCount(), 2);
    EXPECT_EQ(PointRows(), (std::vector<wxString>{"[HSpot]0", "[HSpot]1"}));
    EXPECT_EQ(Rows()->FindPanel("[HSpot]1")->GetParameter(), &dialog.GetItem(1));
    EXPECT_EQ(StateOf(dialog.GetItem(1)), lastKeys) << "the row of point 2 now shows it at index 1";

    ASSERT_TRUE(GetCommandHistory().Undo());
    Flush();
    ASSERT_EQ(dialog.GetCount(), 3);
    EXPECT_EQ(PointRows(), (std::vector<wxString>{"[HSpot]0", "[HSpot]1", "[HSpot]2"}));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Rows()->FindPanel(dialog.RowLabel(i))->GetParameter(), &dialog.GetItem(i)) << i;
    const Parameter_cls& back = dialog.GetItem(1);
    EXPECT_EQ(StateOf(back), middleKeys);
    EXPECT_FALSE(back.IsVisible());
    EXPECT_EQ(std::vector<double>(back.GetValue(), back.GetValue() + 5), middleValue);
    EXPECT_EQ(StateOf(dialog.GetItem(2)), lastKeys);
}

// An empty list still reports index 0, the same as a list whose first point is current, so the
// count has to be consulted before an item is fetched.
TEST_F(PointLists, RemovingTheLastPointLeavesIndexZeroAndDisablesMinus)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    PressRemove(dialog, wxID_YES);
    EXPECT_EQ(dialog.GetCount(), 0);
    EXPECT_EQ(dialog.GetCurrentIndex(), 0);
    EXPECT_FALSE(RemoveEnabled(dialog));
    EXPECT_FALSE(dialog.GetPointPanel()->IsEnabled());
    const size_t asked = Ui().Messages().size();
    // Called directly, since the disabled button no longer offers this way in. The message count
    // shows that it returns before asking.
    EXPECT_FALSE(dialog.ConfirmRemoveItem()) << "an empty list asks nothing";
    EXPECT_EQ(Ui().Messages().size(), asked);
}

// Selection is checked in both directions: from a row to the dialog, then from a selector to the
// rows. The second list is there to show that a change in one leaves the other's current point
// alone.
TEST_F(PointLists, RowsAndSelectorsKeepEachListsCurrentPointInStep)
{
    PointDialog& spots = HotSpots();
    PointDialog& lamps = lights->Dialog();
    for (int i = 0; i < 3; ++i) PressAdd(spots);
    PressAdd(lamps);
    PressAdd(lamps);
    Pick(spots, 0);
    Pick(lamps, 1);
    ASSERT_EQ(lamps.GetCurrentIndex(), 1);

    // Activating the row of the second hot spot, as a press on its strip does.
    window->SelectRow("[HSpot]1", true);
    Flush();
    EXPECT_EQ(spots.GetCurrentIndex(), 1);
    EXPECT_EQ(lamps.GetCurrentIndex(), 1) << "the light list has no point of that name";
    // The fields are bound by address to the current item's value array, so a change of point must
    // rebind them.
    EXPECT_EQ(spots.GetPointPanel()->items[0].var, &spots.GetItem(1).GetValue()[0]) << "the fields show point 1";

    Ui().Reset();
    Pick(spots, 2);
    EXPECT_EQ(spots.GetCurrentIndex(), 2);
    EXPECT_TRUE(Rows()->IsPanelActive("[HSpot]2"));
    for (const wxString label : {"[HSpot]0", "[HSpot]1", "[Light]0", "[Light]1"}) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(Rows()->IsPanelActive(label));
        EXPECT_FALSE(Rows()->FindPanel(label)->GetStrip()->IsSelected());
    }
    EXPECT_TRUE(Ui().Posted(kPointsFullRefresh));
    EXPECT_EQ(hotSpots->FirstSelectedIndex(), 2);
    // One row is active in the whole window, and it belongs to a hot spot, so the light list has
    // no selected point although its current index is still 1.
    EXPECT_EQ(lights->FirstSelectedIndex(), -1);
}

// Types a value at a time between keys and checks that the commit makes one key, one history step
// and one request to the host. A commit without a change must then leave everything as it was.
TEST_F(PointLists, EditingAtAFrameWithoutAKeyStoresOneKeyInOneStep)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    Parameter_cls& point = dialog.GetItem(0);
    point.SetTimeDependentFlag(true);
    SetCurrentTime(0.5);
    // Brings the point and its fields to the new time before the edit, so the typed x is the sole
    // difference from the curve.
    hotSpots->UpdateTime();
    // Times and values: the slopes of a lone key are not used, and the one the
    // undo leaves keeps those it had beside the other key.
    const auto keysOf = [&point] {
        std::vector<std::pair<double, std::vector<double>>> keys;
        for (const KeyFrame_cls& key : point.GetKeys()) keys.emplace_back(key.time, key.values);
        return keys;
    };
    const auto before = keysOf();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();
    Ui().Reset();

    // The x field is typed into; the panel's change callback commits it.
    MultiNumericalInputsPanel_cls& fields = *dialog.GetPointPanel();
    auto* x = dynamic_cast<wxTextCtrl*>(fields.GetItemWindow(0));
    ASSERT_NE(x, nullptr);
    // ChangeValue sends no text event, so nothing is committed until the transfer on the next
    // line.
    x->ChangeValue("2.5");
    fields.TransferFromControls(0);
    ASSERT_EQ(point.GetValue()[0], 2.5);
    // One key at 0 from the add and the new one at 0.5.
    ASSERT_EQ(point.GetKeyCount(), 2);
    EXPECT_NEAR(point.GetKeys()[1].time, 0.5, 1e-9);
    EXPECT_EQ(point.GetKeys()[1].values[0], 2.5);
    EXPECT_TRUE(Ui().Posted(kPointsFullRefresh));
    // The counter starts with the fixture and is not reset here, so this also shows that adding
    // the point and moving the time asked for nothing.
    EXPECT_EQ(host.reevaluations, 1);
    const auto after = keysOf();
    EXPECT_EQ(history.GetPosition(), start + 1) << "one step";
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(keysOf(), before);
    history.Redo();
    EXPECT_EQ(keysOf(), after);

    // Back on the curve: nothing to store, nothing pushed.
    hotSpots->UpdateTime();
    dialog.CommitSelectedPoint();
    EXPECT_EQ(keysOf(), after);
    EXPECT_EQ(history.GetPosition(), start + 1);
}

// Writes the list, reads it back into the same dialog and checks that the hidden flag reaches the
// row without taking the row out of the list.
TEST_F(PointLists, ABlockThatHidesItsPointKeepsTheRowHidden)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    PressAdd(dialog);
    dialog.GetItem(1).SetShown(false);
    const std::string text = std::string(dialog.WriteConfig().utf8_str());
    // Drops the first line of the written block: ReadConfig takes the header as its own argument
    // and the stream starts after it.
    std::istringstream stream(text.substr(text.find('\n') + 1));

    dialog.ReadConfig(stream, "--MultiParameter:HSpot");
    Flush();
    ASSERT_EQ(dialog.GetCount(), 2);
    ASSERT_EQ(PointRows(), (std::vector<wxString>{"[HSpot]0", "[HSpot]1"})) << "the row stays in the list";
    EXPECT_TRUE(Rows()->FindPanel("[HSpot]0")->IsShown());
    EXPECT_FALSE(Rows()->FindPanel("[HSpot]1")->IsShown());
    EXPECT_TRUE(Ui().Messages().empty());
}

// ---- drawing

class PointListPixels : public PointLists {
protected:
    // Sets up a black canvas on which x and y from -1 to 1 span the window, with z = 0 well inside
    // the depth range. Points placed by a test can thus be looked up by the same coordinates. The
    // GL window has to exist before the call.
    void Begin(vxtest::GLTestWindow& gl)
    {
        ASSERT_TRUE(gl.IsReady());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // A pixel of a point at x, y (window coordinates -1..1) on the 64 x 64 canvas.
    static vxtest::Rgb At(const vxtest::GLTestWindow& gl, double x, double y)
    {
        // Maps -1..1 to 0..64: x = -0.5 gives pixel 16, and y = 0.2 gives 38.4, cut to 38. The 32
        // is half the canvas size, so this helper does not fit a window of another size.
        return gl.BrightestNear(static_cast<int>((x + 1.0) * 32.0), static_cast<int>((y + 1.0) * 32.0));
    }
    static vxtest::Rgb Rgb(const float* colour)
    {
        // Adding 0.5 rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
        return {static_cast<int>(colour[0] * 255.0f + 0.5f), static_cast<int>(colour[1] * 255.0f + 0.5f),
                static_cast<int>(colour[2] * 255.0f + 0.5f)};
    }
    static void ExpectColour(const vxtest::Rgb& actual, const vxtest::Rgb& expected, const char* what)
    {
        // Two steps of tolerance absorb differences in how a driver rounds colours.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 2) << what << " channel " << c;
    }
    void Place(int32_t index, double x, double y)
    {
        Parameter_cls& point = HotSpots().GetItem(index);
        const double values[5] = {x, y, 0.0, 1.0, 1.0};
        // Leaves the point with a single key holding these values; the manipulator test counts on
        // that when one further commit makes two.
        point.ClearKeys(values);
    }
};

constexpr int kCross = 3;

TEST_F(PointListPixels, DrawHighlightsThePointOfTheActiveRow)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    PressAdd(dialog);
    Place(0, -0.5, 0.0);
    Place(1, 0.5, 0.0);
    window->SelectRow("[HSpot]1", true);
    Flush();

    vxtest::GLTestWindow gl;
    Begin(gl);
    // The cross of a point with radius 1 reaches 0.95 x scale from it.
    hotSpots->Draw(kCross, 0.3, -1);
    const Parameter_cls& point = dialog.GetItem(0);
    // With scale 0.3 an arm is 0.285 long. The sample 0.2 above a point lies on its cross, while x
    // = 0 is clear of both arms, which end at -0.215 and 0.215.
    ExpectColour(At(gl, -0.5, 0.2), Rgb(point.KeyColour(false, true)), "the other point");
    ExpectColour(At(gl, 0.5, 0.2), Rgb(point.KeyColour(true, true)), "the point of the active row");
    ExpectColour(At(gl, 0.0, 0.6), {0, 0, 0}, "between them");
}

TEST_F(PointListPixels, SelectedKeysAreDrawnInTheirOwnColour)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    Place(0, 0.0, 0.0);
    Parameter_cls& point = dialog.GetItem(0);
    // The point's one key is at time 0, inside the range.
    point.SelectKeysInRange(0.0, 1.0, true);
    ASSERT_TRUE(point.GetKeys()[0].selected);

    struct Case {
        bool highlighted;
        vxtest::Rgb key;
    };
    for (const Case& c : {Case{true, {255, 255, 51}}, Case{false, {179, 179, 26}}}) {
        SCOPED_TRACE(c.highlighted);
        // A fresh window for each case, so nothing drawn by the previous one can be sampled.
        vxtest::GLTestWindow gl;
        Begin(gl);
        // The point's cross reaches 0.95, the key's (scaled by its radius 1) 0.5.
        dialog.DrawItemGL(0, c.highlighted, kCross, 1.0);
        // At 0.3 the key's cross and the point's overlap, so the key's colour has to win there. At
        // 0.75 the key's arm has ended and the point's shows alone.
        ExpectColour(At(gl, 0.3, 0.0), c.key, "the selected key");
        ExpectColour(At(gl, 0.0, 0.75), Rgb(point.KeyColour(c.highlighted, true)), "the point beyond the key");
    }
}

// The key is selected on purpose: hiding the point must suppress the drawing of its selected keys
// too.
TEST_F(PointListPixels, AnInvisiblePointDrawsNothing)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    Place(0, 0.0, 0.0);
    dialog.GetItem(0).SetVisible(false);
    dialog.GetItem(0).SelectKeysInRange(0.0, 1.0, true);
    vxtest::GLTestWindow gl;
    Begin(gl);
    dialog.DrawItemGL(0, true, kCross, 1.0);
    const std::vector<unsigned char> pixels = gl.ReadRgba(0, 0, gl.Width(), gl.Height());
    // Steps over RGBA groups and leaves out alpha, which the clear colour sets to 1.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i] + pixels[i + 1] + pixels[i + 2], 0) << "pixel " << i / 4;
}

// Puts the current point and a later key in opposite corners, so that the place of the manipulator
// tells which of the two it follows.
TEST_F(PointListPixels, TheManipulatorStandsAtSelectedKeysElseAtThePoint)
{
    PointDialog& dialog = HotSpots();
    PressAdd(dialog);
    Place(0, -0.5, -0.5);
    Parameter_cls& point = dialog.GetItem(0);
    point.SetTimeDependentFlag(true);
    const double later[5] = {0.5, 0.5, 0.0, 1.0, 1.0};
    std::copy(later, later + 5, point.GetValue());
    ASSERT_TRUE(point.CommitValue(1.0));
    // The commit at 1 left the current value at 0.5, 0.5. Evaluating at 0 brings the point back to
    // -0.5, -0.5, away from the key that gets selected.
    point.Evaluate(0.0);

    // Lit pixels in the 24 x 24 block round a place (window coordinates -1..1).
    const auto litNear = [](const vxtest::GLTestWindow& gl, double x, double y) {
        // On the 128 pixel window 0.5 maps to 96 and -0.5 to 32, so the blocks cover 84 to 107 and
        // 20 to 43 and do not overlap.
        const int cx = static_cast<int>((x + 1.0) * gl.Width() / 2.0);
        const int cy = static_cast<int>((y + 1.0) * gl.Height() / 2.0);
        const std::vector<unsigned char> block = gl.ReadRgba(cx - 12, cy - 12, 24, 24);
        int lit = 0;
        for (size_t i = 0; i < block.size(); i += 4) lit += block[i] + block[i + 1] + block[i + 2] > 0 ? 1 : 0;
        return lit;
    };
    struct Case {
        bool keySelected;
        double x, y;     // where the manipulator stands
        double ox, oy;   // where it must not
    };
    for (const Case& c : {Case{true, 0.5, 0.5, -0.5, -0.5}, Case{false, -0.5, -0.5, 0.5, 0.5}}) {
        SCOPED_TRACE(c.keySelected);
        // Clears the selection left by the previous case first; the narrow range below then takes
        // the key at 1 and not the one at 0.
        point.SelectKeysInRange(0.0, 1.0, false);
        if (c.keySelected) point.SelectKeysInRange(0.9, 1.0, true);
        ASSERT_EQ(point.GetKeyCount(), 2);
        ASSERT_FALSE(point.GetKeys()[0].selected);
        ASSERT_EQ(point.GetKeys()[1].selected != 0, c.keySelected);
        vxtest::GLTestWindow gl(128, 128);
        Begin(gl);
        Gizmo_cls gizmo(4);
        CameraRecord_cls scratch;
        dialog.DrawItemGizmo(gizmo, nullptr, 1.0, 0, scratch);
        EXPECT_GT(litNear(gl, c.x, c.y), 0);
        EXPECT_EQ(litNear(gl, c.ox, c.oy), 0);
    }
}

} // namespace
