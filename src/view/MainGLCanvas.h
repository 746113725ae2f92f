#pragma once
// One OpenGL view of the scene. The program has five: views 0 to 3 in the
// main window and view 4 in the extra window, each inside its view panel
// (GLCanvasCtrl_cls), which creates it and destroys it.
//
// View modes (DisplayMode=): 0 free, moved by navigation, with the geometry
// of GLGeometry= (0 perspective, 1 orthographic, 2 fish-eye, 3 panoramic);
// 1 to 6 the axis views (eye on -X, +X, -Y, +Y, -Z, +Z looking through the
// origin; z up, y up for the last two), always orthographic; 7 the memo (the
// panel shows the shared memo text instead); 8 to 23 bound to camera 0 to
// 15, with the camera's geometry, angle and viewpoint; 24, offered in view 4
// only, a copy of view 0's viewpoint with this view's own settings.
//
// The free viewpoint survives the other modes: leaving mode 0 keeps it, and
// coming back restores it, except from camera 0 (mode 8), whose viewpoint is
// then kept. Entering an axis view or the memo makes GLGeometry= 1; coming
// back to the free mode from an orthographic geometry makes it 0.
//
// Settings: twenty items, each key "Panel" + the view number + the item's
// key; five keys (GridType, GridAntialias, GridShowTag, Distortion,
// FisheyeGrid) end without "=", the value following at once. The section
// "--GLCanvas" + number holds the viewpoint (Position= and Direction= lines)
// and the items. Values read from a file stay in their tables: a mode,
// geometry, target size, grid type or camera index outside them is not
// taken.
//
// OpenGL: every view draws with the one shared context. The first paint of
// each view runs its set-up once; the first view to set up builds the shared
// objects for all (ViewShared.h). On GTK 3 a canvas realised inside a window
// that is already on screen gets no usable pixel format, so views are made
// before their window is shown.
//
// Render pass (MainGLCanvasRender.cpp, the scene in MainGLCanvasScene.cpp,
// the texts and overlays in MainGLCanvasOverlay.cpp). PaintView skips the
// frame while another paint, a filter worker, a project or filter-list read
// or an animation export runs, and otherwise prepares the current frames and
// renders. A frame whose render state is unchanged (and not forced) is drawn
// again from the pixel buffers of its eyes instead of drawing the scene; the
// full path draws each eye (two for stereo) through its faces (four for
// fish-eye and panoramic views) and ensemble sub-passes, into off-screen
// targets when the view uses them, composes the targets into the window and
// captures each eye into its pixel buffer. Both paths then combine the eyes
// the same way, so a reused frame shows exactly what the full one showed.
// Corner axes, snapshots, status texts and the manipulator icons follow.
// Targets are made at the view's first off-screen frame.
//
// Long pictures (MainGLCanvasOffscreen.cpp). A camera ensemble draws every
// layer once per sample, up to 64 times: drawn in one paint it held the
// window for minutes on a software renderer. So a paint at rest starts the
// ensemble and draws as many samples as fit a fraction of a second; each
// further batch is drawn at idle time, once the toolkit has handed over its
// input and paints, over the mean of the samples so far, and the view shows
// that mean with its progress at every batch. Anything that changes the picture (the
// render state, a forced redraw) makes the next paint start it again; an
// expose meanwhile shows the picture so far. Snapshots and recorded image
// sequences wait for the whole ensemble, and for the paint at rest after a
// paint for the mouse. The off-screen targets of all
// shown views together stay within the texture memory limit of the memory
// policy ("DF3CritTexMemoryMB=", Preferences > Memory > "Tex Crit"), shared
// evenly among the views that draw off screen: a view whose "FBO Size" does
// not fit its share draws at the largest size that does, says so once on the
// status line, and releases the targets it no longer needs.
//
// Mouse (MainGLCanvasNavigate.cpp): the preferences' bindings decide what a
// drag does: orbit about the pivot (a drag that starts in the outer border
// rolls instead), dolly, pan with the global anchor, or drag the manipulator;
// each step moves at most 0.2 of the view per axis. Axis and memo views pan
// at half speed where a free view orbits. An inertial orbit keeps the last
// moving step and the main loop replays it at idle until a plain orbit. The
// wheel dollies the view under the pointer or passes the focus to it. Keys go
// to the main window's shortcuts. Picking, the manipulator's drag and commit
// and the context menu are in MainGLCanvasGizmo.cpp.
//
// Render state: CaptureRenderState copies the wanted record into the drawn
// one and captures the wanted record anew; a paint may reuse its last image
// when the two are the same (RenderState.h).
//
// GUI thread only.
#include <array>
#include <functional>
#include <string>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include <wx/glcanvas.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include "core/CameraRecord.h"
#include "core/ConfItem.h"
#include "povray/PovSerialize.h"
#include "view/GizmoPlacement.h"
#include "view/PendEventList.h"
#include "view/PixelBuffer.h"
#include "view/RenderState.h"
#include "view/ViewHost.h"
#include "widgets/WidgetCommon.h"

class DrawingBoxNode_cls;
class GLCanvasCtrl_cls;
class Gizmo_cls;
class MouseBindings_cls;
class wxMenu;
class MouseDrag_cls;
class MouseState_cls;
class Parameter_cls;
class RenderTarget_cls;
class StereoGram_cls;

// A view's roots of the shared drawing-box tree, farthest first from its eye.
using BoxRootList = std::vector<std::reference_wrapper<DrawingBoxNode_cls>>;

class MainGLCanvas_cls : public wxGLCanvas,
                         public WidgetCommon_cls,
                         public PendEventList_cls,
                         public PovSerialize_cls {
public:
    static constexpr int kModeFree = 0;
    static constexpr int kModeMemo = 7;
    static constexpr int kFirstCameraMode = 8;
    static constexpr int kLastCameraMode = 23;
    static constexpr int kModeCopyOfView0 = 24;
    static constexpr int kCameraCount = 16;
    static constexpr int kExtraViewIndex = 4;
    static constexpr int kGeometryCount = 4;
    static constexpr int kTargetSizeCount = 5;
    static constexpr int kGridTypeCount = 3;
    static constexpr double kAngleLimit = 120.0;

    MainGLCanvas_cls(ViewHost_cls* host, GLCanvasCtrl_cls* panel, const int* attributes, long style,
                     const wxString& name, wxGLContext* sharedContext, int panelIndex, int initialMode);
    ~MainGLCanvas_cls() override;

    // ---- OpenGL
    // False while the window is not on screen; otherwise the shared context
    // is made current on it.
    bool MakeCurrent();
    // The one-time set-up of this view (and, for the first view, of the
    // shared objects); needs the context current.
    void InitGL();
    bool IsGLReady() const { return glReady; }

    // ---- render pass
    // The skip rules, the preparation of the current frames, then Render.
    // Runs outside paint events as well (immediate repaints). False when
    // nothing was drawn.
    bool PaintView();
    // One frame now. False when it could not draw (not on screen).
    bool Render();
    // Draws the ensemble samples [first, first + count) of the eye (sample 0
    // alone for a picture without ensemble).
    void RenderEye(int eye, int faces, float lineScale, double distance, double sceneScale,
                   const CameraRecord_cls& eyeRecord, BoxRootList& nodes, int first, int count);
    // Adds sample `subPass` (row B) to the eye's mean of the samples before
    // it, weighted so that the face target holds the mean of all so far.
    void AccumulateSubPass(int eye, int face, int subPass);
    void ComposeEyeTargets(int eye, int width, int height, int x = 0, int y = 0);
    // Combines the captured eyes in the window by the eye choice.
    void ComposeStereo(int width, int height, bool reuse);
    void SaveFrameImages(int width, int height);
    void DrawStatusText(int width, int height);
    void DrawCornerAxes(const CameraRecord_cls& record);
    void DrawCornerAxesTarget(const CameraRecord_cls& record);
    void PrepareBoxTree(BoxRootList& nodes, const CameraRecord_cls& camera);
    void ClearBackground();
    void DrawSceneLayers(double distance, double sceneScale, BoxRootList& nodes);
    void DrawScene(double distance, double sceneScale, double fogValue, const float* fogColour,
                   BoxRootList& nodes, int layer);
    void SetupLights();
    void DrawGrid(double distance, double sceneScale);
    void DrawOverlayItems(double distance);
    void DrawAnchorPoint(double distance);
    void DrawAxisLockLine(double distance);
    void DrawLinkedViewGlyph(double size, const CameraRecord_cls& record);
    void RefilterCurrentFrames();
    void BeginProjection();
    void LoadProjection();
    // The output height of the image sequence the view records now; 0 when
    // it records none.
    int RecordedOutputHeight();
    // The region of a view width x height that the image sequence saves
    // (x, y, width, height: the output size, centred); the whole view when
    // it records none.
    std::array<int, 4> RecordedRegion(int width, int height);
    void LoadViewMatrix();
    void SetProjectionSizeFromClient();
    void SetClearColour(int i);
    double GetAnchorDistance() const;
    // Off-screen targets are asked for and the driver can make them.
    bool DrawsOffscreen();
    // The camera ensemble's samples: drawn off screen only.
    int EnsembleSamplesAtRest();
    // The side of the square targets the view draws into: the chosen "FBO
    // Size", halved while the targets it needs would take more than its
    // share of the texture memory limit.
    int GetOffscreenSize();
    // The targets the view needs at size x size, counted in whole targets.
    int CountNeededTargets();
    // The bytes one target of that side takes (colour and depth-stencil).
    static uint64_t TargetBytes(int size);
    // The bytes the view's targets hold now.
    uint64_t GetHeldTargetBytes() const;
    // Frees every off-screen target of the view (the shared context current);
    // true when it held any.
    bool ReleaseTargets();
    // An ensemble whose samples are not all in the picture yet; the samples
    // the picture holds and those it is drawing towards.
    bool IsEnsembleDue() const { return ensembleDone < ensembleTotal; }
    // The view's turn at idle time (the views take turns): the paint a
    // paint event left to it, else the next batch of its ensemble.
    void TakeIdleTurn();
    int GetEnsembleDone() const { return ensembleDone; }
    int GetEnsembleTotal() const { return ensembleTotal; }
    // The "Global" fog entry's distance (-1 without one) and colour.
    double GetGlobalFog(float colour[3]);
    // Any slot shows a difference object.
    bool ShowsDifferenceObject();
    // Frames drawn through the full path since the view was made.
    int GetSceneDrawCount() const { return sceneDrawCount; }
    PixelBuffer_cls& GetEyeBuffer(int eye) { return eyeBuffers[eye == 1 ? 1 : 0]; }

    // ---- view mode and viewpoint
    void SetViewMode(int mode, bool updateChoice);
    // -1 takes the index kept in GLPathIndex=. A camera the list does not
    // hold leaves the view free.
    void SetViewToCamera(int index);
    void SyncViewFromCamera();
    void SetViewAnchor();
    void PlaceAxisView(int mode);
    // The pivot of the view into the record (its position is the pivot).
    void GetViewTarget(CameraRecord_cls& target);
    // True when this view was not the active one.
    bool Activate();
    ViewCamera_cls* GetLinkedCamera() const { return linkedCamera; }

    // ---- queries
    // The linked camera, else the active camera (null when there is none).
    ViewCamera_cls* GetCamera();
    StereoGram_cls* GetStereo();
    double GetAspect() const { return projection.GetAspect(); }
    bool IsAxisView() const { return GetViewMode() >= 1 && GetViewMode() <= kModeMemo; }
    bool IsCameraView() const { return GetViewMode() >= kFirstCameraMode && GetViewMode() <= kLastCameraMode; }
    bool IsFishEye();
    bool IsPanoramic();
    bool IsOrtho();
    bool IsStereo();
    bool UsesOffscreen();
    void LimitViewAngle();
    void ApplyStereoPitch(CameraRecord_cls* record = nullptr);
    void OffsetViewForEye(int eye = -1);
    static void TurnPanoramaFace(CameraRecord_cls& record, int face);
    static void TurnFishEyeFace(CameraRecord_cls& record, int face);

    // ---- colours and linked views
    wxColour GetBGColour(int i) const;
    void SetBGColor(const float* rgb, int i);
    void CopySettingsToLinked();
    void LinkView(MainGLCanvas_cls* other);
    void UnlinkView(MainGLCanvas_cls* other);
    const std::vector<MainGLCanvas_cls*>& GetLinkedViews() const { return linkedViews; }

    // ---- render state
    void CaptureRenderState(int width, int height);
    RenderState_cls& GetWantedState() { return wanted; }
    RenderState_cls& GetDrawnState() { return drawn; }

    // ---- manipulator selection
    void SetGizmoTranslate();
    void SetGizmoScale();
    void SetGizmoRotate();

    // ---- mouse navigation (MainGLCanvasNavigate.cpp)
    // The two mouse states ask these bindings from now on (the default
    // preset's until then); the caller keeps them alive.
    void SetMouseBindings(const MouseBindings_cls& bindings);
    MouseState_cls& GetMouseState() { return *mouseState; }
    MouseState_cls& GetInertiaState() { return *inertiaState; }
    // An inertial orbit whose replayed step moves: the main loop keeps
    // stepping it without further input. A still step (the drag paused
    // before release) turns nothing and needs no step.
    bool IsInertiaTurning() const;
    void OnMouse(wxMouseEvent& event);
    // One navigation step from the mouse state; with replay first the
    // inertial orbit of the last moving step. True when anything moved.
    bool UpdateNavigation(bool& repaintLinked, bool replay);
    bool DragOrbit(double speed, MouseDrag_cls drag);
    bool DragZoom(double speed, MouseDrag_cls drag);
    bool PanView(double speed, const MouseDrag_cls& drag, bool& repaintLinked);
    bool WheelZoom(double amount);
    void BeginCapture();
    // Renders at once, and view 4 too when this is view 0 and it copies it.
    void PaintNow();
    // A paint for what the mouse moved, made once the events waiting are
    // handled: wheel notches and drag steps that come faster than a paint
    // are drawn in one. When a paint of every camera-facing layer takes
    // longer than a hand waits, it draws fewer while the mouse moves, and
    // all of them again once it rests.
    void RequestMotionPaint();
    // The layer cap of the last paint that drew the scene (0: every layer),
    // the ensemble samples the picture shown holds, and whether a paint for
    // the mouse, or the one at rest, is still due.
    int GetLastPaintLayerCap() const { return lastPaintLayerCap; }
    int GetLastPaintSampleCount() const { return ensembleDone; }
    bool IsMotionPaintDue() const { return motionPaintScheduled || restTimer.IsRunning(); }
    // Any of those, a paint left to idle time, or the rest of an ensemble.
    bool IsPaintDue() const { return IsMotionPaintDue() || paintAtIdle || IsEnsembleDue(); }
    bool IsCursorInside(const wxPoint& screenPoint);
    MainGLCanvas_cls* FindViewUnderCursor(const wxPoint& screenPoint);
    bool PassWheelFocus(const wxPoint& screenPoint);
    void GetLookAtPoint(double* point) const;
    // Kind 0: the anchor to the manipulator's position when a parameter is
    // under it; -1: to the origin. Then the view aims at its pivot.
    void SetAnchorFromItem(int kind);
    // A button release (or a lost capture) ends what the press began.
    void FinishDrag(bool moved);

    // ---- picking and the manipulator (MainGLCanvasGizmo.cpp)
    bool Pick();
    void PickGizmoAxis();
    void OnButtonDownPick();
    bool HitGizmoIcons(int width, int height, int x, int y);
    void DrawActiveGizmo(double distance);
    bool DragGizmo(double speed, const MouseDrag_cls& drag, bool& repaintLinked);
    bool CommitGizmoDrag();
    bool AfterGizmoCommit();
    void CommitCameraTop();
    void RollCameraTop();
    void ShowContextMenu(int x, int y);
    // The context menu's items, built as ShowContextMenu pops them up.
    wxMenu* BuildContextMenu();
    Gizmo_cls& GetGizmo(int which);
    const GizmoPickResult& GetPickResult() const { return pickResult; }
    // The text the last item pick wrote into the status bar.
    const wxString& GetPickStatus() const { return pickStatus; }
    // The box record: the frame the data box is drawn in.
    CameraRecord_cls boxRecord;
    // The last move of a clipping-box drag in the box's frame.
    double clipDelta[3] = {0.0, 0.0, 0.0};

    // ---- POV-Ray camera texts of this view (MainGLCanvasPov.cpp; see ViewPovCamera.h)
    std::string WritePovCamera() const;
    std::string WritePovCameraMatrix() const;
    std::string WritePovRowMask(int firstRow, int lastRow, int imageHeight, double viewAngle) const;

    // ---- text sections
    wxString WriteConfig();
    void ReadConfig(std::istream& stream, const wxString& line);

    // ---- access
    GLCanvasCtrl_cls* GetPanel() const { return panel; }
    ViewHost_cls* GetHost() const { return host; }
    int GetPanelIndex() const { return panelIndex; }
    int GetViewMode() const { return displayMode.value; }
    const wxString& GetNoteText() const { return noteText; }
    int GetNoteCount() const { return noteCount; }
    void ClearNotes();

    CameraRecord_cls viewRecord;
    CameraRecord_cls savedFreeView;
    // The view as it was made, before anything moved it.
    CameraRecord_cls freshView;
    CameraRecord_cls dragRecord;
    ViewProjection_cls projection;

    ConfItemList_cls settings;
    ConfItemFLOATARRAY_cls bgColor0;
    ConfItemFLOATARRAY_cls bgColor1;
    ConfItemBOOL_cls showData;
    ConfItemBOOL_cls showGrid;
    ConfItemBOOL_cls showBox;
    ConfItemBOOL_cls showWire;
    ConfItemBOOL_cls showItems;
    ConfItemFLOAT_cls persAngle;
    ConfItemINT_cls geometry;
    ConfItemINT_cls displayMode;
    ConfItemINT_cls pathIndex;
    ConfItemUINT_cls gridType;
    ConfItemBOOL_cls showOtherCam;
    ConfItemBOOL_cls drawItemByXOR;
    ConfItemBOOL_cls gridAntialias;
    ConfItemBOOL_cls gridShowTag;
    ConfItemBOOL_cls distortion;
    ConfItemBOOL_cls fisheyeGrid;
    ConfItemBOOL_cls useFBO;
    ConfItemUINT_cls fboSize;

    // Filled at every frame from the lights.
    int lightCount = 0;
    float lightPositions[ViewHost_cls::kMaxLights * 4] = {};
    float lightColours[ViewHost_cls::kMaxLights * 4] = {};
    float lightLinearFade[ViewHost_cls::kMaxLights] = {};
    float lightQuadraticFade[ViewHost_cls::kMaxLights] = {};

    // Snapshot requested, to the clipboard, recording an image sequence,
    // recording an isosurface sequence.
    bool snapshotRequest = false;
    bool snapshotToClipboard = false;
    bool recordingImages = false;
    bool recordingIsosurfaces = false;
    // Where the grid's axis tags (+x, -x, +y, -y, +z, -z) and the other
    // views' cameras stand in window pixels, for the status text.
    double tagPoints[6][2] = {};
    bool tagVisible[3] = {};
    double linkedViewPoints[5][2] = {};
    // Kept by LoadViewMatrix for later projections.
    double modelMatrix[16] = {};
    double projectionMatrix[16] = {};
    int viewport[4] = {};
    int targetSize = 0;

    bool inertia = false;
    bool navigationStarted = false;
    bool manipulatorDrag = false;
    int drawnSceneFrame = -1;
    wxStopWatch frameTimer;

private:
    void RegisterSettings();
    void BindMouseEvents();
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMotionOverIcons(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTogglePerspective(wxCommandEvent& event);
    void OnCenterOrigin(wxCommandEvent& event);
    void OnCenterItem(wxCommandEvent& event);
    void OnShowToolRow(wxCommandEvent& event);
    void OnViewMenuCommand(wxCommandEvent& event);
    // The pick pass around the drawing of what may be hit, at the mouse.
    GizmoPickResult PickPass(const std::function<void(double distance)>& draw);
    // The geometry of a free view, of mode 24 or of the camera; never that
    // of an axis view.
    bool HasFreeGeometry(int wanted);
    // Keeps values read from a file within their tables.
    void KeepInTables(const int32_t* before);
    void OnPaint(wxPaintEvent& event);
    void PaintMotion();
    void OnRestTimer(wxTimerEvent& event);
    // The projection follows the client size at once, so picking between a
    // resize and the next frame projects with the new size.
    void OnSize(wxSizeEvent& event);
    // The face targets the view needs at size x size, made at first use;
    // those it no longer needs are freed, and so are those of hidden views.
    // True when a target was made or made anew (its picture is gone).
    bool EnsureTargets(int size);
    // The side of the "FBO Size" chosen.
    int ChosenOffscreenSize() const;
    // Says once on the status line that the chosen size was lowered.
    void NoteLoweredSize(int chosen, int size);
    // A new picture: the samples it is to hold (one while the mouse moves).
    void StartEnsemble();
    // The samples the next batch draws: as many as fit the time of a step.
    int EnsembleBatch();
    void QueueIdleTurn();
    // Takes the view out of the idle queue (it goes away).
    void LeaveIdleQueue();
    // Row A, or row C for the right eye of a stereo ensemble.
    std::array<std::unique_ptr<RenderTarget_cls>, 4>& MeanRow(int eye);
    void AddNote(const wxString& text);
    // The box-tree leaf counts for the status text.
    int32_t CountLeaves(BoxRootList& nodes, bool onlyWithFiles);

    ViewHost_cls* host;
    GLCanvasCtrl_cls* panel;
    int panelIndex;
    bool glReady = false;
    wxString noteText;
    int noteCount = 0;
    std::vector<MainGLCanvas_cls*> linkedViews;
    ViewCamera_cls* linkedCamera = nullptr;
    RenderState_cls wanted;
    RenderState_cls drawn;

    // Per face (four for fish-eye and panoramic views, else one): row A
    // holds the face's picture, drawn there alone or the mean of the left
    // eye's ensemble samples; row B takes each sample before it joins the
    // mean; row C holds the right eye's mean of a stereo ensemble, which
    // must outlast the left eye's steps.
    std::array<std::unique_ptr<RenderTarget_cls>, 4> rowA;
    std::array<std::unique_ptr<RenderTarget_cls>, 4> rowB;
    std::array<std::unique_ptr<RenderTarget_cls>, 4> rowC;
    std::unique_ptr<RenderTarget_cls> composeTarget;
    // The chosen size and the size drawn at when it was last lowered (told
    // once; a size that fits again clears it).
    int loweredFrom = 0;
    int loweredTo = 0;
    std::unique_ptr<RenderTarget_cls> axesTarget;
    // The frame the axes target was last drawn for: an unchanged view shows
    // the same axes, so the target is laid over again without drawing.
    OrientFrame_cls axesFrame;
    bool axesDrawn = false;
    PixelBuffer_cls eyeBuffers[2];
    int sceneDrawCount = 0;
    int32_t leafCount = 0;
    int32_t flaggedLeafCount = 0;

    bool motionPaintScheduled = false;
    // What one camera-facing layer of one ensemble sample cost in the last
    // paint that drew the scene, for the count the next paint for the mouse
    // can afford.
    double secondsPerLayer = 0.0;
    int lastPaintLayerCap = 0;
    // The ensemble samples the camera asks for, the samples the picture
    // under way is to hold and those it holds. A paint for the mouse draws
    // one: each sample is a whole pass of every layer, so an ensemble of 64
    // made each drag step take seconds however few layers it drew.
    int lastWantedSamples = 1;
    int ensembleTotal = 1;
    int ensembleDone = 1;
    // Samples (over both eyes) the paint under way drew, and what one took
    // in the last batch, for the size of the next.
    int paintSamples = 0;
    double secondsPerSample = 0.0;
    // The view waits for its turn at idle time; the paint running is a step
    // of its ensemble.
    bool idleTurnQueued = false;
    bool ensembleStepping = false;
    // The toolkit paints every view of a window in one pass: four views of
    // a second each held the window for four. Once the paints of a pass
    // took a fraction of a second, the views left are drawn at idle time,
    // one per turn of the loop, and a paint event lays in the window's last
    // whole picture meanwhile, kept for that at every picture drawn anew.
    bool paintAtIdle = false;
    PixelBuffer_cls shownPicture;
    int shownWidth = 0;
    int shownHeight = 0;
    bool paintingMotion = false;
    wxTimer restTimer;
    // Tries a step again that could not paint (another paint, a filter at
    // work, an export), without spinning.
    wxTimer idleRetryTimer;

    std::unique_ptr<MouseState_cls> mouseState;
    std::unique_ptr<MouseState_cls> inertiaState;
    // General (four rings), camera position (one), camera rotation (three).
    std::unique_ptr<Gizmo_cls> gizmos[3];
    GizmoPickResult pickResult;
    wxString pickStatus;
};

// A view paints now (process-wide: one paint at a time).
bool IsViewRendering();
// The line-width factor of the frame being drawn (1 unless off-screen).
float GetViewLineScale();
// A quad over the rectangle with texture coordinates 0..1, in the current
// matrices.
void DrawTexturedRect(double x0, double y0, double x1, double y1);
// Raised by a paint for its whole length; tests raise it to play a paint
// that is already running.
void SetViewRenderingFlag(bool on);

// Has the views' turns at idle time served (the rest of an ensemble, a
// paint a busy moment left).
void WatchIdleTime();

// Flips the manipulator's axis lock between the axis and none.
void ToggleGizmoAxis(int axis);

// Copies a camera into the filters' shared camera record.
void FillFilterCamera(const CameraRecord_cls& record);
