/*
 * Holds the two constant tables that describe the filter kinds and answers lookups in them. The
 * first table is indexed directly by kind id, with a neutral row for ids outside it. The second
 * has its own shorter numbering for parameter-bound kinds, and ParameterTableIndex translates a
 * kind id into it by search. Both tables are read-only, so the lookups share no changing state and
 * need no order of calls.
 */
#include "filters/FilterKinds.h"

#include <array>

#include <wx/intl.h>

namespace {

// A row's position is its kind id, so rows must stay in the order of the FilterKind enum: the
// fourth row, at index 3, is kKindClipping. A missing row would still compile and leave null text
// pointers at the end of the table.
const std::array<FilterKindInfo, kFilterKindCount> kKinds = {{
    // tag, display name, modifies voxels, parameter, target choice, texture row
    {"--Isosurface", "Isosurface", false, true, true, true},
    {"--Fog", "Fog", false, false, true, false},
    {"--BoxCopy", "Box Copy", false, false, false, false},
    {"--ClipBox", "Clipping", false, true, true, false},
    {"--Volume", "Volume", false, false, false, false},
    {"--BlurGauss", "Gauss Blur", true, false, false, false},
    {"--LevelAndGamma", "Level Gamma", true, true, false, false},
    {"--InvDiffuse", "Inverse Diffuse", true, false, false, false},
    {"--FixPosition", "FixPosition", false, true, false, false},
    {"--DataRotate", "Data Rotate", true, true, false, false},
    {"--LayerColorCurve", "Density Curve", true, true, false, false},
    {"--CrossSection", "Cross-section", false, true, false, true},
    {"--PovObject", "Object", false, true, false, true},
    {"--CenterOfMass", "CenterOfMass", false, false, false, false},
    {"--PovDiffObject", "DiffObject", false, true, false, false},
    {"--MorphOpenClose", "Morph Filter", true, false, false, false},
    {"--PovThreeView", "Three-view", false, true, false, true},
    {"--PovStreamLine", "Streamline", false, true, false, true},
    {"--PovVelocityField", "VelocityField", false, true, false, true},
}};

const FilterKindInfo kNoKindInfo = {"", "", false, false, false, false};

// The position here is a table index, not a kind id: Clipping is kind 3 but index 1. The kinds
// listed must match the rows flagged as parameter-bound in kKinds, since nothing checks one table
// against the other.
const std::array<ParameterKindInfo, kParameterKindCount> kParameterKinds = {{
    {kKindIsosurface, "Isosurface", 2},
    {kKindClipping, "ClippingBox", 6},
    {kKindLevelAndGamma, "LevelAndGamma", 6},
    {kKindFixPosition, "FixPosition", 3},
    {kKindDataRotate, "DataRotate", 1},
    {kKindDensityCurve, "DensityCurvePoints", 6},
    {kKindCrossSection, "CrossSection", 4},
    {kKindObject, "PovObject", 11},
    {kKindDiffObject, "PovDiffObject", 10},
    {kKindThreeView, "ThreeView", 6},
    {kKindStreamLine, "StreamLine", 3},
    {kKindVelocityField, "VelField", 2},
}};

} // namespace

bool IsFilterKind(int32_t kind) { return kind >= 0 && kind < kFilterKindCount; }

const FilterKindInfo& GetFilterKindInfo(int32_t kind)
{
    return IsFilterKind(kind) ? kKinds[static_cast<size_t>(kind)] : kNoKindInfo;
}

wxString GetFilterTypeTag(int32_t kind) { return wxString::FromUTF8(GetFilterKindInfo(kind).tag); }

wxString GetFilterDisplayName(int32_t kind)
{
    // Translated at each call rather than stored, so the name follows the message catalogue in use
    // at that moment.
    return wxGetTranslation(wxString::FromUTF8(GetFilterKindInfo(kind).displayName));
}

bool KindModifiesVoxels(int32_t kind) { return GetFilterKindInfo(kind).modifiesVoxels; }

bool KindIsParameterBound(int32_t kind) { return GetFilterKindInfo(kind).parameterBound; }

const ParameterKindInfo& GetParameterKindInfo(int32_t tableIndex)
{
    // Clamps to the nearest end instead of failing: -4 gives row 0 and 12 gives row 11. The -1
    // that ParameterTableIndex answers for an unbound kind would therefore read as the Isosurface
    // row, so callers test for -1 first.
    const int32_t held = tableIndex < 0 ? 0 : tableIndex >= kParameterKindCount ? kParameterKindCount - 1 : tableIndex;
    return kParameterKinds[static_cast<size_t>(held)];
}

int32_t ParameterTableIndex(int32_t kind)
{
    for (int32_t i = 0; i < kParameterKindCount; ++i)
        if (kParameterKinds[static_cast<size_t>(i)].kind == kind) return i;
    return -1;
}
