#pragma once
// The density of a volume at a point, blended between the eight voxels
// around it. Scene objects colour their meshes with it.
//
// Coordinates are normalised to the volume: voxel i of n spans [i / n,
// (i + 1) / n) and its value stands at the lower corner of that span, so the
// blend runs from a voxel's corner to its upper neighbour's. Points outside
// [0, 1) on any axis, and points that are not numbers, answer 0; in the last
// cell along any axis there is no upper neighbour and the voxel's own value
// is answered. Voxels are 8 bits, x fastest; indexes are 64-bit. No state:
// any thread.
#include <cstdint>

double SampleVolumeTrilinear(uint32_t nx, uint32_t ny, uint32_t nz, double x, double y, double z,
                             const uint8_t* voxels);
