// The velocity components' sample and cell rule, the seed grid and its
// generator, and the integrated lines against a plain loop of the formulas.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/StreamBuildJob.h"
#include "objects/StreamIntegration.h"
#include "objects/VelocityComponents.h"

namespace {

using Volume = std::vector<uint8_t>;

struct Field {
    int32_t n[3];
    Volume v[3];
    size_t Count() const { return size_t(n[0]) * n[1] * n[2]; }
};

Field Uniform(int32_t nx, int32_t ny, int32_t nz, uint8_t x, uint8_t y, uint8_t z)
{
    Field f{{nx, ny, nz}, {}};
    const uint8_t values[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) f.v[c].assign(f.Count(), values[c]);
    return f;
}

Field Noisy(int32_t nx, int32_t ny, int32_t nz, unsigned seed)
{
    Field f{{nx, ny, nz}, {}};
    std::mt19937 random(seed);
    for (int c = 0; c < 3; ++c) {
        f.v[c].resize(f.Count());
        for (uint8_t& voxel : f.v[c]) voxel = static_cast<uint8_t>(random() % 256);
    }
    return f;
}

StreamField FieldOf(const Field& f, int32_t length, float factor)
{
    StreamField field;
    for (int c = 0; c < 3; ++c) {
        field.components[c] = f.v[c].data();
        field.size[c] = f.n[c];
        field.scale[c] = factor;
    }
    field.length = length;
    return field;
}

// The formulas written out once more, as plainly as they read: truncation
// by a cast, the clamp after it, the eight weights in the stated order.
void PlainVelocity(const Field& f, float k, const float p[3], float out[3])
{
    int idx[3];
    float fr[3];
    for (int a = 0; a < 3; ++a) {
        const float g = p[a] * f.n[a];
        int i = static_cast<int>(g);
        fr[a] = g - i;
        if (i < 0) i = 0;
        if (i >= f.n[a] - 1) i = f.n[a] - 2;
        idx[a] = i;
    }
    const size_t R = size_t(f.n[0]), P = size_t(f.n[0]) * f.n[1];
    const size_t o = idx[0] + idx[1] * R + idx[2] * P;
    for (int c = 0; c < 3; ++c) {
        const uint8_t* v = f.v[c].data();
        const float c000 = v[o], c100 = v[o + 1], c010 = v[o + R], c110 = v[o + R + 1];
        const float c001 = v[o + P], c101 = v[o + P + 1], c011 = v[o + P + R], c111 = v[o + P + R + 1];
        const float s = (1 - fr[2]) * ((1 - fr[1]) * ((1 - fr[0]) * c000 + fr[0] * c100) +
                                       fr[1] * ((1 - fr[0]) * c010 + fr[0] * c110)) +
                        fr[2] * ((1 - fr[1]) * ((1 - fr[0]) * c001 + fr[0] * c101) +
                                 fr[1] * ((1 - fr[0]) * c011 + fr[0] * c111));
        out[c] = (s - 128) / 255 * k;
    }
}

std::vector<float> PlainLine(const Field& f, float k, int32_t length, const float seed[3])
{
    std::vector<float> line(3 * size_t(length));
    for (int a = 0; a < 3; ++a) line[a] = seed[a];
    for (int32_t i = 1; i < length; ++i) {
        const float* p = &line[3 * size_t(i - 1)];
        float v[3], w[3], q[3];
        PlainVelocity(f, k, p, v);
        for (int a = 0; a < 3; ++a) q[a] = p[a] + v[a];
        PlainVelocity(f, k, q, w);
        for (int a = 0; a < 3; ++a) line[3 * size_t(i) + a] = q[a] + 0.5 * (w[a] - v[a]);
    }
    return line;
}

bool SameBits(const float* a, const float* b, size_t count) { return std::memcmp(a, b, count * sizeof(float)) == 0; }

} // namespace

TEST(VelocityComponents, SampleCornersMidpointsAndTheSignedComponent)
{
    // A 3 x 3 x 3 block whose voxel (x, y, z) is 1 + x + 3y + 9z times 7.
    Volume block(27);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(7 * (1 + i));
    PovVelocityCommonInterp_cls interp;
    interp.rowLength = 3;
    interp.sliceSize = 9;
    const size_t base = 1 + 3; // (1, 1, 0)
    struct Case {
        float f[3];
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, float(block[base])},
        {{1, 1, 1}, float(block[base + 9 + 3 + 1])},
        {{0.5f, 0, 0}, 0.5f * (block[base] + block[base + 1])},
        {{0, 0.5f, 0}, 0.5f * (block[base] + block[base + 3])},
        {{0, 0, 1}, float(block[base + 9])},
        {{-1, 0, 0}, 2.0f * block[base] - block[base + 1]}, // extrapolates
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(interp.Sample(block.data(), base, c.f[0], c.f[1], c.f[2]), c.expected)
            << c.f[0] << " " << c.f[1] << " " << c.f[2];

    EXPECT_EQ(PovVelocityCommonInterp_cls::ToComponent(128.0f), 0.0f);
    EXPECT_NEAR(PovVelocityCommonInterp_cls::ToComponent(0.0f), -0.501961f, 1e-6f);
    EXPECT_NEAR(PovVelocityCommonInterp_cls::ToComponent(255.0f), 0.498039f, 1e-6f);
}

TEST(VelocityComponents, CellRuleClampsTheIndexButKeepsTheFraction)
{
    struct Case {
        float p;
        int32_t n;
        int32_t index;
        float fraction;
    };
    const Case cases[] = {
        {0.0f, 10, 0, 0.0f},   {0.95f, 10, 8, 0.5f},  {0.35f, 10, 3, 0.5f},
        {-0.05f, 10, 0, -0.5f}, {1.5f, 10, 8, 0.0f},  {0.5f, 2, 0, 0.0f}, // the last layer: cell n-2, own fraction
        {1e30f, 10, 8, 0.0f},  {-1e30f, 10, 0, 0.0f}, {4e9f, 10, 8, 0.0f},
    };
    for (const Case& c : cases) {
        const VelocityCell cell = LocateVelocityCell(c.p * static_cast<float>(c.n), c.n);
        EXPECT_EQ(cell.index, c.index) << c.p;
        EXPECT_NEAR(cell.fraction, c.fraction, 1e-5f) << c.p;
    }
    // What no integer can hold gives no index outside the cell range.
    for (const float q : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
        const VelocityCell cell = LocateVelocityCell(q, 10);
        EXPECT_TRUE(cell.index == 0 || cell.index == 8) << q;
    }
}

TEST(VelocityComponents, ScaleLineMapsVoxelCentresOntoTheUnitBox)
{
    PovVelocityCommon_cls common;
    struct Case {
        int32_t n[3];
        const char* text;
    };
    const Case cases[] = {{{2, 2, 2}, "\tscale<2,2,2>\n"},
                          {{64, 64, 32}, "\tscale<1.01587,1.01587,1.03226>\n"},
                          {{1, 0, 3}, "\tscale<1,1,1.5>\n"}}; // no infinity for a flat axis
    for (const Case& c : cases) {
        common.nx = c.n[0];
        common.ny = c.n[1];
        common.nz = c.n[2];
        EXPECT_EQ(common.WriteScale(), c.text);
    }
}

TEST(StreamSeeds, GeneratorGridRandomPlacementAndFlatBoxes)
{
    StreamRandom generator(0);
    const int32_t first[4] = {generator.Next(), generator.Next(), generator.Next(), generator.Next()};
    EXPECT_EQ(std::vector<int32_t>(first, first + 4), (std::vector<int32_t>{38, 7719, 21238, 2437}));

    const int32_t perAxis[3] = {4, 3, 2};
    const int32_t grid[3] = {11, 21, 5};
    const size_t count = 24;
    const auto place = [&](const double lo[3], const double hi[3], bool random) {
        std::vector<float> seeds(4 * count);
        PlaceStreamSeeds(lo, hi, perAxis, grid, random, &seeds[0], &seeds[count], &seeds[2 * count],
                         &seeds[3 * count]);
        return seeds;
    };
    const double unitMin[3] = {0, 0, 0}, unitMax[3] = {1, 1, 1};
    const std::vector<float> orderly = place(unitMin, unitMax, false);
    // Cell centres of the grid over the box, x fastest, on the voxel scale.
    for (size_t s = 0; s < count; ++s) {
        const size_t i[3] = {s % 4, s / 4 % 3, s / 12};
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(orderly[a * count + s], (i[a] + 0.5) / perAxis[a] * (grid[a] - 1) / grid[a], 1e-6)
                << s << " axis " << a;
    }
    // The phases are the draws after the seeds: the first is 38.
    EXPECT_EQ(orderly[3 * count], 38.0f);

    const std::vector<float> random = place(unitMin, unitMax, true);
    EXPECT_EQ(random, place(unitMin, unitMax, true)) << "the same settings give the same seeds";
    EXPECT_NE(random, orderly);
    for (size_t s = 0; s < count; ++s)
        for (int a = 0; a < 3; ++a)
            EXPECT_LE(std::fabs(random[a * count + s] - orderly[a * count + s]), 0.5 / perAxis[a] + 1e-6);
    // The first seed's moves are the draws 38, 7719, 21238; its phase the fourth.
    EXPECT_NEAR(random[0] - orderly[0], (38 / 32767.0f - 0.5) / 4, 1e-6);
    EXPECT_EQ(random[3 * count], 2437.0f);

    struct Flat {
        double lo[3], hi[3];
        bool sameX, sameY, sameZ;
    };
    const Flat flats[] = {
        {{0, 0, 0.5}, {1, 1, 0.5}, false, false, true},
        {{0, 0.25, 0}, {1, 0.25, 1}, false, true, true}, // y never passes the end, so z never moves
        {{0.75, 0, 0}, {0.75, 1, 1}, true, true, true},
    };
    for (const Flat& flat : flats) {
        const std::vector<float> seeds = place(flat.lo, flat.hi, false);
        const bool expected[3] = {flat.sameX, flat.sameY, flat.sameZ};
        for (int a = 0; a < 3; ++a) {
            bool same = true;
            for (size_t s = 1; s < count; ++s) same = same && seeds[a * count + s] == seeds[a * count];
            EXPECT_EQ(same, expected[a]) << "axis " << a << " of box " << flat.lo[0] << flat.lo[1] << flat.lo[2];
        }
    }
}

TEST(StreamLines, BitIdenticalToThePlainLoopOnEveryWorkerCount)
{
    const Field f = Noisy(9, 7, 6, 5);
    const int32_t length = 60;
    const float factor = 0.013f;
    StreamLineArrays arrays;
    const int32_t perAxis[3] = {5, 4, 7}; // 4 ranges of two z layers
    ASSERT_EQ(arrays.Allocate(length, perAxis, 40), StreamLineArrays::kAllocated);
    const double lo[3] = {-0.1, 0, 0.2}, hi[3] = {1.1, 1, 0.9};
    PlaceStreamSeeds(lo, hi, perAxis, f.n, true, arrays.seedX.data(), arrays.seedY.data(), arrays.seedZ.data(),
                     arrays.phase.data());
    const StreamField field = FieldOf(f, length, factor);

    std::vector<float> expected;
    for (int32_t s = 0; s < arrays.GetSeedCount(); ++s) {
        const float seed[3] = {arrays.seedX[s], arrays.seedY[s], arrays.seedZ[s]};
        const std::vector<float> line = PlainLine(f, factor, length, seed);
        expected.insert(expected.end(), line.begin(), line.end());
    }
    for (const int threads : {1, 2, 3, 16}) {
        SCOPED_TRACE(threads);
        arrays.Integrate(field, threads);
        EXPECT_TRUE(SameBits(arrays.GetLine(0), expected.data(), expected.size()));
    }
}

TEST(StreamLines, StillFieldStaysAndAFullXFieldMovesOnPastTheBox)
{
    const int32_t length = 400;
    const int32_t perAxis[3] = {2, 2, 2};
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    StreamLineArrays arrays;
    ASSERT_EQ(arrays.Allocate(length, perAxis, 40), StreamLineArrays::kAllocated);

    const Field still = Uniform(4, 5, 6, 128, 128, 128);
    PlaceStreamSeeds(lo, hi, perAxis, still.n, false, arrays.seedX.data(), arrays.seedY.data(), arrays.seedZ.data(),
                     arrays.phase.data());
    arrays.Integrate(FieldOf(still, length, 0.005f), 2);
    for (int32_t s = 0; s < arrays.GetSeedCount(); ++s)
        for (int32_t i = 1; i < length; ++i)
            EXPECT_TRUE(SameBits(arrays.GetLine(s) + 3 * i, arrays.GetLine(s), 3)) << s << " " << i;

    const Field east = Uniform(4, 5, 6, 255, 128, 128);
    arrays.Integrate(FieldOf(east, length, 0.005f), 2);
    const double step = 127.0 / 255.0 * 0.005;
    for (int32_t s = 0; s < arrays.GetSeedCount(); ++s) {
        const float* line = arrays.GetLine(s);
        for (int32_t i = 1; i < length; ++i) {
            EXPECT_NEAR(line[3 * i] - line[3 * (i - 1)], step, 1e-6) << s << " " << i;
            EXPECT_EQ(line[3 * i + 1], line[1]);
            EXPECT_EQ(line[3 * i + 2], line[2]);
        }
        EXPECT_GT(line[3 * (length - 1)], 1.0f) << "lines go on beyond the box";
    }
}

TEST(StreamLines, ArraysAreReusedRefusedWhenTooLargeAndHugeStepsStayDefined)
{
    StreamLineArrays arrays;
    const int32_t perAxis[3] = {3, 3, 3};
    testing::internal::CaptureStdout();
    EXPECT_EQ(arrays.Allocate(10, perAxis, 4), StreamLineArrays::kAllocated);
    EXPECT_EQ(arrays.Allocate(10, perAxis, 4), StreamLineArrays::kReused);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ALLOCATION!!\n") << "a repeat allocates nothing";
    EXPECT_EQ(arrays.texCoords.size(), 20u);
    EXPECT_FLOAT_EQ(arrays.texCoords[5], 0.25f) << "(i mod period) / period";

    const Field f = Noisy(3, 3, 3, 9);
    const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    PlaceStreamSeeds(lo, hi, perAxis, f.n, false, arrays.seedX.data(), arrays.seedY.data(), arrays.seedZ.data(),
                     arrays.phase.data());
    arrays.Integrate(FieldOf(f, 10, 0.01f), 1);
    const std::vector<float> kept(arrays.GetLine(0), arrays.GetLine(0) + 27 * 30);

    // Past the memory limit: refused before anything is allocated, the old
    // lines and shape kept.
    const int32_t huge[3] = {80, 80, 80};
    EXPECT_EQ(StreamLineBytes(2400, huge), uint64_t{80 * 80 * 80} * 2400 * 12);
    SetStreamMemoryLimit(1u << 20);
    testing::internal::CaptureStdout();
    EXPECT_EQ(arrays.Allocate(2400, huge, 40), StreamLineArrays::kTooLarge);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    SetStreamMemoryLimit(0);
    EXPECT_EQ(arrays.GetSeedCount(), 27);
    EXPECT_EQ(std::vector<float>(arrays.GetLine(0), arrays.GetLine(0) + 27 * 30), kept);

    // A factor of 1e30 throws the points out of every range at once: they
    // become infinite or NaN, and the cell rule still reads inside the block
    // (clean under the sanitizers).
    arrays.Integrate(FieldOf(f, 10, 1e30f), 3);
    EXPECT_EQ(arrays.GetLine(0)[0], kept[0]) << "the seed stays";
}

// A shape larger than an array can hold is refused, whatever limit is set
// (tests and callers may lift it): it answers, keeps the old lines, and
// never aborts. On 32 bits the machine's limit already refuses the larger
// shapes the dialog allows, which that process cannot address.
TEST(StreamLines, ShapesBeyondWhatAnArrayHoldsAnswerInsteadOfAborting)
{
    StreamLineArrays arrays;
    const int32_t small[3] = {2, 2, 2};
    testing::internal::CaptureStdout();
    ASSERT_EQ(arrays.Allocate(10, small, 4), StreamLineArrays::kAllocated);
    // 3 * (2^31 - 1) * 2^29 floats: more than any vector<float> may hold on
    // 64 bits, more than the size type counts on 32.
    const int32_t huge[3] = {1024, 1024, 512};
    SetStreamMemoryLimit(std::numeric_limits<uint64_t>::max());
    const StreamLineArrays::AllocateResult lifted =
        arrays.Allocate(std::numeric_limits<int32_t>::max(), huge, 40);
    SetStreamMemoryLimit(0);
    EXPECT_TRUE(lifted == StreamLineArrays::kTooLarge || lifted == StreamLineArrays::kOutOfMemory) << lifted;
    if constexpr (sizeof(void*) == 4) {
        const int32_t large[3] = {64, 64, 64};
        EXPECT_EQ(arrays.Allocate(2400, large, 40), StreamLineArrays::kTooLarge);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(arrays.GetSeedCount(), 8);
    EXPECT_EQ(arrays.GetLength(), 10);
}

// A construction on a thread of its own writes the bytes of the plain loop,
// tells its percent each time it grew and its end once; one cancelled as it
// starts ends after a few groups of lines, and tells its end as well.
TEST(StreamLines, AJobOnItsOwnThreadWritesThePlainLinesAndStopsWhenCancelled)
{
    const Field f = Noisy(9, 7, 6, 7);
    const float factor = 0.011f;
    const uint8_t* const blocks[3] = {f.v[0].data(), f.v[1].data(), f.v[2].data()};
    const auto seeded = [&f](int32_t length, int32_t edge) {
        StreamLineArrays arrays;
        const int32_t perAxis[3] = {edge, edge - 1, edge + 2};
        EXPECT_EQ(arrays.Allocate(length, perAxis, 40), StreamLineArrays::kAllocated);
        const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
        PlaceStreamSeeds(lo, hi, perAxis, f.n, false, arrays.seedX.data(), arrays.seedY.data(), arrays.seedZ.data(),
                         arrays.phase.data());
        return arrays;
    };
    testing::internal::CaptureStdout();
    StreamLineArrays plain = seeded(40, 6);
    plain.Integrate(FieldOf(f, 40, factor), 1);

    std::mutex mutex;
    std::vector<int> percents;
    std::atomic<int> ends{0};
    StreamBuildJob job(
        blocks, FieldOf(f, 40, factor), seeded(40, 6), 3,
        [&](int percent) {
            const std::lock_guard<std::mutex> lock(mutex);
            percents.push_back(percent);
        },
        [&] { ++ends; });
    job.Wait();
    EXPECT_EQ(ends.load(), 1);
    EXPECT_EQ(job.Percent(), 100);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()) &&
                std::adjacent_find(percents.begin(), percents.end()) == percents.end())
        << "each percent once, growing";
    EXPECT_TRUE(SameBits(job.Arrays().GetLine(0), plain.GetLine(0), size_t(plain.GetSeedCount()) * 3 * 40));

    // Lines of 800 points from 20^3 seeds take a worker about a second.
    std::atomic<int> stoppedEnds{0};
    StreamBuildJob stopped(blocks, FieldOf(f, 800, factor), seeded(800, 20), 1, nullptr, [&] { ++stoppedEnds; });
    stopped.Cancel();
    stopped.Wait();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(stoppedEnds.load(), 1);
    EXPECT_TRUE(stopped.IsCancelled());
    EXPECT_LT(stopped.Percent(), 100) << "the cancel stopped the work";
}
