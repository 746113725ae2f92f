#include "filters/InvDiffusePasses.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

namespace {

std::atomic<uint64_t> diffuseAllocationLimit{0};

std::unique_ptr<float[]> TryAllocateFloats(uint64_t count)
{
    const uint64_t limit = diffuseAllocationLimit.load();
    if (count > SIZE_MAX / sizeof(float)) return nullptr;
    if (limit != 0 && count * sizeof(float) > limit) return nullptr;
    return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<size_t>(count)]);
}

struct Band {
    uint32_t y0 = 0;
    uint32_t y1 = 0;
    std::unique_ptr<float[]> source;
    std::unique_ptr<float[]> target;
};

// One iteration over a band: `rows` rows of dx voxels per slice, dz slices.
void TransportBand(const float* s, float* t, size_t dx, size_t rows, size_t dz)
{
    const size_t b = dx * rows;
    // The edge slices keep their values; the others only receive.
    std::memcpy(t, s, 2 * b * sizeof(float));
    std::memcpy(t + (dz - 2) * b, s + (dz - 2) * b, 2 * b * sizeof(float));
    std::fill(t + 2 * b, t + (dz - 2) * b, 0.0f);
    // Slices ascend in the outer loop: a voxel hears from below, then
    // itself, then from above.
    for (size_t z = 2; z + 3 <= dz; ++z) {
        const bool wide = z > 3 && z + 3 < dz;
        const bool halved = z == 2 || z + 3 == dz;
        const size_t first = z * b;
        for (size_t idx = first; idx < first + b; ++idx) {
            const float v = s[idx];
            float c;
            if (wide)
                c = (s[idx + 3 * b] + s[idx + 2 * b] + s[idx + b] - s[idx - b] - s[idx - 2 * b] - s[idx - 3 * b]) /
                    768.0f;
            else
                c = (s[idx + 2 * b] + s[idx + b] - s[idx - b] - s[idx - 2 * b]) / 512.0f;
            c = c * ((256.0f - v) / 128.0f);
            if (c > 1.0f) c = 1.0f;
            if (halved) c = static_cast<float>(c * 0.5);
            if (c > 0.0f) {
                t[idx + b] += v * c;
                t[idx] = static_cast<float>(static_cast<double>(t[idx]) + v * (1.0 - c));
            } else {
                const float down = -c;
                t[idx - b] += v * down;
                t[idx] = static_cast<float>(static_cast<double>(t[idx]) + v * (1.0 - down));
            }
        }
    }
    const size_t count = b * dz;
    for (size_t i = 0; i < count; ++i) {
        if (t[i] < 0.0f)
            t[i] = 0.0f;
        else if (!(t[i] <= 255.0f))
            t[i] = 255.0f;
    }
}

} // namespace

void SetInvDiffuseAllocationLimit(uint64_t bytes) { diffuseAllocationLimit.store(bytes); }

InvDiffuseResult InvDiffuseVolume(uint8_t* output, const uint8_t* input, const uint32_t dims[3], int32_t iterations,
                                  int threads)
{
    const size_t dx = dims[0], dy = dims[1], dz = dims[2];
    const size_t count = dx * dy * dz;
    auto passThrough = [&] {
        if (count != 0 && output != input) std::memcpy(output, input, count);
    };
    // With 4 slices or fewer every slice is an edge slice: nothing moves.
    if (count == 0 || dz < 5) {
        passThrough();
        return InvDiffuseResult::kPassedThrough;
    }
    const int32_t passes = std::max<int32_t>(iterations, 1);
    const uint32_t workers = static_cast<uint32_t>(ClampThreadCount(threads));
    std::vector<Band> bands;
    for (uint32_t i = 0; i < workers; ++i) {
        Band band;
        band.y0 = static_cast<uint32_t>(uint64_t{i} * dy / workers);
        band.y1 = static_cast<uint32_t>(uint64_t{i + 1} * dy / workers);
        // More threads than rows leave bands empty.
        if (band.y0 < band.y1) bands.push_back(std::move(band));
    }
    for (Band& band : bands) {
        band.source = TryAllocateFloats(uint64_t{band.y1 - band.y0} * dx * dz);
        if (!band.source) {
            passThrough();
            return InvDiffuseResult::kNoSourceBuffer;
        }
    }
    for (Band& band : bands) {
        band.target = TryAllocateFloats(uint64_t{band.y1 - band.y0} * dx * dz);
        if (!band.target) {
            passThrough();
            return InvDiffuseResult::kNoTargetBuffer;
        }
    }
    const size_t slice = dx * dy;
    RunWorkerTasks(static_cast<int>(bands.size()), static_cast<int>(bands.size()), [&](int, int task) {
        Band& band = bands[static_cast<size_t>(task)];
        const size_t rows = band.y1 - band.y0;
        const size_t run = rows * dx;
        float* s = band.source.get();
        float* t = band.target.get();
        for (size_t z = 0; z < dz; ++z) {
            const uint8_t* from = input + z * slice + band.y0 * dx;
            std::copy(from, from + run, s + z * run);
        }
        for (int32_t pass = 0; pass < passes; ++pass) {
            TransportBand(s, t, dx, rows, dz);
            std::swap(s, t);
        }
        // s holds the last iteration's result, within 0..255.
        for (size_t z = 0; z < dz; ++z) {
            uint8_t* to = output + z * slice + band.y0 * dx;
            const float* from = s + z * run;
            for (size_t i = 0; i < run; ++i) to[i] = static_cast<uint8_t>(static_cast<int32_t>(from[i]));
        }
    });
    return InvDiffuseResult::kDone;
}
