#pragma once
// The centre-of-mass measure of a volume region: the density-weighted mean
// of the voxel centres and the mean voxel value.
//
// The clip range (fractions of the volume, 0..1 per axis) is held to 0..1
// and turned into half-open voxel ranges lo = trunc(min * d),
// hi = trunc(max * d); a region empty or inverted on some axis measures
// nothing: centroid (0, 0, 0), mean 0.
//
// The z range is cut into slabs of 8 slices (the last one shorter), each a
// task on the worker pool. A slab sums its voxels, and its voxels times
// their x, y and z indices, in 64-bit integers, which are exact for any
// volume the program can hold; the slabs' sums are added in slab order. So
// the result is the same for every thread count, and the first moment of
// axis i is sum(i * v) + 0.5 * sum(v), the voxel centres at i + 0.5.
//
// The centroid is that moment over the mass, divided by the dimension: the
// position in the volume's unit cube measured from its low corner. A region
// without mass gives (0, 0, 0). The mean is the mass over the region's voxel
// count. No wx, no GL: the entry and the benchmark call it alike.
#include <cstdint>
#include <utility>
#include <vector>

struct CenterOfMassRegion {
    int32_t lo[3] = {0, 0, 0};
    int32_t hi[3] = {0, 0, 0};
    bool IsEmpty() const { return hi[0] <= lo[0] || hi[1] <= lo[1] || hi[2] <= lo[2]; }
};

struct CenterOfMassResult {
    double centroid[3] = {0.0, 0.0, 0.0};
    double mean = 0.0;
};

constexpr int32_t kCenterOfMassSlab = 8;

// The voxel ranges of the clip range, held to the volume.
CenterOfMassRegion CenterOfMassRegionOf(const double min[3], const double max[3], const uint32_t dims[3]);
// The slabs [first, end) of the z range, in order; none for an empty range.
std::vector<std::pair<int32_t, int32_t>> CenterOfMassSlabs(int32_t loZ, int32_t hiZ);
// Measures the region of the 8-bit volume (x fastest) on up to `threads` workers.
CenterOfMassResult MeasureCenterOfMass(const uint8_t* voxels, const uint32_t dims[3],
                                       const CenterOfMassRegion& region, int threads);
