// Slice extraction and relief normals against plain loops written here: every
// axis and layer kind, thin volumes, every thread count, rescaling.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "objects/CrossSectionSlice.h"

namespace xslice {

// Compares the slice code with slow scalar loops that work out the same pictures and normals.
// Distinct fills a Volume, BruteSlice blends two of its layers into rows of bytes, and
// ReferenceNormals turns such rows, made by Bumpy, into unit vectors. Those tests ask for exact
// equality, so the reference arithmetic has to keep its types and its order of operations. The
// other tests use small hand-worked numbers for row batches, box rescaling and strip indices. The
// vector path limit is shared state, which the thread test sets back at its end.
struct Volume {
    int32_t size[3];
    std::vector<uint8_t> voxels;
    // x runs fastest, then y, then z: in a 5 x 6 x 7 volume (1, 2, 3) sits at 1 + 5 * (2 + 6 * 3)
    // = 101. The range is not checked, so callers clamp first.
    uint8_t At(int32_t x, int32_t y, int32_t z) const
    {
        return voxels[static_cast<size_t>(x) + static_cast<size_t>(size[0]) * (y + static_cast<size_t>(size[1]) * z)];
    }
};

// Distinct neighbours along every axis, so a wrong stride shows.
Volume Distinct(int32_t nx, int32_t ny, int32_t nz)
{
    Volume v{{nx, ny, nz}, {}};
    v.voxels.resize(static_cast<size_t>(nx) * ny * nz);
    // Steps of 7, 31 and 53 are no multiples of the prime 251, so a value comes back along an axis
    // after 251 voxels at the earliest, far beyond the sizes used here.
    for (int32_t z = 0; z < nz; ++z)
        for (int32_t y = 0; y < ny; ++y)
            for (int32_t x = 0; x < nx; ++x)
                v.voxels[static_cast<size_t>(x) + static_cast<size_t>(nx) * (y + static_cast<size_t>(ny) * z)] =
                    static_cast<uint8_t>((x * 7 + y * 31 + z * 53) % 251);
    return v;
}

// The slice as the layout table says, the mix written out in the long way.
SliceImage BruteSlice(const Volume& v, int axis, double layer)
{
    const int32_t n = v.size[axis];
    double held = layer;
    // Written as a negated comparison so that NaN, which fails every comparison, lands on layer 0
    // together with the negative positions.
    if (!(held > 0.0)) held = 0.0;
    if (held > n - 1) held = n - 1;
    // A position less than a millionth short of a whole layer counts as that layer: 3.9999995
    // gives k0 = 4 where the volume is deep enough, and f then comes out a hair below zero.
    int32_t k0 = static_cast<int32_t>(held + 1e-6);
    if (k0 > n - 1) k0 = n - 1;
    // On the last layer both indices are the same, so a volume one layer thick blends layer 0 with
    // itself and no read leaves the block.
    const int32_t k1 = k0 + 1 > n - 1 ? n - 1 : k0 + 1;
    const float f = static_cast<float>(held - k0);
    // Rows follow z except on the z axis, where they follow y; columns follow x except on the x
    // axis, where they follow y. A 5 x 6 x 7 volume gives 7 rows of 6, 7 rows of 5 and 6 rows of 5
    // for axes 0, 1 and 2.
    const int32_t rows = axis == 2 ? v.size[1] : v.size[2];
    const int32_t columns = axis == 0 ? v.size[1] : v.size[0];
    SliceImage out(static_cast<size_t>(rows), std::vector<uint8_t>(static_cast<size_t>(columns)));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            uint8_t a = 0, b = 0;
            if (axis == 0) a = v.At(k0, c, r), b = v.At(k1, c, r);
            if (axis == 1) a = v.At(c, k0, r), b = v.At(c, k1, r);
            if (axis == 2) a = v.At(c, r, k0), b = v.At(c, r, k1);
            // With no fraction the byte is copied without arithmetic. Otherwise the mix runs in
            // float and the cast cuts it toward zero; rounding here would give other bytes.
            out[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                f == 0.0f ? a : static_cast<uint8_t>(static_cast<int>((1.0f - f) * a + f * b));
        }
    return out;
}

// Central differences inside, one-sided at the borders, then the relief
// scaling and normalisation.
void ReferenceNormals(const SliceImage& p, double scale, bool invert, NormalRows& x, NormalRows& y, NormalRows& z)
{
    // b counts rows and a counts columns. Both must be at least 2, because the border formulas
    // read index 1 and the one before the last.
    const int32_t b = static_cast<int32_t>(p.size());
    const int32_t a = static_cast<int32_t>(p[0].size());
    x.assign(static_cast<size_t>(b), std::vector<double>(static_cast<size_t>(a)));
    y = x;
    z = x;
    const auto at = [&](int32_t r, int32_t c) { return static_cast<double>(p[static_cast<size_t>(r)][static_cast<size_t>(c)]); };
    for (int32_t r = 0; r < b; ++r)
        for (int32_t c = 0; c < a; ++c) {
            // Inner differences span two pixels and are halved, border ones span one: a row of 10,
            // 14, 20 gives 4, 5 and 6.
            double dx = c == 0 ? at(r, 1) - at(r, 0) : c == a - 1 ? at(r, a - 1) - at(r, a - 2) : (at(r, c + 1) - at(r, c - 1)) / 2;
            double dy = r == 0 ? at(1, c) - at(0, c) : r == b - 1 ? at(b - 1, c) - at(b - 2, c) : (at(r + 1, c) - at(r - 1, c)) / 2;
            // The slope grows with the picture's width: at scale 1 and 2048 columns a difference
            // of 4 becomes -2.
            dx *= -scale * a / 4096.0;
            dy *= -scale * b / 4096.0;
            // The added 1 keeps the length at 1 or more, so a flat picture divides by 1 and not by
            // zero.
            const double length = std::sqrt(dx * dx + dy * dy + 1.0);
            const double sign = invert ? -1.0 : 1.0;
            x[static_cast<size_t>(r)][static_cast<size_t>(c)] = sign * dx / length;
            y[static_cast<size_t>(r)][static_cast<size_t>(c)] = sign * dy / length;
            z[static_cast<size_t>(r)][static_cast<size_t>(c)] = sign / length;
        }
}

// a is the width and b the height. The square and the product make the slope change along both
// directions, so swapped axes or rows show up.
SliceImage Bumpy(int32_t a, int32_t b)
{
    SliceImage p(static_cast<size_t>(b), std::vector<uint8_t>(static_cast<size_t>(a)));
    for (int32_t r = 0; r < b; ++r)
        for (int32_t c = 0; c < a; ++c)
            p[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<uint8_t>((c * c * 3 + r * 17 + (r * c) % 29) % 256);
    return p;
}


TEST(CrossSectionSlice, ExtractionMatchesTheLayoutOnEveryAxisAndLayer)
{
    // Rows of 37 take sixteen pixels at a time and a tail.
    for (const Volume& volume : {Distinct(5, 6, 7), Distinct(37, 19, 7)}) {
        // The same layer means different things on each axis: in the 5 x 6 x 7 volume 5.7 clamps
        // to layer 4 on x and to 5 on y, but blends 5 with 6 on z.
        const double layers[] = {0.0, 1.0, 2.5, 3.25, 3.999999, 4.0, 5.7, 6.0, 40.0, -0.5, NAN};
        for (int axis = 0; axis < 3; ++axis)
            for (double layer : layers) {
                SCOPED_TRACE(testing::Message() << volume.size[0] << " wide, axis " << axis << " layer " << layer);
                SliceImage slice;
                ExtractSlice(volume.voxels.data(), volume.size, axis, layer, slice);
                EXPECT_EQ(slice, BruteSlice(volume, axis, layer));
            }
    }
}

TEST(CrossSectionSlice, WholeLayersCopyAndHalfLayersTruncateTheMix)
{
    // Layer 12 holds 10 and layer 13 holds 21 everywhere; the last layer 99.
    const int32_t size[3] = {3, 4, 20};
    std::vector<uint8_t> voxels(3 * 4 * 20, 0);
    // One layer is 3 * 4 = 12 voxels, so layer 12 starts at index 144.
    for (size_t k = 0; k < 12; ++k) voxels[12 * 12 + k] = 10, voxels[13 * 12 + k] = 21, voxels[19 * 12 + k] = 99;
    // Halfway between 10 and 21 is 15.5, which truncates to 15. Layer 25 clamps to the last one,
    // 19, and -0.5 to layer 0, which stays zero.
    struct Case {
        double layer;
        uint8_t value;
    } cases[] = {{12.0, 10}, {12.5, 15}, {13.0, 21}, {19.0, 99}, {25.0, 99}, {-0.5, 0}};
    for (const Case& c : cases) {
        SliceImage slice;
        ExtractSlice(voxels.data(), size, 2, c.layer, slice);
        ASSERT_EQ(slice.size(), 4u);
        EXPECT_EQ(slice[3][2], c.value) << c.layer;
    }
}

TEST(CrossSectionSlice, ThinVolumesAndASmallerBlockReadOnlyWhatTheyHold)
{
    // Each block lives in a vector of exactly its size, so ASan sees any read past it.
    for (const auto& dims : {std::vector<int32_t>{1, 8, 8}, {8, 8, 1}, {3, 2, 5}}) {
        const Volume volume = Distinct(dims[0], dims[1], dims[2]);
        // Layer 7.0 is the last one of an axis of 8 and past the end of the shorter ones. On an
        // axis of 1 each of these positions must fall back to layer 0.
        for (int axis = 0; axis < 3; ++axis)
            for (double layer : {0.0, 0.5, 7.0, 100.0}) {
                SliceImage slice;
                ExtractSlice(volume.voxels.data(), volume.size, axis, layer, slice);
                EXPECT_EQ(slice, BruteSlice(volume, axis, layer)) << dims[0] << "x" << dims[1] << "x" << dims[2];
            }
    }
}

TEST(CrossSectionSlice, NormalsMatchTheDifferencesOnEveryThreadCount)
{
    // 2 x 2 consists of borders alone, 5 x 3 has a single inner row, and 600 rows leave 598 inner
    // ones to share out. The odd widths leave a tail for any even vector width.
    struct Case {
        int32_t a, b;
        double scale;
        bool invert;
    } cases[] = {{2, 2, 1.0, false}, {5, 3, 2.0, true}, {37, 200, 1.0, false}, {40, 600, -3.5, true}, {70, 129, 0.004, false}};
    for (const Case& c : cases) {
        const SliceImage p = Bumpy(c.a, c.b);
        NormalRows rx, ry, rz;
        ReferenceNormals(p, c.scale, c.invert, rx, ry, rz);
        for (int threads : {1, 2, 3, 4, 16})
            for (int widest : {2, 1, 0}) {
                SCOPED_TRACE(testing::Message() << c.a << "x" << c.b << " threads " << threads << " path " << widest);
                LimitSliceNormalPaths(widest);
                NormalRows x, y, z;
                CalcSliceNormals(p, x, y, z, c.a, c.b, c.scale, c.invert, threads);
                // The same operations in the same order, in every vector
                // width: equal to the last bit.
                EXPECT_EQ(x, rx);
                EXPECT_EQ(y, ry);
                EXPECT_EQ(z, rz);
            }
    }
    // The loop ends with the limit at 0 and the setting outlives the call, so without this line
    // later tests in the same process would run under that limit.
    LimitSliceNormalPaths(2);
}

TEST(CrossSectionSlice, BatchesTakeSixtyFourRowsPerThreadAndNoThreadForTwoRows)
{
    // Two rows are both borders, so no inner row is left to hand out.
    const NormalBatchPlan two = PlanNormalBatches(2, 4);
    EXPECT_TRUE(two.ranges.empty());
    const NormalBatchPlan plan = PlanNormalBatches(600, 4);
    // The 598 inner rows make nine ranges of 64 and one of 22, which four threads take as 4, 4 and
    // 2.
    EXPECT_EQ(plan.batchSizes, (std::vector<int32_t>{4, 4, 2}));
    ASSERT_EQ(plan.ranges.size(), 10u);
    // Ranges are half open and start at row 1, so the last one ends at 599, before the border row.
    EXPECT_EQ(plan.ranges[0], std::make_pair(1, 65));
    EXPECT_EQ(plan.ranges[3], std::make_pair(193, 257));
    EXPECT_EQ(plan.ranges[4], std::make_pair(257, 321));
    EXPECT_EQ(plan.ranges[8], std::make_pair(513, 577));
    EXPECT_EQ(plan.ranges[9], std::make_pair(577, 599));
    // Every inner row once, whatever the count.
    for (int threads : {1, 3, 16}) {
        std::vector<int> seen(600, 0);
        for (const auto& [first, end] : PlanNormalBatches(600, threads).ranges)
            for (int32_t r = first; r < end; ++r) ++seen[static_cast<size_t>(r)];
        for (int32_t r = 0; r < 600; ++r) EXPECT_EQ(seen[static_cast<size_t>(r)], r == 0 || r == 599 ? 0 : 1) << r;
    }
}

TEST(CrossSectionSlice, AFlatSliceFacesStraightOutAndInvertTurnsIt)
{
    const SliceImage flat(4, std::vector<uint8_t>(6, 77));
    for (bool invert : {false, true}) {
        NormalRows x, y, z;
        CalcSliceNormals(flat, x, y, z, 6, 4, 1.0, invert, 2);
        for (size_t r = 0; r < 4; ++r)
            for (size_t c = 0; c < 6; ++c) {
                // -0.0 compares equal to 0.0, so either zero passes here; the turn itself shows in
                // z.
                EXPECT_EQ(x[r][c], invert ? -0.0 : 0.0);
                EXPECT_EQ(y[r][c], invert ? -0.0 : 0.0);
                EXPECT_EQ(z[r][c], invert ? -1.0 : 1.0);
            }
    }
}

TEST(CrossSectionSlice, RescalingToANewBoxChangesTheArraysOnce)
{
    const SliceImage p = Bumpy(9, 7);
    NormalRows x, y, z;
    CalcSliceNormals(p, x, y, z, 9, 7, 1.0, false, 1);
    const NormalRows x0 = x, y0 = y, z0 = z;
    double stored[3] = {1.0, 1.0, 1.0};
    // Each factor is the absolute new size over the stored one: 0.5, 4 and 2 for X, Y and Z.
    // Powers of two multiply without rounding, so exact comparison works.
    const double size[3] = {2.0, -0.5, 4.0};
    // X takes size[1], Y size[2], Z size[0] (the x axis' layout).
    RescaleSliceNormals(x, y, z, size, 9, 7, stored, 1, 2, 0);
    EXPECT_EQ(stored[1], -0.5) << "the stored size keeps its sign";
    for (size_t r = 0; r < 7; ++r)
        for (size_t c = 0; c < 9; ++c) {
            EXPECT_EQ(x[r][c], x0[r][c] * 0.5);
            EXPECT_EQ(y[r][c], y0[r][c] * 4.0);
            EXPECT_EQ(z[r][c], z0[r][c] * 2.0);
        }
    const NormalRows x1 = x;
    RescaleSliceNormals(x, y, z, size, 9, 7, stored, 1, 2, 0);
    EXPECT_EQ(x, x1) << "the same box again changes nothing";
}

TEST(CrossSectionSlice, StripIndicesPairTheRowsAndReversedStartsOnTheUpperRow)
{
    std::vector<uint32_t> indices;
    // Row 2 of 3 columns starts at index 6 and row 3 at 9, so the pairs are 6 and 9, 7 and 10, 8
    // and 11.
    FillStripIndices(2, 3, false, indices);
    EXPECT_EQ(indices, (std::vector<uint32_t>{6, 9, 7, 10, 8, 11}));
    // Swapping each pair turns the winding of the strip. The vector still holds the first result,
    // so the call has to replace it and not append.
    FillStripIndices(2, 3, true, indices);
    EXPECT_EQ(indices, (std::vector<uint32_t>{9, 6, 10, 7, 11, 8}));
}

} // namespace xslice
