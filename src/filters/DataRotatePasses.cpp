/*
 * Resamples an 8-bit volume turned about one of its axes, working backwards: for each destination
 * voxel it finds the source position and reads there. RotateVolume copies volumes too thin to
 * turn; otherwise it fills the position maps on the calling thread, then hands runs of slices to
 * the workers. The maps hold the part of a position that is the same for every slice, and a worker
 * adds its slice's offset. They are shared, so they must not change while workers run.
 */
#include "filters/DataRotatePasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

namespace {

constexpr uint32_t kRunSlices = 16;
constexpr float kOutside = -1.0f;

struct Geometry {
    int32_t n[3];
    float h[3];
    int32_t a, b, c;
};

// Refills the whole plane on every call, as angle, aspect or trim may differ even when the size
// does not. Elements lie row by row, m = i * na + j, and RotateRun has to index them the same way.
void BuildMaps(const Geometry& g, const RotateSettings& settings, RotateSourceMaps& maps)
{
    const int32_t na = g.n[g.a], nb = g.n[g.b];
    if (na != maps.sizeA || nb != maps.sizeB || maps.position[0].size() != size_t(na) * size_t(nb)) {
        for (auto& map : maps.position) map.assign(size_t(na) * size_t(nb), 0.0f);
        maps.sizeA = na;
        maps.sizeB = nb;
    }
    const float r = RotateAspect(settings);
    const double theta = settings.degrees * 3.141592653589793 / 180.0;
    const float C = static_cast<float>(std::cos(theta));
    const float S = static_cast<float>(std::sin(theta));
    const float inverseA = 1.0f / static_cast<float>(na);
    const float inverseR = 1.0f / r;
    float high[3], clampHigh[3];
    for (int k = 0; k < 3; ++k) {
        high[k] = static_cast<float>(g.n[k] - 2);
        clampHigh[k] = static_cast<float>(g.n[k] - 2.01);
    }
    for (int32_t i = 0; i < nb; ++i) {
        const float v = static_cast<float>(2 * i - nb) / static_cast<float>(nb);
        for (int32_t j = 0; j < na; ++j) {
            const float u = static_cast<float>(2 * j - na) * inverseA;
            // u and v are fractions of different half extents, and r converts between them. With r
            // = 2 and 90 degrees, u = 0.5 and v = 0 give G = 0 and E = 0.25: the same length is
            // half the fraction of an axis twice as long.
            const float G = u * C - v * r * S;
            const float E = u * S * inverseR + v * C;
            float p[3];
            for (int k = 0; k < 3; ++k) {
                // The rotation axis gets 0 here, hence its middle h; RotateRun adds the slice's
                // own offset later.
                const float along = k == g.a ? G : k == g.b ? E : 0.0f;
                p[k] = (along + 1.0f) * g.h[k];
            }
            const size_t m = size_t(i) * size_t(na) + size_t(j);
            if (settings.trim) {
                bool inside = true;
                // Comparisons with a not-a-number fail, so such positions count as outside. The
                // marker goes into all three maps, which lets RotatedVoxel test just one; kept
                // positions are 0 or more and cannot equal it.
                for (int k = 0; k < 3; ++k) inside = inside && p[k] >= 0.0f && p[k] <= high[k];
                for (int k = 0; k < 3; ++k) maps.position[k][m] = inside ? p[k] : kOutside;
            } else {
                for (int k = 0; k < 3; ++k) {
                    // The not-a-number test has to come first: both comparisons below would let it
                    // through to an integer cast, which is undefined for it.
                    float q = std::isnan(p[k]) ? 0.0f : p[k];
                    if (q < 0.0f) q = 0.0f;
                    if (q > clampHigh[k]) q = clampHigh[k];
                    maps.position[k][m] = q;
                }
            }
        }
    }
}

// Cells are held inside the volume, which only matters where a rounding
// would have put a position on the last voxel.
int32_t Cell(float position, int32_t last)
{
    const int32_t cell = static_cast<int32_t>(position);
    return std::clamp(cell, 0, std::max(last, 0));
}

// Cells stop at n - 2 so that the upper neighbour exists: at x = 98 of 100 voxels the cell is 98,
// the fraction 0 and the neighbour 99.
uint8_t SampleTrilinear(const uint8_t* in, const int32_t n[3], float x, float y, float z)
{
    const int32_t X0 = Cell(x, n[0] - 2), Y0 = Cell(y, n[1] - 2), Z0 = Cell(z, n[2] - 2);
    const float f = x - static_cast<float>(X0), g = y - static_cast<float>(Y0), h = z - static_cast<float>(Z0);
    const size_t sx = n[0] > 1 ? 1 : 0;
    const size_t sy = n[1] > 1 ? size_t(n[0]) : 0;
    const size_t sz = n[2] > 1 ? size_t(n[0]) * size_t(n[1]) : 0;
    const uint8_t* p = in + size_t(X0) + size_t(Y0) * size_t(n[0]) + size_t(Z0) * size_t(n[0]) * size_t(n[1]);
    const float v000 = p[0], v100 = p[sx], v010 = p[sy], v110 = p[sx + sy];
    const float v001 = p[sz], v101 = p[sx + sz], v011 = p[sy + sz], v111 = p[sx + sy + sz];
    const float value = (1 - h) * ((1 - g) * ((1 - f) * v000 + f * v100) + g * ((1 - f) * v010 + f * v110)) +
                        h * ((1 - g) * ((1 - f) * v001 + f * v101) + g * ((1 - f) * v011 + f * v111));
    // Written as a negation so that a not-a-number also gives 0.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int32_t>(value));
}

// One destination voxel, at plane element m and slice offsets `add`.
inline uint8_t RotatedVoxel(const uint8_t* in, const Geometry& g, const RotateSettings& settings,
                            const float* const map[3], size_t m, const float add[3], const size_t stride[3])
{
    // Has to precede the slice offset, which could hide the marker.
    if (settings.trim && map[0][m] == kOutside) return 0;
    const float x = map[0][m] + add[0], y = map[1][m] + add[1], z = map[2][m] + add[2];
    if (settings.trilinear) return SampleTrilinear(in, g.n, x, y, z);
    const int32_t X = Cell(x, g.n[0] - 1), Y = Cell(y, g.n[1] - 1), Z = Cell(z, g.n[2] - 1);
    return in[size_t(X) + size_t(Y) * stride[1] + size_t(Z) * stride[2]];
}

// The loops are nested so that the innermost one walks the destination's
// X axis: along the rotation plane's first axis (rotation about Z), its
// second (about Y) or the slices themselves (about X). Walking a Y-Z plane
// slice by slice made every read of the source and every write a cache miss
// of its own, three times slower. Each voxel is computed the same way in any
// order, so the bytes do not change.
void RotateRun(uint8_t* out, const uint8_t* in, const Geometry& g, const RotateSettings& settings,
               const RotateSourceMaps& maps, int32_t first, int32_t end)
{
    const int32_t na = g.n[g.a], nb = g.n[g.b], nc = g.n[g.c];
    size_t stride[3];
    stride[0] = 1;
    stride[1] = size_t(g.n[0]);
    stride[2] = size_t(g.n[0]) * size_t(g.n[1]);
    const float* const map[3] = {maps.position[0].data(), maps.position[1].data(), maps.position[2].data()};
    // Completes the middle position held in the map: of 100 slices, slice 75 has w = 0.5, so 24.5
    // is added to 49 and the source lies at 73.5.
    auto sliceAdd = [&](int32_t k, float add[3]) {
        const float w = static_cast<float>(2 * k - nc) / static_cast<float>(nc);
        for (int axis = 0; axis < 3; ++axis) add[axis] = axis == g.c ? w * g.h[axis] : 0.0f;
    };
    auto at = [&](int32_t j, int32_t i, int32_t k) {
        return size_t(j) * stride[g.a] + size_t(i) * stride[g.b] + size_t(k) * stride[g.c];
    };
    if (g.c == 0) {
        std::vector<float> adds(size_t(end - first) * 3);
        for (int32_t k = first; k < end; ++k) sliceAdd(k, &adds[size_t(k - first) * 3]);
        for (int32_t i = 0; i < nb; ++i)
            for (int32_t j = 0; j < na; ++j) {
                const size_t m = size_t(i) * size_t(na) + size_t(j);
                // k is the absolute X index, so runs share rows but write separate bytes: the run
                // from 16 to 32 fills bytes 16 to 31 of each row.
                uint8_t* row = out + at(j, i, 0);
                for (int32_t k = first; k < end; ++k)
                    row[k] = RotatedVoxel(in, g, settings, map, m, &adds[size_t(k - first) * 3], stride);
            }
        return;
    }
    for (int32_t k = first; k < end; ++k) {
        float add[3];
        sliceAdd(k, add);
        if (g.b == 0) {
            for (int32_t j = 0; j < na; ++j)
                for (int32_t i = 0; i < nb; ++i)
                    out[at(j, i, k)] = RotatedVoxel(in, g, settings, map, size_t(i) * size_t(na) + size_t(j), add,
                                                    stride);
        } else {
            for (int32_t i = 0; i < nb; ++i)
                for (int32_t j = 0; j < na; ++j)
                    out[at(j, i, k)] = RotatedVoxel(in, g, settings, map, size_t(i) * size_t(na) + size_t(j), add,
                                                    stride);
        }
    }
}

} // namespace

// Each triple is a cyclic step of X, Y, Z, which keeps the sense of a positive angle the same
// about every axis.
void RotateAxisOrder(uint32_t axis, int32_t& c, int32_t& a, int32_t& b)
{
    switch (axis) {
    case 1: c = 1, a = 2, b = 0; break;
    case 2: c = 2, a = 0, b = 1; break;
    default: c = 0, a = 1, b = 2; break;
    }
}

float RotateAspect(const RotateSettings& settings)
{
    int32_t c, a, b;
    RotateAxisOrder(settings.axis, c, a, b);
    const float r = static_cast<float>(settings.halfExtents[b] / settings.halfExtents[a]);
    // BuildMaps divides by r, so 0 and non-finite ratios must not get out. Half extents 1, 2, 4
    // with axis 0 give 4 / 2 = 2.
    return (r == 0.0f || !std::isfinite(r)) ? 1.0f : r;
}

uint32_t RotateRunSlices(uint32_t depth, int threads)
{
    return ClampThreadCount(threads) <= 1 ? std::max<uint32_t>(depth, 1) : kRunSlices;
}

bool RotateVolume(uint8_t* output, const uint8_t* input, const uint32_t dims[3], const RotateSettings& settings,
                  RotateSourceMaps& maps, int threads)
{
    const size_t count = size_t(dims[0]) * dims[1] * dims[2];
    if (dims[0] < 2 || dims[1] < 2 || dims[2] < 2) {
        if (count != 0 && output != input) std::memcpy(output, input, count);
        return false;
    }
    Geometry g;
    for (int k = 0; k < 3; ++k) {
        g.n[k] = static_cast<int32_t>(dims[k]);
        g.h[k] = static_cast<float>((g.n[k] - 1) / 2);
    }
    RotateAxisOrder(settings.axis, g.c, g.a, g.b);
    BuildMaps(g, settings, maps);
    const uint32_t depth = dims[g.c];
    const uint32_t run = RotateRunSlices(depth, threads);
    // Rounds up to keep a short last run: 40 slices in runs of 16 make 3 tasks, the last covering
    // 32 to 39.
    const int tasks = static_cast<int>((depth + run - 1) / run);
    // The lambda refers to locals of this function, so the call has to finish every task before it
    // returns.
    RunWorkerTasks(std::min(ClampThreadCount(threads), tasks), tasks, [&](int, int task) {
        const uint32_t first = uint32_t(task) * run;
        const uint32_t end = std::min(first + run, depth);
        RotateRun(output, input, g, settings, maps, int32_t(first), int32_t(end));
    });
    return true;
}
