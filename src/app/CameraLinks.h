#pragma once
// How the cameras, the views and the stereo settings see one another in the
// main window. Each side was written against a small interface of its own;
// these two adapters join the real objects to them.
//
// StereoCameraLink_cls answers what a camera asks of the stereo settings
// (type, eye offset, toe-in, focus distance, pitch) from the one
// StereoGram_cls. It is owned next to the settings and outlives no camera
// link: whoever drops the settings unlinks the cameras first.
//
// PathViewCamera_cls is one camera of the list as the views see it:
// geometry, view angle, record and anchor read straight from the camera, and
// the stereo settings the camera itself is linked to (none for a camera
// linked to plain settings). There is one adapter per pool slot; the slots
// never move, so an adapter stays valid as long as the list, whatever
// camera contents pass through its slot. Views hold adapters, so they must
// go before the list does.
// GUI thread only.
#include <cstdint>

#include "scene/CameraPath.h"
#include "view/ViewHost.h"

class CameraPathGLGUI_cls;
class StereoGram_cls;

class StereoCameraLink_cls final : public CameraStereoLink_cls {
public:
    explicit StereoCameraLink_cls(StereoGram_cls& stereo) : settings(stereo) {}
    StereoGram_cls& GetSettings() const { return settings; }

    int32_t GetStereoType() const override;
    double GetEyeOffset(int32_t eye) const override;
    double GetToeInAngle(int32_t eye) const override;
    // Evaluates "DistanceOfEyes" at t, as the settings' own focus does.
    double GetFocusDistance(double t) const override;
    double GetPitchAngle() const override;

private:
    StereoGram_cls& settings;
};

class PathViewCamera_cls final : public ViewCamera_cls {
public:
    explicit PathViewCamera_cls(CameraPathGLGUI_cls& pathCamera) : camera(pathCamera) {}
    CameraPathGLGUI_cls& GetPath() const { return camera; }

    int GetGeometry() const override;
    double GetViewAngle() const override;
    const CameraRecord_cls& GetCameraRecord() const override;
    const double* GetAnchorPoint() const override;
    StereoGram_cls* GetStereoSettings() const override;

private:
    CameraPathGLGUI_cls& camera;
};
