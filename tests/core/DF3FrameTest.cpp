/*
 * Follows a volume frame through its life: choosing a source, reading the header, allocating,
 * reading the body, building reordered voxel copies, filtering, texture steps and freeing. Test
 * volumes are written as DF3 files into a temporary directory, many with voxel values computed
 * from their coordinates, so that a voxel in the wrong place tends to show. LoadCoded brings a
 * frame to the fully read state in one call, while tests that need a state in between call
 * SetSource, ReadHeader, AllocVolume and ReadBodyStep in that order. RecordingOwner plays the
 * owner that supplies filters and blend partners, and a stepping clock cuts long work into small
 * portions.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/DF3Frame.h"
#include "support/Df3Fixture.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

wxString FramePathName(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// Each axis has its own factor, so mixing up two axes changes the value: voxel (1, 2, 3) gives 348
// & 255 = 92, while (2, 1, 3) gives 372 & 255 = 116.
uint32_t Coded(uint32_t x, uint32_t y, uint32_t z) { return (x * 31 + y * 7 + z * 101) & 0xFF; }

// Loads a frame of the given sizes whose voxels are Coded(x, y, z).
void LoadCoded(vxtest::TempDir& dir, DF3Frame_cls& frame, uint32_t sx, uint32_t sy, uint32_t sz)
{
    const auto path = dir / ("f" + std::to_string(sx) + "x" + std::to_string(sy) + "x" + std::to_string(sz) + ".df3");
    // The name holds the sizes and the voxels depend on coordinates alone, so a second frame of
    // the same sizes can read the file already there.
    if (!std::filesystem::exists(path)) vxtest::WriteDf3(path, sx, sy, sz, 8, Coded);
    // ASSERT macros return without a value on failure, which is why this helper has to be void.
    ASSERT_TRUE(vxtest::LoadFrame(frame, path));
}

TEST(DF3Frame, OrderedCopiesHoldEverySliceInTheirLayout)
{
    vxtest::TempDir dir;
    DF3Frame_cls frame;
    LoadCoded(dir, frame, 2, 3, 4);
    // Width and height per axis for sizes 2, 3 and 4: slices across x are y by z, those across y
    // are x by z, and those across z are x by y.
    const uint32_t widths[3] = {3, 2, 2}, heights[3] = {4, 4, 3};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(frame.GetSliceWidth(axis), widths[axis]);
        EXPECT_EQ(frame.GetSliceHeight(axis), heights[axis]);
        EXPECT_EQ(frame.GetSourceSliceArea(axis), uint64_t{widths[axis]} * heights[axis]);
    }
    // The last voxel: 1 + 2 * (2 + 3 * 3) = 23. x runs fastest in the volume, then y, then z.
    EXPECT_EQ(frame.GetVoxelIndex(1, 2, 3), 23u);

    ASSERT_TRUE(frame.AllocXY());
    // True asks for the whole work in one call, so the copies must be finished right afterwards.
    EXPECT_TRUE(frame.ConstructXY(true));
    EXPECT_TRUE(frame.IsXYFinished());
    EXPECT_EQ(frame.GetXYPercent(), 100);
    EXPECT_EQ(frame.memoryAge, 5);
    for (uint32_t z = 0; z < 4; ++z)
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 2; ++x) {
                const uint8_t value = static_cast<uint8_t>(Coded(x, y, z));
                ASSERT_EQ(frame.volume[x + 2 * (y + 3 * z)], value);
                // Slices across x follow one another, each 3 * 4 = 12 voxels with y running
                // fastest. Voxel (1, 0, 2) lies at 13 in the volume and at 12 + 6 + 0 = 18 here.
                ASSERT_EQ(frame.xOrdered[x * 12 + z * 3 + y], value) << x << y << z;
                // Slices across y hold 2 * 4 = 8 voxels with x running fastest, so the same voxel
                // (1, 0, 2) lies at 0 + 4 + 1 = 5.
                ASSERT_EQ(frame.yOrdered[y * 8 + z * 2 + x], value) << x << y << z;
            }
}

TEST(DF3Frame, SteppedCopiesEqualBlockingOnes)
{
    vxtest::TempDir dir;
    DF3Frame_cls blocking;
    LoadCoded(dir, blocking, 5, 9, 3);
    ASSERT_TRUE(blocking.AllocXY());
    ASSERT_TRUE(blocking.ConstructXY(true));

    vxtest::SteppingClock clock; // one slice per axis per call
    DF3Frame_cls stepped;
    LoadCoded(dir, stepped, 5, 9, 3);
    ASSERT_TRUE(stepped.AllocXY());
    // Starts at 1 because the loop body counts only calls that answered false; the last one, which
    // answers true, would be missed.
    int calls = 1;
    while (!stepped.ConstructXY(false)) {
        ++calls;
        // Keeps the test from looping forever should the copying never finish.
        ASSERT_LT(calls, 100);
        EXPECT_FALSE(stepped.IsXYFinished());
    }
    EXPECT_EQ(calls, 9); // the longer axis, y, has nine slices
    const uint64_t n = stepped.GetVoxelCount();
    EXPECT_EQ(std::memcmp(stepped.xOrdered.get(), blocking.xOrdered.get(), n), 0);
    EXPECT_EQ(std::memcmp(stepped.yOrdered.get(), blocking.yOrdered.get(), n), 0);

    stepped.FreeXY();
    EXPECT_FALSE(stepped.HasXY());
    EXPECT_FALSE(stepped.IsXYFinished());
    EXPECT_EQ(stepped.GetXYMemoryKB(), 0u);
}

// A header file as long as its sizes say: the body is a hole, which costs
// no disk, so the limits are tested on files the reader takes as they are.
void WriteSparseDf3(const std::filesystem::path& path, uint16_t x, uint16_t y, uint16_t z)
{
    // DF3 sizes are 16-bit numbers with the high byte first, so 2048 is written as the bytes 8 and
    // 0.
    const char header[6] = {static_cast<char>(x >> 8), static_cast<char>(x & 0xFF), static_cast<char>(y >> 8),
                            static_cast<char>(y & 0xFF), static_cast<char>(z >> 8), static_cast<char>(z & 0xFF)};
    vxtest::WriteFileBytes(path, std::string(header, 6));
    // One byte per voxel follows the six header bytes. The first factor is widened because the
    // product of these sizes does not fit into a 32-bit int.
    std::filesystem::resize_file(path, 6 + uint64_t{x} * y * z);
}

TEST(DF3Frame, VolumeLimitIsTwoToTheThirtyOneVoxels)
{
    vxtest::TempDir dir;
    const auto atLimit = dir / "limit.df3";
    const auto above = dir / "above.df3";
    // 2048 * 1024 * 1024 is exactly 2^31 and must pass. One more slice adds 2097152 voxels and
    // gives the refused 2149580800.
    WriteSparseDf3(atLimit, 2048, 1024, 1024);
    WriteSparseDf3(above, 2048, 1024, 1025);

    DF3Frame_cls frame;
    frame.SetSource(FramePathName(atLimit), FramePathName(atLimit), 0);
    ASSERT_TRUE(frame.ReadHeader(nullptr));
    if constexpr (sizeof(void*) > 4) {
        // The frame takes two blocks of 2 GB, so the 5 GB asked for here leave some room beyond
        // them.
        const vxtest::RoomForUntouchedMemory room(uint64_t{5} << 30);
        EXPECT_TRUE(frame.AllocVolume()); // untouched, so it costs address space only
        EXPECT_TRUE(frame.HasVolume());
        // Each block has 2^31 bytes, which is 2^21 KB; the two together make 4194304 KB.
        EXPECT_EQ(frame.GetMemoryKB(), 2 * (uint64_t{1} << 21));
        frame.FreeVolume();
    } else {
        // Two blocks of 2 GB cannot both lie in a 32-bit address space: the
        // allocation fails and says so, naming the file, and the program goes on.
        EXPECT_FALSE(frame.AllocVolume());
        EXPECT_FALSE(frame.HasVolume());
        EXPECT_EQ(frame.GetMemoryKB(), 0u);
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, FramePathName(atLimit) +
                                     wxT("\nNot enough memory for the volume\n\nsize: 2048x1024x1024 = 2147483648 byte\n"));
        // The presenter is shared and collects messages, so it is emptied before the next count of
        // exactly one.
        vxtest::Ui().Reset();
    }

    struct {
        std::filesystem::path path;
        const wchar_t* text;
    } const refused[] = {
        {above, L"\nToo big data size (2GB limit is set)\n\nsize: 2048x1024x1025 = 2149580800 byte\n"},
        // 2^32 and more would wrap a 32-bit count to a small one.
        {dir / "huge.df3", L"\nToo big data size (2GB limit is set)\n\nsize: 1600x1600x1600 = 4096000000 byte\n"},
    };
    WriteSparseDf3(refused[1].path, 1600, 1600, 1600);
    for (const auto& c : refused) {
        frame.SetSource(FramePathName(c.path), FramePathName(c.path), 0);
        // The header alone is accepted whatever its sizes. The limit is applied by AllocVolume,
        // before any voxel is read.
        ASSERT_TRUE(frame.ReadHeader(nullptr));
        EXPECT_FALSE(frame.AllocVolume());
        EXPECT_FALSE(frame.HasVolume());
        EXPECT_FALSE(frame.IsUsable());
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, wxT("Allocation Error"));
        EXPECT_EQ(shown[0].text, FramePathName(c.path) + c.text);
        vxtest::Ui().Reset();
    }
}

TEST(DF3Frame, ImageExtensionsChooseTheStackReaderWithTheirExactCase)
{
    const struct {
        const wchar_t* name;
        int kind;
    } cases[] = {{L"a.png", 1}, {L"a.PNG", 1}, {L"a.Png", 0}, {L"a.tiff", 1}, {L"a.TIF", 1}, {L"a.bmp", 1},
                 {L"a.jpg", 0}, {L"a.df3", 0}, {L"noext", 0},  {L"dir.png/a", 0}};
    // Lower and upper case extensions select kind 1, while the mixed a.Png does not. In dir.png/a
    // the dot belongs to the directory, so the file has no extension.
    for (const auto& c : cases) {
        DF3Frame_cls frame;
        frame.SetSource(c.name, wxT("pattern"), 2);
        EXPECT_EQ(frame.sourceKind, c.kind) << c.name;
        EXPECT_EQ(frame.GetSourcePattern(), wxT("pattern"));
        EXPECT_EQ(frame.imgJob.channel, 2);
        // Choosing a source reads nothing, so no name counts as loaded yet.
        EXPECT_TRUE(frame.GetLoadedName().empty());
    }
}

TEST(DF3Frame, StaleMarkAndFreeingFollowTheLoadedName)
{
    vxtest::TempDir dir;
    DF3Frame_cls frame;
    frame.SetSource(wxT("never.df3"), wxT("never.df3"), 0);
    // There is no loaded data to mark here, so the name must stay empty rather than become the
    // stale mark.
    frame.SetStale();
    EXPECT_TRUE(frame.GetLoadedName().empty());

    LoadCoded(dir, frame, 2, 2, 2);
    EXPECT_FALSE(frame.IsStale());
    frame.SetStale();
    // The mark replaces the loaded name, so a stale frame no longer carries the name of its file.
    EXPECT_EQ(frame.GetLoadedName(), wxT("."));
    EXPECT_TRUE(frame.IsStale());

    // Freeing returns to the empty frame: the next preparation starts at the header.
    frame.histogram.Build();
    // Also drops the histogram, which describes voxels that are gone, and the stale mark along
    // with the name.
    frame.FreeVolume();
    EXPECT_FALSE(frame.HasVolume());
    EXPECT_FALSE(frame.IsBodyRead());
    EXPECT_FALSE(frame.histogram.IsBuilt());
    EXPECT_TRUE(frame.GetLoadedName().empty());
    EXPECT_EQ(frame.GetMemoryKB(), 0u);
}

TEST(DF3Frame, HistogramCallbackAnswersForChosenAndReadFrames)
{
    vxtest::TempDir dir;
    SetCurrentHistogram(nullptr);
    EXPECT_DOUBLE_EQ(HistogramCallback(0.5), 0.2);

    DF3Frame_cls frame;
    // The callback reads a pointer shared by the whole program, so the frame has to live as long
    // as it is chosen.
    SetCurrentHistogram(&frame.histogram);
    EXPECT_DOUBLE_EQ(HistogramCallback(0.5), 0.5); // nothing read yet

    // Three voxels of 0, one of 255.
    const auto path = dir / "h.df3";
    vxtest::WriteDf3(path, 4, 1, 1, 8, [](uint32_t x, uint32_t, uint32_t) { return x == 3 ? 255u : 0u; });
    ASSERT_TRUE(vxtest::LoadFrame(frame, path));
    // Counts are shown on a logarithmic scale relative to the largest, here 3. That count gives
    // log10(9999 + 1) / 4 = 1, an empty bin gives log10(1) / 4 = 0, and the single voxel of 255
    // gives log10(3334) / 4, about 0.88.
    const double rare = std::log10(9999.0 / 3.0 + 1.0) / 4.0;
    EXPECT_DOUBLE_EQ(HistogramCallback(0.0), 1.0);
    EXPECT_DOUBLE_EQ(HistogramCallback(0.5), 0.0);
    EXPECT_DOUBLE_EQ(HistogramCallback(1.0), rare);
    // Arguments outside 0 to 1 take the value of the nearer end.
    EXPECT_DOUBLE_EQ(HistogramCallback(1.5), rare);
    EXPECT_DOUBLE_EQ(HistogramCallback(-3.0), 1.0);
    // The frame dies with this test, so the shared pointer must not go on pointing at its
    // histogram.
    SetCurrentHistogram(nullptr);
}

// Records what the frame hands to the slot's filter list.
class RecordingOwner : public FrameOwner_cls {
public:
    bool IsFilterChanged() override { return changed; }
    bool IsTimeRemapOn() override { return true; }
    double GetFramePhase() override { return 0.25; }
    const DF3FrameBase_cls* GetBlendPartner(int32_t, double& weight) override
    {
        // The weight is an output and is set in both cases, so the frame never works with a
        // leftover one.
        weight = partner ? 0.25 : 0.0;
        return partner;
    }
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t x, uint32_t y, uint32_t z, bool blend,
                      double weight, const uint8_t* next) override
    {
        ++runs;
        lastNext = next;
        lastBlend = blend;
        lastWeight = weight;
        // 255 - v differs from v for every byte, so a block that was merely copied cannot pass for
        // a filtered one.
        for (uint64_t i = 0; i < uint64_t{x} * y * z; ++i) output[i] = static_cast<uint8_t>(255 - input[i]);
    }

    bool changed = false;
    // Not owned; the test has to keep the named frame alive while filters run.
    const DF3FrameBase_cls* partner = nullptr;
    int runs = 0;
    const uint8_t* lastNext = nullptr;
    bool lastBlend = false;
    double lastWeight = 0;
};

// The block is made again when the blend partner it was made with is no
// longer the one the owner names, though nothing else changed.
TEST(DF3Frame, FiltersRunWhenStaleAndBlendOnlyAPartnerOfEqualSizes)
{
    vxtest::TempDir dir;
    RecordingOwner slot;
    DF3Frame_cls frame(&slot), sameSize(&slot), otherSize(&slot);
    LoadCoded(dir, frame, 3, 3, 3);
    LoadCoded(dir, sameSize, 3, 3, 3);
    LoadCoded(dir, otherSize, 3, 3, 2);
    sameSize.SetFrameIndex(1);

    // The partner has 18 voxels against the frame's 27, so blending would read past its end. The
    // filters still run, but with a null partner and weight 0, although the owner offered 0.25.
    slot.partner = &otherSize;
    EXPECT_TRUE(frame.ApplyFilters());
    EXPECT_EQ(slot.runs, 1);
    EXPECT_EQ(slot.lastNext, nullptr);
    EXPECT_FALSE(slot.lastBlend);
    EXPECT_DOUBLE_EQ(slot.lastWeight, 0.0);
    EXPECT_EQ(frame.filtered[5], 255 - frame.volume[5]);

    EXPECT_FALSE(frame.ApplyFilters()); // valid and unchanged
    EXPECT_EQ(slot.runs, 1);

    slot.partner = &sameSize;
    EXPECT_TRUE(frame.ApplyFilters());
    // Blending takes the partner's voxels as read from the file, not its filtered block.
    EXPECT_EQ(slot.lastNext, sameSize.volume.get());
    EXPECT_TRUE(slot.lastBlend);
    EXPECT_DOUBLE_EQ(slot.lastWeight, 0.25);
    EXPECT_FALSE(frame.ApplyFilters()); // valid and unchanged
    slot.partner = nullptr;
    EXPECT_TRUE(frame.ApplyFilters()) << "the block blended before is made again without the partner";
    // One run each for the unequal partner, the equal partner and none; the two calls in between
    // that answered false added nothing.
    EXPECT_EQ(slot.runs, 3);
}

// A body read in steps is partly the file and partly nothing until its last
// step: the filters wait for the whole body, then run once over it.
TEST(DF3Frame, FiltersWaitUntilTheWholeBodyIsRead)
{
    vxtest::TempDir dir;
    const auto path = dir / "steps.df3";
    // Twenty slices fall into chunks of 8, 8 and 4.
    vxtest::WriteDf3(path, 3, 2, 20, 8, Coded); // three chunks of eight slices
    RecordingOwner slot;
    // The owner reports a change throughout, so only the unfinished body can hold the filters
    // back.
    slot.changed = true;
    vxtest::SteppingClock clock;
    DF3Frame_cls frame(&slot);
    frame.SetSource(FramePathName(path), FramePathName(path), 0);
    ASSERT_TRUE(frame.ReadHeader(nullptr));
    ASSERT_TRUE(frame.AllocVolume());
    EXPECT_FALSE(frame.ApplyFilters()) << "nothing read yet";
    // True means that more is left to read, which the loop below relies on: it ends with the first
    // false.
    ASSERT_TRUE(frame.ReadBodyStep(false, nullptr));
    ASSERT_FALSE(frame.IsBodyRead());
    EXPECT_FALSE(frame.ApplyFilters()) << "one chunk of three read";
    EXPECT_EQ(slot.runs, 0);
    while (frame.ReadBodyStep(false, nullptr)) {
    }
    ASSERT_TRUE(frame.IsBodyRead());
    EXPECT_TRUE(frame.ApplyFilters());
    EXPECT_EQ(slot.runs, 1);
    // With 3 * 2 = 6 voxels per slice, voxel 59 lies in slice 9 and so in the second chunk, which
    // the refused call above had not yet seen.
    EXPECT_EQ(frame.filtered[59], 255 - frame.volume[59]);
}

TEST(DF3Frame, AFrameWithoutVoxelsFiltersNothing)
{
    RecordingOwner slot;
    DF3Frame_cls empty(&slot);
    EXPECT_FALSE(empty.ApplyFilters());
    slot.changed = true;
    // A reported filter change must not start a run either, as there is no block to read from or
    // write to.
    EXPECT_FALSE(empty.ApplyFilters());
    EXPECT_EQ(slot.runs, 0);
}

TEST(DF3Frame, CopiedFrameOwnsItsBlocksAndJobs)
{
    vxtest::TempDir dir;
    DF3Frame_cls original;
    LoadCoded(dir, original, 4, 3, 2);
    DF3Frame_cls copy(original);
    // The jobs, texture generators and histogram point back at their frame. Copying these pointers
    // as they are would make the copy work on the original.
    EXPECT_EQ(copy.df3Job.frame, &copy);
    EXPECT_EQ(copy.copyJobs[1].frame, &copy);
    EXPECT_EQ(copy.texGen[2].frame, &copy);
    EXPECT_EQ(copy.histogram.frame, &copy);
    EXPECT_TRUE(copy.IsBodyRead());
    ASSERT_NE(copy.volume.get(), original.volume.get());
    EXPECT_EQ(std::memcmp(copy.volume.get(), original.volume.get(), 24), 0);
    // Freed before the last check, so the copy can only still hold its voxels if it has a block of
    // its own.
    original.FreeVolume();
    // The last of the 24 voxels: 3 + 4 * (2 + 3 * 1) = 23.
    EXPECT_EQ(copy.volume[23], Coded(3, 2, 1));
}

TEST(DF3Frame, TexturePartWorksWithoutARenderer)
{
    vxtest::TempDir dir;
    DF3Frame_cls frame;
    LoadCoded(dir, frame, 4, 4, 4);
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 0);
    EXPECT_EQ(frame.GetTextureMemoryKB(), 0u);
    // With no renderer to make textures for, each of these steps must report completion at once,
    // or a caller waiting for true would never get on.
    EXPECT_TRUE(frame.GenTexturesStep(true, true));
    EXPECT_TRUE(frame.UploadTexturesStep(true));
    EXPECT_TRUE(frame.HasTextures());
    // Progress goes from 0 straight to 100 once the upload step has answered true.
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 100);
    EXPECT_TRUE(frame.DeleteTexturesStep(true, false));
    EXPECT_FALSE(frame.HasTextures());
    EXPECT_FALSE(frame.IsDataChanged());
    EXPECT_EQ(frame.textureAge, 0u);
}

} // namespace
