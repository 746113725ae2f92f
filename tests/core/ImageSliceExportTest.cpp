/*
 * Exports the z slices of a loaded frame as numbered grey images and checks the files byte for
 * byte, along with the boxes shown when an export is refused. The fixture loads a DF3 source whose
 * voxels follow SliceCode, and CodedSlice works the same formula out again for comparison. Boxes
 * gather in the recorder behind vxtest::Ui() until Reset. A frame needs a complete volume before
 * ExportImageSlices takes it, and the slot that owns it decides whether its filtered block is
 * written instead.
 */
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include "core/DF3Frame.h"
#include "core/FileSequence.h"
#include "core/WriteImageSlices.h"
#include "support/Df3Fixture.h"
#include "support/FrameTestKit.h"
#include "support/ImageStackFixture.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

wxString SlicePath(const fs::path& path) { return wxString::FromUTF8(path.string()); }
std::string SliceText(const wxString& text) { return std::string(text.utf8_str().data()); }

// Neighbours differ by 41 along x, 7 along y and 90 along z, so swapped axes or slices show up.
// Voxel (3, 2, 1) is 123 + 14 + 90 + 3 = 230; larger sums wrap at 256.
uint32_t SliceCode(uint32_t x, uint32_t y, uint32_t z) { return (x * 41 + y * 7 + z * 90 + 3) & 0xFF; }

// The expected grey slice z of a sizeX x sizeY frame of SliceCode voxels, row by row.
std::string CodedSlice(uint32_t sizeX, uint32_t sizeY, uint32_t z, bool inverted = false)
{
    std::string bytes;
    for (uint32_t y = 0; y < sizeY; ++y)
        for (uint32_t x = 0; x < sizeX; ++x) {
            const uint8_t value = static_cast<uint8_t>(SliceCode(x, y, z));
            // Inverted is what InvertingSliceSlot makes of the voxel: 230 becomes 25.
            bytes.push_back(static_cast<char>(inverted ? 255 - value : value));
        }
    return bytes;
}

class SliceExport : public testing::Test {
protected:
    // A failed ASSERT here ends this helper alone: the failure is recorded, but the test that
    // called it runs on.
    void LoadCoded(DF3Frame_cls& frame, uint32_t sx, uint32_t sy, uint32_t sz)
    {
        const fs::path source = dir / "source.df3";
        vxtest::WriteDf3(source, sx, sy, sz, 8, SliceCode);
        ASSERT_TRUE(vxtest::LoadFrame(frame, source));
    }
    vxtest::TempDir dir;
};

TEST_F(SliceExport, WritesEveryZSliceAsAGreyImageInTheFormatOfItsName)
{
    for (const char* extension : {".png", ".bmp", ".tif"}) {
        SCOPED_TRACE(extension);
        DF3Frame_cls frame;
        LoadCoded(frame, 4, 3, 2);
        // The last run of digits numbers the slices, so slice 1 goes to 100%_out01. The 100 and
        // the percent sign before it must come through unchanged, not be taken for a number or a
        // format.
        const fs::path pattern = dir / (std::string("100%_out00") + extension);
        ASSERT_TRUE(frame.ExportImageSlices(FileSequence_cls(SlicePath(pattern)), nullptr));
        for (uint32_t z = 0; z < 2; ++z) {
            const fs::path slice = dir / ("100%_out0" + std::to_string(z) + extension);
            // Grey means the same bytes in red, green and blue, so each channel is held against
            // the one expected slice.
            for (int channel = 0; channel < 3; ++channel) {
                int width = 0, height = 0;
                EXPECT_EQ(vxtest::ReadImageChannel(slice, channel, &width, &height), CodedSlice(4, 3, z)) << slice;
                EXPECT_EQ(width, 4);
                EXPECT_EQ(height, 3);
            }
        }
        EXPECT_FALSE(fs::exists(dir / (std::string("100%_out02") + extension)));
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(SliceExport, ExportedSlicesReadBackAsTheSameVolume)
{
    DF3Frame_cls frame;
    LoadCoded(frame, 7, 5, 6);
    ASSERT_TRUE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "back0000.png")), nullptr));
    DF3Frame_cls stack;
    const wxString first = SlicePath(dir / "back0000.png");
    stack.SetSource(first, first, 1);
    ASSERT_TRUE(stack.ReadHeader(nullptr));
    ASSERT_TRUE(stack.AllocVolume());
    stack.ReadBodyStep(true, nullptr);
    ASSERT_TRUE(stack.IsBodyRead());
    // Equal counts come first, as memcmp reads that many bytes of both blocks.
    ASSERT_EQ(stack.GetVoxelCount(), frame.GetVoxelCount());
    EXPECT_EQ(std::memcmp(stack.volume.get(), frame.volume.get(), frame.GetVoxelCount()), 0);
}

TEST_F(SliceExport, ExistingSliceIsNeverOverwritten)
{
    DF3Frame_cls frame;
    LoadCoded(frame, 4, 3, 3);
    // The file in the way is the second of three: slice 0 is written, slice 1 is refused, and the
    // export stops before slice 2.
    vxtest::WriteFileBytes(dir / "keep01.png", "precious");
    EXPECT_FALSE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "keep00.png")), nullptr));
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "keep01.png"), "precious");
    EXPECT_EQ(vxtest::ReadImageChannel(dir / "keep00.png", 0), CodedSlice(4, 3, 0)); // written before stays
    EXPECT_FALSE(fs::exists(dir / "keep02.png"));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(SliceText(messages[0].caption), "Write Error");
    EXPECT_EQ(SliceText(messages[0].text), (dir / "keep01.png").string() + "overwrite forbidden");
    EXPECT_FALSE(messages[0].hadParent);

    // A name without a number names one file for every slice: the second is refused.
    vxtest::Ui().Reset();
    EXPECT_FALSE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "single.png")), nullptr));
    EXPECT_EQ(vxtest::ReadImageChannel(dir / "single.png", 2), CodedSlice(4, 3, 0));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

TEST_F(SliceExport, FailedSaveIsReportedAndLeavesNoFile)
{
    DF3Frame_cls frame;
    LoadCoded(frame, 2, 2, 2);
    EXPECT_FALSE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "x00.nosuchformat")), nullptr));
    EXPECT_FALSE(fs::exists(dir / "x00.nosuchformat"));
    // No Reset between the two failed exports, so both boxes are counted below.
    EXPECT_FALSE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "missing/x00.png")), nullptr));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(SliceText(messages[0].caption), "Write Error");
    // Each box says why after the name: a missing folder is named as such.
    EXPECT_EQ(SliceText(messages[0].text), (dir / "x00.nosuchformat").string() + " save failed\nNo file was written.");
    EXPECT_EQ(SliceText(messages[1].text), (dir / "missing/x00.png").string() + " save failed\nThe folder " +
                                               (dir / "missing").string() + " does not exist; no file was written.");
}

TEST_F(SliceExport, FrameWithoutACompleteVolumeIsRefused)
{
    DF3Frame_cls empty;
    EXPECT_FALSE(empty.ExportImageSlices(FileSequence_cls(SlicePath(dir / "e00.png")), nullptr));

    const fs::path source = dir / "half.df3";
    vxtest::WriteDf3(source, 3, 3, 40, 8, SliceCode);
    DF3Frame_cls half;
    half.SetSource(SlicePath(source), SlicePath(source), 0);
    ASSERT_TRUE(half.ReadHeader(nullptr));
    ASSERT_TRUE(half.AllocVolume());
    {
        // The clock lives for this one step, which is to end with only part of the 40 slices read.
        // The assertion after it makes sure the volume is incomplete before the refusal is tested.
        vxtest::SteppingClock clock;
        half.ReadBodyStep(false, nullptr);
    }
    ASSERT_FALSE(half.IsBodyRead());
    EXPECT_FALSE(half.ExportImageSlices(FileSequence_cls(SlicePath(dir / "h00.png")), nullptr));

    EXPECT_FALSE(fs::exists(dir / "e00.png"));
    EXPECT_FALSE(fs::exists(dir / "h00.png"));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(SliceText(messages[0].caption), "Write Error");
}

// A frame owner whose filter turns each voxel v into 255 - v, so an exported file tells which
// block it came from.
class InvertingSliceSlot : public FrameOwner_cls {
public:
    bool UsesFilteredData() override { return shownFiltered; }
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sx, uint32_t sy, uint32_t sz, bool, double,
                      const uint8_t*) override
    {
        // Widening sx first keeps the product from wrapping at 32 bits.
        for (uint64_t i = 0; i < uint64_t{sx} * sy * sz; ++i) output[i] = static_cast<uint8_t>(255 - input[i]);
    }
    bool shownFiltered = true;
};

TEST_F(SliceExport, SlotShownFilteredExportsTheValidFilteredBlock)
{
    // Declared before the frame, which is given its address, so it outlives the frame.
    InvertingSliceSlot slot;
    DF3Frame_cls frame(&slot);
    LoadCoded(frame, 3, 2, 2);

    // Not filtered yet: the volume is written.
    ASSERT_TRUE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "raw00.png")), nullptr));
    EXPECT_EQ(vxtest::ReadImageChannel(dir / "raw01.png", 0), CodedSlice(3, 2, 1));

    ASSERT_TRUE(frame.ApplyFilters());
    ASSERT_TRUE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "fil00.png")), nullptr));
    // Voxel (0, 0, 1), 93 in raw01.png, is 162 here.
    EXPECT_EQ(vxtest::ReadImageChannel(dir / "fil01.png", 0), CodedSlice(3, 2, 1, true));

    // The frame is left as it was; the slot's changed answer alone sends the export back to the
    // volume.
    slot.shownFiltered = false;
    ASSERT_TRUE(frame.ExportImageSlices(FileSequence_cls(SlicePath(dir / "vol00.png")), nullptr));
    EXPECT_EQ(vxtest::ReadImageChannel(dir / "vol00.png", 0), CodedSlice(3, 2, 0));
}

TEST_F(SliceExport, StatusBarShowsTheProgressOfTheLastSlice)
{
    VX_REQUIRE_GUI();
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, wxT("export"));
    wxStatusBar* statusBar = window->CreateStatusBar(2);
    window->Show();
    DF3Frame_cls frame;
    LoadCoded(frame, 4, 3, 2);
    EXPECT_TRUE(WriteImageSlices(frame, FileSequence_cls(SlicePath(dir / "bar00.png")), statusBar));
    // The text left by the last of two slices is 1/2, not 2/2.
    EXPECT_EQ(SliceText(statusBar->GetStatusText(0)), "export 1/2");
    // wxWidgets deletes a top-level window itself after Destroy, so no delete follows.
    window->Destroy();
}

} // namespace
