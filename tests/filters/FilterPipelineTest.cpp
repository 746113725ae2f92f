/*
 * Checks what a filter list does to a block of voxels in ApplyFilters. A pass starts from the
 * input, blended with the next frame on request, runs the valid filters in order and brings the
 * state reached at the last Volume entry to the output; readers further down see later filters
 * that the output does not. Smear entries record the input and destination of their calls and iso
 * entries the voxels they were shown, so the tests can check the route as well as the result. The
 * last tests run the real filters one by one and ask for too much memory.
 */
#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/BlurGauss.h"
#include "filters/DataRotate.h"
#include "filters/InvDiffuse.h"
#include "filters/LayerColorCurve.h"
#include "filters/LevelAndGamma.h"
#include "filters/MorphOpenClose.h"
#include "filters/PovVolume.h"
#include "support/LimitedChild.h"
#include "support/RecordingPresenter.h"

using namespace filtertest;

namespace {

constexpr uint32_t kDims[3] = {4, 3, 2};
constexpr size_t kCount = 24;

std::vector<uint8_t> Ramp()
{
    std::vector<uint8_t> voxels(kCount);
    // The values run from 0 to 230 in tens, so all 24 differ and none equals the 7 that marks
    // output voxels not yet written.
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
    // Refilled, or the copy made by the first pass would hide a second pass that wrote nothing.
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
    // At weight 0.25 voxel 0 becomes 0.75 x 100 + 0.25 x 200 = 125.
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

// No filter stands between the blur and the Volume entry, so the blur can write straight into the
// output block. The level filter after the Volume entry needs another destination, or its change
// would show in the output; the iso entry below it sees both changes.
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

// Only a Volume entry sends voxels to the output; the filter still runs for the reader after it.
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
        // Filters below the last Volume entry do not count: for {1, 2, 0, 3, 0, 4} that entry is
        // at index 4, so the expected block has 1, 2 and 3 applied, but not the final 4.
        size_t lastVolume = 0;
        for (size_t i = 0; i < c.layout.size(); ++i)
            if (c.layout[i] == 0) lastVolume = i;
        for (size_t i = 0; i < lastVolume; ++i)
            if (c.layout[i] > 0) expected = SmearOutOfPlace(expected, c.layout[i]);

        // The next frame equals the input, so mixing the two by halves gives the same voxels back.
        // One expected block thus serves both passes, while the second also asks for blending.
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
    // For each index the first Volume entry or voxel filter after it decides, and a reader is
    // passed over. Entry 0 skips the iso at 1 and finds the Volume entry at 2; entry 2 meets the
    // filter at 3, which counts though invalid; entry 5 finds nothing, which gives false.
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
    // Two filters in a row need a block between them. The one made in the first pass was for 24
    // voxels and would be too small for the 125 of this one.
    list.ApplyFilters(bigOutput.data(), bigInput.data(), bigger, false, 0.0, nullptr);
    EXPECT_EQ(bigOutput, SmearOutOfPlace(SmearOutOfPlace(bigInput, 1), 2));
}

// The list hands a filter a scratch block as it comes from the allocator, not
// zeroed: every filter, in every mode, must write each byte of its
// destination. Each is run into a destination of zeros and into one of a
// poison byte; any byte that differs was left unwritten.
TEST_F(Pipeline, EveryFilterWritesEachByteOfItsDestination)
{
    FilterParamList_cls filters{nullptr, 0};
    struct Case {
        std::string name;
        FilterBase_cls* entry;
        bool sse = false;
        bool copies = false; // an operation the filter has not: the input is copied
    };
    std::vector<Case> cases;
    for (uint32_t shape : {0u, 1u})
        for (bool sse : {false, true}) {
            BlurGaussData_cls settings;
            settings.kernelType.value = shape;
            settings.kernelSize.value = 3.0f;
            settings.assymSize.values[0] = 2.0f, settings.assymSize.values[1] = 0.0f, settings.assymSize.values[2] = 5.0f;
            cases.push_back({"Gauss blur " + std::to_string(shape) + (sse ? " float" : " integer"),
                             settings.CreateFilter(-1, filters), sse});
        }
    for (int iterations : {1, 3}) {
        InvDiffuseData_cls settings;
        settings.iterations.value = iterations;
        cases.push_back({"inverse diffuse " + std::to_string(iterations), settings.CreateFilter(-1, filters)});
    }
    for (uint32_t axis : {0u, 1u, 2u})
        for (bool trim : {false, true})
            for (bool bilinear : {false, true}) {
                DataRotateData_cls settings(&filters, true);
                settings.axis.value = axis;
                settings.trim.flag = trim;
                settings.bilinear.flag = bilinear;
                auto* rotate = static_cast<DataRotate_cls*>(settings.CreateFilter(-1, filters));
                // At 33 degrees the turned block does not cover the original, so some destination
                // voxels have no source and must still be filled. The angle is set on the entry's
                // parameter after creation, not in the settings.
                double degrees = 33.0;
                rotate->GetParameter()->ClearKeys(&degrees);
                cases.push_back({"data rotate " + std::to_string(axis) + (trim ? " trim" : "") +
                                     (bilinear ? " bilinear" : ""),
                                 rotate});
            }
    for (uint32_t type = 0; type < 4; ++type) { // each composite mode
        LayerColorCurveData_cls settings(&filters, true);
        settings.type.value = type;
        auto* curve = static_cast<LayerColorCurve_cls*>(settings.CreateFilter(-1, filters));
        const double points[] = {0.9, 0.1, 0.2, 0.05, 0.8, 0.95};
        curve->GetParameter()->ClearKeys(points);
        cases.push_back({"density curve " + std::to_string(type), curve});
    }
    for (bool smooth : {false, true}) {
        LevelAndGammaData_cls settings(&filters, true);
        settings.smooth.flag = smooth;
        auto* level = static_cast<LevelAndGamma_cls*>(settings.CreateFilter(-1, filters));
        const double curve[] = {0.2, 0.6, 0, 1, 1, 0};
        level->GetParameter()->ClearKeys(curve);
        cases.push_back({std::string("level gamma") + (smooth ? " smooth" : ""), level});
    }
    // Seven types with two shapes give 14 cases. Type 6 is past the last operation, so the input
    // must come out as it went in.
    for (uint32_t type = 0; type <= 6; ++type)
        for (uint32_t shape : {0u, 1u}) {
            MorphOpenCloseData_cls settings;
            settings.type.value = type;
            settings.kernelType.value = shape;
            settings.kernelSize.value = 2;
            settings.asymSize.values[0] = 1, settings.asymSize.values[1] = 0, settings.asymSize.values[2] = 3;
            cases.push_back({"morphology " + std::to_string(type) + " " + std::to_string(shape),
                             settings.CreateFilter(-1, filters), false, type > 5});
        }
    // A block of some depth, a picture (one voxel deep, as a picture opened
    // as data is), a thin strip and a single voxel.
    const std::array<uint32_t, 3> sizes[] = {{21, 17, 11}, {23, 19, 1}, {9, 1, 2}, {1, 1, 1}};
    for (const auto& size : sizes)
    for (const Case& c : cases) {
        const uint32_t dims[3] = {size[0], size[1], size[2]};
        const size_t count = size_t{dims[0]} * dims[1] * dims[2];
        std::vector<uint8_t> voxels(count);
        // The voxel is 9x + 5y plus a scatter of 0 to 22, cut to a byte. In the first block k = 22
        // is x = 1, y = 1 with a scatter of 19, which gives 33.
        for (size_t k = 0; k < count; ++k)
            voxels[k] = static_cast<uint8_t>((k % dims[0]) * 9 + (k / dims[0] % dims[1]) * 5 + (k * 7919 >> 3) % 23);
        SCOPED_TRACE(testing::Message() << c.name << ", " << dims[0] << " x " << dims[1] << " x " << dims[2]);
        ASSERT_NE(c.entry, nullptr);
        ASSERT_TRUE(c.entry->ModifiesVoxels() && c.entry->IsValid());
        std::vector<uint8_t> results[2];
        // A byte the filter leaves alone is 0 in one result and 0xA5 in the other, so it cannot
        // pass unseen. Bytes written come out equal as long as the filter does not let its
        // destination's old content into the result.
        for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xA5}}) {
            std::vector<uint8_t>& result = results[fill != 0];
            result.assign(count, fill);
            // The blur is called through an overload that takes the choice of float or integer, so
            // the case and not the filter decides which one runs.
            if (auto* blur = dynamic_cast<BlurGauss_cls*>(c.entry))
                blur->Apply(result.data(), voxels.data(), dims, count, c.sse);
            else
                c.entry->ApplyToVoxels(result.data(), voxels.data(), dims);
        }
        size_t unwritten = 0, first = count;
        for (size_t k = 0; k < count; ++k)
            if (results[0][k] != results[1][k]) ++unwritten, first = std::min(first, k);
        EXPECT_EQ(unwritten, 0u) << "first at voxel " << first;
        // Equal results would also come from a filter that only copies. The first and largest
        // block must therefore show a change, except where a copy is what the case expects.
        if (c.copies)
            EXPECT_EQ(results[0], voxels);
        else if (&size == sizes) // thinner blocks some filters pass through whole
            EXPECT_NE(results[0], voxels) << "the filter changed nothing: the case shows nothing";
    }
}

// A scratch block the memory cannot hold (a pass over a block of 2^48
// voxels) leaves its filter out, as a filter short of its own working memory
// does: one box says so, the pass goes on without that filter and the list
// throws nothing out to the window's loop, which would end the program.
TEST_F(Pipeline, AScratchBlockThatCannotBeMadeLeavesItsFilterOutWithOneBox)
{
    // The product of the sizes is 2^48, which a 32-bit size_t would wrap to 0.
    if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit block count cannot name so many voxels";
    if (vxtest::UnderAddressSanitizer()) GTEST_SKIP() << "the sanitizer's allocator stops at a request this large";
    vxtest::Ui().Reset();
    SmearFilter& first = AddSmear(list, 1);
    SmearFilter& second = AddSmear(list, 2);
    const uint32_t huge[3] = {1u << 16, 1u << 16, 1u << 16};
    // The real buffers hold 24 bytes and the size given is only claimed, so the pass has to give
    // up before it reads or writes voxels, even though blending is asked for.
    EXPECT_NO_THROW(list.ApplyFilters(output.data(), input.data(), huge, true, 0.5, input.data()));
    EXPECT_TRUE(first.calls.empty());
    EXPECT_TRUE(second.calls.empty());
    // Two filters are left out, but there is one box for the pass, not one for each filter.
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].text,
              wxT("There is not enough memory for the filters' working blocks; the data pass through unchanged."));
    EXPECT_EQ(output, std::vector<uint8_t>(kCount, 7)) << "no Volume entry: the output is not written";
    // The list works again at the frame's own size.
    list.AddVolume(-1, nullptr);
    // The failed request must leave nothing behind that spoils a later pass: both filters run
    // again and no second box appears.
    Apply();
    EXPECT_EQ(output, SmearOutOfPlace(SmearOutOfPlace(input, 1), 2));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}
