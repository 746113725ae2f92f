// A picture opened as a slot's data and filtered as the view prepares it
// takes its voxels and the filtered block, and a scratch block only where a
// filter's result has nowhere else to go: the list's two scratch blocks,
// made (and zeroed) for any pass, had a large picture take four times its
// size.
#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataSlotFixture.h"
#include "core/DF3Seq.h"
#include "core/VoxelBlock.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "support/DamagedImages.h"
#include "support/LimitedChild.h"
#include "support/RecordingPresenter.h"

namespace {

using slottest::Name;

class FilteredPicture : public slottest::DataSlot {};

// The resident size of the process now.
uint64_t ResidentBytesNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// In a child, from before the open: the picture opened as the slot's data
// and filtered through a list of one Volume entry takes its voxels and the
// filtered block. Then the list changes, the frame is filtered again, and
// each list takes the scratch blocks its filters need and no more beyond
// what the frame holds; a scratch block the list no longer needs goes back.
TEST_F(FilteredPicture, TakesItsVoxelsTheFilteredBlockAndOnlyTheScratchItsFiltersNeed)
{
    constexpr uint32_t kWidth = 4000, kHeight = 3000;
    constexpr uint64_t kVoxels = uint64_t{kWidth} * kHeight;
    constexpr uint8_t kGrey = 90;
    const std::filesystem::path picture = dir / "wide.tif";
    vxtest::WriteFileBytes(picture, vxtest::GreyTiff(kWidth, kHeight, 8, kGrey));
    // `smearBefore`: a filter whose result goes straight into the filtered
    // block; `smearAfter`: one after the Volume entry (for the readers that
    // would follow it), whose result takes a scratch block. The smear of a
    // uniform picture adds its amount. `blocks`: the blocks of the picture's
    // size the step may add, the open's voxels and filtered block for the
    // first.
    const struct {
        const char* list;
        int smearBefore, smearAfter;
        uint64_t blocks;
        uint8_t filtered;
    } cases[] = {{"opened, through a Volume entry", 0, 0, 2, kGrey},
                 {"a filter, then the Volume entry", 3, 0, 0, kGrey + 3},
                 {"the Volume entry, then a filter", 0, 5, 1, kGrey},
                 {"the Volume entry alone again", 0, 0, 0, kGrey}};
    const vxtest::ChildOutcome outcome = vxtest::RunInChild(
        [&]() -> std::string {
            // Blocks of a megabyte or more mapped anew, and none kept from
            // the test process's earlier work: nothing it holds lends the
            // child resident memory.
            mallopt(M_ARENA_MAX, 1);
            mallopt(M_MMAP_THRESHOLD, 1 << 20);
            ReleaseVoxelBlockCache();
            InstallFilterListFactory();
            slottest::FakeDialogs dialogs;
            SetSlotDialogs(&dialogs);
            vxtest::Ui().Reset();
            DF3Seq_cls slot(0, &controller, &time);
            auto& list = dynamic_cast<FilterParamList_cls&>(slot.GetFilterList());
            std::string told;
            for (const auto& c : cases) {
                list.RemoveAll();
                if (c.smearBefore) filtertest::AddSmear(list, c.smearBefore);
                list.AddVolume(-1, nullptr);
                if (c.smearAfter) filtertest::AddSmear(list, c.smearAfter);
                const vxtest::PeakMemoryWatch memory;
                if (!memory.Works()) return "unmeasured";
                if (&c == cases) {
                    DF3Seq_cls::SequenceChoice choice;
                    if (!slot.CheckFirstMember(Name(picture), 0) ||
                        !slot.ChooseFileSequence(Name(picture), true, true, 0, 0, choice) ||
                        !slot.FirstFrameFits(choice))
                        return "not opened";
                    slot.Clear();
                    slot.AddChosenSequence(choice);
                    slot.AssignFrames();
                }
                DF3Frame_cls& frame = slot.GetFrame(0);
                if (!frame.HoldsCurrentVoxels() || !frame.ApplyFilters()) return told + c.list + ": not filtered";
                // Freed blocks the volume cache would keep count as gone.
                ReleaseVoxelBlockCache();
                told += std::to_string(memory.GrowthBytes()) + " " + std::to_string(ResidentBytesNow()) + " ";
                for (const uint64_t at : {uint64_t{0}, kVoxels / 2 + 1, kVoxels - 1})
                    if (frame.filtered[at] != c.filtered || frame.volume[at] != kGrey)
                        told += std::string(c.list) + ": voxel " + std::to_string(at) + " is " +
                                std::to_string(frame.volume[at]) + ", filtered " + std::to_string(frame.filtered[at]) + " ";
            }
            for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                told += message.caption.utf8_string() + ": " + message.text.utf8_string() + " ";
            SetSlotDialogs(nullptr);
            return told;
        },
        {uint64_t{1} << 30, 60});
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    if (outcome.text == "unmeasured") GTEST_SKIP() << "the kernel does not reset the peak resident size";
    std::istringstream told(outcome.text);
    uint64_t residentBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        uint64_t growth = 0, resident = 0;
        ASSERT_TRUE(told >> growth >> resident) << outcome.text;
        // The sanitizer keeps a freed block resident in its quarantine.
        if (&c == &cases[3] && !vxtest::UnderAddressSanitizer())
            EXPECT_GT(residentBefore, resident + kVoxels * 3 / 4) << "the scratch block went back";
        residentBefore = resident;
        // Beyond the blocks: the reader's buffers and threads, the heap's
        // own growth.
        EXPECT_LT(growth, vxtest::ResidentGrowthBound(c.blocks * kVoxels + kVoxels / 2))
            << "a picture of " << (kVoxels >> 20) << " MB: the step took " << (growth >> 20) << " MB";
        RecordProperty(std::string("blocks_") + std::to_string(&c - cases),
                       std::to_string(static_cast<double>(growth) / kVoxels));
    }
    std::string rest;
    std::getline(told >> std::ws, rest);
    EXPECT_EQ(rest, "");
}

} // namespace
