/*
 * Checks a level curve with an input window, an output window, gamma and offset, which is turned
 * into a table of 256 bytes and applied to the voxels. The table is tested first against worked
 * entries, then its use on one and two workers, and finally the list entry that holds the six
 * curve values in a parameter and the smooth flag in its settings. Single densities take the path
 * through MapValue and ApplyLevelsToValue, where entries earlier in the list act first. The
 * animation test sets the scene's frame count and puts it back at the end.
 */
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "core/TextCodec.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/LevelAndGamma.h"
#include "filters/LevelCurve.h"
#include "filters/ShapingFilterKinds.h"
#include "support/ScopedThreadCount.h"

namespace {

using filtertest::ReadInto;

using Table = std::vector<int>;

Table TableOf(const LevelCurve& curve)
{
    uint8_t bytes[256];
    BuildLevelTable(curve, bytes);
    // Widened to int so that failures print numbers instead of characters.
    return Table(bytes, bytes + 256);
}

LevelCurve Curve(double inMin, double inMax, double outMin = 0.0, double outMax = 1.0, double gamma = 1.0,
                 double offset = 0.0, bool smooth = false)
{
    // The order here is that of the entry's parameter too: the lists given to SetCurve and the
    // numbers in the signature follow it.
    const double values[6] = {inMin, inMax, outMin, outMax, gamma, offset};
    return LevelCurve::FromValues(values, smooth);
}

// Entries first..last of the table all hold the value.
struct Span {
    // Both ends are included.
    int first, last, value;
};

LevelAndGamma_cls& AddLevel(FilterParamList_cls& list)
{
    LevelAndGammaData_cls settings(&list, true);
    return static_cast<LevelAndGamma_cls&>(*settings.CreateFilter(-1, list));
}

void SetCurve(LevelAndGamma_cls& level, std::initializer_list<double> values)
{
    // The ASSERT needs a function that returns void, and on failure it leaves this function but
    // not the calling test.
    Parameter_cls* parameter = level.GetParameter();
    ASSERT_NE(parameter, nullptr);
    parameter->ClearKeys(std::vector<double>(values).data());
}

std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() & 0xFF);
    return bytes;
}

} // namespace

TEST(LevelAndGamma, TheTableFollowsTheCurveAndSaturatesOutsideIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        LevelCurve curve;
        std::vector<Span> spans;
    };
    // Entry i stands for i / 255 and results are cut, not rounded. In the window 0.2..0.6, entry
    // 52 is (0.2039 - 0.2) / 0.4 = 0.0098, or 2.5 of 255, which gives 2. A window of no width
    // gives 255 strictly below the step and 0 from it upwards, so a step at 0 leaves the whole
    // table 0.
    const Case cases[] = {
        {"window 0.2..0.6", Curve(0.2, 0.6), {{0, 51, 0}, {52, 52, 2}, {152, 152, 252}, {153, 255, 255}}},
        {"step at 0.5", Curve(0.5, 0.5), {{0, 127, 255}, {128, 255, 0}}},
        {"smooth ramp", Curve(0, 1, 0, 1, 1, 0, true), {{0, 0, 19}, {127, 127, 126}, {128, 128, 128}, {255, 255, 235}}},
        {"gamma 2", Curve(0, 1, 0, 1, 2), {{0, 0, 0}, {64, 64, 16}, {128, 128, 64}, {255, 255, 255}}},
        {"gamma 0", Curve(0, 1, 0, 1, 0), {{0, 255, 255}}},
        {"offset -0.5", Curve(0, 1, 0, 1, 1, -0.5), {{0, 128, 0}, {200, 200, 72}, {255, 255, 127}}},
        // Outside 0..1 the curve saturates instead of wrapping round a byte.
        {"offset +0.5", Curve(0, 1, 0, 1, 1, 0.5), {{0, 0, 127}, {1, 1, 128}, {128, 255, 255}}},
        {"output window 0..2", Curve(0, 1, 0, 2), {{0, 0, 0}, {127, 127, 254}, {128, 255, 255}}},
        {"output window -1..1", Curve(0, 1, -1, 1), {{0, 127, 0}, {255, 255, 255}}},
        {"levels not a number", Curve(0, 1, nan, 1), {{0, 255, 0}}},
        // A smooth window of no width takes the linear step.
        {"smooth step at 0.5", Curve(0.5, 0.5, 0, 1, 1, 0, true), {{0, 127, 255}, {128, 255, 0}}},
        {"smooth step at 0", Curve(0, 0, 0, 1, 1, 0, true), {{0, 255, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Table table = TableOf(c.curve);
        for (const Span& span : c.spans)
            for (int i = span.first; i <= span.last; ++i) EXPECT_EQ(table[i], span.value) << "entry " << i;
    }

    const Table identity = TableOf(Curve(0, 1));
    const Table inverted = TableOf(Curve(1, 0));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity[i], i);
        // Cutting a product that lands just below a whole number loses one, so the inverted curve
        // may be off by 1 between its exact ends.
        EXPECT_NEAR(inverted[i], 255 - i, 1) << i;
    }
    EXPECT_EQ(inverted[0], 255);
    EXPECT_EQ(inverted[255], 0);
}

TEST(LevelAndGamma, TwoWorkersWriteTheBytesOfOne)
{
    const Table sample = TableOf(Curve(0.1, 0.7, 0.05, 0.9, 1.7, 0.02));
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(sample[i]);
    // Odd counts cannot be halved evenly, and a count of 1 leaves one of two workers without a
    // voxel.
    for (size_t count : {size_t(1), size_t(2), size_t(7), size_t(1000), size_t(4097), size_t(65536 + 3)}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> in = RandomBytes(count, static_cast<unsigned>(count));
        // The two outputs start from different values, so a byte that both runs skip shows up as a
        // difference.
        std::vector<uint8_t> one(count, 0xAA);
        std::vector<uint8_t> two(count, 0x55);
        ApplyLevelTable(one.data(), in.data(), count, table, 1);
        ApplyLevelTable(two.data(), in.data(), count, table, 2);
        EXPECT_EQ(one, two);
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(one[i], table[in[i]]) << i;
    }

    // The entry: any thread count of two or more runs the two workers.
    FilterParamList_cls list(nullptr, 0);
    LevelAndGamma_cls& level = AddLevel(list);
    SetCurve(level, {0.2, 0.6, 0, 1, 1, 0});
    const uint32_t dims[3] = {13, 7, 5};
    const std::vector<uint8_t> in = RandomBytes(13 * 7 * 5, 3);
    std::vector<std::vector<uint8_t>> outs;
    for (int threads : {1, 2, 16}) {
        vxtest::ScopedThreadCount count(threads);
        outs.emplace_back(in.size(), 0);
        EXPECT_TRUE(level.Apply(outs.back().data(), in.data(), dims));
        EXPECT_EQ(FilterBusyFlag.load(), 0);
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(outs[0], outs[2]);
    const uint32_t one[3] = {1, 1, 1};
    const uint8_t voxel = 153;
    uint8_t result = 0;
    vxtest::ScopedThreadCount count(2);
    level.Apply(&result, &voxel, one);
    // 153 / 255 is 0.6, the top of the input window, so the voxel saturates.
    EXPECT_EQ(result, 255);
}

TEST(LevelAndGamma, EntrySignsEverySettingThatChangesTheVoxelsAndMapsDensities)
{
    FilterParamList_cls list(nullptr, 0);
    LevelAndGamma_cls& first = AddLevel(list);
    EXPECT_TRUE(first.ModifiesVoxels());
    EXPECT_EQ(first.GetKind(), kKindLevelAndGamma);
    EXPECT_EQ(first.GetSignature(), wxT("LevelAndGamma::1:0:1:0:1:1:0::FilterLevelSmooth0"));
    // Compares the text up to the parameter section, which starts at the first capital P; the full
    // name must therefore not contain one.
    EXPECT_EQ(first.ToText().BeforeFirst('P'),
              wxT("--LevelAndGamma\nFilterValid=1\nFilterName=") + first.GetFullName() + wxT("\nFilterLevelSmooth0\n"));

    first.LevelData().smooth.flag = true;
    EXPECT_EQ(first.GetSignature(), wxT("LevelAndGamma::1:0:1:0:1:1:0::FilterLevelSmooth1"))
        << "the ramp changes the voxels, so it filters again";
    first.LevelData().smooth.flag = false;

    SetCurve(first, {0.2, 0.6, 0, 1, 2, 0});
    EXPECT_EQ(first.GetSignature(), wxT("LevelAndGamma::1:0.2:0.6:0:1:2:0::FilterLevelSmooth0"));
    // (0.4 - 0.2) / 0.4 is 0.5, and gamma 2 squares it. The 0.1 below lies under the window and
    // gives 0.
    EXPECT_DOUBLE_EQ(first.MapValue(0.4), 0.25);
    EXPECT_DOUBLE_EQ(first.MapValue(0.1), 0.0);

    // The list passes a density through the level entries before the one asked.
    LevelAndGamma_cls& second = AddLevel(list);
    SetCurve(second, {0, 1, 0, 0.5, 1, 0});
    // The first entry turns 0.4 into 0.25 and the second halves it. When an entry is passed, the
    // mapping stops before it: the second one sees 0.25, the first one the 0.4 itself.
    EXPECT_DOUBLE_EQ(list.ApplyLevelsToValue(0.4, nullptr), 0.125);
    EXPECT_DOUBLE_EQ(list.ApplyLevelsToValue(0.4, &second), 0.25);
    EXPECT_DOUBLE_EQ(list.ApplyLevelsToValue(0.4, &first), 0.4);

    first.GetData()->SetValid(false);
    EXPECT_EQ(first.GetSignature(), wxT("LevelAndGamma::0::"));
    EXPECT_DOUBLE_EQ(first.MapValue(0.4), 0.4);
    // The first entry is off and hands the density on unchanged, so just the halving of the second
    // is left.
    EXPECT_DOUBLE_EQ(list.ApplyLevelsToValue(0.4, nullptr), 0.2);
    const uint32_t dims[3] = {4, 2, 1};
    const std::vector<uint8_t> in = RandomBytes(8, 9);
    std::vector<uint8_t> out(8, 0);
    EXPECT_FALSE(first.Apply(out.data(), in.data(), dims));
    EXPECT_EQ(out, in);
}

TEST(LevelAndGamma, KeysAtTwoFramesAnimateTheCurveAndReadBack)
{
    RegisterShapingFilterKinds();
    FilterParamList_cls list(nullptr, 1);
    LevelAndGamma_cls& level = AddLevel(list);
    level.LevelData().smooth.flag = true;
    Parameter_cls& parameter = *level.GetParameter();
    const double zeros[6] = {0, 0, 0, 0, 0, 0};
    const double atZero[6] = {0, 1, 0, 1, 1, 0};
    const double atTen[6] = {0.2, 0.6, 0, 0.5, 1, 0};
    // ClearKeys leaves one key and this adds the second, at the time of frame 10.
    parameter.ClearKeys(atZero);
    parameter.InsertKey(1.0, atTen, KeyFrameType::LINEAR, zeros, zeros);
    // Replaces the first key by one with the same values and an explicit LINEAR type, so the curve
    // between the keys is a plain mean at the halfway point.
    parameter.OverwriteKey(0, [&] {
        KeyFrame_cls key(6);
        key.Set(0.0, KeyFrameType::LINEAR, atZero, zeros, zeros, false);
        return key;
    }());
    parameter.SetTimeDependentFlag(true);

    // Scene frames 0..10 span the times 0..1; frame 5 lies halfway.
    SetFrameCount(10);
    const uint32_t dims[3] = {16, 16, 1};
    // A ramp of all 256 values, so the output is the table itself.
    std::vector<uint8_t> in(256);
    for (int i = 0; i < 256; ++i) in[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    std::vector<uint8_t> out(256);
    list.EvaluateParameters(0.0);
    EXPECT_TRUE(list.IsChanged(0, 0.0, nullptr));
    list.EvaluateParameters(0.5);
    EXPECT_TRUE(list.IsChanged(0, 0.0, nullptr)) << "frame 5 has its own curve: the frame is filtered again";
    // Asking a second time without a new evaluation gives false: the call before has taken note of
    // the current state. The order of these calls matters.
    EXPECT_FALSE(list.IsChanged(0, 0.0, nullptr));
    level.ApplyToVoxels(out.data(), in.data(), dims);
    // Halfway between the keys: 0 and 0.2 give 0.1, 1 and 0.6 give 0.8, and the upper output
    // levels 1 and 0.5 give 0.75.
    EXPECT_EQ(level.GetSignature(), wxT("LevelAndGamma::1:0.1:0.8:0:0.75:1:0::FilterLevelSmooth1"));
    const Table halfway = TableOf(Curve(0.1, 0.8, 0, 0.75, 1, 0, true));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], halfway[static_cast<size_t>(i)]) << i;

    const wxString text = list.ToText();
    EXPECT_NE(text.Find(wxT("\nFilterLevelSmooth1\nParameter_LevelAndGamma")), wxNOT_FOUND) << text;
    FilterParamList_cls read(nullptr, 2);
    ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<LevelAndGamma_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->LevelData().smooth.flag);
    ASSERT_EQ(copy->GetParameter()->GetKeyCount(), 2);
    EXPECT_EQ(read.ToText(), text);
    // Evaluated at the same time as the original, because the signature holds the values of the
    // moment and not the keys.
    read.EvaluateParameters(0.5);
    EXPECT_EQ(copy->GetSignature(), level.GetSignature());
    // The frame count is set outside the list and would otherwise carry over into tests that run
    // later.
    SetFrameCount(1);
}
