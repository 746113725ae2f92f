#pragma once
// The resampling of the data rotation: the voxels of a volume turned about
// its X, Y or Z axis by an angle, in the proportions of the data box.
//
// Axes: the rotation axis c and the plane axes a, b are (X; Y, Z) for axis 0,
// (Y; Z, X) for 1 and (Z; X, Y) for 2; any other value is X. With
// h_k = (n_k - 1) / 2 (integer division) and r = H_b / H_a (the box's half
// extents; 1 when that is 0 or not finite), the destination voxel j along a,
// i along b samples the source at
//   G = u C - v r S,   E = u S / r + v C,   u = (2j - n_a) / n_a, v = (2i - n_b) / n_b,
//   P_a = (G + 1) h_a, P_b = (E + 1) h_b,
// and slice k along c at (2k / n_c) h_c; C, S the angle's cosine and sine.
// So angle 0 resamples slightly (j samples j 2 h_a / n_a).
//
// Trim on: a source outside 0..n_k - 2 on any axis (or not a number) gives 0.
// Trim off: positions are held within 0..n_k - 2.01 (not a number: 0).
// Trilinear: the 8 neighbours weighted in single precision, truncated;
// otherwise the voxel at the truncated position.
//
// The plane's source positions are built once per pass into maps kept by
// the caller (reallocated only when the plane size changes); workers add the
// per-slice term. A volume with an axis of fewer than 2 voxels is copied.
//
// Threads. The slices along c are cut into runs of 16 (one run of all slices
// on one thread), each run a task of the worker pool; every thread count
// gives the same bytes. No wx or GL header here.
#include <cstdint>
#include <vector>

struct RotateSettings {
    uint32_t axis = 0;
    bool trim = true;
    bool trilinear = true;
    double degrees = 0.0;
    double halfExtents[3] = {1.0, 1.0, 1.0};
};

// The source position of each voxel of the rotation plane, along X, Y, Z.
struct RotateSourceMaps {
    int32_t sizeA = 0;
    int32_t sizeB = 0;
    std::vector<float> position[3];
};

// Axis value to (c, a, b).
void RotateAxisOrder(uint32_t axis, int32_t& c, int32_t& a, int32_t& b);
// The ratio r of the plane's half extents as the pass uses it.
float RotateAspect(const RotateSettings& settings);
// The slices of one run along the rotation axis.
uint32_t RotateRunSlices(uint32_t depth, int threads);

// Output and input do not overlap. False when the volume was copied.
bool RotateVolume(uint8_t* output, const uint8_t* input, const uint32_t dims[3], const RotateSettings& settings,
                  RotateSourceMaps& maps, int threads);
