// The parameter rows in the running main window: the fixed rows bound to the
// scene's parameters, presses on a strip selecting its row, the key box
// keying through the real undo history, and keys passed on to the window's
// shortcuts.
#include <vector>

#include "CoreFixture.h"
#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLinePanel.h"
#include "app/TimeLineRowsPane.h"
#include "filters/FilterGlobals.h"
#include "animation/AnimationContext.h"
#include "support/EventLoop.h"
#include "support/SelfDrawnKit.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;

// Exercises the time line pane as the main window builds it, with the fixture's core, scene time
// and undo history behind it. Pane() fetches it from the frame and gives null if the window holds
// another kind of pane, which the first test asserts against before the others rely on it. The
// tests look up a row by its label, send events to its strip or check box, and call Flush so that
// queued events run before the selection, the keys or the shortcuts are checked.
TimeLineRowsPane_cls* Pane(FrameMain_cls* frame) { return dynamic_cast<TimeLineRowsPane_cls*>(frame->GetTimeLinePane()); }

TEST_F(CoreTest, TimeLinePaneHoldsTheSceneRowsAndTakesTheFilterRows)
{
    TimeLineRowsPane_cls* pane = Pane(frame);
    ASSERT_NE(pane, nullptr);
    // The frame, the data controller and the filter globals must lead to the same object, or rows
    // added by a filter would land in a pane that is not on screen.
    EXPECT_EQ(frame->GetDataController()->GetTimeLineGUI(), pane);
    EXPECT_EQ(GetFilterGlobals().timeLine, pane);
    ParametersPanelList_cls* rows = pane->GetRowList();
    struct Case {
        const char* label;
        Parameter_cls* parameter;
        bool shown;
    };
    // A row's label and its parameter are bound separately, so the pointers are compared. [Time
    // Remap] is bound as well but starts hidden, and FindPanel still finds it.
    const Case cases[] = {{"[Box Size]", &core->GetBoxSizeParam(), true},
                          {"[Box Rotate]", &core->GetBoxRotateParam(), true},
                          {"[Alpha]", &frame->GetDataController()->GetBaseAlphaParameter(), true},
                          {"[Time Remap]", &frame->GetSceneTime().GetTimeRemap(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParametersPanel_cls* row = rows->FindPanel(c.label);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetParameter(), c.parameter);
        EXPECT_EQ(row->IsShown(), c.shown);
    }
    ParametersPanel_cls* camera = rows->FindPanel("[Cam XYZ]");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetParameter(), nullptr) << "the core binds the camera rows when it is built";
    EXPECT_EQ(camera->GetParameter()->GetName(), "CamPos");

    // The row refers to this local parameter, so it is removed again before the test returns.
    Parameter_cls extra(1, wxT("Extra"));
    ParametersPanel_cls* added = GetFilterGlobals().timeLine->AddPanel(extra, "Extra entry");
    EXPECT_EQ(rows->FindPanel("Extra entry"), added);
    GetFilterGlobals().timeLine->RemovePanel("Extra entry");
    EXPECT_EQ(rows->FindPanel("Extra entry"), nullptr);
}

TEST_F(CoreTest, APressOnAStripSelectsItsRowAndItsKeyBoxIsOneUndoStep)
{
    frame->Show();
    Flush();
    ParametersPanelList_cls* rows = Pane(frame)->GetRowList();
    ParametersPanel_cls* box = rows->FindPanel("[Box Size]");
    ParametersPanel_cls* rotate = rows->FindPanel("[Box Rotate]");
    // Show() can return before the window is really on screen, so the test runs the event loop
    // until the strip is visible.
    ASSERT_TRUE(vxtest::YieldUntil([&] { return box->GetStrip()->IsShownOnScreen(); }));

    vxtest::SendMouse(box->GetStrip(), wxEVT_LEFT_DOWN, 100, 8, true);
    vxtest::SendMouse(box->GetStrip(), wxEVT_LEFT_UP, 100, 8, false);
    Flush();
    EXPECT_EQ(rows->GetActiveLabel(), "[Box Size]");
    // The last argument holds Shift down. The active row moves to the one pressed last, while the
    // selection keeps both.
    vxtest::SendMouse(rotate->GetStrip(), wxEVT_LEFT_DOWN, 100, 8, true, true);
    vxtest::SendMouse(rotate->GetStrip(), wxEVT_LEFT_UP, 100, 8, false, true);
    Flush();
    EXPECT_EQ(rows->GetActiveLabel(), "[Box Rotate]");
    EXPECT_TRUE(box->GetStrip()->IsSelected()) << "Shift adds the row to the selection";

    Parameter_cls& size = core->GetBoxSizeParam();
    // A constant parameter takes no key from the box, so this one is made time dependent first.
    // The history is then cleared so that the click's step is the single one in it.
    size.SetTimeDependent(true);
    GetCommandHistory().Clear();
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetCurrentFrame(40);
    time.Update(false);
    const int32_t keys = size.GetKeyCount();
    wxCheckBox* check = box->GetKeyCheckBox();
    // SetValue changes the box without sending an event, so the click is built by hand. The value
    // is set first, as in a real click, where the handler finds the box already checked.
    check->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
    click.SetEventObject(check);
    check->HandleWindowEvent(click);
    Flush();
    EXPECT_EQ(size.GetKeyCount(), keys + 1);
    EXPECT_TRUE(size.HasKeyNear(time.GetTime()));
    // The rotate row is still selected along with the size row, so this also shows that a selected
    // constant row is left alone.
    EXPECT_FALSE(core->GetBoxRotateParam().IsTimeDependent()) << "a constant row gets no key";
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(size.GetKeyCount(), keys);
    // A second Undo finds nothing, so the key was recorded as exactly one step.
    EXPECT_FALSE(GetCommandHistory().Undo());
}

TEST_F(CoreTest, KeysTheStripDoesNotTakeReachTheMainWindow)
{
    std::vector<int> reached;
    // The filter on both modifiers keeps other key presses that reach the window out of the list.
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        if (e.ControlDown() && e.ShiftDown()) reached.push_back(e.GetKeyCode());
    });
    TimeLinePanel_cls* strip = Pane(frame)->GetRowList()->FindPanel("[Box Size]")->GetStrip();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetEventObject(strip);
    key.m_keyCode = 'C';
    key.SetControlDown(true);
    // ControlDown() means the Command key on macOS and RawControlDown() the physical Control key;
    // elsewhere they are the same, so both are set.
    key.SetRawControlDown(true);
    key.SetShiftDown(true);
    // wxWidgets does not pass key-down events up to parent windows by itself, so the key arrives
    // at the frame because the strip forwards it.
    strip->HandleWindowEvent(key);
    Flush();
    EXPECT_EQ(reached, std::vector<int>{'C'});
}

} // namespace
