#pragma once
// The integer shift between two frames of a volume, as the fix-position entry
// tracks it (FilterFixPosition.h).
//
// Cost. The cost of a shift s = (sx, sy, sz) is the sum, over the compared
// region, of |current(x, y, z) - reference(x + sx, y + sy, z + sz)|: a shift s
// means that what is now at x was at x + s in the reference frame, so content
// moving one voxel towards +x per frame gives -1 on x. Sums are 64-bit: 255
// per voxel overflows 32 bits above about 8 million compared voxels (a 256^3
// volume), which picked wrong shifts.
//
// Region. The clip range (fractions 0..1 of the volume) gives the half-open
// region [trunc(d * min), trunc(d * max)) per axis, kept a margin away from
// each face: 10 voxels on x and y, on z 10, or 5 when the depth is below 100.
// The arithmetic is signed, so a volume of 20 voxels or fewer along x or y
// gives an empty region (every cost 0) rather than an unsigned wrap. Shifts
// reach 10 per axis, so reads on x and y always stay inside the volume; on z
// the margin of 5 is smaller than the shift, and a reference slice outside
// the volume reads the nearest slice inside.
//
// Search. A descent from (0, 0, 0): each step looks at the position p and its
// six neighbours in the order -x, +x, -y, +y, -z, +z; a neighbour is taken
// only when its cost is strictly lower than the best so far (ties keep p,
// and among neighbours the earlier one). It ends when p is best, or as soon
// as a component of p reaches -10 or 10. Costs are kept per search in a table
// of 21^3 cells and never computed twice.
//
// Threads. The costs a step still needs are computed in parallel, each
// candidate one task on the shared worker pool (core/WorkerPool.h) with up to
// the batch size of workers; each task writes only its own cell, and the
// descent reads the cells only after the step's tasks have ended, so the
// shift is the same for every thread count. The line "thread start sx sy sz"
// per computed candidate goes to standard output in candidate order, before
// the step's tasks run.
//
// No wx or GL header here; the search runs on the calling thread.
#include <array>
#include <cstdint>

// The compared region, half-open on each axis; empty when an end is not above
// its start.
struct FixPositionRegion {
    int64_t begin[3] = {0, 0, 0};
    int64_t end[3] = {0, 0, 0};

    bool IsEmpty() const;
};

// One candidate shift's cost over a region of the two volumes (8-bit voxels,
// x fastest, both of the given dimensions).
class ThreadCalcDifference {
public:
    static constexpr int32_t kMarginXY = 10;

    // The region from the clip range and the volume's dimensions, and the shift.
    void Prepare(const uint32_t dims[3], double minX, double maxX, double minY, double maxY, double minZ,
                 double maxZ, int32_t shiftX, int32_t shiftY, int32_t shiftZ);
    // The cost of the prepared shift.
    int64_t Entry(const uint8_t* current, const uint8_t* reference) const;

    const FixPositionRegion& GetRegion() const { return region; }
    // The z margin for a volume of the depth.
    static int64_t MarginZ(uint32_t depth) { return depth < 100 ? 5 : 10; }

private:
    uint32_t size[3] = {0, 0, 0};
    int32_t shift[3] = {0, 0, 0};
    FixPositionRegion region;
};

class FixPositionSearch_cls {
public:
    static constexpr int32_t kReach = 10;
    static constexpr int32_t kSide = 2 * kReach + 1;
    static constexpr int64_t kUnknown = -1;

    // Forgets every cost (a new pair of frames).
    void Reset();
    // The descent over the two volumes within the clip range; the answer is p.
    std::array<int32_t, 3> Search(const uint8_t* current, const uint8_t* reference, const uint32_t dims[3],
                                  const double clipMin[3], const double clipMax[3], int batchSize);
    // The cost of the shift as computed by the last search; kUnknown when it
    // was not needed or lies outside -10..10.
    int64_t GetCost(int32_t sx, int32_t sy, int32_t sz) const;
    // How many costs the last search computed.
    int32_t GetComputedCount() const { return computed; }

private:
    int64_t& Cell(int32_t sx, int32_t sy, int32_t sz);

    std::array<int64_t, kSide * kSide * kSide> costs{};
    int32_t computed = 0;
};
