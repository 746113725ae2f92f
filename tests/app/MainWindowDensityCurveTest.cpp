// The density curve added in the running main window as a user adds it: from
// the Filter menu, moved before the Volume entry, its out density typed into
// its row, its points taken by the manipulator from the time line and
// dragged in view 0. The view shows each change, and undo brings it back.
#include <cmath>
#include <cstdint>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTimeLinks.h"
#include "filters/FilterParamList.h"
#include "filters/LayerColorCurve.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "view/ViewMouseKit.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kCurveVolume = 32;
constexpr uint8_t kCurveBall = 90;

class MainWindowDensityCurve : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "ball000.df3", kCurveVolume, kCurveVolume, kCurveVolume, 8,
                         [](uint32_t x, uint32_t y, uint32_t z) {
                             const double r = std::hypot(x - 15.5, y - 15.5, z - 15.5);
                             return r < 8.0 ? unsigned(kCurveBall) : 0u;
                         });
        OpenInSlotZero(dir / "ball000.df3");
    }

    // Where a point of the data box's unit cube shows in view 0, by the
    // matrices of its last frame (the box is not rotated).
    wxPoint ProjectUnitPoint(const double* unit)
    {
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        const double* box = core->GetBoxSizeParam().GetValue();
        double world[3];
        for (int axis = 0; axis < 3; ++axis) world[axis] = box[axis] + unit[axis] * (box[axis + 3] - box[axis]);
        double wx = 0.0, wy = 0.0, wz = 0.0;
        gluProject(world[0], world[1], world[2], view->modelMatrix, view->projectionMatrix, view->viewport, &wx, &wy,
                   &wz);
        return wxPoint(static_cast<int>(std::lround(wx)), view->GetClientSize().y - static_cast<int>(std::lround(wy)));
    }
};

TEST_F(MainWindowDensityCurve, TheGradientShowsAndItsPointsMoveWithTheManipulator)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = Paint();
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(Filtered(31, 31, 16), 0);

    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddDensityCurve);
    Flush();
    ASSERT_EQ(list->GetCount(), 2);
    auto* curve = dynamic_cast<LayerColorCurve_cls*>(list->GetAt(1));
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(panel->HasPanel(curve->GetRow()->GetPanel())) << "the row shows in slot 0's panel";
    EXPECT_EQ(curve->GetFilterName(), curve->GetTimeLineLabel()) << "and its row on the time line";

    // "Up" from the row's context menu puts it before the Volume entry.
    MoveUpFromRowMenu(curve);
    ASSERT_EQ(list->GetAt(0), curve);
    Paint();
    EXPECT_EQ(Filtered(0, 0, 16), 0) << "the in point gains nothing";
    EXPECT_GE(Filtered(31, 31, 16), 24) << "the far corner just under 25.5";
    EXPECT_LE(Filtered(31, 31, 16), 25);

    // 0.8 typed as the out density: the far side of the box fills with haze.
    auto& curveRow = static_cast<LayerColorCurveGUI_cls&>(*curve->GetRow());
    auto* field = dynamic_cast<wxTextCtrl*>(curveRow.GetInputs()->GetItemWindow(curveRow.GetDensityOutItem()));
    ASSERT_NE(field, nullptr);
    const int32_t beforeTyping = history.GetPosition();
    field->ChangeValue(wxT("0.8"));
    PostEnterChar(curveRow.GetInputs(), field->GetId());
    Flush();
    EXPECT_FLOAT_EQ(curve->CurveData().densityOut.value, 0.8f);
    EXPECT_EQ(history.GetPosition(), beforeTyping + 1);
    const std::vector<unsigned char> hazy = Paint();
    EXPECT_GE(Filtered(31, 31, 16), 197);
    EXPECT_GT(Differing(hazy, plain), 100);

    // A click on the entry's time-line row hands its points to the manipulator
    // (the fresh row was selected by the add; a click elsewhere let it go).
    TimeLineLink_cls* timeLine = frame->GetDataController()->GetTimeLineGUI();
    ASSERT_NE(timeLine, nullptr);
    timeLine->SelectRow(wxString());
    Flush();
    ASSERT_EQ(GetActiveParameter(), nullptr);
    const std::vector<unsigned char> released = Paint();
    timeLine->SelectRow(curve->GetTimeLineLabel());
    Flush();
    ASSERT_EQ(GetActiveParameter(), curve->GetParameter());
    const std::vector<unsigned char> handles = Paint();
    EXPECT_GT(Differing(handles, released), 0) << "the corner arrows of the two points";

    // The out point, at (1, 1, 0) of the box, dragged with the manipulator.
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    view->SetGizmoTranslate();
    const double outPoint[3] = {1.0, 1.0, 0.0};
    const wxPoint at = ProjectUnitPoint(outPoint);
    const int32_t beforeDrag = history.GetPosition();
    using viewtest::kLeft;
    using viewtest::kShift;
    viewtest::PostMouse(view, wxEVT_MOTION, at.x, at.y, 0, kShift);
    viewtest::PostMouse(view, wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
    EXPECT_EQ(view->GetPickResult().kind, 2) << "the out point's handle";
    for (int i = 1; i <= 4; ++i) {
        viewtest::PostMouse(view, wxEVT_MOTION, at.x - 15 * i, at.y + 15 * i, kLeft, kShift);
        Flush();
    }
    viewtest::PostMouse(view, wxEVT_LEFT_UP, at.x - 60, at.y + 60, 0, kShift);
    Flush();
    const double* points = curve->GetParameter()->GetValue();
    EXPECT_TRUE(points[3] != 1.0 || points[4] != 1.0 || points[5] != 0.0) << "the out point moved";
    EXPECT_EQ(points[0], 0.0) << "the in point stays";
    EXPECT_EQ(curve->GetParameter()->GetKeyCount(), 1) << "keyed on the entry's row";
    const std::vector<unsigned char> dragged = Paint();
    EXPECT_GT(Differing(dragged, handles), 100);
    const uint8_t draggedCorner = Filtered(31, 31, 16);

    // Edit > Undo, as the user reaches it: the whole drag is one step.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), beforeDrag);
    EXPECT_EQ(curve->GetParameter()->GetValue()[3], 1.0);
    EXPECT_EQ(curve->GetParameter()->GetValue()[5], 0.0);
    const std::vector<unsigned char> undone = Paint();
    EXPECT_GE(Filtered(31, 31, 16), 197);
    EXPECT_LT(Differing(undone, handles), Differing(dragged, handles));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    Flush();
    Paint();
    EXPECT_EQ(Filtered(31, 31, 16), draggedCorner);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    Paint();
    EXPECT_LE(Filtered(31, 31, 16), 25) << "the typed density undone";

    // Deleting the entry from its row's menu releases the manipulator.
    wxCommandEvent remove(wxEVT_MENU, FilterPanels_cls::kMenuDelete);
    remove.SetEventObject(panel);
    panel->ProcessWindowEvent(remove);
    Flush();
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(GetActiveParameter(), nullptr);
    Paint();
    EXPECT_EQ(Filtered(31, 31, 16), 0);
    // The manipulator's icons keep the translate mode lit; the haze is gone.
    const std::vector<unsigned char> gone = Paint();
    EXPECT_LT(Differing(gone, plain), Differing(hazy, plain) / 50);
}

} // namespace
