/*
 * Pins the sign conventions, tolerances and edge cases of the vector helpers and of in-place byte
 * reversal. Most vector checks copy their input into a local array, because the helpers rewrite
 * the vector they are given, and pass the result to a shared component-wise comparison. The
 * tolerance shows what is at stake: zero where the arithmetic on the inputs is exact, 1e-12 for
 * plain rounding, and the looser turn tolerance where the shortened pi shows in the result.
 */
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "core/ByteOrder.h"
#include "core/VecMath.h"

namespace {

// Degrees are converted with pi as 3.14159, so a quarter turn misses by ~1e-6.
constexpr double kTurnTolerance = 1e-5;

// A tolerance of 0.0 demands equal values, though -0.0 still passes for 0.0. A NaN component fails
// at any tolerance.
void ExpectNear3(const double* actual, const double* expected, double tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

} // namespace

TEST(VecMath, CrossProductIsRightHandedAndMayWriteOverItsInput)
{
    struct Case {
        double a[3];
        double b[3];
        double cross[3];
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, 4, 6}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        double out[3];
        VecCross(c.a, c.b, out);
        ExpectNear3(out, c.cross, 0.0, "fresh output");

        // Writing over a needs the old components until the end: for (1,2,3) x (4,5,6) the y part
        // is 3*4 - 1*6 = 6, but with a[0] already replaced by -3 it would come out as 30.
        double inPlace[3] = {c.a[0], c.a[1], c.a[2]};
        VecCross(inPlace, c.b, inPlace);
        ExpectNear3(inPlace, c.cross, 0.0, "output over a");
    }
}

TEST(VecMath, RotateAxisTurnsRightHandedAboutEachAxis)
{
    struct Case {
        double v[3];
        double degrees;
        int axis;
        double turned[3];
    };
    // Axes 0, 1 and 2 are x, y and z. The last two rows fix that any other index, here 3 and -1,
    // leaves the vector as it was.
    const Case cases[] = {
        {{1, 0, 0}, 90, 2, {0, 1, 0}},   {{0, 1, 0}, 90, 0, {0, 0, 1}},   {{0, 0, 1}, 90, 1, {1, 0, 0}},
        {{1, 0, 0}, -90, 2, {0, -1, 0}}, {{1, 2, 3}, 180, 0, {1, -2, -3}}, {{1, 2, 3}, 0, 1, {1, 2, 3}},
        {{1, 2, 3}, 90, 3, {1, 2, 3}},   {{1, 2, 3}, 90, -1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        double v[3] = {c.v[0], c.v[1], c.v[2]};
        VecRotateAxis(v, c.degrees, c.axis);
        ExpectNear3(v, c.turned, kTurnTolerance, "VecRotateAxis");
    }

    // The conversion uses 3.14159, not the exact pi: a half turn leaves a trace.
    double v[3] = {0, 1, 0};
    // The leftover is about 2.65e-6, small enough to pass under kTurnTolerance, so it needs this
    // check of its own.
    VecRotateAxis(v, 180, 0);
    EXPECT_NEAR(v[2], std::sin(3.14159), 1e-15);
    EXPECT_NE(v[2], 0.0);
}

TEST(VecMath, RotateAroundTurnsTheOtherWayAboutAGivenAxis)
{
    const double z[3] = {0, 0, 1};
    double v[3] = {1, 0, 0};
    VecRotateAround(v, z, 90);
    const double expected[3] = {0, -1, 0};
    ExpectNear3(v, expected, kTurnTolerance, "about z");

    // About every axis and angle it undoes VecRotateAxis by the same angle.
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double start[3] = {0.3, -1.2, 2.5};
    for (int axis = 0; axis < 3; ++axis) {
        for (const double degrees : {17.0, 90.0, 200.0}) {
            double w[3] = {start[0], start[1], start[2]};
            VecRotateAxis(w, degrees, axis);
            // The tight 1e-12 holds only if both functions convert degrees with the same pi: at
            // 200 degrees an exact pi in one of them would shift the angle by about 2.9e-6.
            VecRotateAround(w, axes[axis], degrees);
            ExpectNear3(w, start, 1e-12, "round trip");
        }
    }

    // An oblique unit axis: the axis itself stays, a perpendicular vector
    // keeps its length and stays perpendicular.
    const double s = 1.0 / std::sqrt(3.0);
    const double diagonal[3] = {s, s, s};
    double onAxis[3] = {2 * s, 2 * s, 2 * s};
    VecRotateAround(onAxis, diagonal, 73);
    const double expectedOnAxis[3] = {2 * s, 2 * s, 2 * s};
    ExpectNear3(onAxis, expectedOnAxis, 1e-12, "on the axis");
    double across[3] = {1, -1, 0};
    VecRotateAround(across, diagonal, 120);
    // A slightly wrong angle changes neither the length nor the right angle to the axis, so these
    // two hold to 1e-12 while the position below needs the turn tolerance.
    EXPECT_NEAR(VecDot(across, diagonal), 0.0, 1e-12);
    EXPECT_NEAR(VecLength(across), std::sqrt(2.0), 1e-12);
    // A third of a turn about the diagonal, in this sense, sends x to z and y to x.
    const double permuted[3] = {-1, 0, 1};
    ExpectNear3(across, permuted, kTurnTolerance, "a third of a turn");
}

TEST(VecMath, RemoveParallelReportsWhetherAnythingIsLeft)
{
    struct Case {
        double v[3];
        double left[3];
        bool anythingLeft;
    };
    const double u[3] = {1, 0, 0};
    // The last two rows bracket the cutoff: a remainder of 1e-13 counts as nothing left, one of
    // 2e-12 as something. Either way the remainder stays in v and is not cleared to zero.
    const Case cases[] = {
        {{2, 0, 0}, {0, 0, 0}, false},
        {{2, 1, 0}, {0, 1, 0}, true},
        {{-3, 0, 1e-13}, {0, 0, 1e-13}, false},
        {{5, 0, -2e-12}, {0, 0, -2e-12}, true},
    };
    for (const Case& c : cases) {
        double v[3] = {c.v[0], c.v[1], c.v[2]};
        EXPECT_EQ(VecRemoveParallel(u, v), c.anythingLeft) << "v = (" << c.v[0] << ", " << c.v[1] << ", " << c.v[2] << ")";
        ExpectNear3(v, c.left, 0.0, "what is left");
    }
}

TEST(VecMath, LengthsDotsAndDistances)
{
    double v[3] = {3, 4, 12};
    EXPECT_DOUBLE_EQ(VecLength(v), 13.0);
    VecSetLength(v, 26.0);
    const double doubled[3] = {6, 8, 24};
    ExpectNear3(v, doubled, 1e-12, "VecSetLength");

    float f[3] = {0, 3, 4};
    const float g[3] = {1, 2, -1};
    EXPECT_FLOAT_EQ(VecLengthF(f), 5.0f);
    EXPECT_FLOAT_EQ(VecDotF(f, g), 2.0f);
    VecSetLengthF(f, 1.0f);
    EXPECT_FLOAT_EQ(f[1], 0.6f);
    EXPECT_FLOAT_EQ(f[2], 0.8f);

    // A zero vector has no direction: it stays zero instead of turning to NaN.
    double zero[3] = {0, 0, 0};
    VecSetLength(zero, 5.0);
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_EQ(zero[1], 0.0);
    EXPECT_EQ(zero[2], 0.0);
    float zeroF[3] = {0, 0, 0};
    VecSetLengthF(zeroF, 5.0f);
    EXPECT_EQ(zeroF[0], 0.0f);

    // The point record's first three values are its position; the rest is ignored.
    const double record[6] = {1, 2, 3, 100, 100, 100};
    // The difference is (3, 4, 0), hence 5; the trailing 100s would show at once if they were
    // read.
    const double p[3] = {4, 6, 3};
    EXPECT_DOUBLE_EQ(VecDistance(record, p), 5.0);
}

TEST(ByteOrder, ReverseBytesTurnsABigEndianValueIntoANativeOne)
{
    const unsigned char bigEndian16[2] = {0x12, 0x34};
    std::uint16_t value16;
    // A little-endian host reads these bytes as 0x3412 before the reversal; the expected values
    // presume such a host.
    std::memcpy(&value16, bigEndian16, 2);
    ReverseBytes(&value16, 2);
    EXPECT_EQ(value16, 0x1234);

    const unsigned char bigEndian32[4] = {0x01, 0x02, 0x03, 0x04};
    std::uint32_t value32;
    std::memcpy(&value32, bigEndian32, 4);
    ReverseBytes(&value32, 4);
    EXPECT_EQ(value32, 0x01020304u);

    // With an odd length the ends swap around the middle byte, and a length of 0 leaves the buffer
    // alone.
    unsigned char odd[3] = {1, 2, 3};
    ReverseBytes(odd, 3);
    EXPECT_EQ(odd[0], 3);
    EXPECT_EQ(odd[2], 1);
    ReverseBytes(odd, 0);
    EXPECT_EQ(odd[0], 3);
}
