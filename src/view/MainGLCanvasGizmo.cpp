// Picking, the 3D manipulator's drag and commit, the mode icons and the
// view's context menu.
//
// A pick draws what may be hit in selection mode within 15 x 15 pixels of
// the mouse; the hit rule (GizmoMath.h) takes the item drawn last. The view
// draws and drags the manipulator of the data box ("BoxSize" moves and
// scales it by its centre and face handles, "BoxRotate" turns it by rings)
// itself; the manipulators of lights, hot spots, camera markers and objects
// are drawn by the host, and their drags run through the same commit.
//
// A drag accumulates in the one edit state (position, scale factors,
// rotation angles) and touches no parameter until the commit, which applies
// it to the current value, or to the selected keys, inside one undo block:
// each drag is one undo step, and a drag that changes nothing leaves an
// empty block, which the history drops.
#include <algorithm>
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/menu.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/VecMath.h"
#include "view/GLTransforms.h"
#include "view/Gizmo.h"
#include "view/GizmoMath.h"
#include "view/MainGLCanvas.h"
#include "view/MouseState.h"
#include "view/OverlayIcon.h"
#include "view/ViewShared.h"

namespace {

constexpr double kPickBox = 15.0;
// A pick result holds two entries (kind, index); the status names that count.
constexpr int kPickEntries = 2;
// Turns the step GizmoRotateStep returns into degrees: a step of 0.1 adds 10 to the locked angle.
constexpr double kRotatePerUnit = 100.0;
constexpr double kBoxHandleScale = 0.5;

// Drag start, commit and camera roll all take their time from here, so the values they read and
// change belong to one moment. Without a data controller the application's current time stands in.
double SceneTimeNow()
{
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    return data ? data->GetSceneTime().GetTime(-1) : GetCurrentTime();
}

// These names match by prefix, so a longer name beginning with one of them is treated alike.
// BoxRotate is not among them: its values are angles, not a place in the box.
bool IsBoxLike(const wxString& name)
{
    return name.StartsWith(wxT("ClippingBox")) || name.StartsWith(wxT("BoxSize")) ||
           name.StartsWith(wxT("DensityCurvePoints"));
}

bool IsObjectName(const wxString& name)
{
    return name.StartsWith(wxT("PovObject")) || name.StartsWith(wxT("PovDiffObject"));
}

// The data box's corners become the unit cube.
void MultUnitBox(const double* box)
{
    // OpenGL applies the last call to a vertex first, so a unit cube point p lands at corner + p *
    // extent: with an edge from 2 to 6, 0.5 lands at 4. The current matrix is changed, so callers
    // push before and pop after.
    glTranslated(box[0], box[1], box[2]);
    glScaled(box[3] - box[0], box[4] - box[1], box[5] - box[2]);
}

} // namespace

// An index out of range gives the nearest gizmo, never an access beyond the array: -1 gives the
// first and 7 the third.
Gizmo_cls& MainGLCanvas_cls::GetGizmo(int which) { return *gizmos[std::clamp(which, 0, 2)]; }

// Runs one selection pass: gizmos[0] opens the pick, the callback draws whatever may be hit, and
// EndPick turns the hits into one result. The callback gets the anchor distance, which the drawing
// uses to size the handles. If the context can't be made current nothing is drawn and a default
// result comes back.
GizmoPickResult MainGLCanvas_cls::PickPass(const std::function<void(double distance)>& draw)
{
    if (!MakeCurrent()) return GizmoPickResult();
    // The pass loads pick matrices; drags keep projecting with the frame's.
    double keptModel[16];
    double keptProjection[16];
    int keptViewport[4];
    std::copy(modelMatrix, modelMatrix + 16, keptModel);
    std::copy(projectionMatrix, projectionMatrix + 16, keptProjection);
    std::copy(viewport, viewport + 4, keptViewport);

    SetProjectionSizeFromClient();
    Gizmo_cls& gizmo = *gizmos[0];
    gizmo.BeginPick();
    BeginProjection();
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    // The pick matrix has to stand to the left of the projection, so it goes in before
    // LoadProjection. Mouse y counts down from the top while OpenGL counts up from the bottom: in
    // a viewport 600 high, y = 100 becomes 501.
    gluPickMatrix(mouseState->x, view[3] - mouseState->y + 1, kPickBox, kPickBox, view);
    LoadProjection();
    LoadViewMatrix();
    draw(GetAnchorDistance());
    const GizmoPickResult result = gizmo.EndPick();

    std::copy(keptModel, keptModel + 16, modelMatrix);
    std::copy(keptProjection, keptProjection + 16, projectionMatrix);
    std::copy(keptViewport, keptViewport + 4, viewport);
    return result;
}

// Picks among the overlay items and passes the hit on to the time line and the status bar. It
// returns true on a miss as well, where it clears the time line's selection.
bool MainGLCanvas_cls::Pick()
{
    pickResult = PickPass([this](double distance) { DrawOverlayItems(distance); });
    wxString label;
    switch (pickResult.kind) {
    case 1:
        host->SelectPickedLight(pickResult.index);
        label = wxT(" Hit Light ");
        break;
    case 2:
        host->SelectTimeLineRow(wxT("[Cam XYZ]"));
        label = wxT(" Hit Camera ");
        break;
    case 3:
        host->SelectTimeLineRow(wxT("[Anc XYZ]"));
        label = wxT(" Hit Anchor ");
        break;
    default:
        host->ClearTimeLineSelection();
        label = wxT(" Nothing ");
        break;
    }
    // A hit on light 4 reads "2 Hit Light 4": the entry count, the label, then the picked index.
    pickStatus = wxString::Format(wxT("%d"), kPickEntries) + label + wxString::Format(wxT("%d"), pickResult.index);
    host->SetStatus(pickStatus, 2);
    return true;
}

// The active manipulator is drawn by the same method as in the frame, so what can be hit is what
// is seen. The result stays in pickResult, whose kind later tells the drawing and the commit which
// box handle was taken.
void MainGLCanvas_cls::PickGizmoAxis()
{
    pickResult = PickPass([this](double distance) { DrawActiveGizmo(distance); });
    // Indices 1 to 4 become locks 0 to 3, so index 3 gives lock 2. On any other index the lock
    // stays as it was.
    if (pickResult.index >= 1 && pickResult.index <= 4) GetViewState().gizmo.axisLock = pickResult.index - 1;
}

void MainGLCanvas_cls::OnButtonDownPick()
{
    // Without an axis pick, a move or scale drag starts unlocked, while a rotation keeps its last
    // lock because it needs one axis to turn about.
    GizmoEditState& gizmo = GetViewState().gizmo;
    if (mouseState->MatchItem())
        PickGizmoAxis();
    else if (gizmo.mode != GizmoEditState::kRotate)
        gizmo.axisLock = GizmoEditState::kNoAxisLock;
    // This comes after the axis pick and overwrites pickResult when both buttons match. The
    // capture is tested first because wxWidgets asserts on releasing a mouse that was not
    // captured.
    if (mouseState->MatchHitTest()) {
        Pick();
        if (HasCapture()) ReleaseMouse();
    }
}

// Returns true when an icon took the click, and by then the mode has been switched already. The
// icons are tested in the order scale, rotation, translation, and the first one hit wins.
bool MainGLCanvas_cls::HitGizmoIcons(int width, int height, int x, int y)
{
    // The icons are drawn in the active view only; elsewhere the corner is
    // plain scene.
    if (GetViewState().activeView != this) return false;
    ManipulatorIcons& icons = GetManipulatorIcons();
    if (icons.scale.HitTest(width, height, x, y)) {
        SetGizmoScale();
        return true;
    }
    if (icons.rotation.HitTest(width, height, x, y)) {
        SetGizmoRotate();
        return true;
    }
    if (icons.translation.HitTest(width, height, x, y)) {
        SetGizmoTranslate();
        return true;
    }
    return false;
}

// Draws the active parameter's manipulator as the drag has left it so far. The parameter itself is
// not changed: the box branches move a copy of its six values, and BoxRotate adds the drag's
// angles while drawing. Each branch handled here returns, so the host draws only what is left
// over. PickGizmoAxis draws through this method too, so a change here also changes what can be
// hit.
void MainGLCanvas_cls::DrawActiveGizmo(double distance)
{
    Parameter_cls* parameter = GetActiveParameter();
    if (!parameter) return;
    const GizmoEditState& state = GetViewState().gizmo;
    const wxString& name = parameter->GetName();
    glColor3d(1.0, 1.0, 0.2);
    double delta[3];
    for (int i = 0; i < 3; ++i) delta[i] = state.position[i] - state.previous[i];
    Gizmo_cls& general = *gizmos[0];

    Parameter_cls* boxSize = host->GetBoxSize();
    const bool hasBox = boxSize && boxSize->GetDimension() >= 6;
    if (name == wxT("BoxRotate") && parameter->GetDimension() >= 4) {
        const double origin[3] = {0.0, 0.0, 0.0};
        const double* angles = parameter->GetValue();
        general.DrawRotate(origin, distance, 1, nullptr, CameraRecord_cls(), angles);
        if (hasBox) {
            glColor3d(1.0, 1.0, 0.0);
            glPushMatrix();
            // The box shows each stored angle plus the drag's: 30 stored and 15 dragged give 45.
            // The turns are about Z, X, Y and Z again. Rotations do not commute, so another order
            // would show another orientation.
            glRotated(angles[0] + state.angles[0], 0.0, 0.0, 1.0);
            glRotated(angles[1] + state.angles[1], 1.0, 0.0, 0.0);
            glRotated(angles[2] + state.angles[2], 0.0, 1.0, 0.0);
            glRotated(angles[3] + state.angles[3], 0.0, 0.0, 1.0);
            Gizmo_cls::DrawWireBox(boxSize->GetValue());
            glPopMatrix();
        }
        return;
    }
    if (name == wxT("BoxSize") && hasBox) {
        glPushMatrix();
        GLMultRecordFrame(boxRecord);
        double boxDelta[3] = {delta[0], delta[1], delta[2]};
        // The box is drawn inside boxRecord's frame, so the movement has to be turned into that
        // frame first. CommitGizmoDrag converts its delta the same way, which keeps the preview
        // and the committed box together.
        ToCameraCoords(boxRecord.frame, boxDelta);
        double moved[6];
        std::copy(parameter->GetValue(), parameter->GetValue() + 6, moved);
        // The kind from the last axis pick tells which handle the movement and the scale factors
        // act on.
        MoveBoxByHandle(moved, boxDelta, state.scale, pickResult.kind);
        const double handleScales[3] = {kBoxHandleScale, kBoxHandleScale, kBoxHandleScale};
        general.DrawBoxHandles(moved, distance, handleScales, false);
        glPopMatrix();
        return;
    }
    if (name == wxT("DensityCurvePoints") && hasBox) {
        // The curve's points live in the unit cube of the data box.
        const double* box = boxSize->GetValue();
        double halfExtents[3];
        glPushMatrix();
        GLMultRecordFrame(boxRecord);
        MultUnitBox(box);
        for (int i = 0; i < 3; ++i) halfExtents[i] = 0.5 * (box[i + 3] - box[i]);
        parameter->DrawCornerHandles(general, 0.25 * distance, halfExtents);
        glPopMatrix();
        return;
    }
    if (name == wxT("ClippingBox") && hasBox && parameter->GetDimension() >= 6) {
        // The box lives in the range the entries before it leave, inside the
        // data box; it is shown where the commit will put it, never outside
        // that range.
        double minimum[3] = {0.0, 0.0, 0.0};
        // Until the host sets another range, the box may use the whole unit cube, without a shift.
        double maximum[3] = {1.0, 1.0, 1.0};
        double shift[3] = {0.0, 0.0, 0.0};
        host->GetClippingFrame(*parameter, minimum, maximum, shift);
        const double* box = boxSize->GetValue();
        double handleScales[3];
        // Two scalings are in force while this box is drawn, the data box's edge and the width of
        // the range, and each axis takes both. An edge of 4 and a range from 0.25 to 0.75 give 0.5
        // * 4 * 0.5 = 1.
        for (int i = 0; i < 3; ++i) handleScales[i] = kBoxHandleScale * (box[i + 3] - box[i]) * (maximum[i] - minimum[i]);
        glPushMatrix();
        GLMultRecordFrame(boxRecord);
        MultUnitBox(box);
        // Read from the last call back, a value v becomes minimum + v * (maximum - minimum), then
        // is shifted, then is placed in the data box. With a range from 0.2 to 0.6, no shift and
        // an edge from 0 to 10, v = 0.5 becomes 0.4 and lands at 4.
        glTranslated(shift[0], shift[1], shift[2]);
        glTranslated(minimum[0], minimum[1], minimum[2]);
        glScaled(maximum[0] - minimum[0], maximum[1] - minimum[1], maximum[2] - minimum[2]);
        double boxDelta[3] = {delta[0], delta[1], delta[2]};
        ToCameraCoords(boxRecord.frame, boxDelta);
        double moved[6];
        std::copy(parameter->GetValue(), parameter->GetValue() + 6, moved);
        MoveBoxByHandle(moved, boxDelta, state.scale, pickResult.kind);
        general.DrawBoxHandles(moved, distance, handleScales, true);
        glPopMatrix();
        return;
    }
    host->DrawActiveGizmo(*this, distance);
}

// Adds one mouse step to the shared edit state: an angle, scale factors or a position, depending
// on the mode. The parameter's values wait for CommitGizmoDrag. As long as navigationStarted is
// false every call starts the drag anew, and this method does not set it, so the caller must do so
// after the first step. It returns false only when no parameter is active.
bool MainGLCanvas_cls::DragGizmo(double speed, const MouseDrag_cls& drag, bool& repaintLinked)
{
    Parameter_cls* parameter = GetActiveParameter();
    if (!parameter) return false;
    GizmoEditState& state = GetViewState().gizmo;
    const wxString& name = parameter->GetName();
    const double time = SceneTimeNow();
    if (!navigationStarted) {
        Parameter_cls* source = parameter;
        // Angles have no place in the scene, so these two parameters borrow the centre of the
        // thing they turn: the data box or the camera's position. A start given by the host comes
        // before either.
        if (name == wxT("BoxRotate")) source = host->GetBoxSize();
        if (name == wxT("CamRotYPR")) source = host->GetActiveCameraParameter(wxT("CamPos"));
        if (!host->GetGizmoStart(*parameter, time, state.position) && source)
            for (int i = 0; i < 3; ++i) state.position[i] = source->GetCentreComponent(time, i);
        state.EndDrag();
        // CommitGizmoDrag commits nothing unless this flag is set.
        manipulatorDrag = true;
    }

    const wxSize size = GetClientSize();
    // A client area of no size would otherwise divide by zero below.
    const double width = std::max(size.x, 1);
    const double height = std::max(size.y, 1);
    double wx = 0.0;
    double wy = 0.0;
    double wz = 0.0;
    gluProject(state.position[0], state.position[1], state.position[2], modelMatrix, projectionMatrix, viewport, &wx,
               &wy, &wz);
    // gluProject gives window pixels, and this brings them to the range -1 to 1: at a width of
    // 800, wx = 600 becomes 0.5. Subtracted from the mouse position, it gives rx and ry, the
    // mouse's offset from the manipulator's centre, which the rotate and scale steps need.
    const double sx = (2.0 * wx - width) / width;
    const double sy = (2.0 * wy - height) / height;
    const double dx = drag.Dx();
    const double dy = drag.Dy();
    const double rx = drag.x1 - sx;
    const double ry = drag.y1 - sy;
    // The lock is used as an index into the axis mask, so it is held in range first.
    const int lock = std::clamp(state.axisLock, 0, GizmoEditState::kNoAxisLock);

    if (state.mode == GizmoEditState::kRotate) {
        double a = GizmoRotateStep(dx, dy, rx, ry);
        const bool towardViewer = ((name == wxT("CamPos") || name == wxT("CamRotYPR")) &&
                                   host->IsCameraGizmoAxisTowardViewer(name)) ||
                                  gizmos[0]->IsAxisTowardViewer();
        // With the axis pointing at the viewer, the same mouse path counts as a turn the other
        // way.
        if (towardViewer) a = -a;
        // A lock above 3 names no angle, so such a drag turns nothing.
        if (lock <= 3) state.angles[lock] += kRotatePerUnit * a;
    } else if (state.mode == GizmoEditState::kScale) {
        const double a = GizmoScaleStep(dx, dy, rx, ry);
        // The factors multiply from step to step: two steps of 0.1 give 1.21, not 1.2. An axis
        // whose mask is 0 is multiplied by 1 and keeps its factor.
        for (int i = 0; i < 3; ++i) state.scale[i] *= 1.0 + a * kGizmoAxisMask[lock][i];
    } else {
        // A move is done as a pan: a record placed at the manipulator, looking the way the view
        // looks, is panned with the mouse and its position is read back. Its move scale grows with
        // the view's anchor depth.
        CameraRecord_cls moving(state.position, viewRecord.frame);
        CameraRecord_cls reference;
        if (IsBoxLike(name) && host->GetBoxSize() && host->GetBoxSize()->GetDimension() >= 6) {
            const double* box = host->GetBoxSize()->GetValue();
            for (int i = 0; i < 3; ++i) {
                // An extent of 4 gives a scale of 0.125, and a flat axis gives 0.5.
                const double extent = box[i + 3] - box[i];
                // A flat box moves as a unit one would rather than not at all.
                moving.axisScale[i] = 0.5 / (extent != 0.0 ? extent : 1.0);
            }
            reference = boxRecord;
        }
        moving.SetMoveScale(speed * viewRecord.AnchorDepth());
        moving.SetAnchor(viewRecord.position);
        moving.SetHorizontalFactor(width / height);
        moving.Pan(drag.x0, drag.y0, drag.x1, drag.y1, lock, &reference);
        for (int i = 0; i < 3; ++i) state.position[i] = moving.position[i];
    }
    repaintLinked = true;
    return true;
}

// Applies the accumulated drag to the current value, or to the selected keys if there are any,
// then resets the edit state. Without a manipulator drag or an active parameter it returns false
// and opens no undo block.
bool MainGLCanvas_cls::CommitGizmoDrag()
{
    Parameter_cls* parameter = GetActiveParameter();
    if (!manipulatorDrag || !parameter) {
        manipulatorDrag = false;
        return false;
    }
    ViewProcessState& shared = GetViewState();
    GizmoEditState& state = shared.gizmo;
    const wxString& name = parameter->GetName();
    double delta[3];
    for (int i = 0; i < 3; ++i) delta[i] = state.position[i] - state.previous[i];
    // The drag was gathered in scene coordinates. Lights and boxes keep their values in frames of
    // their own, so the delta is turned before it is applied.
    if (name == wxT("Light") && host->GetSelectedLight() >= 0) host->LightDeltaToCameraFrame(host->GetSelectedLight(), delta);
    if (name.StartsWith(wxT("BoxSize")) || name.StartsWith(wxT("ClippingBox"))) ToCameraCoords(boxRecord.frame, delta);

    CommandHistory_cls& history = GetCommandHistory();
    // Nothing may return between here and EndBlock, or the block would stay open and take in later
    // edits.
    history.BeginBlock();
    bool moved = false;
    const bool rollsCamera = name == wxT("CamPos") && state.angles[0] != 0.0;
    if (parameter->CountSelectedKeys() == 0) {
        // The value is read at the scene time first, so the drag is added to what holds at that
        // moment. ApplyGizmo has to come before the roll, because RollCameraTop takes its line of
        // sight from the moved position.
        parameter->Evaluate(SceneTimeNow());
        parameter->ApplyGizmo(delta, state.scale, state.angles, pickResult.kind);
        if (rollsCamera) {
            RollCameraTop();
            shared.repaintLinked = true;
            // RollCameraTop commits by itself and reports nothing back, so the change is noted
            // here.
            moved = true;
        }
        if (parameter->CommitValue(-1.0, false)) {
            CommitCameraTop();
            host->RefreshTimeLine();
            host->ApplySettings();
            shared.repaintLinked = true;
            moved = true;
        }
    } else {
        // With keys selected a roll takes the place of the move: the keys get either the angle or
        // the delta and scale, not both.
        if (!rollsCamera)
            parameter->ApplyGizmoToSelectedKeys(delta, state.scale, pickResult.kind);
        else
            host->RollCameraSelectedKeys(state.angles[0]);
        if (name == wxT("CamPos")) host->UpdateCameraTopKeysFromSky();
        host->ApplySettings();
        moved = true;
    }
    // Unlike ||, the |= runs the call even when moved is true already. It stays inside the block
    // so that the changes it makes to the camera's top keys belong to the same undo step.
    moved |= AfterGizmoCommit();
    history.EndBlock();

    // This must come last, as the roll and the key changes above still read the drag's angles and
    // scale.
    state.EndDrag();
    manipulatorDrag = false;
    return moved;
}

// Does what a committed drag brings with it, depending on the parameter's name. True means that
// this view has to redraw, which only the object names ask for.
bool MainGLCanvas_cls::AfterGizmoCommit()
{
    Parameter_cls* parameter = GetActiveParameter();
    if (!parameter) return false;
    const wxString& name = parameter->GetName();
    if (name == wxT("BoxSize") || name == wxT("BoxRotate")) {
        // The refresh is posted, so the dialogs update after this commit has finished and not in
        // the middle of it.
        if (wxWindow* target = host->GetCommandWindow()) PostCommandEvent(target, cmd::RefreshSettingsDialogs);
        return false;
    }
    if (IsObjectName(name)) {
        wanted.ForceRedraw();
        return true;
    }
    if (name == wxT("CamPos")) {
        // The mode less kFirstCameraMode is the camera's index. When the drag moved the very
        // camera this view shows, the view changes to the free mode.
        if (IsCameraView() && parameter == host->GetCameraPositionParameter(GetViewMode() - kFirstCameraMode))
            SetViewMode(kModeFree, true);
        host->OrthogonalizeCameraTopKeys();
    }
    return false;
}

// A moved camera needs a new top vector, so this follows the commit of CamPos and does nothing for
// other parameters.
void MainGLCanvas_cls::CommitCameraTop()
{
    Parameter_cls* parameter = GetActiveParameter();
    if (!parameter || parameter->GetName() != wxT("CamPos")) return;
    host->UpdateCameraTopFromSky();
    if (Parameter_cls* top = host->GetActiveCameraParameter(wxT("CamTop"))) top->CommitValue(-1.0, false);
}

// Turns the top vector in place about the line from the camera to its anchor, by the drag's first
// angle. If a parameter is missing or has fewer than three values, nothing is changed or
// committed.
void MainGLCanvas_cls::RollCameraTop()
{
    Parameter_cls* position = host->GetActiveCameraParameter(wxT("CamPos"));
    Parameter_cls* anchor = host->GetActiveCameraParameter(wxT("AncPos"));
    Parameter_cls* top = host->GetActiveCameraParameter(wxT("CamTop"));
    if (!position || !anchor || !top) return;
    if (position->GetDimension() < 3 || anchor->GetDimension() < 3 || top->GetDimension() < 3) return;
    // The position holds the drag's value already; its partners are read at
    // the same time.
    const double time = SceneTimeNow();
    anchor->Evaluate(time);
    // Evaluating the active parameter again would replace the value being edited with the stored
    // one.
    if (top != GetActiveParameter()) top->Evaluate(time);
    double axis[3];
    double length = 0.0;
    for (int i = 0; i < 3; ++i) {
        axis[i] = anchor->GetValue()[i] - position->GetValue()[i];
        length += axis[i] * axis[i];
    }
    length = std::sqrt(length);
    // A camera on its anchor has no line of sight to roll about.
    if (length == 0.0) return;
    // The rotation takes a unit axis: a camera at the origin with its anchor at (0, 0, 5) gives
    // (0, 0, 1).
    for (double& v : axis) v /= length;
    VecRotateAround(top->GetValue(), axis, GetViewState().gizmo.angles[0]);
    top->CommitValue(-1.0, false);
    position->CommitValue(-1.0, true);
}

// ---- context menu

wxMenu* MainGLCanvas_cls::BuildContextMenu()
{
    // The caller owns the returned menu. The submenu passes to it with AppendSubMenu and is
    // deleted along with it.
    auto* menu = new wxMenu;
    menu->Append(cmd::ViewMoveToCamera, wxGetTranslation(wxT("Move to Cam Pos")));
    menu->Append(cmd::ViewSetCameraKey, wxString::Format(wxT("%s %s"), wxGetTranslation(wxT("Sey Key Cam Pos")),
                                                         wxGetTranslation(wxT("(Pos)"))));
    menu->Append(cmd::ViewSetAnchorKey, wxGetTranslation(wxT("Sey Key Anc Pos")));
    menu->Append(cmd::ViewLinkCamera, wxGetTranslation(wxT("Link/Unlink to Cam")));
    menu->AppendSeparator();
    auto* add = new wxMenu;
    add->Append(cmd::AddPrimitive, wxGetTranslation(wxT("Add Primitive")));
    add->Append(cmd::AddLight, wxGetTranslation(wxT("Add Light")));
    add->Append(cmd::AddHotSpot, wxGetTranslation(wxT("Add HotSpot")));
    menu->AppendSubMenu(add, wxGetTranslation(wxT("Add Item")));
    menu->AppendSeparator();
    menu->Append(cmd::ViewCenterOrigin, host->GetCommandLabel(cmd::ViewCenterOrigin));
    menu->Append(cmd::ViewCenterItem, host->GetCommandLabel(cmd::ViewCenterItem));
    menu->AppendSeparator();
    menu->Append(cmd::ViewTogglePerspective, host->GetCommandLabel(cmd::ViewTogglePerspective));
    return menu;
}

void MainGLCanvas_cls::ShowContextMenu(int x, int y)
{
    // PopupMenu returns only once the menu is closed, so the menu may be deleted at the end of
    // this method. The capture is let go first, since the menu needs the mouse for itself.
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    if (HasCapture()) ReleaseMouse();
    PopupMenu(menu.get(), x, y);
}

// Handles the entries that concern this view and posts the others to the command window, where
// they run later. Without a command window the posted ones are dropped.
void MainGLCanvas_cls::OnViewMenuCommand(wxCommandEvent& event)
{
    wxWindow* top = host->GetCommandWindow();
    switch (event.GetId()) {
    case cmd::ViewMoveToCamera:
        if (ViewCamera_cls* active = host->GetActiveCamera()) {
            // SetViewToCamera takes an index, so the active camera is looked up among the host's
            // cameras.
            for (int i = 0; i < host->GetCameraCount(); ++i)
                if (host->GetCameraAt(i) == active) SetViewToCamera(i);
        }
        if (wxWindow* window = wxGetTopLevelParent(this)) window->Refresh(false);
        break;
    case cmd::ViewSetCameraKey:
        if (top) PostCommandEvent(top, cmd::SetCameraKeyPosition);
        break;
    case cmd::ViewSetAnchorKey:
        if (top) PostCommandEvent(top, cmd::SetCameraKeyAnchor);
        break;
    case cmd::ViewLinkCamera:
        // The one entry works both ways: a mode below the camera modes binds the view to a camera,
        // and a camera mode frees it.
        if (GetViewMode() < kFirstCameraMode)
            SetViewToCamera(-1);
        else
            SetViewMode(kModeFree, true);
        if (GetParent()) GetParent()->Refresh(false);
        break;
    case cmd::AddPrimitive: {
        // Mouse positions are relative to the canvas, while the host's menu is placed in screen
        // coordinates.
        const wxPoint screen = ClientToScreen(wxPoint(mouseState->x, mouseState->y));
        host->ShowPrimitiveMenu(screen.x, screen.y);
        break;
    }
    default:
        // Lights, hot spots, centring and the perspective switch all arrive here, their ids passed
        // on unchanged.
        if (top) PostCommandEvent(top, event.GetId());
        break;
    }
}

// Supplies the labels BuildContextMenu asks the host for. An id without a case gets an empty
// string.
wxString ViewHost_cls::GetCommandLabel(int id)
{
    switch (id) {
    case cmd::ViewTogglePerspective: return wxT("Toggle Perspective");
    case cmd::ViewCenterOrigin: return wxT("Center Origin");
    case cmd::ViewCenterItem: return wxT("Center Item");
    default: return wxString();
    }
}
