#include "filters/InvDiffusePasses.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"
#include "platform/PageMemory.h"

namespace {

std::atomic<uint64_t> diffuseAllocationLimit{0};

// A band's float buffer, taken straight from the system in large pages: the
// buffers are new in every pass, and on a virtual machine the page faults of
// first touching 8 bytes per voxel in small pages cost more than the
// transport itself.
class FloatPages {
public:
    FloatPages() = default;
    FloatPages(const FloatPages&) = delete;
    FloatPages& operator=(const FloatPages&) = delete;
    FloatPages(FloatPages&& other) noexcept : data_(other.data_), bytes_(other.bytes_)
    {
        other.data_ = nullptr;
        other.bytes_ = 0;
    }
    FloatPages& operator=(FloatPages&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    ~FloatPages() { platform::ReleasePages(data_, bytes_); }

    // False when the floats could not be had (or are above the test limit).
    bool Allocate(uint64_t count)
    {
        const uint64_t limit = diffuseAllocationLimit.load();
        if (count == 0 || count > SIZE_MAX / 2 / sizeof(float)) return false;
        if (limit != 0 && count * sizeof(float) > limit) return false;
        bytes_ = static_cast<size_t>(count) * sizeof(float);
        data_ = static_cast<float*>(platform::ReservePages(bytes_));
        if (!data_) {
            bytes_ = 0;
            return false;
        }
        platform::AdviseLargePages(data_, bytes_);
        return true;
    }
    float* get() const { return data_; }

private:
    float* data_ = nullptr;
    size_t bytes_ = 0;
};

struct Band {
    uint32_t y0 = 0;
    uint32_t y1 = 0;
    FloatPages source;
    FloatPages target;
};

// Columns of a band are walked this many at a time through all slices, so a
// step's seven source slices and three target slices stay in the cache; a
// whole band's slice (up to a megabyte at 512 x 512) did not, and one thread
// ran at the speed of memory.
constexpr size_t kColumnsPerStrip = 2048;

float Clamped(float value) { return value < 0.0f ? 0.0f : !(value <= 255.0f) ? 255.0f : value; }

// One slice's voxels of a strip, s and t at the strip's first voxel of the
// slice, b the distance between slices. Every voxel adds to both neighbours'
// targets, 0 to the one its density does not flow to: adding 0 changes no
// value, and without the branch the loop runs on vector registers. The
// additions still reach each target in the order below, own, above.
template <bool Wide, bool Halved>
void TransportSlice(const float* __restrict s, float* __restrict t, size_t b, size_t width)
{
    for (size_t i = 0; i < width; ++i) {
        const float v = s[i];
        float c;
        if constexpr (Wide)
            c = (s[i + 3 * b] + s[i + 2 * b] + s[i + b] - s[i - b] - s[i - 2 * b] - s[i - 3 * b]) / 768.0f;
        else
            c = (s[i + 2 * b] + s[i + b] - s[i - b] - s[i - 2 * b]) / 512.0f;
        c = c * ((256.0f - v) / 128.0f);
        if (c > 1.0f) c = 1.0f;
        if constexpr (Halved) c = static_cast<float>(c * 0.5);
        const bool up = c > 0.0f;
        const float moved = up ? c : -c;
        const float share = v * moved;
        t[i + b] += up ? share : 0.0f;
        t[i] = static_cast<float>(static_cast<double>(t[i]) + v * (1.0 - moved));
        t[i - b] += up ? 0.0f : share;
    }
}

// One iteration over the columns [first, end) of a band of b columns per
// slice, dz slices.
void TransportStrip(const float* s, float* t, size_t b, size_t dz, size_t first, size_t end)
{
    const size_t width = end - first;
    auto copySlice = [&](size_t z) { std::memcpy(t + z * b + first, s + z * b + first, width * sizeof(float)); };
    auto zeroSlice = [&](size_t z) { std::fill(t + z * b + first, t + z * b + end, 0.0f); };
    auto clampSlice = [&](size_t z) {
        for (float *p = t + z * b + first, *stop = t + z * b + end; p != stop; ++p) *p = Clamped(*p);
    };
    // The edge slices keep their values; the others only receive.
    copySlice(0);
    copySlice(1);
    copySlice(dz - 2);
    copySlice(dz - 1);
    zeroSlice(2);
    // Slices ascend in the outer loop: a voxel hears from below, then
    // itself, then from above; once slice z is done, slice z - 1 has heard
    // from all three and is clamped.
    for (size_t z = 2; z + 3 <= dz; ++z) {
        if (z + 4 <= dz) zeroSlice(z + 1);
        // Slices 2 and dz - 3 look two slices away and are halved, slice 3
        // looks two slices away; the others look three.
        const bool wide = z > 3 && z + 3 < dz;
        const bool halved = z == 2 || z + 3 == dz;
        const size_t from = z * b + first;
        if (wide)
            TransportSlice<true, false>(s + from, t + from, b, width);
        else if (halved)
            TransportSlice<false, true>(s + from, t + from, b, width);
        else
            TransportSlice<false, false>(s + from, t + from, b, width);
        clampSlice(z - 1);
    }
    clampSlice(0);
    for (size_t z = dz - 3; z < dz; ++z) clampSlice(z);
}

// One iteration over a band: `rows` rows of dx voxels per slice, dz slices.
void TransportBand(const float* s, float* t, size_t dx, size_t rows, size_t dz)
{
    const size_t b = dx * rows;
    for (size_t first = 0; first < b; first += kColumnsPerStrip)
        TransportStrip(s, t, b, dz, first, std::min(first + kColumnsPerStrip, b));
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
        if (!band.source.Allocate(uint64_t{band.y1 - band.y0} * dx * dz)) {
            passThrough();
            return InvDiffuseResult::kNoSourceBuffer;
        }
    }
    for (Band& band : bands) {
        if (!band.target.Allocate(uint64_t{band.y1 - band.y0} * dx * dz)) {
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
