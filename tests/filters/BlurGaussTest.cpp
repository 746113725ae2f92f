/*
 * Checks the Gaussian volume blur against a slow reference that works voxel by voxel. The
 * reference builds its own kernel and runs an x, a y and a z pass, truncating to bytes after each
 * pass for the integer path and once at the end for the float path. Most tests send noise, an
 * impulse or a constant volume through the filter's Apply and demand equal bytes, over both paths
 * and several thread counts. That equality rests on adding the float products in ascending tap
 * order, since another order can round differently and tip a truncated byte.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "filters/BlurGauss.h"
#include "filters/BlurGaussPasses.h"
#include "filters/FilterGlobals.h"
#include "support/RecordingPresenter.h"
#include "support/ScopedThreadCount.h"

namespace {

using Volume = std::vector<uint8_t>;

// Extents of a volume stored with x running fastest: in 12 x 10 x 16, voxel (1, 2, 3) sits at 1 +
// 12 * (2 + 10 * 3) = 385. Data() passes the address of x as an array of three, so x, y and z must
// stay adjacent and in this order.
struct Dims {
    uint32_t x, y, z;
    size_t Count() const { return static_cast<size_t>(x) * y * z; }
    const uint32_t* Data() const { return &x; }
    size_t At(size_t i, size_t j, size_t k) const { return i + x * (j + y * k); }
};

// The kernel written out the long way: weights exp(-l^2 / (2 s)) over
// l = -r..r, r = trunc(s) + 1, each rounded to float, divided by their float sum.
std::vector<float> Kernel(float s)
{
    // Without this return a zero width would get radius 1 and compute 0/0 at l = 0, filling the
    // kernel with NaN.
    if (s == 0.0f) return {1.0f};
    const int r = static_cast<int>(s) + 1;
    std::vector<float> w;
    float sum = 0.0f;
    for (int l = -r; l <= r; ++l) {
        // The width acts as a variance: for s = 4 the weight at l = 2 is exp(-4/8), the value at
        // one sigma. The product l * l is an int, so this reference suits radii up to 46340.
        w.push_back(static_cast<float>(std::exp(-double(l * l) / (2.0 * s))));
        sum += w.back();
    }
    for (float& v : w) v /= sum;
    return w;
}

// A kernel has 2r + 1 weights, and the integer division drops the odd one: 5 weights give 2.
int Radius(const std::vector<float>& w) { return static_cast<int>(w.size() / 2); }

// One voxel at a time, three passes, straight from the rules: integer
// truncation after each pass and copied borders.
Volume NaiveInteger(const Volume& in, Dims d, const std::vector<float> k[3])
{
    // a holds the volume after the x pass, b after the y pass and out after the z pass.
    Volume a(in.size()), b(in.size()), out(in.size());
    const int rx = Radius(k[0]), ry = Radius(k[1]), rz = Radius(k[2]);
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                // The comparison is done in int because the extent minus the radius can be
                // negative. A kernel wider than the row then leaves no interior, and the whole row
                // is copied.
                if (int(x) < rx || int(x) >= int(d.x) - rx) {
                    a[d.At(x, y, z)] = in[d.At(x, y, z)];
                    continue;
                }
                float s = 0.0f;
                for (int i = 0; i <= 2 * rx; ++i) s += k[0][i] * float(in[d.At(x - rx + i, y, z)]);
                a[d.At(x, y, z)] = uint8_t(int(s));
            }
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                // The lower border is one row wider than in the x pass, as y == ry is copied too:
                // with 10 rows and ry = 2, rows 3 to 7 are blurred and 0 to 2, 8 and 9 are copied.
                // The z pass follows the same rule.
                if (!(int(y) > ry && int(y) < int(d.y) - ry)) {
                    b[d.At(x, y, z)] = a[d.At(x, y, z)];
                    continue;
                }
                float s = 0.0f;
                for (int i = 0; i <= 2 * ry; ++i) s += k[1][i] * float(a[d.At(x, y - ry + i, z)]);
                // The conversion drops the fraction, so a sum just below a whole number loses a
                // full step, and the next pass starts from that lower byte.
                b[d.At(x, y, z)] = uint8_t(int(s));
            }
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                if (!(int(z) > rz && int(z) < int(d.z) - rz)) {
                    out[d.At(x, y, z)] = b[d.At(x, y, z)];
                    continue;
                }
                float s = 0.0f;
                for (int i = 0; i <= 2 * rz; ++i) s += k[2][i] * float(b[d.At(x, y, z - rz + i)]);
                out[d.At(x, y, z)] = uint8_t(int(s));
            }
    return out;
}

// The float blur the same way: the x pass repeats the row's end voxels, y and
// z copy their borders, one truncation at the end.
Volume NaiveFloat(const Volume& in, Dims d, const std::vector<float> k[3])
{
    std::vector<float> a(in.begin(), in.end()), b(in.size()), c(in.size());
    const int rx = Radius(k[0]), ry = Radius(k[1]), rz = Radius(k[2]);
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                float s = 0.0f;
                for (int i = 0; i <= 2 * rx; ++i) {
                    // With 5 voxels and rx = 4, the voxel at x = 0 reads itself five times and
                    // then voxels 1 to 4. This pass therefore has no copied border, unlike the
                    // integer one.
                    const int at = std::clamp(int(x) - rx + i, 0, int(d.x) - 1);
                    s += k[0][i] * a[d.At(at, y, z)];
                }
                b[d.At(x, y, z)] = s;
            }
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                if (!(int(y) > ry && int(y) < int(d.y) - ry)) {
                    c[d.At(x, y, z)] = b[d.At(x, y, z)];
                    continue;
                }
                float s = 0.0f;
                for (int i = 0; i <= 2 * ry; ++i) s += k[1][i] * b[d.At(x, y - ry + i, z)];
                c[d.At(x, y, z)] = s;
            }
    Volume out(in.size());
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                // Slices in the z border skip the last sum but not the x and y passes, so they can
                // differ from the input.
                float s = c[d.At(x, y, z)];
                if (int(z) > rz && int(z) < int(d.z) - rz) {
                    s = 0.0f;
                    for (int i = 0; i <= 2 * rz; ++i) s += k[2][i] * c[d.At(x, y, z - rz + i)];
                }
                out[d.At(x, y, z)] = uint8_t(int(s));
            }
    return out;
}

// A fixed seed gives the same volume on each run of a build, so a mismatch can be reproduced.
Volume Noise(Dims d, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    Volume v(d.Count());
    for (uint8_t& voxel : v) voxel = uint8_t(byte(random));
    return v;
}

struct Widths {
    float x, y, z;
};

// Ours through the entry, as the list applies it, on the given thread count.
Volume Blur(const Volume& in, Dims d, const BlurGaussData_cls& settings, bool sse, int threads)
{
    vxtest::ScopedThreadCount count(threads);
    BlurGauss_cls blur(nullptr, &settings);
    // The fill of 7 exposes voxels that Apply leaves unwritten. Tests that expect the input back
    // thus prove that the filter copied it.
    Volume out(in.size(), 7);
    blur.Apply(out.data(), in.data(), d.Data(), in.size(), sse);
    return out;
}

// The same with an ellipsoid of the widths.
Volume Blur(const Volume& in, Dims d, Widths w, bool sse, int threads)
{
    BlurGaussData_cls settings;
    // Kernel type 1 takes the three assymSize widths; the tests of a sphere leave the type alone
    // and set kernelSize.
    settings.kernelType.value = 1;
    settings.assymSize.values[0] = w.x;
    settings.assymSize.values[1] = w.y;
    settings.assymSize.values[2] = w.z;
    return Blur(in, d, settings, sse, threads);
}

Volume Naive(const Volume& in, Dims d, Widths w, bool sse)
{
    const std::vector<float> k[3] = {Kernel(w.x), Kernel(w.y), Kernel(w.z)};
    // The sse flag picks the algorithm and not just the instructions: true means the float blur,
    // false the integer blur, and the two treat borders and truncation differently.
    return sse ? NaiveFloat(in, d, k) : NaiveInteger(in, d, k);
}

} // namespace

TEST(BlurGauss, KernelIsTheNormalisedGaussianOfTheWidthAsVariance)
{
    const BlurKernel one = MakeBlurKernel(1.0f);
    ASSERT_EQ(one.radius, 2);
    const double raw[5] = {std::exp(-2.0), std::exp(-0.5), 1.0, std::exp(-0.5), std::exp(-2.0)};
    const double sum = raw[0] + raw[1] + raw[2] + raw[3] + raw[4];
    // The weights are checked twice: here against values worked out in double, then for exact
    // equality with the reference kernel that the other tests build on.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(one.weights[i], raw[i] / sum, 1e-7) << i;
    EXPECT_EQ(one.weights, Kernel(1.0f));
    EXPECT_EQ(MakeBlurKernel(4.0f).radius, 5); // sigma 2
    EXPECT_EQ(MakeBlurKernel(4.0f).weights, Kernel(4.0f));

    // Widths are held within 0..65535, NaN and negatives reading 0.
    struct Case {
        float width;
        int32_t radius;
    };
    // The radius is the truncated width plus one, so 2.5 gives 3. Both 1e9 and infinity are held
    // at 65535 and give 65536.
    for (const Case& c : {Case{0.0f, 0}, Case{-3.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                          Case{2.5f, 3}, Case{1e9f, 65536}, Case{std::numeric_limits<float>::infinity(), 65536}}) {
        const BlurKernel kernel = MakeBlurKernel(c.width);
        EXPECT_EQ(kernel.radius, c.radius) << c.width;
        ASSERT_EQ(kernel.weights.size(), size_t(2 * c.radius + 1)) << c.width;
        float total = 0.0f;
        for (float w : kernel.weights) {
            EXPECT_TRUE(std::isfinite(w));
            total += w;
        }
        // The widest kernel adds up 131073 floats, and the tolerance leaves room for the rounding
        // that piles up.
        EXPECT_NEAR(total, 1.0f, 1e-3f) << c.width;
    }
}

TEST(BlurGauss, ImpulseSpreadsAsTheOuterProductOfTheKernel)
{
    const Dims d{21, 19, 17};
    Volume in(d.Count(), 0);
    in[d.At(10, 9, 8)] = 255;
    // These widths give radii 3, 2 and 4, so the impulse reaches z = 4 to 12. Slice 4 belongs to
    // the copied border and stays 0, which still agrees with the product: its largest value there
    // is about 0.47 and truncates to 0.
    const Widths w{2.0f, 1.0f, 3.0f};
    const std::vector<float> k[3] = {Kernel(w.x), Kernel(w.y), Kernel(w.z)};
    const Volume out = Blur(in, d, w, true, 3);
    for (size_t z = 0; z < d.z; ++z)
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x) {
                // Position in each kernel, with the impulse at the middle tap: x = 8 gives 8 - 10
                // + 3 = 1. Outside the kernels the expected value stays 0.
                const int i = int(x) - 10 + Radius(k[0]), j = int(y) - 9 + Radius(k[1]), l = int(z) - 8 + Radius(k[2]);
                // The factors are multiplied in pass order, x then y then z, so the float rounding
                // matches. At the impulse itself about 6.8 is left, stored as 6.
                float expected = 0.0f;
                if (i >= 0 && i < int(k[0].size()) && j >= 0 && j < int(k[1].size()) && l >= 0 && l < int(k[2].size()))
                    expected = k[2][l] * (k[1][j] * (k[0][i] * 255.0f));
                ASSERT_EQ(out[d.At(x, y, z)], uint8_t(int(expected))) << x << " " << y << " " << z;
            }
    EXPECT_GT(out[d.At(10, 9, 8)], 0);
    EXPECT_LT(out[d.At(10, 9, 8)], 255);
}

TEST(BlurGauss, BothPathsMatchTheNaiveThreePassBlur)
{
    struct Case {
        Dims dims;
        Widths widths;
    };
    // Besides ordinary volumes, the cases include kernels that outgrow the volume. Width 3 has
    // radius 4, which leaves no x interior in a row of 5 and no z interior in 7 slices; width 7
    // has radius 8 and exceeds the 3 x 3 x 3 volume in every direction.
    for (const Case& c : {Case{{23, 20, 18}, {1.5f, 1.5f, 1.5f}}, Case{{40, 9, 13}, {4.0f, 0.5f, 2.0f}},
                          Case{{5, 30, 6}, {3.0f, 0.0f, 1.0f}}, Case{{3, 3, 3}, {7.0f, 7.0f, 7.0f}},
                          Case{{64, 33, 7}, {0.0f, 0.0f, 3.0f}}}) {
        const Volume in = Noise(c.dims, c.dims.x * 7 + c.dims.z);
        for (bool sse : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.dims.x << "x" << c.dims.y << "x" << c.dims.z << " sse " << sse);
            EXPECT_EQ(Blur(in, c.dims, c.widths, sse, 2), Naive(in, c.dims, c.widths, sse));
        }
    }
}

TEST(BlurGauss, EllipsoidWithOnlyAZWidthBlursAlongZOnly)
{
    const Dims d{12, 10, 16};
    const Volume in = Noise(d, 3);
    for (bool sse : {false, true}) {
        const Volume out = Blur(in, d, Widths{0.0f, 0.0f, 3.0f}, sse, 4);
        // Slices within the z radius keep the input; the others differ from it
        // but equal a blur of each (x, y) column alone.
        for (size_t z = 0; z < d.z; ++z) {
            // Width 3 has radius 4, so of the 16 slices 5 to 11 are blurred and the other nine are
            // copied.
            const bool inside = z > 4 && z < d.z - 4;
            size_t changed = 0;
            for (size_t y = 0; y < d.y; ++y)
                for (size_t x = 0; x < d.x; ++x) changed += out[d.At(x, y, z)] != in[d.At(x, y, z)];
            if (inside) EXPECT_GT(changed, 0u) << z;
            else EXPECT_EQ(changed, 0u) << z;
        }
        const std::vector<float> w = Kernel(3.0f);
        for (size_t y = 0; y < d.y; ++y)
            for (size_t x = 0; x < d.x; ++x)
                for (size_t z = 5; z + 4 < d.z; ++z) {
                    // One expected value serves both paths: a width of 0 gives the single weight
                    // 1, so the x and y passes return the bytes unchanged and just one truncation
                    // takes place.
                    float s = 0.0f;
                    for (int i = 0; i < 9; ++i) s += w[i] * float(in[d.At(x, y, z - 4 + i)]);
                    ASSERT_EQ(out[d.At(x, y, z)], uint8_t(int(s)));
                }
    }
}

TEST(BlurGauss, SimdEqualsScalarForEveryRowLengthAndAlignment)
{
    // Rows of 1 to 17 voxels cover each remainder modulo 16, including rows too short for a full
    // 16-byte register and one just past it.
    for (uint32_t dx = 1; dx <= 17; ++dx) {
        const Dims d{dx, 13, 12};
        const BlurKernel k[3] = {MakeBlurKernel(2.0f), MakeBlurKernel(1.0f), MakeBlurKernel(3.0f)};
        for (size_t shift : {0u, 1u, 3u}) {
            SCOPED_TRACE(testing::Message() << "dx " << dx << " shift " << shift);
            const Volume noise = Noise(d, dx);
            // Input and output start off any 16-byte boundary.
            Volume in(noise.size() + shift), outSimd(noise.size() + shift), outScalar(noise.size() + shift);
            std::copy(noise.begin(), noise.end(), in.begin() + shift);
            Volume scratch(noise.size());
            // The slice buffer holds two slices of dx * 13 floats, one for each of the 2 threads
            // passed below. Here the shift counts floats, so it moves the start by 4 or 12 bytes.
            std::vector<float> volume(noise.size() + shift), slices(2 * dx * 13 + shift);
            BlurVolumeInteger(outSimd.data() + shift, in.data() + shift, scratch.data(), d.Data(), k, 2, true);
            BlurVolumeInteger(outScalar.data() + shift, in.data() + shift, scratch.data(), d.Data(), k, 2, false);
            // The whole vectors are compared, including the shift bytes in front of the volume, so
            // a stray write there by one variant shows as well.
            EXPECT_EQ(outSimd, outScalar);
            float* floats = volume.data() + shift;
            BlurVolumeFloat(outSimd.data() + shift, in.data() + shift, floats, slices.data() + shift, d.Data(), k, 2,
                            true);
            BlurVolumeFloat(outScalar.data() + shift, in.data() + shift, floats, slices.data() + shift, d.Data(), k,
                            2, false);
            EXPECT_EQ(outSimd, outScalar);
        }
    }
}

TEST(BlurGauss, EveryThreadCountGivesTheSameBytes)
{
    for (const Dims d : {Dims{37, 21, 19}, Dims{16, 16, 5}}) { // 16 threads on 5 slices leaves slabs empty
        const Volume in = Noise(d, d.z);
        for (bool sse : {false, true}) {
            // The single-thread result is tied to the reference first, so a later mismatch points
            // to how the slices are divided among threads.
            const Volume one = Blur(in, d, Widths{2.0f, 2.0f, 1.0f}, sse, 1);
            EXPECT_EQ(one, Naive(in, d, {2.0f, 2.0f, 1.0f}, sse));
            for (int threads : {2, 3, 16, 40}) EXPECT_EQ(Blur(in, d, Widths{2.0f, 2.0f, 1.0f}, sse, threads), one)
                << threads << " threads, sse " << sse;
        }
    }
}

TEST(BlurGauss, WidthZeroNaNAndNegativeWidthsAreTheIdentity)
{
    const Dims d{9, 8, 7};
    const Volume in = Noise(d, 11);
    for (float width : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        BlurGaussData_cls sphere;
        sphere.kernelSize.value = width;
        for (bool sse : {false, true}) EXPECT_EQ(Blur(in, d, sphere, sse, 3), in) << width << " sse " << sse;
    }
    // The widest width reaches past every row: the integer blur copies, the
    // float blur averages the rows with their ends repeated.
    BlurGaussData_cls widest;
    // The width is held at 65535, giving a radius of 65536 against rows of 4 voxels.
    widest.kernelSize.value = 1e30f;
    const Dims small{4, 3, 2};
    const Volume flat(small.Count(), 90);
    EXPECT_EQ(Blur(flat, small, widest, false, 2), flat);
    // Rounding over that many weights, followed by truncation, can move the value off 90, hence
    // the margin of one.
    for (uint8_t v : Blur(flat, small, widest, true, 2)) EXPECT_NEAR(v, 90, 1);
}

TEST(BlurGauss, ConstantVolumeLosesOneToTruncation)
{
    const Dims d{12, 12, 12};
    const Volume in(d.Count(), 200);
    BlurGaussData_cls sphere;
    sphere.kernelSize.value = 3.0f;
    // The rounded weights add up to a hair less than one, so the sum ends just under 200 and
    // truncates to 199.
    float sum = 0.0f;
    for (float w : Kernel(3.0f)) sum += w * 200.0f;
    EXPECT_FLOAT_EQ(sum, 199.99998f);
    for (bool sse : {false, true}) {
        const Volume out = Blur(in, d, sphere, sse, 2);
        EXPECT_EQ(out, Naive(in, d, {3.0f, 3.0f, 3.0f}, sse));
        // The integer blur's later passes keep 199: 199 x the weights stays above 198.
        EXPECT_EQ(out[d.At(6, 6, 6)], 199);
        // The corner: the float blur's x pass repeats the row's ends, the integer blur copies.
        EXPECT_EQ(out[d.At(0, 0, 0)], sse ? 199 : 200);
    }
}

TEST(BlurGauss, SignatureNamesEverySettingThatChangesTheResult)
{
    BlurGaussData_cls sphere;
    sphere.kernelSize.value = 2.0f;
    BlurGauss_cls blur(nullptr, &sphere);
    // The fields are the valid flag, kernelType, kernelSize and the three assymSize widths. The
    // widths of the unselected kernel type are written too, and an invalid setting shortens the
    // text to the flag alone.
    EXPECT_EQ(blur.GetSignature(), wxT("BlurGauss::1:0:2.000000:0.000000:0.000000:0.000000:::"));
    blur.GetBlurData().kernelType.value = 1;
    blur.GetBlurData().assymSize.values[1] = 0.5f;
    EXPECT_EQ(blur.GetSignature(), wxT("BlurGauss::1:1:2.000000:0.000000:0.500000:0.000000:::"));
    blur.GetBlurData().SetValid(false);
    EXPECT_EQ(blur.GetSignature(), wxT("BlurGauss::0::"));
}

TEST(BlurGauss, PassesTheInputThroughWhenItWritesNothingAndIsNeverLeftBusy)
{
    const Dims d{8, 8, 8};
    const Volume in = Noise(d, 5);
    BlurGaussData_cls sphere;
    sphere.kernelSize.value = 2.0f;

    BlurGaussData_cls invalid;
    invalid = sphere;
    invalid.SetValid(false);
    for (bool sse : {false, true}) {
        EXPECT_EQ(Blur(in, d, invalid, sse, 2), in);
        EXPECT_EQ(FilterBusyFlag.load(), 0);
        EXPECT_NE(Blur(in, d, sphere, sse, 2), in);
        EXPECT_EQ(FilterBusyFlag.load(), 0);
    }
    // Invalid settings pass the input through silently, so the messages counted further down come
    // from the allocation limit.
    EXPECT_TRUE(vxtest::Ui().Messages().empty());

    // One byte short of the volume: the integer path's scratch needs 512 bytes and the float
    // volume 2048, so both exceed 511 and each path reports once.
    BlurGauss_cls::SetAllocationLimit(d.Count() - 1);
    for (bool sse : {false, true}) {
        EXPECT_EQ(Blur(in, d, sphere, sse, 2), in) << sse;
        EXPECT_EQ(FilterBusyFlag.load(), 0);
    }
    // Zero lifts the limit. It is set on the class and not on one filter, so leaving it in place
    // would make later blurs fail too.
    BlurGauss_cls::SetAllocationLimit(0);
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages)
        EXPECT_EQ(message.text, wxT("Memory Allocation for temporal buffer *pFrom fails. Ingnore Bluring"));

    // The float path's slices (one per worker) are larger than its volume here.
    const Dims thin{8, 8, 2};
    const Volume slab = Noise(thin, 6);
    // The limit equals the float volume, 128 * 4 = 512 bytes, so that allocation still fits.
    // Sixteen slices of 64 floats need 4096 bytes, and the failure moves to the second buffer with
    // its own message.
    BlurGauss_cls::SetAllocationLimit(thin.Count() * sizeof(float));
    EXPECT_EQ(Blur(slab, thin, sphere, true, 16), slab);
    EXPECT_EQ(FilterBusyFlag.load(), 0);
    BlurGauss_cls::SetAllocationLimit(0);
    ASSERT_EQ(vxtest::Ui().Messages().size(), 3u);
    EXPECT_EQ(vxtest::Ui().Messages()[2].text, wxT("Memory Allocation for temporal buffer *pTo fails. Ingnore Bluring"));
    // The same call succeeds once the limit is gone, so the refused allocation has left nothing
    // behind that affects later blurs.
    EXPECT_EQ(Blur(slab, thin, sphere, true, 16), Naive(slab, thin, {2, 2, 2}, true));
}
