#pragma once
// The two program-wide reduction settings of the volume data.
//
// "DownSizeSRC=" holds the factors by which a volume is thinned while it is
// read: effective voxel (i, j, k) is source voxel (i*fx, j*fy, k*fz).
// "DownSizeLayer=" holds the steps with which the slice renderer draws every
// n-th slice across each axis. Both are written and read with the data
// controller's text. Each value divides sizes or steps a loop over slices, so
// a value read from a file is kept within 1..8, what the page's spins take:
// nothing divides by zero and no slice counter can wrap.
#include <cstdint>
#include <string>

#include "core/ConfItem.h"

inline constexpr uint32_t kDownSizeMostStep = 8;

ConfItemUINTARRAY_cls& DownSizeSRC();
ConfItemUINTARRAY_cls& DownSizeLayer();

// Offers one line of a settings or project text to both items; true when
// one of them took it.
bool ParseDownSizeLine(const std::wstring& line);

// The source reduction factor of an axis (0 x, 1 y, 2 z), at least 1.
uint32_t GetSourceReduction(int axis);

// Both items' three values at once: what one edit of them changes and what
// its undo puts back.
struct DownSizeValues {
    uint32_t layer[3] = {1, 1, 1};
    uint32_t source[3] = {1, 1, 1};

    bool operator==(const DownSizeValues& other) const = default;
    // The field that stands for `value`, an element of one of the two items'
    // arrays (as an input control holds it); null for any other address.
    uint32_t* FieldOf(const void* value);
};

DownSizeValues GetDownSizeValues();
void SetDownSizeValues(const DownSizeValues& values);
