#pragma once
// The nineteen kinds of filter-list entry and what the list needs to know of
// each before any entry exists.
//
// A kind id is stored in every entry; it picks the entry's tag in the list's
// text form, how the list treats it while applying (voxel filter, reader of
// the voxels or bystander) and which entries carry a key-framed parameter.
// Ids outside 0..18 (a damaged file) answer the neutral row of kNoKind, so no
// lookup ever leaves the table.
//
// The twelve parameter-bound kinds each own one table of parameters per data
// slot (FilterGlobals.h); their parameter's name and dimension are listed here
// in the order the tables are prepared.
#include <cstdint>

#include <wx/string.h>

enum FilterKind : int32_t {
    kKindIsosurface = 0,
    kKindFog = 1,
    kKindBoxCopy = 2,
    kKindClipping = 3,
    kKindVolume = 4,
    kKindBlurGauss = 5,
    kKindLevelAndGamma = 6,
    kKindInvDiffuse = 7,
    kKindFixPosition = 8,
    kKindDataRotate = 9,
    kKindDensityCurve = 10,
    kKindCrossSection = 11,
    kKindObject = 12,
    kKindCenterOfMass = 13,
    kKindDiffObject = 14,
    kKindMorphOpenClose = 15,
    kKindThreeView = 16,
    kKindStreamLine = 17,
    kKindVelocityField = 18,
    kFilterKindCount = 19,
    kNoKind = -1
};

struct FilterKindInfo {
    const char* tag;         // opens the entry's block in the list's text
    const char* displayName; // untranslated
    bool modifiesVoxels;
    bool parameterBound;
    bool targetChoice;
    bool textureRow;
};

bool IsFilterKind(int32_t kind);
const FilterKindInfo& GetFilterKindInfo(int32_t kind);
// The tag, "" for an id outside the table.
wxString GetFilterTypeTag(int32_t kind);
// The display name through the message catalogue.
wxString GetFilterDisplayName(int32_t kind);
bool KindModifiesVoxels(int32_t kind);
bool KindIsParameterBound(int32_t kind);

// ---- parameter tables

constexpr int32_t kParameterKindCount = 12;

struct ParameterKindInfo {
    int32_t kind;
    const char* parameterName;
    int32_t dimension;
};

// The twelve parameter-bound kinds in table order.
const ParameterKindInfo& GetParameterKindInfo(int32_t tableIndex);
// The table index 0..11 of a parameter-bound kind, -1 for any other.
int32_t ParameterTableIndex(int32_t kind);
