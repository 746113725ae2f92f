#include "objects/CrossSectionSlice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

namespace {

constexpr int32_t kRowsPerThread = 64;
constexpr double kSliceReliefUnit = 4096.0;

// Every element is written afterwards: arrays already of the shape are kept
// as they are, so a slice taken again costs no allocation.
void ShapeRows(NormalRows& rows, int32_t b, int32_t a)
{
    rows.resize(static_cast<size_t>(b));
    for (auto& row : rows) row.resize(static_cast<size_t>(a));
}

// One row of normals, its differences and normalisation in one pass: the
// arrays are written once each, not filled with slopes and read back. The
// rows below and above are the row's neighbours (at a border the row itself
// and its one neighbour, with ky 1 instead of 0.5). Every pixel takes the
// same operations in the same order as the plain formula, (X, Y, 1)
// normalised by a square root and three divisions, so the vector paths give
// the scalar doubles: their square root and division round exactly as the
// scalar ones.
struct NormalRowArgs {
    const uint8_t* below;
    const uint8_t* row;
    const uint8_t* above;
    double ky;
    double* x;
    double* y;
    double* z;
    int32_t a;
    double minusSx;
    double minusSy;
    bool invert;
};

inline void NormalPixel(const NormalRowArgs& r, int32_t c, double gx)
{
    const double gy = static_cast<double>(static_cast<int>(r.above[c]) - static_cast<int>(r.below[c])) * r.ky;
    const double nx = r.minusSx * gx;
    const double ny = r.minusSy * gy;
    const double length = std::sqrt(nx * nx + ny * ny + 1.0);
    double vz = 1.0 / length;
    double vx = nx / length;
    double vy = ny / length;
    if (r.invert) {
        vx = -vx;
        vy = -vy;
        vz = -vz;
    }
    r.x[c] = vx;
    r.y[c] = vy;
    r.z[c] = vz;
}

double RowDiff(const uint8_t* p, int32_t high, int32_t low)
{
    return static_cast<double>(static_cast<int>(p[high]) - static_cast<int>(p[low]));
}

// The inner columns [1, a - 1) from `c` on, one at a time.
void NormalInnerScalar(const NormalRowArgs& r, int32_t c)
{
    for (; c + 1 < r.a; ++c) NormalPixel(r, c, RowDiff(r.row, c + 1, c - 1) * 0.5);
}

#if defined(__SSE2__)
// Two inner columns at a time; returns the first column it left.
int32_t NormalInnerSSE2(const NormalRowArgs& r)
{
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d ky = _mm_set1_pd(r.ky);
    const __m128d minusSx = _mm_set1_pd(r.minusSx);
    const __m128d minusSy = _mm_set1_pd(r.minusSy);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d sign = _mm_set1_pd(r.invert ? -0.0 : 0.0);
    int32_t c = 1;
    for (; c + 3 <= r.a; c += 2) {
        const __m128d right = _mm_set_pd(r.row[c + 2], r.row[c + 1]);
        const __m128d left = _mm_set_pd(r.row[c], r.row[c - 1]);
        const __m128d up = _mm_set_pd(r.above[c + 1], r.above[c]);
        const __m128d down = _mm_set_pd(r.below[c + 1], r.below[c]);
        // Differences of bytes are exact in doubles whichever way taken.
        const __m128d nx = _mm_mul_pd(minusSx, _mm_mul_pd(_mm_sub_pd(right, left), half));
        const __m128d ny = _mm_mul_pd(minusSy, _mm_mul_pd(_mm_sub_pd(up, down), ky));
        const __m128d length = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, nx), _mm_mul_pd(ny, ny)), one));
        _mm_storeu_pd(r.z + c, _mm_xor_pd(_mm_div_pd(one, length), sign));
        _mm_storeu_pd(r.x + c, _mm_xor_pd(_mm_div_pd(nx, length), sign));
        _mm_storeu_pd(r.y + c, _mm_xor_pd(_mm_div_pd(ny, length), sign));
    }
    return c;
}
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VOXLUME_SLICE_AVX2 1
// Eight inner columns at a time where the processor has AVX2 (no fused
// multiply-add: it would round the squares' sum differently). Helpers take
// the target themselves: a lambda would not inherit it.
__attribute__((target("avx2"))) inline __m256i Bytes8AVX2(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline void FinishAVX2(const NormalRowArgs& r, __m256d nx, __m256d ny, __m256d sign,
                                                       int32_t at)
{
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d length =
        _mm256_sqrt_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(nx, nx), _mm256_mul_pd(ny, ny)), one));
    _mm256_storeu_pd(r.z + at, _mm256_xor_pd(_mm256_div_pd(one, length), sign));
    _mm256_storeu_pd(r.x + at, _mm256_xor_pd(_mm256_div_pd(nx, length), sign));
    _mm256_storeu_pd(r.y + at, _mm256_xor_pd(_mm256_div_pd(ny, length), sign));
}

__attribute__((target("avx2"))) int32_t NormalInnerAVX2(const NormalRowArgs& r)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d ky = _mm256_set1_pd(r.ky);
    const __m256d minusSx = _mm256_set1_pd(r.minusSx);
    const __m256d minusSy = _mm256_set1_pd(r.minusSy);
    const __m256d sign = _mm256_set1_pd(r.invert ? -0.0 : 0.0);
    int32_t c = 1;
    // Columns c..c+7 read bytes c-1..c+8, all inside the row.
    for (; c + 9 <= r.a; c += 8) {
        const __m256i dx = _mm256_sub_epi32(Bytes8AVX2(r.row + c + 1), Bytes8AVX2(r.row + c - 1));
        const __m256i dy = _mm256_sub_epi32(Bytes8AVX2(r.above + c), Bytes8AVX2(r.below + c));
        const __m256d dxLow = _mm256_cvtepi32_pd(_mm256_castsi256_si128(dx));
        const __m256d dxHigh = _mm256_cvtepi32_pd(_mm256_extracti128_si256(dx, 1));
        const __m256d dyLow = _mm256_cvtepi32_pd(_mm256_castsi256_si128(dy));
        const __m256d dyHigh = _mm256_cvtepi32_pd(_mm256_extracti128_si256(dy, 1));
        FinishAVX2(r, _mm256_mul_pd(minusSx, _mm256_mul_pd(dxLow, half)),
                   _mm256_mul_pd(minusSy, _mm256_mul_pd(dyLow, ky)), sign, c);
        FinishAVX2(r, _mm256_mul_pd(minusSx, _mm256_mul_pd(dxHigh, half)),
                   _mm256_mul_pd(minusSy, _mm256_mul_pd(dyHigh, ky)), sign, c + 4);
    }
    return c;
}

bool HasAVX2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

std::atomic<int> widestPath{2};

void NormalRow(const NormalRowArgs& r)
{
    const int32_t a = r.a;
    NormalPixel(r, 0, RowDiff(r.row, 1, 0));
    int32_t c = 1;
    [[maybe_unused]] const int widest = widestPath.load(std::memory_order_relaxed);
#if defined(VOXLUME_SLICE_AVX2)
    if (widest >= 2 && HasAVX2()) c = NormalInnerAVX2(r);
#endif
#if defined(__SSE2__)
    if (widest >= 1 && c == 1) c = NormalInnerSSE2(r);
#endif
    NormalInnerScalar(r, c);
    if (a > 1) NormalPixel(r, a - 1, RowDiff(r.row, a - 1, a - 2));
}

// Rows [first, end) of the arrays; rows 0 and b - 1 take one-sided
// differences across the rows.
void FillNormalRows(const SliceImage& p, NormalRows& x, NormalRows& y, NormalRows& z, int32_t a, int32_t b,
                    int32_t first, int32_t end, double sx, double sy, bool invert)
{
    for (int32_t r = first; r < end; ++r) {
        const size_t row = static_cast<size_t>(r);
        const bool top = r == 0, bottom = r == b - 1;
        NormalRowArgs args{};
        args.below = p[top ? row : row - 1].data();
        args.row = p[row].data();
        args.above = p[bottom ? row : row + 1].data();
        args.ky = top || bottom ? 1.0 : 0.5;
        args.x = x[row].data();
        args.y = y[row].data();
        args.z = z[row].data();
        args.a = a;
        args.minusSx = -sx;
        args.minusSy = -sy;
        args.invert = invert;
        NormalRow(args);
    }
}

#if defined(__SSE2__)
// Sixteen pixels of a contiguous row at a time, each (w0 a + f b) in single
// precision and truncated as the scalar loop does; the saturating packs only
// hold what the mix already keeps within 0..255. Returns the first column
// left.
int32_t MixContiguousSSE2(const uint8_t* a, const uint8_t* b, uint8_t* to, int32_t columns, float w0, float f)
{
    const __m128 weight0 = _mm_set1_ps(w0);
    const __m128 weight1 = _mm_set1_ps(f);
    const __m128i zero = _mm_setzero_si128();
    const auto mix = [&](__m128i a16, __m128i b16, bool high) {
        const __m128i a32 = high ? _mm_unpackhi_epi16(a16, zero) : _mm_unpacklo_epi16(a16, zero);
        const __m128i b32 = high ? _mm_unpackhi_epi16(b16, zero) : _mm_unpacklo_epi16(b16, zero);
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(weight0, _mm_cvtepi32_ps(a32)),
                                           _mm_mul_ps(weight1, _mm_cvtepi32_ps(b32))));
    };
    int32_t c = 0;
    for (; c + 16 <= columns; c += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
        const __m128i aLow = _mm_unpacklo_epi8(va, zero), aHigh = _mm_unpackhi_epi8(va, zero);
        const __m128i bLow = _mm_unpacklo_epi8(vb, zero), bHigh = _mm_unpackhi_epi8(vb, zero);
        const __m128i low = _mm_packs_epi32(mix(aLow, bLow, false), mix(aLow, bLow, true));
        const __m128i high = _mm_packs_epi32(mix(aHigh, bHigh, false), mix(aHigh, bHigh, true));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c), _mm_packus_epi16(low, high));
    }
    return c;
}
#endif

} // namespace

void LimitSliceNormalPaths(int widest) { widestPath.store(std::clamp(widest, 0, 2), std::memory_order_relaxed); }

void SliceShape(int axis, const int32_t size[3], int32_t& columns, int32_t& rows)
{
    switch (axis) {
    case 0: columns = size[1]; rows = size[2]; break;
    case 1: columns = size[0]; rows = size[2]; break;
    default: columns = size[0]; rows = size[1]; break;
    }
}

double HoldLayer(double layer, int32_t n)
{
    if (!(layer > 0.0)) return 0.0;
    const double last = static_cast<double>(std::max(n - 1, 0));
    return std::min(layer, last);
}

void ExtractSlice(const uint8_t* voxels, const int32_t size[3], int axis, double layer, SliceImage& slice)
{
    if (axis < 0 || axis > 2) axis = 2;
    int32_t columns = 0, rows = 0;
    SliceShape(axis, size, columns, rows);
    const int32_t n = size[axis];
    if (!voxels || columns <= 0 || rows <= 0 || n <= 0) {
        slice.clear();
        return;
    }
    slice.resize(static_cast<size_t>(rows));
    for (auto& row : slice) row.resize(static_cast<size_t>(columns));

    layer = HoldLayer(layer, n);
    int32_t k0 = static_cast<int32_t>(layer + 1e-6);
    k0 = std::clamp(k0, 0, n - 1);
    const int32_t k1 = std::min(k0 + 1, n - 1);
    const float f = static_cast<float>(layer - k0);
    const float w0 = 1.0f - f;

    const uint64_t sx = static_cast<uint64_t>(size[0]);
    const uint64_t sxy = sx * static_cast<uint64_t>(size[1]);
    // Offsets of pixel (row, column) and of the layer, by axis.
    uint64_t rowStep = 0, columnStep = 0, layerStep = 0;
    switch (axis) {
    case 0: rowStep = sxy; columnStep = sx; layerStep = 1; break;
    case 1: rowStep = sxy; columnStep = 1; layerStep = sx; break;
    default: rowStep = sx; columnStep = 1; layerStep = sxy; break;
    }
    const uint8_t* first = voxels + layerStep * static_cast<uint64_t>(k0);
    const uint8_t* second = voxels + layerStep * static_cast<uint64_t>(k1);
    for (int32_t r = 0; r < rows; ++r) {
        std::vector<uint8_t>& out = slice[static_cast<size_t>(r)];
        const uint64_t rowOffset = rowStep * static_cast<uint64_t>(r);
        if (f == 0.0f) {
            if (columnStep == 1) {
                std::memcpy(out.data(), first + rowOffset, static_cast<size_t>(columns));
                continue;
            }
            for (int32_t c = 0; c < columns; ++c) out[static_cast<size_t>(c)] = first[rowOffset + columnStep * static_cast<uint64_t>(c)];
            continue;
        }
        const uint8_t* a = first + rowOffset;
        const uint8_t* b = second + rowOffset;
        uint8_t* to = out.data();
        // f lies in 0..1, so the mix stays within the two bytes; the clamp
        // only guards the truncation.
        if (columnStep == 1) {
            int32_t c = 0;
#if defined(__SSE2__)
            c = MixContiguousSSE2(a, b, to, columns, w0, f);
#endif
            for (; c < columns; ++c)
                to[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(w0 * static_cast<float>(a[c]) + f * static_cast<float>(b[c])), 0, 255));
            continue;
        }
        for (int32_t c = 0; c < columns; ++c) {
            const uint64_t at = columnStep * static_cast<uint64_t>(c);
            to[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(w0 * static_cast<float>(a[at]) + f * static_cast<float>(b[at])), 0, 255));
        }
    }
}

void ThreadCalcNormal::Prepare(const SliceImage* image, NormalRows* x, NormalRows* y, NormalRows* z, int32_t width,
                               int32_t firstRow, int32_t endRow, double scaleX, double scaleY, bool negate)
{
    slice = image;
    normalX = x;
    normalY = y;
    normalZ = z;
    a = width;
    first = firstRow;
    end = endRow;
    sx = scaleX;
    sy = scaleY;
    invert = negate;
}

int ThreadCalcNormal::Entry()
{
    FillNormalRows(*slice, *normalX, *normalY, *normalZ, a, static_cast<int32_t>(slice->size()), first, end, sx, sy,
                   invert);
    return 0;
}

NormalBatchPlan PlanNormalBatches(int32_t rows, int32_t threads)
{
    NormalBatchPlan plan;
    const int32_t n = ClampThreadCount(threads);
    for (int64_t start = 1; start < rows - 1; start += static_cast<int64_t>(kRowsPerThread) * n) {
        int32_t inBatch = 0;
        for (int32_t t = 0; t < n; ++t) {
            const int64_t s = start + static_cast<int64_t>(kRowsPerThread) * t;
            if (s > rows - 2) break;
            const int64_t e = std::min<int64_t>(s + kRowsPerThread, rows - 1);
            plan.ranges.emplace_back(static_cast<int32_t>(s), static_cast<int32_t>(e));
            ++inBatch;
        }
        plan.batchSizes.push_back(inBatch);
    }
    return plan;
}

void CalcSliceNormals(const SliceImage& slice, NormalRows& x, NormalRows& y, NormalRows& z, int32_t a, int32_t b,
                      double scale, bool invert, int threads)
{
    if (a < 2 || b < 2 || slice.size() < static_cast<size_t>(b)) {
        x.clear();
        y.clear();
        z.clear();
        return;
    }
    for (int32_t r = 0; r < b; ++r)
        if (slice[static_cast<size_t>(r)].size() < static_cast<size_t>(a)) {
            x.clear();
            y.clear();
            z.clear();
            return;
        }
    ShapeRows(x, b, a);
    ShapeRows(y, b, a);
    ShapeRows(z, b, a);

    // The border rows here, the inner ones in the batches; each pixel of
    // the arrays is written once, by one thread.
    const double sx = scale * a / kSliceReliefUnit;
    const double sy = scale * b / kSliceReliefUnit;
    FillNormalRows(slice, x, y, z, a, b, 0, 1, sx, sy, invert);
    FillNormalRows(slice, x, y, z, a, b, b - 1, b, sx, sy, invert);
    const NormalBatchPlan plan = PlanNormalBatches(b, threads);
    size_t next = 0;
    for (int32_t inBatch : plan.batchSizes) {
        std::vector<ThreadCalcNormal> workers(static_cast<size_t>(inBatch));
        for (ThreadCalcNormal& worker : workers) {
            const auto [first, end] = plan.ranges[next++];
            worker.Prepare(&slice, &x, &y, &z, a, first, end, sx, sy, invert);
        }
        // The pool's parked threads: starting threads for every slice cost
        // more than the slice itself. The call returns when the batch is done.
        RunWorkerTasks(inBatch, inBatch, [&workers](int, int task) { workers[static_cast<size_t>(task)].Entry(); });
    }
}

void RescaleSliceNormals(NormalRows& x, NormalRows& y, NormalRows& z, const double size[3], int32_t columns,
                         int32_t rows, double stored[3], int kx, int ky, int kz)
{
    if (stored[0] == size[0] && stored[1] == size[1] && stored[2] == size[2]) return;
    const auto ratio = [&](int k) {
        k = std::clamp(k, 0, 2);
        // A zero stored side cannot be scaled from; the owners never store one.
        return stored[k] != 0.0 ? std::fabs(size[k]) / std::fabs(stored[k]) : 1.0;
    };
    const std::pair<NormalRows*, double> arrays[3] = {{&x, ratio(kx)}, {&y, ratio(ky)}, {&z, ratio(kz)}};
    for (const auto& [array, factor] : arrays) {
        const size_t rowCount = std::min(array->size(), static_cast<size_t>(std::max(rows, 0)));
        for (size_t r = 0; r < rowCount; ++r) {
            std::vector<double>& row = (*array)[r];
            const size_t count = std::min(row.size(), static_cast<size_t>(std::max(columns, 0)));
            for (size_t c = 0; c < count; ++c) row[c] *= factor;
        }
    }
    for (int k = 0; k < 3; ++k) stored[k] = size[k];
}

void FillStripIndices(uint32_t strip, uint32_t w, bool reversed, std::vector<uint32_t>& indices)
{
    indices.resize(2 * static_cast<size_t>(w));
    const uint32_t lo = strip * w;
    const uint32_t hi = lo + w;
    for (uint32_t k = 0; k < w; ++k) {
        indices[2 * k] = reversed ? hi + k : lo + k;
        indices[2 * k + 1] = reversed ? lo + k : hi + k;
    }
}
