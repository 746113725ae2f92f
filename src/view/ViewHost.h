#pragma once
// What a view asks of the program around it, through two small interfaces
// whose defaults answer neutrally, so the views run, and are tested, before
// the cameras, lights, clip boxes and the time-line window exist.
//
// ViewCamera_cls is a camera as the views see it: its geometry (0
// perspective, 1 orthographic, 2 fish-eye, 3 panoramic), its view angle, its
// record, its anchor point and the stereo settings it follows. The stereo
// forwards (pitch, toe-in of the current eye, eye offset) are answered from
// those settings; without any they change nothing.
//
// ViewHost_cls is the main window as the views see it: where their commands
// go, the camera list and the active camera, the one stereo settings object,
// the OpenGL version record, the scene's box parameters, the lights' arrays,
// the clip ranges, the time-line rows and the shared memo text.
//
// The render pass asks it for what later parts of the program draw or decide
// (the manipulator, the lights' beams and glyphs, the cameras' glyphs and
// paths, the hot spots, the POV-Ray camera and its focal blur, the running
// animation export, the image and isosurface sequences) and hands snapshots
// to a SnapshotWriter_cls. Every default draws nothing and changes nothing.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "core/CameraRecord.h"
#include "view/GLVersionInfo.h"

class DrawingBoxNode_cls;
class DrawingBoxTree_cls;
class MainGLCanvas_cls;
class Parameter_cls;
class StereoGram_cls;
class wxWindow;

// One image read from a view: BGRA bytes, bottom row first.
struct ViewImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Where snapshots go. Eye 0 is a mono view's image, 1 and 2 the left and
// right images of a stereo view. The default keeps nothing.
class SnapshotWriter_cls {
public:
    virtual ~SnapshotWriter_cls() = default;
    // Asks for the file of a one-shot snapshot of a mono or stereo view;
    // false when cancelled or when the files it would replace were not
    // confirmed.
    virtual bool ChooseFile(bool stereo) { return false; }
    virtual void SaveToChosenFile(const ViewImage& image, int eye) {}
    virtual void CopyToClipboard(const ViewImage& image) {}
    // One frame of a recorded image sequence at the step index.
    virtual void SaveSequenceFrame(const ViewImage& image, int32_t step, int eye) {}
};

class ViewCamera_cls {
public:
    virtual ~ViewCamera_cls() = default;
    virtual int GetGeometry() const { return 0; }
    virtual double GetViewAngle() const { return 45.0; }
    virtual const CameraRecord_cls& GetCameraRecord() const { return neutralRecord; }
    virtual const double* GetAnchorPoint() const { return neutralAnchor; }
    virtual StereoGram_cls* GetStereoSettings() const { return nullptr; }

    // The stereo pitch in degrees.
    double GetStereoPitch() const;
    // The toe-in yaw in degrees of the current eye.
    double GetToeInAngle() const;
    // Moves the record by half the current eye offset along its side vector,
    // when the stereo type is not mono.
    void OffsetEye(CameraRecord_cls& record) const;

private:
    CameraRecord_cls neutralRecord;
    double neutralAnchor[3] = {0.0, 0.0, 0.0};
};

class ViewHost_cls {
public:
    static constexpr int kMaxLights = 64;

    virtual ~ViewHost_cls() = default;
    // The window the views post their commands to (the main window).
    virtual wxWindow* GetCommandWindow() { return nullptr; }
    virtual int GetCameraCount() { return 0; }
    // Null for an index the list does not hold.
    virtual ViewCamera_cls* GetCameraAt(int index) { return nullptr; }
    virtual ViewCamera_cls* GetActiveCamera() { return nullptr; }
    virtual StereoGram_cls* GetStereo() { return nullptr; }
    virtual GLVersionInfo_cls& GetGLVersion() { return glVersion; }
    // The first set-up of a view has read the version into GetGLVersion.
    virtual void OnGLVersionQueried(const GLVersionInfo_cls& version) {}
    virtual Parameter_cls* GetBoxSize() { return nullptr; }
    virtual Parameter_cls* GetBoxRotate() { return nullptr; }
    // Four floats of position and of colour per light, one of each fade;
    // answers the light count.
    virtual int GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade)
    {
        return 0;
    }
    // Light 0 at the time, written over the point; unchanged without lights.
    virtual void GetFirstLightPosition(double* point, double time) {}
    // The clip boxes of the volume as numbers to compare: lower and upper
    // corner (three numbers each), selected and shown flags, per box.
    virtual void GetClipCorners(std::vector<double>& corners) {}
    // Every number the scene objects' pictures depend on (their placements,
    // kinds and switches), compared by the picture-reuse check.
    virtual void GetObjectPictureState(std::vector<double>& values) {}
    virtual void GetVolumeClipRange(double* minimum, double* maximum)
    {
        for (int i = 0; i < 3; ++i) minimum[i] = maximum[i] = 0.0;
    }
    // Selects the time-line row of the label alone.
    virtual void SelectTimeLineRow(const wxString& label) {}
    // The memo text all view panels share.
    virtual wxString GetMemo() { return memo; }
    virtual void SetMemo(const wxString& text) { memo = text; }

    // ---- render pass
    // A view starts to render: the main loop's frame pacing starts anew.
    virtual void MarkFrameStart() {}
    // Milliseconds on the main window's load stopwatch.
    virtual long GetLoadStopwatchTime() { return 0; }
    // Brings every time-dependent setting to the current time.
    virtual void ApplySettings() {}
    // Whether the time-line row of the label is selected.
    virtual bool IsParameterSelected(const wxString& label) { return false; }
    // The roots of the drawing-box tree the views share, built again only
    // when its inputs changed (DrawingBoxTreeCache.h); the default builds
    // from the tree's settings node, without file checks.
    virtual DrawingBoxTree_cls& GetDrawingBoxTree();
    // Sub-passes of an off-screen frame: the camera list's
    // "EnsembleSampleNum=" while its "UseEnsemble=" is on, else 1.
    virtual int GetEnsembleSampleCount() { return 1; }
    // Ensemble sample k of n: the record jittered about the focus point by
    // the POV-Ray focal blur; unchanged while focal blur is off.
    virtual void GetFocalSample(CameraRecord_cls& record, const CameraRecord_cls& anchor, int k, int n,
                                double eyeSeparation)
    {
    }
    // Appends the focal blur values GetFocalSample reads (nothing while
    // focal blur is off): a change of any must draw the ensemble anew.
    virtual void AppendFocalSampleKey(std::vector<double>& key) {}
    // The POV-Ray camera's projection (0 perspective) and half-angle of its
    // diagonal in radians, which the tree culls with; the default is the
    // default camera: perspective, 45 degrees at 4:3.
    virtual int GetPovCameraType() { return 0; }
    virtual double GetPovCameraAngle();
    // An animation export of the POV-Ray controller is running.
    virtual bool IsExportRunning() { return false; }
    // The lights: the camera that camera-relative lights follow, the spot
    // and beam settings of an OpenGL light, and their glyphs.
    virtual void SetLightParentCamera(const CameraRecord_cls& record) {}
    virtual void SetupGLLight(int glLight, int index, const float* position, const float* colour) {}
    virtual void DrawLights(double size, const CameraRecord_cls& view) {}
    // The curves and key markers drawn next take the scene's frame count,
    // work area and tick step, and glyphs 0.01 x the distance large.
    virtual void SetPathDrawScale(double distance) {}
    // Camera glyphs and paths, seen from the view's position, and the hot
    // spots' point glyphs.
    virtual void DrawCameras(const CameraRecord_cls& view) {}
    virtual void DrawHotSpots() {}
    // Every number the cameras' and hot spots' drawing depends on (keys,
    // their selection, visibility, geometry, highlighted rows), appended, so
    // a view draws anew when any of them changed.
    virtual void AppendOverlayKey(std::vector<double>& key) {}
    // The manipulator of the parameter under it when the view does not draw
    // it itself (it draws the data box's): lights, hot spots, camera
    // markers, objects. Nothing by default.
    virtual void DrawActiveGizmo(MainGLCanvas_cls& view, double distance) {}
    // The image sequence: whether the view feeds it, its outline, and the
    // isosurface sequence's export of the current frame.
    virtual bool FeedsImageSequence(const MainGLCanvas_cls& view) { return false; }
    // The height of the pictures the sequence saves from the view; 0 when
    // it records none.
    virtual int GetSequenceOutputHeight(const MainGLCanvas_cls& view) { return 0; }
    virtual int GetSequenceOutputWidth(const MainGLCanvas_cls& view) { return 0; }
    // The view took a new size (the image sequence shows view 0's).
    virtual void OnViewResized(MainGLCanvas_cls& view) {}
    virtual void DrawSequenceOutline(MainGLCanvas_cls& view) {}
    // Where snapshots go.
    virtual SnapshotWriter_cls& GetSnapshotWriter() { return snapshotWriter; }

    // ---- mouse navigation, picking and the manipulator
    // The text into the field of the main window's status bar.
    virtual void SetStatus(const wxString& text, int field) {}
    // The camera dialog shows the page of the view that took the mouse.
    virtual void ShowViewInCameraDialog(MainGLCanvas_cls& view) {}
    // A pick hit light `index`: it becomes the light list's selected point,
    // selected on the time line.
    virtual void SelectPickedLight(int index) {}
    // No time-line row stays selected.
    virtual void ClearTimeLineSelection() {}
    // The time line shows the keys a manipulator drag stored.
    virtual void RefreshTimeLine() {}
    // The selected light (-1 for none) and a world move of it into the frame
    // its position keys are stored in.
    virtual int GetSelectedLight() { return -1; }
    virtual void LightDeltaToCameraFrame(int index, double* delta) {}
    // A parameter under the manipulator that the view does not draw itself
    // (lights, hot spots, camera markers, objects) is dragged through these:
    // the centre the drag starts from (false: the view takes the parameter's
    // own centre components) and whether a drag may start at all.
    virtual bool GetGizmoStart(Parameter_cls& parameter, double time, double* position) { return false; }
    // The manipulators' axis-toward-viewer flags of the camera markers, for
    // the rotation sense of "CamPos" and "CamRotYPR".
    virtual bool IsCameraGizmoAxisTowardViewer(const wxString& name) { return false; }
    // The active camera's parameters ("CamPos", "CamTop", "AncPos",
    // "CamRotYPR"); null without a camera.
    virtual Parameter_cls* GetActiveCameraParameter(const wxString& name) { return nullptr; }
    // The active camera's top from its sky point (nothing without the sky
    // option), and the same for the top keys of its selected position keys.
    virtual void UpdateCameraTopFromSky() {}
    virtual void UpdateCameraTopKeysFromSky() {}
    // Turns the top keys of the active camera's selected position keys.
    virtual void RollCameraSelectedKeys(double degrees) {}
    // The active camera's top keys become orthogonal to their directions.
    virtual void OrthogonalizeCameraTopKeys() {}
    // The position parameter of camera `index`; null without it.
    virtual Parameter_cls* GetCameraPositionParameter(int index) { return nullptr; }
    // The commands of the context menu with their shortcut labels (6575 to
    // 6577); the default labels carry the command names alone.
    virtual wxString GetCommandLabel(int id);
    // The main window pops up its menu of primitives at the screen point.
    virtual void ShowPrimitiveMenu(int screenX, int screenY) {}
    // Where the box of the clipping entry holding the parameter lives inside
    // the data box's unit cube: the range the entries before it on its
    // target leave, and the tracking shift the box follows (zero when it does
    // not). False, and the whole cube unshifted, when no entry holds it.
    virtual bool GetClippingFrame(const Parameter_cls& parameter, double* minimum, double* maximum, double* shift)
    {
        return false;
    }

private:
    SnapshotWriter_cls snapshotWriter;
    GLVersionInfo_cls glVersion;
    wxString memo = wxT("Memo");
};
