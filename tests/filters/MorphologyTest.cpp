/*
 * Checks greyscale erosion and dilation, and the filter that chains them, against a slow reference
 * worked out voxel by voxel. Random volumes go through the passes by way of Erode and Dilate, or
 * through a filter entry made by AddMorph, and Naive supplies the expected bytes for the same
 * element. Both sides share that element, so its shape is tested separately by cell counts. The
 * last test reads entries from text blocks with values out of range, then switches an entry off
 * and starves it of memory.
 */
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TextCodec.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/MorphOpenClose.h"
#include "filters/MorphPasses.h"
#include "filters/ShapingFilterKinds.h"
#include "support/RecordingPresenter.h"
#include "support/ScopedThreadCount.h"

namespace {

using filtertest::ReadInto;

using Volume = std::vector<uint8_t>;

// Sides in the order x, y, z, with x running fastest in memory. In a 15 x 15 x 15 volume, At(7, 7,
// 7) is 7 + 15 * (7 + 15 * 7) = 1687.
struct Dims {
    uint32_t d[3];
    size_t Count() const { return static_cast<size_t>(d[0]) * d[1] * d[2]; }
    // The widening to size_t comes before the multiplication by z, so large volumes do not wrap at
    // 32 bits. Coordinates must already be within the volume, as a negative one would turn into a
    // huge index.
    size_t At(int x, int y, int z) const { return static_cast<size_t>(x + d[0] * (y + static_cast<size_t>(d[1]) * z)); }
};

// The element's definition, cell by cell, straight from the pass's rule:
// erosion the minimum of (x - rx + i, y - ry + j, z - rz + k), dilation the
// maximum of the mirrored (x + rx - i, ...), cells outside the volume left out.
Volume Naive(const Volume& in, const Dims& dims, const MorphElement& e, bool dilate)
{
    Volume out(in.size());
    // Halving an odd extent gives the index of the centre cell: 5 / 2 = 2, the middle of 0..4.
    const int rx = e.kx / 2, ry = e.ky / 2, rz = e.kz / 2;
    // With -1 the offset i - rx is subtracted, which gives the mirrored x + rx - i of dilation.
    const int sign = dilate ? -1 : 1;
    for (int z = 0; z < int(dims.d[2]); ++z)
        for (int y = 0; y < int(dims.d[1]); ++y)
            for (int x = 0; x < int(dims.d[0]); ++x) {
                // The neutral start of each search: any voxel is at most 255 and at least 0, so
                // the first one read replaces it or equals it.
                int value = dilate ? 0 : 255;
                for (int k = 0; k < e.kz; ++k)
                    for (int j = 0; j < e.ky; ++j)
                        for (int i = 0; i < e.kx; ++i) {
                            if (!e.IsInside(i, j, k)) continue;
                            const int sx = x + sign * (i - rx), sy = y + sign * (j - ry), sz = z + sign * (k - rz);
                            // Cells outside are skipped rather than read as 0, since a border of
                            // zeros would darken the rim under erosion. The sides are cast to int
                            // because a comparison with an unsigned side would turn a negative sx
                            // into a large number.
                            if (sx < 0 || sy < 0 || sz < 0 || sx >= int(dims.d[0]) || sy >= int(dims.d[1]) ||
                                sz >= int(dims.d[2]))
                                continue;
                            const int v = in[dims.At(sx, sy, sz)];
                            value = dilate ? std::max(value, v) : std::min(value, v);
                        }
                out[dims.At(x, y, z)] = static_cast<uint8_t>(value);
            }
    return out;
}

// The C++ standard fixes the sequence of mt19937, so a seed gives the same volume on every
// platform and a failure can be repeated.
Volume Random(const Dims& dims, unsigned seed)
{
    std::mt19937 random(seed);
    Volume v(dims.Count());
    for (uint8_t& b : v) b = static_cast<uint8_t>(random() & 0xFF);
    return v;
}

// Kernel type 0 takes its size from the single radius; the axis radii are passed as zeros.
MorphElement Sphere(int r)
{
    const int32_t none[3] = {0, 0, 0};
    return MakeMorphElement(0, r, none);
}

// Kernel type 1 takes its size from the three axis radii, so the single radius is passed as 0.
MorphElement Ellipsoid(int ax, int ay, int az)
{
    const int32_t radii[3] = {ax, ay, az};
    return MakeMorphElement(1, 0, radii);
}

Volume Erode(const Volume& in, const Dims& dims, const MorphElement& e, int threads)
{
    // Filled with a pattern so that voxels the pass leaves unwritten show up in the comparison.
    Volume out(in.size(), 0x5A);
    EXPECT_TRUE(MorphErode(in.data(), out.data(), dims.d, e, threads));
    return out;
}

Volume Dilate(const Volume& in, const Dims& dims, const MorphElement& e, int threads)
{
    Volume out(in.size(), 0x5A);
    EXPECT_TRUE(MorphDilate(in.data(), out.data(), dims.d, e, threads));
    return out;
}

// Fills the settings first and then lets them create the entry in the list. The unchecked cast
// relies on MorphOpenCloseData_cls creating a MorphOpenClose_cls.
MorphOpenClose_cls& AddMorph(FilterParamList_cls& list, uint32_t type, uint32_t kernelType, int radius,
                             std::array<int32_t, 3> radii)
{
    MorphOpenCloseData_cls settings;
    settings.type.value = type;
    settings.kernelType.value = kernelType;
    settings.kernelSize.value = radius;
    std::copy(radii.begin(), radii.end(), settings.asymSize.values);
    return static_cast<MorphOpenClose_cls&>(*settings.CreateFilter(-1, list));
}

} // namespace

// The sphere's counts are those of the grid points whose squared distance is at most r * (r + 1):
// 19 points up to 2 for r = 1, 81 up to 6 for r = 2, 179 up to 12 for r = 3.
TEST(Morphology, ElementsHoldTheCellsOfTheirShape)
{
    struct Case {
        MorphElement element;
        int kx, ky, kz, cells;
    };
    const Case cases[] = {
        {Sphere(0), 1, 1, 1, 1},          {Sphere(1), 3, 3, 3, 19},         {Sphere(2), 5, 5, 5, 81},
        {Sphere(3), 7, 7, 7, 179},        {Ellipsoid(0, 0, 3), 1, 1, 7, 7}, {Ellipsoid(0, 3, 3), 1, 7, 7, 37},
        {Ellipsoid(3, 3, 0), 7, 7, 1, 37}, {Ellipsoid(1, 2, 3), 3, 5, 7, 81}, {Ellipsoid(3, 2, 1), 7, 5, 3, 81},
        // Radii beyond the 25 cells of an axis, or below 0, are held within them.
        {Sphere(99), 25, 25, 25, -1},      {Sphere(-5), 1, 1, 1, 1},         {Ellipsoid(-1, 40, 2), 1, 25, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kx << "x" << c.ky << "x" << c.kz);
        EXPECT_EQ(c.element.kx, c.kx);
        EXPECT_EQ(c.element.ky, c.ky);
        EXPECT_EQ(c.element.kz, c.kz);
        // A count of -1 marks the rows where just the extents are checked.
        if (c.cells >= 0) EXPECT_EQ(c.element.CountCells(), c.cells);
    }
    // Any kernel type but the ellipsoid is the sphere.
    const int32_t radii[3] = {0, 0, 3};
    // The axis radii 0, 0, 3 would make a 1x1x7 line, so equal cells show that they are ignored
    // here. An entry read from a block differs: there kernel type 7 is held to 1, the ellipsoid.
    EXPECT_EQ(MakeMorphElement(7, 2, radii).inside, Sphere(2).inside);
}

TEST(Morphology, PassesEqualTheMinimumAndMaximumOverTheElement)
{
    const Dims cube{{40, 40, 40}};
    // Narrower in x and y than the larger elements: radius 4 spans 9 cells and overhangs both
    // sides of the 3 voxels at once.
    const Dims thin{{3, 5, 40}};
    const Volume volumes[2] = {Random(cube, 1), Random(thin, 2)};
    const Dims dims[2] = {cube, thin};
    std::vector<MorphElement> elements;
    // Radius 0 is a single cell, for which both passes must reproduce the input.
    for (int r = 0; r <= 4; ++r) elements.push_back(Sphere(r));
    elements.push_back(Ellipsoid(0, 0, 3));
    elements.push_back(Ellipsoid(0, 3, 3));
    // Three different radii, so that mixed-up axes change the result.
    elements.push_back(Ellipsoid(2, 4, 3));
    for (int v = 0; v < 2; ++v)
        for (const MorphElement& e : elements) {
            SCOPED_TRACE(testing::Message() << "volume " << v << " element " << e.kx << "x" << e.ky << "x" << e.kz);
            for (int threads : {1, 4}) {
                EXPECT_EQ(Erode(volumes[v], dims[v], e, threads), Naive(volumes[v], dims[v], e, false));
                EXPECT_EQ(Dilate(volumes[v], dims[v], e, threads), Naive(volumes[v], dims[v], e, true));
            }
        }
}

// The types are 0 dilation, 1 erosion, 2 opening and 3 closing; 4 and 5 are opening and closing
// with each pass run twice.
TEST(Morphology, EveryOperationRunsItsPassesInOrder)
{
    // Apply takes no thread count, so it is set for the whole scope.
    vxtest::ScopedThreadCount threads(3);
    struct Shape {
        uint32_t kernelType;
        int radius;
        std::array<int32_t, 3> radii;
        MorphElement element;
    };
    const Shape shapes[] = {{0, 2, {0, 0, 0}, Sphere(2)}, {1, 0, {2, 4, 3}, Ellipsoid(2, 4, 3)},
                            {1, 0, {0, 0, 3}, Ellipsoid(0, 0, 3)}};
    const Dims thin{{3, 5, 40}};
    // The sides differ although it is named a cube, so swapped axes would show.
    const Dims cube{{24, 20, 22}};
    for (const Dims& dims : {cube, thin}) {
        const Volume in = Random(dims, 5);
        for (const Shape& shape : shapes) {
            const MorphElement& e = shape.element;
            auto E = [&](const Volume& v) { return Naive(v, dims, e, false); };
            auto D = [&](const Volume& v) { return Naive(v, dims, e, true); };
            // Read from the inside out: type 2 erodes and then dilates. Type 4 erodes twice before
            // it dilates twice, which is not the same as two openings in a row.
            const Volume expected[6] = {D(in), E(in), D(E(in)), E(D(in)), D(D(E(E(in)))), E(E(D(D(in))))};
            FilterParamList_cls list(nullptr, 0);
            for (uint32_t type = 0; type < 6; ++type) {
                SCOPED_TRACE(testing::Message() << "type " << type << " kernel " << e.kx << "x" << e.ky << "x" << e.kz);
                MorphOpenClose_cls& morph = AddMorph(list, type, shape.kernelType, shape.radius, shape.radii);
                Volume out(in.size(), 0);
                EXPECT_TRUE(morph.Apply(out.data(), in.data(), dims.d));
                EXPECT_EQ(out, expected[type]);
                // Apply must leave the busy flag lowered after each operation.
                EXPECT_EQ(FilterBusyFlag.load(), 0);
            }
        }
    }
}

TEST(Morphology, AnyThreadCountAndChunkingGivesTheSameBytes)
{
    // 7, 9 and 17 slices do not divide evenly between 2 threads, and 16 threads outnumber the
    // slices of the first three depths.
    for (uint32_t depth : {7u, 8u, 9u, 17u}) {
        const Dims dims{{11, 13, depth}};
        const Volume in = Random(dims, depth);
        for (const MorphElement& e : {Sphere(2), Ellipsoid(2, 4, 3)}) {
            // The single-threaded result is the yardstick here; the comparison with Naive above
            // covers both of these elements on one thread.
            const Volume eroded = Erode(in, dims, e, 1);
            const Volume dilated = Dilate(in, dims, e, 1);
            for (int threads : {2, 3, 16}) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << " threads " << threads);
                EXPECT_EQ(Erode(in, dims, e, threads), eroded);
                EXPECT_EQ(Dilate(in, dims, e, threads), dilated);
            }
        }
    }
}

TEST(Morphology, ASingleBrightVoxelGrowsIntoTheBallAndShrinksBack)
{
    const Dims dims{{15, 15, 15}};
    Volume in(dims.Count(), 0);
    // The centre is 7 voxels from each face, so a ball of radius 2 covers 5..9 on each axis and no
    // border cuts it.
    in[dims.At(7, 7, 7)] = 200;
    FilterParamList_cls list(nullptr, 0);
    vxtest::ScopedThreadCount threads(2);
    Volume out(in.size());
    AddMorph(list, 0, 0, 2, {2, 2, 2}).Apply(out.data(), in.data(), dims.d);
    int covered = 0;
    for (int z = 0; z < 15; ++z)
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                const int d2 = (x - 7) * (x - 7) + (y - 7) * (y - 7) + (z - 7) * (z - 7);
                // The offset (2, 1, 1) has a squared distance of 6 and is covered; (2, 2, 0) has 8
                // and is not.
                EXPECT_EQ(out[dims.At(x, y, z)], d2 <= 6 ? 200 : 0) << x << "," << y << "," << z;
                covered += out[dims.At(x, y, z)] == 200;
            }
    EXPECT_EQ(covered, 81);

    // Closing: the ball grown, then eroded back to the voxel.
    AddMorph(list, 3, 0, 2, {2, 2, 2}).Apply(out.data(), in.data(), dims.d);
    // The centre is the one place where the whole element fits into the grown ball, so erosion
    // leaves 200 there alone.
    EXPECT_EQ(out, in);
    // Opening removes the speck; a constant volume stays constant under all.
    AddMorph(list, 2, 0, 2, {2, 2, 2}).Apply(out.data(), in.data(), dims.d);
    // Any element of radius 2 placed here also holds a dark voxel, so the first erosion clears
    // everything and the dilation has nothing to grow.
    EXPECT_EQ(out, Volume(in.size(), 0));
    const Volume constant(in.size(), 77);
    for (uint32_t type = 0; type < 6; ++type) {
        AddMorph(list, type, 1, 0, {1, 0, 3}).Apply(out.data(), constant.data(), dims.d);
        // This holds up to the rim because cells outside the volume are left out of the minimum
        // and maximum.
        EXPECT_EQ(out, constant) << type;
    }
}

TEST(Morphology, BlocksReadBackAndHostileValuesStayInBounds)
{
    // Comes before any block is read, as a block tells its kind by name alone.
    RegisterShapingFilterKinds();
    FilterParamList_cls written(nullptr, 1);
    MorphOpenClose_cls& morph = AddMorph(written, 4, 1, 3, {1, 2, 3});
    // The fields are the valid flag, operation, kernel type, radius and the three axis radii, in
    // that order.
    EXPECT_EQ(morph.GetSignature(), wxT("Morphology::1:4:1:3:1:2:3::"));
    const wxString text = written.ToText();
    EXPECT_TRUE(text.StartsWith(wxT("--MorphOpenClose\nFilterValid=1\nFilterName=") + morph.GetFullName() +
                                wxT("\nMorphOpenCloseType=4\nMorphOpenCloseKernelType=1\nMorphOpenCloseKernelSize=3\n")
                                    wxT("MorphOpenCloseAsymSize=1 2 3\n--END\n")))
        << text;
    FilterParamList_cls read(nullptr, 2);
    ReadInto(read, text);
    // Fatal on failure, because GetAt(0) is used right after.
    ASSERT_EQ(read.GetCount(), 1);
    // The lists carry the numbers 1 and 2, yet the text and the signature have to agree.
    EXPECT_EQ(read.ToText(), text);
    EXPECT_EQ(read.GetAt(0)->GetSignature(), morph.GetSignature());

    MorphOpenCloseData_cls defaults;
    FilterParamList_cls plain(nullptr, 0);
    EXPECT_EQ(defaults.CreateFilter(-1, plain)->GetSignature(), wxT("Morphology::1:0:0:2:2:2:2::"));

    // Radii far outside 0..12, an unknown kernel type and an unknown
    // operation: each held to what the row offers (a radius of 1..12, axes'
    // radii of 0..12, the last kernel and operation of their lists).
    const Dims dims{{9, 10, 11}};
    const Volume in = Random(dims, 11);
    struct Hostile {
        const char* block;
        Volume expected;
    };
    // Keys a block omits keep their defaults, so the first two cases use the sphere. The radius -5
    // becomes 1, while the axis radius -3 becomes 0, which is a valid flat axis.
    const Hostile cases[] = {
        {"--MorphOpenClose\nMorphOpenCloseType=0\nMorphOpenCloseKernelSize=99\n--END\n",
         Naive(in, dims, Sphere(12), true)},
        {"--MorphOpenClose\nMorphOpenCloseType=1\nMorphOpenCloseKernelSize=-5\n--END\n",
         Naive(in, dims, Sphere(1), false)},
        {"--MorphOpenClose\nMorphOpenCloseType=1\nMorphOpenCloseKernelType=7\nMorphOpenCloseAsymSize=2 2 2\n--END\n",
         Naive(in, dims, Ellipsoid(2, 2, 2), false)},
        {"--MorphOpenClose\nMorphOpenCloseType=1\nMorphOpenCloseKernelType=1\nMorphOpenCloseAsymSize=-3 99 1\n--END\n",
         Naive(in, dims, Ellipsoid(0, 12, 1), false)},
    };
    vxtest::ScopedThreadCount threads(4);
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.block);
        FilterParamList_cls list(nullptr, 3);
        ReadInto(list, wxString::FromUTF8(c.block));
        ASSERT_EQ(list.GetCount(), 1);
        auto* entry = dynamic_cast<MorphOpenClose_cls*>(list.GetAt(0));
        // Stops the test before a null entry is used, should the block have produced another kind.
        ASSERT_NE(entry, nullptr);
        Volume out(in.size(), 0x33);
        EXPECT_TRUE(entry->Apply(out.data(), in.data(), dims.d));
        EXPECT_EQ(out, c.expected);
    }

    // Switched off, or out of memory: the input passes through.
    Volume out(in.size(), 0);
    morph.GetData()->SetValid(false);
    // False reports that the filter did not run, yet the output must still hold a copy of the
    // input.
    EXPECT_FALSE(morph.Apply(out.data(), in.data(), dims.d));
    EXPECT_EQ(out, in);
    // A switched-off entry shortens its signature to the flag, so its other settings no longer
    // count.
    EXPECT_EQ(morph.GetSignature(), wxT("Morphology::0::"));
    morph.GetData()->SetValid(true);
    const size_t before = vxtest::Ui().Messages().size();
    // 64 is far below the 990 voxels of this volume, so the working memory is refused.
    MorphOpenClose_cls::SetAllocationLimit(64);
    // The output still equals the input from the check above, so it is cleared to make the next
    // copy visible.
    std::fill(out.begin(), out.end(), 0);
    // Running out of memory still returns true, unlike being switched off; the user learns of it
    // by the one message counted below.
    EXPECT_TRUE(morph.Apply(out.data(), in.data(), dims.d));
    // The limit is static and would outlast this test, so it goes back to 0 straight after the
    // call.
    MorphOpenClose_cls::SetAllocationLimit(0);
    EXPECT_EQ(out, in);
    EXPECT_EQ(vxtest::Ui().Messages().size(), before + 1);
    EXPECT_EQ(FilterBusyFlag.load(), 0);
}
