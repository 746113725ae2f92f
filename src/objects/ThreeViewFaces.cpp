/*
 * Turns an 8-bit voxel volume into the image of one face, as a single slice or as the average,
 * maximum or minimum along an axis, and lays out the flat filler rectangles around such a face.
 * For the projections the caller sizes the image from ThreeViewFaceShape first, since
 * ComputeThreeViewFace writes into the rows it is given. The fillers are a separate path:
 * ThreeViewFillerPatches picks the rectangles, then ThreeViewPatchRows cuts each one into rows of
 * points. No state is kept between calls.
 */
#include "objects/ThreeViewFaces.h"

#include <algorithm>
#include <cmath>

namespace {

// An offset read from a file can be anything; a filler of more steps than
// this is cut, not allocated.
constexpr double kMostPatchSteps = 65536.0;
// The most points of one filler rectangle.
constexpr double kMostPatchPoints = 65536.0;

// One step spans two voxels, so an extent of 1.0 over 100 voxels gives 50 steps. The negated test
// also sends NaN to 0, and the cap comes before the cast because converting an out-of-range double
// to int32_t is undefined.
int32_t PatchSteps(double extent, int32_t voxels)
{
    const double steps = extent * std::max(voxels, 1) / 2.0;
    if (!(steps > 0.0)) return 0;
    return static_cast<int32_t>(std::min(std::trunc(steps), kMostPatchSteps));
}

} // namespace

void ThreeViewFaceShape(int axis, const int32_t size[3], int32_t& columns, int32_t& rows)
{
    SliceShape(axis, size, columns, rows);
}

void ComputeThreeViewFace(const uint8_t* voxels, const int32_t size[3], int axis, uint32_t mode, double layer,
                          SliceImage& image)
{
    // Without voxels, or with an empty axis, the image keeps its former contents. This also keeps
    // depth above zero for the division in the average.
    if (!voxels || size[0] <= 0 || size[1] <= 0 || size[2] <= 0) return;
    if (mode == kThreeViewCrossSection) {
        ExtractSlice(voxels, size, axis, layer, image);
        return;
    }
    if (mode > kThreeViewMinimum) return;
    int32_t columns = 0, rows = 0;
    ThreeViewFaceShape(axis, size, columns, rows);
    // Only the row count is compared; each row must already hold the full number of columns, as
    // the loops below index it directly.
    if (static_cast<int32_t>(image.size()) != rows) return;
    const size_t nx = static_cast<size_t>(size[0]);
    const size_t ny = static_cast<size_t>(size[1]);
    const size_t nz = static_cast<size_t>(size[2]);
    const int32_t depth = size[axis];

    if (mode == kThreeViewAverage) {
        // Sums of up to 2^31 values of 255 fit in 64 bits.
        std::vector<std::vector<uint64_t>> sums(static_cast<size_t>(rows),
                                                std::vector<uint64_t>(static_cast<size_t>(columns), 0));
        for (size_t z = 0; z < nz; ++z)
            for (size_t y = 0; y < ny; ++y) {
                // x runs fastest, then y, then z: with a size of 4 x 3 x 2, the line at y = 1, z =
                // 1 starts at (1 * 3 + 1) * 4 = 16.
                const uint8_t* line = voxels + (z * ny + y) * nx;
                // The viewing axis is the one summed away: axis 0 leaves row z, column y; axis 1
                // leaves row z, column x; otherwise row y, column x remain.
                switch (axis) {
                case 0: {
                    uint64_t s = 0;
                    for (size_t x = 0; x < nx; ++x) s += line[x];
                    sums[z][y] += s;
                    break;
                }
                case 1:
                    for (size_t x = 0; x < nx; ++x) sums[z][x] += line[x];
                    break;
                default:
                    for (size_t x = 0; x < nx; ++x) sums[y][x] += line[x];
                    break;
                }
            }
        // The division drops the fraction, so voxels 1 and 2 average to 1.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                image[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    static_cast<uint8_t>(sums[static_cast<size_t>(r)][static_cast<size_t>(c)] /
                                         static_cast<uint64_t>(depth));
        return;
    }

    const bool largest = mode == kThreeViewMaximum;
    // Each start value is the one that any voxel equals or beats, so it cannot distort the result.
    const uint8_t start = largest ? 0 : 255;
    for (auto& row : image) std::fill(row.begin(), row.end(), start);
    const auto keep = [largest](uint8_t& into, uint8_t v) {
        if (largest ? v > into : v < into) into = v;
    };
    for (size_t z = 0; z < nz; ++z)
        for (size_t y = 0; y < ny; ++y) {
            const uint8_t* line = voxels + (z * ny + y) * nx;
            switch (axis) {
            case 0: {
                uint8_t& pixel = image[z][y];
                for (size_t x = 0; x < nx; ++x) keep(pixel, line[x]);
                break;
            }
            case 1: {
                std::vector<uint8_t>& row = image[z];
                for (size_t x = 0; x < nx; ++x) keep(row[x], line[x]);
                break;
            }
            default: {
                std::vector<uint8_t>& row = image[y];
                for (size_t x = 0; x < nx; ++x) keep(row[x], line[x]);
                break;
            }
            }
        }
}

// The face spans 0 to 1 in p and q, and op and oq are how far the fillers reach beyond it. With sp
// = 100 and op = 0.1, the plusP side runs from 0.98 to 1.1.
std::vector<ThreeViewPatch> ThreeViewFillerPatches(int32_t sp, int32_t sq, bool minusP, bool plusP, double op,
                                                   bool minusQ, bool plusQ, double oq)
{
    const double dp = std::max(sp, 1);
    const double dq = std::max(sq, 1);
    // Where the face's own mesh ends: it leaves out the last column and
    // reaches the last row only up to (rows - 1) / rows.
    const double lastP2 = 1.0 - 2.0 / dp;
    const double lastP1 = 1.0 - 1.0 / dp;
    const double lastQ = 1.0 - 1.0 / dq;
    std::vector<ThreeViewPatch> patches;
    if (minusP) patches.push_back({-op, 0.0, 0.0, 1.0});
    if (plusP) patches.push_back({lastP2, 1.0 + op, 0.0, 1.0});
    if (minusQ) patches.push_back({0.0, 1.0, -oq, 0.0});
    if (plusQ) patches.push_back({0.0, 1.0, lastQ, 1.0 + oq});
    // A corner is added only when both sides meeting there are. On the plusP side it starts one
    // column inside the edge, not two as the side filler does.
    if (minusP && minusQ) patches.push_back({-op, 0.0, -oq, 0.0});
    if (minusP && plusQ) patches.push_back({-op, 0.0, lastQ, 1.0 + oq});
    if (plusP && minusQ) patches.push_back({lastP1, 1.0 + op, -oq, 0.0});
    if (plusP && plusQ) patches.push_back({lastP1, 1.0 + op, lastQ, 1.0 + oq});
    return patches;
}

std::vector<ThreeViewPatchRow> ThreeViewPatchRows(const ThreeViewPatch& patch, int32_t sp, int32_t sq)
{
    const double dp = std::max(sp, 1);
    const double dq = std::max(sq, 1);
    int32_t np = PatchSteps(patch.p1 - patch.p0, sp);
    int32_t nq = PatchSteps(patch.q1 - patch.q0, sq);
    double stepP = 2.0 / dp;
    double stepQ = 2.0 / dq;
    // A filler is flat: past a bound, longer steps draw the same plane. An
    // offset from a file reaching far out on both axes would otherwise
    // have billions of points.
    const double points = (np + 1.0) * (nq + 1.0);
    if (points > kMostPatchPoints) {
        // Both counts shrink by the square root, so their product falls to about the bound: 1023
        // by 1023 steps give a factor of 4 and become 255 by 255. The steps are then stretched to
        // span the whole patch, and the minimum of 1 keeps those divisions valid.
        const double shrink = std::sqrt(points / kMostPatchPoints);
        np = std::max(1, static_cast<int32_t>(np / shrink));
        nq = std::max(1, static_cast<int32_t>(nq / shrink));
        stepP = (patch.p1 - patch.p0) / np;
        stepQ = (patch.q1 - patch.q0) / nq;
    }
    std::vector<ThreeViewPatchRow> rows;
    rows.reserve(static_cast<size_t>(nq) + 1);
    for (int32_t i = 0; i <= nq; ++i) {
        ThreeViewPatchRow row;
        row.qa = patch.q0 + i * stepQ;
        // The last band ends exactly at q1 and takes up whatever the whole steps leave over; it
        // has no height when they fit evenly.
        row.qb = i == nq ? patch.q1 : patch.q0 + (i + 1) * stepQ;
        row.ps.reserve(static_cast<size_t>(np) + 1);
        for (int32_t j = 0; j < np; ++j) row.ps.push_back(patch.p0 + j * stepP);
        // The closing point is p1 itself: for p from 0 to 1 with sp = 5, the points are 0, 0.4 and
        // 1.
        row.ps.push_back(patch.p1);
        rows.push_back(std::move(row));
    }
    return rows;
}
