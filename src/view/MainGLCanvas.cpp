/*
 * Sets up one OpenGL view and keeps its viewpoint, display mode, stored settings and links to
 * other views. Mode changes go through SetViewMode or SetViewToCamera, which update the view
 * record, the geometry and the camera followed. CaptureRenderState then gathers what the picture
 * depends on into wanted, after moving the previous state to drawn. The active view, the anchor,
 * the data controller and the manipulator's edit state are shared by the views through
 * GetViewState, so a change there reaches more than one canvas.
 */
#include "view/MainGLCanvas.h"

#include <algorithm>

#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "filters/BoxCopy.h"
#include "filters/FilterData.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "core/DF3Seq.h"
#include "view/DrawingBoxTreeCache.h"
#include "view/GLCanvasCtrl.h"
#include "view/Gizmo.h"
#include "view/MouseState.h"
#include "view/RenderTarget.h"
#include "platform/SharedGLContext.h"
#include "view/StereoGram.h"
#include "view/ViewShared.h"

namespace {

// Eye direction d and up u of the initial records of modes 0 to 6; a view
// starts at 3.5 d looking along -d.
constexpr double kInitialDirections[7][3] = {{-1.12, -0.8, 0.56}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0},
                                             {0, 1, 0},           {0, 0, -1}, {0, 0, 1}};
// The last two rows look along z, where an up of (0, 0, 1) would be parallel to the direction and
// leave the frame undefined, so they use y.
constexpr double kInitialUps[7][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
constexpr double kInitialDistance = 3.5;
// Where the eye of the axis views 1 to 6 stands, per unit of anchor distance.
constexpr double kAxisPlaces[7][3] = {{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

wxWindow* AsWindow(GLCanvasCtrl_cls* panel) { return panel; }

// Stands in for a missing host, so that the views can call through their host pointer without
// testing it. It is built on first use and shared by the views that were given none.
ViewHost_cls& NeutralHost()
{
    static ViewHost_cls host;
    return host;
}

void CopyBoxCopyValues(DF3SeqCtrl_cls& dataController, RenderState_cls& state)
{
    // Clearing comes first, so that with no box copy in force the state is the same each time and
    // old values do not look like a change.
    std::fill(std::begin(state.boxCopyFlags), std::end(state.boxCopyFlags), false);
    std::fill(std::begin(state.boxCopyValues), std::end(state.boxCopyValues), 0);
    const BoxCopyData_cls* boxCopy = FindBoxCopyInForce(&dataController);
    if (!boxCopy) return;
    for (int i = 0; i < 3; ++i) {
        // Slots 0 to 2 hold the mirror flags and the from values, slots 3 to 5 the copy flags and
        // the to values.
        state.boxCopyFlags[i] = boxCopy->mirror.flags[i];
        state.boxCopyFlags[3 + i] = boxCopy->copy.flags[i];
        state.boxCopyValues[i] = boxCopy->from.values[i];
        state.boxCopyValues[3 + i] = boxCopy->to.values[i];
    }
}

} // namespace

MainGLCanvas_cls::MainGLCanvas_cls(ViewHost_cls* hostIn, GLCanvasCtrl_cls* panelIn, const int* attributes, long style,
                                   const wxString& name, wxGLContext* sharedContext, int panelIndexIn,
                                   int initialMode)
    : wxGLCanvas(AsWindow(panelIn), wxID_ANY, attributes ? attributes : ViewGLAttributes(),
                 wxDefaultPosition, wxDefaultSize, style | wxFULL_REPAINT_ON_RESIZE, name),
      projection(640, 480, 45.0, 0.003, 500.0),
      host(hostIn ? hostIn : &NeutralHost()),
      panel(panelIn),
      panelIndex(panelIndexIn)
{
    SetBackgroundColour(*wxBLACK);
    frameTimer.Start();

    // A mode outside 0 to 6, such as a camera's, starts from the record of row 0. SetViewMode
    // below still gets the mode as it was passed.
    const int row = initialMode >= 0 && initialMode <= 6 ? initialMode : 0;
    const double* d = kInitialDirections[row];
    const double* u = kInitialUps[row];
    // For mode 1 the direction is (-1, 0, 0), which puts the eye at (-3.5, 0, 0) looking along (1,
    // 0, 0).
    viewRecord = CameraRecord_cls(kInitialDistance * d[0], kInitialDistance * d[1], kInitialDistance * d[2], -d[0],
                                  -d[1], -d[2], u[0], u[1], u[2], 0.0, 0.0, 0.0);
    viewRecord.frame.Orthonormalize();
    // The saved record is valid from the start, so a return to the free view has something to
    // restore even if that view was never left.
    savedFreeView = viewRecord;
    freshView = viewRecord;

    RegisterSettings();
    SetViewMode(initialMode, false);

    // All views draw with the one context of the process.
    if (!sharedContext) AcquireSharedGLContext(*this);
    InstallManipulatorHook();
    SetMouseBindings(DefaultMouseBindings());
    gizmos[0] = std::make_unique<Gizmo_cls>(4);
    gizmos[1] = std::make_unique<Gizmo_cls>(1);
    gizmos[2] = std::make_unique<Gizmo_cls>(3);
    Bind(wxEVT_PAINT, &MainGLCanvas_cls::OnPaint, this);
    restTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &MainGLCanvas_cls::OnRestTimer, this, restTimer.GetId());
    // Its own owner: no identifier to share with the rest timer's.
    idleRetryTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // The timer is stopped before the turn is queued, so one expiry gives one idle turn and
        // not a series of them.
        idleRetryTimer.Stop();
        QueueIdleTurn();
    });
    Bind(wxEVT_SIZE, &MainGLCanvas_cls::OnSize, this);
    BindMouseEvents();
}

MainGLCanvas_cls::~MainGLCanvas_cls()
{
    // The view leaves everything that can still reach it: the idle queue, the shared context, the
    // mouse capture, the linked views and the process-wide pointers. A pointer left behind would
    // be used after the canvas is gone.
    LeaveIdleQueue();
    ViewProcessState& state = GetViewState();
    // A view that never finished its GL setup does not take part in the user count, hence the test
    // of glReady before RemoveUser.
    if (glReady && state.gl.RemoveUser()) {
        // The last view that set up frees what it built for all, while its
        // own window can still carry the context.
        if (MakeSharedContextCurrent(*this)) state.gl.Release();
    }
    UnbindSharedContextFrom(*this);
    if (HasCapture()) ReleaseMouse();
    // UnlinkView changes the other view's list and not the one walked here. That holds because
    // LinkView refuses to link a view to itself.
    for (MainGLCanvas_cls* other : linkedViews) other->UnlinkView(this);
    if (state.activeView == this) state.activeView = nullptr;
    if (state.lastNavigatedView == this) state.lastNavigatedView = nullptr;
}

void MainGLCanvas_cls::RegisterSettings()
{
    // The index keeps the panels' settings apart: panel 0 uses Panel0ShowBox= and panel 1 uses
    // Panel1ShowBox=.
    const wxString prefix = wxString::Format(wxT("Panel%d"), panelIndex);
    settings.Add(&bgColor0, prefix + wxT("BGColor0="), wxT("0 0 0"));
    settings.Add(&bgColor1, prefix + wxT("BGColor1="), wxT("0.5 0.5 0.5"));
    settings.Add(&showBox, prefix + wxT("ShowBox="), wxT("1"));
    settings.Add(&showWire, prefix + wxT("ShowWire="), wxT("1"));
    settings.Add(&showData, prefix + wxT("ShowData="), wxT("1"));
    settings.Add(&showGrid, prefix + wxT("ShowGrid="), wxT("1"));
    settings.Add(&showItems, prefix + wxT("ShowItems="), wxT("1"));
    settings.Add(&persAngle, prefix + wxT("GLPersAngle="), wxT("45"));
    settings.Add(&showOtherCam, prefix + wxT("ShowOtherCam="), wxT("0"));
    settings.Add(&drawItemByXOR, prefix + wxT("DrawItemByXOR="), wxT("0"));
    settings.Add(&geometry, prefix + wxT("GLGeometry="), wxT("0"));
    settings.Add(&useFBO, prefix + wxT("UseFBO="), wxT("0"));
    settings.Add(&fboSize, prefix + wxT("FBOSize="), wxT("2"));
    settings.Add(&displayMode, prefix + wxT("DisplayMode="), wxT("0"));
    settings.Add(&pathIndex, prefix + wxT("GLPathIndex="), wxT("0"));
    settings.Add(&gridType, prefix + wxT("GridType"), wxT("0"));
    settings.Add(&gridAntialias, prefix + wxT("GridAntialias"), wxT("0"));
    settings.Add(&gridShowTag, prefix + wxT("GridShowTag"), wxT("0"));
    settings.Add(&distortion, prefix + wxT("Distortion"), wxT("0"));
    settings.Add(&fisheyeGrid, prefix + wxT("FisheyeGrid"), wxT("0"));
}

void MainGLCanvas_cls::ClearNotes()
{
    noteText.clear();
    noteCount = 0;
}

// ---- view mode and viewpoint

void MainGLCanvas_cls::SetViewMode(int mode, bool updateChoice)
{
    // The old mode has to be read before displayMode is overwritten, since the steps below compare
    // the mode being left with the one being entered. Entering the free mode again while in it
    // neither saves nor restores a record.
    const int old = displayMode.value;
    if (old == kModeFree && mode != kModeFree) savedFreeView = viewRecord;
    if (old != kModeFree && old != kFirstCameraMode && mode == kModeFree) viewRecord = savedFreeView;
    displayMode.value = mode;
    // The view stops following a camera here; otherwise SyncViewFromCamera would overwrite the
    // record just restored or placed.
    linkedCamera = nullptr;
    // A free view made orthographic stays so; coming back from an axis view
    // drops the orthographic geometry those views forced.
    if (mode == kModeFree && old != kModeFree && geometry.value == 1) geometry.value = 0;
    if (mode >= 1 && mode <= kModeMemo) geometry.value = 1;
    // This has no effect outside modes 1 to 6, so free and camera views keep their record.
    PlaceAxisView(mode);
    Flush();
    if (wxWindow* target = host->GetCommandWindow()) PostCommandEvent(target, cmd::ApplySettings);
    if (updateChoice && panel) panel->UpdateViewChoice();
    Refresh(false);
}

void MainGLCanvas_cls::SetViewToCamera(int index)
{
    // An index of -1 asks for the camera chosen last; any other index is remembered for the next
    // such call, even if the list does not hold it.
    if (index == -1)
        index = pathIndex.value;
    else
        pathIndex.value = index;
    ViewCamera_cls* camera = index >= 0 && index < host->GetCameraCount() ? host->GetCameraAt(index) : nullptr;
    if (!camera) {
        // A camera the list does not hold: the view stays free rather than
        // follow nothing.
        if (IsCameraView()) SetViewMode(kModeFree, true);
        return;
    }
    linkedCamera = camera;
    projection.perspective = true;
    // The camera's index is coded into the mode: camera 2 is shown as kFirstCameraMode + 2.
    displayMode.value = index + kFirstCameraMode;
    if (panel) panel->UpdateViewChoice();
    // The camera's record is copied first and then shifted for the eye. In the other order the
    // copy would wipe out the shift.
    SyncViewFromCamera();
    if (StereoGram_cls* stereo = GetStereo()) stereo->OffsetEye(viewRecord, -1);
}

void MainGLCanvas_cls::SyncViewFromCamera()
{
    // The whole record is replaced, so any eye offset or turn applied to the view before this is
    // gone.
    if (linkedCamera) viewRecord = linkedCamera->GetCameraRecord();
}

void MainGLCanvas_cls::PlaceAxisView(int mode)
{
    if (mode < 1 || mode > 6) return;
    // The distance is read before the loop, because the loop changes the position it depends on.
    // With a distance of 5, mode 3 puts the eye at (0, -5, 0), measured from the origin.
    const double r = viewRecord.AnchorDistance();
    for (int i = 0; i < 3; ++i) viewRecord.position[i] = r * kAxisPlaces[mode][i];
    SetFrameToAxisView(viewRecord.frame, mode);
}

void MainGLCanvas_cls::GetViewTarget(CameraRecord_cls& target)
{
    // Outside the axis views the target is the shared anchor. In an axis view it is a point
    // straight ahead of the eye, so that aiming at it does not tilt the view.
    const CameraRecord_cls& anchor = GetViewState().anchor;
    const int mode = GetViewMode();
    if (mode < 1 || mode > 6) {
        target = anchor;
        return;
    }
    target = viewRecord;
    // Modes 1 and 2 give axis 0, modes 3 and 4 axis 1, modes 5 and 6 axis 2. The odd mode of each
    // pair looks towards plus.
    const int axis = (mode - 1) / 2;
    const bool towardsPlus = mode % 2 == 1;
    // One unit ahead is the fallback for an anchor that lies beside or behind the eye.
    target.position[axis] += towardsPlus ? 1.0 : -1.0;
    const bool beyond = towardsPlus ? viewRecord.position[axis] < anchor.position[axis]
                                    : viewRecord.position[axis] > anchor.position[axis];
    // Only the coordinate along the view axis is taken from the anchor. In mode 1 with the eye at
    // x = -3.5 and the anchor at x = 0 the target moves from x = -2.5 to 0; with the eye at x = 2
    // it stays at 3.
    if (beyond) target.position[axis] = anchor.position[axis];
    SetFrameToAxisView(target.frame, mode);
}

void MainGLCanvas_cls::SetViewAnchor()
{
    // A followed camera brings its own anchor point, which takes precedence over the shared one.
    if (linkedCamera) {
        viewRecord.SetAnchor(linkedCamera->GetAnchorPoint());
    } else {
        CameraRecord_cls target;
        GetViewTarget(target);
        viewRecord.SetAnchor(target.position);
    }
    viewRecord.AimAtAnchor();
}

bool MainGLCanvas_cls::Activate()
{
    ViewProcessState& state = GetViewState();
    // False means that this view was active already. On a change only the previous view is
    // refreshed here, so redrawing the new one is left to the caller.
    if (state.activeView == this) return false;
    MainGLCanvas_cls* previous = state.activeView;
    state.activeView = this;
    if (previous) previous->Refresh(false);
    return true;
}

// ---- queries

ViewCamera_cls* MainGLCanvas_cls::GetCamera() { return linkedCamera ? linkedCamera : host->GetActiveCamera(); }

StereoGram_cls* MainGLCanvas_cls::GetStereo()
{
    // Every camera follows the one set of stereo settings; before any camera
    // exists the views follow it directly.
    ViewCamera_cls* camera = GetCamera();
    StereoGram_cls* stereo = camera ? camera->GetStereoSettings() : nullptr;
    return stereo ? stereo : host->GetStereo();
}

bool MainGLCanvas_cls::HasFreeGeometry(int wanted)
{
    // Axis views are excluded first, as they are orthographic whatever geometry is asked for. A
    // camera view with no camera to ask has none of the geometries.
    if (IsAxisView()) return false;
    if (IsCameraView()) {
        ViewCamera_cls* camera = GetCamera();
        return camera && camera->GetGeometry() == wanted;
    }
    return geometry.value == wanted;
}

bool MainGLCanvas_cls::IsFishEye() { return HasFreeGeometry(2); }

bool MainGLCanvas_cls::IsPanoramic() { return HasFreeGeometry(3); }

bool MainGLCanvas_cls::IsOrtho()
{
    if (IsCameraView()) {
        ViewCamera_cls* camera = GetCamera();
        return camera && camera->GetGeometry() == 1;
    }
    // Axis views are not excluded here as they are in HasFreeGeometry: SetViewMode has set their
    // geometry to 1, and they have to count as orthographic.
    return geometry.value == 1;
}

bool MainGLCanvas_cls::IsStereo()
{
    if (IsAxisView()) return false;
    StereoGram_cls* stereo = GetStereo();
    // Either setting is enough to turn stereo off: a mono type, or an eye mode without parallax.
    return stereo && stereo->GetType() != StereoGram_cls::kMono && stereo->GetEyeMode() != StereoGram_cls::kNoParallax;
}

bool MainGLCanvas_cls::UsesOffscreen() { return useFBO.flag || IsFishEye() || IsPanoramic(); }

void MainGLCanvas_cls::LimitViewAngle()
{
    bool limited;
    if (IsCameraView()) {
        ViewCamera_cls* camera = GetCamera();
        // The angle is read from its source on each call, so the limit below changes only the
        // projection. The stored setting keeps the larger angle for geometries that allow it.
        projection.angle = camera ? camera->GetViewAngle() : persAngle.value;
        limited = camera ? camera->GetGeometry() == 0 : geometry.value == 0;
    } else {
        projection.angle = persAngle.value;
        limited = geometry.value == 0;
    }
    if (!limited || projection.angle < kAngleLimit) return;
    projection.angle = kAngleLimit;
    // Each call that limits adds one more line, so the notes repeat unless ClearNotes runs between
    // calls.
    noteText += wxT("View angle is limited to 120 deg in perspective view.\n");
    ++noteCount;
}

void MainGLCanvas_cls::ApplyStereoPitch(CameraRecord_cls* record)
{
    // Without a record the view's own record is turned in place. Repeated calls add up, so the
    // record has to be renewed between them.
    CameraRecord_cls& target = record ? *record : viewRecord;
    ViewCamera_cls* camera = GetCamera();
    const double pitch = camera ? camera->GetStereoPitch() : (GetStereo() ? GetStereo()->GetPitchAngle() : 0.0);
    target.frame.RotateYPR(0.0, pitch, 0.0);
}

void MainGLCanvas_cls::OffsetViewForEye(int eye)
{
    StereoGram_cls* stereo = GetStereo();
    if (!stereo) return;
    // The eye mode belongs to settings that other views use too, so it is changed for the length
    // of this call and put back at the end. An eye of -1 works with the mode as it stands.
    const uint32_t remembered = stereo->GetEyeMode();
    if (eye != -1) stereo->SetEyeMode(static_cast<uint32_t>(eye));
    if (ViewCamera_cls* camera = GetCamera()) {
        // This call takes no eye argument, which is why the eye is selected through the shared
        // settings above. The toe-in turn follows the shift.
        camera->OffsetEye(viewRecord);
        viewRecord.frame.RotateYPR(camera->GetToeInAngle(), 0.0, 0.0);
    } else {
        stereo->OffsetEye(viewRecord, -1);
    }
    stereo->SetEyeMode(remembered);
}

void MainGLCanvas_cls::TurnPanoramaFace(CameraRecord_cls& record, int face)
{
    // The four yaws lie 90 degrees apart and so go once round the view. They are indexed by face
    // and do not run in order of angle.
    static constexpr double kYaws[4] = {-45.0, -135.0, 45.0, 135.0};
    if (face < 0 || face > 3) return;
    record.frame.RotateYPR(kYaws[face], 0.0, 0.0);
}

void MainGLCanvas_cls::TurnFishEyeFace(CameraRecord_cls& record, int face)
{
    // Faces 0 and 1 are turned 45 degrees to either side; faces 2 and 3 use the same two yaws with
    // a pitch of 90 degrees one way and the other. Both tables are indexed by face and have to
    // change together.
    static constexpr double kYaws[4] = {-45.0, 45.0, -45.0, 45.0};
    static constexpr double kPitches[4] = {0.0, 0.0, 90.0, -90.0};
    if (face < 0 || face > 3) return;
    record.frame.RotateYPR(kYaws[face], kPitches[face], 0.0);
}

// ---- colours and linked views

wxColour MainGLCanvas_cls::GetBGColour(int i) const
{
    // An index other than 1 means colour 0, here and in SetBGColor.
    const float* rgb = i == 1 ? bgColor1.values : bgColor0.values;
    // Components are expected from 0 to 1 and the fraction is cut off, so 0.5 gives 127.
    return wxColour(static_cast<unsigned char>(rgb[0] * 255.0f), static_cast<unsigned char>(rgb[1] * 255.0f),
                    static_cast<unsigned char>(rgb[2] * 255.0f), 255);
}

void MainGLCanvas_cls::SetBGColor(const float* rgb, int i)
{
    float* target = i == 1 ? bgColor1.values : bgColor0.values;
    for (int c = 0; c < 3; ++c) target[c] = rgb[c];
    // The window itself carries colour 0, whichever of the two was changed.
    SetBackgroundColour(GetBGColour(0));
    Refresh(false);
}

void MainGLCanvas_cls::CopySettingsToLinked()
{
    // The copy goes one way and one level deep: the other view's own links are not followed, so
    // two views linked to each other cause no endless loop. Viewpoint and mode stay with each
    // view.
    for (MainGLCanvas_cls* other : linkedViews) {
        other->gridType.value = gridType.value;
        other->showOtherCam.flag = showOtherCam.flag;
        other->drawItemByXOR.flag = drawItemByXOR.flag;
        other->gridAntialias.flag = gridAntialias.flag;
        other->gridShowTag.flag = gridShowTag.flag;
        other->distortion.flag = distortion.flag;
        other->fisheyeGrid.flag = fisheyeGrid.flag;
        // The redraw is forced before SetBGColor asks for a refresh, so the mark is in place when
        // the paint comes.
        other->wanted.ForceRedraw();
        other->SetBGColor(bgColor0.values, 0);
        other->SetBGColor(bgColor1.values, 1);
        other->projection.nearDistance = projection.nearDistance;
        other->projection.farDistance = projection.farDistance;
    }
}

void MainGLCanvas_cls::LinkView(MainGLCanvas_cls* other)
{
    // The link is stored on this side only; two views that should follow each other need a call on
    // each. A second link to the same view is ignored, so settings are copied to it once.
    if (!other || other == this) return;
    if (std::find(linkedViews.begin(), linkedViews.end(), other) == linkedViews.end()) linkedViews.push_back(other);
}

void MainGLCanvas_cls::UnlinkView(MainGLCanvas_cls* other)
{
    linkedViews.erase(std::remove(linkedViews.begin(), linkedViews.end(), other), linkedViews.end());
}

// ---- render state

void MainGLCanvas_cls::CaptureRenderState(int width, int height)
{
    // The previous state is copied before its force mark is cleared, so drawn keeps the mark while
    // wanted starts without it. From here on state is another name for wanted, and anything that
    // changes the picture has to be stored in it to be noticed.
    drawn = wanted;
    wanted.force = false;
    RenderState_cls& state = wanted;
    ViewProcessState& shared = GetViewState();
    DF3SeqCtrl_cls* dataController = shared.dataController;

    state.camera = viewRecord;
    state.anchor = shared.anchor;
    state.dataFrame = dataController ? dataController->GetFrameIndex(0, dataController->GetSceneTime().GetCurrentFrame())
                                     : 0;
    state.width = width;
    state.height = height;
    state.viewMode = displayMode.value;
    // The flags are told apart by position alone. A list shorter than kShowFlagCount would
    // compile, with the missing ones silently false.
    const bool flags[RenderState_cls::kShowFlagCount] = {showData.flag,      showGrid.flag,     showBox.flag,
                                                         showWire.flag,      showItems.flag,    showOtherCam.flag,
                                                         gridAntialias.flag, useFBO.flag,       projection.perspective};
    std::copy(std::begin(flags), std::end(flags), state.showFlags);
    for (int i = 0; i < 3; ++i) state.axisSwitches[i] = dataController ? dataController->sliceStacks[i] != 0 : true;
    if (dataController) {
        CopyBoxCopyValues(*dataController, state);
    } else {
        std::fill(std::begin(state.boxCopyFlags), std::end(state.boxCopyFlags), false);
        std::fill(std::begin(state.boxCopyValues), std::end(state.boxCopyValues), 0);
    }
    // Slots 0 to 5 hold the box size and slots 6 to 9 its rotation. A missing or too short
    // parameter leaves its part at zero, so no values of an earlier capture remain.
    std::fill(std::begin(state.box), std::end(state.box), 0.0);
    if (Parameter_cls* boxSize = host->GetBoxSize(); boxSize && boxSize->GetDimension() >= 6)
        std::copy(boxSize->GetValue(), boxSize->GetValue() + 6, state.box);
    if (Parameter_cls* boxRotate = host->GetBoxRotate(); boxRotate && boxRotate->GetDimension() >= 4)
        std::copy(boxRotate->GetValue(), boxRotate->GetValue() + 4, state.box + 6);

    // The count is held to the arrays' capacity, because it sets how far the copies below read.
    // Each light takes four numbers, so two lights give 8 positions and 8 colours.
    lightCount = std::clamp(host->GetLightArrays(lightPositions, lightColours, lightLinearFade, lightQuadraticFade), 0,
                            ViewHost_cls::kMaxLights);
    state.lightCount = lightCount;
    state.lightPositions.assign(lightPositions, lightPositions + lightCount * 4);
    state.lightColours.assign(lightColours, lightColours + lightCount * 4);

    // The state object is used again for each capture, so its lists are emptied before they are
    // filled; otherwise they would grow or keep entries of the last one.
    state.clipCorners.clear();
    host->GetClipCorners(state.clipCorners);
    state.objectState.clear();
    host->GetObjectPictureState(state.objectState);
    host->GetVolumeClipRange(state.volumeClipMin, state.volumeClipMax);
    const double time = dataController ? dataController->GetSceneTime().GetTime(-1) : GetCurrentTime();
    // These values stand unless the host puts a light position in their place.
    state.light0[0] = 0.001;
    state.light0[1] = 0.001;
    state.light0[2] = -0.001;
    host->GetFirstLightPosition(state.light0, time);
    state.dataNames.clear();
    state.dataGenerations.clear();
    if (dataController) {
        for (const wxString& name : dataController->GetCurrentFileNames()) state.dataNames.push_back(name);
        for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
            state.dataGenerations.push_back(dataController->GetSlot(slot).GetDataGeneration());
    }

    // the manipulator's drag
    const GizmoEditState& gizmo = shared.gizmo;
    state.gizmoParameter = GetActiveParameter();
    state.gizmoModes[0] = gizmo.mode;
    state.gizmoModes[1] = gizmo.axisLock;
    state.gizmoModes[2] = pickResult.kind;
    // The 13 numbers lie in a row: position 0 to 2, previous 3 to 5, scale 6 to 8 and angles 9 to
    // 12. Each copy returns the place where the next one starts.
    double* drag = state.gizmoDrag;
    drag = std::copy(gizmo.position, gizmo.position + 3, drag);
    drag = std::copy(gizmo.previous, gizmo.previous + 3, drag);
    drag = std::copy(gizmo.scale, gizmo.scale + 3, drag);
    std::copy(gizmo.angles, gizmo.angles + 4, drag);

    // the tree and the projection
    state.treeGeneration = GetDrawingBoxTreeCache().GetGeneration();
    state.boxHighlight = host->IsParameterSelected(wxT("[Box Size]")) ? 1 : 0;
    state.baseAlpha = dataController ? dataController->GetBaseAlpha(time) : 0.0;
    // Outside camera views this stays null, so the geometry below is the view's own even when the
    // host has an active camera.
    ViewCamera_cls* camera = IsCameraView() ? GetCamera() : nullptr;
    state.geometry = camera ? camera->GetGeometry() : static_cast<int32_t>(geometry.value);
    state.viewAngle = projection.angle;
    state.lensFlags[0] = distortion.flag;
    state.lensFlags[1] = fisheyeGrid.flag;
    // Zero stands for drawing straight into the window, so a switch between window and offscreen
    // drawing changes the state as well.
    state.targetSize = static_cast<uint32_t>(DrawsOffscreen() ? GetOffscreenSize() : 0);
    state.ensembleSamples = EnsembleSamplesAtRest();
    state.focalKey.clear();
    // With a single sample the key stays empty, so changes to the focal settings then do not alter
    // the state.
    if (state.ensembleSamples > 1) host->AppendFocalSampleKey(state.focalKey);
    state.lineWidth = ViewLineWidth();
    state.sequenceOutputHeight = RecordedOutputHeight();
    state.sequenceOutputWidth = state.sequenceOutputHeight > 0 ? host->GetSequenceOutputWidth(*this) : 0;
    state.overlayKey.clear();
    host->AppendOverlayKey(state.overlayKey);
    state.displayObjectState.clear();
    // Slots whose filter list is of another type add nothing.
    if (dataController)
        for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
            if (auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlot(slot).GetFilterList()))
                list->AppendDrawState(state.displayObjectState);
    float fogColour[3];
    // Slot 0 holds the returned value and slots 1 to 3 the colour.
    state.fog[0] = GetGlobalFog(fogColour);
    std::copy(fogColour, fogColour + 3, state.fog + 1);
}

// ---- manipulator selection

namespace {

// The box's other parameter takes over the manipulator, and its time-line
// row is selected.
void SwitchBoxParameter(ViewHost_cls& host, const wxString& from, Parameter_cls* to, const wxString& row)
{
    // Nothing happens unless the box's other parameter is the active one, so a manipulator working
    // on a light or another object keeps its parameter when the mode changes.
    Parameter_cls* active = GetActiveParameter();
    if (!active || active->GetName() != from || !to) return;
    SetActiveParameter(to);
    host.SelectTimeLineRow(row);
}

} // namespace

void MainGLCanvas_cls::SetGizmoTranslate()
{
    GizmoEditState& gizmo = GetViewState().gizmo;
    gizmo.mode = GizmoEditState::kTranslate;
    gizmo.axisLock = GizmoEditState::kNoAxisLock;
    SwitchBoxParameter(*host, wxT("BoxRotate"), host->GetBoxSize(), wxT("[Box Size]"));
}

void MainGLCanvas_cls::SetGizmoScale()
{
    // Translate is set up first for its free axes and its switch to the box size, then the mode is
    // replaced. In the reverse order the mode would end as translate.
    SetGizmoTranslate();
    GetViewState().gizmo.mode = GizmoEditState::kScale;
}

void MainGLCanvas_cls::SetGizmoRotate()
{
    GizmoEditState& gizmo = GetViewState().gizmo;
    gizmo.mode = GizmoEditState::kRotate;
    // Rotation starts locked to axis 0, while translate and scale start with no axis locked.
    gizmo.axisLock = 0;
    SwitchBoxParameter(*host, wxT("BoxSize"), host->GetBoxRotate(), wxT("[Box Rotate]"));
}

void ToggleGizmoAxis(int axis)
{
    GizmoEditState& gizmo = GetViewState().gizmo;
    // Choosing the locked axis again releases it, and another axis takes the lock over: with axis
    // 1 locked, 1 gives no lock and 2 locks axis 2.
    gizmo.axisLock = gizmo.axisLock == axis ? GizmoEditState::kNoAxisLock : axis;
}
