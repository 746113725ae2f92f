/*
 * Checks a diffusion that moves density along z towards the brighter side by comparing its bytes
 * with those of a plain loop. PlainDiffuse does the float arithmetic on one thread with
 * whole-volume buffers, and results computed in bands of rows must equal it exactly, with no
 * tolerance. The tests reach the diffusion directly through Diffuse and InvDiffuseVolume, or
 * through a list entry and its Apply. The entry test also sets an allocation limit that does not
 * belong to the entry, so it puts the limit back to 0 before it ends.
 */
#include <array>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/InvDiffuse.h"
#include "filters/InvDiffusePasses.h"
#include "filters/ShapingFilterKinds.h"
#include "support/RecordingPresenter.h"
#include "support/ScopedThreadCount.h"

namespace {

using filtertest::ReadInto;

using Volume = std::vector<uint8_t>;

Volume RandomVolume(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Volume v(count);
    for (uint8_t& b : v) b = static_cast<uint8_t>(random() & 0xFF);
    return v;
}

// The transport as written down first: one thread, whole-volume buffers
// (A, a private P, B), columns walked with z innermost.
Volume PlainDiffuse(const Volume& in, const uint32_t d[3], int iterations)
{
    // b is one slice, the step between neighbours along z. The sizes are unsigned, so dz - 3 below
    // would wrap round for fewer than 3 slices; the callers here pass 5 or more.
    const size_t dx = d[0], dy = d[1], dz = d[2], b = dx * dy, n = b * dz;
    std::vector<float> A(n), B(n), P(n);
    for (size_t i = 0; i < n; ++i) A[i] = in[i];
    const float* S = A.data();
    for (int it = 0; it < iterations; ++it) {
        // The last pass writes B and the earlier ones swap between P and A, so a pass does not
        // write the buffer it reads: three iterations go A to P, P to A, A to B. Without a pass B
        // would stay 0, so iterations must be at least 1.
        float* T = it == iterations - 1 ? B.data() : (S == A.data() ? P.data() : A.data());
        // The two slices at each end start from their old values, the rest from 0 because the loop
        // below adds into them. With 12 slices, 0, 1, 10 and 11 are copied and 2 to 9 are rebuilt;
        // slices 1 and 10 can still gain flow from their inner neighbours.
        for (size_t z = 0; z < dz; ++z)
            for (size_t i = 0; i < b; ++i)
                T[z * b + i] = (z < 2 || z >= dz - 2) ? S[z * b + i] : 0.0f;
        for (size_t y = 0; y < dy; ++y)
            for (size_t x = 0; x < dx; ++x)
                for (size_t z = 2; z <= dz - 3; ++z) {
                    const size_t idx = x + dx * y + b * z;
                    const float v = S[idx];
                    float c;
                    // The difference over three slices each way is kept to the middle, the one
                    // over two serves z = 2, 3 and dz - 3, and neither reads outside the volume.
                    // The divisors are 256 times the number of slice pairs, 3 or 2.
                    if (3 < z && z < dz - 3)
                        c = (S[idx + 3 * b] + S[idx + 2 * b] + S[idx + b] - S[idx - b] - S[idx - 2 * b] -
                             S[idx - 3 * b]) /
                            768;
                    else
                        c = (S[idx + 2 * b] + S[idx + b] - S[idx - b] - S[idx - 2 * b]) / 512;
                    // Dense voxels send a smaller share: the factor is 2 at v = 0, 0.4375 at v =
                    // 200 and 1/256 at v = 255.
                    c = c * ((256 - v) / 128);
                    if (c > 1) c = 1;
                    // The first and last transported slices send half as much. With five slices z
                    // = 2 is both, and the single test halves it once, not twice.
                    if (z == 2 || z == dz - 3) c = static_cast<float>(c * 0.5);
                    // What leaves a voxel is added to its neighbour and the rest stays, so apart
                    // from rounding the sum is kept until the clamp. T[idx] may already hold flow
                    // from the slice below, hence the additions.
                    if (c > 0) {
                        T[idx + b] += v * c;
                        // The 1.0 makes this sum a double that is rounded to float once. Float
                        // arithmetic throughout could change the last bits, and with them a byte
                        // of the result.
                        T[idx] = static_cast<float>(T[idx] + v * (1.0 - c));
                    } else {
                        const float c2 = -c;
                        T[idx - b] += v * c2;
                        T[idx] = static_cast<float>(T[idx] + v * (1.0 - c2));
                    }
                }
        for (size_t i = 0; i < n; ++i) {
            if (T[i] < 0) T[i] = 0;
            // Written as a negated comparison so that a NaN, which fails each comparison, ends up
            // as 255 too.
            if (!(T[i] <= 255)) T[i] = 255;
        }
        S = T;
    }
    Volume out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(static_cast<int>(B[i]));
    return out;
}

Volume Diffuse(const Volume& in, const uint32_t d[3], int iterations, int threads)
{
    // Filled with a value other than 0 so that bytes left unwritten show up in the comparison.
    Volume out(in.size(), 0x5A);
    InvDiffuseVolume(out.data(), in.data(), d, iterations, threads);
    return out;
}

InvDiffuse_cls& AddDiffuse(FilterParamList_cls& list, int iterations)
{
    InvDiffuseData_cls settings;
    settings.iterations.value = iterations;
    // The settings object ends with this function; callers change the entry afterwards through its
    // own GetData().
    return static_cast<InvDiffuse_cls&>(*settings.CreateFilter(-1, list));
}

} // namespace

TEST(InvDiffuse, BandsOfAnyThreadCountGiveTheBytesOfThePlainLoop)
{
    const uint32_t dims[3] = {24, 20, 30};
    for (unsigned seed : {1u, 2u}) {
        Volume in = RandomVolume(24 * 20 * 30, seed);
        // Smooth runs along z as well as noise, so both signs of flow occur
        // and saturated voxels are clamped.
        if (seed == 2)
            for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>((i / (24 * 20)) * 8 + (in[i] & 7));
        for (int iterations : {1, 2, 3}) {
            const Volume expected = PlainDiffuse(in, dims, iterations);
            // If the diffusion left this input as it was, a plain copy would pass the comparisons
            // below.
            ASSERT_NE(expected, in);
            for (int threads : {1, 2, 3, 16}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " iterations " << iterations << " threads "
                                                << threads);
                EXPECT_EQ(Diffuse(in, dims, iterations, threads), expected);
            }
        }
    }
    // More threads than rows: some bands are empty.
    const uint32_t narrow[3] = {5, 3, 12};
    const Volume in = RandomVolume(5 * 3 * 12, 9);
    EXPECT_EQ(Diffuse(in, narrow, 2, 16), PlainDiffuse(in, narrow, 2));
    // A band wider than the strips of columns it is walked in, the last
    // strip partial.
    const uint32_t wide[3] = {70, 40, 9};
    const Volume broad = RandomVolume(70 * 40 * 9, 4);
    const Volume broadExpected = PlainDiffuse(broad, wide, 2);
    for (int threads : {1, 2}) EXPECT_EQ(Diffuse(broad, wide, 2, threads), broadExpected) << threads;
}

TEST(InvDiffuse, EdgesSteepenAndFlatOrThinVolumesStay)
{
    const uint32_t dims[3] = {3, 2, 20};
    const size_t slice = 6;
    Volume in(slice * 20, 0);
    // 100 just below 200: the lower slice sends about 31.7 up, the upper one
    // about 11.4 down.
    std::fill(in.begin() + 11 * slice, in.begin() + 12 * slice, 100);
    std::fill(in.begin() + 12 * slice, in.begin() + 13 * slice, 200);
    // At z = 11 the share is 200 / 768 x 156 / 128 = 0.317, at z = 12 it is -100 / 768 x 56 / 128
    // = -0.057. That leaves 100 - 31.7 + 11.4 = 79.65 and 200 + 31.7 - 11.4 = 220.35, cut to 79
    // and 220.
    Volume out = Diffuse(in, dims, 1, 2);
    for (size_t z = 0; z < 20; ++z)
        for (size_t i = 0; i < slice; ++i)
            ASSERT_EQ(out[z * slice + i], z == 11 ? 79 : z == 12 ? 220 : 0) << z;

    // A lone bright slice has no gradient where it has density.
    Volume lone(slice * 20, 0);
    std::fill(lone.begin() + 10 * slice, lone.begin() + 11 * slice, 180);
    EXPECT_EQ(Diffuse(lone, dims, 1, 1), lone);
    const Volume flat(slice * 20, 123);
    EXPECT_EQ(Diffuse(flat, dims, 3, 2), flat);

    // Up to 4 slices every slice is an edge slice; a single slice was read
    // past its end.
    for (uint32_t depth : {1u, 2u, 3u, 4u}) {
        const uint32_t thin[3] = {7, 5, depth};
        const Volume v = RandomVolume(35 * depth, depth);
        Volume result(v.size(), 0);
        EXPECT_EQ(InvDiffuseVolume(result.data(), v.data(), thin, 2, 3), InvDiffuseResult::kPassedThrough);
        EXPECT_EQ(result, v) << depth;
    }
    // Empty volumes, whichever axis is 0, write nothing and read nothing.
    for (const auto& empty : {std::array<uint32_t, 3>{0, 0, 0}, std::array<uint32_t, 3>{0, 6, 9},
                              std::array<uint32_t, 3>{6, 0, 9}, std::array<uint32_t, 3>{6, 6, 0}}) {
        uint8_t none = 0;
        EXPECT_EQ(InvDiffuseVolume(&none, &none, empty.data(), 2, 3), InvDiffuseResult::kPassedThrough);
    }
    // Iteration counts below 1 count as 1.
    const uint32_t dims9[3] = {6, 5, 9};
    const Volume v9 = RandomVolume(270, 9);
    for (int iterations : {0, -4, INT32_MIN}) EXPECT_EQ(Diffuse(v9, dims9, iterations, 2), PlainDiffuse(v9, dims9, 1));
    // Five slices: the one transported slice is both first and last.
    const uint32_t five[3] = {4, 4, 5};
    const Volume v5 = RandomVolume(80, 5);
    EXPECT_EQ(Diffuse(v5, five, 2, 2), PlainDiffuse(v5, five, 2));
}

TEST(InvDiffuse, EntryReadsBackSignsItsIterationsAndPassesThroughWhenOffOrShortOfMemory)
{
    RegisterShapingFilterKinds();
    vxtest::ScopedThreadCount threads(4);
    FilterParamList_cls list(nullptr, 1);
    InvDiffuse_cls& diffuse = AddDiffuse(list, 3);
    EXPECT_EQ(diffuse.GetSignature(), wxT("InvDiffuse::1:3:"));
    const wxString text = list.ToText();
    EXPECT_TRUE(text.StartsWith(wxT("--InvDiffuse\nFilterValid=1\nFilterName=") + diffuse.GetFullName() +
                                wxT("\nInvDiffuseIteration=3\n--END\n")))
        << text;
    FilterParamList_cls read(nullptr, 2);
    ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.ToText(), text);
    EXPECT_EQ(read.GetAt(0)->GetSignature(), diffuse.GetSignature());
    InvDiffuseData_cls defaults;
    EXPECT_EQ(defaults.iterations.value, 1);

    const uint32_t dims[3] = {6, 7, 12};
    const Volume in = RandomVolume(6 * 7 * 12, 4);
    Volume out(in.size(), 0);
    EXPECT_TRUE(diffuse.Apply(out.data(), in.data(), dims));
    EXPECT_EQ(out, PlainDiffuse(in, dims, 3));
    EXPECT_EQ(FilterBusyFlag.load(), 0);

    // A count below 1 from a file runs once (it left the output unwritten).
    FilterParamList_cls zero(nullptr, 3);
    ReadInto(zero, wxT("--InvDiffuse\nInvDiffuseIteration=0\n--END\n--InvDiffuse\nInvDiffuseIteration=-4\n--END\n"));
    ASSERT_EQ(zero.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        // Refilled for each entry, or the second would pass on the bytes the first one left.
        std::fill(out.begin(), out.end(), 0x5A);
        static_cast<InvDiffuse_cls*>(zero.GetAt(i))->Apply(out.data(), in.data(), dims);
        EXPECT_EQ(out, PlainDiffuse(in, dims, 1)) << i;
    }

    diffuse.GetData()->SetValid(false);
    EXPECT_EQ(diffuse.GetSignature(), wxT("InvDiffuse::0::"));
    EXPECT_FALSE(diffuse.Apply(out.data(), in.data(), dims));
    EXPECT_EQ(out, in);
    diffuse.GetData()->SetValid(true);

    // Each band's buffers hold only its rows: 4 bands of 7 rows need 2 or 1
    // rows each, so a limit of two rows' buffers lets every band allocate.
    const size_t before = vxtest::Ui().Messages().size();
    SetInvDiffuseAllocationLimit(2 * 6 * 12 * sizeof(float));
    std::fill(out.begin(), out.end(), 0);
    EXPECT_TRUE(diffuse.Apply(out.data(), in.data(), dims));
    EXPECT_EQ(out, PlainDiffuse(in, dims, 3));
    // One row needs 6 x 12 floats, 288 bytes, so even the band of a single row fails here. Apply
    // then returns false and the output is the input.
    SetInvDiffuseAllocationLimit(64);
    std::fill(out.begin(), out.end(), 0);
    EXPECT_FALSE(diffuse.Apply(out.data(), in.data(), dims));
    SetInvDiffuseAllocationLimit(0);
    EXPECT_EQ(out, in);
    // The count was taken before both limited runs, so together they may add one message, however
    // many bands failed to allocate.
    EXPECT_EQ(vxtest::Ui().Messages().size(), before + 1);
    EXPECT_EQ(FilterBusyFlag.load(), 0);
}
