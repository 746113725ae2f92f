// A picture opened as a slot's data is read whole before the slot changes:
// one whose decoding cannot get its memory is refused in one box naming it,
// and the slot (its sequences, its frames, what a saved project writes) is
// left as it was; one that decodes is read once, into the frame the slot
// then shows, with a peak near its volume and one working copy.
#include <malloc.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "DataSlotFixture.h"
#include "core/DF3Seq.h"
#include "core/ReadBodyImgSeq.h"
#include "core/VoxelBlock.h"
#include "support/DamagedImages.h"
#include "support/LimitedChild.h"
#include "support/RecordingPresenter.h"

namespace {

namespace fs = std::filesystem;
using slottest::Name;

// An RGB deflate TIFF of width x height with its planes apart, each plane
// one strip: the decoder holds the three planes' strips at once, three times
// what the slot's volume of one channel takes.
void WritePlanesApartTiff(const fs::path& path, uint32_t width, uint32_t height)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    std::vector<uint8_t> plane(uint64_t{width} * height);
    for (uint16_t p = 0; p < 3; ++p) {
        for (uint64_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>((i % width) * 3 + p * 50);
        ASSERT_GE(TIFFWriteEncodedStrip(tiff, p, plane.data(), static_cast<tmsize_t>(plane.size())), 0);
    }
    TIFFClose(tiff);
}

// The address space the process holds now.
uint64_t AddressSpaceBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

class ImageFirstFrame : public slottest::DataSlot {};

// Slot 1 holds a DF3 series. A picture of 8192 x 8192 (192 MB as RGB
// planes) is opened under an address limit that leaves room for its volume
// and working copy but not for the decoder's planes: one box naming the
// file, and the slot's sequences, frames and project text are as before.
// The same open without the limit reads the picture.
TEST_F(ImageFirstFrame, APictureWhoseDecodingCannotGetItsMemoryLeavesTheSlotAsItWas)
{
    // The sanitizer's own memory follows no address limit.
    if (vxtest::UnderAddressSanitizer()) GTEST_SKIP() << "no address limit under the sanitizer";
    // An address limit under an emulator binds the emulator, whose own
    // reservations it counts; and qemu-user fails its own assertions when a
    // forked child starts the reader threads after the parent's worker
    // threads ran ("child exited with status 127").
    if (vxtest::RunsEmulated()) GTEST_SKIP() << "the emulator's address space and threads are its own";
    // Each plane is larger than any block the allocator hands out of its
    // heaps: the free room earlier cases left there lends it nothing.
    constexpr uint32_t kSide = 8192;
    constexpr uint64_t kVoxels = uint64_t{kSide} * kSide;
    WriteSequence("s", 0, 3, 4, 3, 2, 10);
    const fs::path picture = dir / "big.tif";
    WritePlanesApartTiff(picture, kSide, kSide);
    ASSERT_LT(fs::file_size(picture), kVoxels / 16) << "the file is small, the picture large";

    const auto open = [&](DF3Seq_cls& slot) {
        DF3Seq_cls::SequenceChoice choice;
        if (!slot.CheckFirstMember(Name(picture), 0) ||
            !slot.ChooseFileSequence(Name(picture), true, true, 0, 0, choice) || !slot.FirstFrameFits(choice))
            return false;
        slot.Clear();
        slot.AddChosenSequence(choice);
        slot.AssignFrames();
        return true;
    };
    const auto run = [&](bool limited) {
        return vxtest::RunInChild(
            [&] {
                // One heap for every thread (a thread's own heap reserves
                // address space far beyond what it holds), and blocks of a
                // megabyte or more mapped anew: the test process's free heap
                // left by earlier cases then lends the decoder nothing.
                mallopt(M_ARENA_MAX, 1);
                mallopt(M_MMAP_THRESHOLD, 1 << 20);
                // Blocks earlier cases left in the volume cache would go
                // back while the picture is read, and lend it their room:
                // the limit is counted from what the child holds without
                // them. The volume and its working copy fit, with room for
                // the reader threads' stacks; the decoder's three planes do
                // not.
                if (limited) {
                    ReleaseVoxelBlockCache();
                    rlimit limit{};
                    getrlimit(RLIMIT_AS, &limit);
                    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, AddressSpaceBytes() + kVoxels * 2 + (uint64_t{40} << 20));
                    setrlimit(RLIMIT_AS, &limit);
                }
                vxtest::Ui().Reset();
                slottest::FakeDialogs dialogs;
                SetSlotDialogs(&dialogs);
                DF3Seq_cls slot(1, &controller, &time);
                slot.AddFileSequence(Name(File("s", 0)), false, true);
                slot.AssignFrames();
                const wxString before = slot.ToConfigText();
                const uint64_t generation = slot.GetDataGeneration();
                const bool opened = open(slot);
                std::string told = opened ? "opened" : "refused";
                for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                    told += "|" + message.caption.utf8_string() + "|" + message.text.utf8_string();
                if (!opened) {
                    if (slot.ToConfigText() != before) told += "|the project text changed";
                    if (slot.GetDataGeneration() != generation) told += "|the slot's data changed";
                    if (slot.GetFrame(0).GetFileName() != Name(File("s", 0))) told += "|frame 0 changed";
                } else if (!slot.GetFrame(0).HoldsCurrentVoxels() || slot.GetFrame(0).GetDim(0) != kSide) {
                    told += "|the frame does not hold the picture";
                } else {
                    told += "|" + std::to_string(slot.GetFrame(0).volume[5]);
                }
                SetSlotDialogs(nullptr);
                return told;
            },
            // A gigabyte at most either way; the limited case lowers it.
            {uint64_t{1} << 30, 120});
    };
    const vxtest::ChildOutcome refused = run(true);
    ASSERT_TRUE(refused.failure.empty()) << refused.failure;
    EXPECT_EQ(refused.text.rfind("refused|Open Error|" + picture.string() + " is a damaged TIFF image: its header claims "
                                 "8192 x 8192 pixels, and there is not enough memory to decode it", 0), 0u)
        << refused.text;
    const vxtest::ChildOutcome read = run(false);
    ASSERT_TRUE(read.failure.empty()) << read.failure;
    EXPECT_EQ(read.text, "opened|15");
}

// The box's Cancel, as the work sees it: `stop` is set once `after` rows
// were decoded (0: at once); then it waits as the box does.
class StoppingDialogs : public slottest::FakeDialogs {
public:
    void WaitForWork(const wxString& title, const std::function<bool()>& done, const std::function<int()>&,
                     std::atomic<bool>& stop) override
    {
        titles.push_back(title);
        late = done();
        stop.store(true);
        while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<wxString> titles;
    // The work had ended before the box was asked for: nothing was stopped.
    bool late = false;
};

// A stack of five TIFF slices opened by name as one volume, its slices read
// on reader threads before the slot changes: a damaged slice among them is
// told in one box naming that slice, not the first; the same stack stopped
// from the progress box is told nothing. Either way slot 1's series, frames
// and project text stay. The sound stack reads whole.
TEST_F(ImageFirstFrame, AStackWithADamagedOrStoppedSliceLeavesTheSlotAsItWas)
{
    constexpr uint32_t kWidth = 512, kHeight = 384;
    WriteSequence("s", 0, 3, 4, 3, 2, 10);
    const auto slice = [&](int n) { return dir / ("slice" + std::to_string(100 + n) + ".tif"); };
    struct Case {
        const char* name;
        int damaged; // the slice cut short, or none
        bool stop;
        const char* told;
    };
    const Case cases[] = {{"sound", -1, false, "opened"},
                          {"slice 2 of 5 cut short", 2, false, "refused|Open Error|slice102.tif"},
                          {"the last slice cut short", 4, false, "refused|Open Error|slice104.tif"},
                          {"stopped from the box", -1, true, "refused"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 5; ++n) {
            std::string bytes = vxtest::GreyTiff(kWidth, kHeight, 8, static_cast<uint16_t>(20 + n));
            if (n == c.damaged) bytes.resize(bytes.size() - kWidth * kHeight / 2);
            vxtest::WriteFileBytes(slice(n), bytes);
        }
        vxtest::Ui().Reset();
        StoppingDialogs dialogs;
        slottest::FakeDialogs plain;
        SetSlotDialogs(c.stop ? static_cast<SlotDialogs_cls*>(&dialogs) : &plain);
        DF3Seq_cls slot(1, &controller, &time);
        slot.AddFileSequence(Name(File("s", 0)), false, true);
        slot.AssignFrames();
        const wxString before = slot.ToConfigText();
        const uint64_t generation = slot.GetDataGeneration();
        DF3Seq_cls::SequenceChoice choice;
        // Slice 0 is sound: the name's check passes.
        ASSERT_TRUE(slot.CheckFirstMember(Name(slice(0)), 0));
        ASSERT_TRUE(slot.ChooseFileSequence(Name(slice(0)), false, true, 0, 0, choice));
        choice.oneImageEach = false;
        const bool opened = slot.FirstFrameFits(choice);
        std::string told = opened ? "opened" : "refused";
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages()) {
            told += "|" + message.caption.utf8_string() + "|";
            const std::string text = message.text.utf8_string();
            // The name of the slice the text begins with.
            const std::string first = text.substr(0, text.find_first_of("\n "));
            told += fs::path(first).filename().string();
        }
        if (c.stop && dialogs.late) {
            RecordProperty("stop_came_late", 1);
            continue;
        }
        EXPECT_EQ(told, c.told);
        if (c.stop) EXPECT_EQ(dialogs.titles, std::vector<wxString>{wxT("Reading ") + Name(slice(0))});
        if (opened) {
            slot.Clear();
            slot.AddChosenSequence(choice);
            slot.AssignFrames();
            const DF3Frame_cls& frame = slot.GetFrame(0);
            ASSERT_TRUE(frame.HoldsCurrentVoxels());
            ASSERT_EQ(frame.GetDim(2), 5u);
            for (uint32_t z = 0; z < 5; ++z) EXPECT_EQ(frame.volume[frame.GetVoxelIndex(kWidth - 1, kHeight - 1, z)], 20 + z);
        } else {
            EXPECT_EQ(slot.ToConfigText(), before);
            EXPECT_EQ(slot.GetDataGeneration(), generation);
            EXPECT_EQ(slot.GetFrame(0).GetFileName(), Name(File("s", 0)));
        }
        SetSlotDialogs(nullptr);
    }
}

// The same five pictures opened as a frame each: only the first is read
// before the slot changes, into frame 0; the damaged third is told, naming
// it, when its frame is read, and the frames around it read their own.
TEST_F(ImageFirstFrame, ASequenceWithADamagedMemberTellsThatMemberWhenItsFrameIsRead)
{
    constexpr uint32_t kWidth = 64, kHeight = 48;
    const auto member = [&](int n) { return dir / ("frame" + std::to_string(100 + n) + ".tif"); };
    for (int n = 0; n < 5; ++n) {
        std::string bytes = vxtest::GreyTiff(kWidth, kHeight, 8, static_cast<uint16_t>(20 + n));
        if (n == 2) bytes.resize(bytes.size() - kWidth * kHeight / 2);
        vxtest::WriteFileBytes(member(n), bytes);
    }
    vxtest::Ui().Reset();
    slottest::FakeDialogs dialogs;
    SetSlotDialogs(&dialogs);
    DF3Seq_cls slot(1, &controller, &time);
    DF3Seq_cls::SequenceChoice choice;
    ASSERT_TRUE(slot.CheckFirstMember(Name(member(0)), 0));
    ASSERT_TRUE(slot.ChooseFileSequence(Name(member(0)), false, true, 0, 0, choice));
    choice.oneImageEach = true;
    ASSERT_TRUE(slot.FirstFrameFits(choice));
    slot.Clear();
    slot.AddChosenSequence(choice);
    slot.AssignFrames();
    ASSERT_EQ(slot.GetLastFrameIndex(), 4);
    EXPECT_TRUE(slot.GetFrame(0).HoldsCurrentVoxels()) << "frame 0 took the picture read before";
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    for (const int32_t f : {1, 2, 3}) slot.PrepareFrame(f, true, true);
    for (const int32_t f : {0, 1, 3}) {
        const DF3Frame_cls& frame = slot.GetFrame(f);
        ASSERT_TRUE(frame.HoldsCurrentVoxels()) << f;
        EXPECT_EQ(frame.volume[frame.GetVoxelIndex(kWidth - 1, kHeight - 1, 0)], 20 + f) << f;
    }
    EXPECT_FALSE(slot.GetFrame(2).HoldsCurrentVoxels());
    const std::vector<vxtest::ShownMessage> told = vxtest::Ui().Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.StartsWith(Name(member(2)))) << told[0].text;
    SetSlotDialogs(nullptr);
}

} // namespace
