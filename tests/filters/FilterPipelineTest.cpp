#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/PovVolume.h"

using namespace filtertest;

namespace {

constexpr uint32_t kDims[3] = {4, 3, 2};
constexpr size_t kCount = 24;

std::vector<uint8_t> Ramp()
{
    std::vector<uint8_t> voxels(kCount);
    for (size_t k = 0; k < kCount; ++k) voxels[k] = static_cast<uint8_t>(10 * k % 251);
    return voxels;
}

struct Pipeline : ::testing::Test {
    FilterParamList_cls list{nullptr, 0};
    std::vector<uint8_t> input = Ramp();
    std::vector<uint8_t> output = std::vector<uint8_t>(kCount, 7);

    void Apply(bool blend = false, double alpha = 0.0, const uint8_t* next = nullptr)
    {
        list.ApplyFilters(output.data(), input.data(), kDims, blend, alpha, next);
    }
};

} // namespace

TEST_F(Pipeline, EmptyListLeavesTheOutputUntouched)
{
    Apply();
    EXPECT_EQ(output, std::vector<uint8_t>(kCount, 7));
}

TEST_F(Pipeline, VolumeEntryCopiesTheInputValidOrNot)
{
    FilterBase_cls* volume = list.AddVolume(-1, nullptr);
    Apply();
    EXPECT_EQ(output, input);

    volume->GetData()->SetValid(false);
    output.assign(kCount, 7);
    Apply();
    EXPECT_EQ(output, input);
}

TEST_F(Pipeline, BlendsTheNextFrameInSinglePrecisionTruncated)
{
    list.AddVolume(-1, nullptr);
    input.assign(kCount, 100);
    std::vector<uint8_t> next(kCount, 200);
    next[1] = 101; // 75 + 25.25 = 100.25 truncates to 100
    Apply(true, 0.25, next.data());
    EXPECT_EQ(output[0], 125);
    EXPECT_EQ(output[1], 100);

    // Blending needs the flag, a weight and a next frame.
    for (auto [blend, alpha, withNext] : {std::tuple{false, 0.25, true}, {true, 0.0, true}, {true, 0.25, false}}) {
        output.assign(kCount, 7);
        Apply(blend, alpha, withNext ? next.data() : nullptr);
        EXPECT_EQ(output, input) << blend << " " << alpha << " " << withNext;
    }
}

TEST_F(Pipeline, FilterBeforeVolumeWritesTheOutputAndReadersAfterSeeLaterFilters)
{
    SmearFilter& blur = AddSmear(list, 1);
    list.AddVolume(-1, nullptr);
    SmearFilter& level = AddSmear(list, 5, true, kKindLevelAndGamma);
    IsoEntry& iso = AddIso(list);
    Apply();

    const auto blurred = SmearOutOfPlace(input, 1);
    EXPECT_EQ(output, blurred);
    EXPECT_EQ(iso.seen, SmearOutOfPlace(blurred, 5));
    ASSERT_EQ(blur.calls.size(), 1u);
    EXPECT_EQ(blur.calls[0].destination, output.data()); // no copy at the Volume entry
    ASSERT_EQ(level.calls.size(), 1u);
    EXPECT_NE(level.calls[0].destination, output.data());
}

TEST_F(Pipeline, InvalidFiltersAreSkippedButReadersStillSeeTheVoxels)
{
    SmearFilter& blur = AddSmear(list, 1, false);
    IsoEntry& iso = AddIso(list);
    iso.GetData()->SetValid(false);
    list.AddVolume(-1, nullptr);
    Apply();
    EXPECT_TRUE(blur.calls.empty());
    EXPECT_EQ(output, input);
    EXPECT_EQ(iso.seen, input);
}

TEST_F(Pipeline, WithoutVolumeEntryTheOutputIsNotWritten)
{
    AddSmear(list, 3);
    IsoEntry& iso = AddIso(list);
    Apply();
    EXPECT_EQ(output, std::vector<uint8_t>(kCount, 7));
    EXPECT_EQ(iso.seen, SmearOutOfPlace(input, 3));
}

// Two Volume entries with filters between them: the second filter's input is
// the output block the first wrote, so it must not also be its destination.
TEST_F(Pipeline, FiltersBetweenTwoVolumesNeverRunInPlace)
{
    struct Case {
        std::vector<int> layout; // >0 a filter adding that much, 0 a Volume entry
    };
    const std::vector<Case> cases = {
        {{1, 0, 2, 0}},
        {{1, 0, 2, 3, 0}},
        {{1, 2, 0, 3, 0, 4}},
        {{0, 1, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        list.RemoveAll();
        std::vector<SmearFilter*> filters;
        for (int step : c.layout) {
            if (step == 0) {
                list.AddVolume(-1, nullptr);
            } else {
                filters.push_back(&AddSmear(list, step));
            }
        }
        // Out of place, one after another, up to the last Volume entry.
        std::vector<uint8_t> expected = input;
        size_t lastVolume = 0;
        for (size_t i = 0; i < c.layout.size(); ++i)
            if (c.layout[i] == 0) lastVolume = i;
        for (size_t i = 0; i < lastVolume; ++i)
            if (c.layout[i] > 0) expected = SmearOutOfPlace(expected, c.layout[i]);

        for (bool blend : {false, true}) {
            output.assign(kCount, 7);
            const std::vector<uint8_t> next = input;
            Apply(blend, 0.5, blend ? next.data() : nullptr);
            EXPECT_EQ(output, expected) << "case " << (&c - cases.data()) << " blend " << blend;
            for (SmearFilter* filter : filters)
                for (const SmearCall& call : filter->calls) EXPECT_NE(call.destination, call.input);
        }
    }
}

TEST_F(Pipeline, OutputGoesToVolumeOnlyWhenNoVoxelFilterComesFirst)
{
    AddSmear(list);            // 0
    AddIso(list);              // 1
    list.AddVolume(-1, nullptr); // 2
    AddSmear(list, 1, false);  // 3: invalid, still blocks
    list.AddVolume(-1, nullptr); // 4
    AddSmear(list);            // 5
    const bool expected[] = {true, true, false, true, false, false};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(list.OutputGoesToVolume(i), expected[i]) << i;
}

TEST_F(Pipeline, ScratchBuffersFollowTheFrameSize)
{
    AddSmear(list, 1);
    AddSmear(list, 2);
    list.AddVolume(-1, nullptr);
    Apply();
    const uint32_t bigger[3] = {5, 5, 5};
    std::vector<uint8_t> bigInput(125, 40);
    std::vector<uint8_t> bigOutput(125, 0);
    list.ApplyFilters(bigOutput.data(), bigInput.data(), bigger, false, 0.0, nullptr);
    EXPECT_EQ(bigOutput, SmearOutOfPlace(SmearOutOfPlace(bigInput, 1), 2));
}
