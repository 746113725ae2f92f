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
// objects for all (ViewShared.h). A paint draws the frame; the full render
// pass comes with its own part of the program, and until then a frame is the
// view cleared to its background colour. On GTK 3 a canvas realised inside
// a window that is already on screen gets no usable pixel format, so views
// are made before their window is shown.
//
// Render state: CaptureRenderState copies the wanted record into the drawn
// one and captures the wanted record anew; a paint may reuse its last image
// when the two are the same (RenderState.h).
//
// GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/glcanvas.h>
#include <wx/stopwatch.h>

#include "core/ConfItem.h"
#include "povray/PovSerialize.h"
#include "view/CameraRecord.h"
#include "view/PendEventList.h"
#include "view/RenderState.h"
#include "view/ViewHost.h"
#include "widgets/WidgetCommon.h"

class GLCanvasCtrl_cls;
class Parameter_cls;
class StereoGram_cls;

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
    // One frame now: set-up, then the view cleared to background colour 0.
    // False when it could not draw (not on screen).
    bool Render();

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

    bool inertia = false;
    bool navigationStarted = false;
    bool manipulatorDrag = false;
    int drawnSceneFrame = -1;
    wxStopWatch frameTimer;

private:
    void RegisterSettings();
    // The geometry of a free view, of mode 24 or of the camera; never that
    // of an axis view.
    bool HasFreeGeometry(int wanted);
    // Keeps values read from a file within their tables.
    void KeepInTables(const int32_t* before);
    void OnPaint(wxPaintEvent& event);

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
};

// Flips the manipulator's axis lock between the axis and none.
void ToggleGizmoAxis(int axis);
