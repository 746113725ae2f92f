#include "iso/MarchingCube.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "core/WorkerPool.h"
#include "filters/FilterGlobals.h"
#include "iso/VertexWeld.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Soup memory (iso/SoupArena.h). Runs of 4 MiB per stream hold a few of the
// largest blocks of a 512^3 volume, so few blocks move to a new run. An
// arena holds every soup the volume can give (45 floats per cell) up to
// 1 GiB per stream; address space is only reserved, so its size costs
// nothing. Volumes of 4 Mi voxels and more take large pages: their soups
// (and the volume itself) are megabytes, while a large page given to a tiny
// soup would cost more than it saves.
constexpr std::int64_t kSoupRunFloats = std::int64_t{1} << 20;
constexpr std::int64_t kSoupArenaMaxFloats = std::int64_t{1} << 28;
constexpr std::int64_t kLargePageVolume = std::int64_t{1} << 22;

std::int64_t SoupArenaFloats(std::int64_t cells)
{
    return std::clamp(cells * 45, kSoupRunFloats, kSoupArenaMaxFloats);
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

MarchingBlockRange MarchingCube_cls::BlockCells(int block) const
{
    const int ix = block % kBlocksPerAxis;
    const int iy = block / kBlocksPerAxis % kBlocksPerAxis;
    const int iz = block / (kBlocksPerAxis * kBlocksPerAxis);
    MarchingBlockRange range;
    range.xFirst = BlockStart(nx, ix);
    range.xEnd = BlockStart(nx, ix + 1);
    range.yFirst = BlockStart(ny, iy);
    range.yEnd = BlockStart(ny, iy + 1);
    range.zFirst = BlockStart(nz, iz);
    range.zEnd = BlockStart(nz, iz + 1);
    return range;
}

void MarchingCube_cls::ComputeBlockRange(const unsigned char* voxels, int block)
{
    const MarchingBlockRange cells = BlockCells(block);
    unsigned char low = 255;
    unsigned char high = 0;
    // The corners of the block's cells: one layer more on each axis, which
    // for the last block is the wrapped layer 0.
    if (cells.xEnd > cells.xFirst && cells.yEnd > cells.yFirst && cells.zEnd > cells.zFirst) {
        BlockMinMax(voxels, cells.zFirst, cells.zEnd + 1, cells.yFirst, cells.yEnd + 1, cells.xFirst, cells.xEnd + 1,
                    low, high);
    }
    const int ix = block % kBlocksPerAxis;
    const int iy = block / kBlocksPerAxis % kBlocksPerAxis;
    const int iz = block / (kBlocksPerAxis * kBlocksPerAxis);
    blockMinimum[iz][iy][ix] = low;
    blockMaximum[iz][iy][ix] = high;
}

bool MarchingCube_cls::Build(const unsigned char* voxels, int nx, int ny, int nz, bool sseVariant,
                             bool recomputeRanges, bool lightWeld, bool closeSurface, bool highQualityNormals)
{
    // The arenas of the last build's soups are written over by this one when
    // nothing else holds them: their pages are already there.
    std::vector<SoupArena*> reused;
    for (int b = 0; b < static_cast<int>(rawVertices.size()); ++b) {
        for (const RawFloatBuffer* buffer : {&rawVertices[b], &rawNormals[b]}) {
            SoupArena* arena = buffer->get_deleter().arena;
            if (*buffer && arena && std::find(reused.begin(), reused.end(), arena) == reused.end()) {
                arena->AddReference();
                reused.push_back(arena);
            }
        }
    }
    // What each block produced last time orders this build's work.
    const std::vector<std::int64_t> previousKept = std::move(keptRawCounts);
    // A welding rebuild writes each block's light lists into the memory of
    // its last ones, which is there already; the lists of blocks it does not
    // march go with these.
    LightLists previousLight{std::move(lightVertices), std::move(lightNormals), std::move(lightIndices)};
    Reset();
    std::erase_if(reused, [](SoupArena* arena) {
        if (arena->Unshared()) {
            arena->Rewind();
            return false;
        }
        arena->Release();
        return true;
    });
    const std::int64_t cells = static_cast<std::int64_t>(std::max(nx, 0)) * std::max(ny, 0) * std::max(nz, 0);
    SoupArenaSet arenas(SoupArenaFloats(cells), kSoupRunFloats, cells >= kLargePageVolume, std::move(reused));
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
        keptRawCounts = rawCounts;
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
            keptRawCounts = rawCounts;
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
    const bool computeRanges = recomputeRanges || !sameSource;
    if (!lightWeld) previousLight = LightLists();
    const bool complete = StartMarching(marched, sseVariant, lightWeld, highQualityNormals, computeRanges,
                                        previousKept, arenas, previousLight);
    if (computeRanges) {
        rangesValid_ = true;
        rangesClosed_ = closeSurface;
        rangeDims_[0] = nx;
        rangeDims_[1] = ny;
        rangeDims_[2] = nz;
    }
    if (lightWeld) {
        // The marching welded every block as the light weld would have.
        lightLevelPrepared = true;
    } else {
        keptRawCounts = rawCounts;
    }
    return complete;
}

bool MarchingCube_cls::StartMarching(const unsigned char* voxels, bool sseVariant, bool lightWeld,
                                     bool highQualityNormals, bool computeRanges,
                                     const std::vector<std::int64_t>& previousCounts, SoupArenaSet& arenas,
                                     LightLists& previousLight)
{
    const int truncatedThreshold = static_cast<int>(threshold);
    auto selected = [&](int block) {
        const int ix = block % kBlocksPerAxis;
        const int iy = block / kBlocksPerAxis % kBlocksPerAxis;
        const int iz = block / (kBlocksPerAxis * kBlocksPerAxis);
        return blockMinimum[iz][iy][ix] <= truncatedThreshold && truncatedThreshold <= blockMaximum[iz][iy][ix];
    };
    // A block's range is computed by the task that may march it, so that
    // ranges and marching share one start of the workers and one pass over
    // the block's voxels. Blocks that gave the most triangles last time go
    // first: the last tasks are then short ones and the workers finish
    // together. The order changes who marches a block, never its soup.
    std::vector<int> tasks;
    tasks.reserve(kBlockCount);
    for (int block = 0; block < kBlockCount; ++block) {
        if (computeRanges || selected(block)) tasks.push_back(block);
    }
    auto previous = [&](int block) {
        return block < static_cast<int>(previousCounts.size()) ? previousCounts[block] : std::int64_t{0};
    };
    std::stable_sort(tasks.begin(), tasks.end(), [&](int a, int b) { return previous(a) > previous(b); });

    const int workerCount = std::max(1, std::min(GetThreadCount(), static_cast<int>(tasks.size())));
    std::vector<std::unique_ptr<ThreadMarching>> workers;
    for (int w = 0; w < workerCount; ++w) {
        workers.push_back(
            std::make_unique<ThreadMarching>(voxels, nx, ny, nz, threshold, highQualityNormals || sseVariant, arenas));
    }

    // A piece is the slices of one block that one worker marches: a block
    // starts as one piece, and a worker without blocks left takes the upper
    // half of the unstarted slices of the piece with the most of them. So
    // the build does not wait for a worker that another program's work
    // holds off its core while it has most of a block still before it.
    // When the last piece of a block is done its soups are joined in slice
    // order (welded: the owner's lists go on welding the later soups).
    struct Piece {
        MarchingSpan span;
        std::atomic<int> block{-1};
        std::atomic<bool> open{false}; // may be split
        MarchingBlockRange range;
        MarchingBlockSoup soup;
        std::int64_t weldedFloats = 0; // the owner's part, welded
        bool ok = true;
    };
    const std::size_t taskCount = tasks.size();
    // Splits past these many pieces are not worth their joins.
    std::deque<Piece> pieces(taskCount + 32 * static_cast<std::size_t>(workerCount) + 32);
    std::atomic<std::size_t> piecesTaken{taskCount};
    std::vector<std::atomic<int>> unfinished(kBlockEntries);
    std::vector<std::atomic<bool>> split(kBlockEntries);
    std::vector<int> ownerPiece(kBlockEntries, -1);
    std::atomic<int> nextTask{0};
    std::atomic<bool> complete{true};
    std::atomic<int> stolen{0};

    auto join = [&](int block) {
        std::vector<Piece*> parts = {&pieces[static_cast<std::size_t>(ownerPiece[block])]};
        if (split[block].load(std::memory_order_relaxed)) {
            const std::size_t taken = std::min(piecesTaken.load(std::memory_order_acquire), pieces.size());
            for (std::size_t p = taskCount; p < taken; ++p)
                if (pieces[p].block.load(std::memory_order_relaxed) == block) parts.push_back(&pieces[p]);
        }
        std::sort(parts.begin(), parts.end(),
                  [](const Piece* a, const Piece* b) { return a->range.zFirst < b->range.zFirst; });
        bool ok = true;
        std::int64_t floats = 0;
        for (const Piece* part : parts) {
            ok = ok && part->ok;
            floats += part->soup.floatCount;
        }
        if (lightWeld) {
            std::int64_t soupFloats = parts.front()->weldedFloats;
            if (ok && parts.size() > 1) {
                try {
                    for (std::size_t k = 1; k < parts.size(); ++k) {
                        const MarchingBlockSoup& soup = parts[k]->soup;
                        ThreadOptimizeA::Append(soup.vertices.get(), soup.normals.get(), soup.floatCount,
                                                soupFloats / 3, lightVertices[block], lightNormals[block],
                                                lightIndices[block]);
                        soupFloats += soup.floatCount;
                    }
                } catch (const std::bad_alloc&) {
                    ok = false;
                }
            }
            if (!ok) {
                std::vector<float>().swap(lightVertices[block]);
                std::vector<float>().swap(lightNormals[block]);
                std::vector<std::int32_t>().swap(lightIndices[block]);
                soupFloats = 0;
            }
            keptRawCounts[block] = soupFloats;
            lightFloatCounts[block] = static_cast<std::int64_t>(lightVertices[block].size());
            lightDone[block] = soupFloats != 0 ? 1 : 0;
        } else if (ok && parts.size() == 1) {
            MarchingBlockSoup& soup = parts.front()->soup;
            rawVertices[block] = std::move(soup.vertices);
            rawNormals[block] = std::move(soup.normals);
            rawCounts[block] = soup.floatCount;
        } else if (ok && floats > 0) {
            const SoupArenaSet::Run run = arenas.Claim(floats, true);
            if (run.arena) {
                std::int64_t at = 0;
                for (const Piece* part : parts) {
                    const std::size_t bytes = static_cast<std::size_t>(part->soup.floatCount) * sizeof(float);
                    if (bytes == 0) continue;
                    std::memcpy(run.vertices + at, part->soup.vertices.get(), bytes);
                    std::memcpy(run.normals + at, part->soup.normals.get(), bytes);
                    at += part->soup.floatCount;
                }
                run.arena->AddReference();
                rawVertices[block] = RawFloatBuffer(run.vertices, RawFloatFree{run.arena});
                run.arena->AddReference();
                rawNormals[block] = RawFloatBuffer(run.normals, RawFloatFree{run.arena});
                rawCounts[block] = floats;
            } else {
                ok = false;
            }
        }
        for (Piece* part : parts) part->soup = MarchingBlockSoup();
        if (!ok) complete.store(false, std::memory_order_relaxed);
    };
    // The worker that finishes a block's last piece joins the block.
    auto finish = [&](int block) {
        if (unfinished[block].fetch_sub(1, std::memory_order_acq_rel) == 1) join(block);
    };
    auto march = [&](int worker, Piece& piece, bool owner) {
        const int block = piece.block.load(std::memory_order_relaxed);
        if (owner && lightWeld) {
            MarchingBlockWeld weld{&lightVertices[block], &lightNormals[block], &lightIndices[block]};
            piece.ok = workers[worker]->MarchWelded(piece.range, weld, &piece.span);
            piece.weldedFloats = weld.rawFloatCount;
        } else {
            piece.ok = workers[worker]->March(piece.range, piece.soup, &piece.span);
        }
        piece.open.store(false, std::memory_order_relaxed);
        finish(block);
    };
    auto runTask = [&](int worker, int task) {
        const int block = tasks[task];
        if (computeRanges) ComputeBlockRange(voxels, block);
        if (!selected(block)) return;
        const MarchingBlockRange range = BlockCells(block);
        if (range.xEnd <= range.xFirst || range.yEnd <= range.yFirst || range.zEnd <= range.zFirst) return;
        if (lightWeld && block < static_cast<int>(previousLight.vertices.size())) {
            lightVertices[block] = std::move(previousLight.vertices[block]);
            lightNormals[block] = std::move(previousLight.normals[block]);
            lightIndices[block] = std::move(previousLight.indices[block]);
        }
        Piece& piece = pieces[static_cast<std::size_t>(task)];
        piece.range = range;
        piece.span.Reset(range.zFirst, range.zEnd);
        unfinished[block].store(1, std::memory_order_relaxed);
        ownerPiece[block] = task;
        piece.block.store(block, std::memory_order_relaxed);
        // Publishes the piece to the workers that look for one to split.
        piece.open.store(true, std::memory_order_release);
        march(worker, piece, true);
    };
    auto steal = [&](int worker) {
        Piece* victim = nullptr;
        int most = 1;
        const std::size_t taken = std::min(piecesTaken.load(std::memory_order_acquire), pieces.size());
        for (std::size_t p = 0; p < taken; ++p) {
            if (!pieces[p].open.load(std::memory_order_acquire)) continue;
            const int left = pieces[p].span.Left();
            if (left > most) {
                most = left;
                victim = &pieces[p];
            }
        }
        if (!victim) return false;
        const std::size_t slot = piecesTaken.fetch_add(1, std::memory_order_relaxed);
        if (slot >= pieces.size()) return false;
        const int block = victim->block.load(std::memory_order_relaxed);
        // Counted before the split, so the block cannot be joined without
        // it; a block whose pieces are all done is left alone.
        int count = unfinished[block].load(std::memory_order_relaxed);
        do {
            if (count == 0) return true;
        } while (!unfinished[block].compare_exchange_weak(count, count + 1, std::memory_order_acquire));
        split[block].store(true, std::memory_order_relaxed);
        Piece& piece = pieces[slot];
        int first = 0;
        int end = 0;
        if (!victim->span.Split(first, end)) {
            finish(block);
            return true;
        }
        piece.range = victim->range;
        piece.range.zFirst = first;
        piece.range.zEnd = end;
        piece.span.Reset(first, end);
        piece.block.store(block, std::memory_order_relaxed);
        piece.open.store(true, std::memory_order_release);
        stolen.fetch_add(1, std::memory_order_relaxed);
        march(worker, piece, false);
        return true;
    };
    RunWorkerTasks(workerCount, workerCount, [&](int worker, int) {
        for (;;) {
            if (splitFirst && steal(worker)) continue;
            const int task = nextTask.fetch_add(1, std::memory_order_relaxed);
            if (task < static_cast<int>(taskCount)) {
                runTask(worker, task);
                continue;
            }
            if (!steal(worker)) return;
        }
    });
    stolenPieces_ = stolen.load();
    return complete.load();
}

template <class Work> void MarchingCube_cls::ForBlocks(const std::vector<int>& blocks, Work work)
{
    // Each worker takes the next block in turn and touches only its entries.
    RunWorkerTasks(GetFilterThreadCount(), static_cast<int>(blocks.size()), [&](int, int task) { work(blocks[task]); });
}

void MarchingCube_cls::ResetLightLevel()
{
    lightVertices.assign(rawVertices.size(), {});
    lightTexCoords.assign(rawVertices.size(), {});
    lightNormals.assign(rawVertices.size(), {});
    lightIndices.assign(rawVertices.size(), {});
    lightLevelPrepared = true;
}

void MarchingCube_cls::ResetMiddleLevel()
{
    middleVertices.assign(rawVertices.size(), {});
    middleTexCoords.assign(rawVertices.size(), {});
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

std::int64_t MarchingCube_cls::CountRawVertices() const
{
    std::int64_t total = 0;
    for (std::int64_t count : keptRawCounts) total += count;
    return total / 3;
}

std::int64_t MarchingCube_cls::CountLightVertices() const
{
    std::int64_t total = 0;
    for (std::int64_t count : lightFloatCounts) total += count;
    return total / 3;
}

float MarchingCube_cls::MeanDensity() const
{
    const double voxels = static_cast<double>(nx) * ny * nz;
    if (voxels <= 0.0) return 0.0f;
    std::int64_t total = 0;
    for (std::int64_t count : keptRawCounts) total += count;
    return static_cast<float>(static_cast<double>(total) / voxels);
}

float MarchingCube_cls::MaxDensity() const
{
    const double slice = static_cast<double>(nx) * ny;
    if (slice <= 0.0) return 0.0f;
    std::int64_t largest = 0;
    for (std::int64_t count : keptRawCounts) largest = std::max(largest, count);
    return static_cast<float>(static_cast<double>(largest) / slice);
}
