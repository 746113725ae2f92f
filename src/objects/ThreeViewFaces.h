#pragma once
// The pictures of a three-view: for each axis one image of the volume seen
// along that axis, and the flat strips that join the faces drawn at a
// distance from the box.
//
// Face frames. Axis a's image has columns u and rows v, and its relief rises
// along a itself:
//   X: columns y (ny), rows z (nz)     Y: columns x (nx), rows z (nz)
//   Z: columns x (nx), rows y (ny)
// which is the layout of CrossSectionSlice.h's slices, so a cross-section
// face is just the slice at the layer.
//
// Modes. Per pixel over the voxels along the axis: 0 the integer mean
// (sum / n, truncated), 1 the largest value (from 0), 2 the smallest (from
// 255), 3 the slice at the layer (fractional layers interpolate, see
// ExtractSlice). Another mode leaves the image as it was. The reductions
// walk the volume in memory order, so a face costs one pass over the voxels
// whatever its axis.
//
// Fillers. A face drawn at an offset leaves gaps to the faces of the other
// axes and to its own mesh's last column and row; ThreeViewFillerPatches
// lists the flat rectangles (in the face's in-plane axes p, q, box units)
// that close them, and ThreeViewPatchRows cuts one rectangle into quad-strip
// rows whose steps are two voxels long (longer, evenly, for a rectangle that
// would have more than 65536 points: it is flat, and an offset far beyond
// the box would have billions).
// No wx or GL here.
#include <cstdint>
#include <vector>

#include "objects/CrossSectionSlice.h"

enum ThreeViewMode : uint32_t { kThreeViewAverage = 0, kThreeViewMaximum = 1, kThreeViewMinimum = 2, kThreeViewCrossSection = 3 };

// Columns and rows of the face of the axis for a volume of the sizes.
void ThreeViewFaceShape(int axis, const int32_t size[3], int32_t& columns, int32_t& rows);

// Fills the face of the axis (already shaped rows x columns) by the mode;
// layer is used by the cross-section mode only.
void ComputeThreeViewFace(const uint8_t* voxels, const int32_t size[3], int axis, uint32_t mode, double layer,
                          SliceImage& image);

struct ThreeViewPatch {
    double p0, p1, q0, q1;
};

// The fillers of one face. sp, sq: the voxel counts along p and q; minusP,
// plusP, minusQ, plusQ: whether the faces of those axes are shown on their
// minus and plus sides; op, oq their offsets.
std::vector<ThreeViewPatch> ThreeViewFillerPatches(int32_t sp, int32_t sq, bool minusP, bool plusP, double op,
                                                   bool minusQ, bool plusQ, double oq);

// One quad-strip row of a patch: from qa to qb, with vertex pairs at ps.
struct ThreeViewPatchRow {
    double qa, qb;
    std::vector<double> ps;
};
std::vector<ThreeViewPatchRow> ThreeViewPatchRows(const ThreeViewPatch& patch, int32_t sp, int32_t sq);
