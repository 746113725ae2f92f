#include "objects/CrossSectionSlice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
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

double SliceDiff(uint8_t high, uint8_t low) { return static_cast<double>(static_cast<int>(high) - static_cast<int>(low)); }

// Scales and normalises one row in place. Two pixels at a time where SSE2
// is there: its square root and division round exactly as the scalar ones,
// and the operations keep the scalar order, so the doubles are the same.
// (The compiler does not do it itself: std::sqrt may have to set errno.)
void FinishRow(double* __restrict x, double* __restrict y, double* __restrict z, size_t count, double sx, double sy)
{
    size_t c = 0;
#if defined(__SSE2__)
    const __m128d minusSx = _mm_set1_pd(-sx);
    const __m128d minusSy = _mm_set1_pd(-sy);
    const __m128d one = _mm_set1_pd(1.0);
    for (; c + 2 <= count; c += 2) {
        const __m128d nx = _mm_mul_pd(minusSx, _mm_loadu_pd(x + c));
        const __m128d ny = _mm_mul_pd(minusSy, _mm_loadu_pd(y + c));
        const __m128d length = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, nx), _mm_mul_pd(ny, ny)), one));
        _mm_storeu_pd(z + c, _mm_div_pd(one, length));
        _mm_storeu_pd(x + c, _mm_div_pd(nx, length));
        _mm_storeu_pd(y + c, _mm_div_pd(ny, length));
    }
#endif
    for (; c < count; ++c) {
        const double nx = -sx * x[c];
        const double ny = -sy * y[c];
        const double length = std::sqrt(nx * nx + ny * ny + 1.0);
        z[c] = 1.0 / length;
        x[c] = nx / length;
        y[c] = ny / length;
    }
}

void FinishRow(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z, double sx, double sy)
{
    FinishRow(x.data(), y.data(), z.data(), x.size(), sx, sy);
}

// X of one row: central inside, one-sided at both ends.
void RowSlopeX(const std::vector<uint8_t>& p, std::vector<double>& x, int32_t a)
{
    for (int32_t c = 1; c + 1 < a; ++c) x[static_cast<size_t>(c)] = SliceDiff(p[static_cast<size_t>(c + 1)], p[static_cast<size_t>(c - 1)]) / 2.0;
    x[0] = SliceDiff(p[1], p[0]);
    x[static_cast<size_t>(a - 1)] = SliceDiff(p[static_cast<size_t>(a - 1)], p[static_cast<size_t>(a - 2)]);
}

} // namespace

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
            for (int32_t c = 0; c < columns; ++c) out[static_cast<size_t>(c)] = first[rowOffset + columnStep * static_cast<uint64_t>(c)];
            continue;
        }
        const uint8_t* a = first + rowOffset;
        const uint8_t* b = second + rowOffset;
        uint8_t* to = out.data();
        // f lies in 0..1, so the mix stays within the two bytes; the clamp
        // only guards the truncation.
        if (columnStep == 1) {
            for (int32_t c = 0; c < columns; ++c)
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
                               int32_t firstRow, int32_t endRow, double scaleX, double scaleY)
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
}

int ThreadCalcNormal::Entry()
{
    const SliceImage& p = *slice;
    for (int32_t r = first; r < end; ++r) {
        const size_t row = static_cast<size_t>(r);
        std::vector<double>& x = (*normalX)[row];
        std::vector<double>& y = (*normalY)[row];
        RowSlopeX(p[row], x, a);
        const std::vector<uint8_t>& above = p[row + 1];
        const std::vector<uint8_t>& below = p[row - 1];
        for (int32_t c = 0; c < a; ++c) y[static_cast<size_t>(c)] = SliceDiff(above[static_cast<size_t>(c)], below[static_cast<size_t>(c)]) / 2.0;
        FinishRow(x, y, (*normalZ)[row], sx, sy);
    }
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

    // Border rows: their differences now, their scaling after the batches.
    const size_t last = static_cast<size_t>(b - 1);
    RowSlopeX(slice[0], x[0], a);
    RowSlopeX(slice[last], x[last], a);
    for (int32_t c = 0; c < a; ++c) {
        const size_t column = static_cast<size_t>(c);
        y[0][column] = SliceDiff(slice[1][column], slice[0][column]);
        y[last][column] = SliceDiff(slice[last][column], slice[last - 1][column]);
    }

    const double sx = scale * a / kSliceReliefUnit;
    const double sy = scale * b / kSliceReliefUnit;
    const NormalBatchPlan plan = PlanNormalBatches(b, threads);
    size_t next = 0;
    for (int32_t inBatch : plan.batchSizes) {
        std::vector<ThreadCalcNormal> workers(static_cast<size_t>(inBatch));
        for (ThreadCalcNormal& worker : workers) {
            const auto [first, end] = plan.ranges[next++];
            worker.Prepare(&slice, &x, &y, &z, a, first, end, sx, sy);
        }
        // The pool's parked threads: starting threads for every slice cost
        // more than the slice itself. The call returns when the batch is done.
        RunWorkerTasks(inBatch, inBatch, [&workers](int, int task) { workers[static_cast<size_t>(task)].Entry(); });
    }

    FinishRow(x[0], y[0], z[0], sx, sy);
    FinishRow(x[last], y[last], z[last], sx, sy);
    if (!invert) return;
    for (NormalRows* rows : {&x, &y, &z})
        for (auto& row : *rows)
            for (double& value : row) value = -value;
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
