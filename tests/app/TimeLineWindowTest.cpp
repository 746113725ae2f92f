// The time-line window: its fixed rows, the Panel choice, row selection and
// the 3D manipulator, the frame field and the zoom buttons, and every
// registration through which the rest of the program reaches the rows. The
// window stands alone in a shown frame that records the commands posted to
// it, and then inside the running main window.
#include <memory>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/translation.h>

#include "CoreFixture.h"
#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLinePanel.h"
#include "app/DF3SeqGUI.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "support/EventLoop.h"
#include "support/MoCatalog.h"
#include "support/PointListKit.h"
#include "support/SelfDrawnKit.h"
#include "support/TestEnv.h"
#include "app/TimeLineWindowKit.h"
#include "widgets/BitmapPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

using apptest::CoreTest;
using vxtest::Flush;

// Command ids as they reach the frame's menu handler; the tests only count them.
constexpr int kFullRefresh = 6103;
constexpr int kFitTimeLine = 6025;

// Keeps what the window passes on when a row is selected. Both vectors grow together, so the same
// index in each belongs to one call.
class RecordingFilterSelection : public TimeLineFilterSelection_cls {
public:
    void SelectByName(const wxString& name, bool clearOthers) override
    {
        names.push_back(name);
        clears.push_back(clearOthers);
    }
    std::vector<wxString> names;
    std::vector<bool> clears;
};

// A frame holding only the window, over a scene of 100 frames; the frame
// records the commands the window posts to its top-level window.
class TimeLineWindow : public testing::Test, protected vxtest::TimeLineWindowKit {
protected:
    // The window is not built here, so a test can still put a translation catalog in place first.
    // The handler is bound beforehand, which means commands from BuildWindow are recorded too and
    // a test clears the list before it counts.
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        CreateFrame("time line");
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    void TearDown() override { DestroyFrame(); }

    // The row shown and laid out, its strip on screen.
    TimeLinePanel_cls* Show(const wxString& label)
    {
        window->ShowRow(label, true);
        frame->Layout();
        TimeLinePanel_cls* strip = Rows()->FindPanel(label)->GetStrip();
        // Click aims 20 pixels left of the strip's right edge, so a strip without its width yet
        // would be pressed at a wrong or negative position. A failed wait is reported, but the
        // strip is still returned.
        EXPECT_TRUE(vxtest::YieldUntil([&] { return strip->IsShownOnScreen() && strip->GetClientSize().x > 100; }));
        return strip;
    }

    // A press on the strip well away from any key, as the toolkit sends it.
    void Click(TimeLinePanel_cls* strip, bool shift = false)
    {
        // A strip 500 pixels wide is pressed at x = 480. Press and release carry the same Shift
        // state.
        vxtest::SendMouse(strip, wxEVT_LEFT_DOWN, strip->GetClientSize().x - 20, 8, true, shift);
        vxtest::SendMouse(strip, wxEVT_LEFT_UP, strip->GetClientSize().x - 20, 8, false, shift);
        Flush();
    }

    // Returns a copy, so a caller can loop over it while ShowRow rebuilds the choice.
    std::vector<wxString> Choices() const
    {
        std::vector<wxString> entries;
        for (const wxString& entry : window->GetPanelChoice()->GetStrings()) entries.push_back(entry);
        return entries;
    }

    // Picks an entry as a user would. An entry that is not offered fails the test but only leaves
    // this method, so the caller goes on.
    void Choose(const wxString& entry)
    {
        wxComboBox* choice = window->GetPanelChoice();
        const int index = choice->FindString(entry, true);
        ASSERT_NE(index, wxNOT_FOUND) << entry;
        choice->SetSelection(index);
        // SetSelection sends no event of its own in wxWidgets, so the one a user's pick would
        // cause is built by hand.
        wxCommandEvent event(wxEVT_COMBOBOX, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        event.SetString(entry);
        choice->HandleWindowEvent(event);
        Flush();
    }

    // Counts since the last clear of the list. Commands still waiting in the event queue are
    // missing, which is why tests call Flush first.
    int Count(int command) const { return static_cast<int>(std::count(commands.begin(), commands.end(), command)); }

    ParametersPanelList_cls* Rows() const { return window->GetRowList(); }

    std::vector<int> commands;
};

TEST_F(TimeLineWindow, FixedRowsStartHiddenAndThePanelChoiceBringsThemBack)
{
    BuildWindow();
    const std::vector<wxString> labels = {"[Time Remap]", "[Cam XYZ]", "[Cam YPR]", "[Anc XYZ]",
                                          "[Parallax]",   "[Box Size]", "[Box Rotate]", "[Alpha]"};
    // Runs parallel to the labels. The time remap belongs to the scene time and alpha to the data
    // controller; the six between are the kit's own, in index order.
    const std::vector<Parameter_cls*> bound = {&time.GetTimeRemap(), own[0].get(), own[1].get(), own[2].get(),
                                               own[3].get(), own[4].get(), own[5].get(),
                                               &data->GetBaseAlphaParameter()};
    ASSERT_EQ(Rows()->GetPanelCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(labels[static_cast<size_t>(i)]);
        EXPECT_EQ(Rows()->GetLabelAt(i), labels[static_cast<size_t>(i)]);
        EXPECT_EQ(Rows()->GetPanelAt(i)->GetParameter(), bound[static_cast<size_t>(i)]);
        EXPECT_FALSE(Rows()->GetPanelAt(i)->IsShown());
        // Visibility is kept in two places, the row and its parameter, and both must start hidden.
        EXPECT_FALSE(bound[static_cast<size_t>(i)]->IsShown());
    }

    // The time remap is not selectable while it is off, so it is not offered.
    window->RebuildPanelChoice();
    // Dropping the first label leaves the seven rows that can be offered.
    EXPECT_EQ(Choices(), std::vector<wxString>(labels.begin() + 1, labels.end()));
    Choose("[Box Rotate]");
    EXPECT_TRUE(Rows()->FindPanel("[Box Rotate]")->IsShown());
    EXPECT_TRUE(own[5]->IsShown()) << "the parameter remembers it for the project file";
    EXPECT_EQ(Choices(), (std::vector<wxString>{"[Cam XYZ]", "[Cam YPR]", "[Anc XYZ]", "[Parallax]", "[Box Size]",
                                                "[Alpha]"}));

    // With every offered row shown, nothing is left to choose and the entry "Panel" stands alone
    // in the list.
    for (const wxString& label : Choices()) window->ShowRow(label, true);
    EXPECT_EQ(Choices(), std::vector<wxString>{"Panel"});
    Flush();
    // Showing the rows may have posted fit commands as well; they are flushed and dropped so that
    // only those of the next choice count.
    commands.clear();
    Choose("Panel");
    EXPECT_EQ(Count(kFitTimeLine), 2) << "a label no row has only lays out and rebuilds";
    EXPECT_EQ(Choices(), std::vector<wxString>{"Panel"});
}

TEST_F(TimeLineWindow, ShowingRowsAsksForAFullRefreshOnlyWhenTheyOutgrowTheWindow)
{
    BuildWindow();
    // The resize happens before the clear, so commands it causes are not taken for those of
    // showing a row.
    frame->SetClientSize(700, 400);
    frame->Layout();
    Flush();
    commands.clear();
    Show("[Box Size]");
    EXPECT_EQ(Count(kFullRefresh), 0) << "one row fits";

    // The frame's sizer gives the window the frame's height; less than the rows need.
    frame->SetClientSize(700, window->GetBestSize().y + 10);
    frame->Layout();
    Flush();
    commands.clear();
    // The window starts with about 10 pixels to spare and one row shown; four more rows use that
    // up.
    for (const wxString& label : {"[Cam XYZ]", "[Cam YPR]", "[Anc XYZ]", "[Parallax]"}) window->ShowRow(label, true);
    Flush();
    // Only the presence of a refresh is checked, not how many there are, since each of the four
    // calls may ask for one.
    EXPECT_GT(Count(kFullRefresh), 0);
    // Confirms that the rows really outgrew the window, without which the refresh count would
    // prove nothing.
    EXPECT_LT(window->GetClientSize().y, window->GetBestSize().y);

    // The scroll column's bar moves the rows, and only them.
    window->UpdateScrollbars();
    // Both positions are taken before scrolling, as the reference for what moves and what stays.
    const wxPoint field = window->GetFrameField()->GetPosition();
    const int top = Rows()->GetPosition().y;
    window->GetScrollColumn()->Scroll(0, 20);
    // Scrolling by 20 units moves the rows up by 20 pixels, so one unit of the scroll column is
    // one pixel.
    EXPECT_EQ(Rows()->GetPosition().y, top - 20);
    EXPECT_EQ(window->GetFrameField()->GetPosition(), field);
    window->RelayoutRows();
    EXPECT_EQ(Rows()->GetPosition().y, top - 20) << "a relayout keeps the scroll position";
}

TEST_F(TimeLineWindow, ClicksSelectRowsAndHandMatchingOnesToTheManipulator)
{
    BuildWindow();
    RecordingFilterSelection filters;
    // The window gets a pointer to a local object and lives until TearDown, so the pointer must be
    // taken back before this test returns.
    window->SetFilterSelection(&filters);
    TimeLinePanel_cls* rotate = Show("[Box Rotate]");
    TimeLinePanel_cls* alpha = Show("[Alpha]");
    TimeLinePanel_cls* size = Show("[Box Size]");

    Click(rotate);
    EXPECT_TRUE(window->IsRowActive("[Box Rotate]"));
    EXPECT_EQ(GetActiveParameter(), own[5].get());
    // One click leads to one call, with the row's label as the name.
    EXPECT_EQ(filters.names, std::vector<wxString>{"[Box Rotate]"});
    Click(alpha);
    EXPECT_TRUE(window->IsRowActive("[Alpha]"));
    EXPECT_EQ(GetActiveParameter(), nullptr) << "\"[Alpha]\" matches no pattern and releases the manipulator";
    // A click without Shift drops the rows selected before it.
    EXPECT_FALSE(rotate->IsSelected());

    // The plain click leaves the size row selected alone; the Shift click then adds the rotate row
    // and makes it the active one. Several rows can be selected this way, while the active mark
    // moves to the last one clicked.
    Click(size);
    Click(rotate, true);
    EXPECT_TRUE(size->IsSelected());
    EXPECT_FALSE(size->IsActive());
    EXPECT_TRUE(rotate->IsActive());
    EXPECT_EQ(GetActiveParameter(), own[5].get());
    EXPECT_EQ(filters.clears.back(), false) << "Shift keeps the other filter entries selected";

    // The memory strip's press beside the work area: every row inactive, the selection kept.
    static_cast<TimeLineSelection_cls*>(window)->ClearSelection(false);
    // The false argument takes away the active mark but not the selection, and the manipulator
    // lets go of its parameter with it.
    EXPECT_FALSE(rotate->IsActive());
    EXPECT_TRUE(rotate->IsSelected());
    EXPECT_EQ(GetActiveParameter(), nullptr);
    window->SetFilterSelection(nullptr);
}

TEST_F(TimeLineWindow, FilterRowsMatchByTheTranslatedWord)
{
    // The catalog is in place before the window is built, and the pattern checked below then holds
    // the translated word followed by a wildcard.
    vxtest::ScopedTranslations german(vxtest::BuildMoCatalog({{"Clipping", "Schnitt"}}));
    ASSERT_TRUE(german.loaded);
    BuildWindow();
    EXPECT_EQ(window->GetGizmoPatterns()[7], "Schnitt*");

    // Both are locals that the window's rows point to, so the rows are removed at the end of the
    // test, before these go out of scope.
    Parameter_cls translated(6, "Clip"), english(6, "Clip");
    FilterTimeLine_cls* entries = GetFilterGlobals().timeLine;
    ASSERT_EQ(entries, window);
    entries->AddPanel(translated, "Schnitt 01");
    entries->AddPanel(english, "Clipping 02");
    // The second call is deliberate: lists and filter entries each connect after adding rows, so
    // repeating it must do no harm.
    entries->ConnectRowEvents();
    entries->ConnectRowEvents();
    Click(Show("Schnitt 01"));
    EXPECT_EQ(GetActiveParameter(), &translated);
    // The translated row was active just before, so the empty manipulator afterwards shows a
    // release and not merely that nothing was ever set.
    Click(Show("Clipping 02"));
    EXPECT_TRUE(window->IsRowActive("Clipping 02")) << "connected twice, handled once";
    EXPECT_EQ(GetActiveParameter(), nullptr) << "the English word counts only untranslated";
    entries->RemovePanel("Schnitt 01");
    entries->RemovePanel("Clipping 02");
}

TEST_F(TimeLineWindow, RefreshMarksKeysOfHiddenRowsAndTheFrameFieldSetsAClampedFrame)
{
    BuildWindow();
    Parameter_cls& box = *own[4];
    box.SetTimeDependentFlag(true);
    // Key times are fractions of the scene: 0.3 of 100 frames is frame 30, the mark expected
    // below.
    box.InsertKey(0.3, box.GetValue(), KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    ASSERT_FALSE(Rows()->FindPanel("[Box Size]")->IsShown());
    time.SetCurrentFrame(10);
    commands.clear();
    window->RefreshTimeLine(false);
    EXPECT_TRUE(time.IsFrameMarked(30)) << "a hidden row's key";
    EXPECT_TRUE(time.IsFrameMarked(10)) << "the current frame";
    EXPECT_FALSE(time.IsFrameMarked(20));
    EXPECT_EQ(window->GetFrameField()->GetValue(), 10);
    EXPECT_EQ(window->GetLengthField()->GetValue(), 100);
    // A refresh with false counts no change. One with true posts a full refresh and adds one to
    // the count, which reading sets back to zero.
    EXPECT_EQ(window->TakeChangeCount(), 0);
    window->RefreshTimeLine(true);
    Flush();
    EXPECT_EQ(Count(kFullRefresh), 1);
    EXPECT_EQ(window->TakeChangeCount(), 1);
    EXPECT_EQ(window->TakeChangeCount(), 0);

    // The length field is filled by the refresh, so the new length is looked for only after one.
    time.SetSceneLength(80);
    window->RefreshTimeLine(false);
    EXPECT_EQ(window->GetLengthField()->GetValue(), 80);

    // Enter in the field: the frame goes to the scene time, which keeps it
    // inside the active area and on the play step.
    time.activeMin.value = 10;
    time.activeMax.value = 70;
    time.step.value = 2;
    // With an active area of 10..70 and a step of 2, 45 lies inside but off an even step, 85 is
    // above the area, 3 is below it and 32 can be taken as it is.
    for (const char* typed : {"45", "85", "3", "32"}) {
        SCOPED_TRACE(typed);
        // A second scene time with the same settings works out the expected frame, so the test
        // holds no rounding rule of its own.
        SceneTime_cls twin;
        // The length is set before the areas are copied, so the copied values are the ones that
        // stay.
        twin.SetSceneLength(time.GetSceneLength());
        for (auto [from, to] : {std::pair{&time.workMin, &twin.workMin}, {&time.workMax, &twin.workMax},
                                {&time.activeMin, &twin.activeMin}, {&time.activeMax, &twin.activeMax},
                                {&time.step, &twin.step}})
            to->value = from->value;
        twin.SetCurrentFrame(std::atoi(typed));
        // Checks the expected value itself; otherwise a clamp failing in both objects alike would
        // go unnoticed.
        ASSERT_GE(twin.GetCurrentFrame(), 10);
        ASSERT_LE(twin.GetCurrentFrame(), 70);

        AtoiTextCtrl_cls* field = window->GetFrameField();
        field->SetFocus();
        // ChangeValue sends no text event, so it is the Enter key built below that hands the
        // number over.
        field->ChangeValue(typed);
        wxKeyEvent enter(wxEVT_CHAR);
        enter.SetId(field->GetId());
        enter.SetEventObject(field);
        enter.m_keyCode = WXK_RETURN;
        field->HandleWindowEvent(enter);
        Flush();
        EXPECT_EQ(time.GetCurrentFrame(), twin.GetCurrentFrame());
        EXPECT_EQ(field->GetValue(), twin.GetCurrentFrame());
    }
    // 32 was typed last and needs no adjusting. The next steps rely on it as the current frame.
    EXPECT_EQ(time.GetCurrentFrame(), 32);

    // Typing after an Enter survives the refreshes a loading sequence makes
    // all the time; a frame set elsewhere replaces it.
    AtoiTextCtrl_cls* field = window->GetFrameField();
    field->SetFocus();
    Flush();
    ASSERT_TRUE(field->HasFocus());
    // The field now says 5 while the scene stays at 32. The three refreshes find no new frame and
    // must leave the text alone.
    field->ChangeValue("5");
    for (int i = 0; i < 3; ++i) {
        window->RefreshTimeLine(false);
        Flush();
    }
    EXPECT_EQ(field->GetLineText(0), "5");
    // Moving from 32 to 40 is a real change of frame, so this refresh overwrites the typed text
    // even though the field had the focus.
    time.SetCurrentFrame(40);
    window->RefreshTimeLine(false);
    EXPECT_EQ(field->GetValue(), 40);
}

TEST_F(TimeLineWindow, ADoubleClickOnAZoomButtonZoomsTwice)
{
    BuildWindow();
    time.SetCurrentFrame(50);
    time.Update(false);
    // The twin starts with the same length, areas and current frame, then zooms directly, so both
    // active areas must end up equal.
    SceneTime_cls twin;
    twin.SetSceneLength(100);
    twin.ResetAreas(100);
    twin.SetCurrentFrame(50);
    twin.ZoomIn();
    twin.ZoomIn();

    // What GTK reports for a double click.
    BitmapPanel_cls* zoomIn = window->GetZoomInButton();
    // Two presses arrive together with a double-click event, three events that could each zoom.
    // The result must match two zooms, so one of them may not count.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}) {
        wxMouseEvent mouse = vxtest::MakeMouse(type, zoomIn, 5, 5, type != wxEVT_LEFT_UP);
        zoomIn->HandleWindowEvent(mouse);
    }
    Flush();
    EXPECT_EQ(time.activeMin.value, twin.activeMin.value);
    EXPECT_EQ(time.activeMax.value, twin.activeMax.value);
    // Equal areas alone would also fit a zoom that does nothing, so the area must really have
    // shrunk below 50 frames.
    EXPECT_LT(time.activeMax.value - time.activeMin.value, 50);

    vxtest::SendMouse(window->GetZoomOutButton(), wxEVT_LEFT_DOWN, 5, 5, true);
    vxtest::SendMouse(window->GetZoomOutButton(), wxEVT_LEFT_UP, 5, 5, false);
    Flush();
    // The twin was zoomed in twice and goes out once, as the one press on the other button should
    // do.
    twin.ZoomOut();
    EXPECT_EQ(time.activeMin.value, twin.activeMin.value);
    EXPECT_EQ(time.activeMax.value, twin.activeMax.value);
}

TEST_F(TimeLineWindow, ListsAndFilterEntriesAddTheirRowsAndAnEntryOutlivingTheWindowLeavesItAlone)
{
    BuildWindow();
    // The window can be reached in four ways: from the controller, the filter globals and two
    // global getters. All four must be set now and empty once the window is gone.
    EXPECT_EQ(data->GetTimeLineGUI(), window);
    EXPECT_EQ(GetFilterGlobals().timeLine, window);
    EXPECT_EQ(GetTimeLineWindow(), window);
    ASSERT_NE(GetTimeLineRows(), nullptr);

    // A list's rows.
    Parameter_cls light(3, "Light");
    // Set before the row is added, because the new row takes its visibility from the parameter.
    light.SetShown(true);
    GetTimeLineRows()->AddPanel(light, "[Light]0");
    GetTimeLineRows()->ConnectRowEvents();
    ASSERT_NE(Rows()->FindPanel("[Light]0"), nullptr);
    EXPECT_TRUE(Rows()->FindPanel("[Light]0")->IsShown());
    Click(Rows()->FindPanel("[Light]0")->GetStrip());
    EXPECT_EQ(GetActiveParameter(), &light) << "a light's row goes under the manipulator";
    GetTimeLineRows()->RenamePanel("[Light]0", "[Light]1");
    // The eight fixed rows hold indexes 0 to 7, so the first added row is 8, and renaming leaves
    // it in place.
    EXPECT_EQ(Rows()->FindPanelIndex("[Light]1"), 8);
    // The light is a local object, so its row must go while the object still exists.
    GetTimeLineRows()->RemovePanel("[Light]1");
    EXPECT_EQ(Rows()->GetPanelCount(), 8);

    // The scene-length change reaches the keys of every row, shown or not.
    const std::vector<Parameter_cls*> all = window->ShownParameters();
    // All eight parameters come back although this test has shown none of the fixed rows.
    EXPECT_EQ(all.size(), 8u);

    // A filter entry's row; the entry is destroyed after the window.
    FilterParamList_cls list(nullptr, 0);
    filtertest::IsoEntry& entry = filtertest::AddIso(list);
    ASSERT_NE(entry.GetParameter(), nullptr);
    entry.AddToTimeLine();
    const wxString label = entry.GetTimeLineLabel();
    ASSERT_NE(Rows()->FindPanel(label), nullptr);
    // Deleting a frame in wxWidgets also deletes its child windows, the time-line window among
    // them. Both pointers are cleared so that TearDown does not delete them again.
    delete frame;
    frame = nullptr;
    window = nullptr;
    EXPECT_EQ(data->GetTimeLineGUI(), nullptr);
    EXPECT_EQ(GetFilterGlobals().timeLine, nullptr);
    EXPECT_EQ(GetTimeLineWindow(), nullptr);
    EXPECT_EQ(GetTimeLineRows(), nullptr);
    // The entry was still on the time line when the window went, so removing it must work with no
    // time line registered.
    list.RemoveAll();
}

// ---- inside the main window

DF3SeqGUI_cls* Window(FrameMain_cls* frame) { return dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane()); }

TEST_F(CoreTest, TheMainWindowShowsTheTimeLineWithTheSceneParameters)
{
    DF3SeqGUI_cls* window = Window(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), frame->GetDataController()->GetOwnerWindow());
    // The splitter is both the window's parent and the owner window the controller reports.
    EXPECT_EQ(window->GetParent(), static_cast<wxWindow*>(frame->GetSplitter()));
    EXPECT_EQ(frame->GetDataController()->GetTimeLineGUI(), window);
    EXPECT_EQ(GetFilterGlobals().timeLine, window);
    ParametersPanelList_cls* rows = window->GetRowList();
    struct Case {
        const char* label;
        const char* parameter;
        bool shown;
    };
    // Only the camera position and anchor rows are visible at the start. The middle column is the
    // name of the parameter bound to the row.
    const Case cases[] = {{"[Time Remap]", "TimeRemap", false}, {"[Cam XYZ]", "CamPos", true},
                          {"[Cam YPR]", "CamRotYPR", false},    {"[Anc XYZ]", "AncPos", true},
                          {"[Parallax]", "DistanceOfEyes", false}, {"[Box Size]", "BoxSize", false},
                          {"[Box Rotate]", "BoxRotate", false},  {"[Alpha]", "BaseAlpha", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParametersPanel_cls* row = rows->FindPanel(c.label);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->GetParameter(), nullptr);
        EXPECT_EQ(row->GetParameter()->GetName(), c.parameter);
        EXPECT_EQ(row->IsShown(), c.shown);
    }
    // Compares addresses, since an equal name alone would not prove that the row edits the scene's
    // own parameter.
    EXPECT_EQ(rows->FindPanel("[Box Size]")->GetParameter(), &core->GetBoxSizeParam());
    EXPECT_EQ(rows->FindPanel("[Alpha]")->GetParameter(), &frame->GetDataController()->GetBaseAlphaParameter());
    EXPECT_EQ(rows->FindPanel("[Parallax]")->GetParameter(), frame->GetStereo().GetEyeDistance());
}

TEST_F(CoreTest, APressOnAStripSelectsItsRowAndItsKeyBoxIsOneUndoStep)
{
    frame->Show();
    Flush();
    DF3SeqGUI_cls* window = Window(frame);
    window->ShowRow("[Box Size]", true);
    window->ShowRow("[Box Rotate]", true);
    ParametersPanelList_cls* rows = window->GetRowList();
    ParametersPanel_cls* box = rows->FindPanel("[Box Size]");
    ParametersPanel_cls* rotate = rows->FindPanel("[Box Rotate]");
    // The frame has to be on screen with its rows laid out before the strips are pressed.
    ASSERT_TRUE(vxtest::YieldUntil([&] { return box->GetStrip()->IsShownOnScreen(); }));

    vxtest::SendMouse(box->GetStrip(), wxEVT_LEFT_DOWN, 100, 8, true);
    vxtest::SendMouse(box->GetStrip(), wxEVT_LEFT_UP, 100, 8, false);
    Flush();
    EXPECT_EQ(rows->GetActiveLabel(), "[Box Size]");
    EXPECT_EQ(GetActiveParameter(), &core->GetBoxSizeParam());
    // The last argument is Shift: the rotate row becomes active and the size row stays selected.
    vxtest::SendMouse(rotate->GetStrip(), wxEVT_LEFT_DOWN, 100, 8, true, true);
    vxtest::SendMouse(rotate->GetStrip(), wxEVT_LEFT_UP, 100, 8, false, true);
    Flush();
    EXPECT_EQ(rows->GetActiveLabel(), "[Box Rotate]");
    EXPECT_TRUE(box->GetStrip()->IsSelected()) << "Shift adds the row to the selection";

    Parameter_cls& size = core->GetBoxSizeParam();
    // Of the two selected rows only this one becomes time dependent, so the key box has one row to
    // write to and one to pass over.
    size.SetTimeDependent(true);
    // Emptied after the set-up, so whatever the history holds later comes from the key box alone.
    GetCommandHistory().Clear();
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetCurrentFrame(40);
    time.Update(false);
    const int32_t keys = size.GetKeyCount();
    wxCheckBox* check = box->GetKeyCheckBox();
    check->SetValue(true);
    // Setting the box from code sends no event, so the click is built and sent by hand.
    wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
    click.SetEventObject(check);
    check->HandleWindowEvent(click);
    Flush();
    EXPECT_EQ(size.GetKeyCount(), keys + 1);
    EXPECT_TRUE(size.HasKeyNear(time.GetTime()));
    EXPECT_FALSE(core->GetBoxRotateParam().IsTimeDependent()) << "a constant row gets no key";
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(size.GetKeyCount(), keys);
    // A second undo finds nothing, which shows that the one before took back everything the click
    // had recorded.
    EXPECT_FALSE(GetCommandHistory().Undo());
}

TEST_F(CoreTest, KeysTheTimeLineDoesNotTakeReachTheMainWindow)
{
    std::vector<int> reached;
    // Records only keys pressed with both Ctrl and Shift, so other key presses cannot disturb the
    // result.
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        if (e.ControlDown() && e.ShiftDown()) reached.push_back(e.GetKeyCode());
    });
    DF3SeqGUI_cls* window = Window(frame);
    TimeLinePanel_cls* strip = window->GetRowList()->FindPanel("[Cam XYZ]")->GetStrip();
    // A row's strip and the memory strip are separate windows, and each has to pass the key on.
    for (wxWindow* source : {static_cast<wxWindow*>(strip), static_cast<wxWindow*>(window->GetMemoryStrip())}) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.SetEventObject(source);
        key.SetId(source->GetId());
        key.m_keyCode = 'C';
        key.SetControlDown(true);
        // wxWidgets keeps two control flags because on macOS the plain one means the Command key;
        // setting both gives the same shortcut on each platform.
        key.SetRawControlDown(true);
        key.SetShiftDown(true);
        // Key-down events do not climb to parent windows by themselves in wxWidgets, so the key
        // arrives at the frame only if the time line forwards it.
        source->HandleWindowEvent(key);
        Flush();
    }
    // One entry for each source: a key lost or forwarded twice would change the list.
    EXPECT_EQ(reached, (std::vector<int>{'C', 'C'}));
}

// A point list attached to the main window takes the window as its host: its
// highlighted point follows the window's time line.
TEST_F(CoreTest, APointListAttachedToTheMainWindowFollowsItsTimeLine)
{
    frame->Show();
    Flush();
    vxtest::PointList spots("[HSpot]", "HOTSPOT_NUM=", "HSpot", 5, 6542, 6543);
    spots.Attach(frame);
    EXPECT_EQ(spots.GetHost(), static_cast<PointListHost_cls*>(frame));
    vxtest::PointDialog& dialog = spots.Dialog();
    // The two new points get the rows "[HSpot]0" and "[HSpot]1", whose numbers match their indexes
    // in the list.
    dialog.AddNewItem();
    dialog.AddNewItem();
    Flush();

    DF3SeqGUI_cls* window = Window(frame);
    window->SelectRow("[HSpot]1", true);
    // The question goes to the main window, the list's host, which answers from the rows of the
    // time line.
    EXPECT_TRUE(frame->IsParameterSelected("[HSpot]1"));
    EXPECT_FALSE(frame->IsParameterSelected("[HSpot]0"));
    EXPECT_FALSE(frame->IsParameterSelected("[HSpot]7")) << "no such row";
    EXPECT_EQ(spots.FirstSelectedIndex(), 1);
    window->SelectRow("[Box Size]", true);
    // A row that belongs to no point takes over the selection, and -1 means that no point is
    // highlighted.
    EXPECT_EQ(spots.FirstSelectedIndex(), -1);

    // The rows leave before the points they show.
    dialog.RemoveItem(1);
    // Point 1 went first, so index 0 still names the remaining point.
    dialog.RemoveItem(0);
    GetCommandHistory().Clear();
}

} // namespace

