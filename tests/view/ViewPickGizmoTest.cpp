// Picks, the manipulator's icons, axis pick, drag and commit, and the
// context menu, driven by mouse events posted to real views.
#include <algorithm>
#include <array>
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/menu.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "view/Gizmo.h"
#include "view/MouseState.h"
#include "view/ViewMouseKit.h"
#include "view/ViewPanelFixture.h"

namespace {

using viewtest::kLeft;
using viewtest::kRight;
using viewtest::kShift;
using viewtest::PostMouse;
using viewtest::ViewPanels;
using vxtest::Flush;

// Where a world point shows in the view's client area, by the matrices of
// its last frame.
wxPoint Project(MainGLCanvas_cls* view, const double* point)
{
    // gluProject gives window coordinates counted from the bottom left, while mouse events count
    // from the top, so the height is mirrored: in a client area 300 high, a window y of 200
    // becomes 100. The matrices are those of the last frame, so a test that changes the mode or
    // the box must paint before it projects.
    double wx = 0.0;
    double wy = 0.0;
    double wz = 0.0;
    gluProject(point[0], point[1], point[2], view->modelMatrix, view->projectionMatrix, view->viewport, &wx, &wy, &wz);
    return wxPoint(static_cast<int>(std::lround(wx)), view->GetClientSize().y - static_cast<int>(std::lround(wy)));
}

// Sends a press and a release at one point with no motion between them, so nothing can turn into a
// drag. PostMouse processes each event before it returns, so results can be checked straight
// after. The release reports no buttons held. A button other than kRight is sent as a left click.
void Click(MainGLCanvas_cls* view, wxPoint at, int buttons, int modifiers)
{
    const wxEventType down = buttons == kRight ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN;
    const wxEventType up = buttons == kRight ? wxEVT_RIGHT_UP : wxEVT_LEFT_UP;
    PostMouse(view, down, at.x, at.y, buttons, modifiers);
    PostMouse(view, up, at.x, at.y, 0, modifiers);
}

// Two lights under the whole view: light 3 near the eye, then light 5 far
// behind it.
void DrawTwoLights()
{
    // With the identity as the model matrix the quads lie in eye space, so they cover the middle
    // of the view wherever its camera stands. The push and pop keep this from the overlays drawn
    // afterwards.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const auto& [index, depth] : {std::pair{3, -0.5}, std::pair{5, -4.0}}) {
        // The two names come back as the pick result: the outer one, 1, is the kind and the inner
        // one the index. They are pushed before glBegin because the name stack may not change
        // between glBegin and glEnd, and popped so that the second light does not nest under the
        // first.
        glPushName(1);
        glPushName(static_cast<GLuint>(index));
        glBegin(GL_QUADS);
        glVertex3d(-50, -50, depth);
        glVertex3d(50, -50, depth);
        glVertex3d(50, 50, depth);
        glVertex3d(-50, 50, depth);
        glEnd();
        glPopName();
        glPopName();
    }
    glPopMatrix();
}

// Clicks the same spot twice with Shift and the right button, first with the overlay items shown
// and then with them hidden. The two overlapping quads tell draw order from depth: a nearest-hit
// rule would report light 3.
TEST_F(ViewPanels, PickTakesTheItemDrawnLastAndNothingWithItemsHidden)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    host.drawOverlay = DrawTwoLights;
    const wxPoint centre(view->GetClientSize().x / 2, view->GetClientSize().y / 2);

    Click(view, centre, kRight, kShift);
    EXPECT_EQ(view->GetPickResult().kind, 1);
    EXPECT_EQ(view->GetPickResult().index, 5) << "the light drawn last wins, though deeper";
    ASSERT_EQ(host.pickedLights.size(), 1u);
    EXPECT_EQ(host.pickedLights[0], 5);
    // The host appends each status text with its field, so the last entry belongs to the latest
    // click.
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_EQ(host.statusTexts.back().first, 2);
    EXPECT_EQ(host.statusTexts.back().second, wxT("2 Hit Light 5"));
    // The release must give the mouse back, or later events would still be sent to this view.
    EXPECT_FALSE(view->HasCapture());

    // The overlay is still installed; only the flag changes. An empty pick clears the time line
    // selection once and reports no light, so the list keeps its single entry from the first
    // click.
    view->showItems.flag = false;
    Click(view, centre, kRight, kShift);
    EXPECT_EQ(view->GetPickResult().kind, 0);
    EXPECT_EQ(host.statusTexts.back().second, wxT("2 Nothing 0"));
    EXPECT_EQ(host.selectionClears, 1);
    EXPECT_EQ(host.pickedLights.size(), 1u);
}

// Clicks the icons in the order rotation, scale, translation, so that each click has a mode to
// change. The box has two parameters, and the active one must follow the mode: boxRotate for
// rotation, boxSize for the other two.
TEST_F(ViewPanels, IconsSwitchTheModeAndTheBoxParameter)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    view->Activate();
    SetActiveParameter(&host.boxSize);
    GizmoEditState& gizmo = GetViewState().gizmo;

    // Icon hit boxes: 24 pixels wide, 32, 56 and 80 pixels from the right
    // edge for scale, rotation and translation, 4 above the bottom.
    Click(view, wxPoint(size.x - 44, size.y - 16), kLeft, 0);
    // The click at 44 pixels from the right edge is the middle of the rotation icon, which spans
    // 56 to 32. Entering rotate mode locks axis 0 at once, whereas scale mode below starts with no
    // lock.
    EXPECT_EQ(gizmo.mode, GizmoEditState::kRotate);
    EXPECT_EQ(gizmo.axisLock, 0);
    EXPECT_EQ(GetActiveParameter(), &host.boxRotate);
    ASSERT_FALSE(host.selectedRows.empty());
    EXPECT_EQ(host.selectedRows.back(), wxT("[Box Rotate]"));

    // 20 lies midway between 32 and 8, inside the scale icon. The active parameter has to come
    // back from boxRotate to boxSize.
    Click(view, wxPoint(size.x - 20, size.y - 16), kLeft, 0);
    EXPECT_EQ(gizmo.mode, GizmoEditState::kScale);
    EXPECT_EQ(gizmo.axisLock, GizmoEditState::kNoAxisLock);
    EXPECT_EQ(GetActiveParameter(), &host.boxSize);
    EXPECT_EQ(host.selectedRows.back(), wxT("[Box Size]"));

    // 68 lies midway between 80 and 56, inside the translation icon. Scale already made boxSize
    // active, so here it only has to stay.
    Click(view, wxPoint(size.x - 68, size.y - 16), kLeft, 0);
    EXPECT_EQ(gizmo.mode, GizmoEditState::kTranslate);
    EXPECT_EQ(GetActiveParameter(), &host.boxSize);
    // The active parameter is shared by all tests and points into this test's host, so it is
    // dropped before the host goes away.
    SetActiveParameter(nullptr);
}

// Checks both how a ring pick sets the axis lock and which later presses leave that lock alone.
TEST_F(ViewPanels, PickingARingLocksItsAxis)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(1); // from +Z: ring 1 lies flat in the picture
    SetActiveParameter(&host.boxRotate);
    view->SetGizmoRotate();
    // Painting after the switch to rotate mode puts the rings on screen and refreshes the matrices
    // that Project uses.
    ASSERT_TRUE(view->PaintView());
    GizmoEditState& gizmo = GetViewState().gizmo;
    // Starts from a different axis, so that ending at 0 can only come from the pick.
    gizmo.axisLock = 2;
    // The ring's radius is 0.05 * distance * 1.8, and dividing by the root of 2 puts the point at
    // 45 degrees on it. With a distance of 10 the radius is 0.9 and r is about 0.636. At 45
    // degrees the point keeps clear of the X and Y axes, where the other two rings are seen
    // edge-on.
    const double r = 0.05 * view->GetAnchorDistance() * 1.8 / std::sqrt(2.0);
    const double onRing1[3] = {r, r, 0.0};
    Click(view, Project(view, onRing1), kLeft, kShift);
    // Picked rings count from 1 and locks from 0, so ring 1 locks axis 0.
    EXPECT_EQ(view->GetPickResult().index, 1);
    EXPECT_EQ(gizmo.axisLock, 0);

    // A press elsewhere with the manipulator binding keeps the lock; one
    // with another binding frees it, except in rotate mode.
    gizmo.axisLock = 1;
    Click(view, wxPoint(3, 3), kLeft, kShift);
    EXPECT_EQ(gizmo.axisLock, 1);
    Click(view, wxPoint(3, 3), kLeft, 0);
    EXPECT_EQ(gizmo.axisLock, 1);
    view->SetGizmoTranslate();
    // Set again after the mode change, so that the check does not depend on what SetGizmoTranslate
    // left in the lock.
    gizmo.axisLock = 1;
    Click(view, wxPoint(3, 3), kLeft, 0);
    EXPECT_EQ(gizmo.axisLock, GizmoEditState::kNoAxisLock);
    SetActiveParameter(nullptr);
}

// Adds what the drag tests share: a known starting box, one standard drag of the centre handle,
// and a way to read the box back as an array that compares exactly.
class BoxDrag : public ViewPanels {
protected:
    // Minimum corner first, then maximum, so entry i + 3 is the far side of axis i. The box is 1
    // wide with its centre at 0.5 on each axis.
    static constexpr std::array<double, 6> kUnitBox{0.0, 0.0, 0.0, 1.0, 1.0, 1.0};

    // Drags the box's centre handle upwards with the manipulator binding.
    void DragCentreHandle(MainGLCanvas_cls* view)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it. The paint
        // must come first, since both the handle's place on screen and the pick depend on the
        // current mode and box.
        ASSERT_TRUE(view->PaintView());
        const double centre[3] = {0.5, 0.5, 0.5};
        const wxPoint at = Project(view, centre);
        PostMouse(view, wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
        ASSERT_EQ(view->GetPickResult().kind, 1) << "the centre handle";
        // Client y grows downwards, so the steps of 10, 20 and 30 pixels are subtracted to go up.
        // Several motions are sent so that the tests can show that they merge into one undo step.
        for (int i = 1; i <= 3; ++i) PostMouse(view, wxEVT_MOTION, at.x, at.y - 10 * i, kLeft, kShift);
        EXPECT_TRUE(view->manipulatorDrag);
        // Releases where the last motion ended, so the release adds no movement of its own.
        PostMouse(view, wxEVT_LEFT_UP, at.x, at.y - 30, 0, kShift);
        EXPECT_FALSE(view->manipulatorDrag);
    }

    std::array<double, 6> Box(double t)
    {
        std::array<double, 6> box{};
        host.boxSize.EvaluateInto(t, box.data());
        return box;
    }
};

// Runs the same drag twice, with no key selected and then with key 0 selected, and expects one
// undo step each time.
TEST_F(BoxDrag, ADragIsOneUndoStepOnTheValueAndOnSelectedKeys)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    host.boxSize.ClearKeys(kUnitBox.data());
    SetActiveParameter(&host.boxSize);
    view->SetGizmoTranslate();
    CommandHistory_cls& history = GetCommandHistory();
    // Emptied before the drag, so that one Undo that works followed by one that fails proves
    // exactly one step was recorded.
    history.Clear();
    commands->commands.clear();

    DragCentreHandle(view);
    const std::array<double, 6> moved = Box(0.0);
    // Which axis the drag locks depends on how the view looks at the box, so the test reads it
    // back instead of assuming one. The range check must come before it is used as an index.
    const int axis = GetViewState().gizmo.axisLock;
    ASSERT_GE(axis, 0);
    ASSERT_LE(axis, 2);
    EXPECT_GT(std::fabs(moved[axis] - kUnitBox[axis]), 1e-3) << "the locked axis moved";
    for (int i = 0; i < 3; ++i) {
        // Both corners are moved by floating-point sums, so the width may differ in the last
        // digits. The axes that are not locked must not be written at all, hence the exact
        // comparison below.
        EXPECT_NEAR(moved[i + 3] - moved[i], 1.0, 1e-9) << "the whole box moves";
        if (i != axis) EXPECT_EQ(moved[i], kUnitBox[i]) << "only along the locked axis";
    }
    // After the commit no offset may be left between the two positions, or the next drag would
    // start with it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetViewState().gizmo.position[i], GetViewState().gizmo.previous[i]);
    // The views post their commands to the command frame, so these are recorded only once the
    // event loop has run.
    Flush();
    EXPECT_NE(std::find(commands->commands.begin(), commands->commands.end(), cmd::RefreshSettingsDialogs),
              commands->commands.end());

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Box(0.0), kUnitBox);
    // Also checks that an Undo with nothing left does no harm: the Redo after it still brings back
    // the exact dragged box.
    EXPECT_FALSE(history.Undo()) << "the drag was one step";
    history.Redo();
    EXPECT_EQ(Box(0.0), moved);

    // With the key selected the drag moves the key, again as one step.
    history.Clear();
    // Puts the start box back, because the Redo above left the moved one. Key 0 still exists after
    // ClearKeys and can be selected.
    host.boxSize.ClearKeys(kUnitBox.data());
    host.boxSize.SetKeySelected(0, true);
    DragCentreHandle(view);
    const std::array<double, 6> keyMoved = Box(0.0);
    EXPECT_NE(keyMoved, kUnitBox);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Box(0.0), kUnitBox);
    EXPECT_FALSE(history.Undo());
    SetActiveParameter(nullptr);
}

// Scaling grows the box about its centre along the locked axis alone;
// turning a ring turns that one angle. Each drag is one undo step.
TEST_F(BoxDrag, ScaleAndRotateDragsAreOneStepEach)
{
    // The scale half works on boxSize in view 0, the ring half on boxRotate in view 1. The history
    // is cleared before each drag so that the steps are counted separately.
    ASSERT_TRUE(ShowViews());
    CommandHistory_cls& history = GetCommandHistory();
    MainGLCanvas_cls* view = View(0);
    host.boxSize.ClearKeys(kUnitBox.data());
    SetActiveParameter(&host.boxSize);
    view->SetGizmoScale();
    history.Clear();
    DragCentreHandle(view);
    const int axis = GetViewState().gizmo.axisLock;
    ASSERT_GE(axis, 0);
    ASSERT_LE(axis, 2);
    const std::array<double, 6> scaled = Box(0.0);
    for (int i = 0; i < 3; ++i) {
        // The two sides add up to twice the centre, 2 * 0.5. A box grown to -0.1 .. 1.1 still sums
        // to 1 while its width becomes 1.2.
        EXPECT_NEAR(scaled[i] + scaled[i + 3], 1.0, 1e-9) << "about the centre";
        if (i == axis)
            EXPECT_GT(scaled[i + 3] - scaled[i], 1.0 + 1e-3) << "dragged away from the centre, it grows";
        else
            EXPECT_EQ(scaled[i + 3] - scaled[i], 1.0) << i;
    }
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Box(0.0), kUnitBox);
    EXPECT_FALSE(history.Undo());

    // The rings sit at the origin; the drag measures from the box's centre,
    // so the box is centred there.
    view = View(1); // from +Z: ring 1 lies flat in the picture
    // Same size as the unit box but centred on the origin, so that the rings and the centre of the
    // turn coincide.
    const std::array<double, 6> centred{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
    host.boxSize.ClearKeys(centred.data());
    const std::array<double, 4> still{0.0, 0.0, 0.0, 0.0};
    host.boxRotate.ClearKeys(still.data());
    SetActiveParameter(&host.boxRotate);
    view->SetGizmoRotate();
    ASSERT_TRUE(view->PaintView());
    history.Clear();
    const double r = 0.05 * view->GetAnchorDistance() * 1.8 / std::sqrt(2.0);
    const double onRing1[3] = {r, r, 0.0};
    const wxPoint at = Project(view, onRing1);
    PostMouse(view, wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
    // Checked before any motion: the press alone must have caught ring 1, otherwise the motions
    // below would test something else.
    ASSERT_EQ(GetViewState().gizmo.axisLock, 0);
    // Along the ring: left and up from its upper right part.
    for (int i = 1; i <= 4; ++i) PostMouse(view, wxEVT_MOTION, at.x - 6 * i, at.y - 6 * i, kLeft, kShift);
    // At 45 degrees the ring runs up and to the left, so both client coordinates shrink by 6 a
    // step. The release repeats the fourth and last offset, 4 * 6 = 24.
    PostMouse(view, wxEVT_LEFT_UP, at.x - 24, at.y - 24, 0, kShift);
    std::array<double, 4> turned{};
    host.boxRotate.EvaluateInto(0.0, turned.data());
    EXPECT_GT(std::fabs(turned[0]), 1.0);
    // The other three values are compared exactly, since a turn about one axis must not write
    // them.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(turned[i], 0.0) << i;
    ASSERT_TRUE(history.Undo());
    host.boxRotate.EvaluateInto(0.0, turned.data());
    EXPECT_EQ(turned, still);
    EXPECT_FALSE(history.Undo());
    SetActiveParameter(nullptr);
}

// When the system takes the capture away no button release follows, so the drag has to be ended by
// the capture event alone.
TEST_F(BoxDrag, ALostCaptureCommitsTheDragAsARelease)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    host.boxSize.ClearKeys(kUnitBox.data());
    SetActiveParameter(&host.boxSize);
    view->SetGizmoTranslate();
    GetCommandHistory().Clear();
    ASSERT_TRUE(view->PaintView());
    const double centre[3] = {0.5, 0.5, 0.5};
    const wxPoint at = Project(view, centre);
    PostMouse(view, wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
    PostMouse(view, wxEVT_MOTION, at.x, at.y - 10, kLeft, kShift);
    PostMouse(view, wxEVT_MOTION, at.x, at.y - 20, kLeft, kShift);
    // Without a drag in progress the lost capture would have nothing to commit and the checks
    // below would mean nothing.
    ASSERT_TRUE(view->manipulatorDrag);
    wxMouseCaptureLostEvent lost(view->GetId());
    lost.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(view->manipulatorDrag);
    EXPECT_NE(Box(0.0), kUnitBox) << "what the user saw is kept";
    // The commit by lost capture must leave the same history as a release: one step and no more.
    EXPECT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(Box(0.0), kUnitBox);
    EXPECT_FALSE(GetCommandHistory().Undo());
    SetActiveParameter(nullptr);
}

// A clipping box lives in the range the entries before it leave, shifted
// with the tracking. Its face handle moves that face alone, and however far
// it is dragged the box is shown, and kept, within that range.
TEST_F(BoxDrag, AClippingFaceDragMovesOneFaceAndStaysInItsRange)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(1); // from +Z
    host.boxSize.ClearKeys(kUnitBox.data());
    Parameter_cls clip(6, wxT("ClippingBox"));
    const std::array<double, 6> start{0.25, 0.25, 0.25, 0.75, 0.75, 0.75};
    clip.ClearKeys(start.data());
    // The host hands out a clipping frame only for the parameter set here, so other parameters are
    // treated as ordinary boxes.
    host.clipBox = &clip;
    // The X range is only half as wide as the others, and the shift is on X too. A mix-up of
    // stored and world values would therefore show up on the dragged axis.
    host.clipFrame = {0.0, 0.0, 0.0, 0.5, 1.0, 1.0};
    host.clipShift = {0.1, 0.0, 0.0};
    SetActiveParameter(&clip);
    view->SetGizmoTranslate();
    GetCommandHistory().Clear();
    ASSERT_TRUE(view->PaintView());

    // In the world the box spans x = 0.1 + 0.5 * (0.25 .. 0.75).
    const double maxXFace[3] = {0.475, 0.5, 0.5};
    const wxPoint at = Project(view, maxXFace);
    PostMouse(view, wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
    ASSERT_EQ(view->GetPickResult().kind, 3) << "the maximum-X handle";
    EXPECT_EQ(GetViewState().gizmo.axisLock, 0);
    // Goes 360 pixels to the right in all, far past the range edge, to force the clamp.
    for (int i = 1; i <= 12; ++i) PostMouse(view, wxEVT_MOTION, at.x + 30 * i, at.y, kLeft, kShift);
    ASSERT_TRUE(view->manipulatorDrag);

    // Mid-drag the handle shows at the edge of the range, not beyond it.
    const double rangeEdge[3] = {0.6, 0.5, 0.5};
    const wxPoint edge = Project(view, rangeEdge);
    // PickGizmoAxis takes no position, so this motion first puts the pointer on the range edge. It
    // is sent without buttons or modifiers.
    PostMouse(view, wxEVT_MOTION, edge.x, edge.y, 0, 0);
    view->PickGizmoAxis();
    EXPECT_EQ(view->GetPickResult().kind, 3) << "drawn clamped to the range";

    PostMouse(view, wxEVT_LEFT_UP, edge.x, edge.y, 0, kShift);
    std::array<double, 6> kept{};
    clip.EvaluateInto(0.0, kept.data());
    // The stored maximum X is 1.0 because the world edge 0.6 maps back as (0.6 - 0.1) / 0.5. The
    // other five values must be exactly as they started.
    const std::array<double, 6> expected{0.25, 0.25, 0.25, 1.0, 0.75, 0.75};
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(GetCommandHistory().Undo());
    clip.EvaluateInto(0.0, kept.data());
    EXPECT_EQ(kept, start);
    EXPECT_FALSE(GetCommandHistory().Undo());
    // clip is a local variable that ends with this body, while TearDown still runs events and
    // deletes the views afterwards. Both pointers to it must be gone by then.
    SetActiveParameter(nullptr);
    host.clipBox = nullptr;
}

TEST_F(BoxDrag, RotatingTheCameraPositionRollsItsTopAboutTheLineToTheAnchor)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    Parameter_cls position(3, wxT("CamPos"));
    Parameter_cls top(3, wxT("CamTop"));
    Parameter_cls anchor(3, wxT("AncPos"));
    // Ties the top to the position, so that a rotate drag on the active position can change the
    // top.
    Parameter_cls::LinkPartner(position, top);
    // Camera and anchor both lie on the Y axis, so a roll about the line between them turns the
    // top within the XZ plane and leaves its Y at 0.
    const double p0[3] = {0.0, -3.0, 0.0};
    const double up0[3] = {0.0, 0.0, 1.0};
    const double a0[3] = {0.0, 0.0, 0.0};
    position.ClearKeys(p0);
    top.ClearKeys(up0);
    anchor.ClearKeys(a0);
    host.cameraParameters = {&position, &top, &anchor};
    SetActiveParameter(&position);
    view->SetGizmoRotate();
    CommandHistory_cls& history = GetCommandHistory();
    history.Clear();

    ASSERT_TRUE(view->PaintView());
    // Presses 40 pixels beside the camera's point and then moves up by 24, which sweeps about 31
    // degrees round that point on screen.
    const wxPoint at = Project(view, p0) + wxPoint(40, 0);
    PostMouse(view, wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
    for (int i = 1; i <= 3; ++i) PostMouse(view, wxEVT_MOTION, at.x, at.y - 8 * i, kLeft, kShift);
    PostMouse(view, wxEVT_LEFT_UP, at.x, at.y - 24, 0, kShift);

    double rolled[3];
    top.EvaluateInto(0.0, rolled);
    EXPECT_GT(std::fabs(rolled[0]), 1e-3) << "the top turned";
    EXPECT_NEAR(rolled[1], 0.0, 1e-9) << "about the line to the anchor (y)";
    // A pure turn keeps the length: a roll of 30 degrees would give 0.5 and 0.866 for X and Z in
    // size, whose hypot is 1.
    EXPECT_NEAR(std::hypot(rolled[0], rolled[2]), 1.0, 1e-9);
    double stays[3];
    position.EvaluateInto(0.0, stays);
    // Although the position is the active parameter, only its partner may change.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(stays[i], p0[i], 1e-12);

    ASSERT_TRUE(history.Undo());
    top.EvaluateInto(0.0, rolled);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rolled[i], up0[i], 1e-12);
    EXPECT_FALSE(history.Undo()) << "the roll was one step";
    SetActiveParameter(nullptr);
    host.cameraParameters.clear();
}

// Checks the menu's layout first, then sends its commands straight to the view, so no popup has to
// be opened.
TEST_F(ViewPanels, ContextMenuItemsAndCommands)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    // The caller owns the returned menu, and deleting it also deletes its items and the submenu.
    std::unique_ptr<wxMenu> menu(view->BuildContextMenu());
    // -1 stands for the submenu entry, whose own id is not compared; its three items are checked
    // instead.
    const int expectedIds[] = {cmd::ViewMoveToCamera, cmd::ViewSetCameraKey, cmd::ViewSetAnchorKey,
                               cmd::ViewLinkCamera,   wxID_SEPARATOR,        -1,
                               wxID_SEPARATOR,        cmd::ViewCenterOrigin, cmd::ViewCenterItem,
                               wxID_SEPARATOR,        cmd::ViewTogglePerspective};
    const wxString expectedLabels[] = {wxT("Move to Cam Pos"), wxT("Sey Key Cam Pos (Pos)"), wxT("Sey Key Anc Pos"),
                                       wxT("Link/Unlink to Cam"), wxT(""), wxT("Add Item"), wxT(""),
                                       wxT("Center Origin"), wxT("Center Item"), wxT(""), wxT("Toggle Perspective")};
    // Stops here on a different count, so that the loop never asks for a position that does not
    // exist.
    ASSERT_EQ(menu->GetMenuItemCount(), std::size(expectedIds));
    for (size_t i = 0; i < std::size(expectedIds); ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        if (expectedIds[i] == -1) {
            ASSERT_TRUE(item->GetSubMenu());
            wxMenu* add = item->GetSubMenu();
            ASSERT_EQ(add->GetMenuItemCount(), 3u);
            EXPECT_EQ(add->FindItemByPosition(0)->GetId(), cmd::AddPrimitive);
            EXPECT_EQ(add->FindItemByPosition(1)->GetId(), cmd::AddLight);
            EXPECT_EQ(add->FindItemByPosition(2)->GetId(), cmd::AddHotSpot);
        } else {
            EXPECT_EQ(item->GetId(), expectedIds[i]) << i;
        }
        EXPECT_EQ(item->GetItemLabelText(), expectedLabels[i]) << i;
    }

    const auto run = [view](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    };
    // The cameras stand at (1, 2, 3) and (2, 2, 2), so comparing records tells which one the view
    // took.
    host.AddCameras(2);
    panels[0]->FillViewChoice(2);
    view->pathIndex.value = 1;
    run(cmd::ViewLinkCamera);
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kFirstCameraMode + 1);
    EXPECT_TRUE(view->viewRecord.IsSame(host.Camera(1).record));
    // The same command works as a toggle: on a linked view it goes back to the free mode.
    run(cmd::ViewLinkCamera);
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kModeFree);

    // "Move to Cam Pos" looks through the active camera, whichever the view
    // stored.
    host.activeCamera = 1;
    // The stored index 0 differs from the active camera 1, so the resulting mode shows which of
    // them was used.
    view->pathIndex.value = 0;
    run(cmd::ViewMoveToCamera);
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kFirstCameraMode + 1);
    EXPECT_TRUE(view->viewRecord.IsSame(host.Camera(1).record));
    run(cmd::ViewLinkCamera);
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kModeFree);

    // Delivers whatever the commands above posted before the list is cleared, so that it cannot
    // turn up among the commands below.
    Flush();
    commands->commands.clear();
    run(cmd::ViewSetCameraKey);
    run(cmd::ViewSetAnchorKey);
    run(cmd::AddLight);
    // "Add Primitive" asks the main window for its primitives' menu where
    // the mouse is, and posts nothing.
    view->GetMouseState().x = 40;
    view->GetMouseState().y = 30;
    run(cmd::AddPrimitive);
    ASSERT_EQ(host.primitiveMenus.size(), 1u);
    EXPECT_EQ(host.primitiveMenus[0], view->ClientToScreen(wxPoint(40, 30)));
    Flush();
    // The two key commands reach the main window under other ids, while AddLight keeps its own.
    // The whole list is compared, so the order counts and an extra entry for AddPrimitive would
    // fail.
    const std::vector<int> posted = {cmd::SetCameraKeyPosition, cmd::SetCameraKeyAnchor, cmd::AddLight};
    EXPECT_EQ(commands->commands, posted);
}

} // namespace
