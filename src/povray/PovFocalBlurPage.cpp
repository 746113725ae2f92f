/*
 * Turns the page's blur settings into POV-Ray camera statements and into jittered cameras for
 * preview passes. The constructor registers the items and fills the two jitter tables.
 * WriteFocalBlur and FocalSample both choose a focal point by locationType, the first from a point
 * its caller worked out, the second from the camera and anchor it is given, so the two switches
 * must agree. AppendSampleKey must cover the page values that FocalSample reads.
 */
#include "povray/PovFocalBlurPage.h"

#include <algorithm>

#include "core/CFormat.h"
#include "povray/PovSerialize.h"

namespace {

// The radical inverse of n in the base, summed in single precision.
float RadicalInverse(int n, int base)
{
    // Mirrors the digits of n about the point: for n = 6 in base 5 the digits 1 and 1 give 0.2 +
    // 0.04 = 0.24.
    float sum = 0.0f;
    float weight = 1.0f / static_cast<float>(base);
    while (n > 0) {
        sum += weight * static_cast<float>(n % base);
        n /= base;
        weight /= static_cast<float>(base);
    }
    return sum;
}

} // namespace

PovFocalBlurPage_cls::PovFocalBlurPage_cls()
{
    InitPovPageItems(*this);
    RegisterItems();
    for (int i = 0; i < kJitterCount; ++i) {
        // Starting at 1 skips the inverse of 0, which is 0 in both bases and would put a pass at
        // the corner (-0.5, -0.5). The first entry here is 0.2 - 0.5 = -0.3.
        jitterU[i] = static_cast<float>(RadicalInverse(i + 1, 5) - 0.5);
        jitterV[i] = static_cast<float>(RadicalInverse(i + 1, 7) - 0.5);
    }
}

void PovFocalBlurPage_cls::RegisterItems()
{
    items.Clear();
    items.Add(&blur, wxT("PovFocalBlur="), wxT("0"));
    items.Add(&scale, wxT("PovFocalBlurScale="), wxT("0"));
    items.Add(&quality, wxT("PovFocalBlurQuality="), wxT("1"));
    items.Add(&locationType, wxT("PovFocusLocationType="), wxT("0"));
    items.Add(&distance, wxT("PovFocusDistance="), wxT("1"));
    items.Add(&location, wxT("PovFocusLocation="), wxT("0 0 0"));
    bounds.Clear();
    bounds.Add(scale, 0.0, 500.0);
    bounds.Add(quality, 0, kMaxQuality);
    bounds.Add(distance, 0.0, 1000.0);
    for (int axis = 0; axis < 3; ++axis) bounds.Add(location.values[axis], -kFarthestFocus, kFarthestFocus);
}

void PovFocalBlurPage_cls::HoldChoices()
{
    blur.value = std::min(blur.value, 1u);
    quality.value = std::clamp(quality.value, 0, kMaxQuality);
    locationType.value = std::min(locationType.value, kFocusLocations - 1);
}

std::string PovFocalBlurPage_cls::WriteFocalBlur(const double focalPoint[3], double apertureFactor) const
{
    if (blur.value == 0)
        return std::string();
    const int q = std::clamp(quality.value, 0, kMaxQuality);
    // Quality 0 would give no samples, so it falls back to 3 with variance 64. Quality 5 gives 200
    // samples, variance 256 * 5 * 4 + 128 = 5248 and a confidence of about 0.9998.
    const int samples = 8 * q * q > 0 ? 8 * q * q : 3;
    const int variance = q > 0 ? 256 * q * (q - 1) + 128 : 64;
    const float confidence = 1.0f - 1.0f / static_cast<float>(variance);
    double point[3] = {0.0, 0.0, 0.0};
    switch (locationType.value) {
    case 1:
    case 2:
    case 3:
        std::copy(focalPoint, focalPoint + 3, point);
        break;
    case 4:
        std::copy(location.values, location.values + 3, point);
        break;
    default:
        break;
    }
    std::string text;
    text += PovSerialize_cls::Format("\taperture %g\n", static_cast<double>(scale.value) * apertureFactor);
    text += FormatC("\tblur_samples %d\n", samples);
    text += PovSerialize_cls::Format("\tconfidence %f\n", static_cast<double>(confidence));
    text += FormatC("\tvariance 1/%d\n", variance);
    text += "\tfocal_point " + PovSerialize_cls::AppendVec3dN("", point, 12) + "\n";
    return text;
}

CameraRecord_cls PovFocalBlurPage_cls::FocalSample(const CameraRecord_cls& camera, const double anchor[3], int index,
                                                   double stereoDistance) const
{
    CameraRecord_cls moved = camera;
    if (blur.value == 0)
        return moved;
    double focus[3] = {0.0, 0.0, 0.0};
    const double* direction = camera.frame.direction;
    switch (locationType.value) {
    case 1:
        std::copy(anchor, anchor + 3, focus);
        break;
    case 2:
        for (int i = 0; i < 3; ++i) focus[i] = camera.position[i] + stereoDistance * direction[i];
        break;
    case 3:
        for (int i = 0; i < 3; ++i) focus[i] = camera.position[i] + distance.value * direction[i];
        break;
    case 4:
        std::copy(location.values, location.values + 3, focus);
        break;
    default:
        break;
    }
    moved.SetAnchor(focus);
    // Jitter lies within half a unit of zero, so a scale of 10 gives d = 0.2 and offsets of at
    // most 0.1 either way.
    const float d = scale.value * 0.02f;
    moved.Orbit(d * JitterU(index), d * JitterV(index), 0.0f, 0.0f);
    return moved;
}

void PovFocalBlurPage_cls::AppendSampleKey(std::vector<double>& key) const
{
    if (blur.value == 0)
        return;
    key.push_back(static_cast<double>(scale.value));
    key.push_back(static_cast<double>(locationType.value));
    // Distance and location enter the key just when their type is chosen, so editing an idle one
    // does not change it.
    if (locationType.value == 3)
        key.push_back(static_cast<double>(distance.value));
    if (locationType.value == 4)
        key.insert(key.end(), location.values, location.values + 3);
}
