#pragma once
// Focal blur page: the depth of field of the rendered picture.
//
// Blur on or off, the aperture, a quality 0..5 that sets POV-Ray's samples,
// confidence and variance together, and where the focal point lies: the
// origin, the view's anchor, the stereo convergence point, a distance along
// the view direction, or a point typed in.
//
// Two consumers: the scene's camera block takes the focal blur statements
// (WriteFocalBlur), and the 3D view previews the same blur by drawing several
// passes, each from a camera swung about the focal point by a small offset
// (FocalSample). The offsets come from two fixed 256-entry tables of radical
// inverses in bases 5 and 7 (a Halton sequence, centred on zero), so
// successive passes spread evenly over the aperture; pass numbers beyond the
// tables wrap around them.
//
// The page is a record owned by the render-settings controller; its panel is
// built by BuildFocalBlurPage into a parent window. Choice values read from an
// edited file are held within their choices where they are used.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CameraRecord.h"
#include "povray/PovSettingsPage.h"

class wxWindow;

class PovFocalBlurPage_cls : public PovSettingsPage_cls {
public:
    static constexpr int32_t kJitterCount = 256;
    static constexpr int32_t kMaxQuality = 5;
    // A focal point farther out than this lies outside any scene the
    // program writes, and POV-Ray's float parser would lose its digits.
    static constexpr double kFarthestFocus = 1.0e6;
    static constexpr uint32_t kFocusLocations = 5;

    PovFocalBlurPage_cls();

    // Empties the item list and registers the six items with their defaults.
    void RegisterItems();
    void HoldChoices();

    // ---- panel (needs the panel; nothing without one)
    void UpdateVisibility();
    // Only the blur choice and the focus location choice change the rows.
    void OnChoice(int controlId);

    // The statements for the inside of the camera block; empty with blur off.
    // `focalPoint` serves focus locations 1-3; the aperture is the scale
    // times `apertureFactor`.
    std::string WriteFocalBlur(const double focalPoint[3], double apertureFactor) const;

    // The camera of preview pass `index`: unchanged with blur off, else
    // orbited about the focal point by the pass's jitter, so the focal point
    // stays where it was in the view.
    CameraRecord_cls FocalSample(const CameraRecord_cls& camera, const double anchor[3], int index,
                                 double stereoDistance) const;
    // Appends the values FocalSample reads of this page (nothing with blur
    // off), so a view can tell its kept ensemble picture from a new one.
    void AppendSampleKey(std::vector<double>& key) const;

    float JitterU(int index) const { return jitterU[Wrap(index)]; }
    float JitterV(int index) const { return jitterV[Wrap(index)]; }
    static int Wrap(int index) { return index & (kJitterCount - 1); }

    ConfItemUINT_cls blur;
    ConfItemFLOAT_cls scale;
    ConfItemINT_cls quality;
    ConfItemUINT_cls locationType;
    ConfItemFLOAT_cls distance;
    ConfItemFLOATARRAY_cls location;

    struct Rows {
        int32_t blur = -1;
        int32_t scale = -1;
        int32_t quality = -1;
        int32_t locationType = -1;
        int32_t distance = -1;
        int32_t location = -1;
    } rows;

private:
    float jitterU[kJitterCount];
    float jitterV[kJitterCount];
};

// Builds the page's panel into the parent and shows the rows the values ask for.
void BuildFocalBlurPage(PovFocalBlurPage_cls& page, wxWindow* parent);
