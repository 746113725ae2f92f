/*
 * Decides when an object's mapping must be recomputed and gives the pattern value at a point for
 * that recomputation. A new set goes into the pending state and is compared with the applied one;
 * when they differ, the object works out its coordinates or colours from the pending state and
 * then commits it. Points pass through the scale, offset, turns and turbulence first, then through
 * one dispatcher that brings them to pattern units and picks the pattern's formula. The maths read
 * only the pending set, so it must be stored before a point is evaluated.
 */
#include "filters/TextureMapping.h"

#include <cmath>

#include "core/PatternNoise.h"
#include "filters/FilterWithTextureData.h"

namespace {

// An ordered test: NaN against anything is no change.
inline bool MappingDiffers(double a, double b) { return a < b || a > b; }

// frac in single precision; a coordinate that is not finite has fraction 0.
inline float MappingFraction(float v)
{
    // Infinity minus its own floor would be NaN, so such input leaves here.
    if (!std::isfinite(v)) return 0.0f;
    // Floor rounds down, so -0.25 gives 0.75 and the ramp runs on across zero; a tiny negative
    // value can round up to exactly 1.
    return v - std::floor(v);
}

inline bool TruncIsEven(float v)
{
    return std::fmod(std::trunc(static_cast<double>(v)), 2.0) == 0.0;
}

const PatternTurbulenceRecord& PreviewWarp()
{
    static const PatternTurbulenceRecord warp{};
    return warp;
}

} // namespace

TextureMapping_cls::TextureMapping_cls() = default;

// The pending set and its sines and cosines are overwritten even when the answer is false, so the
// evaluators follow the latest call, not the last commit.
bool TextureMapping_cls::SetMappingParams(double time, int mappingType, int patternType, int axis, int mappingCoord,
                                          const float origin[3], float scale, float turbulence,
                                          const double offset[3], const double axisScale[3], const double angles[4])
{
    pending.time = time;
    pending.mappingType = mappingType;
    pending.patternType = patternType;
    pending.axis = axis;
    pending.mappingCoord = mappingCoord;
    pending.scale = scale;
    pending.turbulence = turbulence;
    for (int i = 0; i < 3; ++i) {
        pending.origin[i] = origin[i];
        pending.offset[i] = static_cast<float>(offset[i]);
        pending.axisScale[i] = static_cast<float>(axisScale[i]);
    }
    for (int k = 0; k < 4; ++k) {
        pending.angles[k] = angles[k];
        // The short pi is kept to match the material's POV-Ray text: 90 degrees becomes 1.570795,
        // whose cosine is about 0.0000013 rather than 0.
        const double radians = angles[k] * 3.14159 / 180.0;
        pendingCos[k] = std::cos(radians);
        pendingSin[k] = std::sin(radians);
    }

    // The starting values of the applied set can't stand in for this flag: a NaN scale compared
    // with -9999 would count as unchanged.
    if (!everApplied) return true;
    if (pending.mappingType != applied.mappingType) return true;
    // Time matters only for mapping type 0: going from time 2 to 3 recomputes there, while other
    // types fall through to the remaining tests.
    if (pending.mappingType == 0 && MappingDiffers(pending.time, applied.time)) return true;
    if (MappingDiffers(pending.scale, applied.scale) || MappingDiffers(pending.turbulence, applied.turbulence))
        return true;
    if (pending.patternType != applied.patternType || pending.axis != applied.axis ||
        pending.mappingCoord != applied.mappingCoord)
        return true;
    for (int i = 0; i < 3; ++i) {
        if (MappingDiffers(pending.origin[i], applied.origin[i]) || MappingDiffers(pending.offset[i], applied.offset[i]) ||
            MappingDiffers(pending.axisScale[i], applied.axisScale[i]))
            return true;
    }
    for (int k = 0; k < 4; ++k)
        if (MappingDiffers(pending.angles[k], applied.angles[k])) return true;
    return false;
}

bool TextureMapping_cls::SetMappingParamsOf(const FilterWithTextureData_cls& material, double time,
                                            const double offset[3], const double axisScale[3], const double* angles)
{
    return SetMappingParams(time, static_cast<int>(material.mappingType.value),
                            static_cast<int>(material.patternType.value), static_cast<int>(material.mappingAxis.value),
                            static_cast<int>(material.mappingCoord.value), material.mappingPos.values,
                            material.mappingScale.value, material.mappingTurb.value, offset, axisScale,
                            angles ? angles : GetMappingBox().angle);
}

// Call it after recomputing from the pending set. BindColorTexture compares its pattern with the
// applied one, so a changed pattern left uncommitted would rebuild the colour texture on every
// bind.
void TextureMapping_cls::CommitMappingParams(const FilterWithTextureData_cls* material)
{
    applied = pending;
    if (material) appliedAlpha = material->GetAlpha();
    everApplied = true;
}

void TextureMapping_cls::ToPatternSpace(const float in[3], float out[3]) const
{
    const double* c = pendingCos;
    const double* s = pendingSin;
    const float x = in[0] * pending.axisScale[0] + pending.offset[0];
    const float y = in[1] * pending.axisScale[1] + pending.offset[1];
    const float z = in[2] * pending.axisScale[2] + pending.offset[2];
    // The turns run z, y, x, z, and swapping any two changes the result. With A3 at 90 and the
    // others 0, (1, 0, 0) comes out as about (0, 1, 0). Products are taken in double and rounded
    // to float after each turn.
    const float x1 = static_cast<float>(x * c[3] - y * s[3]);
    const float y1 = static_cast<float>(x * s[3] + y * c[3]);
    const float x2 = static_cast<float>(x1 * c[2] + z * s[2]);
    const float z1 = static_cast<float>(z * c[2] - x1 * s[2]);
    const float y2 = static_cast<float>(y1 * c[1] - z1 * s[1]);
    const float z2 = static_cast<float>(y1 * s[1] + z1 * c[1]);
    out[0] = static_cast<float>(x2 * c[0] - y2 * s[0]);
    out[1] = static_cast<float>(x2 * s[0] + y2 * c[0]);
    out[2] = z2;
    if (pending.turbulence != 0.0f) {
        // The warp is sampled at the turned point, copied before any coordinate moves, so all
        // three shifts come from the same place.
        const double point[3] = {out[0], out[1], out[2]};
        double warp[3];
        PatternVectorTurbulence(point, PreviewWarp(), warp);
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(out[i] + pending.turbulence * warp[i]);
    }
}

float TextureMapping_cls::PatternScale() const { return pending.scale == 0.0f ? 1.0f : pending.scale; }

// The result indexes a three-element array in Evaluate, so it must stay within 0..2.
int TextureMapping_cls::PatternAxis() const { return (pending.axis < 0 || pending.axis > 2) ? 2 : pending.axis; }

// The origin is subtracted before scaling: p 3, origin 1 and scale 4 give 0.5, or 1.0 when scaled
// with a per-axis scale of 2. Points from ToPatternSpace already carry the per-axis scale, so they
// take the plain form.
void TextureMapping_cls::ToPatternQ(const float p[3], const float origin[3], bool scaled, float q[3]) const
{
    const float s = PatternScale();
    for (int i = 0; i < 3; ++i)
        q[i] = scaled ? (p[i] - origin[i]) * pending.axisScale[i] / s : (p[i] - origin[i]) / s;
}

namespace {

// Agate takes the fixed preview warp here, whatever the material's turbulence is.
float AgateAt(const float q[3])
{
    const double point[3] = {q[0], q[1], q[2]};
    return static_cast<float>(PatternAgate(point, PreviewWarp(), 2));
}

float BozoAt(const float q[3])
{
    const double point[3] = {q[0], q[1], q[2]};
    return static_cast<float>(PatternNoise(point, 2));
}

float CheckerAt(const float q[3])
{
    // Parity alone would merge the cells on both sides of zero, as both truncate to 0; the sign
    // flips separate them. (0.5, 0.5, 0.5) goes 0.01, 0.99, 0.01, while (-0.5, 0.5, 0.5) ends at
    // 0.99.
    float v = TruncIsEven(q[0]) ? 0.01f : 0.99f;
    const auto flip = [&v] { v = 1.0f - v; };
    if (q[0] < 0.0f) flip();
    if (TruncIsEven(q[1])) flip();
    if (q[1] < 0.0f) flip();
    if (TruncIsEven(q[2])) flip();
    if (q[2] < 0.0f) flip();
    return v;
}

float CylindricalAt(const float q[3], int axis)
{
    switch (axis) {
    case 0: return MappingFraction(std::sqrt(q[1] * q[1] + q[2] * q[2]));
    case 1: return MappingFraction(std::sqrt(q[2] * q[2] + q[0] * q[0]));
    case 2: return MappingFraction(std::sqrt(q[0] * q[0] + q[1] * q[1]));
    default: return 0.0f;
    }
}

// Cubing pushes middling noise down, so 0.5 becomes 0.125 while 0 and 1 stay put.
float DentsAt(const float q[3])
{
    const float n = BozoAt(q);
    return n * n * n;
}

float GraniteAt(const float q[3])
{
    const double point[3] = {q[0], q[1], q[2]};
    return static_cast<float>(PatternGranite(point, 2));
}

// Reorders the coordinates so that the chosen axis always arrives as the second one of
// PatternHexagon.
float HexagonAt(const float q[3], int axis, bool scaled)
{
    double point[3];
    switch (axis) {
    case 0: point[0] = q[1]; point[1] = q[0]; point[2] = -q[2]; break;
    case 1:
        point[0] = q[0];
        point[1] = q[1];
        point[2] = scaled ? q[2] : -q[2];
        break;
    default: point[0] = q[0]; point[1] = q[2]; point[2] = q[1]; break;
    }
    return static_cast<float>(PatternHexagon(point));
}

// Measures distance from the origin, not an angle, so the value repeats in concentric spheres: (0,
// 0, 2.25) gives 0.25.
float RadialAt(const float q[3]) { return MappingFraction(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2])); }

} // namespace

// Pattern type and origin come from the caller, but scale and axis come from the pending set.
float TextureMapping_cls::Evaluate(int patternType, const float p[3], const float origin[3], bool scaled) const
{
    float q[3];
    ToPatternQ(p, origin, scaled, q);
    switch (patternType) {
    case kAgate: return AgateAt(q);
    case kBozo: return BozoAt(q);
    case kChecker: return CheckerAt(q);
    case kCylindrical: return CylindricalAt(q, PatternAxis());
    case kDents: return DentsAt(q);
    case kGradient: return MappingFraction(q[PatternAxis()]);
    case kGranite: return GraniteAt(q);
    case kHexagon: return HexagonAt(q, PatternAxis(), scaled);
    case kRadial: return RadialAt(q);
    default: return 0.5f;
    }
}

// Defines the plain and Scaled members of one pattern. A new pattern needs its enum value, a case
// in Evaluate, both declarations in the class and a line below.
#define VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Name, type)                                                              \
    float TextureMapping_cls::Eval##Name(const float p[3], const float origin[3]) const                              \
    {                                                                                                                \
        return Evaluate(type, p, origin, false);                                                                     \
    }                                                                                                                \
    float TextureMapping_cls::Eval##Name##Scaled(const float p[3], const float origin[3]) const                      \
    {                                                                                                                \
        return Evaluate(type, p, origin, true);                                                                      \
    }

VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Agate, kAgate)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Bozo, kBozo)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Checker, kChecker)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Cylindrical, kCylindrical)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Dents, kDents)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Gradient, kGradient)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Granite, kGranite)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Hexagon, kHexagon)
VX_TEXTURE_MAPPING_EVALUATOR_PAIR(Radial, kRadial)

#undef VX_TEXTURE_MAPPING_EVALUATOR_PAIR

float TextureMapping_cls::GetPatternValue(const float p[3]) const
{
    return Evaluate(pending.patternType, p, pending.origin, false);
}

// Offset, turns and turbulence play no part here; only the origin, the scale and the per-axis
// scale do.
float TextureMapping_cls::GetPatternValueScaled(const float p[3]) const
{
    return Evaluate(pending.patternType, p, pending.origin, true);
}
