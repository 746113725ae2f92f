#pragma once
// The render settings' view of the main window's scene: the camera list's
// count, the scene time and the stereo settings. The main window installs
// one (SetPovSceneLink) once it owns the three, and removes it before they go.
#include "povray/PovSceneLink.h"

class CameraPathCtrl_cls;
class StereoGram_cls;

class PovSceneLinkFrame_cls final : public PovSceneLink_cls {
public:
    // Any of the three may be null: it answers as in an empty scene.
    PovSceneLinkFrame_cls(StereoGram_cls* stereo, CameraPathCtrl_cls* cameras, const SceneTime_cls* time)
        : stereo(stereo), cameras(cameras), time(time) {}

    int32_t GetCameraCount() const override;
    const SceneTime_cls* GetSceneTime() const override { return time; }
    uint32_t GetStereoType() const override;
    uint32_t GetStereoEye() const override;
    // Also refreshes the stereo settings' dialog.
    void SetStereoEye(uint32_t eye) override;

private:
    StereoGram_cls* stereo;
    CameraPathCtrl_cls* cameras;
    const SceneTime_cls* time;
};
