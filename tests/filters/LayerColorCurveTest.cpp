/*
 * Checks a density layer, a linear gradient between two points, that is composited onto a volume
 * by adding, subtracting, multiplying or overwriting. ReferenceCurve computes the expected bytes
 * voxel by voxel, and the table of cases adds values worked out by hand, so an error shared by the
 * reference and the filter can still show. Settings are changed through CurveData() and the six
 * point coordinates through the entry's parameter; both must be set before Apply or GetSignature
 * is called. Further tests compare thread counts and write an entry to text and read it back.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Parameter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/LayerColorCurve.h"
#include "filters/LayerColorCurvePasses.h"
#include "filters/ShapingFilterKinds.h"
#include "support/ScopedThreadCount.h"

namespace {

using filtertest::ReadInto;

LayerColorCurve_cls& AddCurve(FilterParamList_cls& list)
{
    // The entry made here has its own settings: the tests change them through CurveData() after
    // this local object is gone.
    LayerColorCurveData_cls settings(&list, true);
    return static_cast<LayerColorCurve_cls&>(*settings.CreateFilter(-1, list));
}

// Takes the in point x, y, z and then the out point, as fractions of the volume. A failed ASSERT
// leaves this function but not the test that called it.
void SetPoints(LayerColorCurve_cls& curve, std::initializer_list<double> points)
{
    Parameter_cls* parameter = curve.GetParameter();
    ASSERT_NE(parameter, nullptr);
    // The vector is a temporary and its memory is valid just until this call ends.
    parameter->ClearKeys(std::vector<double>(points).data());
}

std::vector<uint8_t> CurveNoise(size_t count, unsigned seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failure can be repeated
    // with the same bytes.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() & 0xFF);
    return bytes;
}

// The gradient as the rule reads, voxel by voxel, for one slice at a time.
std::vector<uint8_t> ReferenceCurve(const std::vector<uint8_t>& in, const uint32_t d[3], const double p[6], float din,
                                    float dout, bool dither, uint32_t mode)
{
    const auto level = [](float density) {
        // Zero, negative and NaN densities all fail this comparison and give level 0.
        if (!(density > 0.0f)) return 0;
        // Levels count 1/32 of a grey value, so density 1 is 8160, 0.5 is 4080 and 0.1 is 816.
        return static_cast<int32_t>(std::min(density, 1.0f) * 255.0f * 32.0f);
    };
    const int32_t a = level(din), b = level(dout);
    const double dir[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    const double l2 = dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2];
    std::vector<uint8_t> out(in.size());
    size_t n = 0;
    for (uint32_t k = 0; k < d[2]; ++k) {
        // The carry starts again in each slice but runs on from row to row. That keeps slices
        // independent of one another, so they can be shared out among threads without changing a
        // byte.
        int32_t carry = 0;
        for (uint32_t i = 0; i < d[1]; ++i)
            for (uint32_t j = 0; j < d[0]; ++j, ++n) {
                // Coordinates are index / size and do not reach 1: with five columns the last one
                // lies at 0.8.
                const double v[3] = {double(j) / d[0] - p[0], double(i) / d[1] - p[1], double(k) / d[2] - p[2]};
                double t = (dir[0] * v[0] + dir[1] * v[1] + dir[2] * v[2]) / l2;
                // When both points coincide l2 is 0 and t is 0 / 0, a NaN; it becomes 0, so the
                // layer has the in density everywhere. Voxels before the in point are held at 0 as
                // well, those past the out point at 1.
                if (std::isnan(t) || t < 0) t = 0;
                if (t > 1) t = 1;
                int32_t layer = static_cast<int32_t>(a + (b - a) * t);
                if (dither) {
                    layer += carry;
                    // Keeps the fraction that the division by 32 drops. Level 4080 gives 127 with
                    // 16 left over, the next voxel has 4096 and gives 128 with nothing left, and
                    // so the two values alternate.
                    carry = layer % 32;
                }
                const int q = layer / 32;
                switch (mode) {
                case 0: out[n] = uint8_t(std::min(in[n] + q, 255)); break;
                case 1: out[n] = uint8_t(std::max(in[n] - q, 0)); break;
                // Multiply uses the level with its fraction, not q: at 4080 the factor is exactly
                // 0.5, whereas 127 / 255 would fall short of it.
                case 2: out[n] = uint8_t(std::min(int(in[n] * (layer / 255.0 / 32.0)), 255)); break;
                default: out[n] = uint8_t(std::min(q, 255)); break;
                }
            }
    }
    return out;
}

} // namespace

TEST(DensityCurve, TheGradientCompositesAsTheCasesSay)
{
    FilterParamList_cls list(nullptr, 0);
    LayerColorCurve_cls& curve = AddCurve(list);
    // A reference into the live entry, so the assignments below take effect in the next Apply.
    LayerColorCurveData_cls& data = curve.CurveData();
    vxtest::ScopedThreadCount threads(2);
    const uint32_t dims[3] = {5, 4, 3};
    const size_t count = 5 * 4 * 3;
    const auto at = [&](uint32_t x, uint32_t y, uint32_t z) { return x + dims[0] * (y + dims[1] * z); };
    const std::vector<uint8_t> random = CurveNoise(count, 17);
    const std::vector<uint8_t> flat100(count, 100);

    struct Case {
        const char* what;
        uint32_t mode;
        bool dither;
        float in, out;
        std::vector<double> points;
        const std::vector<uint8_t>* input;
        // Expected byte at each voxel index within a slice, the same in every slice.
        std::function<int(uint32_t n, uint8_t input)> expect;
    };
    const Case cases[] = {
        {"defaults", 0, true, 0.0f, 0.1f, {0, 0, 0, 1, 1, 0}, &random, nullptr},
        {"defaults without dither: the far corner gains 816 x 0.7 / 32", 0, false, 0.0f, 0.1f, {0, 0, 0, 1, 1, 0},
         &flat100,
         [](uint32_t n, uint8_t in) {
             // Along (1, 1, 0) t is the mean of the x and y fractions. Voxel 7 lies at x = 2/5 and
             // y = 1/4, so t = 0.325, the level is 265 and the gain is 8.
             const double t = ((n % 5) / 5.0 + (n / 5) / 4.0) / 2.0;
             return in + static_cast<int>(816 * t) / 32;
         }},
        {"in = out: the in density everywhere", 0, false, 0.5f, 0.9f, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3}, &flat100,
         [](uint32_t, uint8_t in) { return in + 127; }},
        {"0.5 / 0.5 without dither", 0, false, 0.5f, 0.5f, {0, 0, 0, 1, 1, 0}, &flat100,
         [](uint32_t, uint8_t in) { return in + 127; }},
        // Rows of five are not kept apart: the alternation runs on across them.
        {"0.5 / 0.5 dithered", 0, true, 0.5f, 0.5f, {0, 0, 0, 1, 1, 0}, &flat100,
         [](uint32_t n, uint8_t in) { return in + (n % 2 == 0 ? 127 : 128); }},
        {"Overwrite: the layer alone", 3, false, 0.5f, 0.5f, {0, 0, 0, 1, 1, 0}, &random,
         [](uint32_t, uint8_t) { return 127; }},
        {"Multiply at 1", 2, true, 1.0f, 1.0f, {0, 0, 0, 1, 1, 0}, &random, [](uint32_t, uint8_t in) { return in; }},
        {"Multiply at 0.5", 2, false, 0.5f, 0.5f, {0, 0, 0, 1, 1, 0}, &random,
         [](uint32_t, uint8_t in) { return in / 2; }},
        {"Add saturates", 0, false, 1.0f, 1.0f, {0, 0, 0, 1, 1, 0}, &random, [](uint32_t, uint8_t) { return 255; }},
        {"Substract stops at 0", 1, false, 0.5f, 0.5f, {0, 0, 0, 1, 1, 0}, &random,
         [](uint32_t, uint8_t in) { return std::max(in - 127, 0); }},
        {"a gradient along z", 1, true, 0.9f, 0.05f, {0.2, 0.1, 0.0, 0.4, 0.7, 1.0}, &random, nullptr},
        // Outside 0..1 the densities are held there; the 16-bit levels would wrap.
        {"density 5 is 1", 3, true, 5.0f, 5.0f, {0, 0, 0, 1, 1, 0}, &random, [](uint32_t, uint8_t) { return 255; }},
        {"density -3 is 0", 0, true, -3.0f, std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 1, 1, 0}, &random,
         [](uint32_t, uint8_t in) { return in; }},
        {"mode 9 passes the input through", 9, true, 0.5f, 0.5f, {0, 0, 0, 1, 1, 0}, &random,
         [](uint32_t, uint8_t in) { return in; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the mode, the dither flag, both densities and the points, so none depends
        // on the case before it.
        data.type.value = c.mode;
        data.dither.flag = c.dither;
        data.densityIn.value = c.in;
        data.densityOut.value = c.out;
        SetPoints(curve, {c.points[0], c.points[1], c.points[2], c.points[3], c.points[4], c.points[5]});
        std::vector<uint8_t> out(count, 0xCD);
        EXPECT_TRUE(curve.Apply(out.data(), c.input->data(), dims));
        EXPECT_EQ(FilterBusyFlag.load(), 0);
        // The reference treats a mode above 3 as Overwrite while the filter passes the input
        // through, so mode 9 is checked by its own rule alone.
        if (c.mode <= 3)
            EXPECT_EQ(out, ReferenceCurve(*c.input, dims, c.points.data(), c.in, c.out, c.dither, c.mode));
        if (!c.expect) continue;
        for (uint32_t z = 0; z < dims[2]; ++z)
            for (uint32_t n = 0; n < 20; ++n) {
                // n counts within a slice of 20 voxels; the input and output are indexed over the
                // whole volume.
                const size_t i = at(n % 5, n / 5, z);
                ASSERT_EQ(out[i], c.expect(n, (*c.input)[i])) << "voxel " << n << " of slice " << z;
            }
    }
    // With the defaults the first voxel of a slice gains nothing and the far
    // corner just under 25.5.
    data.type.value = 0;
    data.dither.flag = false;
    data.densityIn.value = 0.0f;
    data.densityOut.value = 0.1f;
    SetPoints(curve, {0, 0, 0, 1, 1, 0});
    const uint32_t wide[3] = {64, 64, 1};
    std::vector<uint8_t> zeros(64 * 64, 0), out(64 * 64, 1);
    curve.Apply(out.data(), zeros.data(), wide);
    EXPECT_EQ(out[0], 0);
    // The last voxel lies at 63/64 on both axes, so the level is 816 x 0.984 = 803 and 803 / 32 is
    // cut to 25.
    EXPECT_EQ(out[64 * 64 - 1], 25);

    // Switched off, the input is copied and nothing composited.
    data.SetValid(false);
    std::vector<uint8_t> copy(count, 0);
    EXPECT_FALSE(curve.Apply(copy.data(), random.data(), dims));
    EXPECT_EQ(copy, random);
}

TEST(DensityCurve, EveryBatchSizeWritesTheSameBytes)
{
    FilterParamList_cls list(nullptr, 0);
    LayerColorCurve_cls& curve = AddCurve(list);
    // Dither is on by default and stays on here. An error carried over from one slice to the next
    // would make the bytes depend on how the slices are split.
    curve.CurveData().densityIn.value = 0.73f;
    curve.CurveData().densityOut.value = 0.11f;
    SetPoints(curve, {0.9, 0.1, 0.2, 0.05, 0.8, 0.95});
    const uint32_t dims[3] = {13, 7, 9};
    const std::vector<uint8_t> in = CurveNoise(13 * 7 * 9, 5);
    for (uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        curve.CurveData().type.value = mode;
        std::vector<std::vector<uint8_t>> outs;
        for (int threads : {1, 2, 3, 16}) {
            vxtest::ScopedThreadCount count(threads);
            outs.emplace_back(in.size(), 0);
            curve.Apply(outs.back().data(), in.data(), dims);
        }
        for (size_t k = 1; k < outs.size(); ++k) EXPECT_EQ(outs[k], outs[0]) << k;
    }

    // Three slices on two threads: every slice is built, the last one alone.
    const uint32_t three[3] = {4, 4, 3};
    std::vector<uint16_t> layer(48, 0xFFFF);
    DensityLayerSetup setup;
    // Equal levels make the result independent of where the points lie. 4080 / 32 is 127.5, and
    // without dither it is cut to 127 in each voxel.
    setup.levelIn = 4080;
    setup.levelOut = 4080;
    setup.dither = false;
    std::vector<uint8_t> zeros(48, 0), out(48, 9);
    ASSERT_TRUE(ApplyDensityLayer(out.data(), zeros.data(), three, setup, 0, 2));
    EXPECT_EQ(out, std::vector<uint8_t>(48, 127));
}

TEST(DensityCurve, TheEntrySignsItsSettingsAndReadsBack)
{
    RegisterShapingFilterKinds();
    FilterParamList_cls list(nullptr, 1);
    LayerColorCurve_cls& curve = AddCurve(list);
    EXPECT_TRUE(curve.ModifiesVoxels());
    EXPECT_EQ(curve.GetKind(), kKindDensityCurve);
    EXPECT_EQ(curve.GetParameter()->GetName(), wxT("DensityCurvePoints"));
    // The fields are the valid flag, mode, dither, both densities and the six coordinates.
    EXPECT_EQ(curve.GetSignature(), wxT("ColorCurve::1:0:1:0.000000:0.100000:0:0:0:1:1:0::"));
    SetPoints(curve, {0.25, 0, 0, 1, 0.5, 1});
    curve.CurveData().type.value = 2;
    curve.CurveData().dither.flag = false;
    EXPECT_EQ(curve.GetSignature(), wxT("ColorCurve::1:2:0:0.000000:0.100000:0.25:0:0:1:0.5:1::"));
    EXPECT_TRUE(curve.ToText().StartsWith(wxT("--LayerColorCurve\nFilterValid=1\nFilterName=") + curve.GetFullName() +
                                          wxT("\nLayerColorCurveType=2\nLayerColorCurveDither=0\n")))
        << curve.ToText();

    const wxString text = list.ToText();
    EXPECT_NE(text.Find(wxT("Parameter_DensityCurvePoints")), wxNOT_FOUND) << text;
    FilterParamList_cls read(nullptr, 2);
    ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<LayerColorCurve_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(read.ToText(), text);
    // The signature contains the points, so the parameter that was read is evaluated at time 0
    // before the two are compared.
    read.EvaluateParameters(0.0);
    EXPECT_EQ(copy->GetSignature(), curve.GetSignature());

    // A file's densities are kept as written; a mode off the row's list is
    // held to its last entry, as the row shows it, and used so.
    wxString odd = text;
    odd.Replace(wxT("LayerColorCurveType=2"), wxT("LayerColorCurveType=9"));
    odd.Replace(wxT("LayerColorCurveDensityOut=0.100000"), wxT("LayerColorCurveDensityOut=5.000000"));
    // Differs from odd in the mode alone, so the comparison shows that 9 becomes 3 while the
    // density of 5 is written back unchanged.
    wxString held = odd;
    held.Replace(wxT("LayerColorCurveType=9"), wxT("LayerColorCurveType=3"));
    FilterParamList_cls oddList(nullptr, 3);
    ReadInto(oddList, odd);
    ASSERT_EQ(oddList.GetCount(), 1);
    EXPECT_EQ(std::string(oddList.ToText().utf8_str()), std::string(held.utf8_str()));
    FilterParamList_cls heldList(nullptr, 1);
    ReadInto(heldList, held);
    auto* oddCurve = dynamic_cast<LayerColorCurve_cls*>(oddList.GetAt(0));
    auto* heldCurve = dynamic_cast<LayerColorCurve_cls*>(heldList.GetAt(0));
    ASSERT_NE(oddCurve, nullptr);
    ASSERT_NE(heldCurve, nullptr);
    const uint32_t dims[3] = {3, 2, 2};
    const std::vector<uint8_t> in = CurveNoise(12, 3);
    // Different fill values, so a byte that neither call writes counts as a difference.
    std::vector<uint8_t> out(12, 0), expected(12, 1);
    // A mode of 9 set directly on the settings passes the input through, as the cases above show;
    // reading it from text must give Overwrite instead.
    EXPECT_TRUE(oddCurve->Apply(out.data(), in.data(), dims));
    EXPECT_TRUE(heldCurve->Apply(expected.data(), in.data(), dims));
    EXPECT_EQ(out, expected) << "the mode held is the mode used";
    curve.GetData()->SetValid(false);
    // Switched off, the entry leaves its settings out of the signature, since they no longer
    // affect the voxels.
    EXPECT_EQ(curve.GetSignature(), wxT("ColorCurve::0::"));
}
