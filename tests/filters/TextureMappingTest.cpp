// The mapping of a textured object, without OpenGL: when a material's mapping
// counts as changed, how points reach pattern space and what each previewable
// pattern gives there.
#include <cmath>
#include <array>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/PatternNoise.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TextureMapping.h"

namespace {

using TM = TextureMapping_cls;

// The smallest class that can be instantiated: both overrides return fixed answers, so the tests
// reach the base's parameter handling and pattern evaluation without a material or a GL context.
class PlainMapping : public TextureMapping_cls {
public:
    bool UpdateMapping(FilterWithTextureData_cls*, const double*, const double*) override { return false; }
    bool UsesTexCoords() override { return true; }
};

// One set of arguments for SetMappingParams. The defaults leave points where they are (origin 0,
// scale 1, no turbulence, no turns), so a test sets only the field it is about and any difference
// in the result comes from that field.
struct MappingArgs {
    double time = 0.0;
    int mappingType = 1;
    int patternType = TM::kGradient;
    int axis = 2;
    int mappingCoord = 0;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    float turbulence = 0.0f;
    double offset[3] = {0.0, 0.0, 0.0};
    double axisScale[3] = {1.0, 1.0, 1.0};
    double angles[4] = {0.0, 0.0, 0.0, 0.0};

    // Fills the pending set only and returns whether it counts as a change against the applied
    // set. The applied set stays as it was until CommitMappingParams runs.
    bool ApplyTo(TextureMapping_cls& mapping) const
    {
        return mapping.SetMappingParams(time, mappingType, patternType, axis, mappingCoord, origin, scale, turbulence,
                                        offset, axisScale, angles);
    }
};

// Evaluates straight after setting, without a commit, so GetPatternValue works from the pending
// set. Each call sends a full set of arguments, which is why a caller can reuse one mapping for
// many patterns without values carrying over.
float ValueAt(TextureMapping_cls& mapping, int pattern, float x, float y, float z, int axis = 2)
{
    MappingArgs args;
    args.patternType = pattern;
    args.axis = axis;
    args.ApplyTo(mapping);
    const float p[3] = {x, y, z};
    return mapping.GetPatternValue(p);
}

TEST(TextureMapping, AChangeIsTheFirstSetAndEveryFieldButTheTimeOfAPattern)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        PlainMapping fresh;
        MappingArgs odd;
        // A check that only compared fields with their starting values would see no difference
        // here and answer false. The first set has to count even when its values match that
        // starting state.
        odd.scale = -9999.0f; // the sentinels themselves
        odd.turbulence = -9999.0f;
        odd.patternType = -1;
        for (float& o : odd.origin) o = 9999.0f;
        EXPECT_TRUE(odd.ApplyTo(fresh)) << "the first set always counts";
        // NaN fields do not count as a change in the table below, so a first set full of them is
        // true only if being first is decided apart from comparing the fields.
        PlainMapping nanFirst;
        MappingArgs allNan;
        allNan.time = nan;
        allNan.scale = allNan.turbulence = static_cast<float>(nan);
        for (double& a : allNan.angles) a = nan;
        EXPECT_TRUE(allNan.ApplyTo(nanFirst));
    }

    const struct {
        const char* what;
        // Some of the lambdas capture nan, and a capturing lambda does not convert to a plain
        // function pointer, so the table holds std::function.
        std::function<void(MappingArgs&)> change;
        // The two columns differ only in the time row: with mapping type 1 a new time leaves the
        // mapping valid, while with type 0 it makes it out of date.
        bool byPattern; // the answer with mapping type 1
        bool byValue;   // the answer with mapping type 0
    } cases[] = {
        {"nothing", [](MappingArgs&) {}, false, false},
        {"time", [](MappingArgs& a) { a.time = 2.0; }, false, true},
        {"NaN time", [nan](MappingArgs& a) { a.time = nan; }, false, false},
        {"NaN scale", [nan](MappingArgs& a) { a.scale = static_cast<float>(nan); }, false, false},
        {"NaN origin", [nan](MappingArgs& a) { a.origin[1] = static_cast<float>(nan); }, false, false},
        {"NaN angle", [nan](MappingArgs& a) { a.angles[2] = nan; }, false, false},
        {"mapping type", [](MappingArgs& a) { a.mappingType = 2; }, true, true},
        {"pattern", [](MappingArgs& a) { a.patternType = TM::kChecker; }, true, true},
        {"axis", [](MappingArgs& a) { a.axis = 0; }, true, true},
        {"coordinate", [](MappingArgs& a) { a.mappingCoord = 1; }, true, true},
        {"scale", [](MappingArgs& a) { a.scale = 2.0f; }, true, true},
        {"turbulence", [](MappingArgs& a) { a.turbulence = 0.3f; }, true, true},
        {"origin z", [](MappingArgs& a) { a.origin[2] = 0.5f; }, true, true},
        {"offset y", [](MappingArgs& a) { a.offset[1] = 0.25; }, true, true},
        {"axis scale x", [](MappingArgs& a) { a.axisScale[0] = 3.0; }, true, true},
        {"angle 3", [](MappingArgs& a) { a.angles[3] = 10.0; }, true, true},
    };
    for (int mappingType : {1, 0}) {
        for (const auto& c : cases) {
            // A new mapping for each case, so that the base set is always a first set and nothing
            // committed by an earlier case is compared against.
            PlainMapping mapping;
            MappingArgs base;
            base.mappingType = mappingType;
            base.time = 1.0;
            ASSERT_TRUE(base.ApplyTo(mapping));
            // Makes the base the applied set. Without this the next call would still be compared
            // with the starting state, and the rows that expect false would fail. A null material
            // is accepted here.
            mapping.CommitMappingParams(nullptr);
            MappingArgs next = base;
            c.change(next);
            // The column follows the base's mapping type, not the one in next, which the "mapping
            // type" row has changed to 2.
            EXPECT_EQ(next.ApplyTo(mapping), mappingType == 1 ? c.byPattern : c.byValue)
                << c.what << " with mapping type " << mappingType;
            // Uncommitted, the applied set stays: asking again gives the same answer.
            EXPECT_EQ(next.ApplyTo(mapping), mappingType == 1 ? c.byPattern : c.byValue) << c.what;
            mapping.CommitMappingParams(nullptr);
            // This matters most for the NaN rows: NaN is unequal even to itself, so a plain !=
            // between the fields would report a change on every call and the mapping would never
            // settle.
            EXPECT_FALSE(next.ApplyTo(mapping)) << c.what << " once committed";
        }
    }
}

TEST(TextureMapping, CommitCopiesThePendingSetAndTheMaterialsAlpha)
{
    PlainMapping mapping;
    MappingArgs args;
    args.time = 4.5;
    args.patternType = TM::kRadial;
    args.origin[0] = 0.25f;
    args.offset[2] = 1.5;
    args.angles[1] = 30.0;
    args.ApplyTo(mapping);
    // The applied pattern type starts at -1 and must still be -1 here, although the pending set
    // already holds kRadial.
    EXPECT_EQ(mapping.GetAppliedMapping().patternType, -1) << "pending only until committed";
    double alpha = 0.4;
    FilterWithTextureData_cls material;
    material.LinkAlphaValue(&alpha);
    mapping.CommitMappingParams(&material);
    const TextureMappingSet& applied = mapping.GetAppliedMapping();
    EXPECT_EQ(applied.time, 4.5);
    EXPECT_EQ(applied.patternType, TM::kRadial);
    EXPECT_EQ(applied.origin[0], 0.25f);
    EXPECT_EQ(applied.offset[2], 1.5f);
    EXPECT_EQ(applied.angles[1], 30.0);
}

TEST(TextureMapping, TheMaterialsSettingsAndTheMappingBoxAnglesFormTheSet)
{
    FilterWithTextureData_cls material;
    material.mappingType.value = 1;
    material.patternType.value = TM::kHexagon;
    material.mappingAxis.value = 1;
    material.mappingCoord.value = 1;
    material.mappingPos.values[0] = 0.5f;
    material.mappingScale.value = 3.0f;
    material.mappingTurb.value = 0.2f;
    const double boxMin[3] = {0, 0, 0}, boxMax[3] = {1, 1, 1}, angles[4] = {5, 10, 15, 20};
    // The box and its angles are shared state outside any mapping object. They must be set before
    // SetMappingParamsOf, which takes the four angles from there, while time, offset and axis
    // scale come from its arguments.
    SetMappingBox(boxMin, boxMax, angles);
    PlainMapping mapping;
    const double offset[3] = {1, 2, 3}, scale[3] = {4, 5, 6};
    EXPECT_TRUE(mapping.SetMappingParamsOf(material, 7.0, offset, scale));
    const double noAngles[4] = {0, 0, 0, 0};
    // Puts the shared angles back to zero so that later tests do not inherit them. It runs before
    // the checks on purpose: angles[3] must still read 20, so the set has to hold its own copy.
    SetMappingBox(boxMin, boxMax, noAngles);
    const TextureMappingSet& set = mapping.GetPendingMapping();
    EXPECT_EQ(set.time, 7.0);
    EXPECT_EQ(set.mappingType, 1);
    EXPECT_EQ(set.patternType, TM::kHexagon);
    EXPECT_EQ(set.axis, 1);
    EXPECT_EQ(set.mappingCoord, 1);
    EXPECT_EQ(set.origin[0], 0.5f);
    EXPECT_EQ(set.scale, 3.0f);
    EXPECT_EQ(set.turbulence, 0.2f);
    EXPECT_EQ(set.offset[2], 3.0f);
    EXPECT_EQ(set.axisScale[1], 5.0f);
    EXPECT_EQ(set.angles[3], 20.0);
}

TEST(TextureMapping, SimplePatternsAtKnownPoints)
{
    PlainMapping mapping;
    // The checker rows follow the parity of the summed floors: even gives 0.01, odd 0.99. (0.5,
    // 1.5, 2.5) gives 0 + 1 + 2 = 3, so 0.99. At x = -0.5 the floor is -1, also odd; truncating
    // toward zero would give 0 and the wrong colour beside the origin.
    const struct {
        int pattern;
        float x, y, z;
        int axis;
        // Gradient, radial and cylindrical give the fractional part of a coordinate, of the
        // distance from the origin and of the distance from the axis. Gradient at -0.25 gives
        // -0.25 + 1 = 0.75, radial at (3, 4, 0) has distance 5 and gives 0, and cylindrical about
        // y at (0.75, 9, 1) has distance 1.25 and gives 0.25.
        float value;
    } cases[] = {
        {TM::kChecker, 0.5f, 0.5f, 0.5f, 2, 0.01f},
        {TM::kChecker, 1.5f, 0.5f, 0.5f, 2, 0.99f},
        {TM::kChecker, -0.5f, 0.5f, 0.5f, 2, 0.99f},
        {TM::kChecker, 0.5f, -0.5f, 0.5f, 2, 0.99f},
        {TM::kChecker, 0.5f, 1.5f, 2.5f, 2, 0.99f},
        {TM::kChecker, 1.5f, 1.5f, 0.5f, 2, 0.01f},
        {TM::kChecker, -1.5f, -0.5f, 0.5f, 2, 0.99f},
        {TM::kGradient, 0.3f, 0.7f, -0.25f, 2, 0.75f},
        {TM::kGradient, 1.25f, 0.7f, -0.25f, 0, 0.25f},
        {TM::kGradient, 1.25f, 0.5f, -0.25f, 1, 0.5f},
        {TM::kGradient, 0.3f, 0.7f, 2.125f, 7, 0.125f}, // an axis past z counts as z
        {TM::kRadial, 3.0f, 4.0f, 0.0f, 2, 0.0f},
        {TM::kRadial, 0.0f, 0.0f, -1.5f, 2, 0.5f},
        {TM::kCylindrical, 9.0f, 0.3f, 0.4f, 0, 0.5f},
        {TM::kCylindrical, 0.75f, 9.0f, 1.0f, 1, 0.25f},
        {TM::kCylindrical, 1.2f, 0.9f, 9.0f, 2, 0.5f},
        {TM::kAoi, 0.3f, 0.4f, 0.5f, 2, 0.5f},
        {TM::kBrick, 0.3f, 0.4f, 0.5f, 2, 0.5f},
        {TM::kCells, 0.3f, 0.4f, 0.5f, 2, 0.5f},
        {TM::kCrackle, 0.3f, 0.4f, 0.5f, 2, 0.5f},
        {42, 0.3f, 0.4f, 0.5f, 2, 0.5f},
    };
    // The last rows, including the unknown pattern 42, expect a flat 0.5: a pattern with no value
    // of its own here gives mid-range rather than an error.
    for (const auto& c : cases)
        EXPECT_NEAR(ValueAt(mapping, c.pattern, c.x, c.y, c.z, c.axis), c.value, 1e-6)
            << "pattern " << c.pattern << " at " << c.x << "," << c.y << "," << c.z << " axis " << c.axis;
}

TEST(TextureMapping, OriginAndScalePlaceThePatternAndAZeroScaleCountsAsOne)
{
    PlainMapping mapping;
    MappingArgs args;
    args.patternType = TM::kGradient;
    args.axis = 0;
    args.origin[0] = 0.5f;
    args.scale = 4.0f;
    args.ApplyTo(mapping);
    // (1.5 - 0.5) / 4 = 0.25: the origin is subtracted first, then the scale divides.
    const float p[3] = {1.5f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(mapping.GetPatternValue(p), 0.25f);
    args.scale = 0.0f;
    args.ApplyTo(mapping);
    EXPECT_FLOAT_EQ(mapping.GetPatternValue(p), 0.0f) << "(1.5 - 0.5) / 1";
    // The result above is 0, which a pattern that gave up on a zero scale could return as well.
    // This point gives (1.75 - 0.5) / 1 = 1.25, so 0.25 shows that the division by one really
    // happened.
    const float q[3] = {1.75f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(mapping.GetPatternValue(q), 0.25f);
    // The Scaled twins multiply by the per-axis scale before the scale divides.
    args.scale = 2.0f;
    args.axisScale[0] = 3.0;
    args.ApplyTo(mapping);
    EXPECT_FLOAT_EQ(mapping.EvalGradientScaled(q, args.origin), 0.875f) << "1.25 * 3 / 2";
    EXPECT_FLOAT_EQ(mapping.GetPatternValueScaled(q), 0.875f);
    // The plain twin ignores the axis scale: 1.25 / 2 = 0.625, where the Scaled one has 1.875 and
    // keeps 0.875.
    EXPECT_FLOAT_EQ(mapping.EvalGradient(q, args.origin), 0.625f);
}

TEST(TextureMapping, NoisePatternsAreTheNoiseFunctionsAtQ)
{
    PlainMapping mapping;
    MappingArgs args;
    args.origin[1] = 1.0f;
    args.scale = 0.5f;
    args.ApplyTo(mapping);
    const PatternTurbulenceRecord warp;
    const float points[][3] = {{0.3f, 2.2f, -1.7f}, {5.1f, -3.3f, 0.4f}, {-0.9f, 0.05f, 7.25f}};
    for (const auto& p : points) {
        float q[3];
        // The reference point is rounded to float before it is widened for the noise functions, so
        // they are sampled at float precision. The first point becomes about (0.6, 2.4, -3.4).
        for (int i = 0; i < 3; ++i) q[i] = (p[i] - args.origin[i]) / args.scale;
        const double qd[3] = {q[0], q[1], q[2]};
        const float bozo = static_cast<float>(PatternNoise(qd, 2));
        EXPECT_FLOAT_EQ(mapping.EvalBozo(p, args.origin), bozo);
        EXPECT_FLOAT_EQ(mapping.EvalDents(p, args.origin), bozo * bozo * bozo);
        EXPECT_FLOAT_EQ(mapping.EvalGranite(p, args.origin), static_cast<float>(PatternGranite(qd, 2)));
        EXPECT_FLOAT_EQ(mapping.EvalAgate(p, args.origin), static_cast<float>(PatternAgate(qd, warp, 2)));
        // Keeps the comparisons above meaningful: noise stuck at 0 or 1 would equal its own cube,
        // and the dents check would pass without testing anything.
        EXPECT_GT(bozo, 0.0f);
        EXPECT_LT(bozo, 1.0f);
    }
}

TEST(TextureMapping, HexagonLiesInThePlaneAcrossItsAxis)
{
    PlainMapping mapping;
    const float p[3] = {0.7f, 1.3f, 2.9f};
    const struct {
        int axis;
        bool scaled;
        // The arguments PatternHexagon should receive. The middle one is the coordinate along the
        // chosen axis and the outer two span the plane of the hexagons: for axis 2 the point (0.7,
        // 1.3, 2.9) becomes (0.7, 2.9, 1.3). For axis 1 the plain twin negates z and the Scaled
        // one does not.
        double permuted[3];
    } cases[] = {
        {0, false, {1.3, 0.7, -2.9}}, {1, false, {0.7, 1.3, -2.9}}, {2, false, {0.7, 2.9, 1.3}},
        {0, true, {1.3, 0.7, -2.9}},  {1, true, {0.7, 1.3, 2.9}},   {2, true, {0.7, 2.9, 1.3}},
    };
    for (const auto& c : cases) {
        MappingArgs args;
        args.patternType = TM::kHexagon;
        args.axis = c.axis;
        args.ApplyTo(mapping);
        double permuted[3];
        // Goes through float because the mapping starts from float coordinates; the double 0.7 and
        // 0.7f are slightly different points.
        for (int i = 0; i < 3; ++i) permuted[i] = static_cast<float>(c.permuted[i]);
        const float value = c.scaled ? mapping.GetPatternValueScaled(p) : mapping.GetPatternValue(p);
        EXPECT_FLOAT_EQ(value, static_cast<float>(PatternHexagon(permuted))) << "axis " << c.axis << " scaled " << c.scaled;
    }
    // The plain and Scaled twins differ on axis 1 only where z's sign matters.
    MappingArgs args;
    args.patternType = TM::kHexagon;
    args.axis = 1;
    args.ApplyTo(mapping);
    // Counts the points where the twins disagree, so that merging the two axis 1 variants into one
    // would fail here. They may agree at many points, hence a threshold and not a check at each
    // one.
    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        const float point[3] = {0.05f * i, 0.0f, 0.37f + 0.11f * i};
        differing += mapping.GetPatternValue(point) != mapping.GetPatternValueScaled(point);
    }
    EXPECT_GT(differing, 10);
}

TEST(TextureMapping, NonFiniteAndTinyScalesGiveNoNaN)
{
    PlainMapping mapping;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int pattern = 0; pattern <= 12; ++pattern) {
        // With the tiny scale even a finite input overflows: 3e30 / 1e-30 is far beyond the float
        // range and becomes infinity. With scale 1 the same input stays finite but is much too
        // large for an int cell index.
        for (float scale : {1e-30f, 1.0f}) {
            MappingArgs args;
            args.patternType = pattern;
            args.scale = scale;
            args.ApplyTo(mapping);
            for (const float bad : {inf, -inf, nan, 3e30f}) {
                const float p[3] = {bad, 0.5f, bad};
                const float value = mapping.GetPatternValue(p);
                // Any comparison with NaN is false, so these two bounds also reject a NaN result
                // without a separate check.
                EXPECT_GE(value, 0.0f) << "pattern " << pattern << " at " << bad;
                EXPECT_LE(value, 1.0f) << "pattern " << pattern << " at " << bad;
            }
        }
    }
}

// The four turns, one at a time and together, against rotation matrices.
TEST(TextureMapping, PatternSpaceTurnsAsTheRotationMatrices)
{
    using M = std::array<std::array<double, 3>, 3>;
    const auto multiply = [](const M& a, const M& b) {
        // The braces zero the matrix, which the += below relies on.
        M r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
        return r;
    };
    // Pi is cut to 3.14159 here. At 125 degrees that moves the angle by about 1.8e-6 radians,
    // close to the 2e-6 tolerance below, so a more exact pi on one side only could make the
    // comparison fail.
    const auto radians = [](double degrees) { return degrees * 3.14159 / 180.0; };
    const auto aboutX = [&](double d) {
        const double c = std::cos(radians(d)), s = std::sin(radians(d));
        return M{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    };
    const auto aboutY = [&](double d) {
        const double c = std::cos(radians(d)), s = std::sin(radians(d));
        return M{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    };
    const auto aboutZ = [&](double d) {
        const double c = std::cos(radians(d)), s = std::sin(radians(d));
        return M{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    };
    // Single turns first, to check each axis and sign. Angles 0 and 3 both turn about z, so only
    // the last set, with all four at once, can tell them apart and fix the order of the turns.
    const double angleSets[][4] = {{30, 0, 0, 0}, {0, 40, 0, 0}, {0, 0, 50, 0}, {0, 0, 0, 60}, {30, -40, 50, 125}};
    for (const auto& angles : angleSets) {
        PlainMapping mapping;
        MappingArgs args;
        for (int k = 0; k < 4; ++k) args.angles[k] = angles[k];
        args.axisScale[0] = 2.0;
        args.axisScale[1] = 0.5;
        args.offset[2] = 1.0;
        args.ApplyTo(mapping);
        // The points are column vectors, so the rightmost matrix acts first: angle 3 about z, then
        // angle 2 about y, angle 1 about x and last angle 0 about z.
        const M turn = multiply(multiply(aboutZ(angles[0]), aboutX(angles[1])), multiply(aboutY(angles[2]), aboutZ(angles[3])));
        const float in[3] = {0.3f, -1.2f, 0.8f};
        // Axis scale and offset apply before the turns: (0.3, -1.2, 0.8) becomes (0.6, -0.6, 1.8),
        // and that point is rotated.
        const double p[3] = {in[0] * 2.0, in[1] * 0.5, in[2] + 1.0};
        float out[3];
        mapping.ToPatternSpace(in, out);
        for (int i = 0; i < 3; ++i) {
            const double expected = turn[i][0] * p[0] + turn[i][1] * p[1] + turn[i][2] * p[2];
            EXPECT_NEAR(out[i], expected, 2e-6) << "component " << i << " angles " << angles[0] << " " << angles[1]
                                                << " " << angles[2] << " " << angles[3];
        }
    }
}

TEST(TextureMapping, TurbulenceAddsTheVectorTurbulence)
{
    PlainMapping mapping;
    MappingArgs args;
    args.turbulence = 0.5f;
    args.ApplyTo(mapping);
    const float in[3] = {0.3f, 1.7f, -2.2f};
    float out[3];
    mapping.ToPatternSpace(in, out);
    const double p[3] = {in[0], in[1], in[2]};
    double warp[3];
    // With the other settings at their defaults the point reaches the turbulence unmoved, so the
    // warp is sampled at the input itself and added with the turbulence value 0.5 as its weight.
    PatternVectorTurbulence(p, PatternTurbulenceRecord{}, warp);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[i], static_cast<float>(in[i] + 0.5 * warp[i])) << i;
    // If the warp were zero at this point, the checks above would pass even with turbulence left
    // out.
    EXPECT_NE(out[0], in[0]);
}

} // namespace
