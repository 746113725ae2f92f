/*
 * Answers the render settings' questions by forwarding each call to the stereo object, the camera
 * list or a callback the main window has set. Nothing is cached, so a reply reflects the scene at
 * the moment of the call, and a missing source gives zero, false or a default lens.
 */
#include "app/PovSceneLinkFrame.h"

#include "scene/CameraPathCtrl.h"
#include "scene/CameraPathGLGUI.h"
#include "view/StereoGram.h"

int32_t PovSceneLinkFrame_cls::GetCameraCount() const { return cameras ? cameras->GetCount() : 0; }

uint32_t PovSceneLinkFrame_cls::GetStereoType() const { return stereo ? stereo->GetType() : 0; }

uint32_t PovSceneLinkFrame_cls::GetStereoEye() const { return stereo ? stereo->GetEyeMode() : 0; }

uint64_t PovSceneLinkFrame_cls::GetStereoChoiceCount() const { return stereo ? stereo->GetChoiceCount() : 0; }

void PovSceneLinkFrame_cls::SetStereoEye(uint32_t eye) {
    if (!stereo)
        return;
    // The mode goes in before the refresh, so the dialog is updated from the new value.
    stereo->SetEyeMode(eye);
    stereo->UpdateGUI(false);
}

PovCameraLens PovSceneLinkFrame_cls::GetCameraLens(int32_t camera) const {
    if (!cameras)
        return {};
    // Any negative index means the active camera: -1 takes GetActiveCamera, 0 takes GetCamera(0).
    // Either may yield null, which gives the default lens.
    const CameraPath_cls* path = camera < 0 ? cameras->GetActiveCamera() : cameras->GetCamera(camera);
    if (!path)
        return {};
    return {path->geometry.value, path->viewAngle.value};
}

bool PovSceneLinkFrame_cls::GetFocusAnchor(bool activeCamera, double point[3]) const {
    // The camera list plays no part here; an unset callback counts as no anchor.
    if (!activeCamera)
        return viewsAnchor && viewsAnchor(point);
    if (!cameras)
        return false;
    const CameraPathGLGUI_cls* path = cameras->GetActiveCamera();
    if (!path)
        return false;
    const double* value = path->AncPos.GetValue();
    // Point is written only once a camera is found, so a false return from this branch leaves the
    // caller's values untouched.
    for (int axis = 0; axis < 3; ++axis)
        point[axis] = value[axis];
    return true;
}

double PovSceneLinkFrame_cls::GetEyeSeparation(double time) const {
    return stereo ? stereo->GetFocusDistance(time) : 0.0;
}

PovCameraLens PovSceneLinkFrame_cls::GetViewLens(int32_t view) const { return viewLens ? viewLens(view) : PovCameraLens{}; }

void PovSceneLinkFrame_cls::SetStatus(const wxString& text, int field) {
    if (status)
        status(text, field);
}
