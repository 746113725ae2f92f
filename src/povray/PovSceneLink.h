#pragma once
// What the render settings ask of the scene around them: how many cameras the
// camera list holds, the scene time (for the frames an animation covers) and
// the stereo settings (whose eye the render type page sets before an export).
//
// The render settings know none of those objects: the main window installs
// one link that answers for them, and tests install their own. Without a link
// the answers are those of an empty scene: no cameras, no scene time, a mono
// stereo type, and an eye that nothing keeps; every camera and view a
// perspective one of 45 degrees, no anchor, no eye separation.
#include <cstdint>

#include <wx/string.h>

class SceneTime_cls;

// What the scene's camera block needs of a camera or view: its projection
// (0 perspective, 1 orthographic, 2 fisheye, 3 cylinder) and its vertical
// view angle in degrees.
struct PovCameraLens {
    int32_t projection = 0;
    double viewAngle = 45.0;
};

class PovSceneLink_cls {
public:
    virtual ~PovSceneLink_cls() = default;
    // Cameras in the camera list, 0..16.
    virtual int32_t GetCameraCount() const { return 0; }
    // Null when there is no scene time.
    virtual const SceneTime_cls* GetSceneTime() const { return nullptr; }
    // "StereogramType=": 0 mono, 1 off-axis, 2 toe-in.
    virtual uint32_t GetStereoType() const { return 0; }
    // "StereogramEye=" of the stereo settings, 0..5.
    virtual uint32_t GetStereoEye() const { return 0; }
    // Counts the user's choices of a type or an eye in the stereo settings;
    // it does not move when a file or a run sets them.
    virtual uint64_t GetStereoChoiceCount() const { return 0; }
    // Sets the stereo settings' eye and refreshes their dialog.
    virtual void SetStereoEye(uint32_t eye) { (void)eye; }

    // The active camera of the list (camera -1) or camera `camera` of it.
    virtual PovCameraLens GetCameraLens(int32_t camera) const { (void)camera; return {}; }
    // Main view 0..3.
    virtual PovCameraLens GetViewLens(int32_t view) const { (void)view; return {}; }
    // The point focal blur focuses on at "Anchor Pos": the active camera's
    // anchor now (activeCamera) or the views' common anchor point; false when
    // there is none.
    virtual bool GetFocusAnchor(bool activeCamera, double point[3]) const { (void)activeCamera; (void)point; return false; }
    // The stereo settings' eye separation at the normalised scene time.
    virtual double GetEyeSeparation(double time) const { (void)time; return 0.0; }
    // Where the density text's shade media lean to: the scene's first light
    // at the normalised time; `out` is left as it is when there is none.
    virtual void GetFirstLightPosition(double out[3], double time) const { (void)out; (void)time; }
    // A field of the main window's status bar (0 the message, 2 the render state).
    virtual void SetStatus(const wxString& text, int field) { (void)text; (void)field; }
    // The user changed a focal blur value; the views preview the blur.
    virtual void FocalBlurChanged() {}
};

// The installed link; never null (a link of an empty scene when none is).
PovSceneLink_cls& GetPovSceneLink();
// Null restores the empty scene's link. The link is not owned.
void SetPovSceneLink(PovSceneLink_cls* link);

// Sets a status field once the event being handled has ended. Work that reads
// a frame's voxels (a draw, an export) tells its outcome this way: the status
// bar redraws at once when its text changes, that redraw may paint a view, and
// a view's paint may free or read anew the very frames the work still reads.
// GUI thread only.
void SetStatusLater(const wxString& text, int field);
// Texts asked for with SetStatusLater that have not been shown yet are
// dropped: the scene that had them told is gone (another project was opened).
void DropStatusLater();
