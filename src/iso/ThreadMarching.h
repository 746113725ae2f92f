#pragma once
// The block worker of the marching cubes: turns the cells of one block of an
// 8-bit volume into a raw triangle soup (see MarchingCube.h for the layout).
//
// The block is walked slice by slice with rising z, row by row with rising y,
// cell by cell with rising x, and each cell appends its triangles in the
// order of the triangle table, so the soup does not depend on how blocks are
// spread over threads. Cells whose lower corner is the last layer of an axis
// take their upper corners from layer 0 (the volume is periodic).
//
// Every cut edge is evaluated once, from its lower corner: the factor
// mu = (T - v_low) / (v_high - v_low) in double, the point lower + mu along
// the edge's axis divided by the axis sizes and rounded to float once, and
// the normal sampled at that point. The up to four cells around the edge then
// copy the same bits, which the exact-match welding relies on.
//
// Normals are gradients of the trilinear interpolation of the (periodic)
// volume, scaled by the axis sizes to the unit coordinates of the positions
// and normalised; they point from higher towards lower voxel values. Plain
// normals difference the point with the point one voxel up each axis; high
// quality ones difference the points half a voxel below and above. A zero
// gradient gives (0, 0, 1).
//
// A worker marches many blocks on one thread, in edge caches that the thread
// keeps from build to build (they grow to the largest block met). It writes
// the soups of its blocks one after the other into a run of its build's
// arenas (iso/SoupArena.h), each block in place and at its exact size. A
// worker reads the voxels and the constant tables only, and writes only its
// own caches and runs. Given a MarchingSpan, it marches only the slices the
// span leaves it, claiming each before it starts it.
//
// MarchWelded gives the light weld of the block's soup (iso/VertexWeld.h)
// instead, welding each vertex as the cell emits it: the soup itself is never
// written. Most thresholds put the edge points of different edges at
// different floats (the point lies strictly inside its edge, at least
// |T - nearest integer| / 255 voxels from either end, which is more than a
// float step at the volume's size); then a position can only match the
// vertex its own edge gave, and each edge point remembers that vertex, so a
// vertex costs one look-up instead of a search of the last nine. Thresholds
// at or near an integer (two edges can meet at a voxel) search as the weld
// does. Either way the lists are those of ThreadOptimizeA on the soup.
#include <atomic>
#include <cstdint>
#include <vector>

#include "iso/SoupArena.h"

// The cells of one block: lower corners from first up to, not including, end.
struct MarchingBlockRange {
    int xFirst = 0, xEnd = 0;
    int yFirst = 0, yEnd = 0;
    int zFirst = 0, zEnd = 0;
};

// The slices of a block (or of the upper part of one) that one worker
// marches, lowest first. Another worker may take the upper half of the
// slices it has not started; the two parts then give the block's soup one
// after the other, bit for bit as the whole would.
class MarchingSpan {
public:
    void Reset(int first, int end)
    {
        word_.store(Pack(first, end), std::memory_order_relaxed);
    }
    // The marcher: slice z (the next one) is still its own, and is now started.
    bool Claim(int z)
    {
        std::uint64_t word = word_.load(std::memory_order_relaxed);
        while (z < End(word)) {
            if (word_.compare_exchange_weak(word, Pack(z + 1, End(word)), std::memory_order_relaxed)) return true;
        }
        return false;
    }
    // Another worker: takes [first, end), the upper half of the slices not
    // yet started, when at least two are left.
    bool Split(int& first, int& end)
    {
        std::uint64_t word = word_.load(std::memory_order_relaxed);
        for (;;) {
            const int next = Next(word);
            const int last = End(word);
            if (last - next < 2) return false;
            const int middle = next + (last - next) / 2;
            if (word_.compare_exchange_weak(word, Pack(next, middle), std::memory_order_relaxed)) {
                first = middle;
                end = last;
                return true;
            }
        }
    }
    // Slices not yet started.
    int Left() const
    {
        const std::uint64_t word = word_.load(std::memory_order_relaxed);
        return End(word) - Next(word);
    }

private:
    static std::uint64_t Pack(int next, int end)
    {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(next)) << 32 | static_cast<std::uint32_t>(end);
    }
    static int Next(std::uint64_t word) { return static_cast<int>(static_cast<std::uint32_t>(word >> 32)); }
    static int End(std::uint64_t word) { return static_cast<int>(static_cast<std::uint32_t>(word)); }

    std::atomic<std::uint64_t> word_{0};
};

// Where MarchWelded puts a block's light lists (each replaced whole).
struct MarchingBlockWeld {
    std::vector<float>* vertices = nullptr;
    std::vector<float>* normals = nullptr;
    std::vector<std::int32_t>* indices = nullptr;
    std::int64_t rawFloatCount = 0; // the floats of the soup the lists weld
};

struct MarchingBlockSoup {
    RawFloatBuffer vertices; // 9 floats per triangle: three positions
    RawFloatBuffer normals;  // 9 floats per triangle, vertex for vertex
    std::int64_t floatCount = 0;
};

class ThreadMarching {
public:
    // threshold: level x 255; a voxel at or below it lies on the lower side.
    // The soups are cut from `arenas`, which must outlive the worker.
    ThreadMarching(const unsigned char* voxels, int nx, int ny, int nz, float threshold, bool highQualityNormals,
                   SoupArenaSet& arenas);
    ThreadMarching(const ThreadMarching&) = delete;
    ThreadMarching& operator=(const ThreadMarching&) = delete;

    // Marches the block into `soup` (whatever it held is dropped). On return
    // `soup` holds the block's triangles in buffers of exactly their size, or
    // nothing. Answers false when memory ran out; the block then has no soup.
    // With a span, only the slices it leaves to this worker (the range's
    // first one up to the span's end) are marched.
    bool March(const MarchingBlockRange& range, MarchingBlockSoup& soup, MarchingSpan* span = nullptr);
    // Marches the block into light lists, the same as welding its soup with
    // ThreadOptimizeA. Answers false when memory ran out; the lists are
    // then empty.
    bool MarchWelded(const MarchingBlockRange& range, MarchingBlockWeld& weld, MarchingSpan* span = nullptr);

    struct EdgeVertex {
        float position[3];
        float normal[3];
        // The block's light vertex this point became last (by-edge weld).
        std::int32_t light;
    };

private:
    const unsigned char* voxels_;
    int dims_[3];
    double threshold_;
    int belowLimit_; // largest integer voxel value at or below the threshold (-1: none)
    bool highQuality_;

    // Wrapped voxel offsets of the block's neighbourhood per axis, from one
    // layer below the block to two above its last corner (the normals reach
    // that far), so every periodic index is reduced once here.
    std::vector<std::size_t> axisOffset_[3];
    int axisBase_[3] = {0, 0, 0};

    // Corner layers (two, alternating) and the edge points on them.
    int width_ = 0;  // corners per row
    int height_ = 0; // rows per layer
    std::vector<unsigned char> below_[2];
    std::vector<unsigned char> rowState_[2]; // 0 mixed, 1 all above, 2 all at or below
    unsigned char layerState_[2] = {0, 0};
    std::vector<EdgeVertex> xEdges_[2];
    std::vector<EdgeVertex> yEdges_[2];
    std::vector<EdgeVertex> zEdges_;
    std::vector<unsigned char> columns_;

    // The light weld of the block in work: positions and normals of its
    // vertices (three floats each), one index per soup vertex.
    bool welding_ = false;
    bool weldByEdge_ = false;
    std::vector<float> weldVertices_;
    std::vector<float> weldNormals_;
    std::vector<std::int32_t> weldIndices_;
    std::int32_t weldCount_ = 0;     // light vertices
    std::int64_t weldSoupCount_ = 0; // soup vertices

    // The run the blocks are written to: floats [0, runUsed_) of each stream
    // are taken, the block in work starts at blockStart_.
    SoupArenaSet* arenas_;
    SoupArenaSet::Run run_;
    std::int64_t runUsed_ = 0;
    std::int64_t blockStart_ = 0;

    void SwapCaches();
    bool MarchCells(const MarchingBlockRange& range, MarchingSpan* span);
    void PrepareBlock(const MarchingBlockRange& range);
    void LoadLayer(int z, int slot, const MarchingBlockRange& range);
    void ComputeLayerEdges(int z, int slot, const MarchingBlockRange& range);
    void ComputeVerticalEdges(int z, int lower, int upper, const MarchingBlockRange& range);
    bool EmitSlice(int lower, int upper);
    bool Reserve(std::int64_t floats);
    bool ReserveWeld(int points);
    [[gnu::always_inline]] void Weld(EdgeVertex& point);

    // Inlined into the edge points, where it is read some twenty times per
    // point and the offsets of neighbours fold together.
    [[gnu::always_inline]] double Voxel(int x, int y, int z) const
    {
        return voxels_[axisOffset_[0][x - axisBase_[0]] + axisOffset_[1][y - axisBase_[1]] +
                       axisOffset_[2][z - axisBase_[2]]];
    }

    template <int Axis>
    void EdgePoint(int x, int y, int z, EdgeVertex& out) const;
};
