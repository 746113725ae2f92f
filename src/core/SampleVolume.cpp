/*
 * Blends an 8-bit volume at a normalised point. Each axis is split into a cell index and a
 * fraction, then two neighbouring slices are blended in x and y and mixed along z.
 */
#include "core/SampleVolume.h"

#include <cmath>

namespace {

// The cell index of a normalised coordinate, or false outside [0, 1): the
// comparison is made before the conversion, so no huge value overflows it.
bool CellOf(double coordinate, uint32_t count, uint64_t& cell, double& fraction)
{
    if (!std::isfinite(coordinate) || coordinate < 0.0) return false;
    const double scaled = coordinate * count;
    // A count of 0 fails here as 0 < 0 is false, so an empty volume answers before any voxel is
    // read.
    if (!(scaled < count)) return false;
    // With count 4, coordinate 0.4 scales to 1.6: cell 1, fraction 0.6.
    cell = static_cast<uint64_t>(scaled);
    fraction = scaled - static_cast<double>(cell);
    return true;
}

} // namespace

double SampleVolumeTrilinear(uint32_t nx, uint32_t ny, uint32_t nz, double x, double y, double z,
                             const uint8_t* voxels)
{
    uint64_t i = 0, j = 0, k = 0;
    double a = 0.0, b = 0.0, c = 0.0;
    if (!CellOf(x, nx, i, a) || !CellOf(y, ny, j, b) || !CellOf(z, nz, k, c)) return 0.0;

    const uint64_t rowStride = nx;
    const uint64_t sliceStride = rowStride * ny;
    const uint64_t p = i + rowStride * (j + static_cast<uint64_t>(ny) * k);
    // Must precede the blend, which reads one voxel further along each axis.
    if (i == nx - 1u || j == ny - 1u || k == nz - 1u) return voxels[p];

    auto v = [voxels](uint64_t at) { return static_cast<double>(voxels[at]); };
    auto plane = [&](uint64_t at) {
        return (1.0 - b) * ((1.0 - a) * v(at) + a * v(at + 1)) +
               b * ((1.0 - a) * v(at + rowStride) + a * v(at + rowStride + 1));
    };
    return (1.0 - c) * plane(p) + c * plane(p + sliceStride);
}
