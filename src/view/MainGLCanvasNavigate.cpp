// Mouse navigation of a view: the event flow of a press, drag, release and
// wheel turn, the navigation step with orbit, dolly and pan, the inertial
// orbit the main loop replays, keyboard forwarding and the view's navigation
// commands.
//
// GTK renders a synthetic paint event later, not at once, so the repaints
// here call PaintView themselves: a press at once, what the mouse moved once
// the input waiting has been taken in (RequestMotionPaint). A lost capture
// ends a drag exactly as a release does, so a manipulator drag is committed
// and no flag stays.
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/MouseState.h"
#include "view/OverlayIcon.h"
#include "view/ViewShared.h"

namespace {

constexpr double kWheelStep = 0.1;
constexpr double kSlowSpeed = 0.5;
constexpr double kPanSpeed = 0.5;
constexpr double kGizmoSpeed = -0.5;

} // namespace

void MainGLCanvas_cls::SetMouseBindings(const MouseBindings_cls& bindings)
{
    mouseState = std::make_unique<MouseState_cls>(bindings);
    inertiaState = std::make_unique<MouseState_cls>(bindings);
}

void MainGLCanvas_cls::BindMouseEvents()
{
    // Bound before OnMouse, so it runs after it and only for the motion
    // events that OnMouse lets pass.
    Bind(wxEVT_MOTION, &MainGLCanvas_cls::OnMotionOverIcons, this);
    for (const auto& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK, wxEVT_LEAVE_WINDOW,
          wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &MainGLCanvas_cls::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &MainGLCanvas_cls::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &MainGLCanvas_cls::OnKeyDown, this);
    Bind(wxEVT_MENU, &MainGLCanvas_cls::OnShowToolRow, this, cmd::ViewShowToolRow);
    Bind(wxEVT_MENU, &MainGLCanvas_cls::OnTogglePerspective, this, cmd::ViewTogglePerspective);
    Bind(wxEVT_MENU, &MainGLCanvas_cls::OnCenterItem, this, cmd::ViewCenterItem);
    Bind(wxEVT_MENU, &MainGLCanvas_cls::OnCenterOrigin, this, cmd::ViewCenterOrigin);
    for (const int id : {cmd::ViewMoveToCamera, cmd::ViewSetCameraKey, cmd::ViewSetAnchorKey, cmd::ViewLinkCamera,
                         cmd::AddLight, cmd::AddHotSpot, cmd::AddPrimitive})
        Bind(wxEVT_MENU, &MainGLCanvas_cls::OnViewMenuCommand, this, id);
}

void MainGLCanvas_cls::OnMouse(wxMouseEvent& event)
{
    ViewProcessState& state = GetViewState();
    MouseState_cls& mouse = *mouseState;
    mouse.Update(event);
    const wxSize size = GetClientSize();
    bool moved = false;

    if (mouse.MatchMenu()) {
        ShowContextMenu(mouse.x, mouse.y);
        event.Skip();
        return;
    }
    if (mouse.IsButtonDown(0) && HitGizmoIcons(size.x, size.y, mouse.x, mouse.y)) {
        PaintNow();
        state.iconPressed = true;
        event.Skip();
        return;
    }
    if (mouse.IsButtonReleased()) {
        state.iconPressed = false;
        if (HasCapture()) ReleaseMouse();
    }
    if (mouse.IsDragMove() && !state.iconPressed) {
        // The event's own button state: a drag whose release went elsewhere
        // arrives with no button down and steers nothing.
        if (event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown())
            moved |= UpdateNavigation(state.repaintLinked, false);
    } else if (!HasCapture()) {
        navigationStarted = false;
    }
    if (mouse.buttonPressed) {
        SetFocus();
        if (!HasCapture()) {
            BeginCapture();
            moved = true;
            OnButtonDownPick();
            mouse.RememberPosition();
            mouse.UpdateBorderFlag(size.x, size.y);
        }
    }
    if (mouse.wheel) {
        // Where the pointer stood when the wheel turned: the wheel may reach
        // a view that holds the capture while the pointer is over another.
        const wxPoint cursor = ClientToScreen(event.GetPosition());
        if (IsCursorInside(cursor)) {
            const int delta = event.GetWheelDelta();
            if (delta != 0) moved |= WheelZoom(kWheelStep * event.GetWheelRotation() / delta);
        } else if (PassWheelFocus(cursor)) {
            event.Skip();
            return;
        }
    }
    if (event.LeftUp() || event.MiddleUp() || mouse.wheel) FinishDrag(moved);
    if (moved) {
        if (GetViewMode() == kModeFree || GetViewMode() >= kFirstCameraMode) host->UpdateCameraTopFromSky();
        RequestMotionPaint();
    }
    if (!mouse.wheel && !HasCapture()) event.Skip();
}

void MainGLCanvas_cls::FinishDrag(bool moved)
{
    ViewProcessState& state = GetViewState();
    // A committed drag changed what the view shows (the value, the clip it
    // sets) while the release itself moved nothing.
    const bool committed = manipulatorDrag;
    if (manipulatorDrag) CommitGizmoDrag();
    Flush();
    if (wxWindow* target = host->GetCommandWindow()) PostCommandEvent(target, cmd::ApplySettings);
    if (HasCapture()) ReleaseMouse();
    for (MainGLCanvas_cls* other : linkedViews) {
        if (!state.repaintLinked && !other->showOtherCam.flag) continue;
        other->SyncViewFromCamera();
        if (moved) other->wanted.ForceRedraw();
        other->RequestMotionPaint();
    }
    state.repaintLinked = false;
    if (committed && !moved) PaintNow();
}

void MainGLCanvas_cls::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    // The drag ends where the mouse last was, as at a release: what the user
    // sees is kept, and a manipulator drag becomes its one undo step.
    GetViewState().iconPressed = false;
    navigationStarted = false;
    if (manipulatorDrag || GetViewState().repaintLinked) FinishDrag(true);
    if (HasCapture()) ReleaseMouse();
    event.Skip();
}

void MainGLCanvas_cls::OnMotionOverIcons(wxMouseEvent& event)
{
    event.Skip();
    if (GetViewState().activeView != this) return;
    const wxSize size = GetClientSize();
    ManipulatorIcons& icons = GetManipulatorIcons();
    for (OverlayIcon_cls* icon : {&icons.scale, &icons.rotation, &icons.translation}) {
        const bool was = icon->hovered;
        if (icon->HitTest(size.x, size.y, event.GetX(), event.GetY()) != was) PaintNow();
    }
}

void MainGLCanvas_cls::BeginCapture()
{
    if (!HasCapture()) CaptureMouse();
    for (MainGLCanvas_cls* other : linkedViews)
        if (other->HasCapture()) other->ReleaseMouse();
    Activate();
    host->ShowViewInCameraDialog(*this);
}

void MainGLCanvas_cls::PaintNow()
{
    PaintView();
    if (panelIndex != 0) return;
    for (MainGLCanvas_cls* other : linkedViews)
        if (other->GetPanelIndex() == kExtraViewIndex && other->GetViewMode() == kModeCopyOfView0) other->PaintView();
}

bool MainGLCanvas_cls::IsCursorInside(const wxPoint& screenPoint)
{
    return IsShownOnScreen() && GetScreenRect().Contains(screenPoint);
}

MainGLCanvas_cls* MainGLCanvas_cls::FindViewUnderCursor(const wxPoint& screenPoint)
{
    for (MainGLCanvas_cls* other : linkedViews) {
        if (!other->IsCursorInside(screenPoint)) continue;
        other->Activate();
        return other;
    }
    return nullptr;
}

bool MainGLCanvas_cls::PassWheelFocus(const wxPoint& screenPoint)
{
    MainGLCanvas_cls* found = FindViewUnderCursor(screenPoint);
    if (!found) return false;
    Refresh(false);
    found->SetFocus();
    found->Refresh();
    return true;
}

bool MainGLCanvas_cls::IsInertiaTurning() const
{
    if (!inertia) return false;
    const wxSize size = GetClientSize();
    const MouseDrag_cls step(*inertiaState, size.x, size.y);
    return step.Dx() != 0.0f || step.Dy() != 0.0f;
}

bool MainGLCanvas_cls::UpdateNavigation(bool& repaintLinked, bool replay)
{
    ViewProcessState& state = GetViewState();
    const wxSize size = GetClientSize();
    MouseDrag_cls drag(*mouseState, size.x, size.y);
    drag.Clamp();
    SetViewAnchor();
    const double speed = IsAxisView() ? kSlowSpeed : 1.0;
    bool ran = false;

    if (replay) ran |= DragOrbit(speed, MouseDrag_cls(*inertiaState, size.x, size.y));
    if (mouseState->MatchInertia()) {
        ran |= DragOrbit(speed, drag);
        inertia = true;
        // The replay keeps the last moving step; a single still step (a
        // slow hand) keeps it too, the second one in a row stops the turn.
        if (drag.Dx() != 0.0f || drag.Dy() != 0.0f) {
            *inertiaState = *mouseState;
            state.inertiaPaused = false;
        } else {
            if (state.inertiaPaused) *inertiaState = *mouseState;
            state.inertiaPaused = true;
        }
    }
    if (mouseState->MatchGyration()) {
        ran |= DragOrbit(speed, drag);
        inertia = false;
    }
    if (mouseState->MatchZoom()) ran |= DragZoom(speed, drag);
    if (mouseState->MatchCenter()) ran |= PanView(kPanSpeed, drag, repaintLinked);
    if (GetActiveParameter() && mouseState->MatchItem()) ran |= DragGizmo(kGizmoSpeed, drag, repaintLinked);

    state.lastNavigatedView = this;
    mouseState->RememberPosition();
    navigationStarted = true;
    return ran;
}

bool MainGLCanvas_cls::DragOrbit(double speed, MouseDrag_cls drag)
{
    const CameraRecord_cls before = viewRecord;
    if (mouseState->GetBindings().IsGyrationInverted()) {
        drag.x0 = -drag.x0;
        drag.x1 = -drag.x1;
        drag.y0 = -drag.y0;
        drag.y1 = -drag.y1;
    }
    viewRecord.SetMoveScale(speed);
    if (IsAxisView()) {
        viewRecord.SetMoveScale(speed * viewRecord.AnchorDepth());
        viewRecord.SetHorizontalFactor(GetAspect());
        viewRecord.Pan(drag.x0, drag.y0, drag.x1, drag.y1, 4, nullptr);
    } else {
        viewRecord.Orbit(drag.x0, drag.y0, drag.x1, drag.y1);
    }
    if (drag.inBorder) {
        // The eye stays where it was and aims again: what is left of the
        // trackball's edge twist is a roll about the line of sight.
        viewRecord.CopyPosition(before);
        if (GetViewMode() == kModeFree) {
            viewRecord.SetAnchor(GetViewState().anchor.position);
            viewRecord.AimAtAnchor();
        } else if (IsCameraView() && linkedCamera) {
            viewRecord.SetAnchor(linkedCamera->GetAnchorPoint());
            viewRecord.AimAtAnchor();
        }
    }
    return true;
}

bool MainGLCanvas_cls::DragZoom(double, MouseDrag_cls drag)
{
    if (mouseState->GetBindings().IsZoomInverted()) {
        drag.y0 = -drag.y0;
        drag.y1 = -drag.y1;
    }
    viewRecord.SetMoveScale(1.0);
    viewRecord.Dolly(drag.x0, drag.y0, drag.x1, drag.y1);
    return true;
}

bool MainGLCanvas_cls::WheelZoom(double amount)
{
    SetViewAnchor();
    viewRecord.SetMoveScale(1.0);
    const double signedAmount = mouseState->GetBindings().IsZoomInverted() ? -amount : amount;
    viewRecord.Dolly(0.0f, 0.0f, 0.0f, static_cast<float>(signedAmount));
    return true;
}

bool MainGLCanvas_cls::PanView(double speed, const MouseDrag_cls& drag, bool& repaintLinked)
{
    CameraRecord_cls& anchor = GetViewState().anchor;
    CameraRecord_cls moving(anchor.position, viewRecord.frame);
    double scaled = speed * viewRecord.AnchorDepth();
    if (!linkedCamera) {
        viewRecord.SetMoveScale(scaled);
        viewRecord.SetHorizontalFactor(GetAspect());
        viewRecord.Pan(drag.x0, drag.y0, drag.x1, drag.y1, 4, nullptr);
    } else {
        // The camera's view stays; the anchor moves the other way, so the
        // scene still follows the mouse.
        scaled = -scaled;
    }
    moving.SetAnchor(viewRecord.position);
    moving.SetMoveScale(scaled);
    moving.SetHorizontalFactor(GetAspect());
    moving.Pan(drag.x0, drag.y0, drag.x1, drag.y1, 4, nullptr);
    for (int i = 0; i < 3; ++i) anchor.position[i] = moving.position[i];
    repaintLinked = true;
    return true;
}

void MainGLCanvas_cls::GetLookAtPoint(double* point) const
{
    for (int i = 0; i < 3; ++i) point[i] = viewRecord.position[i] + viewRecord.frame.direction[i];
}

void MainGLCanvas_cls::SetAnchorFromItem(int kind)
{
    CameraRecord_cls& anchor = GetViewState().anchor;
    if (kind == 0) {
        if (GetActiveParameter())
            for (int i = 0; i < 3; ++i) anchor.position[i] = GetViewState().gizmo.position[i];
    } else {
        anchor.ClearPosition();
    }
    SetViewAnchor();
    Refresh(true);
}

void MainGLCanvas_cls::OnKeyDown(wxKeyEvent& event)
{
    // The shortcuts live in the main window; view 4's own window is a child
    // of it and passes the key on to its parent.
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top) return;
    if (panelIndex == kExtraViewIndex && top->GetParent()) top = top->GetParent();
    top->GetEventHandler()->ProcessEvent(event);
}

void MainGLCanvas_cls::OnTogglePerspective(wxCommandEvent&)
{
    geometry.value = geometry.value == 0 ? 1 : 0;
    Refresh(false);
    // Straight to the main window: from view 4's panel, in the extra window,
    // a command would stop at that window and never arrive.
    if (wxWindow* target = host->GetCommandWindow()) PostCommandEvent(target, cmd::ApplySettings);
}

void MainGLCanvas_cls::OnCenterOrigin(wxCommandEvent&) { SetAnchorFromItem(-1); }

void MainGLCanvas_cls::OnCenterItem(wxCommandEvent&) { SetAnchorFromItem(0); }

void MainGLCanvas_cls::OnShowToolRow(wxCommandEvent&)
{
    if (panel) panel->ShowToolRow();
}
