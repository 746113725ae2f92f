#pragma once
// The main window's five views and its stereo settings, joined to the shell.
//
// FrameViews_cls makes the four view panels of the main window (views 0 to
// 3, initial modes free, from +Z, from -X and from -Y) into the windows the
// preview panel arranges them in, and the hidden extra window with view 4. It answers the main loop's
// questions about the views and is, for the views, the main window: where
// their commands go, the cameras, the stereo settings, the box parameters and
// the shared memo text ("MemoString=").
//
// FrameStereo_cls owns the one StereoGram_cls, whose dialog is made on the
// main window at once and shown by command 6092, and the link through which
// the cameras read it.
//
// Both go with the main window: FrameViews_cls removes the view windows when
// it goes, so no view outlives the object it asks. GUI thread only.
#include <array>
#include <memory>
#include <vector>

#include <wx/weakref.h>

#include "app/GLExtraFrame.h"
#include "app/ShellLinks.h"
#include "view/ViewHost.h"

class FrameMain_cls;
class LightSRC_cls;
class GLCanvasCtrl_cls;
class MainGLCanvas_cls;
class MouseBindings_cls;
class Preference_cls;
class StereoCameraLink_cls;
class StereoGram_cls;
class wxMenu;
class wxWindow;

// Where view 0's snapshots and sequence frames go: the core's one image
// writer, the image-sequence output and the main window's snapshot path
// ("MainLastOpenedFileIMG=").
class FrameSnapshotWriter_cls : public SnapshotWriter_cls {
public:
    explicit FrameSnapshotWriter_cls(FrameMain_cls* frame) : frame(frame) {}
    bool ChooseFile(bool stereo) override;
    void SaveToChosenFile(const ViewImage& image, int eye) override;
    void CopyToClipboard(const ViewImage& image) override;
    void SaveSequenceFrame(const ViewImage& image, int32_t step, int eye) override;

private:
    FrameMain_cls* frame;
};

class FrameViews_cls : public ViewsLink_cls, public ViewHost_cls {
public:
    explicit FrameViews_cls(FrameMain_cls* frame);
    ~FrameViews_cls() override;

    // Panels 0-3, each into its parent window.
    void CreateMainViews(const std::array<wxWindow*, 4>& parents);
    // The hidden extra window with panel 4.
    void CreateExtraWindow();

    GLCanvasCtrl_cls* GetPanel(int32_t view) const;
    MainGLCanvas_cls* GetView(int32_t view) const;
    GLExtraFrame_cls* GetExtraWindow() const { return extra; }

    // ---- ViewsLink_cls
    void LinkViews() override;
    // A view keeps turning on its own while its inertial orbit runs.
    bool IsNavigationDirty(int32_t view) override;
    void UpdateNavigation(int32_t view) override;
    void CreateMouseStates(Preference_cls& preferences) override;
    wxWindow* GetActiveView() override;
    void ForceRedraw(int32_t view) override;
    void RequestPaint(int32_t view) override;
    void SyncViewFromCamera(int32_t view) override;
    void FillViewChoice(int32_t view) override;
    bool ActivateGLContext() override;
    void ShowExtraWindow() override;
    void EnterFullScreen() override;
    void LeaveFullScreen() override;
    int32_t GetLastNavigatedView() override;
    bool ShowsFreeOrCameraView(int32_t view) override;
    void ReadConfig(std::istream& stream, const wxString& line) override;
    wxString WriteConfig() override;
    void UpdateCheckBoxes() override;
    // The view's own record, whatever mode it shows.
    bool GetViewRecord(int32_t view, CameraRecord_cls& record) override;
    bool GetAnchorPoint(double* point) override;
    bool IsRecordingImageSequence() override;

    // Views bound to a camera bind again to the camera of the same index,
    // after the window's camera list was replaced: the old one's cameras are
    // gone.
    void RelinkCameras();

    // ---- ViewHost_cls
    wxWindow* GetCommandWindow() override;
    int GetCameraCount() override;
    ViewCamera_cls* GetCameraAt(int index) override;
    ViewCamera_cls* GetActiveCamera() override;
    StereoGram_cls* GetStereo() override;
    void OnGLVersionQueried(const GLVersionInfo_cls& version) override;
    Parameter_cls* GetBoxSize() override;
    Parameter_cls* GetBoxRotate() override;
    // The volume's clip range and boxes as the last scene update left them.
    void GetClipCorners(std::vector<double>& corners) override;
    void GetVolumeClipRange(double* minimum, double* maximum) override;
    void SelectTimeLineRow(const wxString& label) override;
    wxString GetMemo() override;
    void SetMemo(const wxString& text) override;
    void MarkFrameStart() override;
    long GetLoadStopwatchTime() override;
    void ApplySettings() override;
    DrawingBoxTree_cls& GetDrawingBoxTree() override;
    int GetEnsembleSampleCount() override;
    bool IsExportRunning() override;
    // The camera the render settings choose, as the POV-Ray scene sees it.
    int GetPovCameraType() override;
    double GetPovCameraAngle() override;
    // The render settings' focal blur swings each sample's camera.
    void AppendFocalSampleKey(std::vector<double>& key) override;
    void GetFocalSample(CameraRecord_cls& record, const CameraRecord_cls& anchor, int k, int n,
                        double eyeSeparation) override;
    void SetStatus(const wxString& text, int field) override;
    // View 0, once linked to the image-sequence output, feeds it.
    bool FeedsImageSequence(const MainGLCanvas_cls& view) override;
    void DrawSequenceOutline(MainGLCanvas_cls& view) override;
    int GetSequenceOutputHeight(const MainGLCanvas_cls& view) override;
    int GetSequenceOutputWidth(const MainGLCanvas_cls& view) override;
    // View 0 linked to the sequence reports its size and angle to it.
    void OnViewResized(MainGLCanvas_cls& view) override;
    SnapshotWriter_cls& GetSnapshotWriter() override { return snapshots; }
    void SetImageSequenceLinked(bool linked) { imageSequenceLinked = linked; }
    // One frame of the isosurface sequence, after view 0 painted it.
    void RefreshTimeLine() override;
    Parameter_cls* GetActiveCameraParameter(const wxString& name) override;
    void UpdateCameraTopFromSky() override;
    void UpdateCameraTopKeysFromSky() override;
    void RollCameraSelectedKeys(double degrees) override;
    void OrthogonalizeCameraTopKeys() override;
    Parameter_cls* GetCameraPositionParameter(int index) override;
    void ShowViewInCameraDialog(MainGLCanvas_cls& view) override;
    void SelectPickedLight(int index) override;
    void ClearTimeLineSelection() override;
    int GetSelectedLight() override;
    void LightDeltaToCameraFrame(int index, double* delta) override;
    bool GetGizmoStart(Parameter_cls& parameter, double time, double* position) override;
    // The lights of the core's light list.
    int GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade) override;
    void GetFirstLightPosition(double* point, double time) override;
    void SetLightParentCamera(const CameraRecord_cls& record) override;
    void SetupGLLight(int glLight, int index, const float* position, const float* colour) override;
    void DrawLights(double size, const CameraRecord_cls& view) override;
    void SetPathDrawScale(double distance) override;
    // Every camera but the one the view looks through.
    void DrawCameras(const CameraRecord_cls& view) override;
    void DrawHotSpots() override;
    void AppendOverlayKey(std::vector<double>& key) override;
    // The manipulator of the selected light or hot spot while its row is
    // active, and the active camera's markers while its position, turns or
    // anchor are under the manipulator.
    void DrawActiveGizmo(MainGLCanvas_cls& view, double distance) override;
    // The active view's camera-position (1) or camera-rotation (2)
    // manipulator, as it was last drawn.
    bool IsCameraGizmoAxisTowardViewer(const wxString& name) override;
    void GetObjectPictureState(std::vector<double>& values) override;
    bool IsParameterSelected(const wxString& label) override;
    // The shortcut table's menu text: the command's label, a tab and its key.
    wxString GetCommandLabel(int id) override;
    void ShowPrimitiveMenu(int screenX, int screenY) override;
    bool GetClippingFrame(const Parameter_cls& parameter, double* minimum, double* maximum, double* shift) override;

    // A menu of the menu bar cannot pop up by itself; a copy of its items
    // (sub-menus copied too) can, and sends the same commands.
    static std::unique_ptr<wxMenu> CopyMenuItems(const wxMenu& source);

private:
    // Null without a light list.
    LightSRC_cls* GetLightList();
    // The selected object's outline and manipulator.
    void DrawObjectGizmo(MainGLCanvas_cls& view, Parameter_cls& parameter, double distance);

    FrameMain_cls* frame;
    // Panels 0-3, children of the window's views place.
    std::array<GLCanvasCtrl_cls*, 4> panels{};
    // Panel 4 lives in it; a weak reference, as the toolkit may end the
    // window first when the program quits.
    wxWeakRef<GLExtraFrame_cls> extra;
    std::unique_ptr<MouseBindings_cls> mouseBindings;
    FrameSnapshotWriter_cls snapshots;
    bool imageSequenceLinked = false;
};

class FrameStereo_cls : public StereoLink_cls {
public:
    explicit FrameStereo_cls(FrameMain_cls* frame);
    ~FrameStereo_cls() override;
    StereoGram_cls* GetSettings() const { return settings.get(); }

    void ReadConfig(std::istream& stream, const wxString& line) override;
    Parameter_cls* GetEyeDistance() override;
    void RefreshDialog() override;
    wxString WriteConfig() override;
    void ShowDialog() override;
    CameraStereoLink_cls* GetCameraStereo() override;

private:
    std::unique_ptr<StereoGram_cls> settings;
    // Goes before the settings it reads.
    std::unique_ptr<StereoCameraLink_cls> cameraStereo;
};
