/*
 * Blurs a volume as three one-dimensional passes, because a separable kernel needs only 2r + 1
 * taps per axis. A driver cuts the volume into z slabs and runs two phases: x and y inside each
 * slice, then z across slices once all slabs are done. The integer path moves from input to output
 * (x), to scratch (y) and back to output (z). The float path widens the input into a float volume,
 * uses a slice per slab as the intermediate, and narrows to bytes at the end. The tap sums
 * underneath have SSE2 loops with scalar loops for the remainder.
 */
#include "filters/BlurGaussPasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

namespace {

// Drops the fraction, so 127.9 gives 127. Goes through int32_t and does not saturate: the value
// must lie below 256, which the normalised weights provide.
inline uint8_t TruncToByte(float value) { return static_cast<uint8_t>(static_cast<int32_t>(value)); }

// Four floats of four bytes each from 16 bytes.
inline void WidenBytes(__m128i bytes, __m128 out[4])
{
    // Interleaving with zero extends the bytes without sign and keeps their order: out[0] holds
    // bytes 0..3, out[3] bytes 12..15.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    out[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
    out[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
    out[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
    out[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
}

// Sixteen bytes from sixteen floats in 0..255, truncated.
inline __m128i NarrowToBytes(__m128 a0, __m128 a1, __m128 a2, __m128 a3)
{
    // The truncating conversion matches the scalar cast in TruncToByte. For values in 0..255
    // neither pack saturates, and the bytes come out in argument order.
    const __m128i low = _mm_packs_epi32(_mm_cvttps_epi32(a0), _mm_cvttps_epi32(a1));
    const __m128i high = _mm_packs_epi32(_mm_cvttps_epi32(a2), _mm_cvttps_epi32(a3));
    return _mm_packus_epi16(low, high);
}

// dst[j] = trunc(sum over taps i of w[i] * src[j + i * stride]), j < n.
void SumTapsU8(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, const float* w, int32_t taps, size_t n,
               bool simd)
{
    // src is the first tap, not the centre, so callers pass the centre minus radius strides. With
    // weights 0.25, 0.5, 0.25, stride 1 and src 10, 20, 30, dst[0] is 2.5 + 10 + 7.5 = 20. Source
    // elements up to n - 1 + (taps - 1) * stride must be readable; the vector loop stops while a
    // full 16 remain, so it reads no further than that.
    size_t j = 0;
    if (simd) {
        for (; j + 16 <= n; j += 16) {
            __m128 sum[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
            const uint8_t* tap = src + j;
            for (int32_t i = 0; i < taps; ++i, tap += stride) {
                const __m128 weight = _mm_set1_ps(w[i]);
                __m128 values[4];
                WidenBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tap)), values);
                for (int k = 0; k < 4; ++k) sum[k] = _mm_add_ps(sum[k], _mm_mul_ps(weight, values[k]));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), NarrowToBytes(sum[0], sum[1], sum[2], sum[3]));
        }
    }
    for (; j < n; ++j) {
        float sum = 0.0f;
        const uint8_t* tap = src + j;
        for (int32_t i = 0; i < taps; ++i, tap += stride) sum += w[i] * static_cast<float>(*tap);
        dst[j] = TruncToByte(sum);
    }
}

// dst[j] = sum over taps i of w[i] * src[j + i * stride], j < n.
void SumTapsF(float* dst, const float* src, ptrdiff_t stride, const float* w, int32_t taps, size_t n, bool simd)
{
    size_t j = 0;
    if (simd) {
        // Four independent groups keep the adder busy; each lane is still
        // one voxel's sum in tap order.
        for (; j + 16 <= n; j += 16) {
            __m128 sum[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
            const float* tap = src + j;
            for (int32_t i = 0; i < taps; ++i, tap += stride) {
                const __m128 weight = _mm_set1_ps(w[i]);
                for (int k = 0; k < 4; ++k)
                    sum[k] = _mm_add_ps(sum[k], _mm_mul_ps(weight, _mm_loadu_ps(tap + 4 * k)));
            }
            for (int k = 0; k < 4; ++k) _mm_storeu_ps(dst + j + 4 * k, sum[k]);
        }
        // Takes the up to 15 voxels left in groups of four, leaving at most three for the scalar
        // loop.
        for (; j + 4 <= n; j += 4) {
            __m128 sum = _mm_setzero_ps();
            const float* tap = src + j;
            for (int32_t i = 0; i < taps; ++i, tap += stride)
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[i]), _mm_loadu_ps(tap)));
            _mm_storeu_ps(dst + j, sum);
        }
    }
    for (; j < n; ++j) {
        float sum = 0.0f;
        const float* tap = src + j;
        for (int32_t i = 0; i < taps; ++i, tap += stride) sum += w[i] * *tap;
        dst[j] = sum;
    }
}

void BytesToFloats(float* dst, const uint8_t* src, size_t n, bool simd)
{
    size_t j = 0;
    if (simd) {
        for (; j + 16 <= n; j += 16) {
            __m128 values[4];
            WidenBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j)), values);
            for (int k = 0; k < 4; ++k) _mm_storeu_ps(dst + j + 4 * k, values[k]);
        }
    }
    for (; j < n; ++j) dst[j] = static_cast<float>(src[j]);
}

// The one place where the float path loses its fractions; values must already lie in 0..255.
void FloatsToBytes(uint8_t* dst, const float* src, size_t n, bool simd)
{
    size_t j = 0;
    if (simd) {
        for (; j + 16 <= n; j += 16) {
            const __m128i bytes = NarrowToBytes(_mm_loadu_ps(src + j), _mm_loadu_ps(src + j + 4),
                                                _mm_loadu_ps(src + j + 8), _mm_loadu_ps(src + j + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), bytes);
        }
    }
    for (; j < n; ++j) dst[j] = TruncToByte(src[j]);
}

// The two overloads let BlurOrCopyLine serve bytes and floats alike. The kernel's weights must
// number 2 * radius + 1.
inline void SumTaps(uint8_t* dst, const uint8_t* src, size_t stride, const BlurKernel& k, size_t n, bool simd)
{
    SumTapsU8(dst, src, static_cast<ptrdiff_t>(stride), k.weights.data(), 2 * k.radius + 1, n, simd);
}

inline void SumTaps(float* dst, const float* src, size_t stride, const BlurKernel& k, size_t n, bool simd)
{
    SumTapsF(dst, src, static_cast<ptrdiff_t>(stride), k.weights.data(), 2 * k.radius + 1, n, simd);
}

// The y and z passes: line `index` of `count` (a row of a slice, or a whole
// slice) gets the kernel's sum over the lines around it when it lies
// strictly inside the radius from both ends, else a copy of the source line.
template <typename T>
void BlurOrCopyLine(T* dst, const T* src, size_t index, size_t count, size_t lineStep, size_t length,
                    const BlurKernel& k, bool simd)
{
    const uint64_t r = static_cast<uint64_t>(k.radius);
    if (index > r && index + r < count) {
        // Steps back r lines to the first tap; each tap is then a whole line further on.
        SumTaps(dst, src - r * lineStep, lineStep, k, length, simd);
    } else {
        std::memcpy(dst, src, length * sizeof(T));
    }
}

template <typename Worker, typename Make> void RunTwoPhases(int threads, uint32_t depth, Make make)
{
    // Slab i covers i * depth / count up to (i + 1) * depth / count, so neighbours meet without
    // gap or overlap: depth 10 on 4 workers gives 0-2, 2-5, 5-7, 7-10. With fewer slices than
    // workers some slabs are empty and their loops do nothing. The product is taken in 64 bits so
    // that it cannot wrap.
    const int count = ClampThreadCount(threads);
    std::vector<Worker> first;
    std::vector<Worker> second;
    first.reserve(static_cast<size_t>(count));
    second.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint32_t z0 = static_cast<uint32_t>(static_cast<uint64_t>(i) * depth / static_cast<uint64_t>(count));
        const uint32_t z1 =
            static_cast<uint32_t>(static_cast<uint64_t>(i + 1) * depth / static_cast<uint64_t>(count));
        // Run compares the pass with 0 only: 0 selects x and y, the 3 below selects z.
        first.push_back(make(static_cast<size_t>(i), z0, z1, 0));
        second.push_back(make(static_cast<size_t>(i), z0, z1, 3));
    }
    // The z pass reads the slices its neighbours wrote: it starts only when
    // every slab has finished x and y.
    RunWorkerTasks(count, count, [&](int, int task) { first[static_cast<size_t>(task)].Run(); });
    // The task number, not the thread, picks the worker object, so each slab is run once per phase
    // whichever thread takes it.
    RunWorkerTasks(count, count, [&](int, int task) { second[static_cast<size_t>(task)].Run(); });
}

} // namespace

float ClampBlurWidth(float width)
{
    if (!(width > 0.0f)) return 0.0f; // NaN too
    return std::min(width, kMaxBlurWidth);
}

// Samples exp(-l^2 / (2 * width)) for l from -radius to radius, then normalises. Width 1 gives
// radius 2 and raw weights 0.135, 0.607, 1, 0.607, 0.135 with sum 2.484, so the centre ends at
// about 0.403.
BlurKernel MakeBlurKernel(float width)
{
    BlurKernel kernel;
    const float s = ClampBlurWidth(width);
    // Handled apart because the exponent divides by the width.
    if (s == 0.0f) {
        kernel.weights = {1.0f};
        return kernel;
    }
    // At least 1 for every positive width: 0.5 gives radius 1 and 3 weights, 4.9 gives radius 5
    // and 11 weights.
    kernel.radius = static_cast<int32_t>(s) + 1;
    kernel.weights.resize(static_cast<size_t>(2 * kernel.radius + 1));
    float sum = 0.0f;
    for (int32_t l = -kernel.radius; l <= kernel.radius; ++l) {
        // In double: l * l passes 2^31 for the widest radius.
        const double square = static_cast<double>(l) * static_cast<double>(l);
        const float weight = static_cast<float>(std::exp(-square / (2.0 * static_cast<double>(s))));
        kernel.weights[static_cast<size_t>(l + kernel.radius)] = weight;
        sum += weight;
    }
    // Weights that add up to 1 keep the brightness of even areas and hold every sum within the
    // byte range the narrowing needs, apart from float rounding.
    for (float& weight : kernel.weights) weight /= sum;
    return kernel;
}

// ---- integer blur

void ThreadBluring::Run()
{
    // In the first phase output is only an intermediate: it takes the x result, which the y pass
    // reads into scratch. The second phase overwrites it with the final voxels.
    const size_t dx = slab.dims[0], dy = slab.dims[1], dz = slab.dims[2];
    const size_t slice = dx * dy;
    const BlurKernel* k = slab.kernels;
    uint8_t* output = slab.output;
    const uint8_t* input = slab.input;
    if (slab.pass == 0) {
        const size_t rx = static_cast<size_t>(k[0].radius);
        for (size_t z = slab.z0; z < slab.z1; ++z) {
            const size_t base = z * slice;
            for (size_t y = 0; y < dy; ++y) {
                const size_t row = base + y * dx;
                // With dx 20 and radius 5, voxels 0..4 and 15..19 are copied and the 10 between
                // are summed. A row of 10 or fewer has no voxel with all its taps inside and is
                // copied whole.
                if (dx > 2 * rx) {
                    std::memcpy(output + row, input + row, rx);
                    SumTaps(output + row + rx, input + row, 1, k[0], dx - 2 * rx, slab.simd);
                    std::memcpy(output + row + dx - rx, input + row + dx - rx, rx);
                } else {
                    std::memcpy(output + row, input + row, dx);
                }
            }
            // A separate loop, because a row's y taps reach r rows ahead: the x pass must have
            // finished the whole slice. All those rows lie in the same slice, so slabs do not wait
            // for each other here.
            for (size_t y = 0; y < dy; ++y)
                BlurOrCopyLine(scratch + base + y * dx, output + base + y * dx, y, dy, dx, dx, k[1], slab.simd);
        }
        return;
    }
    // Reads slices of scratch beyond the slab's own range but writes only its own slices of
    // output.
    for (size_t z = slab.z0; z < slab.z1; ++z)
        BlurOrCopyLine(output + z * slice, scratch + z * slice, z, dz, slice, slice, k[2], slab.simd);
}

// ---- float blur

void ThreadBluringF::Run()
{
    // First phase: input is widened into this slab's part of the volume, x goes from there into
    // the slice, and y goes back into the volume. Keeping x results in the slice stops a pass from
    // reading voxels it has already replaced.
    const size_t dx = slab.dims[0], dy = slab.dims[1], dz = slab.dims[2];
    const size_t sliceSize = dx * dy;
    const BlurKernel* k = slab.kernels;
    if (slab.pass == 0) {
        const size_t rx = static_cast<size_t>(k[0].radius);
        const int32_t tapsX = 2 * k[0].radius + 1;
        const float* wx = k[0].weights.data();
        // Voxels whose taps reach past an end of the row read the end voxel.
        const auto clampedSum = [&](const float* row, size_t x) {
            float sum = 0.0f;
            const int64_t last = static_cast<int64_t>(dx) - 1;
            for (int32_t i = 0; i < tapsX; ++i) {
                const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(x) - k[0].radius + i, 0, last);
                sum += wx[i] * row[at];
            }
            return sum;
        };
        for (size_t z = slab.z0; z < slab.z1; ++z) {
            float* layer = a + z * sliceSize;
            BytesToFloats(layer, slab.input + z * sliceSize, sliceSize, slab.simd);
            for (size_t y = 0; y < dy; ++y) {
                const float* source = layer + y * dx;
                float* row = slice + y * dx;
                // Splits the row into a clamped start, a plain middle and a clamped end. With
                // radius 5, dx 20 gives a middle of 5..14; dx 8 gives none, so 0..4 and 5..7 are
                // both clamped; dx 4 is finished by the first loop.
                const size_t middleBegin = std::min(rx, dx);
                const size_t middleEnd = dx > 2 * rx ? dx - rx : middleBegin;
                for (size_t x = 0; x < middleBegin; ++x) row[x] = clampedSum(source, x);
                if (middleEnd > middleBegin) SumTaps(row + rx, source, 1, k[0], middleEnd - middleBegin, slab.simd);
                for (size_t x = middleEnd; x < dx; ++x) row[x] = clampedSum(source, x);
            }
            for (size_t y = 0; y < dy; ++y)
                BlurOrCopyLine(layer + y * dx, slice + y * dx, y, dy, dx, dx, k[1], slab.simd);
        }
        return;
    }
    for (size_t z = slab.z0; z < slab.z1; ++z) {
        // The sum goes to the slab's own slice, not back into the volume, since other slices and
        // neighbouring slabs still need the y results there.
        BlurOrCopyLine(slice, a + z * sliceSize, z, dz, sliceSize, sliceSize, k[2], slab.simd);
        FloatsToBytes(slab.output + z * sliceSize, slice, sliceSize, slab.simd);
    }
}

// ---- drivers

void BlurVolumeInteger(uint8_t* output, const uint8_t* input, uint8_t* scratch, const uint32_t dims[3],
                       const BlurKernel kernels[3], int threads, bool simd)
{
    // The workers copy the sizes but hold pointers to kernels and buffers, which must stay alive
    // until both phases end. Scratch needs one byte per voxel.
    RunTwoPhases<ThreadBluring>(threads, dims[2], [&](size_t, uint32_t z0, uint32_t z1, int32_t pass) {
        return ThreadBluring({kernels, output, input, {dims[0], dims[1], dims[2]}, z0, z1, pass, simd}, scratch);
    });
}

void BlurVolumeFloat(uint8_t* output, const uint8_t* input, float* volume, float* slices, const uint32_t dims[3],
                     const BlurKernel kernels[3], int threads, bool simd)
{
    const size_t sliceSize = static_cast<size_t>(dims[0]) * dims[1];
    RunTwoPhases<ThreadBluringF>(threads, dims[2], [&](size_t slab, uint32_t z0, uint32_t z1, int32_t pass) {
        // Each slab owns its slice in both phases; the phases never overlap.
        float* slice = slices + slab * sliceSize;
        return ThreadBluringF({kernels, output, input, {dims[0], dims[1], dims[2]}, z0, z1, pass, simd}, volume, slice);
    });
}

uint64_t BlurFloatSliceCount(const uint32_t dims[3], int threads)
{
    // Counted in floats, one x-y slice per worker: 100 x 50 with 4 workers gives 20000. The clamp
    // must match the one in RunTwoPhases, whose slab numbers index this buffer.
    return static_cast<uint64_t>(ClampThreadCount(threads)) * dims[0] * dims[1];
}
