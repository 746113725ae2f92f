#include "iso/MarchingCube.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "filters/FilterGlobals.h"
#include "iso/VertexWeld.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Runs body(worker, task) for every task on up to `threadCount` workers, the
// calling thread being worker 0; each worker takes the next task in turn.
// Returns when every task is done.
void RunTasks(int threadCount, int taskCount, const std::function<void(int, int)>& body)
{
    const int workers = std::min(threadCount, taskCount);
    if (workers <= 1) {
        for (int task = 0; task < taskCount; ++task) body(0, task);
        return;
    }
    std::atomic<int> nextTask{0};
    auto work = [&](int worker) {
        for (;;) {
            const int task = nextTask.fetch_add(1, std::memory_order_relaxed);
            if (task >= taskCount) return;
            body(worker, task);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    try {
        for (int worker = 1; worker < workers; ++worker) threads.emplace_back(work, worker);
    } catch (const std::system_error&) {
        FatalErrorExit(nullptr, "Error!", "Can't create thread");
    }
    work(0);
    for (std::thread& thread : threads) thread.join();
}

int BlockIndex(int iz, int iy, int ix)
{
    return MarchingCube_cls::kBlocksPerAxis * (MarchingCube_cls::kBlocksPerAxis * iz + iy) + ix;
}

} // namespace

MarchingCube_cls::MarchingCube_cls() { Reset(); }

MarchingCube_cls::~MarchingCube_cls() = default;

int MarchingCube_cls::BlockStart(int n, int blockIndex)
{
    return static_cast<int>(static_cast<long long>(blockIndex) * n / kBlocksPerAxis);
}

void MarchingCube_cls::Reset()
{
    rawVertices.clear();
    rawNormals.clear();
    rawVertices.resize(kBlockEntries);
    rawNormals.resize(kBlockEntries);
    rawCounts.assign(kBlockEntries, 0);
    keptRawCounts.assign(kBlockEntries, 0);
    lightDone.assign(kBlockEntries, 0);
    middleDone.assign(kBlockEntries, 0);
    lightFloatCounts.assign(kBlockEntries, 0);
    ResetLightLevel();
    ResetMiddleLevel();
    lightLevelPrepared = false;
    middleLevelPrepared = false;
}

void MarchingCube_cls::BlockMinMax(const unsigned char* voxels, int zFirst, int zEnd, int yFirst, int yEnd,
                                   int xFirst, int xEnd, unsigned char& minimum, unsigned char& maximum) const
{
    const std::size_t rowStride = static_cast<std::size_t>(nx);
    const std::size_t sliceStride = rowStride * static_cast<std::size_t>(ny);
    // Only the end may reach past the axis, by the one wrapped layer.
    const int xRun = std::max(0, std::min(xEnd, nx) - xFirst);
    const bool xWraps = xEnd > nx;
    unsigned char low = 255;
    unsigned char high = 0;
#if defined(__SSE2__)
    // Sixteen lanes at a time, reduced across lanes once at the end: the rows
    // of a block are short, and reducing every row would cost more than
    // reading it.
    __m128i lows = _mm_set1_epi8(static_cast<char>(0xFF));
    __m128i highs = _mm_setzero_si128();
    const int vectorRun = xRun & ~15;
#else
    const int vectorRun = 0;
#endif
    for (int z = zFirst; z < zEnd; ++z) {
        const unsigned char* slice = voxels + static_cast<std::size_t>(z % nz) * sliceStride;
        for (int y = yFirst; y < yEnd; ++y) {
            const unsigned char* run = slice + static_cast<std::size_t>(y % ny) * rowStride + xFirst;
#if defined(__SSE2__)
            for (int x = 0; x < vectorRun; x += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + x));
                lows = _mm_min_epu8(lows, v);
                highs = _mm_max_epu8(highs, v);
            }
#endif
            for (int x = vectorRun; x < xRun; ++x) {
                low = std::min(low, run[x]);
                high = std::max(high, run[x]);
            }
            if (xWraps) {
                low = std::min(low, run[-xFirst]);
                high = std::max(high, run[-xFirst]);
            }
        }
    }
#if defined(__SSE2__)
    alignas(16) unsigned char lanes[2][16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), lows);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), highs);
    for (int k = 0; k < 16; ++k) {
        low = std::min(low, lanes[0][k]);
        high = std::max(high, lanes[1][k]);
    }
#endif
    minimum = low;
    maximum = high;
}

void MarchingCube_cls::ComputeBlockRanges(const unsigned char* voxels)
{
    const int dims[3] = {nx, ny, nz};
    RunTasks(GetThreadCount(), kBlockCount, [&](int, int block) {
        const int ix = block % kBlocksPerAxis;
        const int iy = block / kBlocksPerAxis % kBlocksPerAxis;
        const int iz = block / (kBlocksPerAxis * kBlocksPerAxis);
        const int index[3] = {ix, iy, iz};
        int first[3];
        int end[3];
        bool empty = false;
        for (int axis = 0; axis < 3; ++axis) {
            first[axis] = BlockStart(dims[axis], index[axis]);
            const int cellEnd = BlockStart(dims[axis], index[axis] + 1);
            empty = empty || cellEnd <= first[axis];
            // The corners of the block's cells: one layer more, which for the
            // last block is the wrapped layer 0.
            end[axis] = cellEnd + 1;
        }
        unsigned char low = 255;
        unsigned char high = 0;
        if (!empty) BlockMinMax(voxels, first[2], end[2], first[1], end[1], first[0], end[0], low, high);
        blockMinimum[iz][iy][ix] = low;
        blockMaximum[iz][iy][ix] = high;
    });
}

bool MarchingCube_cls::Build(const unsigned char* voxels, int nx, int ny, int nz, bool sseVariant,
                             bool recomputeRanges, bool lightWeld, bool closeSurface, bool highQualityNormals)
{
    // The last build's soups are written over where blocks are marched again
    // (see ThreadMarching::March); the rest are released at the end.
    std::vector<RawFloatBuffer> previousVertices = std::move(rawVertices);
    std::vector<RawFloatBuffer> previousNormals = std::move(rawNormals);
    std::vector<std::int64_t> previousCounts = std::move(rawCounts);
    Reset();
    for (int b = 0; b < kBlockEntries && b < static_cast<int>(previousCounts.size()); ++b) {
        if (previousCounts[b] > 0 && previousVertices[b] && previousNormals[b]) {
            rawVertices[b] = std::move(previousVertices[b]);
            rawNormals[b] = std::move(previousNormals[b]);
            rawCounts[b] = previousCounts[b];
        }
    }
    previousVertices.clear();
    previousNormals.clear();
    this->nx = nx;
    this->ny = ny;
    this->nz = nz;
    // The threshold is cast to an integer for the block culling: a level
    // outside 0..1, or not a number, would make that cast undefined.
    const float usedLevel = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    threshold = usedLevel * 255.0f;
    InitThreads();

    if (!voxels || nx <= 0 || ny <= 0 || nz <= 0 ||
        // Clearing the faces of an axis below two voxels would clear everything.
        (closeSurface && (nx < 2 || ny < 2 || nz < 2))) {
        ReleaseUnmarched();
        return true;
    }

    std::unique_ptr<unsigned char[]> closedCopy;
    const unsigned char* marched = voxels;
    if (closeSurface) {
        const std::size_t rowBytes = static_cast<std::size_t>(nx);
        const std::size_t sliceBytes = rowBytes * static_cast<std::size_t>(ny);
        const std::size_t volumeBytes = sliceBytes * static_cast<std::size_t>(nz);
        closedCopy.reset(new (std::nothrow) unsigned char[volumeBytes]);
        if (!closedCopy) {
            ReleaseUnmarched();
            return false;
        }
        unsigned char* copy = closedCopy.get();
        std::memcpy(copy, voxels, volumeBytes);
        std::memset(copy, 0, sliceBytes);
        std::memset(copy + (nz - 1) * sliceBytes, 0, sliceBytes);
        for (int z = 0; z < nz; ++z) {
            unsigned char* slice = copy + z * sliceBytes;
            std::memset(slice, 0, rowBytes);
            std::memset(slice + (ny - 1) * rowBytes, 0, rowBytes);
            for (int y = 0; y < ny; ++y) {
                slice[y * rowBytes] = 0;
                slice[y * rowBytes + nx - 1] = 0;
            }
        }
        marched = copy;
    }

    const bool sameSource = rangesValid_ && rangesClosed_ == closeSurface && rangeDims_[0] == nx &&
                            rangeDims_[1] == ny && rangeDims_[2] == nz;
    if (recomputeRanges || !sameSource) {
        ComputeBlockRanges(marched);
        rangesValid_ = true;
        rangesClosed_ = closeSurface;
        rangeDims_[0] = nx;
        rangeDims_[1] = ny;
        rangeDims_[2] = nz;
    }

    const bool complete = StartMarching(marched, sseVariant, lightWeld, highQualityNormals);
    ReleaseUnmarched();
    if (lightWeld) RunLightOptimize();
    return complete;
}

bool MarchingCube_cls::StartMarching(const unsigned char* voxels, bool sseVariant, bool /*lightWeld*/,
                                     bool highQualityNormals)
{
    const int truncatedThreshold = static_cast<int>(threshold);
    std::vector<int> selected;
    std::vector<MarchingBlockRange> ranges;
    for (int iz = 0; iz < kBlocksPerAxis; ++iz) {
        for (int iy = 0; iy < kBlocksPerAxis; ++iy) {
            for (int ix = 0; ix < kBlocksPerAxis; ++ix) {
                if (blockMinimum[iz][iy][ix] > truncatedThreshold || truncatedThreshold > blockMaximum[iz][iy][ix]) {
                    continue;
                }
                MarchingBlockRange range;
                range.xFirst = BlockStart(nx, ix);
                range.xEnd = BlockStart(nx, ix + 1);
                range.yFirst = BlockStart(ny, iy);
                range.yEnd = BlockStart(ny, iy + 1);
                range.zFirst = BlockStart(nz, iz);
                range.zEnd = BlockStart(nz, iz + 1);
                if (range.xEnd <= range.xFirst || range.yEnd <= range.yFirst || range.zEnd <= range.zFirst) continue;
                selected.push_back(BlockIndex(iz, iy, ix));
                ranges.push_back(range);
            }
        }
    }

    const int workerCount = std::max(1, std::min(GetThreadCount(), static_cast<int>(selected.size())));
    std::vector<std::unique_ptr<ThreadMarching>> workers;
    for (int w = 0; w < workerCount; ++w) {
        workers.push_back(
            std::make_unique<ThreadMarching>(voxels, nx, ny, nz, threshold, highQualityNormals || sseVariant));
    }
    std::atomic<bool> complete{true};
    RunTasks(workerCount, static_cast<int>(selected.size()), [&](int worker, int task) {
        const int block = selected[task];
        MarchingBlockSoup soup;
        soup.vertices = std::move(rawVertices[block]);
        soup.normals = std::move(rawNormals[block]);
        soup.floatCount = rawCounts[block];
        if (!workers[worker]->March(ranges[task], soup)) complete.store(false, std::memory_order_relaxed);
        rawVertices[block] = std::move(soup.vertices);
        rawNormals[block] = std::move(soup.normals);
        rawCounts[block] = soup.floatCount;
        marched_[block] = 1;
    });
    return complete.load();
}

void MarchingCube_cls::ReleaseUnmarched()
{
    for (int b = 0; b < kBlockEntries; ++b) {
        if (marched_[b]) continue;
        rawVertices[b].reset();
        rawNormals[b].reset();
        rawCounts[b] = 0;
    }
    marched_.assign(kBlockEntries, 0);
    keptRawCounts = rawCounts;
}

template <class Work> void MarchingCube_cls::ForBlocks(const std::vector<int>& blocks, Work work)
{
    // Each worker takes the next block in turn and touches only its entries.
    RunTasks(GetFilterThreadCount(), static_cast<int>(blocks.size()), [&](int, int task) { work(blocks[task]); });
}

void MarchingCube_cls::ResetLightLevel()
{
    lightVertices.assign(rawVertices.size(), {});
    lightNormals.assign(rawVertices.size(), {});
    lightIndices.assign(rawVertices.size(), {});
    lightLevelPrepared = true;
}

void MarchingCube_cls::ResetMiddleLevel()
{
    middleVertices.assign(rawVertices.size(), {});
    middleNormals.assign(rawVertices.size(), {});
    middleIndices.assign(rawVertices.size(), {});
    middleLevelPrepared = true;
}

void MarchingCube_cls::LightOptimize()
{
    if (FilterBusyFlag.load()) return;
    FilterBusyFlag = 1;
    RunLightOptimize();
    FilterBusyFlag = 0;
}

void MarchingCube_cls::MiddleOptimize()
{
    if (FilterBusyFlag.load()) return;
    FilterBusyFlag = 1;
    RunMiddleOptimize();
    FilterBusyFlag = 0;
}

void MarchingCube_cls::RunLightOptimize()
{
    if (!lightLevelPrepared) ResetLightLevel();
    std::vector<int> blocks;
    for (int b = 0; b < kBlockEntries; ++b)
        if (lightDone[b] != 1 && rawCounts[b] != 0) blocks.push_back(b);
    ForBlocks(blocks, [this](int b) {
        ThreadOptimizeA::Run(rawVertices[b].get(), rawNormals[b].get(), rawCounts[b], lightVertices[b],
                             lightNormals[b], lightIndices[b]);
        rawVertices[b].reset();
        rawNormals[b].reset();
        rawCounts[b] = 0;
        lightDone[b] = 1;
    });
    for (int b = 0; b < kBlockEntries; ++b) lightFloatCounts[b] = static_cast<std::int64_t>(lightVertices[b].size());
}

void MarchingCube_cls::RunMiddleOptimize()
{
    if (!middleLevelPrepared) ResetMiddleLevel();
    if (!lightLevelPrepared) ResetLightLevel();
    std::vector<int> blocks;
    for (int b = 0; b < kBlockEntries; ++b)
        if (middleDone[b] != 1 && !lightVertices[b].empty()) blocks.push_back(b);
    const double depth = static_cast<double>(nz);
    ForBlocks(blocks, [this, depth](int b) {
        ThreadOptimizeFull::Run(lightVertices[b], lightNormals[b], lightIndices[b], depth, middleVertices[b],
                                middleNormals[b], middleIndices[b]);
        if (!lightIndices[b].empty()) middleDone[b] = 1;
    });
    ResetLightLevel();
}

std::int64_t MarchingCube_cls::CountVertices() const
{
    std::int64_t total = 0;
    for (const auto& list : middleVertices) total += static_cast<std::int64_t>(list.size() / 3);
    return total;
}

std::int64_t MarchingCube_cls::CountFaces() const
{
    std::int64_t total = 0;
    for (const auto& list : middleIndices) total += static_cast<std::int64_t>(list.size() / 3);
    return total;
}
