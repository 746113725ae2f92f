/*
 * Keeps the settings of one light and turns them into text lines for the scene file, numbers for
 * OpenGL and a light source for POV-Ray. The settings are named items registered in a list;
 * ParseLine reads a line through that list and then pulls the values into range. FillLightEntry
 * builds on LightWorldPosition, while ComputeLightSpot and the POV-Ray writers take a position
 * already worked out. The list refers to the object's own members, so each copy has to register
 * its own.
 */
#include "scene/LightSourceItem.h"

#include <algorithm>
#include <cmath>

#include "core/CFormat.h"
#include "povray/PovSerialize.h"

namespace {

constexpr float kCylinderDistance = 25.0f;
constexpr double kParallelDistance = 500000.0;
// OpenGL refuses a spot exponent above 128 and a cutoff outside 0..90
// (180 aside); a refused value would leave whatever the GL light had before.
constexpr float kMaxSpotExponent = 128.0f;
constexpr float kMaxSpotCutoff = 90.0f;
// POV-Ray refuses a circular area light with fewer than two lights per edge.
constexpr uint32_t kMinAreaQuality = 2;
constexpr uint32_t kMaxAreaQuality = 12;
// A fade over no distance would be an infinite (or negative) attenuation.
constexpr float kMinFadeDistance = 1e-6f;

CameraRecord_cls& ParentCameraStorage()
{
    static CameraRecord_cls parent(0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0);
    return parent;
}

uint32_t ClampQuality(uint32_t quality) { return std::clamp(quality, kMinAreaQuality, kMaxAreaQuality); }

std::string V8(const float* v) { return PovSerialize_cls::AppendVec3fN("", v, 8); }
std::string V3(const float* v) { return PovSerialize_cls::AppendVec3fN("", v, 3); }
std::string N(float x) { return PovSerialize_cls::NumberText(x); }
std::string F(float x) { return PovSerialize_cls::FloatText(x, 6); }

} // namespace

LightSourceItem_cls::LightSourceItem_cls()
{
    // Registering with useDefaults on writes the default texts into the members. It is turned off
    // afterwards so that registering again keeps the values.
    items.useDefaults = true;
    RegisterItems();
    items.useDefaults = false;
}

LightSourceItem_cls::LightSourceItem_cls(const LightSourceItem_cls& source)
{
    // The list holds pointers to the members, so it is built anew for this object; a copied list
    // would point into the source. Defaults must be off by then, or the values just copied would
    // be overwritten.
    CopyValues(source);
    items.useDefaults = false;
    RegisterItems();
}

LightSourceItem_cls& LightSourceItem_cls::operator=(const LightSourceItem_cls& source)
{
    if (this == &source) return *this;
    CopyValues(source);
    items.useDefaults = false;
    RegisterItems();
    return *this;
}

// A new setting has to be added here and in RegisterItems; left out here, it would be lost
// whenever a light is copied.
void LightSourceItem_cls::CopyValues(const LightSourceItem_cls& source)
{
    colour = source.colour;
    spotPosition = source.spotPosition;
    shadow = source.shadow;
    childOfCamera = source.childOfCamera;
    area = source.area;
    object = source.object;
    fadeType = source.fadeType;
    spotTarget = source.spotTarget;
    fadeDistance = source.fadeDistance;
    type = source.type;
    areaSize = source.areaSize;
    areaQuality = source.areaQuality;
    areaJitter = source.areaJitter;
    spotAngle = source.spotAngle;
    beamRadius = source.beamRadius;
    objectSize = source.objectSize;
    objectEmission = source.objectEmission;
}

void LightSourceItem_cls::RegisterItems()
{
    // Assignment registers again on an object that already has its items, so the list is emptied
    // first. The keys are what saved scenes contain, and a respelled key would no longer match
    // them.
    items.Clear();
    items.Add(&colour, wxT("LightColor="), wxT("1 1 1"));
    items.Add(&shadow, wxT("LightShadow="), wxT("1"));
    items.Add(&fadeType, wxT("LightFadeType="), wxT("0"));
    items.Add(&spotTarget, wxT("LightSpotTarget="), wxT("0"));
    items.Add(&spotPosition, wxT("LightSpotPos="), wxT("0 0 0"));
    items.Add(&fadeDistance, wxT("LightFadeDistance="), wxT("0.1"));
    items.Add(&type, wxT("LightType="), wxT("0"));
    items.Add(&childOfCamera, wxT("LightChildOfCamera="), wxT("0"));
    items.Add(&area, wxT("LightArea="), wxT("0"));
    items.Add(&object, wxT("LightObject="), wxT("0"));
    items.Add(&areaSize, wxT("LightAreaSize="), wxT("0.2"));
    items.Add(&areaQuality, wxT("LightAreaQuality="), wxT("5"));
    items.Add(&areaJitter, wxT("LightAreaJitetr="), wxT("0"));
    items.Add(&spotAngle, wxT("LightSpotAngle="), wxT("35"));
    items.Add(&beamRadius, wxT("LightBeamRadius="), wxT("1"));
    items.Add(&objectSize, wxT("LightObjectSize="), wxT("0.01"));
    items.Add(&objectEmission, wxT("LightObjectEmission="), wxT("1"));
}

bool LightSourceItem_cls::ParseLine(const std::wstring& line)
{
    if (!items.ParseLine(line)) return false;
    // The list does not say which setting the line changed, so all limits are applied each time; a
    // quality of 40 becomes 12 and 1 becomes 2.
    areaQuality.value = ClampQuality(areaQuality.value);
    // What the light dialog's sliders and fields take.
    fadeType.value = std::min(fadeType.value, kFadeTypes - 1);
    HoldInRange(fadeDistance.value, kFadeDistanceRange[0], kFadeDistanceRange[1], 0.1);
    HoldInRange(spotAngle.value, kSpotAngleRange[0], kSpotAngleRange[1], 35.0);
    HoldInRange(beamRadius.value, kBeamRadiusRange[0], kBeamRadiusRange[1], 1.0);
    // The colour dialog gives 0..1 and older files hold 0..255; a channel
    // below 0 aborts POV-Ray's render wherever the light falls.
    for (int k = 0; k < 3; ++k) HoldInRange(colour.values[k], 0.0, 255.0, 1.0);
    return true;
}

wxString LightSourceItem_cls::ToText() { return items.ToText(); }

CameraRecord_cls& LightParentCamera() { return ParentCameraStorage(); }

// For a light that rides on the camera, xyz counts along the camera's side, up and backward axes.
// With the camera at (0, 0, 10), looking down -z with y up, (1, 2, 3) becomes (1, 2, 13). A
// parallel light leaves the camera's position out, since only its direction matters, and gives (1,
// 2, 3). The arrays must not overlap, because world is written while xyz is still being read.
void LightWorldPosition(const LightSourceItem_cls& light, const double* xyz, const CameraRecord_cls& parent,
                        double* world)
{
    if (!light.childOfCamera.flag) {
        std::copy(xyz, xyz + 3, world);
        return;
    }
    const OrientFrame_cls& frame = parent.frame;
    const bool parallel = light.type.value == LightSourceItem_cls::kParallel;
    for (int a = 0; a < 3; ++a) {
        world[a] = xyz[0] * frame.side[a] + xyz[1] * frame.up[a] - xyz[2] * frame.direction[a];
        if (!parallel) world[a] += parent.position[a];
    }
}

void FillLightEntry(const LightSourceItem_cls& light, const double* value, const CameraRecord_cls& parent,
                    float* position, float* colour, float* linearFade, float* quadraticFade)
{
    double world[3];
    LightWorldPosition(light, value, parent, world);
    for (int a = 0; a < 3; ++a) position[a] = static_cast<float>(world[a]);
    if (light.type.value == LightSourceItem_cls::kCylinder) {
        // A cylinder is moved along its line far enough to light the scene
        // evenly; one on the z axis (either side) goes to +z.
        if (position[0] != 0.0f || position[1] != 0.0f) {
            // A light at (3, 4, 0) has length 5 and moves to (15, 20, 0). One at the origin takes
            // the other branch, so there is no division by zero.
            const float length = std::sqrt(position[0] * position[0] + position[1] * position[1] +
                                           position[2] * position[2]);
            for (int a = 0; a < 3; ++a) position[a] = position[a] / length * kCylinderDistance;
        } else {
            position[0] = 0.0f;
            position[1] = 0.0f;
            position[2] = kCylinderDistance;
        }
    }
    // In OpenGL a w of 0 makes the position a direction, which is what a parallel light needs.
    position[3] = light.type.value == LightSourceItem_cls::kParallel ? 0.0f : 1.0f;

    const float intensity = static_cast<float>(value[3]);
    for (int k = 0; k < 3; ++k) {
        const float stored = light.colour.values[k];
        colour[k] = stored * intensity;
        // A stored channel above 1 is on the 0 to 255 scale. The test looks at the stored value,
        // not the product, so an emission of 3 on a channel of 0.5 stays 1.5.
        if (stored > 1.0f) colour[k] /= 255.0f;
    }
    colour[3] = 1.0f;

    const float distance = std::max(light.fadeDistance.value, kMinFadeDistance);
    switch (light.fadeType.value) {
    case 0:
        *linearFade = 0.0f;
        *quadraticFade = 0.0f;
        break;
    case 1:
        *linearFade = 1.0f / distance;
        *quadraticFade = 0.0f;
        break;
    case 2:
        *linearFade = 0.0f;
        *quadraticFade = 1.0f / distance;
        break;
    default: break;
    }
}

wxColour LightColourBytes(const LightSourceItem_cls& light)
{
    unsigned char bytes[3];
    for (int k = 0; k < 3; ++k) {
        const float stored = light.colour.values[k];
        const float scaled = stored > 1.0f ? stored : stored * 255.0f;
        // The fraction is dropped, so 0.5 gives 127, and the value is held to 0..255 before
        // narrowing so that 300 gives 255 instead of wrapping round.
        bytes[k] = static_cast<unsigned char>(std::clamp(static_cast<int>(scaled), 0, 255));
    }
    return wxColour(bytes[0], bytes[1], bytes[2], 255);
}

LightSpotSetup ComputeLightSpot(const LightSourceItem_cls& light, const float* position)
{
    LightSpotSetup setup;
    const uint32_t type = light.type.value;
    if (type != LightSourceItem_cls::kSpot && type != LightSourceItem_cls::kCylinder) return setup;
    setup.spot = true;
    const float* target = light.spotPosition.values;
    switch (light.spotTarget.value) {
    case LightSourceItem_cls::kOrigin:
        for (int a = 0; a < 3; ++a) setup.direction[a] = -position[a];
        break;
    case LightSourceItem_cls::kNumericAbs:
        for (int a = 0; a < 3; ++a) setup.direction[a] = target[a] - position[a];
        break;
    case LightSourceItem_cls::kNumericRel:
        for (int a = 0; a < 3; ++a) setup.direction[a] = target[a];
        break;
    default: break;
    }
    float cutoff;
    float exponent;
    if (type == LightSourceItem_cls::kSpot) {
        const float angle = light.spotAngle.value;
        cutoff = angle;
        // A narrower cone gets a higher exponent: 35 degrees gives about 8.6, and 9 gives 129.6,
        // held to 128 below. An angle of 0 divides to infinity and also ends at 128.
        exponent = 10500.0f / angle / angle;
    } else {
        const float radius = light.beamRadius.value;
        // The beam is treated as a cone seen from the 25 units FillLightEntry moves a cylinder to,
        // and 57.3 turns radians into degrees. Radius 5 gives a cutoff of 11.46 and an exponent of
        // 75.
        cutoff = static_cast<float>(static_cast<double>(radius) * 57.3 / 25.0);
        exponent = 1875.0f / radius / radius;
    }
    // std::clamp would pass a NaN straight through, so it is replaced first.
    setup.cutoff = std::clamp(std::isnan(cutoff) ? kMaxSpotCutoff : cutoff, 0.0f, kMaxSpotCutoff);
    setup.exponent = std::clamp(std::isnan(exponent) ? kMaxSpotExponent : exponent, 0.0f, kMaxSpotExponent);
    return setup;
}

std::string LightSphereLine(const LightSourceItem_cls& light, const float* position, double intensity)
{
    // Written as a negated test so that a NaN intensity also gives no text. A parallel light
    // stands for a direction, so it gets no sphere.
    if (!(intensity > 0.0) || light.type.value == LightSourceItem_cls::kParallel) return std::string();
    return "\tsphere { " + V8(position) + "," + N(0.75f * light.objectSize.value) + "}\n";
}

std::string LightSourcePovText(const LightSourceItem_cls& light, const float* arrayPosition, const float* colour,
                               double intensity)
{
    if (!(intensity > 0.0)) return std::string();
    const uint32_t type = light.type.value;
    float position[3] = {arrayPosition[0], arrayPosition[1], arrayPosition[2]};
    if (type == LightSourceItem_cls::kParallel) {
        const double length = std::sqrt(double(position[0]) * position[0] + double(position[1]) * position[1] +
                                        double(position[2]) * position[2]);
        if (length != 0.0) {
            // A parallel light is pushed out along its line from the origin: (0, 3, 4) becomes (0,
            // 300000, 400000). At the origin it has no line and stays.
            for (float& c : position) c = static_cast<float>(c / length * kParallelDistance);
        }
    }

    std::string text = "\nlight_source{\n";
    text += "\t" + V8(position) + "\n";
    text += "\tcolor rgb " + V3(colour) + "\n";

    float target[3] = {0.0f, 0.0f, 0.0f};
    if (light.spotTarget.value == LightSourceItem_cls::kNumericAbs) {
        std::copy(light.spotPosition.values, light.spotPosition.values + 3, target);
    } else if (light.spotTarget.value == LightSourceItem_cls::kNumericRel) {
        // POV-Ray's point_at wants a point, so the relative offset is added to the position,
        // whereas ComputeLightSpot uses it as a direction.
        for (int a = 0; a < 3; ++a) target[a] = position[a] + light.spotPosition.values[a];
    }
    if (type == LightSourceItem_cls::kSpot) {
        const float angle = light.spotAngle.value;
        text += "\tspotlight\n";
        text += "\tpoint_at " + V8(target) + "\n";
        text += "\tfalloff " + F(angle) + "\n";
        // POV-Ray keeps full brightness inside radius and fades to nothing at falloff; 35 degrees
        // gives about 23.3.
        text += "\tradius " + F(angle * 2.0f / 3.0f) + "\n";
    } else if (type == LightSourceItem_cls::kCylinder) {
        const float radius = light.beamRadius.value;
        text += "\tcylinder\n";
        text += "\tpoint_at " + V8(target) + "\n";
        text += "\tfalloff " + F(radius) + "\n";
        text += "\tradius " + PovSerialize_cls::Format("%g", static_cast<double>(radius) * 0.75) + "\n";
    } else if (type == LightSourceItem_cls::kParallel) {
        text += "\tparallel\n";
        text += "\tpoint_at <0, 0, 0>\n";
    }

    if (light.area.flag) {
        float size = light.areaSize.value;
        // The light stands 500000 units away, so its area grows by the same factor to look as
        // large from the scene; 0.2 becomes 100000.
        if (type == LightSourceItem_cls::kParallel) size *= static_cast<float>(kParallelDistance);
        const uint32_t quality = ClampQuality(light.areaQuality.value);
        const std::string q = N(static_cast<float>(quality));
        text += "\tarea_light \tx * " + N(size) + ", y * " + N(size) + "," + q + "," + q + "\n";
        text += quality >= 6 ? "\tcircular orient\n\tadaptive 2\n" : "\tcircular orient\n\tadaptive 1\n";
        if (light.areaJitter.flag) text += "\tjitter\n";
    }

    if (light.fadeType.value == 1 || light.fadeType.value == 2) {
        text += light.fadeType.value == 1 ? "\tfade_power 1\n" : "\tfade_power 2\n";
        text += "\tfade_distance " + F(light.fadeDistance.value) + "\n";
    }

    if (light.object.flag) {
        const std::string c = V3(colour);
        text += "\tlooks_like {\n";
        // POV-Ray moves a looks_like object to the light's position, so the sphere is written at
        // the origin.
        text += "\t\tsphere { <0, 0, 0>," + N(light.objectSize.value) + "}\n";
        text += "\t\tfinish { ambient 0 diffuse 0 emission " + N(light.objectEmission.value) + "}\n";
        text += "\t\tpigment { aoi pigment_map {\n\t\t\t[0.5 rgb 0.5 * " + c + "] [0.6 rgb 1 * " + c +
                "] [1.0 rgb 2 * " + c + "] } }\n";
        text += "\n\t}\n";
    }

    // POV-Ray lights cast shadows unless told otherwise, so only the off state is written.
    if (!light.shadow.flag) text += "\tshadowless\n";
    text += "}\n";
    return text;
}
