// The noise tables, the noise generators and the patterns built on them:
// table shapes, lattice edge values, continuity across cell faces, ranges
// over many points, hostile coordinates and threads against the serial run.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/PatternNoise.h"

namespace {

// Default settings for the turbulence, shared by the tests that need some warp but do not check
// its parameters.
const PatternTurbulenceRecord kPreviewWarp{};

TEST(PatternNoiseTables, HaveTheirShapesAndFixedValues)
{
    InitNoiseHashTable();
    InitGradientTable();
    InitNoiseHashTable(); // a second call builds nothing anew
    EXPECT_TRUE(AreNoiseTablesBuilt());
    const uint16_t* h = GetNoiseHashTable();
    EXPECT_EQ((std::vector<int>{h[0], h[1], h[2], h[3]}), (std::vector<int>{2291, 2574, 3654, 1557}));
    // 4096 sorted entries equal to 0, 1, 2 and so on leave no room for a gap or a repeat. The copy
    // behind them lets an index run up to 8191 without being wrapped first.
    std::vector<int> sorted(h, h + 4096);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(sorted[i], i) << "H is a permutation of 0..4095";
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(h[4096 + i], h[i]) << "and its copy, at " << i;

    const double(*g)[3] = GetNoiseGradientTable();
    for (int i = 0; i < kNoiseGradientSize; ++i)
        ASSERT_NEAR(g[i][0] * g[i][0] + g[i][1] * g[i][1] + g[i][2] * g[i][2], 1.0, 1e-12) << "gradient " << i;
    // The copy goes two entries beyond a full second round: at i = 2048 entry 4096 is compared
    // with entry 2048, which itself equals entry 0. Lookups slightly past the second round
    // therefore still wrap correctly.
    for (int i = 0; i < 2050; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(g[2048 + i][c], g[i][c]) << "gradient copy " << i;
    std::set<std::vector<double>> distinctGradients;
    for (int i = 0; i < 2048; ++i) distinctGradients.insert({g[i][0], g[i][1], g[i][2]});
    EXPECT_GT(distinctGradients.size(), 2000u) << "the gradients are drawn, not repeated";

    const int* p = GetNoisePermutationTable();
    std::set<int> distinct(p, p + 2048);
    // 2048 slots with 2047 different values mean that exactly one value occurs twice and one of 0
    // to 2047 is missing. A clean permutation would fail here, so the shuffle must not be tidied
    // up without changing the noise.
    EXPECT_EQ(distinct.size(), 2047u) << "the slot past the end takes part in the shuffle";
    EXPECT_GE(*distinct.begin(), 0);
    EXPECT_LE(*distinct.rbegin(), 2047);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(p[2048 + i], p[i]) << "permutation copy " << i;

    const double* v = GetNoiseRandomTable();
    const struct {
        int index;
        double value;
    } given[] = {{0, -1.0},       {1, 0.604974},   {2, -0.937102},   {3, 0.414115},
                 {4, 0.576226},   {5, -0.0161593}, {6, 0.432334},    {7, 0.103685},
                 {263, 0.500481}, {264, -0.420127}, {265, -0.427878}, {266, 0.566186}};
    // Compared exactly, as these entries are given constants and not computed. They frame the
    // drawn part, which runs from index 8 to 262.
    for (const auto& e : given) EXPECT_EQ(v[e.index], e.value) << "V[" << e.index << "]";
    // 255 entries are drawn; more than 240 different ones allow a few chance repeats but not a
    // stuck generator.
    std::set<double> drawn(v + 8, v + 263);
    EXPECT_GT(drawn.size(), 240u);
    for (int i = 0; i < kNoiseRandomSize; ++i) {
        EXPECT_GE(v[i], -1.0) << i;
        EXPECT_LE(v[i], 0.998749 + 1e-12) << i;
    }
}

TEST(PatternNoise, LatticePointsAndTheLatticeFloor)
{
    const double points[][3] = {{0, 0, 0}, {1, 2, 3}, {-4, 7, -1}, {100, -250, 31}};
    for (const auto& point : points) {
        // At a lattice point the offset to the corner is zero, so the gradient there adds nothing
        // and the result is the same constant at each point: 0.5 for generator 1 and about 0.5155
        // for generator 2.
        EXPECT_DOUBLE_EQ(PatternNoise(point, 1), 0.5);
        EXPECT_DOUBLE_EQ(PatternNoise(point, 2), 1.05242 * 0.48985582);
        double vector[3];
        PatternVectorNoise(point, vector);
        EXPECT_EQ(vector[0], 0.0);
        EXPECT_EQ(vector[1], 0.0);
        EXPECT_EQ(vector[2], 0.0);
    }
    // A plain cast would turn -1.5 into -1, and always subtracting one from negative numbers would
    // turn -2.0 into -3. Both cases are needed to tell a true floor from these shortcuts.
    const struct {
        double v;
        int32_t floor;
    } floors[] = {{-1.5, -2}, {-2.0, -2}, {2.7, 2}, {0.0, 0}, {-0.25, -1}, {3.0, 3}};
    for (const auto& f : floors) EXPECT_EQ(PatternLatticeFloor(f.v), f.floor) << f.v;
}

TEST(PatternNoise, EveryGeneratorIsContinuousAcrossCellFaces)
{
    // The fixed seed draws the same points on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> inside(-20.0, 20.0);
    std::uniform_int_distribution<int> face(-20, 20);
    const double eps = 1e-9;
    for (int trial = 0; trial < 300; ++trial) {
        for (int axis = 0; axis < 3; ++axis) {
            double below[3] = {inside(random), inside(random), inside(random)};
            // One coordinate is put just below a whole number and its partner just above, 2e-9
            // apart, while the other two stay equal. Cells meet exactly there, so a wrong corner
            // or weight shows as a jump. The tolerance of 1e-6 still allows a slope of up to 500.
            below[axis] = face(random) - eps;
            double above[3] = {below[0], below[1], below[2]};
            above[axis] = below[axis] + 2 * eps;
            for (int generator = 1; generator <= 3; ++generator)
                ASSERT_NEAR(PatternNoise(below, generator), PatternNoise(above, generator), 1e-6)
                    << "generator " << generator << " axis " << axis << " at " << below[axis];
            double a[3], b[3];
            PatternVectorNoise(below, a);
            PatternVectorNoise(above, b);
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(a[c], b[c], 1e-6) << "vector noise axis " << axis;
            ASSERT_NEAR(PatternPerlinNoise(below), PatternPerlinNoise(above), 1e-6);
        }
    }
}

TEST(PatternNoise, ManyPointsStayInRangeAndVary)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    // Sum and sum of squares are enough to get mean and spread afterwards without keeping 100000
    // values.
    double sum = 0.0, sumSquares = 0.0;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        const double p[3] = {coordinate(random), coordinate(random), coordinate(random)};
        for (int generator = 1; generator <= 3; ++generator) {
            const double n = PatternNoise(p, generator);
            ASSERT_GE(n, 0.0);
            ASSERT_LE(n, 1.0);
        }
        const double bozo = PatternNoise(p, 2);
        sum += bozo;
        sumSquares += bozo * bozo;
        const double perlin = PatternPerlinNoise(p);
        ASSERT_GE(perlin, -1.1);
        ASSERT_LE(perlin, 1.1);
        const double agate = PatternAgate(p, kPreviewWarp, 2);
        ASSERT_GE(agate, 0.0);
        // Agate is capped at 0.996 before it is raised to the power 0.77, so about 0.9969 is the
        // most it can reach, not 1.
        ASSERT_LE(agate, std::pow(0.996, 0.77));
        const double granite = PatternGranite(p, 2);
        ASSERT_GE(granite, 0.0);
        // The bound is what six octaves with weights 1, 1/2 down to 1/32 add up to if each gives
        // at most 0.5: 0.5 * 1.96875 = 0.984375.
        ASSERT_LE(granite, 0.984375);
        const double hexagon = PatternHexagon(p);
        ASSERT_TRUE(hexagon == 0.01 || hexagon == 0.5 || hexagon == 0.99) << hexagon;
        const double cycloid = PatternCycloidal(p[0]);
        ASSERT_GE(cycloid, -1.0);
        ASSERT_LE(cycloid, 1.0);
    }
    // The drawn middle of V gives the preview's bozo a spread near POV-Ray's.
    const double mean = sum / count;
    // The standard deviation, as the root of the mean square less the squared mean. The limits
    // below catch noise that is nearly flat as well as noise that swings too far.
    const double spread = std::sqrt(sumSquares / count - mean * mean);
    EXPECT_NEAR(mean, 0.5, 0.05);
    EXPECT_GT(spread, 0.06);
    EXPECT_LT(spread, 0.13);
}

TEST(PatternNoise, HugeAndNonFiniteCoordinatesGiveTheValueAtZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {1e12, -1e12, inf, -inf, nan}) {
        const double p[3] = {bad, 0.3, 0.7};
        // Only the bad coordinate is replaced by zero. The other two stay, so a function that gave
        // up and returned one constant for the whole point would be found out.
        const double atZero[3] = {0.0, 0.3, 0.7};
        for (int generator = 1; generator <= 3; ++generator)
            EXPECT_EQ(PatternNoise(p, generator), PatternNoise(atZero, generator)) << bad;
        // Exact comparison also rules out NaN, since a NaN equals nothing, not even another NaN.
        EXPECT_EQ(PatternPerlinNoise(p), PatternPerlinNoise(atZero)) << bad;
        double a[3], b[3];
        PatternVectorTurbulence(p, kPreviewWarp, a);
        PatternVectorTurbulence(atZero, kPreviewWarp, b);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a[c], b[c]) << bad;
        // Turbulence and granite are held to less here: the result has to be finite but need not
        // equal the one at zero.
        EXPECT_TRUE(std::isfinite(PatternTurbulence(p, kPreviewWarp, 2)));
        EXPECT_TRUE(std::isfinite(PatternGranite(p, 2)));
        // With all three coordinates bad there is no sound one left to hide behind; the hexagon
        // must still pick one of its three values and agate must stay within 0 to 1.
        const double everywhere[3] = {bad, bad, bad};
        const double hexagon = PatternHexagon(everywhere);
        EXPECT_TRUE(hexagon == 0.01 || hexagon == 0.5 || hexagon == 0.99) << bad;
        const double agate = PatternAgate(everywhere, kPreviewWarp, 2);
        EXPECT_GE(agate, 0.0) << bad;
        EXPECT_LE(agate, 1.0) << bad;
    }
}

TEST(PatternNoise, CycloidAgateAndGraniteCases)
{
    EXPECT_DOUBLE_EQ(PatternCycloidal(0.25), std::sin(1.57075));
    // The cycloid uses 6.283 for a full turn, so a quarter turn is 1.57075, slightly short of half
    // pi, and the peak stays just below 1. Putting in an exact pi would break these cases.
    EXPECT_LT(PatternCycloidal(0.25), 1.0);
    EXPECT_DOUBLE_EQ(PatternCycloidal(-0.25), -std::sin(1.57075));
    // Whole turns are dropped before the sine is taken, so 3.25 gives exactly the value of 0.25.
    EXPECT_DOUBLE_EQ(PatternCycloidal(3.25), std::sin(1.57075));
    EXPECT_EQ(PatternCycloidal(0.0), 0.0);

    // Agate is the cycloid of the turbulence and z, so without turbulence it
    // is that cycloid alone, lifted and bent.
    PatternTurbulenceRecord still;
    still.turbulence[0] = 0.0;
    for (double z : {0.1, 0.3, 0.6, -0.2}) {
        const double p[3] = {0.4, 0.9, z};
        // Worked through for z = 0.1: the cycloid of 0.11 is about 0.637, lifted to 0.819, and the
        // power 0.77 makes it about 0.857. The negative z covers the falling half of the wave.
        const double n = 0.5 * (PatternCycloidal(1.1 * z) + 1.0);
        EXPECT_NEAR(PatternAgate(p, still, 2), std::pow(std::min(0.996, n), 0.77), 1e-12) << z;
    }
    // Granite at lattice points: each octave sees 4 f p, a lattice point too.
    const double lattice[3] = {1.0, 2.0, 3.0};
    // Generator 1 gives 0.5 at each lattice point, which is granite's zero, so all octaves vanish.
    EXPECT_NEAR(PatternGranite(lattice, 1), 0.0, 1e-15);
    const double n2 = 1.05242 * 0.48985582;
    // Generator 2 is off the middle by the same amount in each octave, about 0.0311, so the
    // weights can be added up first: 0.0311 * 1.96875 is about 0.061.
    EXPECT_NEAR(PatternGranite(lattice, 2), std::fabs(1.0 - 2.0 * n2) * (1 + 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125),
                1e-12);
}

TEST(PatternHexagon, CellsAndBandsByTheTable)
{
    // In the notes on the rows, xs is twice x without its sign and zs is z / 0.866025404, the
    // height of a row. Its floor is taken modulo six: z = -0.1 gives zs -0.115, floor -1, and so
    // kz 5. In the bands the fractions xf and zf decide on which side of a slanted edge the point
    // lies.
    const struct {
        double x, z, value;
    } cases[] = {
        {0.1, 0.1, 0.01},  // xm 0, kz 0
        {0.1, -0.1, 0.01}, // kz -1 -> 5
        {0.1, 1.0, 0.5},   // zs 1.15: kz 1
        {0.1, 2.7, 0.99},  // zs 3.12: kz 3
        {-0.1, 2.7, 0.99}, // x enters only by its size
        {1.2, 0.1, 0.99},  // xs 2.4: xm 2, kz3 3
        {0.7, 0.1, 0.01},  // xs 1.4: band k 0, xf 0.4 < 1 - zf
        {0.7, 0.8, 0.99},  // band k 0, xf 0.4 >= 1 - 0.92
        {0.7, 1.0, 0.99},  // band k 1, xf 0.4 >= zf 0.155
        {0.7, 1.3, 0.5},   // band k 1, xf 0.4 < zf 0.501
    };
    for (const auto& c : cases) {
        // The pattern does not depend on y, so an arbitrary value is passed.
        const double p[3] = {c.x, 123.0, c.z};
        EXPECT_EQ(PatternHexagon(p), c.value) << c.x << ", " << c.z;
    }
}

// The bands between the cell columns must meet them without a seam: just
// left and just right of every column edge the hexagon is the same one.
TEST(PatternHexagon, BandsMeetTheCellColumnsWithoutSeams)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-30.0, 30.0);
    int compared = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const double z = coordinate(random);
        const double zs = z / 0.866025404;
        const double zFraction = zs - std::floor(zs);
        // Close to a row edge the slanted border of a band passes near the column edge, and the
        // step of 1e-7 could cross it and rightly give another hexagon. Such z are left out.
        if (zFraction < 1e-3 || zFraction > 1 - 1e-3) continue;
        for (int edge = 1; edge <= 12; ++edge) {
            // Column edges lie at whole values of doubled x, hence the division by 2: edge 3 is
            // tested on both sides of x = 1.5.
            const double left[3] = {(edge - 1e-7) / 2.0, 0.0, z};
            const double right[3] = {(edge + 1e-7) / 2.0, 0.0, z};
            ASSERT_EQ(PatternHexagon(left), PatternHexagon(right)) << "edge " << edge << " z " << z;
            ++compared;
        }
    }
    // 2000 values of z times 12 edges are 24000 comparisons at most. The check makes sure that the
    // skipping above has not emptied the test.
    EXPECT_GT(compared, 20000);
}

TEST(PatternNoise, ThreadsGetTheSerialValues)
{
    std::vector<std::array<double, 3>> points;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    for (int i = 0; i < 2000; ++i) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
    // Seven values per point go into a vector of the caller's own, and the points are only read,
    // so several threads can run this at once without a lock.
    const auto evaluate = [&points](std::vector<double>& out) {
        out.clear();
        for (const auto& p : points) {
            out.push_back(PatternNoise(p.data(), 2));
            out.push_back(PatternPerlinNoise(p.data()));
            out.push_back(PatternAgate(p.data(), kPreviewWarp, 2));
            out.push_back(PatternGranite(p.data(), 2));
            double v[3];
            PatternVectorTurbulence(p.data(), kPreviewWarp, v);
            out.insert(out.end(), v, v + 3);
        }
    };
    std::vector<double> serial;
    evaluate(serial);
    // Sized before any thread starts, as each thread keeps a reference to its element; growing the
    // vector later would leave those references dangling.
    std::vector<std::vector<double>> results(6);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&evaluate, &result] { evaluate(result); });
    for (std::thread& thread : threads) thread.join();
    // The values must match to the last bit, without a tolerance: each thread does the same
    // arithmetic on the same tables, so any difference points to shared state being changed.
    for (const auto& result : results) EXPECT_EQ(result, serial);
}

} // namespace
