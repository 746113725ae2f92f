// The parameter rows: the key box, the clock and eye icons, the key buttons,
// the list's lookups and renaming, hiding the selection, and the key strip's
// picture read back from a memory device context.
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ParameterRowsFixture.h"
#include "animation/CameraTopKeys.h"
#include "widgets/BitmapPanel.h"
#include "widgets/wxButtonEX.h"

namespace {

using ParameterRows = rowtest::RowsTest;

// A check of the key box as a click makes it: the box changes, then the
// toolkit sends the check-box event.
void ClickBox(ParametersPanel_cls* row)
{
    wxCheckBox* box = row->GetKeyCheckBox();
    // SetValue() changes the box without sending an event, so the event is built by hand below.
    // The value must change first, because that is the order in which a handler meets it after a
    // real click.
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(box->GetValue());
    box->HandleWindowEvent(click);
    vxtest::Flush();
}

TEST_F(ParameterRows, KeyBoxKeysTheSelectedRowsWithoutAKeyInOneStep)
{
    AddRow("A", {0, 50});
    AddRow("B", {0, 20});
    AddRow("C", {0, 20});
    AddRow("constant");
    Scene(100, 0, 100, 0, 100, 50);
    Select({"A", "B", "constant"});
    // The boxes show whether a key stands at the current time, and they are refreshed here after
    // the scene moved to frame 50. ClickBox() flips whatever is shown, so B's box must be empty
    // for the click to mean adding a key.
    list->UpdateRows();
    ASSERT_FALSE(list->FindPanel("B")->GetKeyCheckBox()->GetValue());
    const KeyState beforeA = StateOf(Param("A")), beforeB = StateOf(Param("B"));
    const KeyState constant = StateOf(Param("constant"));

    ClickBox(list->FindPanel("B"));
    EXPECT_EQ(StateOf(Param("A")), beforeA) << "A already had its key";
    EXPECT_EQ(KeyFrames("B"), (std::vector<double>{0, 20, 50}));
    EXPECT_EQ(Selection("B"), (std::vector<bool>{false, false, true})) << "the new key is selected";
    EXPECT_EQ(KeyFrames("C"), (std::vector<double>{0, 20})) << "an unselected row is not keyed";
    EXPECT_EQ(StateOf(Param("constant")), constant) << "nor is a constant one";
    EXPECT_TRUE(Strip("B")->IsActive()) << "the clicked row became the active one";
    EXPECT_TRUE(Strip("A")->IsSelected());

    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(StateOf(Param("B")), beforeB);
    // The second Undo() finds nothing, which proves that the new key was recorded as a single
    // step.
    EXPECT_FALSE(GetCommandHistory().Undo());

    // Unticking deletes at the current time on the selected rows.
    GetCommandHistory().Redo();
    // Redo() put B's key at 50 back. The refresh ticks the box again, so that the next click
    // unticks it and deletes.
    list->UpdateRows();
    ClickBox(list->FindPanel("B"));
    EXPECT_EQ(KeyFrames("B"), (std::vector<double>{0, 20}));
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0})) << "A lost its key at 50 too";
}

TEST_F(ParameterRows, KeyBoxOfAnUnselectedRowKeysThatRow)
{
    AddRow("A", {0, 20});
    AddRow("B", {0, 20});
    Scene(100, 0, 100, 0, 100, 40);
    list->ClearSelection(true);
    // No row is selected, so the click acts on B alone and makes it the active row. A has no key
    // at 40 either and must not receive one.
    ClickBox(list->FindPanel("B"));
    EXPECT_EQ(KeyFrames("B"), (std::vector<double>{0, 20, 40}));
    EXPECT_EQ(KeyFrames("A"), (std::vector<double>{0, 20}));
    EXPECT_EQ(list->GetActiveLabel(), "B");
}

// A new key of a camera position has the main window straighten the
// camera's top keys; that edit belongs to the key's undo step.
TEST_F(ParameterRows, KeyBoxOnACameraPositionStraightensTheTopKeysInTheSameStep)
{
    AddRow("CamPos", {0, 20});
    AddRow("CamTop", {0, 20});
    Scene(100, 0, 100, 0, 100, 50);
    Select({"CamPos"});
    int calls = 0;
    // The hook stands in for the main window. The key it sets on the top vector is an edit of its
    // own, and it shares the undo step only if it runs while the key box's step is still being
    // recorded.
    SetCameraTopKeysHook([&] {
        ++calls;
        Param("CamTop").SetKeyAt(0.5);
    });
    ClickBox(list->FindPanel("CamPos"));
    // The lambda refers to a local counter, so the hook has to be removed before the test returns.
    SetCameraTopKeysHook(nullptr);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(KeyFrames("CamPos"), (std::vector<double>{0, 20, 50}));
    EXPECT_EQ(KeyFrames("CamTop"), (std::vector<double>{0, 20, 50}));
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(KeyFrames("CamPos"), (std::vector<double>{0, 20}));
    EXPECT_EQ(KeyFrames("CamTop"), (std::vector<double>{0, 20}));
    EXPECT_FALSE(GetCommandHistory().Undo());

    // Any other parameter leaves the camera alone.
    SetCameraTopKeysHook([&] { ++calls; });
    // The undo also took the key at 50 from the top vector, so this click adds a key again. The
    // count staying at 1 shows that a top vector's key does not call the hook.
    Select({"CamTop"});
    list->UpdateRows();
    ClickBox(list->FindPanel("CamTop"));
    SetCameraTopKeysHook(nullptr);
    EXPECT_EQ(calls, 1);
}

// The light and hot-spot dialogs make the point of a newly activated row
// their current one, lights first.
TEST_F(ParameterRows, ActivatingAStripTellsThePointListsItsName)
{
    // Both recorders write to one shared log, so the log shows the order of the calls as well as
    // the names. It holds the log by reference, so the log has to outlive it.
    struct Recorder : TimeLinePointList_cls {
        Recorder(std::vector<wxString>& log, const char* who) : log(log), who(who) {}
        void SelectByName(const wxString& name) override { log.push_back(who + name); }
        std::vector<wxString>& log;
        wxString who;
    };
    AddRow("[HSpot]1", {0, 10});
    AddRow("[Light]0", {0, 10});
    list->ClearSelection(true);
    std::vector<wxString> log;
    Recorder lights(log, "lights "), hotSpots(log, "hot spots ");
    SetTimeLineLinks(&lights, &hotSpots, nullptr);

    // Both lists receive the name whatever kind of point it belongs to; the light list is told
    // about a hot spot too.
    Strip("[HSpot]1")->SetSelected(true, true);
    EXPECT_EQ(log, (std::vector<wxString>{"lights [HSpot]1", "hot spots [HSpot]1"}));
    log.clear();
    Strip("[HSpot]1")->SetSelected(true, true);
    EXPECT_TRUE(log.empty()) << "a strip already active tells nobody";
    Strip("[HSpot]1")->SetSelected(false, true);
    EXPECT_EQ(log.size(), 2u) << "deactivating tells the lists too";
    // The links are plain pointers to local recorders, so they are cleared before the recorders go
    // out of scope.
    SetTimeLineLinks(nullptr, nullptr, nullptr);
}

TEST_F(ParameterRows, ClockIconIsOneStepForTheSelectionAndEyeIconIsNotUndoable)
{
    AddRow("A");
    AddRow("B");
    AddRow("C");
    AddRow("keyed", {0, 30});
    // The selection mixes two constant rows with one that already has keys. The click has to
    // switch the first two on without rebuilding the keys of the third.
    Select({"A", "B", "keyed"});
    const KeyState keyed = StateOf(Param("keyed"));

    rowtest::ClickIcon(list->FindPanel("A")->GetTimeIcon());
    EXPECT_TRUE(Param("A").IsTimeDependent());
    EXPECT_TRUE(Param("B").IsTimeDependent());
    EXPECT_FALSE(Param("C").IsTimeDependent());
    EXPECT_EQ(StateOf(Param("keyed")), keyed) << "a row already time-dependent keeps its keys";
    EXPECT_EQ(list->FindPanel("B")->GetTimeIcon()->state, 1);
    const int32_t afterClock = GetCommandHistory().GetPosition();

    list->ClearSelection(true);
    rowtest::ClickIcon(list->FindPanel("C")->GetTimeIcon());
    EXPECT_TRUE(Param("C").IsTimeDependent()) << "an unselected row switches alone";
    // Undoing C's switch returns the history to the position saved in afterClock. The check after
    // the eye icon depends on this, as it compares with that same position.
    EXPECT_TRUE(GetCommandHistory().Undo());
    EXPECT_FALSE(Param("C").IsTimeDependent());

    const bool visible = Param("A").IsVisible();
    rowtest::ClickIcon(list->FindPanel("A")->GetEyeIcon());
    EXPECT_EQ(Param("A").IsVisible(), !visible);
    EXPECT_EQ(GetCommandHistory().GetPosition(), afterClock) << "visibility pushes nothing";
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_FALSE(Param("A").IsTimeDependent()) << "the undo after the eye undoes the clock, for both rows";
    EXPECT_FALSE(Param("B").IsTimeDependent());
}

TEST_F(ParameterRows, KeyButtonsJumpToTimeZeroAndToTheLastKey)
{
    AddRow("A", {30, 60});
    // Frame 10 lies before the first key at 30. With no earlier key to go to, the previous button
    // jumps to frame 0.
    Scene(100, 0, 100, 0, 100, 10);
    wxCommandEvent prev(wxEVT_BUTTON, list->FindPanel("A")->GetPrevButton()->GetId());
    list->FindPanel("A")->GetPrevButton()->HandleWindowEvent(prev);
    EXPECT_EQ(time.GetCurrentFrame(), 0);
    EXPECT_DOUBLE_EQ(GetTimeLineGlobals().currentTime, 0.0);

    // Frame 80 lies behind the last key, so the next button moves the time backwards, to 60.
    Scene(100, 0, 100, 0, 100, 80);
    wxCommandEvent next(wxEVT_BUTTON, list->FindPanel("A")->GetNextButton()->GetId());
    list->FindPanel("A")->GetNextButton()->HandleWindowEvent(next);
    EXPECT_EQ(time.GetCurrentFrame(), 60);

    Scene(100, 0, 100, 0, 100, 40);
    list->FindPanel("A")->GetNextButton()->HandleWindowEvent(next);
    EXPECT_EQ(time.GetCurrentFrame(), 60);
    // The time stands exactly on the key at 60 now. The previous button must skip that key and
    // reach 30.
    list->FindPanel("A")->GetPrevButton()->HandleWindowEvent(prev);
    EXPECT_EQ(time.GetCurrentFrame(), 30);
}

TEST_F(ParameterRows, LookupsRenameAndRemove)
{
    AddRow("[HSpot]1", {0, 10});
    AddRow("[HSpot]2", {0, 20});
    // 9999 is the index for not found. GetLabelAt() answers it with an empty label, so the result
    // of a failed lookup can be passed on without a check.
    EXPECT_EQ(list->FindPanelIndex("[Light]0"), 9999);
    EXPECT_EQ(list->FindIndexByWindowId(list->GetId()), 9999);
    EXPECT_EQ(list->GetPanelAt(2), nullptr);
    EXPECT_TRUE(list->GetLabelAt(9999).empty());
    EXPECT_EQ(list->FindIndexByWindowId(list->GetStripIdAt(1)), 1);

    ParametersPanel_cls* second = list->FindPanel("[HSpot]2");
    // Removing the first row frees its name for the rename and moves the second row from index 1
    // to 0.
    list->RemovePanel("[HSpot]1");
    list->RenamePanel("[HSpot]2", "[HSpot]1");
    // The same row object must be found under the new name, so renaming relabels the row and does
    // not build another.
    EXPECT_EQ(list->FindPanel("[HSpot]1"), second);
    const int32_t index = list->FindPanelIndex("[HSpot]1");
    ASSERT_EQ(index, 0);
    EXPECT_EQ(list->GetLabelAt(index), "[HSpot]1");
    EXPECT_EQ(second->GetStrip()->GetStripName(), "[HSpot]1");
    EXPECT_EQ(list->FindPanel("[HSpot]2"), nullptr);
}

TEST_F(ParameterRows, HidingTheSelectionReleasesTheManipulator)
{
    AddRow("A", {0, 10});
    AddRow("B", {0, 10});
    AddRow("C", {0, 10});
    Select({"A", "B"});
    // The active parameter is set directly, so that hiding its row has something to release.
    SetActiveParameter(&Param("A"));
    list->HideSelectedPanels();
    EXPECT_EQ(GetActiveParameter(), nullptr);
    EXPECT_TRUE(list->GetActiveLabel().empty());
    EXPECT_FALSE(list->FindPanel("A")->IsShown());
    EXPECT_FALSE(list->FindPanel("B")->IsShown());
    EXPECT_TRUE(list->FindPanel("C")->IsShown());
    // Both rows are hidden by now and differ only in this flag, which alone decides that A is
    // listed and B is not.
    Param("A").SetSelectable(true);
    Param("B").SetSelectable(false);
    EXPECT_EQ(list->CollectHiddenLabels(), (std::vector<wxString>{"A"})) << "B is not selectable";
    EXPECT_FALSE(Param("A").IsShown()) << "the shown state goes into the parameter for the project file";
}

// ---- the strip's picture

wxImage Picture(TimeLinePanel_cls* strip)
{
    return vxtest::RenderToImage(strip);
}

// Pixels written over the white of a plain strip's work area.
int CountInk(const wxImage& image, int x0, int x1)
{
    // Only the red channel is tested, so pure red and yellow, both with red at 255, do not count
    // as ink. The current-time line and selected markers therefore leave the count unchanged.
    int ink = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = 2; y < image.GetHeight() - 1; ++y)
            if (image.GetRed(x, y) < 250) ++ink;
    return ink;
}

TEST_F(ParameterRows, StripPaintsAreaColoursKeysAndTheCurrentTime)
{
    AddRow("active", {0, 20});
    AddRow("selected", {0, 20});
    AddRow("plain", {0, 20});
    list->AddPanel(nullptr, "nothing");
    // This row was added straight to the list and not through AddRow(), so the layout has to be
    // redone here to give its strip the expected width.
    LayOut();
    // The work area runs from 10 to 90, so frame 5 is sampled outside it and frame 80 inside. The
    // current time at 50 puts the line at x = 14 + 5 * 50 = 264.
    Scene(100, 10, 90, 0, 100, 50);
    Select({"active", "selected"});
    Param("active").SetKeySelected(1, true);

    struct Case {
        const char* label;
        wxColour area;
    };
    const Case cases[] = {{"active", wxColour(191, 216, 216)},
                          {"selected", wxColour(216, 232, 232)},
                          {"plain", wxColour(255, 255, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const wxImage image = Picture(Strip(c.label));
        EXPECT_EQ(vxtest::ColourAt(image, X(80), 14), c.area) << "inside the work area";
        EXPECT_EQ(vxtest::ColourAt(image, X(5), 14), wxColour(216, 216, 216)) << "before it";
        EXPECT_EQ(vxtest::ColourAt(image, X(50), 8), wxColour(255, 0, 0)) << "the current-time line at x(t)";
        // Two pixels to the right the red must be gone, so the line has to stay narrow.
        EXPECT_NE(vxtest::ColourAt(image, X(50) + 2, 14), wxColour(255, 0, 0));
        const wxColour marker = vxtest::ColourAt(image, X(20), 8);
        EXPECT_EQ(marker, std::string(c.label) == "active" ? wxColour(255, 255, 0) : wxColour(128, 128, 128))
            << "the key's marker at x(key time), yellow when selected";
    }

    // With the values switched off, the columns 110 to 200 of the plain strip give the baseline.
    // They include the key marker at x = 14 + 5 * 20 = 114.
    TimeLineShowValues() = false;
    const int quietInk = CountInk(Picture(Strip("plain")), 110, 200);
    const int labelInk = CountInk(Picture(Strip("nothing")), 110, 200);
    EXPECT_GT(labelInk, quietInk + 20) << "\"Not Assigned\" is written at x 114";
    TimeLineShowValues() = true;
    // Counting starts at 150, clear of that marker, while the baseline includes it. The value text
    // has to exceed the baseline by its own pixels.
    EXPECT_GT(CountInk(Picture(Strip("plain")), 150, 200), quietInk) << "the value at the current time";
    // AddRow() gives each key its frame number as value. The time 0.5 lies after the last key, at
    // frame 20, so that key's value is held.
    EXPECT_EQ(TimeLinePanel_cls::ValueText(Param("plain"), 0.5), "20");
}

TEST_F(ParameterRows, StripTextOfSeveralComponents)
{
    Parameter_cls box(3, wxT("Box"));
    const double values[3] = {1.5, -2.0, 0.25};
    box.ClearKeys(values);
    // Several components are put in brackets, zeros at the end of a number are dropped, and the
    // space after the closing bracket belongs to the text. A single component, as in the test
    // above, has no brackets.
    EXPECT_EQ(TimeLinePanel_cls::ValueText(box, 0.0), "[ 1.5, -2, 0.25] ");
}

TEST_F(ParameterRows, NarrowStripDrawsItsNameAndHitsNoKey)
{
    AddRow("A", {0, 20});
    TimeLinePanel_cls* strip = Strip("A");
    // Twenty pixels are fewer than the two 14-pixel margins together, so no width is left for the
    // time axis. The hit tolerance is then 0, and a click finds no key.
    strip->SetMinSize(wxSize(20, 16));
    strip->SetSize(20, 16);
    EXPECT_EQ(strip->HitTolerance(), 0.0);
    Select({"A"});
    rowtest::SendMouse(strip, wxEVT_LEFT_DOWN, 10, rowtest::kY, true);
    rowtest::SendMouse(strip, wxEVT_LEFT_UP, 10, rowtest::kY, false);
    EXPECT_EQ(Selection("A"), (std::vector<bool>{false, false}));
    // A strip that kept the mouse after such a click would hold back input from other windows, so
    // the capture is checked as well as the selection.
    EXPECT_FALSE(strip->HasCapture());
    const wxImage image = Picture(strip);
    EXPECT_EQ(image.GetWidth(), 20);
}

} // namespace
