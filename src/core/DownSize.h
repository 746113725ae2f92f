#pragma once
// The two program-wide reduction settings of the volume data.
//
// "DownSizeSRC=" holds the factors by which a volume is thinned while it is
// read: effective voxel (i, j, k) is source voxel (i*fx, j*fy, k*fz).
// "DownSizeLayer=" holds the steps with which the slice renderer draws every
// n-th slice across each axis. Both are written and read with the data
// controller's text; a factor below 1 (from a hand-edited or damaged file)
// is read as 1, so nothing divides by zero.
#include <cstdint>

#include "core/ConfItem.h"

ConfItemUINTARRAY_cls& DownSizeSRC();
ConfItemUINTARRAY_cls& DownSizeLayer();

// The source reduction factor of an axis (0 x, 1 y, 2 z), at least 1.
uint32_t GetSourceReduction(int axis);
