// The start of every scene the controller's settings shape: the header with
// the global settings and background, and the camera block with its focal
// blur, for the camera the render type page chooses.
//
// The right vector is negated because the scene is written in the views'
// right-handed coordinates while POV-Ray's are left-handed. The angle is
// POV-Ray's horizontal one, widened from the camera's vertical angle by the
// picture's aspect. Both keep the constant 3.14159 for degrees, as every
// scene this program wrote before did, so the same settings keep giving the
// same pictures.
#include <algorithm>
#include <cmath>

#include "core/CFormat.h"
#include "core/CameraRecord.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "povray/PovVolumeCommon.h"
#include "povray/PovSerialize.h"

namespace {

constexpr double kDegreePi = 3.14159;
constexpr double kHeaderPi = 3.141592653589793;

enum FocusLocation : uint32_t { kOrigin = 0, kAnchor = 1, kStereoFocus = 2, kDistance = 3, kNumeric = 4 };

} // namespace

std::string PovRay_cls::WritePovHeader()
{
    std::string text = "\n";
    text += "#include \"functions.inc\"\n";
    text += "#include \"shapes.inc\"\n";
    // A declared string is read with escapes, so the folder goes through the
    // text-string writer; it ends in "/" for the scene's own file names.
    std::string folder = GetWorkingFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    text += "#declare WORKINGDIR=" + StringLiteral(folder) + "\n";
    text += "global_settings {\n";
    text += "\tcharset utf8\n";
    text += FormatC("\tmax_trace_level %d\n", maxTraceLevel.value);
    text += FormatC("\tsubsurface { samples %d,%d}\n", sssQuality1.value, sssQuality2.value);
    if (const std::string radiosity = WriteRadiosityPov(); !radiosity.empty()) text += radiosity;
    if (const std::string photons = WritePhotonsPov(); !photons.empty()) text += photons;
    text += "}\n";
    text += WriteBackgroundPov(GetRadiosityPage().IsOn());
    text += "\n";
    boxMargin = std::pow(10.0, static_cast<double>(GetPovVolumeCommon().splitBox.value));
    return text;
}

void PovRay_cls::WritePovCamera(std::string& text, const CameraRecord_cls& record, const std::string& viewText,
                                double time)
{
    text += "camera {\n";
    text += ProjectionText() + "\n";
    text += viewText;
    if (GetCameraType() == 1) {
        text += CameraOrthographicText(record.AnchorDistance());
    } else {
        text += CameraRightText();
        text += CameraAngleText();
    }
    text += "\n";

    double point[3] = {0.0, 0.0, 0.0};
    double apertureFactor = 1.0;
    const double* position = record.position;
    const double* direction = record.frame.direction;
    const PovFocalBlurPage_cls& focalBlur = GetFocalBlurPage();
    switch (focalBlur.locationType.value) {
    case kAnchor:
        GetPovSceneLink().GetFocusAnchor(GetRenderTypePage().camera.value == 0, point);
        break;
    case kStereoFocus:
        apertureFactor = GetPovSceneLink().GetEyeSeparation(time);
        for (int axis = 0; axis < 3; ++axis) point[axis] = position[axis] + apertureFactor * direction[axis];
        break;
    case kDistance: {
        const double distance = focalBlur.distance.value;
        for (int axis = 0; axis < 3; ++axis) point[axis] = position[axis] + distance * direction[axis];
        break;
    }
    default:
        break;
    }
    text += WriteFocalBlurPov(point, apertureFactor);
    text += "}\n";
}

namespace {

// The lens of the render type page's camera choice: the active camera (0),
// a main view (1-4) or a camera of the list (5 on; one the list no longer
// holds counts as the active camera).
PovCameraLens ChosenLens(const PovRenderTypePage_cls& page)
{
    const PovSceneLink_cls& scene = GetPovSceneLink();
    const uint32_t choice = page.camera.value;
    if (choice >= 1 && choice < static_cast<uint32_t>(PovRenderTypePage_cls::kFirstCameraChoice))
        return scene.GetViewLens(static_cast<int32_t>(choice) - 1);
    return scene.GetCameraLens(page.GetRenderCamera());
}

} // namespace

int32_t PovRay_cls::GetCameraType() { return ChosenLens(GetRenderTypePage()).projection; }

double PovRay_cls::GetViewAngle() { return ChosenLens(GetRenderTypePage()).viewAngle; }

float PovRay_cls::GetCameraAngle()
{
    const PovFormatPage_cls& format = GetFormatPage();
    const double aspect = static_cast<double>(format.GetWidth()) / format.GetHeight();
    const double t = std::tan(GetViewAngle() / 2.0 * kHeaderPi / 180.0);
    return static_cast<float>(std::atan(std::sqrt((t * aspect) * (t * aspect) + t * t)));
}

std::string PovRay_cls::ProjectionText()
{
    switch (GetCameraType()) {
    case 0: return "\tperspective";
    case 1: return "\torthographic";
    case 2: return "\tfisheye";
    case 3: return "\tcylinder 1";
    default: return std::string();
    }
}

std::string PovRay_cls::CameraRightText()
{
    const PovFormatPage_cls& format = GetFormatPage();
    const double aspect = static_cast<double>(format.GetWidth()) / format.GetHeight();
    return PovSerialize_cls::Format("\tright < %g, 0, 0>\n", -aspect);
}

std::string PovRay_cls::CameraOrthographicText(double height)
{
    // The views' orthographic volume is as high as the eye is far from its
    // anchor. An angle would size POV-Ray's by the look_at point instead,
    // which the view texts put one unit ahead.
    if (!(height > 0.0) || !std::isfinite(height)) height = 1.0;
    const PovFormatPage_cls& format = GetFormatPage();
    const double aspect = static_cast<double>(format.GetWidth()) / format.GetHeight();
    return PovSerialize_cls::Format("\tright < %g, 0, 0>\n\tup < 0, %g, 0>", -aspect * height, height);
}

std::string PovRay_cls::CameraAngleText()
{
    if (GetCameraType() == 3) return "\tangle 360";
    const PovFormatPage_cls& format = GetFormatPage();
    const double aspect = static_cast<double>(format.GetWidth()) / format.GetHeight();
    const double a = GetViewAngle() * kDegreePi / 180.0;
    double h = 2.0 * std::atan(aspect * std::tan(a / 2.0)) * 180.0 / kDegreePi;
    // The dialog goes up to 180 degrees, which POV-Ray refuses for every
    // lens but the fisheye.
    if (GetCameraType() != 2) h = std::min(h, 179.9);
    return PovSerialize_cls::Format("\tangle %g", h);
}
