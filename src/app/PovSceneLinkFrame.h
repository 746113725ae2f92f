#pragma once
// The render settings' view of the main window's scene: the camera list's
// count, the scene time and the stereo settings. The main window installs
// one (SetPovSceneLink) once it owns the three, and removes it before they go.
#include <functional>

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
    uint64_t GetStereoChoiceCount() const override;
    // Also refreshes the stereo settings' dialog.
    void SetStereoEye(uint32_t eye) override;
    PovCameraLens GetCameraLens(int32_t camera) const override;
    bool GetFocusAnchor(bool activeCamera, double point[3]) const override;
    double GetEyeSeparation(double time) const override;
    PovCameraLens GetViewLens(int32_t view) const override;
    void SetStatus(const wxString& text, int field) override;
    void FocalBlurChanged() override
    {
        if (focalBlurChanged) focalBlurChanged();
    }
    void GetFirstLightPosition(double out[3], double time) const override
    {
        if (firstLight) firstLight(out, time);
    }

    // The main window answers for its views and its status bar; unset, the
    // views are the default camera and the status goes nowhere.
    std::function<PovCameraLens(int32_t view)> viewLens;
    std::function<bool(double point[3])> viewsAnchor;
    std::function<void(const wxString& text, int field)> status;
    // Asks the views to draw again.
    std::function<void()> focalBlurChanged;
    // The light list answers once the core object has one.
    std::function<void(double out[3], double time)> firstLight;

private:
    StereoGram_cls* stereo;
    CameraPathCtrl_cls* cameras;
    const SceneTime_cls* time;
};
