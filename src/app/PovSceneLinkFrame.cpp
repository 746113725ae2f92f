#include "app/PovSceneLinkFrame.h"

#include "scene/CameraPathCtrl.h"
#include "view/StereoGram.h"

int32_t PovSceneLinkFrame_cls::GetCameraCount() const { return cameras ? cameras->GetCount() : 0; }

uint32_t PovSceneLinkFrame_cls::GetStereoType() const { return stereo ? stereo->GetType() : 0; }

uint32_t PovSceneLinkFrame_cls::GetStereoEye() const { return stereo ? stereo->GetEyeMode() : 0; }

void PovSceneLinkFrame_cls::SetStereoEye(uint32_t eye) {
    if (!stereo)
        return;
    stereo->SetEyeMode(eye);
    stereo->UpdateGUI(false);
}
