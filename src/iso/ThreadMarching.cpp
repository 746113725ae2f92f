#include "iso/ThreadMarching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "iso/MarchingCubeTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kMixed = 0;
constexpr unsigned char kAllAbove = 1;
constexpr unsigned char kAllBelow = 2;

// The interpolation step of the trilinear sampler. With a fraction of 0 or 1
// it returns one of its ends exactly, so a point sampled from the cell on
// either side of a face gives the same bits.
inline double Lerp(double a, double b, double f) { return (1.0 - f) * a + f * b; }

// Cube index from two corner columns (bits: lower layer row j, lower layer
// row j+1, upper layer row j, upper layer row j+1), the left one in the low
// nibble.
struct ColumnPairTable {
    unsigned char index[256];
    constexpr ColumnPairTable() : index()
    {
        for (int pair = 0; pair < 256; ++pair) {
            const int left = pair & 15;
            const int right = pair >> 4;
            index[pair] = static_cast<unsigned char>(
                (left & 1) | (right & 1) << 1 | ((right >> 1) & 1) << 2 | ((left >> 1) & 1) << 3 |
                ((left >> 2) & 1) << 4 | ((right >> 2) & 1) << 5 | ((right >> 3) & 1) << 6 | ((left >> 3) & 1) << 7);
        }
    }
};
constexpr ColumnPairTable kColumnPairs;
constexpr const unsigned char (&kCubeIndexOfColumns)[256] = kColumnPairs.index;

int PositiveModulo(long long value, int n)
{
    const long long r = value % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// The per-block working memory of the marching, kept by each thread that
// marches: workers live for one build, but their threads (the calling thread
// and the pool's) live on, and the block caches of a large volume are large
// enough that allocating them again would fault in fresh pages every build.
struct BlockCaches {
    std::vector<std::size_t> axisOffset[3];
    std::vector<unsigned char> below[2];
    std::vector<unsigned char> rowState[2];
    std::vector<ThreadMarching::EdgeVertex> xEdges[2];
    std::vector<ThreadMarching::EdgeVertex> yEdges[2];
    std::vector<ThreadMarching::EdgeVertex> zEdges;
    std::vector<unsigned char> columns;
    std::vector<float> weldVertices;
    std::vector<float> weldNormals;
    std::vector<std::int32_t> weldIndices;
};

unsigned char StateOf(int belowCount, int total)
{
    return belowCount == 0 ? kAllAbove : belowCount == total ? kAllBelow : kMixed;
}

} // namespace

ThreadMarching::ThreadMarching(const unsigned char* voxels, int nx, int ny, int nz, float threshold,
                               bool highQualityNormals, SoupArenaSet& arenas)
    : voxels_(voxels), dims_{nx, ny, nz}, threshold_(threshold), highQuality_(highQualityNormals), arenas_(&arenas)
{
    // Voxels are integers, so "v <= T" is "v <= floor(T)"; a NaN or negative
    // threshold puts nothing below.
    if (!(threshold >= 0.0f)) belowLimit_ = -1;
    else if (threshold >= 255.0f) belowLimit_ = 255;
    else belowLimit_ = static_cast<int>(std::floor(threshold));
    // Points of different edges stay apart by at least margin / 255 voxels
    // (see the header); the factor leaves a few float steps to spare.
    if (belowLimit_ >= 0 && belowLimit_ < 255) {
        const double fraction = threshold_ - std::floor(threshold_);
        const double margin = std::min(fraction, 1.0 - fraction);
        const int largest = std::max({nx, ny, nz, 1});
        weldByEdge_ = margin / 255.0 > largest * 0x1p-21;
    }
}

void ThreadMarching::PrepareBlock(const MarchingBlockRange& range)
{
    const int first[3] = {range.xFirst, range.yFirst, range.zFirst};
    const int end[3] = {range.xEnd, range.yEnd, range.zEnd};
    const std::size_t stride[3] = {1, static_cast<std::size_t>(dims_[0]),
                                   static_cast<std::size_t>(dims_[0]) * static_cast<std::size_t>(dims_[1])};
    for (int axis = 0; axis < 3; ++axis) {
        axisBase_[axis] = first[axis] - 1;
        const int count = end[axis] - first[axis] + 4;
        axisOffset_[axis].resize(count);
        for (int i = 0; i < count; ++i) {
            axisOffset_[axis][i] = static_cast<std::size_t>(PositiveModulo(axisBase_[axis] + i, dims_[axis])) * stride[axis];
        }
    }
    width_ = range.xEnd - range.xFirst + 1;
    height_ = range.yEnd - range.yFirst + 1;
    const std::size_t corners = static_cast<std::size_t>(width_) * height_;
    for (int slot = 0; slot < 2; ++slot) {
        below_[slot].resize(corners);
        rowState_[slot].resize(height_);
        xEdges_[slot].resize(static_cast<std::size_t>(width_ - 1) * height_);
        yEdges_[slot].resize(static_cast<std::size_t>(width_) * (height_ - 1));
    }
    zEdges_.resize(corners);
    // Room for the sixteen-cell reads past the row's last column.
    columns_.resize(static_cast<std::size_t>(width_) + 32);
}

void ThreadMarching::LoadLayer(int z, int slot, const MarchingBlockRange& range)
{
    const std::size_t zOffset = axisOffset_[2][z - axisBase_[2]];
    const std::size_t* xOffset = &axisOffset_[0][range.xFirst - axisBase_[0]];
    unsigned char* below = below_[slot].data();
    // Corners before the wrapped one are consecutive in memory.
    const int direct = std::min(width_, dims_[0] - range.xFirst);
    int layerBelow = 0;
#if defined(__SSE2__)
    // The rows of a block are short and a volume's row apart: the next layer
    // is asked for now, so that it has arrived when this one's edges are done.
    if (z + 1 - axisBase_[2] < static_cast<int>(axisOffset_[2].size())) {
        const std::size_t nextOffset = axisOffset_[2][z + 1 - axisBase_[2]];
        for (int j = 0; j < height_; ++j) {
            const char* row = reinterpret_cast<const char*>(voxels_ + nextOffset +
                                                            axisOffset_[1][range.yFirst + j - axisBase_[1]]);
            _mm_prefetch(row + range.xFirst, _MM_HINT_T0);
            _mm_prefetch(row + range.xFirst + direct - 1, _MM_HINT_T0);
        }
    }
#endif
    for (int j = 0; j < height_; ++j) {
        const unsigned char* row = voxels_ + zOffset + axisOffset_[1][range.yFirst + j - axisBase_[1]];
        unsigned char* rowBelow = below + static_cast<std::size_t>(j) * width_;
        int rowCount = 0;
        const unsigned char* run = row + range.xFirst;
        int i = 0;
#if defined(__SSE2__)
        // v <= limit where min(v, limit) == v; a limit of -1 puts nothing below.
        if (belowLimit_ >= 0 && direct >= 16) {
            const __m128i limit = _mm_set1_epi8(static_cast<char>(belowLimit_));
            const __m128i one = _mm_set1_epi8(1);
            __m128i sums = _mm_setzero_si128();
            for (; i + 16 <= direct; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i));
                const __m128i bits = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v), one);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(rowBelow + i), bits);
                sums = _mm_add_epi64(sums, _mm_sad_epu8(bits, _mm_setzero_si128()));
            }
            rowCount += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
        }
#endif
        for (; i < direct; ++i) {
            const unsigned char bit = run[i] <= belowLimit_ ? 1 : 0;
            rowBelow[i] = bit;
            rowCount += bit;
        }
        for (i = direct; i < width_; ++i) {
            const unsigned char bit = row[xOffset[i]] <= belowLimit_ ? 1 : 0;
            rowBelow[i] = bit;
            rowCount += bit;
        }
        rowState_[slot][j] = StateOf(rowCount, width_);
        layerBelow += rowCount;
    }
    layerState_[slot] = StateOf(layerBelow, width_ * height_);
}

template <int Axis>
void ThreadMarching::EdgePoint(int x, int y, int z, EdgeVertex& out) const
{
    // The voxel at the edge's lower corner + da along Axis + db along Other.
    auto at = [&](int da, auto otherAxis, int db) {
        constexpr int kOther = decltype(otherAxis)::value;
        int p[3] = {x, y, z};
        p[Axis] += da;
        p[kOther] += db;
        return Voxel(p[0], p[1], p[2]);
    };
    // Runs body for the two other axes, each as a compile-time constant.
    auto forOtherAxes = [](auto body) {
        body(std::integral_constant<int, Axis == 0 ? 1 : 0>());
        body(std::integral_constant<int, Axis == 2 ? 1 : 2>());
    };
    constexpr std::integral_constant<int, Axis> kAlong;
    const double low = at(0, kAlong, 0);
    const double high = at(1, kAlong, 0);
    const double mu = high == low ? 0.5 : (threshold_ - low) / (high - low);

    double point[3] = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    point[Axis] += mu;
    for (int a = 0; a < 3; ++a) out.position[a] = static_cast<float>(point[a] / dims_[a]);

    // The samples below are the trilinear sampler at points whose fraction is
    // mu on the edge's axis and 0 or 0.5 on the others, written out with the
    // sampler's own nesting (x innermost, then y, then z) so the values are
    // those of the full formula.
    double gradient[3];
    if (highQuality_) {
        double lowerFraction = mu - 0.5;
        int lowerShift = 0;
        if (lowerFraction < 0.0) {
            lowerFraction += 1.0;
            lowerShift = -1;
        }
        double upperFraction = mu + 0.5;
        int upperShift = 0;
        if (upperFraction > 1.0) {
            upperFraction -= 1.0;
            upperShift = 1;
        }
        gradient[Axis] = Lerp(at(lowerShift, kAlong, 0), at(lowerShift + 1, kAlong, 0), lowerFraction) -
                         Lerp(at(upperShift, kAlong, 0), at(upperShift + 1, kAlong, 0), upperFraction);
        forOtherAxes([&](auto otherAxis) {
            constexpr int kOther = decltype(otherAxis)::value;
            // Fractions mu on Axis and 0.5 on the other axis, from the cell `shift` along it.
            auto sample = [&](int shift) {
                if constexpr (Axis < kOther) {
                    return Lerp(Lerp(at(0, otherAxis, shift), at(1, otherAxis, shift), mu),
                                Lerp(at(0, otherAxis, shift + 1), at(1, otherAxis, shift + 1), mu), 0.5);
                } else {
                    return Lerp(Lerp(at(0, otherAxis, shift), at(0, otherAxis, shift + 1), 0.5),
                                Lerp(at(1, otherAxis, shift), at(1, otherAxis, shift + 1), 0.5), mu);
                }
            };
            gradient[kOther] = sample(-1) - sample(0);
        });
    } else {
        const double here = Lerp(low, high, mu);
        gradient[Axis] = here - Lerp(high, at(2, kAlong, 0), mu);
        forOtherAxes([&](auto otherAxis) {
            gradient[decltype(otherAxis)::value] = here - Lerp(at(0, otherAxis, 1), at(1, otherAxis, 1), mu);
        });
    }
    const double gx = gradient[0] * dims_[0];
    const double gy = gradient[1] * dims_[1];
    const double gz = gradient[2] * dims_[2];
    const double length = std::sqrt(gx * gx + gy * gy + gz * gz);
    out.light = -1;
    if (length == 0.0) {
        out.normal[0] = 0.0f;
        out.normal[1] = 0.0f;
        out.normal[2] = 1.0f;
    } else {
        out.normal[0] = static_cast<float>(gx / length);
        out.normal[1] = static_cast<float>(gy / length);
        out.normal[2] = static_cast<float>(gz / length);
    }
}

void ThreadMarching::ComputeLayerEdges(int z, int slot, const MarchingBlockRange& range)
{
    if (layerState_[slot] != kMixed) return;
    const unsigned char* below = below_[slot].data();
    const unsigned char* rowState = rowState_[slot].data();
    EdgeVertex* xEdges = xEdges_[slot].data();
    EdgeVertex* yEdges = yEdges_[slot].data();
    for (int j = 0; j < height_; ++j) {
        const unsigned char* row = below + static_cast<std::size_t>(j) * width_;
        if (rowState[j] == kMixed) {
            EdgeVertex* rowEdges = xEdges + static_cast<std::size_t>(j) * (width_ - 1);
            for (int i = 0; i + 1 < width_; ++i) {
                if (row[i] != row[i + 1]) EdgePoint<0>(range.xFirst + i, range.yFirst + j, z, rowEdges[i]);
            }
        }
        if (j + 1 < height_ && !(rowState[j] != kMixed && rowState[j] == rowState[j + 1])) {
            const unsigned char* next = row + width_;
            EdgeVertex* rowEdges = yEdges + static_cast<std::size_t>(j) * width_;
            for (int i = 0; i < width_; ++i) {
                if (row[i] != next[i]) EdgePoint<1>(range.xFirst + i, range.yFirst + j, z, rowEdges[i]);
            }
        }
    }
}

void ThreadMarching::ComputeVerticalEdges(int z, int lower, int upper, const MarchingBlockRange& range)
{
    for (int j = 0; j < height_; ++j) {
        const unsigned char state = rowState_[lower][j];
        if (state != kMixed && state == rowState_[upper][j]) continue;
        const unsigned char* rowLow = below_[lower].data() + static_cast<std::size_t>(j) * width_;
        const unsigned char* rowHigh = below_[upper].data() + static_cast<std::size_t>(j) * width_;
        EdgeVertex* rowEdges = zEdges_.data() + static_cast<std::size_t>(j) * width_;
        for (int i = 0; i < width_; ++i) {
            if (rowLow[i] != rowHigh[i]) EdgePoint<2>(range.xFirst + i, range.yFirst + j, z, rowEdges[i]);
        }
    }
}

bool ThreadMarching::Reserve(std::int64_t floats)
{
    if (runUsed_ + floats <= run_.capacity) return true;
    // The block goes on in a new run, with what it has written so far; the
    // doubling keeps a block larger than a run from moving often.
    const std::int64_t written = runUsed_ - blockStart_;
    const SoupArenaSet::Run next = arenas_->Claim(2 * (written + floats));
    if (!next.arena) return false;
    if (written > 0) {
        std::memcpy(next.vertices, run_.vertices + blockStart_, static_cast<std::size_t>(written) * sizeof(float));
        std::memcpy(next.normals, run_.normals + blockStart_, static_cast<std::size_t>(written) * sizeof(float));
    }
    run_ = next;
    blockStart_ = 0;
    runUsed_ = written;
    return true;
}

bool ThreadMarching::ReserveWeld(int points)
{
    const std::size_t vertexFloats = 3 * (static_cast<std::size_t>(weldCount_) + points);
    const std::size_t indices = static_cast<std::size_t>(weldSoupCount_) + points;
    // Indices are 32-bit, as the weld's lists are.
    if (indices > static_cast<std::size_t>(INT32_MAX)) return false;
    try {
        if (vertexFloats > weldVertices_.size()) {
            const std::size_t grown = std::max(vertexFloats, 2 * weldVertices_.size());
            weldVertices_.resize(grown);
            weldNormals_.resize(grown);
        }
        if (indices > weldIndices_.size()) weldIndices_.resize(std::max(indices, 2 * weldIndices_.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

inline void ThreadMarching::Weld(EdgeVertex& point)
{
    // ThreadOptimizeA's rule: the soup's first three vertices are kept as
    // they come, every later one matches the oldest equal one among the last
    // nine kept. Equal kept vertices can only be among the first three, so
    // past them the one match there can be is the one the edge remembers.
    const std::int32_t kept = weldCount_;
    std::int32_t& index = weldIndices_[static_cast<std::size_t>(weldSoupCount_)];
    if (weldSoupCount_++ >= 3) {
        if (weldByEdge_ && kept > 11) {
            if (point.light >= kept - 9) {
                index = point.light;
                return;
            }
        } else {
            const float* p = point.position;
            for (std::int32_t j = std::max(0, kept - 9); j < kept; ++j) {
                const float* q = weldVertices_.data() + 3 * static_cast<std::size_t>(j);
                if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                    index = j;
                    return;
                }
            }
        }
    }
    index = kept;
    point.light = kept;
    std::memcpy(weldVertices_.data() + 3 * static_cast<std::size_t>(kept), point.position, sizeof point.position);
    std::memcpy(weldNormals_.data() + 3 * static_cast<std::size_t>(kept), point.normal, sizeof point.normal);
    weldCount_ = kept + 1;
}

bool ThreadMarching::EmitSlice(int lower, int upper)
{
    const int cellsPerRow = width_ - 1;
    const std::size_t w = static_cast<std::size_t>(width_);
    for (int j = 0; j + 1 < height_; ++j) {
        const unsigned char state = rowState_[lower][j];
        if (state != kMixed && state == rowState_[lower][j + 1] && state == rowState_[upper][j] &&
            state == rowState_[upper][j + 1]) {
            continue;
        }
        const unsigned char* b0 = below_[lower].data() + j * w;
        const unsigned char* b1 = b0 + w;
        const unsigned char* t0 = below_[upper].data() + j * w;
        const unsigned char* t1 = t0 + w;
        // The four corners of each corner column of the row's cells; a cell
        // is its left and right columns.
        unsigned char* column = columns_.data();
        std::size_t c = 0;
#if defined(__SSE2__)
        // The corner bits are 0 or 1 per byte, so shifting 16-bit lanes
        // never carries into the next byte.
        for (; c + 16 <= w; c += 16) {
            auto at = [c](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + c)); };
            const __m128i bits = _mm_or_si128(_mm_or_si128(at(b0), _mm_slli_epi16(at(b1), 1)),
                                              _mm_or_si128(_mm_slli_epi16(at(t0), 2), _mm_slli_epi16(at(t1), 3)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(column + c), bits);
        }
#endif
        for (; c < w; ++c) column[c] = b0[c] | b1[c] << 1 | t0[c] << 2 | t1[c] << 3;
        // Sixteen cells at a time: the cut ones have a corner on each side.
        for (int first = 0; first < cellsPerRow; first += 16) {
            unsigned cut = 0;
#if defined(__SSE2__)
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + first));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + first + 1));
            const __m128i none = _mm_cmpeq_epi8(_mm_or_si128(left, right), _mm_setzero_si128());
            const __m128i all = _mm_cmpeq_epi8(_mm_and_si128(left, right), _mm_set1_epi8(15));
            cut = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(none, all))) & 0xFFFFu;
#else
            for (int k = 0; k < 16 && first + k < cellsPerRow; ++k) {
                const int pair = column[first + k] | column[first + k + 1] << 4;
                if (pair != 0 && pair != 255) cut |= 1u << k;
            }
#endif
            if (cellsPerRow - first < 16) cut &= (1u << (cellsPerRow - first)) - 1;
            for (; cut != 0; cut &= cut - 1) {
                const int i = first + __builtin_ctz(cut);
                const int pair = column[i] | column[i + 1] << 4;
                const int index = kCubeIndexOfColumns[pair];
                EdgeVertex* xLow = xEdges_[lower].data() + j * (w - 1) + i;
                EdgeVertex* xHigh = xEdges_[upper].data() + j * (w - 1) + i;
                EdgeVertex* yLow = yEdges_[lower].data() + j * w + i;
                EdgeVertex* yHigh = yEdges_[upper].data() + j * w + i;
                EdgeVertex* zRow = zEdges_.data() + j * w + i;
                EdgeVertex* edge[12] = {xLow,  yLow + 1,  xLow + (w - 1),  yLow,
                                        xHigh, yHigh + 1, xHigh + (w - 1), yHigh,
                                        zRow,  zRow + 1,  zRow + w + 1,    zRow + w};
                const int* triangles = mc::kTriTable[index];
                int points = 0;
                while (points < 15 && triangles[points] >= 0) ++points;
                if (welding_) {
                    if (!ReserveWeld(points)) return false;
                    for (int k = 0; k < points; ++k) Weld(*edge[triangles[k]]);
                    continue;
                }
                if (!Reserve(3 * points)) return false;
                float* vertexOut = run_.vertices + runUsed_;
                float* normalOut = run_.normals + runUsed_;
                for (int k = 0; k < points; ++k) {
                    const EdgeVertex* point = edge[triangles[k]];
                    std::memcpy(vertexOut + 3 * k, point->position, sizeof point->position);
                    std::memcpy(normalOut + 3 * k, point->normal, sizeof point->normal);
                }
                runUsed_ += 3 * points;
            }
        }
    }
    return true;
}

void ThreadMarching::SwapCaches()
{
    thread_local BlockCaches kept;
    for (int axis = 0; axis < 3; ++axis) axisOffset_[axis].swap(kept.axisOffset[axis]);
    for (int slot = 0; slot < 2; ++slot) {
        below_[slot].swap(kept.below[slot]);
        rowState_[slot].swap(kept.rowState[slot]);
        xEdges_[slot].swap(kept.xEdges[slot]);
        yEdges_[slot].swap(kept.yEdges[slot]);
    }
    zEdges_.swap(kept.zEdges);
    columns_.swap(kept.columns);
    weldVertices_.swap(kept.weldVertices);
    weldNormals_.swap(kept.weldNormals);
    weldIndices_.swap(kept.weldIndices);
}

bool ThreadMarching::March(const MarchingBlockRange& range, MarchingBlockSoup& soup, MarchingSpan* span)
{
    // The block works in the caches of the thread that runs it, and gives
    // them back at the end.
    SwapCaches();
    soup = MarchingBlockSoup();
    blockStart_ = runUsed_;
    const bool ok = MarchCells(range, span);
    const std::int64_t written = runUsed_ - blockStart_;
    if (!ok) {
        // The run's space is taken by the next block instead.
        runUsed_ = blockStart_;
    } else if (written > 0) {
        run_.arena->AddReference();
        soup.vertices = RawFloatBuffer(run_.vertices + blockStart_, RawFloatFree{run_.arena});
        run_.arena->AddReference();
        soup.normals = RawFloatBuffer(run_.normals + blockStart_, RawFloatFree{run_.arena});
        soup.floatCount = written;
    }
    SwapCaches();
    return ok;
}

namespace {

// The list takes the values in the memory it has (a rebuild hands a block
// the lists of its last build), unless that is far more than they need.
template <class T> void CopyInto(std::vector<T>& list, const T* values, std::size_t count)
{
    if (list.capacity() > 2 * count + 1024) std::vector<T>(values, values + count).swap(list);
    else list.assign(values, values + count);
}

} // namespace

bool ThreadMarching::MarchWelded(const MarchingBlockRange& range, MarchingBlockWeld& weld, MarchingSpan* span)
{
    SwapCaches();
    welding_ = true;
    weldCount_ = 0;
    weldSoupCount_ = 0;
    bool ok = MarchCells(range, span);
    if (ok) {
        try {
            const std::size_t floats = 3 * static_cast<std::size_t>(weldCount_);
            CopyInto(*weld.vertices, weldVertices_.data(), floats);
            CopyInto(*weld.normals, weldNormals_.data(), floats);
            CopyInto(*weld.indices, weldIndices_.data(), static_cast<std::size_t>(weldSoupCount_));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        std::vector<float>().swap(*weld.vertices);
        std::vector<float>().swap(*weld.normals);
        std::vector<std::int32_t>().swap(*weld.indices);
    }
    weld.rawFloatCount = ok ? 3 * weldSoupCount_ : 0;
    welding_ = false;
    SwapCaches();
    return ok;
}

bool ThreadMarching::MarchCells(const MarchingBlockRange& range, MarchingSpan* span)
{
    const bool hasCells = range.xEnd > range.xFirst && range.yEnd > range.yFirst && range.zEnd > range.zFirst;
    if (!hasCells) return true;
    try {
        PrepareBlock(range);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bool ok = true;
    int lower = 0;
    LoadLayer(range.zFirst, lower, range);
    ComputeLayerEdges(range.zFirst, lower, range);
    for (int z = range.zFirst; ok; ++z) {
        if (span ? !span->Claim(z) : z >= range.zEnd) break;
        const int upper = lower ^ 1;
        LoadLayer(z + 1, upper, range);
        if (layerState_[lower] == kMixed || layerState_[upper] == kMixed || layerState_[lower] != layerState_[upper]) {
            ComputeLayerEdges(z + 1, upper, range);
            ComputeVerticalEdges(z, lower, upper, range);
            ok = EmitSlice(lower, upper);
        }
        // A slice between two layers on the same side has no cut edge,
        // and its uniform top layer no edges for the next slice either.
        lower = upper;
    }
    return ok;
}
