#pragma once
// One light's settings beside its key-framed "Light" parameter (x, y, z and
// intensity), and the arithmetic that turns both into what OpenGL and
// POV-Ray are given.
//
// A light is two halves kept in step by its list: the parameter lives in the
// light dialog's parameter list, this record in the light list. The record
// is seventeen configuration items whose lines are written and read in
// registration order. A copied or assigned record registers its own items
// again (keeping the copied values), so a record shifted inside the list
// writes and reads its own values, never those of the record it came from.
//
// Camera-relative lights ("LightChildOfCamera=") store x, y, z in the frame
// of the parent camera, one process-wide record that the views and the scene
// writer set before they use the lights: the world point is
// x * side + y * up - z * direction, plus the camera's position unless the
// light is parallel, whose vector stays a direction.
//
// Colours are stored in 0..1; older files stored 0..255, so a stored
// component above 1 is read as 0..255, component by component.
//
// No wx GUI and no GL header here: the arrays, the GL spot values and the
// scene text are computed headless and tested so.
#include <cstdint>
#include <string>

#include <wx/colour.h>

#include "core/CameraRecord.h"
#include "core/ConfItem.h"

class LightSourceItem_cls {
public:
    enum Type : uint32_t { kPoint = 0, kSpot = 1, kCylinder = 2, kParallel = 3 };
    enum Target : uint32_t { kOrigin = 0, kAnchor = 1, kNumericAbs = 2, kNumericRel = 3 };

    LightSourceItem_cls();
    LightSourceItem_cls(const LightSourceItem_cls& source);
    LightSourceItem_cls& operator=(const LightSourceItem_cls& source);
    ~LightSourceItem_cls() = default;

    // Empties the list and registers the seventeen items in their order;
    // after construction the values are kept.
    void RegisterItems();
    // True when one of the items took the line.
    bool ParseLine(const std::wstring& line);
    wxString ToText();

    ConfItemList_cls items;
    ConfItemFLOATARRAY_cls colour;
    ConfItemFLOATARRAY_cls spotPosition;
    ConfItemBOOL_cls shadow;
    ConfItemBOOL_cls childOfCamera;
    ConfItemBOOL_cls area;
    ConfItemBOOL_cls object;
    static constexpr uint32_t kFadeTypes = 3;
    static constexpr double kFadeDistanceRange[2] = {0.02, 1.0};
    static constexpr double kSpotAngleRange[2] = {10.0, 70.0};
    static constexpr double kBeamRadiusRange[2] = {0.1, 5.0};
    ConfItemUINT_cls fadeType;
    ConfItemUINT_cls spotTarget;
    ConfItemFLOAT_cls fadeDistance;
    ConfItemUINT_cls type;
    ConfItemFLOAT_cls areaSize;
    ConfItemUINT_cls areaQuality;
    ConfItemBOOL_cls areaJitter;
    ConfItemFLOAT_cls spotAngle;
    ConfItemFLOAT_cls beamRadius;
    ConfItemFLOAT_cls objectSize;
    ConfItemFLOAT_cls objectEmission;

private:
    void CopyValues(const LightSourceItem_cls& source);
};

// The camera camera-relative lights follow; initially at the origin looking
// along -z with y up.
CameraRecord_cls& LightParentCamera();

// The world point (or, for a parallel light, direction) of a light whose
// parameter holds xyz.
void LightWorldPosition(const LightSourceItem_cls& light, const double* xyz, const CameraRecord_cls& parent,
                        double* world);

// One light's entries of the views' arrays: position (four floats), colour
// (four floats) and the two fades. A fade type out of 0..2 leaves the fades.
void FillLightEntry(const LightSourceItem_cls& light, const double* value, const CameraRecord_cls& parent,
                    float* position, float* colour, float* linearFade, float* quadraticFade);

// A light's colour as 0..255 for the colour dialog.
wxColour LightColourBytes(const LightSourceItem_cls& light);

// The OpenGL spot values of one light; `spot` is false for point and
// parallel lights (cutoff 180, exponent 0, direction (0, 0, -1)). Cutoff and
// exponent are kept within what OpenGL accepts (0..90, 0..128).
struct LightSpotSetup {
    bool spot = false;
    float direction[3] = {0.0f, 0.0f, -1.0f};
    float cutoff = 180.0f;
    float exponent = 0.0f;
};
LightSpotSetup ComputeLightSpot(const LightSourceItem_cls& light, const float* position);

// The sphere of a lit, non-parallel light in the sphere list:
// "\tsphere { <p>,r}\n"; empty otherwise.
std::string LightSphereLine(const LightSourceItem_cls& light, const float* position, double intensity);
// The "light_source{" block of one light; empty when the intensity is 0 or
// below.
std::string LightSourcePovText(const LightSourceItem_cls& light, const float* position, const float* colour,
                               double intensity);
