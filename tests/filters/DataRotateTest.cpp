/*
 * Checks the rotation of a byte volume about one axis, first as bare resampling and then through
 * the list entry that drives it. The resampling is compared with values worked out by hand, with a
 * plain double-precision loop, and with itself on other thread counts. The entry takes its angle
 * from a keyed parameter, which has to be evaluated for a time before Apply or the signature can
 * reflect it. It also reads the box proportions from process-wide values, and these and the frame
 * count are put back after use.
 */
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "filters/DataRotate.h"
#include "filters/DataRotatePasses.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/ShapingFilterKinds.h"
#include "support/ScopedThreadCount.h"

namespace {

using filtertest::ReadInto;

using Volume = std::vector<uint8_t>;

// Sizes and indexing of a volume in which x runs fastest, then y, then z. The products are widened
// to size_t before multiplying, so they do not wrap at 32 bits where size_t is wider.
struct Grid {
    uint32_t d[3];
    size_t Count() const { return size_t(d[0]) * d[1] * d[2]; }
    size_t At(size_t x, size_t y, size_t z) const { return x + d[0] * (y + size_t(d[1]) * z); }
};

// The value is cut to a byte, so callers keep it within 0 to 255; the steepest ramp used here ends
// at 4 * 63 = 252.
template <typename F> Volume Fill(const Grid& g, F value)
{
    Volume v(g.Count());
    for (uint32_t z = 0; z < g.d[2]; ++z)
        for (uint32_t y = 0; y < g.d[1]; ++y)
            for (uint32_t x = 0; x < g.d[0]; ++x) v[g.At(x, y, z)] = static_cast<uint8_t>(value(x, y, z));
    return v;
}

// Slow waves keep neighbouring voxels close, so a tiny difference in the source position changes
// the result by little. The sum stays between 7 and 253 and fits a byte. The small noise is drawn
// in the order in which Fill visits the voxels.
Volume RandomSmooth(const Grid& g, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 6.0);
    const double p[3] = {phase(random), phase(random), phase(random)};
    return Fill(g, [&](uint32_t x, uint32_t y, uint32_t z) {
        return 127.0 + 40.0 * std::sin(0.4 * x + p[0]) + 40.0 * std::sin(0.3 * y + p[1]) +
               40.0 * std::sin(0.5 * z + p[2]) + double(random() % 7);
    });
}

// The half extents keep their defaults; tests about box proportions change them afterwards.
RotateSettings Rotation(uint32_t axis, double degrees, bool trim = true, bool trilinear = true)
{
    RotateSettings s;
    s.axis = axis;
    s.degrees = degrees;
    s.trim = trim;
    s.trilinear = trilinear;
    return s;
}

Volume Rotate(const Volume& in, const Grid& g, const RotateSettings& s, int threads = 1)
{
    // The output starts with a value other than 0, so a voxel that was skipped is not mistaken for
    // one trimmed to 0. The source maps are new for each call, so nothing carries over from an
    // earlier rotation.
    Volume out(in.size(), 0x5A);
    RotateSourceMaps maps;
    RotateVolume(out.data(), in.data(), g.d, s, maps, threads);
    return out;
}

// The resampling worked out in double precision, trilinear. Voxels whose
// source lies within a hair of a trim bound are marked -1: single precision
// may put them on either side.
std::vector<int> PlainRotate(const Volume& in, const Grid& g, const RotateSettings& s)
{
    const int c = s.axis == 1 ? 1 : s.axis == 2 ? 2 : 0;
    // The two axes of the turning plane follow the rotation axis in cyclic order: about Z they are
    // X and Y, about X they are Y and Z. This order fixes the sense of the turn.
    const int a = (c + 1) % 3, b = (c + 2) % 3;
    const int n[3] = {int(g.d[0]), int(g.d[1]), int(g.d[2])};
    double h[3];
    // Integer division is meant to happen before the conversion: 64 voxels give 31, not 31.5.
    for (int k = 0; k < 3; ++k) h[k] = (n[k] - 1) / 2;
    // The ratio carries the turn from voxel units into the proportions of the box. Without it a
    // box with unequal sides would be sheared instead of turned.
    const double r = s.halfExtents[b] / s.halfExtents[a];
    const double t = s.degrees * M_PI / 180.0, C = std::cos(t), S = std::sin(t);
    std::vector<int> out(g.Count());
    for (int k = 0; k < n[c]; ++k)
        for (int i = 0; i < n[b]; ++i)
            for (int j = 0; j < n[a]; ++j) {
                // Positions run from -1 at voxel 0 through 0 at voxel n / 2, and stay just below 1
                // at the last voxel.
                const double u = (2.0 * j - n[a]) / n[a], v = (2.0 * i - n[b]) / n[b];
                double p[3];
                p[a] = (u * C - v * r * S + 1) * h[a];
                p[b] = (u * S / r + v * C + 1) * h[b];
                // The coordinate along the rotation axis is not turned, but it is scaled like the
                // others: with 64 slices, slice 32 samples 31.
                p[c] = (2.0 * k / n[c]) * h[c];
                int at[3];
                at[a] = j, at[b] = i, at[c] = k;
                int& result = out[g.At(at[0], at[1], at[2])];
                bool inside = true, near = false;
                for (int q = 0; q < 3; ++q) {
                    // The upper bound is n - 2 because the interpolation also reads the next
                    // voxel, which is then at most n - 1.
                    inside = inside && p[q] >= 0 && p[q] <= n[q] - 2;
                    near = near || std::abs(p[q]) < 1e-3 || std::abs(p[q] - (n[q] - 2)) < 1e-3;
                    // Clamping comes after the two tests, which need the unclamped position. The
                    // bound 2.01 below the size keeps the next voxel inside; the axis must have at
                    // least 3 voxels, or the upper bound would fall below 0.
                    if (!s.trim) p[q] = std::clamp(p[q], 0.0, n[q] - 2.01);
                }
                if (s.trim && near) {
                    result = -1;
                    continue;
                }
                if (s.trim && !inside) {
                    result = 0;
                    continue;
                }
                // The position is not negative at this point, so the conversion to int rounds down
                // and the rest is a fraction from 0 to 1.
                const int X = int(p[0]), Y = int(p[1]), Z = int(p[2]);
                const double f = p[0] - X, e = p[1] - Y, d = p[2] - Z;
                auto V = [&](int dx, int dy, int dz) { return double(in[g.At(X + dx, Y + dy, Z + dz)]); };
                // Interpolates along x, then y, then z. The sum is truncated, not rounded, which
                // is one reason why the comparison allows a difference of one.
                result = int((1 - d) * ((1 - e) * ((1 - f) * V(0, 0, 0) + f * V(1, 0, 0)) +
                                        e * ((1 - f) * V(0, 1, 0) + f * V(1, 1, 0))) +
                             d * ((1 - e) * ((1 - f) * V(0, 0, 1) + f * V(1, 0, 1)) +
                                  e * ((1 - f) * V(0, 1, 1) + f * V(1, 1, 1))));
            }
    return out;
}

DataRotate_cls& AddRotate(FilterParamList_cls& list, uint32_t axis, double degrees)
{
    DataRotateData_cls settings(&list, true);
    settings.axis.value = axis;
    auto& entry = static_cast<DataRotate_cls&>(*settings.CreateFilter(-1, list));
    // The parameter has one value, the angle in degrees, and takes it from this address.
    entry.GetParameter()->ClearKeys(&degrees);
    return entry;
}

// Sets the process-wide box proportions that the entry reads, and puts them back to a cube when
// the test ends, however it ends.
struct BoxExtents {
    explicit BoxExtents(double x, double y, double z)
    {
        BoxHalfExtents[0] = x, BoxHalfExtents[1] = y, BoxHalfExtents[2] = z;
    }
    ~BoxExtents() { BoxHalfExtents[0] = BoxHalfExtents[1] = BoxHalfExtents[2] = 1.0; }
};

} // namespace

TEST(DataRotate, AngleZeroAndQuarterTurnsSampleWhereTheMappingSays)
{
    const Grid g{{64, 64, 64}};
    // Each volume rises by 4 per voxel along one axis, so a nearest sample divided by 4 is the
    // source coordinate on that axis.
    const Volume alongX = Fill(g, [](uint32_t x, uint32_t, uint32_t) { return 4 * x; });
    const Volume alongY = Fill(g, [](uint32_t, uint32_t y, uint32_t) { return 4 * y; });
    const Volume alongZ = Fill(g, [](uint32_t, uint32_t, uint32_t z) { return 4 * z; });

    // Angle 0: voxel j samples j 62/64 on every axis, truncated when nearest.
    for (uint32_t axis : {0u, 1u, 2u}) {
        const Volume nearX = Rotate(alongX, g, Rotation(axis, 0, true, false));
        const Volume nearZ = Rotate(alongZ, g, Rotation(axis, 0, true, false));
        const Volume linear = Rotate(alongX, g, Rotation(axis, 0, true, true));
        for (uint32_t j = 0; j < 64; ++j) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " j " << j);
            // Integer arithmetic does the truncation: j = 33 gives 1023 / 32 = 31.
            EXPECT_EQ(nearX[g.At(j, 20, 30)], 4 * (j * 31 / 32));
            EXPECT_EQ(nearZ[g.At(5, 7, j)], 4 * (j * 31 / 32));
            EXPECT_NEAR(linear[g.At(j, 20, 30)], 4.0 * j * 31 / 32, 1.0);
        }
        EXPECT_EQ(nearX[g.At(33, 1, 1)], 4 * 31) << "31.97 is truncated, not rounded";
    }

    // 90 degrees about Z: (j, i) samples x = (2 - 2i/64) 31, y = (2j/64) 31;
    // for i = 0 the source x is 62, which trim still accepts.
    const Volume turnedX = Rotate(alongX, g, Rotation(2, 90, true, false));
    const Volume turnedY = Rotate(alongY, g, Rotation(2, 90, true, false));
    for (uint32_t i = 0; i < 64; ++i)
        for (uint32_t j = 0; j < 64; j += 7) {
            SCOPED_TRACE(testing::Message() << "j " << j << " i " << i);
            // For i = 1 the source is 62 - 0.97 = 61.03, so voxel 61 with the value 244 is
            // expected.
            EXPECT_EQ(turnedX[g.At(j, i, 9)], 4 * int(62 - 31.0 * i / 32));
            EXPECT_EQ(turnedY[g.At(j, i, 9)], 4 * int(31.0 * j / 32));
        }
    EXPECT_EQ(turnedX[g.At(10, 0, 9)], 4 * 62);
}

TEST(DataRotate, ResamplingStaysWithinOneOfTheDoubleLoopOnEveryThreadCount)
{
    // Three different sizes, and further down three different half extents, make exchanged axes
    // show up as wrong voxels.
    const Grid g{{24, 20, 30}};
    const Volume in = RandomSmooth(g, 3);
    for (uint32_t axis : {0u, 1u, 2u, 7u})
        for (double degrees : {0.0, 30.0, -75.0, 90.0, 200.0})
            for (bool trim : {true, false}) {
                SCOPED_TRACE(testing::Message() << "axis " << axis << " angle " << degrees << " trim " << trim);
                RotateSettings s = Rotation(axis, degrees, trim, true);
                s.halfExtents[0] = 1.2, s.halfExtents[1] = 1.0, s.halfExtents[2] = 1.5;
                const Volume one = Rotate(in, g, s, 1);
                const std::vector<int> plain = PlainRotate(in, g, s);
                int far = 0;
                // Voxels marked -1 by the plain loop are passed over; the others may differ by
                // one. Counting them gives a single message instead of one for each voxel.
                for (size_t i = 0; i < one.size(); ++i)
                    if (plain[i] >= 0 && std::abs(int(one[i]) - plain[i]) > 1) ++far;
                EXPECT_EQ(far, 0);
                // Between thread counts no difference is allowed, as each output voxel depends on
                // the input alone.
                for (int threads : {2, 3, 16}) EXPECT_EQ(Rotate(in, g, s, threads), one) << threads;
            }
    // An axis outside 0..2 is X.
    EXPECT_EQ(Rotate(in, g, Rotation(7, 40)), Rotate(in, g, Rotation(0, 40)));

    // 40 slices along the axis on 4 threads: runs of 16, 16 and 8.
    EXPECT_EQ(RotateRunSlices(40, 4), 16u);
    EXPECT_EQ(RotateRunSlices(40, 1), 40u);
    const Grid deep{{12, 10, 40}};
    const Volume d = RandomSmooth(deep, 5);
    EXPECT_EQ(Rotate(d, deep, Rotation(2, 33), 4), Rotate(d, deep, Rotation(2, 33), 1));
}

TEST(DataRotate, BoxProportionsTrimAndThinOrDegenerateInputs)
{
    // A box twice as long along X as along Y, about Z: r = 0.5.
    RotateSettings wide = Rotation(2, 90);
    wide.halfExtents[0] = 2.0;
    EXPECT_FLOAT_EQ(RotateAspect(wide), 0.5f);
    const Grid g{{32, 32, 8}};
    const Volume ramp = Fill(g, [](uint32_t x, uint32_t y, uint32_t) { return 3 * x + 4 * y; });
    const Volume turned = Rotate(ramp, g, wide);
    const std::vector<int> plain = PlainRotate(ramp, g, wide);
    for (size_t i = 0; i < turned.size(); ++i)
        if (plain[i] >= 0) ASSERT_LE(std::abs(int(turned[i]) - plain[i]), 1) << i;
    EXPECT_NE(turned, Rotate(ramp, g, Rotation(2, 90))) << "the cube turns otherwise";

    // Trim: sources outside give 0; without, the border repeats.
    const Volume constant(g.Count(), 77);
    const Volume trimmed = Rotate(constant, g, Rotation(2, 45, true, false));
    const Volume held = Rotate(constant, g, Rotation(2, 45, false, false));
    // At 45 degrees the corner has its source on y at (1 - 1.414) * 15, about -6.2, which is
    // outside. The middle voxel (16, 16) samples (15, 15) and keeps its value.
    EXPECT_EQ(trimmed[g.At(0, 0, 3)], 0);
    EXPECT_EQ(trimmed[g.At(16, 16, 3)], 77);
    EXPECT_EQ(held, constant);

    // A zero or infinite ratio counts as 1; thin volumes pass through.
    for (double extent : {0.0, double(INFINITY), double(NAN)}) {
        RotateSettings s = Rotation(2, 30);
        s.halfExtents[1] = extent;
        EXPECT_EQ(RotateAspect(s), 1.0f) << extent;
        EXPECT_EQ(Rotate(ramp, g, s), Rotate(ramp, g, Rotation(2, 30))) << extent;
    }
    RotateSettings bad = Rotation(2, 30);
    bad.halfExtents[0] = 0.0;
    EXPECT_EQ(Rotate(ramp, g, bad), Rotate(ramp, g, Rotation(2, 30)));
    // One voxel along any axis is enough: the input comes back unchanged, whether or not that axis
    // is the one turned about.
    for (const Grid thin : {Grid{{1, 64, 64}}, Grid{{64, 1, 64}}, Grid{{64, 64, 1}}})
        for (bool trim : {true, false}) {
            const Volume v = RandomSmooth(thin, 2);
            EXPECT_EQ(Rotate(v, thin, Rotation(0, 30, trim)), v);
        }
    // Two voxels: trim off clamps to a bound below 0 and still reads inside.
    const Grid two{{2, 2, 2}};
    const Volume small = {10, 20, 30, 40, 50, 60, 70, 80};
    for (bool trim : {true, false})
        for (bool trilinear : {true, false}) Rotate(small, two, Rotation(1, 17, trim, trilinear));
    // A non-number angle: every source is outside (trim) or at 0.
    const Volume nan = Rotate(ramp, g, Rotation(2, double(NAN), true, true));
    EXPECT_EQ(nan, Volume(ramp.size(), 0));
    const Volume nanHeld = Rotate(ramp, g, Rotation(2, double(NAN), false, false));
    EXPECT_EQ(nanHeld[g.At(20, 20, 0)], ramp[g.At(0, 0, 0)]);
    // An infinite angle has no sine either; a huge one is some angle, read
    // inside the volume whatever the interpolation.
    EXPECT_EQ(Rotate(ramp, g, Rotation(2, double(INFINITY))), Volume(ramp.size(), 0));
    for (double huge : {1e300, -1e18, 4.0e9})
        for (bool trim : {true, false})
            for (bool trilinear : {true, false}) {
                // No particular voxels are expected for such angles, just the same ones on one
                // thread and on three.
                const Volume turned = Rotate(ramp, g, Rotation(0, huge, trim, trilinear), 3);
                EXPECT_EQ(turned, Rotate(ramp, g, Rotation(0, huge, trim, trilinear), 1)) << huge;
            }
    // Empty volumes, along any axis, write nothing and read nothing.
    for (const Grid empty : {Grid{{0, 0, 0}}, Grid{{0, 8, 8}}, Grid{{8, 0, 8}}, Grid{{8, 8, 0}}}) {
        RotateSourceMaps maps;
        // A single byte serves as input and output, since there is no voxel to read or write. The
        // answer false says that nothing was resampled.
        uint8_t none = 0;
        EXPECT_FALSE(RotateVolume(&none, &none, empty.d, Rotation(1, 30), maps, 4));
    }
}

TEST(DataRotate, EntryKeysTheAngleSignsEverySettingAndReadsBack)
{
    RegisterShapingFilterKinds();
    vxtest::ScopedThreadCount threads(3);
    // About Z this gives the ratio 0.5, the same as the half extents set on the expected settings
    // below.
    const BoxExtents box(2.0, 1.0, 1.0);
    FilterParamList_cls list(nullptr, 1);
    DataRotate_cls& rotate = AddRotate(list, 2, 0.0);
    Parameter_cls& parameter = *rotate.GetParameter();
    const double zero[1] = {0.0}, quarter[1] = {90.0};
    parameter.InsertKey(1.0, quarter, KeyFrameType::LINEAR, zero, zero);
    // Key 0 is replaced so that both keys are linear: 0 degrees at time 0 and 90 at time 1.
    // Half-way between them lies 45, the angle expected below.
    parameter.OverwriteKey(0, [&] {
        KeyFrame_cls key(1);
        key.Set(0.0, KeyFrameType::LINEAR, zero, zero, zero, false);
        return key;
    }());
    parameter.SetTimeDependentFlag(true);
    // The frame count is shared by the process and has no guard here; the last line of the test
    // sets it back to 1.
    SetFrameCount(10);
    list.EvaluateParameters(0.5);
    EXPECT_DOUBLE_EQ(parameter.GetValue()[0], 45.0);
    // Validity, axis and the evaluated angle, then the two switches. These are the settings that
    // change the voxels, so a change in one of them changes the text.
    EXPECT_EQ(rotate.GetSignature(), wxT("DataRotate::1:2:45::DataRotateTrim1DataRotateBilinear1"));

    const Grid g{{16, 12, 10}};
    const Volume in = RandomSmooth(g, 8);
    Volume out(in.size(), 0);
    EXPECT_TRUE(rotate.Apply(out.data(), in.data(), g.d));
    RotateSettings expected = Rotation(2, 45);
    expected.halfExtents[0] = 2.0;
    EXPECT_EQ(out, Rotate(in, g, expected)) << "the box's proportions are read";
    EXPECT_EQ(FilterBusyFlag.load(), 0);

    // Trim and interpolation change the voxels, so the signature.
    const wxString keyed = rotate.GetSignature();
    rotate.RotateData().trim.flag = false;
    EXPECT_NE(rotate.GetSignature(), keyed);
    rotate.RotateData().bilinear.flag = false;
    EXPECT_EQ(rotate.GetSignature(), wxT("DataRotate::1:2:45::DataRotateTrim0DataRotateBilinear0"));
    rotate.Apply(out.data(), in.data(), g.d);
    expected.trim = expected.trilinear = false;
    EXPECT_EQ(out, Rotate(in, g, expected));

    const wxString text = list.ToText();
    // Only the start is compared, because the parameter's own block follows. That part is covered
    // by the text being the same after reading back.
    EXPECT_TRUE(text.StartsWith(wxT("--DataRotate\nFilterValid=1\nFilterName=") + rotate.GetFullName() +
                                wxT("\nDataRotateAxis=2\nDataRotateTrim=0\nDataRotateBilinear=0\nParameter_DataRotate")))
        << text;
    FilterParamList_cls read(nullptr, 2);
    ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<DataRotate_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParameter()->GetKeyCount(), 2);
    EXPECT_EQ(read.ToText(), text);
    // The signature holds the evaluated angle, so the list that was read must be evaluated for the
    // same time before the two can agree.
    read.EvaluateParameters(0.5);
    EXPECT_EQ(copy->GetSignature(), rotate.GetSignature());

    // Defaults, and switched off.
    FilterParamList_cls fresh(nullptr, 3);
    // These settings are looked at without creating an entry from them.
    DataRotateData_cls defaults(&fresh, true);
    EXPECT_EQ(defaults.axis.value, 0u);
    EXPECT_TRUE(defaults.trim.flag);
    EXPECT_TRUE(defaults.bilinear.flag);
    rotate.GetData()->SetValid(false);
    EXPECT_EQ(rotate.GetSignature(), wxT("DataRotate::0::"));
    // When switched off, Apply answers false but still fills the output with the input. The buffer
    // held rotated voxels before this call, so equality shows that the copy took place.
    EXPECT_FALSE(rotate.Apply(out.data(), in.data(), g.d));
    EXPECT_EQ(out, in);
    SetFrameCount(1);
}
