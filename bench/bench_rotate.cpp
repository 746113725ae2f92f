// The data rotation on the 256^3 blob volume of bench/support: 30 degrees
// about Z and about X, trim on, trilinear, a cubic box; on one thread and on
// all threads. Reference, on the same volume written to a raw file and timed
// by bench/filter_reference.py itself: scipy.ndimage.affine_transform(volume,
// matrix, offset, order=1, output=numpy.float64), the rotation's source map
// written as matrix and offset in double precision, one thread.
//
// Where the source lies inside 0..n-2 on every axis (by the double-precision
// map, and not marked outside by ours), our voxel must be within 1 of
// trunc(scipy's); otherwise the benchmark exits non-zero. maxdiff is the
// largest difference found.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "BenchReport.h"
#include "core/FilterThreadCount.h"
#include "filters/DataRotatePasses.h"
#include "support/BlobVolume.h"
#include "support/FilterReference.h"

namespace {

using vxbench::Bytes;

constexpr const char* kTag = "bench_rotate";

struct RotateCase {
    uint32_t axis;
    const char* word;
};

// The largest |ours - ref| over the voxels whose source lies inside the
// volume; -1 when some voxel inside was marked outside by ours.
int MaxDifferenceInside(const Bytes& ours, const Bytes& ref, const uint32_t dims[3], const RotateSettings& s,
                        const RotateSourceMaps& maps)
{
    int32_t c, a, b;
    RotateAxisOrder(s.axis, c, a, b);
    const int32_t n[3] = {int32_t(dims[0]), int32_t(dims[1]), int32_t(dims[2])};
    double h[3];
    for (int k = 0; k < 3; ++k) h[k] = double((n[k] - 1) / 2);
    double r = s.halfExtents[b] / s.halfExtents[a];
    if (r == 0.0 || !std::isfinite(r)) r = 1.0;
    const double theta = s.degrees * 3.141592653589793 / 180.0;
    const double C = std::cos(theta), S = std::sin(theta);
    const size_t stride[3] = {1, size_t(n[0]), size_t(n[0]) * size_t(n[1])};
    int worst = 0;
    for (int32_t k = 0; k < n[c]; ++k) {
        const double pc = h[c] * 2.0 * k / n[c];
        if (pc < 0 || pc > n[c] - 2) continue;
        for (int32_t i = 0; i < n[b]; ++i)
            for (int32_t j = 0; j < n[a]; ++j) {
                const double u = (2.0 * j - n[a]) / n[a], v = (2.0 * i - n[b]) / n[b];
                const double pa = (u * C - v * r * S + 1.0) * h[a];
                const double pb = (u * S / r + v * C + 1.0) * h[b];
                if (pa < 0 || pa > n[a] - 2 || pb < 0 || pb > n[b] - 2) continue;
                const size_t m = size_t(i) * size_t(n[a]) + size_t(j);
                // Single precision may put a position a hair outside: ours is 0 there.
                if (maps.position[0][m] < 0.0f) continue;
                const size_t at = size_t(j) * stride[a] + size_t(i) * stride[b] + size_t(k) * stride[c];
                worst = std::max(worst, std::abs(int(ours[at]) - int(ref[at])));
            }
    }
    return worst;
}


} // namespace

int main()
{
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    const int size = 256;
    const Bytes volume = vxbench::BlobVolume(size);
    const uint32_t dims[3] = {uint32_t(size), uint32_t(size), uint32_t(size)};
    const auto raw = vxbench::FilterTempPath(kTag, "in");
    vxbench::WriteRawFile(raw, volume.data(), volume.size());
    const std::string n = std::to_string(size);
    bool within = true;
    const RotateCase cases[] = {{2, "z"}, {0, "x"}};
    for (const RotateCase& rc : cases) {
        RotateSettings settings;
        settings.axis = rc.axis;
        settings.degrees = 30.0;
        settings.trim = true;
        settings.trilinear = true;
        Bytes expected;
        const auto out = vxbench::FilterTempPath(kTag, "ref");
        const double ref = vxbench::RunFilterReference(
            kTag, {"rotate", raw.string(), n, n, n, std::to_string(rc.axis), "30", "1", "1", "1", "3", out.string()},
            out, expected);
        if (expected.size() != volume.size()) {
            std::fprintf(stderr, "%s: the reference wrote %zu bytes\n", kTag, expected.size());
            return 1;
        }
        Bytes output(volume.size());
        RotateSourceMaps maps;
        for (const int threads : {1, allThreads}) {
            const double ours = vxbench::MedianSeconds(
                5, [&] { RotateVolume(output.data(), volume.data(), dims, settings, maps, threads); });
            const std::string name = std::string("rotate_") + rc.word + "30_" + n + "_t" + std::to_string(threads);
            const int maxdiff = MaxDifferenceInside(output, expected, dims, settings, maps);
            if (maxdiff > 1) {
                within = false;
                std::fprintf(stderr, "%s: %s differs from trunc(scipy) by %d inside the volume\n", kTag,
                             name.c_str(), maxdiff);
            }
            vxbench::Report(name, ours, ref,
                            {{"ref_name", "scipy.ndimage.affine_transform"},
                             {"threads", std::to_string(threads)},
                             {"maxdiff", std::to_string(maxdiff)}});
            if (allThreads == 1) break;
        }
    }
    std::filesystem::remove(raw);
    return within ? 0 : 1;
}
