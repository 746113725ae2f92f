// The fix-position entry: the shift it finds between frames (checked against
// a cost summed voxel by voxel here), its reference bookkeeping, "Copy
// Result" as step keys in one undo step, and the mean shift the views use.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/DF3Seq.h"
#include "core/SceneTime.h"
#include "filters/FilterCommands.h"
#include "filters/FilterFixPosition.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FixPositionSearch.h"
#include "support/ScopedThreadCount.h"

namespace {

// Voxel counts along each axis. The fields must stay in x, y, z order with nothing between them,
// because data() hands out the address of x and its readers take y and z as the next two values.
struct FixDims {
    uint32_t x, y, z;
    const uint32_t* data() const { return &x; }
    // The cast comes first so that the whole product is worked out in size_t rather than in 32
    // bits.
    size_t count() const { return static_cast<size_t>(x) * y * z; }
};

// A soft ball of density around the centre: the cost falls towards the true
// shift from every side, as it does for real blobs.
std::vector<uint8_t> Blob(const FixDims& d, double cx, double cy, double cz, double radius = 5.0)
{
    std::vector<uint8_t> v(d.count());
    for (uint32_t z = 0; z < d.z; ++z)
        for (uint32_t y = 0; y < d.y; ++y)
            for (uint32_t x = 0; x < d.x; ++x) {
                // The squared distance to the centre drives a Gaussian whose sigma is the radius.
                // At the centre the value is 255; with the default radius of 5, a voxel 5 away
                // holds 255 * exp(-0.5) = 154.6, cut down to 154.
                const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz);
                // x runs fastest, then y, then z. BruteCost and the stripe volume further down
                // index the same way, so a change of order here has to be made there too.
                v[x + static_cast<size_t>(d.x) * (y + static_cast<size_t>(d.y) * z)] =
                    static_cast<uint8_t>(255.0 * std::exp(-r2 / (2.0 * radius * radius)));
            }
    return v;
}

// The cost of a shift summed voxel by voxel over the same region the entry
// compares: margins 10 on x and y, 10 or 5 on z; reads outside the
// reference take the nearest voxel inside.
int64_t BruteCost(const std::vector<uint8_t>& cur, const std::vector<uint8_t>& ref, const FixDims& d, int sx, int sy,
                  int sz)
{
    // With 16 slices the margin is 5 and z runs from 5 to 10, six slices; a margin of 10 would
    // leave nothing to compare.
    const int64_t mz = d.z < 100 ? 5 : 10;
    // The upper ends are exclusive and signed. At 20 voxels or fewer x1 is not above x0, so the
    // loops do not run and the cost is 0.
    const int64_t x0 = 10, x1 = static_cast<int64_t>(d.x) - 10;
    const int64_t y0 = 10, y1 = static_cast<int64_t>(d.y) - 10;
    const int64_t z0 = mz, z1 = static_cast<int64_t>(d.z) - mz;
    // Coordinates are clamped one by one before the index is formed. A shift of -10 on z with a
    // margin of 5 asks for slice -5 and gets slice 0.
    auto at = [&](const std::vector<uint8_t>& v, int64_t x, int64_t y, int64_t z) {
        x = std::clamp<int64_t>(x, 0, d.x - 1);
        y = std::clamp<int64_t>(y, 0, d.y - 1);
        z = std::clamp<int64_t>(z, 0, d.z - 1);
        return static_cast<int64_t>(v[static_cast<size_t>(x + d.x * (y + static_cast<int64_t>(d.y) * z))]);
    };
    int64_t sum = 0;
    // The current frame is read in place and the reference at the shifted place. A blob that went
    // from x = 20 to x = 23 therefore matches at sx = -3: a shift points back to where the content
    // came from.
    for (int64_t z = z0; z < z1; ++z)
        for (int64_t y = y0; y < y1; ++y)
            for (int64_t x = x0; x < x1; ++x) sum += std::llabs(at(cur, x, y, z) - at(ref, x + sx, y + sy, z + sz));
    return sum;
}

// Every cost the search computed equals the summed one, and its answer is no
// worse than any neighbour (unless it stopped at the reach).
void ExpectCostsMatchBruteForce(const FixPositionSearch_cls& search, const std::array<int32_t, 3>& p,
                                const std::vector<uint8_t>& cur, const std::vector<uint8_t>& ref, const FixDims& d)
{
    // Counts the shifts in the cube from -10 to 10 that have a cost. Comparing it with the
    // search's own count afterwards shows that the search claims no computed shift that this loop
    // could not see.
    int checked = 0;
    for (int sz = -10; sz <= 10; ++sz)
        for (int sy = -10; sy <= 10; ++sy)
            for (int sx = -10; sx <= 10; ++sx) {
                const int64_t cost = search.GetCost(sx, sy, sz);
                if (cost == FixPositionSearch_cls::kUnknown) continue;
                // An ASSERT in a helper leaves only the helper, so the calling test goes on with
                // its next case after a mismatch.
                ASSERT_EQ(cost, BruteCost(cur, ref, d, sx, sy, sz)) << sx << " " << sy << " " << sz;
                ++checked;
            }
    EXPECT_EQ(checked, search.GetComputedCount());
    // At the reach, one of the six neighbours would lie at 11 or -11, outside the cube, so the
    // comparison with neighbours is left out there.
    const bool atReach = std::abs(p[0]) >= 10 || std::abs(p[1]) >= 10 || std::abs(p[2]) >= 10;
    if (atReach) return;
    const int64_t here = search.GetCost(p[0], p[1], p[2]);
    const int steps[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // Less or equal, not less: equal costs next to the answer are allowed, as in flat regions.
    for (const auto& s : steps) EXPECT_LE(here, search.GetCost(p[0] + s[0], p[1] + s[1], p[2] + s[2]));
}

// Shared set-up for the tracking tests. GoogleTest builds a new fixture object for each test, so
// the list starts without entries and the thread count is set again every time.
class FixPosition : public testing::Test {
protected:
    FilterFixPosition_cls& AddEntry(FilterParamList_cls& target)
    {
        // The settings object is only a template for CreateFilter and ends with this function,
        // while the returned reference points to the entry made for the target list. That list has
        // to outlive the reference.
        FilterFixPositionData_cls settings(&target, true);
        auto* entry = dynamic_cast<FilterFixPosition_cls*>(settings.CreateFilter(-1, target));
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(entry, nullptr);
        // Entries are created with the calculation off, and Track would then only store references
        // and leave each shift at 0.
        entry->SetDoCalc(true);
        return *entry;
    }
    std::array<double, 3> Shift(FilterFixPosition_cls& entry, int32_t frame) { return entry.GetShift(frame); }

    FilterParamList_cls list{nullptr, 0};
    vxtest::ScopedThreadCount threads{4};
};

} // namespace

TEST_F(FixPosition, ShiftsOfBlobsMatchTheSummedCostAsOneTable)
{
    struct Case {
        const char* name;
        FixDims dims;
        std::array<double, 3> from, to;
        std::array<bool, 3> axes;
        std::array<double, 3> expected;
    };
    // Wide enough that the margins of 10, 10 and 5 leave 28 x 24 x 14 voxels to compare.
    const FixDims box{48, 44, 24};
    const std::vector<Case> cases = {
        {"identical frames", box, {24, 22, 12}, {24, 22, 12}, {true, true, true}, {0, 0, 0}},
        {"moving +3 on x gives -3", box, {20, 22, 12}, {23, 22, 12}, {true, true, true}, {-3, 0, 0}},
        {"moving -2 on y gives +2", box, {24, 23, 12}, {24, 21, 12}, {true, true, true}, {0, 2, 0}},
        {"Y axis off stores 0 on y", box, {22, 20, 12}, {24, 22, 12}, {true, false, true}, {-2, 0, 0}},
        {"z motion with the margin of 5", FixDims{64, 64, 16}, {32, 32, 6}, {32, 32, 9}, {true, true, true}, {0, 0, -3}},
    };
    // A case gets a list and an entry of its own, so no reference frame from the previous case can
    // take part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterParamList_cls own(nullptr, 0);
        FilterFixPosition_cls& entry = AddEntry(own);
        for (int axis = 0; axis < 3; ++axis) entry.FixData().trackingAxis.flags[axis] = c.axes[static_cast<size_t>(axis)];
        // Expected shifts are from minus to, for example 20 - 23 = -3. Whole-voxel moves give both
        // blobs the same values, and the margins keep these small shifts inside the volume, so the
        // cost at the true shift is exactly 0.
        const auto first = Blob(c.dims, c.from[0], c.from[1], c.from[2]);
        const auto second = Blob(c.dims, c.to[0], c.to[1], c.to[2]);
        entry.Track(0, first.data(), c.dims.data());
        entry.Track(1, second.data(), c.dims.data());
        EXPECT_EQ(Shift(entry, 0), (std::array<double, 3>{0, 0, 0})) << "frame 0 only becomes the reference";
        EXPECT_EQ(Shift(entry, 1), c.expected);
        // The search itself moves along every axis, switched off or not.
        std::array<int32_t, 3> p;
        // Worked out from the blob centres, not read from the entry: with the Y axis off the
        // stored shift is (-2, 0, 0), while the search ended at (-2, -2, 0), and it is that end
        // point whose neighbours are checked.
        for (int axis = 0; axis < 3; ++axis)
            p[static_cast<size_t>(axis)] = static_cast<int32_t>(std::lround(c.from[static_cast<size_t>(axis)] -
                                                                           c.to[static_cast<size_t>(axis)]));
        ExpectCostsMatchBruteForce(entry.GetSearch(), p, second, first, c.dims);
    }
}

TEST_F(FixPosition, AJumpBeyondTheReachStaysWithinTenAndSmallVolumesCompareNothing)
{
    // The centres lie 15 apart, so the true shift of -15 is out of reach. The wider radius of 8
    // makes the two blobs overlap, which leaves the cost a slope to follow.
    const FixDims d{64, 40, 20};
    FilterFixPosition_cls& entry = AddEntry(list);
    const auto first = Blob(d, 20, 20, 10, 8.0);
    const auto second = Blob(d, 35, 20, 10, 8.0);
    entry.Track(0, first.data(), d.data());
    entry.Track(1, second.data(), d.data());
    const auto shift = Shift(entry, 1);
    for (double component : shift) EXPECT_LE(std::abs(component), 10.0);
    EXPECT_LT(shift[0], 0.0) << "it went the right way";

    // 20 voxels or fewer along x: the region is empty, every cost 0, no shift.
    const FixDims narrow{20, 40, 20};
    FilterParamList_cls other(nullptr, 0);
    FilterFixPosition_cls& small = AddEntry(other);
    // These blobs do differ by 3 voxels on x. The zero shift therefore comes from the empty region
    // and not from equal frames.
    const auto a = Blob(narrow, 8, 20, 10);
    const auto b = Blob(narrow, 11, 20, 10);
    small.Track(0, a.data(), narrow.data());
    small.Track(1, b.data(), narrow.data());
    EXPECT_EQ(Shift(small, 1), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(small.GetSearch().GetCost(0, 0, 0), 0);
}

TEST_F(FixPosition, ReferenceBookkeepingOutOfOrderDisabledAndResizedFrames)
{
    const FixDims d{48, 44, 24};
    FilterFixPosition_cls& entry = AddEntry(list);
    const auto at20 = Blob(d, 20, 22, 12);
    const auto at22 = Blob(d, 22, 22, 12);
    const auto at25 = Blob(d, 25, 22, 12);

    // Out of order: frame 2 after frame 0 only becomes the reference.
    entry.Track(0, at20.data(), d.data());
    // Only the direct successor of the last tracked frame is compared. Frame 2 follows frame 0
    // here, so its shift stays 0 although the blob moved by 2.
    entry.Track(2, at22.data(), d.data());
    EXPECT_EQ(Shift(entry, 2), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(entry.GetLastTrackedFrame(), 2);
    entry.Track(3, at25.data(), d.data());
    EXPECT_EQ(Shift(entry, 3), (std::array<double, 3>{-3, 0, 0})) << "compared with frame 2";

    // Switched off: nothing changes, not even the reference.
    entry.GetData()->SetValid(false);
    // The blob at 20 is passed while the entry is off, so that a wrongly updated reference would
    // show: the next comparison has to give 25 - 22 = 3, not 20 - 22 = -2.
    entry.Track(4, at20.data(), d.data());
    EXPECT_EQ(entry.GetLastTrackedFrame(), 3);
    EXPECT_EQ(Shift(entry, 4), (std::array<double, 3>{0, 0, 0}));
    entry.GetData()->SetValid(true);
    entry.Track(4, at22.data(), d.data());
    EXPECT_EQ(Shift(entry, 4), (std::array<double, 3>{3, 0, 0})) << "compared with frame 3, kept while off";

    // Without "Do Calc" frames only become references.
    entry.SetDoCalc(false);
    // The frame still counts as tracked, so that switching the calculation on later has a current
    // reference to start from.
    entry.Track(5, at25.data(), d.data());
    EXPECT_EQ(Shift(entry, 5), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(entry.GetLastTrackedFrame(), 5);

    // A frame of other dimensions becomes the new reference without a search.
    entry.SetDoCalc(true);
    const FixDims bigger{52, 44, 24};
    const auto other = Blob(bigger, 20, 22, 12);
    // Frame 6 does follow frame 5, so the change in width from 48 to 52 is the only thing that
    // prevents a comparison here.
    entry.Track(6, other.data(), bigger.data());
    EXPECT_EQ(Shift(entry, 6), (std::array<double, 3>{0, 0, 0}));
    const auto moved = Blob(bigger, 22, 22, 12);
    // The frame of the new size now serves as reference: 20 - 22 = -2.
    entry.Track(7, moved.data(), bigger.data());
    EXPECT_EQ(Shift(entry, 7), (std::array<double, 3>{-2, 0, 0}));
}

TEST_F(FixPosition, ABrightLargeVolumeNeedsSixtyFourBitSums)
{
    // Stripes one voxel wide along x, the second frame moved by one: the cost
    // of no shift is 255 for each of some 13 million voxels, past what 32 bits
    // hold; a wrapped sum would have kept (0, 0, 0).
    const FixDims d{256, 256, 256};
    std::vector<uint8_t> first(d.count()), second(d.count());
    // Values depend on x alone, which k % d.x recovers because x runs fastest. With a period of
    // two, a shift of +1 fits as well as -1, so the expected result also pins which of the two the
    // search settles on.
    for (size_t k = 0; k < first.size(); ++k) {
        const size_t x = k % d.x;
        first[k] = x % 2 == 0 ? 255 : 0;
        second[k] = x % 2 == 1 ? 255 : 0;
    }
    FilterFixPosition_cls& entry = AddEntry(list);
    entry.Track(0, first.data(), d.data());
    entry.Track(1, second.data(), d.data());
    EXPECT_EQ(Shift(entry, 1), (std::array<double, 3>{-1, 0, 0}));
    const int64_t none = entry.GetSearch().GetCost(0, 0, 0);
    // Margins of 10 leave 236 voxels per axis, and 255 * 236 * 236 * 236 = 3351785280. In signed
    // 32 bits that would wrap to -943182016, which looks cheaper than the perfect match at 0. The
    // first factor is 64 bits wide so that this product does not wrap either.
    EXPECT_EQ(none, int64_t{255} * 236 * 236 * 236);
    EXPECT_GT(none, int64_t{INT32_MAX});
}

TEST_F(FixPosition, OneTwoAndEightThreadsFindTheSameShiftsAndCosts)
{
    const FixDims d{56, 48, 28};
    const auto first = Blob(d, 24, 22, 12);
    const auto second = Blob(d, 28, 20, 14);
    std::vector<int64_t> reference;
    std::array<double, 3> referenceShift{};
    // The single-threaded run comes first and becomes the baseline for the runs with 2 and 8
    // threads.
    for (int count : {1, 2, 8}) {
        SCOPED_TRACE(count);
        vxtest::ScopedThreadCount scoped(count);
        FilterParamList_cls own(nullptr, 0);
        FilterFixPosition_cls& entry = AddEntry(own);
        entry.Track(0, first.data(), d.data());
        entry.Track(1, second.data(), d.data());
        // All 21 * 21 * 21 = 9261 shifts are recorded, including those marked kUnknown. Equal
        // lists thus mean that the same shifts were visited, not just that the costs agree.
        std::vector<int64_t> costs;
        for (int sz = -10; sz <= 10; ++sz)
            for (int sy = -10; sy <= 10; ++sy)
                for (int sx = -10; sx <= 10; ++sx) costs.push_back(entry.GetSearch().GetCost(sx, sy, sz));
        if (reference.empty()) {
            reference = costs;
            referenceShift = Shift(entry, 1);
            // Only the baseline needs the literal answer, 24 - 28, 22 - 20 and 12 - 14, as the
            // later runs are held equal to it.
            EXPECT_EQ(referenceShift, (std::array<double, 3>{-4, 2, -2}));
            continue;
        }
        EXPECT_EQ(costs, reference);
        EXPECT_EQ(Shift(entry, 1), referenceShift);
    }
}

TEST_F(FixPosition, ABatchSizeOutsideOneToSixteenIsHeldInside)
{
    // Both limits and values beyond them: -3 and 0 give 1, 40 gives 16, and 1 and 16 stay as they
    // are.
    for (int raw : {-3, 0, 1, 16, 40}) {
        vxtest::ScopedThreadCount scoped(raw);
        EXPECT_EQ(GetFilterBatchSize(), std::clamp(raw, 1, 16)) << raw;
    }
}

namespace {

// A slot with a scene clock, so that "Copy Result" and the mean shift see the
// scene's length and its time remap.
class FixPositionScene : public FixPosition {
protected:
    void SetUp() override { SetLength(3); }
    // Key times snap to frames of the program-wide frame step, which follows
    // the scene length.
    void SetLength(int32_t n)
    {
        // Both have to be told the same length: the scene clock maps frames to times, and the
        // program-wide count sets the step that key times snap to.
        time.SetSceneLength(n);
        SetFrameCount(n);
    }
    // The frame count outlives the fixture, so it is put back for tests that run later.
    void TearDown() override { SetFrameCount(1); }

    // A blob moving along x by the given steps, tracked frame by frame.
    void TrackSteps(FilterFixPosition_cls& entry, const std::vector<double>& xs, const FixDims& d)
    {
        for (size_t i = 0; i < xs.size(); ++i) {
            // Frames are numbered from 0 without gaps, which Track needs in order to compare each
            // frame with the one before.
            const auto volume = Blob(d, xs[i], 16, 8);
            entry.Track(static_cast<int32_t>(i), volume.data(), d.data());
        }
    }

    // Declaration order matters: the slot takes the clock's address and the list takes the slot's,
    // so the clock has to be built first and destroyed last.
    SceneTime_cls time;
    DF3Seq_cls slot{0, nullptr, &time};
    FilterParamList_cls sceneList{&slot};
};

} // namespace

TEST_F(FixPositionScene, CopyResultWritesStepKeysAtEveryChangeAsOneUndoStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    FilterFixPosition_cls& entry = AddEntry(sceneList);
    const FixDims d{48, 32, 16};
    // These positions give the shifts 0, -1, -1, 0 for frames 0 to 3.
    TrackSteps(entry, {20, 21, 22, 22}, d);
    ASSERT_EQ(Shift(entry, 1), (std::array<double, 3>{-1, 0, 0}));
    ASSERT_EQ(Shift(entry, 3), (std::array<double, 3>{0, 0, 0}));

    Parameter_cls& parameter = *entry.GetParameter();
    ASSERT_EQ(parameter.GetKeyCount(), 1);
    // Positions are compared with this saved value, not with 0, so commands already in the history
    // make no difference.
    const int32_t before = history.GetPosition();
    entry.CopyResult();
    const int32_t after = history.GetPosition();
    EXPECT_GT(after, before);
    ASSERT_EQ(parameter.GetKeyCount(), 3);
    // Frame 2 repeats the -1 of frame 1 and gets no key, since a STEP key holds its value until
    // the next one. Keys remain for frames 0, 1 and 3 of a scene of length 3, at times 0, 1/3 and
    // 1.
    const double times[3] = {0.0, 1.0 / 3.0, 1.0};
    const double xs[3] = {0.0, -1.0, 0.0};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(parameter.GetKeyTime(i), times[i]);
        EXPECT_EQ(parameter.GetKey(i)->type, KeyFrameType::STEP);
        EXPECT_EQ(parameter.GetKeyValues(i)[0], xs[i]);
    }
    EXPECT_TRUE(parameter.IsTimeDependent());
    // Reads the parameter at every frame, so the frame without a key of its own is covered as
    // well.
    for (int32_t frame = 0; frame <= 3; ++frame)
        EXPECT_EQ(parameter.Evaluate(frame / 3.0)[0], Shift(entry, frame)[0]) << "frame " << frame;

    // The same result again is no edit.
    entry.CopyResult();
    EXPECT_EQ(history.GetPosition(), after);

    // One undo takes every key back.
    ASSERT_TRUE(history.Undo());
    // Back at the saved position after a single Undo: the three keys and the time-dependent flag
    // were recorded as one step.
    EXPECT_EQ(history.GetPosition(), before);
    ASSERT_EQ(parameter.GetKeyCount(), 1);
    EXPECT_EQ(parameter.GetKeyValues(0)[0], 0.0);
    EXPECT_FALSE(parameter.IsTimeDependent());
    history.Redo();
    EXPECT_EQ(parameter.GetKeyCount(), 3);
}

TEST_F(FixPositionScene, MeanShiftSumsTheKeysUpToTheFrameAndSkipsRemappedFractions)
{
    // Has to come before CopyResult, because the key times are derived from the scene length.
    SetLength(4);
    FilterFixPosition_cls& entry = AddEntry(sceneList);
    const FixDims d{100, 32, 16};
    // One voxel per frame gives a shift of -1 for frames 1 to 4 and 0 for frame 0.
    TrackSteps(entry, {40, 41, 42, 43, 44}, d);
    entry.CopyResult();

    // Starts at 9 so that a component left unwritten would be noticed.
    double out[3] = {9, 9, 9};
    // The sum up to frame 4 is -4 voxels, and dividing by the width of 100 gives -0.04. Up to
    // frame 2 it is -2 voxels, hence -0.02.
    entry.GetMeanShift(out, 4, 4, d.data());
    EXPECT_NEAR(out[0], -0.04, 1e-12);
    EXPECT_EQ(out[1], 0.0);
    entry.GetMeanShift(out, 2, 4, d.data());
    EXPECT_NEAR(out[0], -0.02, 1e-12);
    // One dimension of 0 is enough for a zero result, even though the width is still 100.
    const uint32_t empty[3] = {100, 0, 16};
    entry.GetMeanShift(out, 4, 4, empty);
    EXPECT_EQ(out[0], 0.0);

    // The list answers for its first valid fix-position entry; without one
    // the offset stays as it was.
    double offset[3] = {7, 7, 7};
    EXPECT_TRUE(sceneList.GetMeanFixPosition(offset, 4, 4, d.data()));
    EXPECT_NEAR(offset[0], -0.04, 1e-12);
    entry.GetData()->SetValid(false);
    double kept[3] = {7, 7, 7};
    EXPECT_FALSE(sceneList.GetMeanFixPosition(kept, 4, 4, d.data()));
    EXPECT_EQ(kept[0], 7.0);
    entry.GetData()->SetValid(true);

    // Data frames 0, 0.5, 1, 1.5, 2: only scene frames 0, 2 and 4 count.
    time.useTimeRemap.flag = true;
    const double zero = 0.0, two = 2.0;
    // The remap runs linearly from data frame 0 at time 0 to data frame 2 at time 1, so scene
    // frame f shows data frame f / 2.
    time.timeRemap.ClearKeys(&zero);
    KeyFrame_cls start(1);
    start.Set(0.0, KeyFrameType::LINEAR, &zero, nullptr, nullptr, false);
    time.timeRemap.OverwriteKey(0, start);
    time.timeRemap.InsertKey(1.0, &two, KeyFrameType::LINEAR, nullptr, nullptr);
    time.timeRemap.SetTimeDependentFlag(true);
    // Checks the set-up itself; without a fractional data frame the last expectation would prove
    // nothing about skipping.
    ASSERT_NEAR(time.GetDataFrame(1), 0.5, 1e-9);
    entry.GetMeanShift(out, 4, 4, d.data());
    // Frames 0, 2 and 4 contribute 0, -1 and -1 voxels, so -2 / 100, where the same keys gave
    // -0.04 without the remap.
    EXPECT_NEAR(out[0], -0.02, 1e-12);
}

TEST_F(FixPositionScene, TheAddCommandAndTheTextFormKeepTheAxesButNotTheShifts)
{
    CommandHistory_cls& history = GetCommandHistory();
    // The command is handed over to the history, which is what allows the Undo at the end to take
    // the entry away again.
    PushMenuAdd(history, sceneList, std::make_unique<ComFixPositionParamAdd_cls>(&sceneList, -1, nullptr));
    ASSERT_EQ(sceneList.GetCount(), 1);
    auto* entry = dynamic_cast<FilterFixPosition_cls*>(sceneList.GetAt(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->IsDoCalc()) << "off at creation";
    EXPECT_EQ(entry->GetSignature(), wxT("FixPosition::1"));
    // Y is switched off because a flag in the middle shows up a wrong order or a lost value in the
    // written "1 0 1".
    entry->FixData().trackingAxis.flags[1] = false;
    entry->GetParameter()->SetTimeDependentFlag(true);
    const double key[3] = {-2.0, 0.0, 1.0};
    entry->GetParameter()->InsertKey(0.5, key, KeyFrameType::STEP, nullptr, nullptr);

    const wxString text = sceneList.ToText();
    EXPECT_NE(text.Find(wxT("--FixPosition")), wxNOT_FOUND);
    EXPECT_NE(text.Find(wxT("TrackingAxisOnOff=1 0 1")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxT("Parameter_FixPosition")), wxNOT_FOUND) << text;

    // A second list reads the text, so what is checked below can only have come from the text and
    // not from the first entry.
    FilterParamList_cls read(&slot);
    std::istringstream stream(std::string(text.utf8_str()));
    std::string line;
    while (std::getline(stream, line)) read.ReadSection(stream, wxString::FromUTF8(line));
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<FilterFixPosition_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->FixData().IsAxisTracked(1));
    EXPECT_TRUE(copy->FixData().IsAxisTracked(2));
    // The key the parameter starts with plus the inserted one. Only the number of keys and the
    // value are compared, not the time of 0.5.
    ASSERT_EQ(copy->GetParameter()->GetKeyCount(), 2);
    EXPECT_EQ(copy->GetParameter()->GetKeyValues(1)[0], -2.0);

    ASSERT_TRUE(history.Undo());
    // From here on the entry pointer must not be used, as its entry has left the list.
    EXPECT_EQ(sceneList.GetCount(), 0);
}
