#pragma once
// Stream lines through a velocity field of three 8-bit component volumes:
// the seed grid, the fixed-length integration with Heun's method, and the
// arrays that hold the result.
//
// Positions are unit-box coordinates of the velocity grid: voxel (i, j, k)
// lies at (i/nx, j/ny, k/nz). Every line has exactly `length` points, the
// seed first; there is no stop rule, so a line may leave the box (the sample
// then uses the clamped cell with the unclamped fraction and extrapolates).
//
// Reproducibility: the seeds come from the Visual C runtime's generator
// written out (state * 214013 + 2531011, bits 16..30), not the C library's
// rand, so a stored project's "Random" seeds never move. The integration is
// single precision in a fixed order, with the corrector's sum in double; the
// source is compiled without fused multiply-add, and the seed ranges are
// independent, so the bytes are the same for every worker count.
//
// No GUI header; the workers share no lock: each writes only its own lines.
#include <atomic>
#include <mutex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "objects/VelocityComponents.h"

// The generator of the stream-line seeds.
class StreamRandom {
public:
    explicit StreamRandom(uint32_t seed = 0) : state(seed) {}
    int32_t Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7fffu);
    }

private:
    uint32_t state;
};

// Largest seeds per axis and points per line an entry keeps: what
// "Advanced Setting" takes (the preview's index array would hold 2400
// points).
constexpr int32_t kMaxStreamSeedsPerAxis = 80;
constexpr int32_t kMaxStreamLength = 800;

// What the integration reads: the three component blocks (x fastest), their
// common size (each at least 2), the velocity scale per axis (step factor
// over the data box's half extent) and the points per line.
struct StreamField {
    const uint8_t* components[3] = {nullptr, nullptr, nullptr};
    int32_t size[3] = {0, 0, 0};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    int32_t length = 0;
};

// The velocity at a point, each component scaled.
void StreamVelocity(const StreamField& field, const PovVelocityCommonInterp_cls& interp, float px, float py,
                    float pz, float velocity[3]);
// Writes the `field.length` points (x, y, z each) of the line from the seed.
void IntegrateStreamLine(const StreamField& field, const PovVelocityCommonInterp_cls& interp, float sx, float sy,
                         float sz, float* line);

// The seeds of an nsx x nsy x nsz grid over the box (min, max in unit-box
// coordinates), x fastest, scaled by (n-1)/n onto the voxel centres, moved
// at random within their cell when asked; one more draw per seed is its
// phase. The arrays hold nsx * nsy * nsz floats each.
void PlaceStreamSeeds(const double boxMin[3], const double boxMax[3], const int32_t perAxis[3],
                      const int32_t gridSize[3], bool random, float* seedX, float* seedY, float* seedZ,
                      float* phase);

// How far a construction came, and its stop: shared by the thread that
// waits for it and the workers. `percentGrew` (optional) is called on the
// worker that finished the lines which made the whole percent of `total`
// grow, once per percent; it must only hand the news on.
struct StreamProgress {
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> linesDone{0};
    std::atomic<int> percentTold{0};
    std::mutex telling;
    int64_t total = 0;
    std::function<void(int percent)> percentGrew;

    void AddLines(int32_t lines);
    int Percent() const;
};

// The lines, seeds and colour arrays of one entry. Allocate reuses them when
// the shape is unchanged; a new shape that cannot be had leaves the old
// arrays as they are. The points of new lines are not cleared: the pages of
// a large shape are taken by the workers that write them, not all at once
// by the thread that asks for them. Move-only.
class StreamLineArrays {
public:
    enum AllocateResult { kReused, kAllocated, kTooLarge, kOutOfMemory };

    StreamLineArrays() = default;
    // The source is left empty, as a new one.
    StreamLineArrays(StreamLineArrays&& other) noexcept { *this = std::move(other); }
    StreamLineArrays& operator=(StreamLineArrays&& other) noexcept;

    AllocateResult Allocate(int32_t length, const int32_t perAxis[3], int32_t colourPeriod);
    // Whether a shape is one Allocate would try (not kTooLarge).
    static bool Fits(int32_t length, const int32_t perAxis[3], int32_t colourPeriod);

    // Integrates every line of the field from the stored seeds: ranges of
    // two z layers of the seed grid on up to `threads` workers. With a
    // progress, the lines done are counted as they are done, and a cancel
    // stops the work between groups of lines (the lines are then not whole).
    void Integrate(const StreamField& field, int threads, StreamProgress* progress = nullptr);

    int32_t GetLength() const { return length; }
    int32_t GetSeedCount() const { return seedCount; }
    int32_t GetPerAxis(int axis) const { return perAxis[axis]; }
    int32_t GetColourPeriod() const { return colourPeriod; }
    bool HasColourArrays() const { return colourArrays; }
    // Line s: length points of x, y, z.
    float* GetLine(int32_t s) { return points.get() + static_cast<size_t>(s) * 3u * static_cast<size_t>(length); }
    const float* GetLine(int32_t s) const
    {
        return points.get() + static_cast<size_t>(s) * 3u * static_cast<size_t>(length);
    }

    std::vector<float> seedX, seedY, seedZ, phase;
    // (i mod colour period) / colour period for i in 0..2L-1.
    std::vector<float> texCoords;
    // Red, green, blue per point index, for coloured tubes.
    std::vector<float> pointColours;

private:
    std::unique_ptr<float[]> points;
    int32_t length = 0;
    int32_t seedCount = 0;
    int32_t perAxis[3] = {0, 0, 0};
    int32_t colourPeriod = 0;
    bool colourArrays = false;
};

// One worker's part of a construction: the lines of the seeds [first, end),
// two z layers of the seed grid, so that many workers share the work. It
// reads the voxels and seeds and writes only its own lines.
class ThreadConstructStream : public PovVelocityCommonInterp_cls {
public:
    ThreadConstructStream(const StreamField& field, int32_t first, int32_t end);
    void Entry(StreamLineArrays& arrays, StreamProgress* progress = nullptr) const;

private:
    const StreamField& field;
    int32_t first;
    int32_t end;
};

// The bytes the lines of a shape take; 0 when the count overflows.
uint64_t StreamLineBytes(int32_t length, const int32_t perAxis[3]);
// Half the physical memory, and no more than one array can span in the
// address space: lines beyond it are refused. Tests set a limit (0 restores
// the machine's).
uint64_t GetStreamMemoryLimit();
void SetStreamMemoryLimit(uint64_t bytes);
