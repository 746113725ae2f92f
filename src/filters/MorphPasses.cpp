/*
 * Computes erosion and dilation as one templated pass, with MinOp or MaxOp supplying the fold and
 * its neutral value. MakeMorphElement builds the cell mask, RowsOf reduces it to centred runs
 * grouped by half width, and RunPass hands chunks of output slices to the workers. RunChunk takes
 * each source slice in reach, widens it along x one step at a time and folds it into the output
 * rows that need that width. Workers share the source and the row table read-only; each has its
 * own two scratch slices, and a chunk writes only its own output slices.
 */
#include "filters/MorphPasses.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <emmintrin.h>

#include "core/FilterThreadCount.h"
#include "core/WorkerPool.h"

namespace {

// The identity is the value that leaves the other operand unchanged, so a destination filled with
// it takes on the first row folded in. The vector form compares unsigned bytes, as the scalar one
// does.
struct MinOp {
    static constexpr uint8_t kIdentity = 255;
    static uint8_t Of(uint8_t a, uint8_t b) { return a < b ? a : b; }
    static __m128i Of(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
};

struct MaxOp {
    static constexpr uint8_t kIdentity = 0;
    static uint8_t Of(uint8_t a, uint8_t b) { return a > b ? a : b; }
    static __m128i Of(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
};

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// destination[i] = op(destination[i], source[i]), i < n.
template <typename Op> void Fold(uint8_t* destination, const uint8_t* source, size_t n)
{
    // Sixteen bytes at a time, then the rest singly: n = 35 takes two vectors and three single
    // bytes.
    size_t i = 0;
    for (; i + 16 <= n; i += 16) Store(destination + i, Op::Of(Load(destination + i), Load(source + i)));
    for (; i < n; ++i) destination[i] = Op::Of(destination[i], source[i]);
}

// out[i] = op(in[i - 1], in[i], in[i + 1]) for 0 < i < n - 1.
template <typename Op> void WidenByOne(uint8_t* out, const uint8_t* in, size_t n)
{
    size_t i = 1;
    // The last load reads up to in[i + 16], so i + 17 must not exceed n.
    for (; i + 17 <= n; i += 16)
        Store(out + i, Op::Of(Op::Of(Load(in + i - 1), Load(in + i)), Load(in + i + 1)));
    for (; i + 1 < n; ++i) out[i] = Op::Of(Op::Of(in[i - 1], in[i]), in[i + 1]);
}

// out[i] = op(in[i - 1], in[i + 1]) for 0 < i < n - 1: runs of half width w
// from runs of w - 1, for w >= 2 (the two runs overlap or touch).
template <typename Op> void WidenByTwo(uint8_t* out, const uint8_t* in, size_t n)
{
    // With w = 2 the runs around x - 1 and x + 1 cover x - 2..x and x..x + 2, which meet at x.
    // From w = 1 they would miss x itself, hence the separate WidenByOne.
    size_t i = 1;
    for (; i + 17 <= n; i += 16) Store(out + i, Op::Of(Load(in + i - 1), Load(in + i + 1)));
    for (; i + 1 < n; ++i) out[i] = Op::Of(in[i - 1], in[i + 1]);
}

// The slice filtered along x with half width w, from the slice filtered with
// w - 1. The whole slice is one run; the two ends of every row, where that
// read across the row's border, are made again from the row alone.
template <typename Op> void WidenSlice(uint8_t* out, const uint8_t* in, uint32_t dx, uint32_t dy, int32_t w)
{
    const size_t n = static_cast<size_t>(dx) * dy;
    // A row of one voxel has no neighbour along x, so widening changes nothing, and the border
    // code below would read in[row + 1] from the next row.
    if (dx == 1) {
        std::memcpy(out, in, n);
        return;
    }
    if (w == 1) {
        WidenByOne<Op>(out, in, n);
    } else {
        WidenByTwo<Op>(out, in, n);
    }
    for (size_t row = 0; row < n; row += dx) {
        const size_t last = row + dx - 1;
        if (w == 1) {
            out[row] = Op::Of(in[row], in[row + 1]);
            out[last] = Op::Of(in[last], in[last - 1]);
        } else {
            // At x = 0 the run of half width w is clipped to 0..w, which is just what the narrower
            // run around x = 1 covers for w >= 2. The far end mirrors this.
            out[row] = in[row + 1];
            out[last] = in[last - 1];
        }
    }
}

// Where the source row of an element row lies from the output voxel.
struct RowOffset {
    int32_t dy;
    int32_t dz;
};

struct ElementRows {
    // Rows by the half width of their run; index 0..widest.
    std::vector<std::vector<RowOffset>> byWidth;
    int32_t rz = 0;
};

// Dilation takes the mirrored element: the source voxel of cell (i, j, k) is
// (x + rx - i, y + ry - j, z + rz - k).
ElementRows RowsOf(const MorphElement& element, bool mirrored)
{
    const int32_t rx = element.kx / 2;
    const int32_t ry = element.ky / 2;
    const int32_t rz = element.kz / 2;
    ElementRows rows;
    rows.rz = rz;
    for (int32_t k = 0; k < element.kz; ++k)
        for (int32_t j = 0; j < element.ky; ++j) {
            // The largest distance from the centre describes the whole row only because its cells
            // form one centred run without gaps. A row with no cell inside stays at -1 and is
            // dropped.
            int32_t width = -1;
            for (int32_t i = 0; i < element.kx; ++i)
                if (element.IsInside(i, j, k)) width = std::max(width, std::abs(i - rx));
            if (width < 0) continue;
            if (static_cast<int32_t>(rows.byWidth.size()) <= width) rows.byWidth.resize(static_cast<size_t>(width) + 1);
            const RowOffset offset = mirrored ? RowOffset{ry - j, rz - k} : RowOffset{j - ry, k - rz};
            rows.byWidth[static_cast<size_t>(width)].push_back(offset);
        }
    return rows;
}

template <typename Op>
void RunChunk(const uint8_t* source, uint8_t* destination, const uint32_t dims[3], const ElementRows& rows, int64_t z0,
              int64_t z1, uint8_t* scratch)
{
    const uint32_t dx = dims[0];
    const uint32_t dy = dims[1];
    const int64_t dz = dims[2];
    const size_t slice = static_cast<size_t>(dx) * dy;
    // The centre cell is inside every element MakeMorphElement builds, so each voxel is folded
    // with at least its own value and no neutral value is left over.
    std::memset(destination + static_cast<size_t>(z0) * slice, Op::kIdentity, static_cast<size_t>(z1 - z0) * slice);
    uint8_t* buffers[2] = {scratch, scratch + slice};
    // A row lies at most rz slices from its output voxel, so these source slices are all the chunk
    // can need; the volume's ends cut the range.
    const int64_t first = std::max<int64_t>(0, z0 - rows.rz);
    const int64_t end = std::min<int64_t>(dz, z1 + rows.rz);
    for (int64_t s = first; s < end; ++s) {
        const uint8_t* filtered = source + static_cast<size_t>(s) * slice;
        int next = 0;
        for (size_t w = 0; w < rows.byWidth.size(); ++w) {
            if (w > 0) {
                // Width 0 uses the source slice directly. From width 1 on the two buffers
                // alternate, so a slice is never widened onto itself.
                WidenSlice<Op>(buffers[next], filtered, dx, dy, static_cast<int32_t>(w));
                filtered = buffers[next];
                next ^= 1;
            }
            for (const RowOffset& row : rows.byWidth[w]) {
                // The offset leads from output to source, so going from source slice to output
                // slice subtracts it.
                const int64_t z = s - row.dz;
                if (z < z0 || z >= z1) continue;
                // Keeps y + row.dy within the slice. With dy = 10 and row.dy = -2, output rows
                // 2..9 read source rows 0..7; as rows are contiguous, one Fold covers them all. An
                // offset beyond a thin volume leaves an empty range.
                const int64_t y0 = std::max<int64_t>(0, -row.dy);
                const int64_t y1 = std::min<int64_t>(dy, static_cast<int64_t>(dy) - row.dy);
                if (y0 >= y1) continue;
                Fold<Op>(destination + static_cast<size_t>(z) * slice + static_cast<size_t>(y0) * dx,
                         filtered + static_cast<size_t>(y0 + row.dy) * dx, static_cast<size_t>(y1 - y0) * dx);
            }
        }
    }
}

template <typename Op>
bool RunPass(const uint8_t* source, uint8_t* destination, const uint32_t dims[3], const MorphElement& element,
             int threads, bool mirrored)
{
    const size_t slice = static_cast<size_t>(dims[0]) * dims[1];
    if (slice == 0 || dims[2] == 0) return true;
    const int workers = ClampThreadCount(threads);
    const uint32_t chunk = MorphChunkSlices(dims[2], workers);
    // Rounded up, so a short last chunk counts: 20 slices in chunks of 8 give 3 tasks, 0..7, 8..15
    // and 16..19.
    const int tasks = static_cast<int>((dims[2] + chunk - 1) / chunk);
    const int used = std::min(workers, tasks);
    // Guards the product 2 * slice * used against wrapping. Both failures return before the
    // destination is touched, which Apply relies on.
    if (slice > SIZE_MAX / 2 / static_cast<size_t>(used)) return false;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[2 * slice * static_cast<size_t>(used)]);
    if (!scratch) return false;
    const ElementRows rows = RowsOf(element, mirrored);
    RunWorkerTasks(used, tasks, [&](int worker, int task) {
        const int64_t z0 = static_cast<int64_t>(task) * chunk;
        const int64_t z1 = std::min<int64_t>(z0 + chunk, dims[2]);
        // Scratch goes by worker and not by task, so a worker reuses its pair of slices for each
        // chunk it takes.
        RunChunk<Op>(source, destination, dims, rows, z0, z1, scratch.get() + 2 * slice * static_cast<size_t>(worker));
    });
    return true;
}

} // namespace

// Counts flags equal to 1, so a mask has to hold exactly 0 or 1, although IsInside accepts any
// nonzero value.
int32_t MorphElement::CountCells() const { return static_cast<int32_t>(std::count(inside.begin(), inside.end(), 1)); }

MorphElement MakeMorphElement(uint32_t kernelType, int32_t radius, const int32_t radii[3])
{
    int32_t r[3];
    for (int axis = 0; axis < 3; ++axis)
        r[axis] = std::clamp(kernelType == 1 ? radii[axis] : radius, 0, kMorphMaxRadius);
    MorphElement element;
    element.kx = 2 * r[0] + 1;
    element.ky = 2 * r[1] + 1;
    element.kz = 2 * r[2] + 1;
    const int32_t longest = std::max({element.kx, element.ky, element.kz});
    // All axis lengths are odd, so longest / 2 is the largest radius. Radius 1 gives 2.25: an edge
    // cell (1 + 1) is inside, a corner (1 + 1 + 1) is not, which leaves 19 of 27 cells.
    const double limit = (longest / 2 + 0.5) * (longest / 2 + 0.5);
    element.inside.assign(static_cast<size_t>(element.kx * element.ky * element.kz), 0);
    for (int32_t z = 0; z < element.kz; ++z) {
        // Integer division truncates toward zero, so offsets of equal size on both sides scale
        // alike and the element stays symmetric. For radii 4, 2, 0 a y offset of 2 scales to 2 * 9
        // / 5 = 3, and with the limit 20.25 that row reaches x offset 3 (9 + 9) but not 4 (16 +
        // 9).
        const int32_t e = ((z - r[2]) * longest) / element.kz;
        for (int32_t y = 0; y < element.ky; ++y) {
            const int32_t f = ((y - r[1]) * longest) / element.ky;
            for (int32_t x = 0; x < element.kx; ++x) {
                const int32_t g = ((x - r[0]) * longest) / element.kx;
                if (static_cast<double>(g * g + f * f + e * e) < limit)
                    element.inside[static_cast<size_t>((z * element.ky + y) * element.kx + x)] = 1;
            }
        }
    }
    return element;
}

// At least 1 even for an empty volume, so a caller can divide by it.
uint32_t MorphChunkSlices(uint32_t depth, int threads) { return threads <= 1 ? std::max<uint32_t>(depth, 1) : 8; }

bool MorphErode(const uint8_t* source, uint8_t* destination, const uint32_t dims[3], const MorphElement& element,
                int threads)
{
    return RunPass<MinOp>(source, destination, dims, element, threads, false);
}

bool MorphDilate(const uint8_t* source, uint8_t* destination, const uint32_t dims[3], const MorphElement& element,
                 int threads)
{
    // Mirroring pairs this pass with MorphErode: erosion followed by dilation never raises a voxel
    // above its input, as an opening requires.
    return RunPass<MaxOp>(source, destination, dims, element, threads, true);
}
