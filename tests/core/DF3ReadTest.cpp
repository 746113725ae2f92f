#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "core/DF3Frame.h"
#include "support/Df3Fixture.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

wxString ReadPathName(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// A value that differs in both bytes from voxel to voxel, so a kept low byte
// or a shifted slice shows.
uint32_t Pattern16(uint32_t x, uint32_t y, uint32_t z) { return ((x * 7 + y * 13 + z * 29) & 0xFF) << 8 | (x + 3 * z) & 0xFF; }

std::string Expected8(uint32_t sx, uint32_t sy, uint32_t sz, int bits)
{
    std::string out;
    for (uint32_t z = 0; z < sz; ++z)
        for (uint32_t y = 0; y < sy; ++y)
            for (uint32_t x = 0; x < sx; ++x) {
                const uint32_t value = Pattern16(x, y, z);
                out.push_back(static_cast<char>(bits == 16 ? value >> 8 : value & 0xFF));
            }
    return out;
}

std::string VolumeBytes(const DF3Frame_cls& frame)
{
    return std::string(reinterpret_cast<const char*>(frame.volume.get()), frame.GetVoxelCount());
}

TEST(DF3Reader, WidthFollowsFileLengthAndSixteenBitKeepsHighByte)
{
    vxtest::TempDir dir;
    for (int bits : {8, 16}) {
        const auto path = dir / ("w" + std::to_string(bits) + ".df3");
        vxtest::WriteDf3(path, 3, 2, 2, bits, Pattern16);
        DF3Frame_cls frame;
        ASSERT_TRUE(vxtest::LoadFrame(frame, path)) << bits;
        EXPECT_EQ(VolumeBytes(frame), Expected8(3, 2, 2, bits)) << bits;
        EXPECT_TRUE(frame.IsDataChanged());
        EXPECT_EQ(frame.memoryAge, 10);
    }
    const auto path = dir / "one.df3";
    vxtest::WriteDf3(path, 1, 1, 1, 16, [](uint32_t, uint32_t, uint32_t) { return 0x1234u; });
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, path));
    EXPECT_EQ(frame.volume[0], 0x12);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(DF3Reader, HeaderSizesAreBigEndianUnsigned)
{
    vxtest::TempDir dir;
    const auto path = dir / "h.df3";
    // The body is there: a header alone would not fit its file.
    vxtest::WriteFileBytes(path, std::string("\xFF\xFF\x00\x02\x00\x01", 6) + std::string(65535 * 2, '\x7F'));
    DF3Frame_cls frame;
    frame.SetSource(ReadPathName(path), ReadPathName(path), 0);
    ASSERT_TRUE(frame.ReadHeader(nullptr));
    EXPECT_EQ(frame.srcSize[0], 65535);
    EXPECT_EQ(frame.srcSize[1], 2);
    EXPECT_EQ(frame.srcSize[2], 1);
    EXPECT_EQ(frame.GetDim(0), 0u); // effective sizes wait for the allocation
    EXPECT_EQ(frame.GetLoadedName(), ReadPathName(path));
}

// Six bytes fit a zero size, but a frame of no voxels is nothing to show: it
// is refused once, naming the file, and nothing is allocated for it.
TEST(DF3Reader, SixByteFileWithZeroSizeIsRefusedAsHoldingNoVoxels)
{
    vxtest::TempDir dir;
    const auto path = dir / "empty.df3";
    vxtest::WriteFileBytes(path, std::string("\x00\x05\x00\x00\x00\x07", 6));
    vxtest::Ui().Reset();
    DF3Frame_cls frame;
    EXPECT_FALSE(vxtest::LoadFrame(frame, path));
    EXPECT_FALSE(frame.IsUsable());
    EXPECT_FALSE(frame.HasVolume());
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, ReadPathName(path) + wxT("\nholds no voxels: its header gives 5 x 0 x 7 voxels"));
    vxtest::Ui().Reset();
}

// Chunk edges: volumes just below, at and above one or two chunks of 8 and 16
// slices, read in one blocking call and in non-blocking steps of one chunk.
TEST(DF3Reader, ChunkEdgesReadEverySliceOnce)
{
    vxtest::TempDir dir;
    for (int bits : {8, 16}) {
        const uint32_t chunk = bits == 8 ? 8 : 16;
        for (uint32_t sz : {1u, 7u, 8u, 15u, 16u, 17u, 33u}) {
            const auto path = dir / ("c" + std::to_string(bits) + "_" + std::to_string(sz) + ".df3");
            vxtest::WriteDf3(path, 5, 3, sz, bits, Pattern16);
            const std::string expected = Expected8(5, 3, sz, bits);

            DF3Frame_cls blocking;
            ASSERT_TRUE(vxtest::LoadFrame(blocking, path));
            EXPECT_EQ(VolumeBytes(blocking), expected) << bits << "-bit z=" << sz;

            vxtest::SteppingClock clock; // every slice ends after one chunk
            DF3Frame_cls stepped;
            stepped.SetSource(ReadPathName(path), ReadPathName(path), 0);
            ASSERT_TRUE(stepped.ReadHeader(nullptr));
            ASSERT_TRUE(stepped.AllocVolume());
            uint32_t calls = 0;
            while (stepped.ReadBodyStep(false, nullptr)) {
                ++calls;
                if (!stepped.IsBodyRead()) EXPECT_EQ(stepped.df3Job.GetPercent(), int(calls * chunk * 100 / sz));
            }
            EXPECT_TRUE(stepped.IsUsable());
            EXPECT_EQ(calls, (sz + chunk - 1) / chunk) << bits << "-bit z=" << sz;
            EXPECT_EQ(VolumeBytes(stepped), expected) << bits << "-bit z=" << sz;
        }
    }
}

TEST(DF3Reader, SixteenBitSlicesLargerThanAnyBufferKeepEveryHighByte)
{
    // Slices of odd sizes, a chunk of several hundred kilobytes and a last
    // chunk of three slices: every voxel lands in its place however the reader
    // cuts its reads.
    vxtest::TempDir dir;
    const auto path = dir / "large.df3";
    vxtest::WriteDf3(path, 257, 263, 19, 16, Pattern16);
    const std::string expected = Expected8(257, 263, 19, 16);
    DF3Frame_cls blocking;
    ASSERT_TRUE(vxtest::LoadFrame(blocking, path));
    EXPECT_TRUE(VolumeBytes(blocking) == expected);

    vxtest::SteppingClock clock;
    DF3Frame_cls stepped;
    stepped.SetSource(ReadPathName(path), ReadPathName(path), 0);
    ASSERT_TRUE(stepped.ReadHeader(nullptr));
    ASSERT_TRUE(stepped.AllocVolume());
    int calls = 0;
    while (stepped.ReadBodyStep(false, nullptr)) ++calls;
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(VolumeBytes(stepped) == expected);
}

TEST(DF3Reader, ReductionSamplesEverySecondSourceVoxelFromZero)
{
    vxtest::TempDir dir;
    vxtest::SourceReduction reduction(2, 2, 2);
    for (int bits : {8, 16}) {
        const auto path = dir / ("r" + std::to_string(bits) + ".df3");
        // The coordinates in the (high) byte: 25z + 5y + x.
        vxtest::WriteDf3(path, 5, 5, 5, bits, [bits](uint32_t x, uint32_t y, uint32_t z) {
            const uint32_t code = x + 5 * y + 25 * z;
            return bits == 16 ? (code << 8 | 0xAB) : code;
        });
        for (bool stepwise : {false, true}) {
            std::unique_ptr<vxtest::SteppingClock> clock;
            if (stepwise) clock = std::make_unique<vxtest::SteppingClock>();
            DF3Frame_cls frame;
            frame.SetSource(ReadPathName(path), ReadPathName(path), 0);
            ASSERT_TRUE(frame.ReadHeader(nullptr));
            ASSERT_TRUE(frame.AllocVolume());
            EXPECT_EQ(frame.GetDim(0), 2u);
            EXPECT_EQ(frame.GetDim(1), 2u);
            EXPECT_EQ(frame.GetDim(2), 2u);
            int calls = 0;
            while (frame.ReadBodyStep(!stepwise, nullptr)) ++calls;
            EXPECT_EQ(calls, stepwise ? 2 : 1); // one effective slice per step
            ASSERT_TRUE(frame.IsBodyRead());
            for (uint32_t z = 0; z < 2; ++z)
                for (uint32_t y = 0; y < 2; ++y)
                    for (uint32_t x = 0; x < 2; ++x)
                        EXPECT_EQ(frame.volume[frame.GetVoxelIndex(x, y, z)], 2 * x + 10 * y + 50 * z)
                            << bits << "-bit " << x << y << z;
        }
    }
}

TEST(DF3Reader, ReductionFactorZeroIsReadAsOne)
{
    vxtest::TempDir dir;
    vxtest::SourceReduction reduction(0, 1, 0);
    const auto path = dir / "z.df3";
    vxtest::WriteDf3(path, 3, 2, 2, 8, Pattern16);
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, path));
    EXPECT_EQ(VolumeBytes(frame), Expected8(3, 2, 2, 8));
}

// A header is never trusted before the file's length: a file that holds
// fewer (or more) bytes than its sizes give is refused when its header is
// read, before any block is allocated for it, with its name and sizes.
TEST(DF3Reader, AHeaderThatDoesNotFitItsFileIsRefusedBeforeAllocating)
{
    vxtest::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        const char* sizes;
    } cases[] = {
        {"six bytes claiming two gigabytes", std::string("\x08\x00\x04\x00\x04\x00", 6), "2048 x 1024 x 1024"},
        {"a body cut in half", vxtest::MakeDf3Bytes(4, 4, 4, 8, Pattern16).substr(0, 6 + 32), "4 x 4 x 4"},
        {"one byte more than eight bits", vxtest::MakeDf3Bytes(2, 3, 4, 8, Pattern16) + "x", "2 x 3 x 4"},
        {"one byte less than sixteen bits", vxtest::MakeDf3Bytes(2, 3, 4, 16, Pattern16).substr(0, 53), "2 x 3 x 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        const auto path = dir / "member0001.df3";
        vxtest::WriteFileBytes(path, c.bytes);
        DF3Frame_cls frame;
        frame.SetSource(ReadPathName(path), ReadPathName(path), 0);
        EXPECT_FALSE(frame.ReadHeader(nullptr));
        EXPECT_FALSE(frame.IsUsable());
        EXPECT_EQ(frame.GetSourceVoxelCount(), 0u) << "no size of the header is taken";
        EXPECT_TRUE(frame.GetLoadedName().empty());
        EXPECT_FALSE(frame.HasVolume());
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, wxT("read error Header DF3"));
        EXPECT_EQ(shown[0].text, ReadPathName(path) + wxT("\nis no DF3 file: its header gives ") +
                                     wxString::FromUTF8(c.sizes) +
                                     wxString::Format(wxT(" voxels, which do not fit its %d bytes"),
                                                      static_cast<int>(c.bytes.size())));
    }
}

// The file fitted its header when the volume was allocated and changed
// before its body was read: the body step says so, and the block it was to
// fill is given back, so nothing shows or filters a block that was not read.
TEST(DF3Reader, ABodyThatNoLongerFitsItsHeaderIsReportedAndItsBlockFreed)
{
    vxtest::TempDir dir;
    const auto path = dir / "bad.df3";
    vxtest::WriteDf3(path, 2, 3, 4, 8, Pattern16);
    DF3Frame_cls frame;
    frame.SetSource(ReadPathName(path), ReadPathName(path), 0);
    ASSERT_TRUE(frame.ReadHeader(nullptr));
    ASSERT_TRUE(frame.AllocVolume());
    vxtest::WriteFileBytes(path, vxtest::MakeDf3Bytes(2, 3, 4, 8, Pattern16) + "x");
    EXPECT_FALSE(frame.ReadBodyStep(true, nullptr));
    EXPECT_FALSE(frame.IsUsable());
    EXPECT_FALSE(frame.IsBodyRead());
    EXPECT_FALSE(frame.HasVolume());
    EXPECT_EQ(frame.volume, nullptr);
    EXPECT_EQ(frame.GetMemoryKB(), 0u);
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("read Error Main"));
    EXPECT_EQ(shown[0].text, wxT("File Size Inconsistency\n") + ReadPathName(path) +
                                 wxT("\nFilesize = 31 : Expected size = 30\n2 x 3 x 4"));
}

TEST(DF3Reader, VanishedFileFailsTheBodyWithAMessage)
{
    vxtest::TempDir dir;
    const auto path = dir / "gone.df3";
    vxtest::WriteDf3(path, 2, 2, 2, 8, Pattern16);
    DF3Frame_cls frame;
    frame.SetSource(ReadPathName(path), ReadPathName(path), 0);
    ASSERT_TRUE(frame.ReadHeader(nullptr));
    ASSERT_TRUE(frame.AllocVolume());
    std::filesystem::remove(path);
    EXPECT_FALSE(frame.ReadBodyStep(true, nullptr));
    EXPECT_FALSE(frame.IsUsable());
    EXPECT_FALSE(frame.HasVolume());
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("read Error Main"));
    EXPECT_EQ(shown[0].text, ReadPathName(path) + wxT("can not open; the file does not exist"));
}

TEST(DF3Reader, HeaderFailuresAreReportedUnlessAskedQuietly)
{
    vxtest::TempDir dir;
    const auto missing = dir / "missing.df3";
    const auto shortFile = dir / "short.df3";
    vxtest::WriteFileBytes(shortFile, std::string("\x00\x02\x00", 3));
    for (const auto& path : {missing, shortFile}) {
        DF3Frame_cls frame;
        frame.SetSource(ReadPathName(path), ReadPathName(path), 0);
        const size_t before = vxtest::Ui().Messages().size();
        EXPECT_FALSE(frame.ReadHeader(nullptr, true));
        EXPECT_EQ(vxtest::Ui().Messages().size(), before);
        EXPECT_FALSE(frame.ReadHeader(nullptr)); // no window registered: still reported
        EXPECT_FALSE(frame.IsUsable());
        EXPECT_TRUE(frame.GetLoadedName().empty());
    }
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, wxT("read error Header DF3"));
    EXPECT_EQ(shown[0].text, ReadPathName(missing) + wxT("can not open; the file does not exist"));
    EXPECT_FALSE(shown[0].hadParent);
    EXPECT_EQ(shown[1].caption, wxT("read error Header DF3"));
    EXPECT_TRUE(shown[1].text.StartsWith(ReadPathName(shortFile)));

    // A parent window, when there is one, is handed on.
    if (vxtest::HasGui()) {
        wxFrame* parent = new wxFrame(nullptr, wxID_ANY, wxT("parent"));
        DF3Frame_cls frame;
        frame.SetSource(ReadPathName(missing), ReadPathName(missing), 0);
        EXPECT_FALSE(frame.ReadHeader(parent));
        parent->Destroy();
        ASSERT_EQ(vxtest::Ui().Messages().size(), 3u);
        EXPECT_TRUE(vxtest::Ui().Messages()[2].hadParent);
    }
}

} // namespace
