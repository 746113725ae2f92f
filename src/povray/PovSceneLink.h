#pragma once
// What the render settings ask of the scene around them: how many cameras the
// camera list holds, the scene time (for the frames an animation covers) and
// the stereo settings (whose eye the render type page sets before an export).
//
// The render settings know none of those objects: the main window installs
// one link that answers for them, and tests install their own. Without a link
// the answers are those of an empty scene: no cameras, no scene time, a mono
// stereo type, and an eye that nothing keeps.
#include <cstdint>

class SceneTime_cls;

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
    // Sets the stereo settings' eye and refreshes their dialog.
    virtual void SetStereoEye(uint32_t eye) { (void)eye; }
};

// The installed link; never null (a link of an empty scene when none is).
PovSceneLink_cls& GetPovSceneLink();
// Null restores the empty scene's link. The link is not owned.
void SetPovSceneLink(PovSceneLink_cls* link);
