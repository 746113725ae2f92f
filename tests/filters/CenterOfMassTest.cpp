// The centre-of-mass entry: the measure against a voxel-by-voxel sum, its
// slabs and thread counts, the clip ranges that narrow it, the regions that
// used to divide by zero or leave the tables, and the row's text.
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/Parameter.h"
#include "filters/CenterOfMassPasses.h"
#include "filters/FilterCenterOfMass.h"
#include "filters/FilterClipping.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "support/ScopedThreadCount.h"

namespace {

// Puts a centre-of-mass entry with default settings into the list. The settings object is a local
// and ends here; callers go on with the entry itself.
FilterCenterOfMass_cls& AddCenterOfMass(FilterParamList_cls& list)
{
    FilterCenterOfMassData_cls settings;
    return static_cast<FilterCenterOfMass_cls&>(*settings.CreateFilter(-1, list));
}

// The box holds the lower corner x, y, z and then the upper corner, as fractions of the volume.
// The target decides whose region it narrows: an entry's filter name, or All.
void AddClipBox(FilterParamList_cls& list, const wxString& target, std::array<double, 6> box)
{
    FilterClippingData_cls settings(&list, true);
    settings.target.SetValue(target);
    settings.GetParameter()->ClearKeys(box.data());
    settings.CreateFilter(-1, list);
}

// The generator is seeded and its sequence is fixed by the C++ standard, so a seed gives the same
// bytes on each run and platform. Taking the remainder directly keeps it that way, which a
// standard distribution would not promise.
std::vector<uint8_t> MassNoise(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % 256);
    return bytes;
}

// The weighted mean of the voxel centres in the region, voxel by voxel.
CenterOfMassResult ReferenceMass(const std::vector<uint8_t>& v, const uint32_t d[3], const int32_t lo[3],
                                 const int32_t hi[3])
{
    // Lower bounds are included and upper bounds are not, so an empty or inverted range runs no
    // iteration and leaves all sums at 0.
    double m[3] = {0, 0, 0}, w = 0, n = 0;
    for (int32_t z = lo[2]; z < hi[2]; ++z)
        for (int32_t y = lo[1]; y < hi[1]; ++y)
            for (int32_t x = lo[0]; x < hi[0]; ++x) {
                const double value = v[x + d[0] * (y + d[1] * z)];
                m[0] += (x + 0.5) * value;
                m[1] += (y + 0.5) * value;
                m[2] += (z + 0.5) * value;
                w += value;
                n += 1;
            }
    CenterOfMassResult r;
    // The centroid is divided by the size of the whole volume, not of the region, so it stays in
    // whole-volume coordinates. With no weight, from black voxels or an empty region, it is 0
    // instead of a division by zero.
    for (int axis = 0; axis < 3; ++axis) r.centroid[axis] = w != 0 ? m[axis] / w / d[axis] : 0.0;
    r.mean = n != 0 ? w / n : 0.0;
    return r;
}

void ExpectNear(const std::array<double, 3>& got, const double want[3], const char* what)
{
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], want[axis], 1e-12) << what << " axis " << axis;
}

} // namespace

TEST(CenterOfMass, TheCentroidIsTheWeightedMeanOfTheVoxelCentres)
{
    FilterParamList_cls list(nullptr, 0);
    FilterCenterOfMass_cls& entry = AddCenterOfMass(list);
    const uint32_t dims[3] = {7, 5, 20};
    const size_t count = 7 * 5 * 20;
    std::vector<uint8_t> single(count, 0);
    // The index of voxel (3, 1, 12) with x running fastest: 3 + 7 * (1 + 60) = 430. Its centre
    // lies half a voxel further on, hence 3.5 / 7 on x, and its 40 is spread over 700 voxels in
    // the mean.
    single[3 + 7 * (1 + 5 * 12)] = 40;
    struct Case {
        const char* what;
        std::vector<uint8_t> voxels;
        std::array<double, 3> centroid;
        double mean;
    };
    const Case cases[] = {
        {"zeros", std::vector<uint8_t>(count, 0), {0, 0, 0}, 0.0},
        {"one voxel at (3, 1, 12)", single, {3.5 / 7, 1.5 / 5, 12.5 / 20}, 40.0 / count},
        {"uniform 255", std::vector<uint8_t>(count, 255), {0.5, 0.5, 0.5}, 255.0},
    };
    vxtest::ScopedThreadCount threads(3);
    // Each case is stored under a frame of its own, so the last one is still there as frame 2 when
    // the text is checked.
    int32_t frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry.Compute(frame, c.voxels.data(), dims);
        // Compute must leave the process-wide busy flag at 0, or the text would go on saying that
        // it is calculating.
        EXPECT_EQ(FilterBusyFlag.load(), 0);
        const std::array<double, 3> got = entry.GetCentroid(frame);
        ExpectNear(got, c.centroid.data(), c.what);
        EXPECT_DOUBLE_EQ(entry.GetMeanValue(frame), c.mean);
        ++frame;
    }
    // The text shows what the views made current: frame 2, uniform 255.
    const double centre[3] = {0, 0, 0}, size[3] = {1, 1, 1};
    entry.MakeFrameCurrent(2, centre, size);
    entry.UpdateDisplay();
    EXPECT_EQ(entry.GetDisplayText(), wxT("<0.50000, 0.50000, 0.50000>\n255.00 (100.000%)"));

    // Random voxels against the sum voxel by voxel, on every thread count
    // the same doubles to the last bit.
    const std::vector<uint8_t> noise = MassNoise(count, 9);
    const int32_t lo[3] = {0, 0, 0}, hi[3] = {7, 5, 20};
    const CenterOfMassResult want = ReferenceMass(noise, dims, lo, hi);
    std::vector<std::array<double, 4>> results;
    // Sixteen threads are more than the three slabs that twenty slices give, so some have nothing
    // to do.
    for (int n : {1, 2, 3, 16}) {
        vxtest::ScopedThreadCount count(n);
        entry.Compute(7, noise.data(), dims);
        const auto c = entry.GetCentroid(7);
        results.push_back({c[0], c[1], c[2], entry.GetMeanValue(7)});
    }
    // This compares exactly, without a tolerance: floating-point sums depend on the order of
    // adding, so that order must not change with the number of threads.
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    ExpectNear(entry.GetCentroid(7), want.centroid, "noise");
    EXPECT_NEAR(entry.GetMeanValue(7), want.mean, 1e-12);
    // Frame 5 lies between the frames computed so far, 0 to 2 and 7; such a gap reads as zeros.
    EXPECT_EQ(entry.GetCentroid(5), (std::array<double, 3>{0, 0, 0})) << "a frame never computed";

    // Switched off, nothing is measured and the tables stay.
    entry.GetData()->SetValid(false);
    // Frame 0 still holds the black case with mean 0. Had the noise been measured, its mean would
    // show up there.
    entry.Compute(0, noise.data(), dims);
    EXPECT_EQ(entry.GetMeanValue(0), 0.0);
}

TEST(CenterOfMass, TwentySlicesAreSlabsOfEightEightAndFour)
{
    using Slabs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(CenterOfMassSlabs(0, 20), (Slabs{{0, 8}, {8, 16}, {16, 20}}));
    // Slabs are counted from the start of the range, not from multiples of eight: 3 to 11 is one
    // slab, not 3 to 8 and 8 to 11.
    EXPECT_EQ(CenterOfMassSlabs(3, 11), (Slabs{{3, 11}}));
    EXPECT_TRUE(CenterOfMassSlabs(5, 5).empty());
    EXPECT_TRUE(CenterOfMassSlabs(30, 2).empty()) << "an inverted range has no slabs, not a negative count";
}

TEST(CenterOfMass, AClippingBoxOnItsNameNarrowsTheRegion)
{
    FilterParamList_cls list(nullptr, 0);
    const uint32_t dims[3] = {10, 10, 10};
    const std::vector<uint8_t> noise = MassNoise(1000, 4);
    FilterCenterOfMass_cls& entry = AddCenterOfMass(list);
    entry.Compute(0, noise.data(), dims);
    // Measured before any clipping box exists, as the value that an unrelated box must leave
    // alone.
    const auto whole = entry.GetCentroid(0);

    // Aimed at another name: no effect.
    AddClipBox(list, wxT("Somebody"), {0.0, 0.0, 0.0, 0.5, 0.5, 0.5});
    entry.Compute(1, noise.data(), dims);
    EXPECT_EQ(entry.GetCentroid(1), whole);

    // Aimed at its name: the lower half on x only, in whole-volume coordinates.
    AddClipBox(list, entry.GetFilterName(), {0.0, 0.0, 0.0, 0.5, 1.0, 1.0});
    entry.Compute(2, noise.data(), dims);
    // The box ends at 0.5 on x, and 0.5 * 10 = 5 is the first voxel left out.
    const int32_t lo[3] = {0, 0, 0}, hi[3] = {5, 10, 10};
    const CenterOfMassResult want = ReferenceMass(noise, dims, lo, hi);
    ExpectNear(entry.GetCentroid(2), want.centroid, "narrowed");
    // Noise in the lower half has its centre near 0.25 of the whole volume. Measured relative to
    // the region it would come out near 0.5.
    EXPECT_LT(entry.GetCentroid(2)[0], 0.5);
    EXPECT_NEAR(entry.GetMeanValue(2), want.mean, 1e-12);
}

TEST(CenterOfMass, EmptyInvertedAndOutOfRangeRegionsRunClean)
{
    const uint32_t dims[3] = {6, 6, 30};
    const std::vector<uint8_t> noise = MassNoise(6 * 6 * 30, 2);
    struct Case {
        const char* what;
        std::array<double, 6> box;
        bool empty;
    };
    const Case cases[] = {
        {"inverted z over many slabs", {0.0, 0.0, 0.9, 1.0, 1.0, 0.1}, true},
        {"empty on x", {0.5, 0.0, 0.0, 0.5, 1.0, 1.0}, true},
        {"beyond 0..1 is the whole volume", {-3.0, -0.5, -1.0, 4.0, 1.5, 9.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterParamList_cls list(nullptr, 0);
        FilterCenterOfMass_cls& entry = AddCenterOfMass(list);
        AddClipBox(list, wxT("All"), c.box);
        // A single high frame number makes the tables grow in one step, to 70000 + 1 entries.
        entry.Compute(70000, noise.data(), dims);
        EXPECT_EQ(entry.GetTableLength(), 70001u) << "the tables grow with the scene";
        if (c.empty) {
            EXPECT_EQ(entry.GetCentroid(70000), (std::array<double, 3>{0, 0, 0}));
            EXPECT_EQ(entry.GetMeanValue(70000), 0.0);
        } else {
            const int32_t lo[3] = {0, 0, 0}, hi[3] = {6, 6, 30};
            ExpectNear(entry.GetCentroid(70000), ReferenceMass(noise, dims, lo, hi).centroid, c.what);
        }
    }
}

TEST(CenterOfMass, TheTextShowsEitherCoordinatesAndTheEntryReadsBack)
{
    FilterParamList_cls list(nullptr, 1);
    FilterCenterOfMass_cls& entry = AddCenterOfMass(list);
    // Before any frame is computed the coordinates print as negative zeros and the mean as None.
    EXPECT_EQ(entry.GetDisplayText(), wxT("<-0.00000, -0.00000, -0.00000>\nNone"));
    EXPECT_FALSE(entry.ModifiesVoxels());
    EXPECT_EQ(entry.GetSignature(), wxT("CenterOfMass::"));

    // Three quarters along x of a 4 x 2 x 2 volume: voxels 2 and 3 of each row.
    const uint32_t dims[3] = {4, 2, 2};
    std::vector<uint8_t> voxels(16, 0);
    // The four rows are the 2 x 2 lines along x. The lit centres 2.5 and 3.5 average 3, and 3 / 4
    // = 0.75; the mean is 800 / 16 = 50, which is 19.608% of 255.
    for (size_t row = 0; row < 4; ++row) voxels[row * 4 + 2] = voxels[row * 4 + 3] = 100;
    entry.Compute(3, voxels.data(), dims);
    entry.GetCenterData().type.value = FilterCenterOfMassData_cls::kTypeDisplay;
    // Display coordinates are measured from the centre of the box: 0.75 is a quarter of the size
    // above the middle, and 0.25 * 2 = 0.5. On y and z the centroid is in the middle and gives 0.
    const double centre[3] = {0, 0, 0}, size[3] = {2, 2, 2};
    entry.MakeFrameCurrent(3, centre, size);
    entry.UpdateDisplay();
    EXPECT_EQ(entry.GetDisplayText(), wxT("<0.50000, 0.00000, 0.00000>\n50.00 (19.608%)"));
    // Only the text is made anew here; the stored measure serves both kinds of coordinates.
    entry.GetCenterData().type.value = FilterCenterOfMassData_cls::kTypeNormalised;
    entry.UpdateDisplay();
    EXPECT_EQ(entry.GetDisplayText(), wxT("<0.75000, 0.50000, 0.50000>\n50.00 (19.608%)"));
    entry.GetCenterData().type.value = 7;
    entry.UpdateDisplay();
    EXPECT_EQ(entry.GetDisplayText(), wxT("<0.75000, 0.50000, 0.50000>\n50.00 (19.608%)")) << "an unknown type keeps it";
    // The flag is raised by hand for one update and lowered again at once, since it is shared by
    // the whole process. The text keeps the busy message until the next update.
    FilterBusyFlag.store(1);
    entry.UpdateDisplay();
    FilterBusyFlag.store(0);
    EXPECT_EQ(entry.GetDisplayText(), wxT("now calculating..."));

    // The block: tag, the three items, "--END"; read back as the same entry.
    entry.GetCenterData().type.value = 1;
    const wxString text = list.ToText();
    EXPECT_EQ(entry.ToText(), wxT("--CenterOfMass\nFilterValid=1\nFilterName=") + entry.GetFilterName() +
                                  wxT("\nCenterOfMassType=1\n--END\n"));
    FilterParamList_cls read(nullptr, 2);
    filtertest::ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<FilterCenterOfMass_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCenterData().type.value, 1u);
    EXPECT_EQ(read.ToText(), text);
}
