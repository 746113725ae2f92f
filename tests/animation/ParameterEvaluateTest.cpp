/*
 * Checks the value a parameter's keys give at a time: before, between and after keys, for each
 * interpolation type, and with coinciding or deleted keys. Evaluate first finds the key that
 * governs the time, where a key already governs from half a step before its own time, and then
 * interpolates towards the next one. The frame count set at the start of a test fixes that step,
 * so the expected numbers depend on it. Automatic tangents are recomputed when keys are inserted
 * or deleted.
 */
#include <cmath>

#include "AnimationFixture.h"

namespace {

class ParameterEvaluate : public AnimationTest {
protected:
    Parameter_cls curve{1, wxT("Curve")};

    void SetUp() override
    {
        AnimationTest::SetUp();
        // Without this flag Evaluate returns the first key's value at every time.
        curve.SetTimeDependentFlag(true);
    }
    // Returns the first component, the only one curve has. With s = 0 the tolerance comes from the
    // frame step.
    double At(double t, double s = 0.0) { return curve.Evaluate(t, s)[0]; }
};

TEST_F(ParameterEvaluate, NoKeysGiveZerosAndOneKeyIsConstant)
{
    Parameter_cls box(3, wxT("Box"));
    // The current value 7 must not show up below: without keys Evaluate returns zeros rather than
    // falling back on GetValue.
    box.GetValue()[0] = 7;
    const double* value = box.Evaluate(0.3);
    EXPECT_EQ(value[0], 0.0);
    EXPECT_EQ(value[2], 0.0);

    const double key[3] = {1, 2, 3};
    box.InsertKey(0.4, key, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    box.SetTimeDependentFlag(true);
    for (double t : {0.0, 0.4, 0.9, 1.0}) {
        value = box.Evaluate(t);
        EXPECT_EQ(value[0], 1.0);
        EXPECT_EQ(value[2], 3.0);
    }
}

TEST_F(ParameterEvaluate, WithoutTimeDependenceTheFirstKeyHolds)
{
    AddKeys(curve, {{0.0, 2.0}, {0.5, 10.0}, {1.0, 20.0}}, KeyFrameType::LINEAR);
    curve.SetTimeDependentFlag(false);
    for (double t : {0.0, 0.25, 0.5, 1.0}) EXPECT_EQ(At(t), 2.0) << t;
}

TEST_F(ParameterEvaluate, LinearSegmentsAndTheHalfStepBeforeAKey)
{
    SetFrameCount(100);
    AddKeys(curve, {{0.0, 0.0}, {0.5, 10.0}}, KeyFrameType::LINEAR);
    struct Case {
        double t, expected;
    };
    // The step is 1/100, so the key at 0.5 governs from 0.495 on. At 0.49 the first segment still
    // applies: 10 * 0.49 / 0.5 = 9.8. Past the last key its value holds.
    for (const Case& c : {Case{0.0, 0.0}, Case{0.25, 5.0}, Case{0.49, 9.8},
                          // 0.496 lies in the half step before the key at 0.5: that key governs
                          Case{0.496, 10.0}, Case{0.5, 10.0}, Case{0.9, 10.0}})
        EXPECT_NEAR(At(c.t), c.expected, 1e-12) << "t=" << c.t;

    // A tolerance given explicitly replaces the frame step.
    EXPECT_NEAR(At(0.496, 0.001), 9.92, 1e-12);
}

TEST_F(ParameterEvaluate, AutoTangentsOnTwoKeysMakeAStraightLine)
{
    SetFrameCount(1000);
    AddKeys(curve, {{0.0, 0.0}, {1.0, 10.0}}, KeyFrameType::HERMITE_AUTO);
    // Both ends get the chord slope (10 - 0) / (1 - 0). A cubic whose two end tangents equal its
    // chord slope reduces to the straight line tested below.
    EXPECT_EQ(curve.GetKeyTangent1(0)[0], 10.0);
    EXPECT_EQ(curve.GetKeyTangent1(1)[0], 10.0);
    EXPECT_EQ(curve.GetKeyTangent2(0)[0], 10.0) << "an AUTO key keeps a copy of tangent1";
    for (double t : {0.1, 0.25, 0.5, 0.75, 0.9}) EXPECT_NEAR(At(t), 10.0 * t, 1e-12) << t;
}

TEST_F(ParameterEvaluate, SemiautoScaleMultipliesTheAutomaticSlope)
{
    SetFrameCount(1000);
    // Step of the difference quotient that measures the slope at the first key. It must stay
    // small, or the curvature of the segment would exceed the 1e-3 allowed below.
    const double h = 1e-6;
    for (double scale : {0.0, 1.0, 2.0}) {
        Parameter_cls p(1, wxT("Curve"));
        p.SetTimeDependentFlag(true);
        const double v0 = 0, v1 = 10, t2[1] = {scale};
        p.InsertKey(0.0, &v0, KeyFrameType::HERMITE_SEMIAUTO, nullptr, t2);
        p.InsertKey(1.0, &v1, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
        // For this type tangent1 holds the automatic slope and tangent2 the factor applied to it,
        // so scale 2 leaves the key with slope 20.
        EXPECT_EQ(p.GetKeyTangent1(0)[0], 10.0);
        EXPECT_EQ(p.GetKeyTangent2(0)[0], scale) << "the user's scale survives recomputation";
        const double slope = (p.Evaluate(h)[0] - 0.0) / h;
        EXPECT_NEAR(slope, 10.0 * scale, 1e-3) << "scale " << scale;
        EXPECT_NEAR(p.Evaluate(0.9999)[0], 10.0, 1e-2);
    }
}

TEST_F(ParameterEvaluate, StoredHermiteTangentsAreScaledBySegmentLength)
{
    SetFrameCount(1000);
    const double v0 = 1, v1 = 3, m[1] = {4};
    curve.InsertKey(0.2, &v0, KeyFrameType::HERMITE, m, nullptr);
    curve.InsertKey(0.7, &v1, KeyFrameType::HERMITE, m, nullptr);
    EXPECT_EQ(curve.GetKeyTangent1(0)[0], 4.0) << "HERMITE keeps its tangents";
    // Hermite basis at x = 0.5: (p0 + p1) / 2 + (m0 - m1) * d / 8.
    EXPECT_NEAR(At(0.45), 2.0, 1e-12);
    // At the midpoint equal tangents cancel, so that check can't reveal a missing factor d. At x =
    // 0.3 they don't: the values give 0.784 * 1 + 0.216 * 3 = 1.432, the tangents (0.147 - 0.063)
    // * 0.5 * 4 = 0.168, together 1.6.
    const double x = 0.3, d = 0.5;
    const double expected = (2 * x * x * x - 3 * x * x + 1) * v0 + (x * x * x - 2 * x * x + x) * d * 4 +
                            (-2 * x * x * x + 3 * x * x) * v1 + (x * x * x - x * x) * d * 4;
    EXPECT_NEAR(At(0.2 + x * d), expected, 1e-12);
}

TEST_F(ParameterEvaluate, StepHoldsUntilTheNextKeyGoverns)
{
    SetFrameCount(100);
    AddKeys(curve, {{0.0, 1.0}, {0.5, 5.0}, {1.0, 9.0}}, KeyFrameType::STEP);
    EXPECT_EQ(At(0.2), 1.0);
    // The switch comes at 0.5 - 0.005 = 0.495, so 0.494 still has the old value and 0.496 the new
    // one.
    EXPECT_EQ(At(0.494), 1.0);
    EXPECT_EQ(At(0.496), 5.0);
    EXPECT_EQ(At(0.8), 5.0);
}

TEST_F(ParameterEvaluate, UnknownTypeInterpolatesLinearly)
{
    SetFrameCount(100);
    AddKeys(curve, {{0.0, 0.0}, {1.0, 10.0}}, static_cast<KeyFrameType>(17));
    // A step would still return 0 here.
    EXPECT_NEAR(At(0.3), 3.0, 1e-12);
}

TEST_F(ParameterEvaluate, KeysAtEqualTimesNeverDivideByZero)
{
    SetFrameCount(100);
    AddKeys(curve, {{0.0, 0.0}, {0.5, 3.0}, {0.5, 7.0}, {1.0, 10.0}}, KeyFrameType::HERMITE_AUTO);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKeyValues(1)[0], 3.0) << "equal times keep the order of insertion";
    EXPECT_EQ(curve.GetKeyValues(2)[0], 7.0);

    // Only the two equal keys as neighbours: the chord slope is 0, not a division by 0.
    Parameter_cls pair(1, wxT("Pair"));
    AddKeys(pair, {{0.5, 3.0}, {0.5, 7.0}}, KeyFrameType::HERMITE_AUTO);
    EXPECT_EQ(pair.GetKeyTangent1(0)[0], 0.0);
    EXPECT_EQ(pair.GetKeyTangent1(1)[0], 0.0);

    for (int i = 0; i <= 100; ++i) EXPECT_TRUE(std::isfinite(At(i / 100.0))) << i;
    // A negative tolerance cannot make the search stop on the zero-length segment either.
    for (int i = 0; i <= 100; ++i) EXPECT_TRUE(std::isfinite(At(i / 100.0, -0.2))) << i;
}

TEST_F(ParameterEvaluate, DeletingTheMiddleAutoKeyLeavesTheChordBetweenTheOthers)
{
    SetFrameCount(100);
    AddKeys(curve, {{0.0, 0.0}, {0.5, 9.0}, {1.0, 4.0}}, KeyFrameType::HERMITE_AUTO);
    // Inner key: (4 - 0) / (1 - 0) = 4, its own value 9 playing no part. First key: (9 - 0) / 0.5
    // = 18.
    EXPECT_EQ(curve.GetKeyTangent1(1)[0], 4.0) << "inner key: chord through its neighbours";
    EXPECT_EQ(curve.GetKeyTangent1(0)[0], 18.0) << "first key: slope towards the second";

    // Deletion has to recompute the tangents of the remaining keys. A stale 18 at the first key
    // would bend the curve away from the chord, which passes 2 at 0.5.
    curve.DeleteKeyIndex(1);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKeyTangent1(0)[0], 4.0);
    EXPECT_EQ(curve.GetKeyTangent1(1)[0], 4.0);
    EXPECT_NEAR(At(0.5), 2.0, 1e-12);

    // Indices outside the keys are ignored.
    curve.DeleteKeyIndex(-1);
    curve.DeleteKeyIndex(5);
    EXPECT_EQ(curve.GetKeyCount(), 2);
}

} // namespace
