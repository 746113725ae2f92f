/*
 * Places seeds in a box and follows each one through the velocity field in a fixed number of Heun
 * steps, writing the points into one flat array. Allocate fixes the shape, PlaceStreamSeeds can
 * fill the seed arrays, and Integrate then deals ranges of seeds to the worker pool. A worker
 * takes its range in groups of eight lines and finishes the rest singly; both paths must do the
 * same arithmetic, or a line's bytes would depend on its place in the range. Workers share the
 * read-only input and the progress record, whose atomics carry the count and the cancel.
 */
#include "objects/StreamIntegration.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/WorkerPool.h"

namespace {

// 0 means that no limit was set by hand and the machine's own applies.
std::atomic<uint64_t> memoryLimitOverride{0};

// If the system does not report its memory, the largest value is returned, which leaves the
// address-space bound in GetStreamMemoryLimit to decide. For 4194304 pages of 4096 bytes the
// result is 2097152 * 4096, or 8 GiB.
uint64_t HalfPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(pages) / 2u * static_cast<uint64_t>(pageSize);
}

} // namespace

namespace {

// The field's pointers, strides and scales held in registers for a line.
struct FieldSampler {
    FieldSampler(const StreamField& field, const PovVelocityCommonInterp_cls& interp)
        : R(static_cast<size_t>(interp.rowLength)), P(static_cast<size_t>(interp.sliceSize))
    {
        for (int c = 0; c < 3; ++c) {
            components[c] = field.components[c];
            n[c] = field.size[c];
            scale[c] = field.scale[c];
        }
    }

    // Multiplying by the grid size turns a unit-box position into voxel coordinates: 0.25 on an
    // axis of 64 voxels is 16. The cell is located once and serves the three component blocks,
    // which therefore must share one size and layout.
    [[gnu::always_inline]] inline void Velocity(float px, float py, float pz, float velocity[3]) const
    {
        const VelocityCell cx = LocateVelocityCell(px * static_cast<float>(n[0]), n[0]);
        const VelocityCell cy = LocateVelocityCell(py * static_cast<float>(n[1]), n[1]);
        const VelocityCell cz = LocateVelocityCell(pz * static_cast<float>(n[2]), n[2]);
        // With rows of 10 and slices of 200 voxels, cell (2, 3, 1) starts at 2 + 30 + 200 = 232.
        // The indices are widened before they are multiplied, so a large grid does not overflow 32
        // bits.
        const size_t base = static_cast<size_t>(cx.index) + static_cast<size_t>(cy.index) * R +
                            static_cast<size_t>(cz.index) * P;
        for (int c = 0; c < 3; ++c) {
            const float s = PovVelocityCommonInterp_cls::SampleCell(components[c] + base, R, P, cx.fraction,
                                                                    cy.fraction, cz.fraction);
            velocity[c] = PovVelocityCommonInterp_cls::ToComponent(s) * scale[c];
        }
    }

    const uint8_t* components[3];
    size_t R, P;
    int32_t n[3];
    float scale[3];
};

} // namespace

// Sets up a sampler for a single point. Loops over many points should keep one FieldSampler
// instead, as the line integration does.
void StreamVelocity(const StreamField& field, const PovVelocityCommonInterp_cls& interp, float px, float py,
                    float pz, float velocity[3])
{
    FieldSampler(field, interp).Velocity(px, py, pz, velocity);
}

namespace {

// One Heun step from p to p.
[[gnu::always_inline]] inline void HeunStep(const FieldSampler& sampler, float p[3])
{
    // No step size appears below because the field's scale already contains the step factor.
    float v[3], w[3];
    sampler.Velocity(p[0], p[1], p[2], v);
    // Predictor, then the corrector: Q + (v(Q) - v(P)) / 2 = P + (v(P) + v(Q)) / 2.
    const float qx = p[0] + v[0], qy = p[1] + v[1], qz = p[2] + v[2];
    sampler.Velocity(qx, qy, qz, w);
    // In one dimension, with p = 0.5, v = 0.02 and w = 0.04, q is 0.52 and the new p is 0.52 +
    // 0.01 = 0.53. The difference is taken in single precision and only the sum in double; moving
    // either cast can change the last bits of the lines.
    p[0] = static_cast<float>(static_cast<double>(qx) + 0.5 * static_cast<double>(w[0] - v[0]));
    p[1] = static_cast<float>(static_cast<double>(qy) + 0.5 * static_cast<double>(w[1] - v[1]));
    p[2] = static_cast<float>(static_cast<double>(qz) + 0.5 * static_cast<double>(w[2] - v[2]));
}

// Lines that go together step by step: each step waits on the one before,
// so a single line leaves the processor idle between its loads and
// divisions; independent lines side by side fill those gaps. Every line
// gets exactly the operations it gets alone.
constexpr int kLinesTogether = 8;

// The seed pointers already point at the group's first seed, so l counts from 0 within the group.
void IntegrateLinesTogether(const FieldSampler& sampler, int32_t length, const float* const seeds[3],
                            float* const lines[kLinesTogether])
{
    float p[kLinesTogether][3];
    for (int l = 0; l < kLinesTogether; ++l)
        for (int a = 0; a < 3; ++a) lines[l][a] = p[l][a] = seeds[a][l];
    // Points are the outer loop and lines the inner one, so the eight lines advance in turn. Each
    // step uses only its own line's p, which keeps the result equal to that of
    // IntegrateStreamLine.
    for (int32_t i = 1; i < length; ++i)
        for (int l = 0; l < kLinesTogether; ++l) {
            HeunStep(sampler, p[l]);
            float* q = lines[l] + 3 * static_cast<size_t>(i);
            q[0] = p[l][0];
            q[1] = p[l][1];
            q[2] = p[l][2];
        }
}

} // namespace

void IntegrateStreamLine(const StreamField& field, const PovVelocityCommonInterp_cls& interp, float sx, float sy,
                         float sz, float* line)
{
    // With no points wanted, not even the seed is written; otherwise the line needs room for 3 *
    // length floats.
    if (field.length <= 0) return;
    const FieldSampler sampler(field, interp);
    float p[3] = {sx, sy, sz};
    line[0] = sx;
    line[1] = sy;
    line[2] = sz;
    for (int32_t i = 1; i < field.length; ++i) {
        HeunStep(sampler, p);
        float* q = line + 3 * static_cast<size_t>(i);
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
    }
}

void PlaceStreamSeeds(const double boxMin[3], const double boxMax[3], const int32_t perAxis[3],
                      const int32_t gridSize[3], bool random, float* seedX, float* seedY, float* seedZ, float* phase)
{
    // Multiplied in 64 bits. A zero on an axis ends the call here, before the divisions by perAxis
    // below.
    const int64_t count = int64_t{perAxis[0]} * perAxis[1] * perAxis[2];
    if (count <= 0) return;
    double extent[3], step[3];
    float start[3], toVoxels[3];
    for (int a = 0; a < 3; ++a) {
        extent[a] = boxMax[a] - boxMin[a];
        step[a] = extent[a] / perAxis[a];
        // Seeds sit at the middle of their cells: a box from 0 to 1 with 4 seeds has step 0.25 and
        // positions 0.125, 0.375, 0.625 and 0.875. On a grid of 64 voxels the first is then stored
        // as 0.125 * 63 / 64 = 0.123046875.
        start[a] = static_cast<float>(boxMin[a] + 0.5 * extent[a] / perAxis[a]);
        toVoxels[a] = static_cast<float>(gridSize[a] - 1);
    }
    float x = start[0], y = start[1], z = start[2];
    // The fixed start value makes each call with the same arguments give the same seeds and
    // phases.
    StreamRandom generator(0);
    const auto jitter = [&](int a) {
        // Next returns 0 to 32767, so r runs from 0 to 1 and the shift is at most half a cell
        // either way, 0.125 in the example of 4 seeds.
        const float r = static_cast<float>(generator.Next()) / 32767.0f;
        return extent[a] * (r - 0.5) / perAxis[a];
    };
    for (int64_t s = 0; s < count; ++s) {
        seedX[s] = x * toVoxels[0] / static_cast<float>(gridSize[0]);
        seedY[s] = y * toVoxels[1] / static_cast<float>(gridSize[1]);
        seedZ[s] = z * toVoxels[2] / static_cast<float>(gridSize[2]);
        x = static_cast<float>(x + step[0]);
        // Only the stored seed is moved, not the running x, y and z, so shifts do not add up along
        // the grid. The draws go x, y, z, then phase; another order would give other seeds and
        // phases.
        if (random) {
            seedX[s] = static_cast<float>(seedX[s] + jitter(0));
            seedY[s] = static_cast<float>(seedY[s] + jitter(1));
            seedZ[s] = static_cast<float>(seedZ[s] + jitter(2));
        }
        // The last seed of a row lies half a step inside the box and the next position half a step
        // outside, so rounding in the running sum does not upset the wrap.
        if (x > boxMax[0]) {
            x = start[0];
            y = static_cast<float>(y + step[1]);
            if (y > boxMax[1]) {
                y = start[1];
                z = static_cast<float>(z + step[2]);
            }
        }
        phase[s] = static_cast<float>(generator.Next());
    }
}

// Three floats per point: 800 points for 80 x 80 x 80 seeds take 12 * 800 * 512000 = 4915200000
// bytes. A result of 0 can also mean an empty shape or a negative factor, so callers must tell
// these cases apart.
uint64_t StreamLineBytes(int32_t length, const int32_t perAxis[3])
{
    uint64_t bytes = 12;
    for (const int64_t factor : {int64_t{length}, int64_t{perAxis[0]}, int64_t{perAxis[1]}, int64_t{perAxis[2]}}) {
        if (factor < 0) return 0;
        // Tested by division before multiplying, since the wrapped product could look like a
        // small, acceptable size.
        if (factor != 0 && bytes > std::numeric_limits<uint64_t>::max() / static_cast<uint64_t>(factor)) return 0;
        bytes *= static_cast<uint64_t>(factor);
    }
    return bytes;
}

uint64_t GetStreamMemoryLimit()
{
    // A limit set by hand replaces the computed one entirely, including the address-space bound.
    const uint64_t limit = memoryLimitOverride.load();
    if (limit != 0) return limit;
    // A 32-bit process cannot hold an array larger than its address space
    // allows, whatever memory the machine has.
    return std::min(HalfPhysicalMemory(), static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()));
}

void SetStreamMemoryLimit(uint64_t bytes) { memoryLimitOverride.store(bytes); }

// The counts and the flag are reset along with the arrays, so the source does not claim lines it
// no longer holds and a later Allocate on it builds new arrays instead of reporting a reuse.
StreamLineArrays& StreamLineArrays::operator=(StreamLineArrays&& other) noexcept
{
    if (this == &other) return *this;
    seedX = std::exchange(other.seedX, {});
    seedY = std::exchange(other.seedY, {});
    seedZ = std::exchange(other.seedZ, {});
    phase = std::exchange(other.phase, {});
    texCoords = std::exchange(other.texCoords, {});
    pointColours = std::exchange(other.pointColours, {});
    points = std::exchange(other.points, nullptr);
    length = std::exchange(other.length, 0);
    seedCount = std::exchange(other.seedCount, 0);
    for (int a = 0; a < 3; ++a) perAxis[a] = std::exchange(other.perAxis[a], 0);
    colourPeriod = std::exchange(other.colourPeriod, 0);
    colourArrays = std::exchange(other.colourArrays, false);
    return *this;
}

bool StreamLineArrays::Fits(int32_t newLength, const int32_t newPerAxis[3], int32_t newPeriod)
{
    const uint64_t bytes = StreamLineBytes(newLength, newPerAxis);
    // Separates the two meanings of 0 bytes: a shape with no points is accepted, an overflowed
    // count is refused. The period must be at least 1 because Allocate divides by it.
    const bool empty = newLength == 0 || newPerAxis[0] == 0 || newPerAxis[1] == 0 || newPerAxis[2] == 0;
    if (newLength < 0 || newPeriod < 1 || (bytes == 0 && !empty) || bytes > GetStreamMemoryLimit()) return false;
    // The points' count must fit the size type, or it would wrap (32 bits)
    // into an array far shorter than the lines.
    return bytes / sizeof(float) <= std::numeric_limits<size_t>::max();
}

StreamLineArrays::AllocateResult StreamLineArrays::Allocate(int32_t newLength, const int32_t newPerAxis[3],
                                                            int32_t newPeriod)
{
    // On reuse the old seeds, points and colours stay in place, so a caller that wants other seeds
    // must write them again.
    if (colourArrays && newLength == length && newPeriod == colourPeriod && newPerAxis[0] == perAxis[0] &&
        newPerAxis[1] == perAxis[1] && newPerAxis[2] == perAxis[2])
        return kReused;
    if (!Fits(newLength, newPerAxis, newPeriod)) return kTooLarge;
    std::puts("ALLOCATION!!");
    std::fflush(stdout);
    const size_t count = static_cast<size_t>(newPerAxis[0]) * static_cast<size_t>(newPerAxis[1]) *
                         static_cast<size_t>(newPerAxis[2]);
    const size_t perLine = 3u * static_cast<size_t>(newLength);
    // Everything is built in locals and swapped in only once it all exists, which is how a failure
    // leaves the old arrays intact. The price is that old and new lines are held together for a
    // moment.
    try {
        // Not cleared: every point is written by the integration.
        std::unique_ptr<float[]> newPoints(new (std::nothrow) float[count * perLine]);
        if (!newPoints && count * perLine != 0) return kOutOfMemory;
        std::vector<float> newSeeds[4] = {std::vector<float>(count), std::vector<float>(count),
                                          std::vector<float>(count), std::vector<float>(count)};
        std::vector<float> newTex(2u * static_cast<size_t>(newLength));
        std::vector<float> newColours(3u * static_cast<size_t>(newLength), 0.0f);
        // With period 4 and length 3 the six values are 0, 0.25, 0.5, 0.75, 0 and 0.25.
        for (size_t i = 0; i < newTex.size(); ++i)
            newTex[i] = static_cast<float>(static_cast<int64_t>(i) % newPeriod) / static_cast<float>(newPeriod);
        points.swap(newPoints);
        seedX.swap(newSeeds[0]);
        seedY.swap(newSeeds[1]);
        seedZ.swap(newSeeds[2]);
        phase.swap(newSeeds[3]);
        texCoords.swap(newTex);
        pointColours.swap(newColours);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::length_error&) {
        // An array longer than the library's largest (32 bits, a limit set
        // by hand): no room either.
        return kOutOfMemory;
    }
    length = newLength;
    for (int a = 0; a < 3; ++a) perAxis[a] = newPerAxis[a];
    seedCount = static_cast<int32_t>(count);
    colourPeriod = newPeriod;
    colourArrays = true;
    return kAllocated;
}

// Keeps a reference to the field, which must outlive this object.
ThreadConstructStream::ThreadConstructStream(const StreamField& field, int32_t firstSeed, int32_t endSeed)
    : field(field), first(firstSeed), end(endSeed)
{
    // FieldSampler takes its row and slice strides from these two inherited values, so they must
    // be set before Entry runs.
    rowLength = field.size[0];
    sliceSize = field.size[0] * field.size[1];
}

void ThreadConstructStream::Entry(StreamLineArrays& arrays, StreamProgress* progress) const
{
    const FieldSampler sampler(field, *this);
    // Relaxed order is enough, as the flag guards no other data; seeing it late costs only another
    // group of lines. Without a progress record the work never stops early.
    const auto stopped = [progress] { return progress && progress->cancel.load(std::memory_order_relaxed); };
    const auto done = [progress](int32_t lines) {
        if (progress) progress->AddLines(lines);
    };
    int32_t s = first;
    // A range of 20 seeds is done as two groups of eight and four single lines. Cancel is checked
    // only between them, so a line is either complete or not begun.
    for (; s + kLinesTogether <= end; s += kLinesTogether) {
        if (stopped()) return;
        const size_t at = static_cast<size_t>(s);
        const float* const seeds[3] = {&arrays.seedX[at], &arrays.seedY[at], &arrays.seedZ[at]};
        float* lines[kLinesTogether];
        for (int l = 0; l < kLinesTogether; ++l) lines[l] = arrays.GetLine(s + l);
        IntegrateLinesTogether(sampler, field.length, seeds, lines);
        done(kLinesTogether);
    }
    for (; s < end; ++s) {
        if (stopped()) return;
        const size_t at = static_cast<size_t>(s);
        IntegrateStreamLine(field, *this, arrays.seedX[at], arrays.seedY[at], arrays.seedZ[at], arrays.GetLine(s));
        done(1);
    }
}

void StreamProgress::AddLines(int32_t lines)
{
    // fetch_add returns the count before the addition, so lines is added again to get this
    // worker's own total. With 200 lines in all, the first group of eight reports 4 percent;
    // values in between are skipped.
    const int64_t now = linesDone.fetch_add(lines) + lines;
    if (total <= 0 || !percentGrew) return;
    const int percent = static_cast<int>(std::min<int64_t>(100, now * 100 / total));
    // This first look avoids the lock for the frequent calls that bring no new percent.
    if (percent <= percentTold.load()) return;
    // Told under the lock: two workers that each made the percent grow would
    // otherwise hand their news on in either order.
    const std::lock_guard<std::mutex> lock(telling);
    // Looked at again because another worker may have told a higher percent while this one waited.
    // The callback runs with the lock held, so a slow one delays other workers with news.
    if (percent <= percentTold.load()) return;
    percentTold.store(percent);
    percentGrew(percent);
}

int StreamProgress::Percent() const
{
    // Nothing to do counts as finished, which also avoids dividing by zero.
    if (total <= 0) return 100;
    return static_cast<int>(std::min<int64_t>(100, linesDone.load() * 100 / total));
}

void StreamLineArrays::Integrate(const StreamField& field, int threads, StreamProgress* progress)
{
    // The field's length must match the allocated one: lines are spaced by the array's length but
    // written with the field's, so a longer field would run into the next line.
    if (seedCount <= 0 || field.length != length) return;
    // For 80 x 80 x 80 seeds a range is 12800 seeds, which makes 40 ranges; four threads take them
    // eight at a time, in five parts.
    const int32_t rangeSize = std::max(1, 2 * perAxis[0] * perAxis[1]);
    const int32_t ranges = (seedCount + rangeSize - 1) / rangeSize;
    // Handed to the pool a few ranges at a time: a pool that another job
    // holds when the construction starts runs only that part on the calling
    // thread alone, and the next part gets the workers again.
    const int32_t perPart = std::max(1, 2 * std::clamp(threads, 1, 16));
    for (int32_t part = 0; part < ranges; part += perPart) {
        if (progress && progress->cancel.load()) return;
        const int32_t partEnd = std::min(ranges, part + perPart);
        // The task captures local variables by reference, so it relies on this call returning only
        // after its tasks have ended. Ranges do not overlap, which is why writing the lines needs
        // no lock.
        RunWorkerTasks(threads, partEnd - part, [&](int, int task) {
            const int32_t first = (part + task) * rangeSize;
            // The last range may be short: 10 x 10 x 3 seeds give the ranges 0 to 200 and 200 to
            // 300.
            ThreadConstructStream(field, first, std::min(first + rangeSize, seedCount)).Entry(*this, progress);
        });
    }
}
