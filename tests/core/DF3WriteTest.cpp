/*
 * Exercises saving a loaded DF3 volume, both through WriteDF3File and through a frame's own
 * ExportDF3. Each test builds a small source file in a temporary directory, loads it into a frame,
 * writes it under a new name and compares the resulting bytes with an expected file worked out
 * independently of the writer. Refused or failed writes are judged by three things together: the
 * false result, what is on disk afterwards, and the messages collected by the recording interface.
 * The source has to be loaded before WriteDF3File, whereas ExportDF3 also accepts a frame that has
 * only been given its source.
 */
#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "core/DF3Frame.h"
#include "core/WriteDF3File.h"
#include "support/Df3Fixture.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

// Expected message texts are built with this too, so a name in a message and the name passed to
// the writer go through the same conversion.
wxString WritePathName(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// The strides 4 and 16 are fixed, not taken from the volume, so codes stay distinct while x and y
// are below 4 and z is below 16. Voxel (2, 1, 3) gives 2 + 4 + 48 + 1 = 55. Swapped axes or a
// wrong row length therefore show up as different bytes.
uint32_t WrittenCode(uint32_t x, uint32_t y, uint32_t z) { return (x + 4 * y + 16 * z + 1) & 0xFF; }

// One flag per axis in the order x, y, z; nonzero doubles that axis with its reflection.
const uint8_t kNoMirror[3] = {0, 0, 0};

TEST(DF3Writer, WritesEightBitBodiesThatReadBackUnchanged)
{
    vxtest::TempDir dir;
    for (int bits : {8, 16}) {
        const auto source = dir / ("s" + std::to_string(bits) + ".df3");
        const auto written = dir / ("w" + std::to_string(bits) + ".df3");
        vxtest::WriteDf3(source, 3, 2, 5, bits, [bits](uint32_t x, uint32_t y, uint32_t z) {
            // A 16-bit voxel carries the code in its high byte and a filler in the low one: code
            // 55 becomes 0x375A. Only the high byte, 0x37, may reach the output, so both source
            // widths must yield the same 8-bit file.
            return bits == 16 ? WrittenCode(x, y, z) << 8 | 0x5A : WrittenCode(x, y, z);
        });
        DF3Frame_cls frame;
        ASSERT_TRUE(vxtest::LoadFrame(frame, source));
        ASSERT_TRUE(WriteDF3File(frame, WritePathName(written), kNoMirror));
        EXPECT_EQ(vxtest::ReadFileBytes(written), vxtest::MakeDf3Bytes(3, 2, 5, 8, WrittenCode)) << bits;
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(DF3Writer, MirroringXOfTwoVoxelsWritesAPalindrome)
{
    vxtest::TempDir dir;
    const auto source = dir / "ab.df3";
    const auto written = dir / "mirrored.df3";
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end. Three big-endian 16-bit sizes (2, 1, 1) precede the two voxels.
    vxtest::WriteFileBytes(source, std::string("\x00\x02\x00\x01\x00\x01\x0A\x0B", 8));
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, source));
    const uint8_t mirrorX[3] = {1, 0, 0};
    ASSERT_TRUE(WriteDF3File(frame, WritePathName(written), mirrorX));
    EXPECT_EQ(vxtest::ReadFileBytes(written), std::string("\x00\x04\x00\x01\x00\x01\x0B\x0A\x0A\x0B", 10));
}

// Every combination of mirrored axes against the reflection written out by hand.
TEST(DF3Writer, EveryMirrorCombinationReflectsEachMirroredAxis)
{
    vxtest::TempDir dir;
    const uint32_t size[3] = {3, 2, 4};
    const auto source = dir / "src.df3";
    vxtest::WriteDf3(source, size[0], size[1], size[2], 8, WrittenCode);
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, source));

    // Bits 0, 1 and 2 select x, y and z, so flags 5 mirrors x and z and turns 3 x 2 x 4 into 6 x 2
    // x 8. Zero is left out because the first test covers the unmirrored case.
    for (int flags = 1; flags < 8; ++flags) {
        const uint8_t mirror[3] = {uint8_t(flags & 1), uint8_t((flags >> 1) & 1), uint8_t((flags >> 2) & 1)};
        const auto written = dir / ("m" + std::to_string(flags) + ".df3");
        ASSERT_TRUE(WriteDF3File(frame, WritePathName(written), mirror));
        const vxtest::Df3Contents contents = vxtest::ReadDf3(written);
        uint32_t out[3];
        for (int a = 0; a < 3; ++a) {
            out[a] = mirror[a] ? 2 * size[a] : size[a];
            EXPECT_EQ(contents.size[a], out[a]) << flags;
        }
        // Fatal on mismatch, since the loops below index the body by these sizes.
        ASSERT_EQ(contents.body.size(), size_t{out[0]} * out[1] * out[2]);
        // Output coordinate c along a mirrored axis of size s shows source s-1-c below s, c-s above.
        auto back = [](uint32_t c, uint32_t s, bool mirrored) { return !mirrored ? c : c < s ? s - 1 - c : c - s; };
        // For the x size of 3, a mirrored i running 0 to 5 maps back to 2, 1, 0, 0, 1, 2.
        for (uint32_t k = 0; k < out[2]; ++k)
            for (uint32_t j = 0; j < out[1]; ++j)
                for (uint32_t i = 0; i < out[0]; ++i) {
                    const uint8_t expected = static_cast<uint8_t>(
                        WrittenCode(back(i, size[0], mirror[0]), back(j, size[1], mirror[1]), back(k, size[2], mirror[2])));
                    ASSERT_EQ(static_cast<uint8_t>(contents.body[i + out[0] * (j + out[1] * k)]), expected)
                        << "flags " << flags << " at " << i << "," << j << "," << k;
                }
    }
}

TEST(DF3Writer, ExistingFileIsNeverOverwritten)
{
    vxtest::TempDir dir;
    const auto source = dir / "src.df3";
    const auto target = dir / "taken.df3";
    vxtest::WriteDf3(source, 2, 2, 2, 8, WrittenCode);
    vxtest::WriteFileBytes(target, "keep me");
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, source));
    EXPECT_FALSE(WriteDF3File(frame, WritePathName(target), kNoMirror));
    EXPECT_EQ(vxtest::ReadFileBytes(target), "keep me");
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("Write Error"));
    EXPECT_EQ(shown[0].text, WritePathName(target) + wxT(" overwrite forbidden"));
}

TEST(DF3Writer, RefusalsLeaveNoFileBehind)
{
    vxtest::TempDir dir;
    const auto wide = dir / "wide.df3";
    // 40000 fits the 16-bit size field, whose maximum is 65535, but its double does not.
    vxtest::WriteDf3(wide, 40000, 1, 1, 8, WrittenCode);
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, wide));

    // 80000 does not fit the 16-bit header.
    const auto doubled = dir / "doubled.df3";
    const uint8_t mirrorX[3] = {1, 0, 0};
    EXPECT_FALSE(WriteDF3File(frame, WritePathName(doubled), mirrorX));
    EXPECT_FALSE(std::filesystem::exists(doubled));
    const uint8_t mirrorY[3] = {0, 1, 0};
    // Doubling y only goes from 1 to 2, so the same frame is still writable after the refusal: the
    // limit applies to the output's sizes, not to mirroring as such.
    EXPECT_TRUE(WriteDF3File(frame, WritePathName(dir / "tall.df3"), mirrorY));

    const auto nowhere = dir / "no-such-dir" / "x.df3";
    EXPECT_FALSE(WriteDF3File(frame, WritePathName(nowhere), kNoMirror));

    const auto shown = vxtest::Ui().Messages();
    // One message per refusal, in call order; the successful write between them adds none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, wxT("Write Error"));
    EXPECT_TRUE(shown[0].text.StartsWith(WritePathName(doubled)));
    EXPECT_EQ(shown[1].caption, wxT("Write Error"));
    EXPECT_EQ(shown[1].text, WritePathName(nowhere) + wxT(" can not open\nThe folder ") +
                                 WritePathName(nowhere.parent_path()) + wxT(" does not exist; no file was written."));
}

// A file-size limit makes the body write fail after the file was created.
TEST(DF3Writer, FailedWriteIsReportedAndThePartialFileRemoved)
{
    vxtest::TempDir dir;
    const auto source = dir / "src.df3";
    const auto target = dir / "partial.df3";
    // The body is 64 * 64 * 4 = 16384 bytes, well over the limit set below. Source and frame are
    // prepared first because that limit applies to the whole process.
    vxtest::WriteDf3(source, 64, 64, 4, 8, WrittenCode);
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, source));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, the oversized write returns an error that the
    // writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the saved value can be restored without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = WriteDF3File(frame, WritePathName(target), kNoMirror);
    // Restored before the checks, so that a failing assertion cannot leave the limit in force for
    // later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(target));
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("Write Error"));
    EXPECT_TRUE(shown[0].text.StartsWith(WritePathName(target)));
}

// A frame owner that asks for filtered data and supplies the bitwise inverse of each voxel, so
// filtered output cannot be mistaken for the source: 1 becomes 254.
class InvertingSlot : public FrameOwner_cls {
public:
    bool UsesFilteredData() override { return true; }
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t x, uint32_t y, uint32_t z, bool, double,
                      const uint8_t*) override
    {
        ++runs;
        for (uint64_t i = 0; i < uint64_t{x} * y * z; ++i) output[i] = static_cast<uint8_t>(~input[i]);
    }
    int runs = 0;
};

TEST(DF3Writer, FilteredSlotWritesItsFilteredVolume)
{
    vxtest::TempDir dir;
    const auto source = dir / "src.df3";
    const auto target = dir / "filtered.df3";
    vxtest::WriteDf3(source, 2, 2, 2, 8, WrittenCode);
    // Declared before the frame that is given its address, so it is destroyed after it.
    InvertingSlot slot;
    DF3Frame_cls frame(&slot);
    ASSERT_TRUE(vxtest::LoadFrame(frame, source));
    ASSERT_TRUE(WriteDF3File(frame, WritePathName(target), kNoMirror));
    // Loading and writing together must run the filter just once.
    EXPECT_EQ(slot.runs, 1);
    EXPECT_EQ(vxtest::ReadFileBytes(target),
              vxtest::MakeDf3Bytes(2, 2, 2, 8, [](uint32_t x, uint32_t y, uint32_t z) { return ~WrittenCode(x, y, z); }));
}

TEST(DF3Writer, ExportLoadsOnDemandAndRestoresTheFrame)
{
    vxtest::TempDir dir;
    const auto source = dir / "src.df3";
    vxtest::WriteDf3(source, 3, 3, 3, 16, [](uint32_t x, uint32_t y, uint32_t z) { return WrittenCode(x, y, z) << 8; });
    const std::string expected = vxtest::MakeDf3Bytes(3, 3, 3, 8, WrittenCode);

    DF3Frame_cls unloaded;
    // Names the source without loading it; the export has to read the volume itself and, as
    // checked below, release it again.
    unloaded.SetSource(WritePathName(source), WritePathName(source), 0);
    ASSERT_TRUE(unloaded.ExportDF3(WritePathName(dir / "a.df3"), kNoMirror));
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "a.df3"), expected);
    EXPECT_FALSE(unloaded.HasVolume());
    EXPECT_FALSE(unloaded.IsBodyRead());

    DF3Frame_cls loaded;
    ASSERT_TRUE(vxtest::LoadFrame(loaded, source));
    ASSERT_TRUE(loaded.ExportDF3(WritePathName(dir / "b.df3"), kNoMirror));
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "b.df3"), expected);
    // A volume that was already loaded must survive the export.
    EXPECT_TRUE(loaded.HasVolume());
    EXPECT_TRUE(loaded.IsBodyRead());

    DF3Frame_cls broken; // header fine, body of neither width
    const auto bad = dir / "bad.df3";
    // Eight voxels need 8 or 16 body bytes; the two extra characters make it 10.
    vxtest::WriteFileBytes(bad, vxtest::MakeDf3Bytes(2, 2, 2, 8, WrittenCode) + "xy");
    broken.SetSource(WritePathName(bad), WritePathName(bad), 0);
    EXPECT_FALSE(broken.ExportDF3(WritePathName(dir / "c.df3"), kNoMirror));
    EXPECT_FALSE(std::filesystem::exists(dir / "c.df3"));
    EXPECT_FALSE(broken.HasVolume());
}

} // namespace
