/*
 * Reads stacks of numbered images into frame volumes and checks the voxels against the formula the
 * images were painted with. A test writes its files with WriteStack, opens a frame (source,
 * header, allocation) and then reads the body, either in steps through ReadBodyStep or directly
 * with ReadAllThreaded; ExpectVolume compares the result. Failures are read from the recorder
 * behind vxtest::Ui(), where boxes from the threaded reader appear only once RunPending has run
 * them. Thread preferences, reductions and clocks are installed by local objects that have to be
 * in place before the read they steer.
 */
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "core/DF3Frame.h"
#include "core/FileSequence.h"
#include "core/ImageReaderThreadCount.h"
#include "core/ReadBodyImgSeq.h"
#include "support/DamagedImages.h"
#include "support/FrameTestKit.h"
#include "support/ImageStackFixture.h"
#include "support/LimitedChild.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

wxString StackPath(const fs::path& path) { return wxString::FromUTF8(path.string()); }
std::string StackText(const wxString& text) { return std::string(text.utf8_str().data()); }

// Every channel of every pixel of every numbered image differs from its neighbours.
uint8_t Pixel(uint32_t x, uint32_t y, uint32_t number, int channel)
{
    // Pixel (4, 2) of image 3 in channel 2 is 52 + 58 + 111 + 142 + 5 = 368, stored as 112.
    return static_cast<uint8_t>((x * 13 + y * 29 + number * 37 + channel * 71 + 5) & 0xFF);
}

// The digits are a least width, filled with zeros: ("img", 3, ".png", 3) gives img003.png. An
// empty extension makes a directory name, such as d0002. The buffer takes 15 characters, and
// snprintf cuts what is longer.
std::string Numbered(const std::string& stem, int number, const std::string& extension, int digits = 4)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, number);
    return stem + text + extension;
}

// Images stem<from>..stem<to> of width x height; image n holds Pixel(x, y, n, c).
void WriteStack(const fs::path& dir, const std::string& stem, const std::string& extension, uint32_t width,
                uint32_t height, int from, int to, int digits = 4)
{
    // Both ends are included: 0 to 3 makes four images. An image already there under the name is
    // replaced, which later tests use to mend or renew a stack.
    for (int n = from; n <= to; ++n)
        vxtest::WriteSliceImage(dir / Numbered(stem, n, extension, digits), width, height,
                                [n](uint32_t x, uint32_t y, int c) { return Pixel(x, y, n, c); });
}

// Header and allocation of an image-stack frame.
bool Open(DF3Frame_cls& frame, const wxString& name, const wxString& pattern, int32_t channel)
{
    frame.SetSource(name, pattern, channel);
    // An EXPECT, since ASSERT returns without a value and cannot stand in a function returning
    // bool. Kind 1 is what SetSource gives an image stack.
    EXPECT_EQ(frame.sourceKind, 1);
    // Memory is allocated only once the header has given the dimensions.
    return frame.ReadHeader(nullptr) && frame.AllocVolume();
}

// Opens the frame with one path as both name and pattern, then asks for the whole body in a single
// step.
bool Load(DF3Frame_cls& frame, const fs::path& first, int32_t channel = 0)
{
    if (!Open(frame, StackPath(first), StackPath(first), channel)) return false;
    // The step's result is not looked at; the two queries below decide whether the load succeeded.
    frame.ReadBodyStep(true, nullptr);
    return frame.IsBodyRead() && frame.IsUsable();
}

// Expects voxel (x, y, k) == Pixel(x * fx, y * fy, firstNumber + k * fz, channel).
void ExpectVolume(const DF3Frame_cls& frame, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, int firstNumber,
                  int channel, uint32_t fx = 1, uint32_t fy = 1, uint32_t fz = 1)
{
    // The dimensions are asserted before any voxel is read, so that a volume of another size ends
    // the check here and is not indexed beyond its end.
    ASSERT_EQ(frame.GetDim(0), sizeX);
    ASSERT_EQ(frame.GetDim(1), sizeY);
    ASSERT_EQ(frame.GetDim(2), sizeZ);
    for (uint32_t z = 0; z < sizeZ; ++z)
        for (uint32_t y = 0; y < sizeY; ++y)
            for (uint32_t x = 0; x < sizeX; ++x)
                ASSERT_EQ(frame.volume[frame.GetVoxelIndex(x, y, z)],
                          Pixel(x * fx, y * fy, static_cast<uint32_t>(firstNumber) + z * fz, channel))
                    << "voxel " << x << "," << y << "," << z;
}

const char* const kFormats[] = {".png", ".bmp", ".tif"};

TEST(ImageStack, ReadsTheChosenChannelFromPngBmpAndTiff)
{
    vxtest::TempDir dir;
    for (const char* extension : kFormats) {
        // Stacks of the three formats share the directory and the stem. The depth of 4 expected
        // below therefore also shows that files of another extension are not counted in.
        WriteStack(dir.Path(), "img", extension, 5, 3, 0, 3);
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE(std::string(extension) + " channel " + std::to_string(channel));
            DF3Frame_cls frame;
            ASSERT_TRUE(Load(frame, dir / Numbered("img", 0, extension), channel));
            EXPECT_EQ(frame.srcSize[0], 5);
            EXPECT_EQ(frame.srcSize[1], 3);
            EXPECT_EQ(frame.srcSize[2], 4);
            ExpectVolume(frame, 5, 3, 4, 0, channel);
            EXPECT_TRUE(frame.IsDataChanged());
            EXPECT_EQ(frame.memoryAge, 10);
        }
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(ImageStack, ChannelOutsideRgbReadsTheNearestColour)
{
    vxtest::TempDir dir;
    WriteStack(dir.Path(), "img", ".png", 4, 2, 0, 1);
    // Each pair is the channel asked for and the one expected: 3 and 99 fall to blue, -4 rises to
    // red, and 1 is in range and stays.
    const std::pair<int32_t, int> cases[] = {{3, 2}, {99, 2}, {-4, 0}, {1, 1}};
    for (const auto& [stored, read] : cases) {
        DF3Frame_cls frame;
        ASSERT_TRUE(Load(frame, dir / "img0000.png", stored));
        ExpectVolume(frame, 4, 2, 2, 0, read);
    }
}

TEST(ImageStack, FirstSliceNumberChoosesTheFirstImageOfTheStack)
{
    vxtest::TempDir dir;
    WriteStack(dir.Path(), "img", ".png", 3, 2, 0, 7);

    // The owner's number moves the start to image 3 although the frame is opened through img0000,
    // leaving images 3 to 7, five slices.
    vxtest::SliceOwner fromThree(3);
    DF3Frame_cls throughFirst(&fromThree);
    ASSERT_TRUE(Load(throughFirst, dir / "img0000.png"));
    ExpectVolume(throughFirst, 3, 2, 5, 3, 0);

    // Here the name itself points at image 3 and the owner adds nothing, so the volume must equal
    // the one above.
    vxtest::SliceOwner fromZero(0);
    DF3Frame_cls throughThird(&fromZero);
    ASSERT_TRUE(Load(throughThird, dir / "img0003.png"));
    ASSERT_EQ(throughThird.GetVoxelCount(), throughFirst.GetVoxelCount());
    EXPECT_EQ(std::memcmp(throughThird.volume.get(), throughFirst.volume.get(), throughFirst.GetVoxelCount()), 0);

    // A gap ends the stack: with image 5 gone, 3 and 4 are read, and 6 and 7 are not reached.
    fs::remove(dir / "img0005.png");
    DF3Frame_cls shorter(&fromThree);
    ASSERT_TRUE(Load(shorter, dir / "img0000.png"));
    ExpectVolume(shorter, 3, 2, 2, 3, 0);
}

TEST(ImageStack, DirectoryNumberedImagesGiveOneStackPerDirectory)
{
    vxtest::TempDir dir;
    for (int d = 0; d < 3; ++d) {
        const fs::path sub = dir / Numbered("d", d, "");
        fs::create_directory(sub);
        // Image s of directory d is painted as number d * 10 + s, so a slice taken from the wrong
        // directory cannot pass for the right one.
        for (int s = 0; s < 5; ++s)
            vxtest::WriteSliceImage(sub / Numbered("img", s, ".png", 3), 4, 3,
                                    [d, s](uint32_t x, uint32_t y, int c) { return Pixel(x, y, d * 10 + s, c); });
    }
    FileSequence_cls frames(StackPath(dir / "d%04d/img%03d.png"));
    // Set before the count is taken. Image 001 exists in all three directories, so the sequence
    // counts three frames, one for each directory.
    frames.secondNumber = 1;
    frames.CalcMaxOffset();
    ASSERT_EQ(frames.count, 3);

    vxtest::SliceOwner owner(1);
    for (int i = 0; i < frames.count; ++i) {
        SCOPED_TRACE("directory " + std::to_string(i));
        // With false the image number stays a pattern, which the frame needs to find its further
        // slices; with true, as below, both numbers are filled in and the name is that of a real
        // file.
        const wxString pattern = frames.GetFileName(i, 0, false);
        EXPECT_EQ(StackText(pattern), (dir / Numbered("d", i, "/img%03d.png")).string());
        DF3Frame_cls frame(&owner);
        ASSERT_TRUE(Open(frame, frames.GetFileName(i, 0, true), pattern, 2));
        frame.ReadBodyStep(true, nullptr);
        ASSERT_TRUE(frame.IsBodyRead());
        // Owner 1 skips image 000, so four of the five images are left: directory 2 gives numbers
        // 21 to 24.
        ExpectVolume(frame, 4, 3, 4, i * 10 + 1, 2);
    }
}

TEST(ImageStack, ThreadedReadEqualsTheSingleSliceRead)
{
    vxtest::TempDir dir;
    for (const char* extension : kFormats) {
        SCOPED_TRACE(extension);
        WriteStack(dir.Path(), "s", extension, 6, 4, 0, 9);
        const fs::path first = dir / Numbered("s", 0, extension);
        DF3Frame_cls single;
        ASSERT_TRUE(Load(single, first, 1));
        ExpectVolume(single, 6, 4, 10, 0, 1);
        // Ten slices do not divide evenly among three threads, so the split has a remainder to
        // deal with. The count is passed in directly, so neither the preferences nor the number of
        // processors matters here.
        for (int threads = 1; threads <= 3; ++threads) {
            DF3Frame_cls threaded;
            ASSERT_TRUE(Open(threaded, StackPath(first), StackPath(first), 1));
            // A known filling makes a slice no thread has written show up as a difference,
            // whatever the fresh memory held.
            std::memset(threaded.volume.get(), 0xEE, threaded.GetVoxelCount());
            ASSERT_TRUE(threaded.imgJob.ReadAllThreaded(nullptr, 0, threads));
            EXPECT_EQ(std::memcmp(threaded.volume.get(), single.volume.get(), single.GetVoxelCount()), 0)
                << threads << " threads";
        }
    }
}

TEST(ImageStack, ReaderThreadsReadTheWholeStackInOneStep)
{
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: one reader";
    vxtest::TempDir dir;
    WriteStack(dir.Path(), "s", ".bmp", 5, 5, 0, 9);
    // Installed before the frames are read, so the number of steps counts the slices read one at a
    // time.
    vxtest::SteppingClock clock; // every single-slice step ends after one slice

    struct Case {
        bool multi;
        long long threads;
        int calls;
    };
    // With two or three threads one step reads all ten slices. With one thread, or with threading
    // switched off whatever the number says, it takes ten steps of one slice.
    for (const Case c : {Case{true, 3, 1}, Case{true, 2, 1}, Case{true, 1, 10}, Case{false, 3, 10}}) {
        SCOPED_TRACE(std::to_string(c.multi) + "/" + std::to_string(c.threads));
        vxtest::ReaderThreadPreferences preferences(c.multi, c.threads);
        DF3Frame_cls frame;
        ASSERT_TRUE(Open(frame, StackPath(dir / "s0000.bmp"), StackPath(dir / "s0000.bmp"), 0));
        int calls = 0;
        while (!frame.IsBodyRead()) {
            ASSERT_TRUE(frame.ReadBodyStep(false, nullptr));
            // The bound ends the loop if a step reports success without ever completing the body.
            ASSERT_LT(++calls, 50);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(frame.IsUsable());
        ExpectVolume(frame, 5, 5, 10, 0, 0);
    }
}

TEST(ImageStack, ReductionSamplesEveryNthPixelRowAndSlice)
{
    vxtest::TempDir dir;
    WriteStack(dir.Path(), "r", ".png", 7, 7, 0, 4);
    vxtest::SourceReduction reduction(2, 3, 2);
    vxtest::ReaderThreadPreferences preferences(true, 3); // reduced stacks are read slice by slice anyway
    DF3Frame_cls frame;
    ASSERT_TRUE(Load(frame, dir / "r0000.png", 1));
    // Sizes round down: 7 / 2 = 3, 7 / 3 = 2 and 5 / 2 = 2. The voxels come from columns 0, 2 and
    // 4, rows 0 and 3, and images 0 and 2.
    ExpectVolume(frame, 3, 2, 2, 0, 1, 2, 3, 2);
}

// A stack of six images of 5 x 4 in which number 4 is replaced by one of 2 x 1. The header is read
// from the first image and passes, so the mismatch comes up only while the body is read.
class MisSizedSlice : public testing::Test {
protected:
    void SetUp() override
    {
        WriteStack(dir.Path(), "m", ".png", 5, 4, 0, 5);
        vxtest::WriteSliceImage(dir / "m0004.png", 2, 1, [](uint32_t, uint32_t, int) { return 7; });
    }
    void ExpectOneMessageAbout(const std::string& file, const std::string& text)
    {
        const auto messages = vxtest::Ui().Messages();
        // Exactly one box, asserted before the first is looked at: a failed read must neither stay
        // silent nor report once for each thread.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(StackText(messages[0].caption), "read error thread");
        EXPECT_EQ(StackText(messages[0].text), (dir / file).string() + text);
    }
    vxtest::TempDir dir;
};

TEST_F(MisSizedSlice, FailsTheFrameOnTheSingleSlicePath)
{
    DF3Frame_cls frame;
    EXPECT_FALSE(Load(frame, dir / "m0000.png"));
    // A failed slice makes the whole frame unusable; the slices read before it do not count as a
    // partial result.
    EXPECT_FALSE(frame.IsUsable());
    EXPECT_FALSE(frame.IsBodyRead());
    ExpectOneMessageAbout("m0004.png", " differs in size from the first slice");
}

TEST_F(MisSizedSlice, FailsTheFrameOnTheThreadedPathAndReportsOnTheGuiThread)
{
    for (int threads = 1; threads <= 3; ++threads) {
        // The recorder keeps the boxes of earlier rounds, and each round expects exactly one.
        vxtest::Ui().Reset();
        DF3Frame_cls frame;
        ASSERT_TRUE(Open(frame, StackPath(dir / "m0000.png"), StackPath(dir / "m0000.png"), 0));
        EXPECT_FALSE(frame.imgJob.ReadAllThreaded(nullptr, 0, threads));
        // The reader has returned by now, yet its message must still be waiting to be run, not
        // have been shown from a reading thread.
        EXPECT_TRUE(vxtest::Ui().Messages().empty()) << "shown off the GUI thread";
        EXPECT_EQ(vxtest::Ui().RunPending(), 1);
        ExpectOneMessageAbout("m0004.png", " differs in size from the first slice");
    }
    // A plain return, not a skip: the part above has run and its result stands. What follows needs
    // two processors to take the threaded path through ReadBodyStep.
    if (std::thread::hardware_concurrency() < 2) return;
    vxtest::Ui().Reset();
    vxtest::ReaderThreadPreferences preferences(true, 3);
    DF3Frame_cls frame;
    ASSERT_TRUE(Open(frame, StackPath(dir / "m0000.png"), StackPath(dir / "m0000.png"), 0));
    EXPECT_FALSE(frame.ReadBodyStep(true, nullptr));
    EXPECT_FALSE(frame.IsUsable());
    EXPECT_FALSE(frame.IsBodyRead());
    vxtest::Ui().RunPending();
    ExpectOneMessageAbout("m0004.png", " differs in size from the first slice");
}

TEST_F(MisSizedSlice, SliceLostAfterTheHeaderIsReportedByItsReader)
{
    fs::remove(dir / "m0004.png");
    // Puts a fourth image of the right size back, so that the slice removed below is the only
    // fault left.
    WriteStack(dir.Path(), "m", ".png", 5, 4, 4, 4);
    DF3Frame_cls frame;
    ASSERT_TRUE(Open(frame, StackPath(dir / "m0000.png"), StackPath(dir / "m0000.png"), 0));
    // Removed after the header was read. Gone any earlier, it would have been the gap that ends
    // the stack, and the read would have succeeded with two slices.
    fs::remove(dir / "m0002.png");
    EXPECT_FALSE(frame.imgJob.ReadAllThreaded(nullptr, 0, 3));
    vxtest::Ui().RunPending();
    ExpectOneMessageAbout("m0002.png", "can not open; the file does not exist");

    vxtest::Ui().Reset();
    EXPECT_FALSE(frame.ReadBodyStep(true, nullptr)); // single-slice path
    EXPECT_FALSE(frame.IsUsable());
    ExpectOneMessageAbout("m0002.png", "can not open; the file does not exist");
}

TEST(ImageStack, UnreadableFirstImageFailsTheHeader)
{
    vxtest::TempDir dir;
    const fs::path missing = dir / "none0000.png";
    DF3Frame_cls frame;
    frame.SetSource(StackPath(missing), StackPath(missing), 0);
    EXPECT_FALSE(frame.ReadHeader(nullptr));
    EXPECT_FALSE(frame.IsUsable());
    auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(StackText(messages[0].caption), "read error Header Info Image");
    EXPECT_EQ(StackText(messages[0].text), missing.string() + "can not open; the file does not exist");

    vxtest::Ui().Reset();
    vxtest::WriteFileBytes(dir / "junk0000.png", "not an image");
    // The same frame takes a new source after its failure. This file exists, so the refusal must
    // come from its contents.
    frame.SetSource(StackPath(dir / "junk0000.png"), StackPath(dir / "junk0000.png"), 0);
    EXPECT_FALSE(frame.ReadHeader(nullptr));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

// A member whose header claims a picture its few bytes cannot hold is
// refused before it is decoded, by the header read (the first member) and by
// both body paths, in one message that names it and the size it claims.
TEST(ImageStack, AMemberClaimingMorePixelsThanItHoldsIsRefusedNamingItsSize)
{
    vxtest::TempDir dir;
    // Used only to ask whether peak memory can be measured here; the growth itself is taken by a
    // fresh watch for each read.
    const vxtest::PeakMemoryWatch probe;
    for (const vxtest::ClaimingImage& c : vxtest::ImagesClaiming(20000, 20000)) {
        // Keeps the formats that a stack has a decoder for.
        if (c.extension != ".tif" && c.extension != ".bmp" && c.extension != ".png") continue;
        SCOPED_TRACE(c.kind);
        const std::string refusal = "\n" + vxtest::RefusalText(c, 20000, 20000);
        for (const int damaged : {1, 0}) {
            SCOPED_TRACE(damaged == 0 ? "the first member" : "a later member");
            const std::string stem = "s" + std::to_string(damaged) + c.kind.substr(0, 3);
            // The whole stack is written anew and then one member is replaced, so that the damaged
            // one is the only fault.
            WriteStack(dir.Path(), stem, c.extension, 13, 11, 0, 2);
            const fs::path bad = dir / Numbered(stem, damaged, c.extension);
            vxtest::WriteFileBytes(bad, c.bytes);
            for (const int threads : {1, 3}) {
                vxtest::Ui().Reset();
                const vxtest::PeakMemoryWatch memory;
                const auto start = std::chrono::steady_clock::now();
                DF3Frame_cls frame;
                const wxString first = StackPath(dir / Numbered(stem, 0, c.extension));
                bool read = Open(frame, first, first, 0);
                if (read && threads > 1) {
                    read = frame.imgJob.ReadAllThreaded(nullptr, 0, threads);
                    // The threaded reader leaves its box pending; the single-slice path shows its
                    // own at once.
                    vxtest::Ui().RunPending();
                } else if (read) {
                    frame.ReadBodyStep(true, nullptr);
                    read = frame.IsBodyRead() && frame.IsUsable();
                }
                EXPECT_FALSE(read);
                EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
                // The claim of 20000 x 20000 is 400 million pixels, 1.2 GB at three bytes each.
                // Growth below 100 MB shows that no picture of that size was set up.
                if (probe.Works()) EXPECT_LT(memory.GrowthBytes(), 100u << 20);
                const auto messages = vxtest::Ui().Messages();
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(StackText(messages[0].caption),
                          damaged == 0 ? "read error Header Info Image" : "read error thread");
                EXPECT_EQ(StackText(messages[0].text), bad.string() + refusal);
                if (damaged == 0) break; // the header read failed: no body path is reached
            }
        }
    }
}

// A 200 x 150 grey TIFF of one strip in the coding, written by libtiff, as
// Pixel(x, y, number, 0) gives it.
std::string CodedTiff(const fs::path& file, uint16_t coding, int number)
{
    constexpr uint32_t kWidth = 200, kHeight = 150;
    TIFF* tiff = TIFFOpen(file.string().c_str(), "w");
    // Callers take an empty string as failure, since a written file is never empty.
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, coding);
    // As many rows to a strip as the picture has, so strip 0 holds all 30000 bytes and the file
    // has a single offset and count to look up.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
    std::string pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) pixels += static_cast<char>(Pixel(x, y, number, 0));
    TIFFWriteEncodedStrip(tiff, 0, pixels.data(), static_cast<tmsize_t>(pixels.size()));
    // Closing writes the directory and finishes the file, so the bytes can be read back only after
    // it.
    TIFFClose(tiff);
    return vxtest::ReadFileBytes(file);
}

// A slice whose strip does not decode, its length intact, is a read error
// naming the file, its claim and why; it was read with its second half of
// rows as zeros.
TEST(ImageStack, ASliceWhoseStripDoesNotDecodeIsAReadErrorNamingIt)
{
    vxtest::TempDir dir;
    for (const auto& [coding, name] : {std::pair{uint16_t{COMPRESSION_LZW}, "LZW"},
                                       std::pair{uint16_t{COMPRESSION_ADOBE_DEFLATE}, "deflate"},
                                       std::pair{uint16_t{COMPRESSION_PACKBITS}, "PackBits"}}) {
        SCOPED_TRACE(name);
        const std::string stem = std::string("t") + name;
        for (int n = 0; n < 3; ++n) ASSERT_FALSE(CodedTiff(dir / Numbered(stem, n, ".tif"), coding, n).empty());
        // The undamaged stack is read first on both paths, so that a refusal further down can only
        // come from the bytes changed in between.
        for (const int threads : {1, 3}) {
            vxtest::ReaderThreadPreferences preferences(threads > 1, threads);
            DF3Frame_cls sound;
            ASSERT_TRUE(Load(sound, dir / Numbered(stem, 0, ".tif"))) << "the sound stack reads";
            ExpectVolume(sound, 200, 150, 3, 0, 0);
        }
        // The strip's bytes: the one offset and count libtiff wrote.
        const fs::path damaged = dir / Numbered(stem, 1, ".tif");
        std::string bytes = vxtest::ReadFileBytes(damaged);
        TIFF* tiff = TIFFOpen(damaged.string().c_str(), "r");
        ASSERT_NE(tiff, nullptr);
        const uint64_t stripAt = TIFFGetStrileOffset(tiff, 0);
        const uint64_t stripBytes = TIFFGetStrileByteCount(tiff, 0);
        TIFFClose(tiff);
        // Keeps the overwriting below within the bytes that were read.
        ASSERT_LE(stripAt + stripBytes, bytes.size());
        // The second half of the strip is replaced in place by values from 0xf9 to 0xff (byte 10
        // gives 0xff - 3 = 0xfc). The offset, the count and the file's size stay as the directory
        // states them.
        for (uint64_t i = stripBytes / 2; i < stripBytes; ++i) bytes[stripAt + i] = static_cast<char>(0xff - i % 7);
        vxtest::WriteFileBytes(damaged, bytes);
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::to_string(threads) + " reader threads");
            vxtest::ReaderThreadPreferences preferences(threads > 1, threads);
            vxtest::Ui().Reset();
            DF3Frame_cls frame;
            EXPECT_FALSE(Load(frame, dir / Numbered(stem, 0, ".tif")));
            // The box is pending after a threaded read; on the single-slice path there is nothing
            // left to run.
            vxtest::Ui().RunPending();
            const auto messages = vxtest::Ui().Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(StackText(messages[0].caption), "read error thread");
            // Finding the text at position 0 means that the message begins with it. The reason
            // after the bracket depends on the coding and is left open.
            EXPECT_EQ(StackText(messages[0].text).rfind(damaged.string() +
                                                            "\nis a damaged TIFF image: its header claims 200 x 150 "
                                                            "pixels, and its pixels do not decode (",
                                                        0),
                      0u)
                << StackText(messages[0].text);
        }
    }
    vxtest::Ui().Reset();
}

// A JBIG slice whose own header claims 4294967295 x 40000 pixels, where its
// TIFF is 45 x 31: opening the stack ended the program (libjbig's allocator
// aborts). It is refused at once, with a box naming the file and the claim;
// the stack is read in a child, so the old end fails this test alone.
TEST(ImageStack, AJbigSliceWhoseHeaderClaimsAnotherPictureIsRefusedWithABoxNamingIt)
{
    if (!vxtest::JbigTiffsRead()) GTEST_SKIP() << "this libtiff reads no JBIG";
    vxtest::TempDir dir;
    const fs::path page = dir / "page0000.tif";
    // Only the header inside the JBIG stream is changed; the TIFF's own tags still say 45 x 31, so
    // the two claims disagree.
    vxtest::WriteFileBytes(page, vxtest::WithJbigHeader(vxtest::JbigTiff(45, 31, FILLORDER_MSB2LSB), 0xffffffffu, 40000));
    const vxtest::ChildOutcome outcome = vxtest::RunInChild([&] {
        // Starts the recorder empty, so that the text returned holds this read's boxes alone.
        vxtest::Ui().Reset();
        DF3Frame_cls frame;
        frame.SetSource(StackPath(page), StackPath(page), 0);
        // The header read is already expected to refuse the slice, so neither allocation nor a
        // body read follows. The verdict and each box are joined by bars, as only text comes back
        // from the child.
        std::string told = frame.ReadHeader(nullptr) ? "read" : "refused";
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            told += "|" + StackText(message.caption) + "|" + StackText(message.text);
        return told;
    });
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    // The child's text comes back on one line.
    EXPECT_EQ(outcome.text, "refused|read error Header Info Image|" + page.string() +
                                " is a damaged TIFF image: its header claims 45 x 31 pixels, and its pixels do not "
                                "decode (the JBIG header of strip 0 claims 4294967295 x 40000 pixels, where the strip "
                                "holds 45 x 31)");
}

TEST(ImageStack, ImageWithoutNumberIsAStackOfOne)
{
    vxtest::TempDir dir;
    vxtest::WriteSliceImage(dir / "head.png", 3, 3, [](uint32_t x, uint32_t y, int c) { return Pixel(x, y, 0, c); });
    DF3Frame_cls frame;
    // With no digits in the name there is no next file to look for, so the depth is 1 and the one
    // image counts as number 0.
    ASSERT_TRUE(Load(frame, dir / "head.png"));
    ExpectVolume(frame, 3, 3, 1, 0, 0);
}

TEST(ImageStack, DecoderFollowsTheExactExtension)
{
    // Extensions match in all small or all capital letters, so a.Png finds no decoder. In /x.png/a
    // the dot belongs to the folder and the file has no extension.
    const std::pair<const char*, ImageDecoder> cases[] = {
        {"a.bmp", ImageDecoder::Bmp},   {"a.BMP", ImageDecoder::Bmp},   {"a.png", ImageDecoder::Png},
        {"a.PNG", ImageDecoder::Png},   {"a.tif", ImageDecoder::Tiff},  {"a.tiff", ImageDecoder::Tiff},
        {"a.TIF", ImageDecoder::Tiff},  {"a.TIFF", ImageDecoder::Tiff}, {"a.Png", ImageDecoder::None},
        {"a.jpg", ImageDecoder::None},  {"a.df3", ImageDecoder::None},  {"/x.png/a", ImageDecoder::None},
    };
    for (const auto& [name, decoder] : cases) EXPECT_EQ(ImageTypeOfName(wxString::FromUTF8(name)), decoder) << name;
}

TEST(ImageReaderThreads, CountFollowsThePreferencesWithinOneToThree)
{
    // Without preferences one thread reads, however many processors there are.
    EXPECT_EQ(ResolveImageReaderThreads(nullptr, 8), 1);
    struct Case {
        bool multi;
        long long wanted;
        unsigned processors;
        int threads;
        long long storedAfter;
    };
    // The stored number is lowered to the processors, and the threads are then held between 1 and
    // 3: 8 wanted on 4 stores 4 and gives 3. Numbers below 1 run as one thread but stay stored as
    // they were. With threading off the answer is 1, yet 9 on 4 is still stored as 4. A processor
    // count of 0 is taken as 1, and 1 << 40 checks a number wider than 32 bits.
    const Case cases[] = {
        {true, 8, 4, 3, 4},   {true, 2, 4, 2, 2},   {true, 3, 2, 2, 2},  {true, 1, 8, 1, 1},
        {true, 0, 8, 1, 0},   {true, -5, 8, 1, -5}, {false, 3, 8, 1, 3}, {false, 9, 4, 1, 4},
        {true, 3, 0, 1, 1},   {true, 1LL << 40, 16, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wanted) + " on " + std::to_string(c.processors));
        vxtest::ReaderThreadPreferences preferences(c.multi, c.wanted);
        EXPECT_EQ(ResolveImageReaderThreads(&preferences, c.processors), c.threads);
        // Resolving also writes to the preferences it is given, so the number stored afterwards is
        // checked as well as the result.
        EXPECT_EQ(preferences.threadNum, c.storedAfter);
    }
    {
        // Installed for this block alone: a stored 0 still gives one reader, and the call after
        // the block finds no preferences.
        vxtest::ReaderThreadPreferences preferences(true, 0);
        EXPECT_EQ(GetImageReaderThreadCount(), 1);
    }
    EXPECT_EQ(GetImageReaderThreadCount(), 1); // no preferences installed
}

} // namespace
