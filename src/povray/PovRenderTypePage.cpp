/*
 * Holds the region, camera and stereo-eye choices of a render and turns them into frame ranges,
 * camera indices and a table row for the export passes. RegisterItems binds the stored values to
 * their settings keys and defaults, and ReadConfig fills them line by line. The getters limit
 * region and eye again on each call, so a value written straight into an item still gives a valid
 * choice.
 */
#include "povray/PovRenderTypePage.h"

#include <algorithm>

#include "core/SceneTime.h"
#include "povray/PovSceneLink.h"

PovRenderTypePage_cls::PovRenderTypePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovRenderTypePage_cls::RegisterItems() {
    items.Clear();
    items.Add(&region, wxT("PovRenderRegion="), wxT("0"));
    items.Add(&customMin, wxT("PovRegionCustomMin="), wxT("0"));
    items.Add(&customMax, wxT("PovRegionCustomMax="), wxT("100"));
    // Emptied along with the items, because a settings reset runs this again and would otherwise
    // add the same bounds twice.
    bounds.Clear();
    bounds.Add(customMin, 0, kLastFrame);
    bounds.Add(customMax, 0, kLastFrame);
    items.Add(&camera, wxT("PovRenderCamera="), wxT("0"));
    items.Add(&stereoEye, wxT("PovStereoEye="), wxT("0"));
}

bool PovRenderTypePage_cls::ReadConfig(const wxString& line) {
    if (!PovSettingsPage_cls::ReadConfig(line))
        return false;
    ClampValues();
    return true;
}

// The camera choice is not clamped: a project may name a camera that only a
// longer camera list holds, and it names it again once the list is back.
void PovRenderTypePage_cls::ClampValues() {
    region.value = GetRegionChoice();
    stereoEye.value = GetStereoEye();
}

uint32_t PovRenderTypePage_cls::GetRegionChoice() const { return std::min(region.value, kRegionCount - 1); }

uint32_t PovRenderTypePage_cls::GetStereoEye() const { return std::min(stereoEye.value, kEyeCount - 1); }

void PovRenderTypePage_cls::SetStereoEye(uint32_t eye) { stereoEye.value = std::min(eye, kEyeCount - 1); }

void PovRenderTypePage_cls::FollowStereoSettings(uint32_t stereoType, uint32_t eye, uint64_t choices) {
    // An unchanged count leaves the page's own eye alone. An eye of 5 under a stereo type other
    // than 0 is stored as 3.
    if (choices != followedChoices)
        SetStereoEye(stereoType != 0 ? eye : kNoStereo);
    followedChoices = choices;
}

void PovRenderTypePage_cls::GetRegion(const SceneTime_cls& time, int32_t& first, int32_t& last) const {
    switch (GetRegionChoice()) {
    case kAllScene:
        first = 0;
        last = time.GetSceneLength();
        break;
    case kCustom:
        // Intersects the two ranges: custom 0..100 with work area 20..60 gives 20..60, while
        // custom 70..100 gives 70..60, which means no frames.
        first = std::max(customMin.value, time.workMin.value);
        last = std::min(customMax.value, time.workMax.value);
        break;
    default:
        first = time.workMin.value;
        last = time.workMax.value;
        break;
    }
}

int32_t PovRenderTypePage_cls::GetRenderCamera(int32_t cameraCount) const {
    const uint32_t choice = camera.value;
    if (choice == 0)
        return kActiveCamera;
    if (choice < static_cast<uint32_t>(kFirstCameraChoice))
        return kViewCamera;
    const uint32_t index = choice - kFirstCameraChoice;
    // A negative count becomes 0 before the unsigned comparison, where it would pass as a huge
    // one. With 3 cameras, choice 7 gives index 2, and choice 8 falls back to the active camera.
    const int32_t cameras = std::clamp(cameraCount, 0, kMaxCameras);
    return index < static_cast<uint32_t>(cameras) ? static_cast<int32_t>(index) : kActiveCamera;
}

int32_t PovRenderTypePage_cls::GetRenderCamera() const { return GetRenderCamera(GetPovSceneLink().GetCameraCount()); }
