/*
 * Estimates the whole-voxel shift between two 8-bit volumes by walking downhill over a table of
 * summed absolute differences. Each round of Search looks at the position and its six neighbours,
 * prepares a task for those whose cell is still kUnknown, lets the worker pool fill these cells
 * and then moves to the cheapest. Prepare has to run before Entry, because it sets the region and
 * shift that Entry reads. The table outlives Search, so GetCost can answer for the last run until
 * Reset clears it.
 */
#include "filters/FixPositionSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/WorkerPool.h"

namespace {

// The seven candidates around p, in the order the descent compares them.
constexpr int32_t kSteps[7][3] = {{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// Cuts size * fraction towards zero: 100 * 0.256 gives 25. Not a number fails the first comparison
// and returns the low limit, so in Prepare a bad minimum falls back to the margin and a bad
// maximum makes the region empty.
int64_t Truncated(uint32_t size, double fraction)
{
    const double scaled = static_cast<double>(size) * fraction;
    // A clip range far outside 0..1 (keys typed by hand) must not overflow.
    if (!(scaled > -1e12)) return -1000000000000LL;
    if (scaled > 1e12) return 1000000000000LL;
    return static_cast<int64_t>(std::trunc(scaled));
}

} // namespace

bool FixPositionRegion::IsEmpty() const
{
    for (int axis = 0; axis < 3; ++axis)
        if (end[axis] <= begin[axis]) return true;
    return false;
}

void ThreadCalcDifference::Prepare(const uint32_t dims[3], double minX, double maxX, double minY, double maxY,
                                   double minZ, double maxZ, int32_t shiftX, int32_t shiftY, int32_t shiftZ)
{
    const double mins[3] = {minX, minY, minZ};
    const double maxs[3] = {maxX, maxY, maxZ};
    const int32_t shifts[3] = {shiftX, shiftY, shiftZ};
    for (int axis = 0; axis < 3; ++axis) {
        size[axis] = dims[axis];
        // Holding the shift within 10, the same as kMarginXY, is what lets Entry index x and y
        // without a check.
        shift[axis] = std::clamp(shifts[axis], -FixPositionSearch_cls::kReach, FixPositionSearch_cls::kReach);
        const int64_t margin = axis == 2 ? MarginZ(dims[2]) : kMarginXY;
        const int64_t extent = dims[axis];
        // With 100 voxels along x, a clip of 0..1 gives 10..90, while 0.25..0.5 lies inside the
        // margins and gives 25..50.
        region.begin[axis] = std::max(Truncated(dims[axis], mins[axis]), margin);
        region.end[axis] = std::min(Truncated(dims[axis], maxs[axis]), extent - margin);
    }
}

// At a depth of 50 the z margin is 5, so slice 5 with a z shift of -10 asks for slice -5 and is
// compared with slice 0.
int64_t ThreadCalcDifference::Entry(const uint8_t* current, const uint8_t* reference) const
{
    if (region.IsEmpty() || !current || !reference) return 0;
    const int64_t dx = size[0];
    const int64_t slice = dx * static_cast<int64_t>(size[1]);
    const int64_t lastZ = static_cast<int64_t>(size[2]) - 1;
    int64_t cost = 0;
    for (int64_t z = region.begin[2]; z < region.end[2]; ++z) {
        // The z margin can be smaller than the shift: the nearest slice inside.
        const int64_t refZ = std::clamp(z + shift[2], int64_t{0}, lastZ);
        for (int64_t y = region.begin[1]; y < region.end[1]; ++y) {
            const uint8_t* now = current + z * slice + y * dx;
            // x and y keep a margin of 10, the largest shift: always inside.
            const uint8_t* before = reference + refZ * slice + (y + shift[1]) * dx + shift[0];
            int64_t row = 0;
            for (int64_t x = region.begin[0]; x < region.end[0]; ++x)
                row += std::abs(static_cast<int32_t>(now[x]) - static_cast<int32_t>(before[x]));
            cost += row;
        }
    }
    return cost;
}

void FixPositionSearch_cls::Reset()
{
    // A computed cost is a sum of absolute values, so it can never be mistaken for -1.
    costs.fill(kUnknown);
    computed = 0;
}

// Maps -10..10 per axis to 0..20, x fastest: (0, 0, 0) lands on (10 * 21 + 10) * 21 + 10 = 4630,
// the middle of 9261 cells. Unlike GetCost it checks no range, so callers must stay within kReach.
int64_t& FixPositionSearch_cls::Cell(int32_t sx, int32_t sy, int32_t sz)
{
    return costs[static_cast<size_t>(((sz + kReach) * kSide + (sy + kReach)) * kSide + (sx + kReach))];
}

int64_t FixPositionSearch_cls::GetCost(int32_t sx, int32_t sy, int32_t sz) const
{
    if (std::abs(sx) > kReach || std::abs(sy) > kReach || std::abs(sz) > kReach) return kUnknown;
    return costs[static_cast<size_t>(((sz + kReach) * kSide + (sy + kReach)) * kSide + (sx + kReach))];
}

std::array<int32_t, 3> FixPositionSearch_cls::Search(const uint8_t* current, const uint8_t* reference,
                                                     const uint32_t dims[3], const double clipMin[3],
                                                     const double clipMax[3], int batchSize)
{
    Reset();
    std::array<int32_t, 3> p = {0, 0, 0};
    std::vector<ThreadCalcDifference> pending;
    std::vector<int64_t*> cells;
    for (;;) {
        pending.clear();
        cells.clear();
        for (const auto& step : kSteps) {
            const int32_t s[3] = {p[0] + step[0], p[1] + step[1], p[2] + step[2]};
            int64_t& cell = Cell(s[0], s[1], s[2]);
            if (cell != kUnknown) continue;
            // Marked before the tasks run, so a candidate is never queued twice.
            cell = 0;
            ThreadCalcDifference task;
            task.Prepare(dims, clipMin[0], clipMax[0], clipMin[1], clipMax[1], clipMin[2], clipMax[2], s[0], s[1],
                         s[2]);
            std::printf("thread start %d %d %d\n", s[0], s[1], s[2]);
            pending.push_back(task);
            cells.push_back(&cell);
        }
        std::fflush(stdout);
        // Neither vector changes while the tasks run, and the cell pointers stay valid because
        // costs is a fixed-size array.
        RunWorkerTasks(batchSize, static_cast<int>(pending.size()), [&](int, int task) {
            *cells[static_cast<size_t>(task)] = pending[static_cast<size_t>(task)].Entry(current, reference);
        });
        // The first round adds seven; after a first move the old and new positions are already
        // known, so the second adds five.
        computed += static_cast<int32_t>(pending.size());

        int best = 0;
        int64_t bestCost = Cell(p[0], p[1], p[2]);
        for (int n = 1; n < 7; ++n) {
            const int64_t cost = Cell(p[0] + kSteps[n][0], p[1] + kSteps[n][1], p[2] + kSteps[n][2]);
            // Since each move strictly lowers the cost, the walk cannot return to an earlier
            // position. Equal costs everywhere, as with an empty region, end it at (0, 0, 0) in
            // the first round.
            if (cost < bestCost) {
                best = n;
                bestCost = cost;
            }
        }
        if (best == 0) break;
        for (int axis = 0; axis < 3; ++axis) p[static_cast<size_t>(axis)] += kSteps[best][axis];
        // From 9 a neighbour at 10 still fits the table; from 10 the next round would ask Cell for
        // 11.
        if (std::abs(p[0]) >= kReach || std::abs(p[1]) >= kReach || std::abs(p[2]) >= kReach) break;
    }
    return p;
}
