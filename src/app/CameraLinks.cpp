/*
 * Forwards the questions of cameras and views to the objects the two adapters were built on.
 * Nothing is cached, so an answer reflects the settings or camera as they stand at the call. Only
 * GetStereoSettings has to work something out, namely which settings the camera's own link leads
 * to.
 */
#include "app/CameraLinks.h"

#include "scene/CameraPathGLGUI.h"
#include "view/StereoGram.h"

int32_t StereoCameraLink_cls::GetStereoType() const { return static_cast<int32_t>(settings.GetType()); }

double StereoCameraLink_cls::GetEyeOffset(int32_t eye) const { return settings.GetEyeOffset(eye); }

double StereoCameraLink_cls::GetToeInAngle(int32_t eye) const { return settings.GetToeInAngle(eye); }

double StereoCameraLink_cls::GetFocusDistance(double t) const { return settings.GetFocusDistance(t); }

double StereoCameraLink_cls::GetPitchAngle() const { return settings.GetPitchAngle(); }

int PathViewCamera_cls::GetGeometry() const { return camera.geometry.value; }

double PathViewCamera_cls::GetViewAngle() const { return camera.viewAngle.value; }

const CameraRecord_cls& PathViewCamera_cls::GetCameraRecord() const { return camera.GetRecord(); }

const double* PathViewCamera_cls::GetAnchorPoint() const { return camera.GetAnchorPoint(); }

StereoGram_cls* PathViewCamera_cls::GetStereoSettings() const
{
    // The views follow whatever the camera follows, so a view and the camera
    // it looks through never disagree about the eyes.
    const auto* link = dynamic_cast<const StereoCameraLink_cls*>(camera.GetStereoGram());
    // Null covers both cases: a camera without a link, since dynamic_cast passes null through, and
    // one linked to another kind of settings.
    return link ? &link->GetSettings() : nullptr;
}
