/*
 * Turns a clip range into voxel bounds and measures the mass, centroid and mean value inside them.
 * CenterOfMassRegionOf gives the region that MeasureCenterOfMass expects; the latter cuts it into
 * slabs, sums each slab in a worker task and combines the sums. Floating point enters only after
 * the last integer sum.
 */
#include "filters/CenterOfMassPasses.h"

#include <algorithm>
#include <cmath>

#include "core/WorkerPool.h"

namespace {

// The moments are sums of index times value; the half-voxel shift to the centres is added once, at
// the end.
struct SlabSums {
    uint64_t mass = 0;
    uint64_t moment[3] = {0, 0, 0};
};

int32_t VoxelBound(double fraction, uint32_t dim)
{
    // NaN counts as 0; the clamp keeps the product inside the volume.
    const double held = fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0;
    // Truncates: 0.25 of 10 voxels gives 2. A fraction of 1 gives dim itself, so an upper bound of
    // 1 takes in the last voxel.
    return static_cast<int32_t>(held * static_cast<double>(dim));
}

SlabSums SumSlab(const uint8_t* voxels, const uint32_t dims[3], const CenterOfMassRegion& region, int32_t z0,
                 int32_t z1)
{
    SlabSums sums;
    const uint64_t dx = dims[0];
    const uint64_t dy = dims[1];
    for (int32_t z = z0; z < z1; ++z) {
        uint64_t sliceMass = 0;
        for (int32_t y = region.lo[1]; y < region.hi[1]; ++y) {
            // The offset is computed in 64 bits, as a large volume has more voxels than 32 bits
            // can count.
            const uint8_t* row = voxels + dx * (static_cast<uint64_t>(y) + dy * static_cast<uint64_t>(z));
            // 32 bits hold a row's mass (65535 x 255) but not its moment.
            uint32_t rowMass = 0;
            uint64_t rowMoment = 0;
            for (int32_t x = region.lo[0]; x < region.hi[0]; ++x) {
                const uint32_t v = row[x];
                rowMass += v;
                rowMoment += static_cast<uint64_t>(static_cast<uint32_t>(x) * v);
            }
            sums.moment[0] += rowMoment;
            // The index y is the same along the whole row, so one product with the row's mass
            // replaces one per voxel; z does the same with the slice's mass.
            sums.moment[1] += static_cast<uint64_t>(y) * rowMass;
            sliceMass += rowMass;
        }
        sums.moment[2] += static_cast<uint64_t>(z) * sliceMass;
        sums.mass += sliceMass;
    }
    return sums;
}

} // namespace

CenterOfMassRegion CenterOfMassRegionOf(const double min[3], const double max[3], const uint32_t dims[3])
{
    CenterOfMassRegion region;
    for (int axis = 0; axis < 3; ++axis) {
        region.lo[axis] = VoxelBound(min[axis], dims[axis]);
        region.hi[axis] = VoxelBound(max[axis], dims[axis]);
    }
    return region;
}

std::vector<std::pair<int32_t, int32_t>> CenterOfMassSlabs(int32_t loZ, int32_t hiZ)
{
    std::vector<std::pair<int32_t, int32_t>> slabs;
    // Example: 5 to 20 gives [5, 13) and [13, 20).
    for (int32_t z = loZ; z < hiZ; z += kCenterOfMassSlab)
        slabs.emplace_back(z, std::min(z + kCenterOfMassSlab, hiZ));
    return slabs;
}

CenterOfMassResult MeasureCenterOfMass(const uint8_t* voxels, const uint32_t dims[3],
                                       const CenterOfMassRegion& region, int threads)
{
    CenterOfMassResult result;
    if (!voxels || region.IsEmpty()) return result;
    const auto slabs = CenterOfMassSlabs(region.lo[2], region.hi[2]);
    // Sized before the tasks start, so each task writes just its own element and no lock is
    // needed.
    std::vector<SlabSums> partial(slabs.size());
    RunWorkerTasks(threads, static_cast<int>(slabs.size()), [&](int, int task) {
        const auto& slab = slabs[static_cast<size_t>(task)];
        partial[static_cast<size_t>(task)] = SumSlab(voxels, dims, region, slab.first, slab.second);
    });
    SlabSums total;
    for (const SlabSums& slab : partial) {
        total.mass += slab.mass;
        for (int axis = 0; axis < 3; ++axis) total.moment[axis] += slab.moment[axis];
    }
    const double mass = static_cast<double>(total.mass);
    // Example: a single voxel of value 10 at x = 3 in a width of 8 has moment 30, and (30 + 5) /
    // 10 / 8 = 0.4375, which is 3.5 / 8.
    if (total.mass != 0)
        for (int axis = 0; axis < 3; ++axis)
            result.centroid[axis] =
                (static_cast<double>(total.moment[axis]) + 0.5 * mass) / mass / static_cast<double>(dims[axis]);
    // Not zero here, because an empty region has already returned.
    double count = 1.0;
    for (int axis = 0; axis < 3; ++axis) count *= static_cast<double>(region.hi[axis] - region.lo[axis]);
    result.mean = mass / count;
    return result;
}
