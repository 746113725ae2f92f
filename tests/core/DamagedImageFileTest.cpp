// Damaged image files refused at once: a PNG chunk that claims more bytes
// than the file holds made libpng skip (and sum) up to 2 GiB that are not
// there, for many seconds, before it gave up; a header that claims more
// pixels than its file can hold made the decoders allocate (and fill) the
// whole picture first. Sound images, also large ones packed densely, and a
// PNG with chunks the decoder does not know, still read.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/imagtiff.h>
#include <wx/mstream.h>
#include <tiffio.h>
#include <zlib.h>

#include "core/ImageDecode.h"
#include "core/ImageFile.h"
#include "support/DamagedImages.h"
#include "support/LimitedChild.h"
#include "support/SoundImages.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

std::string SoundPng()
{
    wxImage image(3, 2);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) image.SetRGB(x, y, 40 * x, 90 * y, 200);
    wxMemoryOutputStream stream;
    EXPECT_TRUE(image.SaveFile(stream, wxBITMAP_TYPE_PNG));
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string PngLengthBytes(uint32_t value) { return vxtest::BigEndian32(value); }
using vxtest::PngChunkSum;

// Memory a refusal may take at most: the file, its copy and the toolkit's
// own; a decode of the claimed pictures took gigabytes.
const uint64_t kRefusalMemory = vxtest::ResidentGrowthBound(100u << 20);
// A guard, not a measure: the refusal reads a header; the decoders took
// from 0.6 seconds (a 54-byte BMP) to many (a 569-byte TIFF) per file.
constexpr auto kRefusalTime = std::chrono::milliseconds(500);

// Loads the file as the stacks, textures and icons do, with the time and the
// memory it took.
struct LoadOutcome {
    bool loaded = false;
    wxString problem;
    std::chrono::steady_clock::duration time{};
    uint64_t memoryGrowth = 0;
};
LoadOutcome LoadTimed(const fs::path& file, wxBitmapType type = wxBITMAP_TYPE_ANY)
{
    LoadOutcome outcome;
    const vxtest::PeakMemoryWatch memory;
    const auto start = std::chrono::steady_clock::now();
    wxImage image;
    outcome.loaded = LoadImageFile(image, wxString::FromUTF8(file.string()), type, &outcome.problem);
    outcome.time = std::chrono::steady_clock::now() - start;
    outcome.memoryGrowth = memory.GrowthBytes();
    return outcome;
}

// A chunk of the type with the length given, whose data (and check sum)
// the file does not hold: nine bytes follow its head, as in the file that
// was reported.
std::string ClaimingChunk(const char* type, uint32_t length) { return PngLengthBytes(length) + type + std::string(9, 'x'); }

// Signature and header chunk of a sound file.
constexpr size_t kPngHeadBytes = 8 + 25;

TEST(DamagedImageFile, AChunkClaimingMoreThanTheFileHoldsIsRefusedAtOnce)
{
    vxtest::TempDir dir;
    const std::string sound = SoundPng();
    ASSERT_GT(sound.size(), kPngHeadBytes + 12);
    const std::string head = sound.substr(0, kPngHeadBytes);
    const std::string signature = sound.substr(0, 8);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"25 bytes whose first chunk, of an unknown critical type, claims 2 GiB",
         signature + ClaimingChunk("ABCD", 0x7fffffff)},
        {"an unknown critical chunk after the header claims 2 GiB", head + ClaimingChunk("ABCD", 0x7fffffff)},
        {"an unknown ancillary chunk after the header claims 2 GiB", head + ClaimingChunk("abCD", 0x7fffffff)},
        {"a text chunk after the header claims 2 GiB", head + ClaimingChunk("tEXt", 0x7fffffff)},
        {"a compressed text chunk claims 1 GiB", head + ClaimingChunk("zTXt", 0x40000000)},
        {"the file ends inside its image data", sound.substr(0, sound.size() - 20)},
        // Heads too short for a chunk at the file's end, whatever they say.
        {"41 bytes: a text chunk's head of 2 GiB ends the file", head + PngLengthBytes(0x7fffffff) + "tEXt"},
        {"16 bytes: half a chunk head after the signature", signature + PngLengthBytes(0x7fffffff) + "IHDR"},
        {"19 bytes: a chunk head and 3 bytes", signature + PngLengthBytes(13) + "IHDR" + std::string(3, '\x10')},
        {"a tail of one byte after the header", head + std::string(1, '\0')},
    };
    // The same bytes as the one image of an icon, which the toolkit decodes
    // as a PNG file (a 63-byte icon took it seconds and 2 GB).
    const auto little = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
        return out;
    };
    const auto asIcon = [&](const std::string& png) {
        return little(0, 2) + little(1, 2) + little(1, 2) + std::string(4, '\0') + little(1, 2) + little(32, 2) +
               little(static_cast<uint32_t>(png.size()), 4) + little(22, 4) + png;
    };
    for (const auto& c : cases) {
        for (const bool icon : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (icon ? ", in an icon" : ""));
            const fs::path file = dir / (icon ? "damaged.ico" : "damaged.png");
            vxtest::WriteFileBytes(file, icon ? asIcon(c.bytes) : c.bytes);
            wxImage image;
            auto decoding = std::async(std::launch::async, [&] {
                return LoadImageFile(image, wxString::FromUTF8(file.string()), wxBITMAP_TYPE_ANY);
            });
            // A guard, not a measure: the refusal needs no time at all, the
            // decoder left to itself needed 5 to 25 seconds.
            ASSERT_EQ(decoding.wait_for(std::chrono::seconds(4)), std::future_status::ready)
                << "still decoding " << c.bytes.size() << " bytes";
            EXPECT_FALSE(decoding.get());
            const LoadOutcome again = LoadTimed(file);
            EXPECT_FALSE(again.loaded);
            EXPECT_EQ(again.problem, wxT("is a damaged PNG image: a chunk runs past the end of the file"));
            EXPECT_LT(again.memoryGrowth, kRefusalMemory);
        }
    }
}

TEST(DamagedImageFile, AHeaderClaimingMorePixelsThanTheFileHoldsIsRefusedBeforeDecoding)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    if (!probe.Works()) GTEST_SKIP() << "the kernel cannot reset the peak memory";
    for (const auto [width, height] : {std::pair{20000u, 20000u}, std::pair{65535u, 65535u}}) {
        for (const vxtest::ClaimingImage& c : vxtest::ImagesClaiming(width, height)) {
            SCOPED_TRACE(c.kind + " claiming " + std::to_string(width) + " x " + std::to_string(height));
            ASSERT_FALSE(c.bytes.empty());
            ASSERT_LT(c.bytes.size(), 1000u) << "a tiny file";
            const fs::path file = dir / ("claim" + c.extension);
            vxtest::WriteFileBytes(file, c.bytes);
            const LoadOutcome outcome = LoadTimed(file);
            EXPECT_FALSE(outcome.loaded);
            EXPECT_LT(outcome.time, kRefusalTime);
            EXPECT_LT(outcome.memoryGrowth, kRefusalMemory);
            EXPECT_EQ(outcome.problem.utf8_string(), vxtest::RefusalText(c, width, height));
        }
    }
}

// An RGB PNG of zeros whose rows are deflated at zlib's hardest level, as a
// writer packs them most densely. Written row by row here: the toolkit's
// writer tries every row filter at that level and took most of the case's time.
std::string ZeroPngCompressedHardest(uint32_t width, uint32_t height)
{
    const auto chunk = [](const std::string& type, const std::string& data) {
        return vxtest::BigEndian32(static_cast<uint32_t>(data.size())) + type + data +
               vxtest::BigEndian32(PngChunkSum(type + data));
    };
    z_stream zip{};
    EXPECT_EQ(deflateInit(&zip, Z_BEST_COMPRESSION), Z_OK);
    std::string row(1 + size_t{width} * 3, '\0'); // the filter byte, then the samples
    std::string packed;
    std::string buffer(1 << 16, '\0');
    for (uint32_t y = 0; y < height; ++y) {
        zip.next_in = reinterpret_cast<Bytef*>(row.data());
        zip.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            zip.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zip.avail_out = static_cast<uInt>(buffer.size());
            deflate(&zip, flush);
            packed.append(buffer.data(), buffer.size() - zip.avail_out);
        } while (zip.avail_out == 0 || (flush == Z_FINISH && zip.avail_in != 0));
    }
    deflateEnd(&zip);
    const std::string header = vxtest::BigEndian32(width) + vxtest::BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// The check is a lower bound: images that hold their pixels load, also
// large ones packed as densely as their writers pack them.
TEST(DamagedImageFile, LargeImagesThatHoldTheirPixelsStillLoad)
{
    vxtest::TempDir dir;
    wxImage lzwSource(4096, 4096, true);
    lzwSource.SetOption(wxIMAGE_OPTION_COMPRESSION, 5);
    wxImage deflateSource(4096, 4096, true);
    deflateSource.SetOption(wxIMAGE_OPTION_COMPRESSION, 8);
    const auto saved = [](const wxImage& image, wxBitmapType type) {
        wxMemoryOutputStream stream;
        EXPECT_TRUE(image.SaveFile(stream, type));
        std::string bytes(stream.GetLength(), '\0');
        stream.CopyTo(bytes.data(), bytes.size());
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        int width, height;
        unsigned char red;
    } cases[] = {
        {"a 4096 x 4096 16-bit grey TIFF", vxtest::GreyTiff(4096, 4096, 16, 0x9a00), 4096, 4096, 0x9a},
        {"an 8192 x 8192 PNG of zeros, compressed hardest", ZeroPngCompressedHardest(8192, 8192), 8192, 8192, 0},
        {"a 4096 x 4096 JPEG of one grey", vxtest::ImageBytes(4096, 4096, wxBITMAP_TYPE_JPEG, 128), 4096, 4096, 128},
        {"a 4096 x 4096 LZW TIFF of zeros", saved(lzwSource, wxBITMAP_TYPE_TIFF), 4096, 4096, 0},
        {"a 4096 x 4096 deflate TIFF of zeros", saved(deflateSource, wxBITMAP_TYPE_TIFF), 4096, 4096, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const fs::path file = dir / "large.img";
        vxtest::WriteFileBytes(file, c.bytes);
        wxImage image;
        wxString problem;
        ASSERT_TRUE(LoadImageFile(image, wxString::FromUTF8(file.string()), wxBITMAP_TYPE_ANY, &problem))
            << problem << " " << c.bytes.size() << " bytes";
        EXPECT_TRUE(problem.empty());
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_NEAR(image.GetRed(c.width - 1, c.height - 1), c.red, 2);
    }
}

TEST(DamagedImageFile, SoundPngsStillRead)
{
    vxtest::TempDir dir;
    const std::string sound = SoundPng();
    // A small text chunk of its own, as many writers add, after the header.
    const std::string text = "Comment";
    const std::string withText = sound.substr(0, kPngHeadBytes) + PngLengthBytes(text.size()) + "tEXt" + text +
                                 PngLengthBytes(PngChunkSum("tEXt" + text)) + sound.substr(kPngHeadBytes);
    for (const std::string& bytes : {sound, withText}) {
        vxtest::WriteFileBytes(dir / "sound.png", bytes);
        wxImage image;
        ASSERT_TRUE(LoadImageFile(image, wxString::FromUTF8((dir / "sound.png").string()), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetRed(2, 1), 80);
        EXPECT_EQ(image.GetGreen(2, 1), 90);
    }
}

// Codings whose coders reach no useful bound (LERC, JBIG, WebP, a CCITT code
// of a bit a row, arithmetic-coded JPEG) let a few hundred bytes claim 400
// million pixels: each such file is refused at once, naming its claim,
// whether it passes the measure and fails in its first rows or is held to
// the ratio those codings get. The whole picture's band was allocated and
// filled first: 20 to 56 seconds and 1.6 to 2.2 GB each.
TEST(DamagedImageFile, TinyFilesInCodingsWithoutAUsefulBoundAreRefusedAtOnce)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    if (!probe.Works()) GTEST_SKIP() << "the kernel cannot reset the peak memory";
    const auto tiff = [](uint32_t width, uint32_t height, uint16_t coding, size_t bytes) {
        return vxtest::TiffClaiming(width, height, coding, std::string(bytes - vxtest::kTiffClaimingHeadBytes, '\x55'));
    };
    const struct {
        std::string name;
        uint16_t coding; // of a TIFF, 0 for a JPEG
        std::string bytes;
        uint32_t width, height;
    } cases[] = {
        {"LERC", COMPRESSION_LERC, tiff(400000, 1000, COMPRESSION_LERC, 722), 400000, 1000},
        {"JBIG", COMPRESSION_JBIG, tiff(400000, 1000, COMPRESSION_JBIG, 722), 400000, 1000},
        {"WebP", COMPRESSION_WEBP, tiff(20000, 20000, COMPRESSION_WEBP, 2822), 20000, 20000},
        {"JBIG", COMPRESSION_JBIG, tiff(20000, 20000, COMPRESSION_JBIG, 2822), 20000, 20000},
        {"CCITT group 4", COMPRESSION_CCITTFAX4, tiff(400000, 1000, COMPRESSION_CCITTFAX4, 154), 400000, 1000},
        {"JPEG, arithmetic", 0, vxtest::JpegClaiming(vxtest::EncodedJpeg(16, 16, {true, false, true}), 20000, 20000),
         20000, 20000},
        {"JPEG, arithmetic, progressive", 0,
         vxtest::JpegClaiming(vxtest::EncodedJpeg(16, 16, {true, true, true}), 20000, 20000), 20000, 20000},
    };
    for (const auto& c : cases) {
        if (c.coding != 0 && !TIFFIsCODECConfigured(c.coding)) continue;
        const std::string claims = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(c.name + ", " + std::to_string(c.bytes.size()) + " bytes claiming " + claims);
        const fs::path file = dir / (c.coding != 0 ? "tiny.tif" : "tiny.jpg");
        vxtest::WriteFileBytes(file, c.bytes);
        const LoadOutcome outcome = LoadTimed(file);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_LT(outcome.memoryGrowth, kRefusalMemory);
        EXPECT_NE(outcome.problem.utf8_string().find("its header claims " + claims + " pixels"), std::string::npos)
            << outcome.problem;
    }
}

// A blank page of one-bit samples is a few hundred bytes in the codings of
// pages: CCITT group 4 codes a row like the one above in one bit, JBIG
// predicts it. Such a page claiming 400000 x 1000 pixels decoded for 7 to 16
// seconds into 1.2 GB (each sample a byte, or three, once decoded): it is
// refused at once, as more than its bytes can hold. A blank A4 page at
// 300 dpi, of a few hundred bytes as well, still reads.
TEST(DamagedImageFile, BlankPagesOfOneBitSamplesClaimingGigabytesAreRefusedAtOnce)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    // Group 4 by hand: a row like the one above (the first, like an
    // imaginary white one) is the vertical code V0, one bit; then the end of
    // the facsimile block.
    const auto groupFour = [](uint32_t width, uint32_t height) {
        std::string codes(height / 8, '\xff');
        if (height % 8 != 0) codes += static_cast<char>(0xff00u >> (height % 8));
        codes += std::string("\x00\x10\x01", 3);
        return vxtest::PageTiffClaiming(width, height, COMPRESSION_CCITTFAX4, codes);
    };
    // JBIG as libtiff's coder writes it, one strip.
    const auto jbig = [&](uint32_t width, uint32_t height) {
        const fs::path file = dir / "page.tif";
        TIFF* tiff = TIFFOpen(file.string().c_str(), "w");
        if (!tiff) return std::string();
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JBIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
        std::vector<unsigned char> rows(size_t{(width + 7) / 8} * height, 0);
        const bool written = TIFFWriteEncodedStrip(tiff, 0, rows.data(), static_cast<tmsize_t>(rows.size())) >= 0;
        TIFFClose(tiff);
        return written ? vxtest::ReadFileBytes(file) : std::string();
    };
    const struct {
        std::string name;
        uint16_t coding;
        uint32_t width, height;
        bool claims; // a claim of more than the bytes hold, else a sound page
    } cases[] = {
        {"group 4", COMPRESSION_CCITTFAX4, 400000, 1000, true},
        {"JBIG", COMPRESSION_JBIG, 400000, 1000, true},
        {"group 4, A4 at 300 dpi", COMPRESSION_CCITTFAX4, 2480, 3508, false},
        {"JBIG, A4 at 300 dpi", COMPRESSION_JBIG, 2480, 3508, false},
    };
    for (const auto& c : cases) {
        if (!TIFFIsCODECConfigured(c.coding)) continue;
        const std::string claims = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(c.name + ", " + claims);
        const std::string bytes =
            c.coding == COMPRESSION_JBIG ? jbig(c.width, c.height) : groupFour(c.width, c.height);
        ASSERT_FALSE(bytes.empty());
        ASSERT_LT(bytes.size(), 1000u) << "a blank page of a few hundred bytes";
        const fs::path file = dir / "blank.tif";
        vxtest::WriteFileBytes(file, bytes);
        const LoadOutcome outcome = LoadTimed(file);
        if (!c.claims) {
            EXPECT_TRUE(outcome.loaded) << outcome.problem;
            continue;
        }
        EXPECT_FALSE(outcome.loaded);
        EXPECT_LT(outcome.time, kRefusalTime);
        if (probe.Works()) EXPECT_LT(outcome.memoryGrowth, kRefusalMemory);
        EXPECT_EQ(outcome.problem.utf8_string(), "is a damaged TIFF image: its header claims " + claims +
                                                     " pixels, more than its " + std::to_string(bytes.size()) +
                                                     " bytes can hold");
    }
}

// A deflate TIFF of one strip claiming 20000 x 20000 over 390 KB (as much as
// deflate's ratio lets such a claim have) whose data decode for a hundred
// rows and then fail: refused, having held those rows. The whole band was
// allocated and zero-filled before a byte decoded (35 s, 1.9 GB).
TEST(DamagedImageFile, AStripThatFailsEarlyCostsTheRowsItHeld)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    if (!probe.Works()) GTEST_SKIP() << "the kernel cannot reset the peak memory";
    z_stream zip{};
    ASSERT_EQ(deflateInit(&zip, Z_BEST_COMPRESSION), Z_OK);
    std::string rows(size_t{20000} * 100, '\0');
    std::string packed(rows.size(), '\0');
    zip.next_in = reinterpret_cast<Bytef*>(rows.data());
    zip.avail_in = static_cast<uInt>(rows.size());
    zip.next_out = reinterpret_cast<Bytef*>(packed.data());
    zip.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&zip, Z_SYNC_FLUSH), Z_OK);
    packed.resize(packed.size() - zip.avail_out);
    deflateEnd(&zip);
    const size_t fileBytes = 390000;
    std::string data = packed;
    data.resize(fileBytes - vxtest::kTiffClaimingHeadBytes, '\xff');
    const fs::path file = dir / "strip.tif";
    vxtest::WriteFileBytes(file, vxtest::TiffClaiming(20000, 20000, COMPRESSION_ADOBE_DEFLATE, data));
    const LoadOutcome outcome = LoadTimed(file);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_LT(outcome.memoryGrowth, kRefusalMemory);
    EXPECT_EQ(outcome.problem.utf8_string().rfind("is a damaged TIFF image: its header claims 20000 x 20000 pixels, "
                                                  "and its pixels do not decode (",
                                                  0),
              0u)
        << outcome.problem;
}

// A bitmap of 8-bit run lengths, width x height, of `runs` after a palette
// of two colours.
std::string RunLengthBitmap(uint32_t width, uint32_t height, const std::string& runs)
{
    const auto le16 = [](uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const auto le32 = [&](uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); };
    const std::string palette = le32(0x000000) + le32(0xffffff);
    const uint32_t pixelsAt = 14 + 40 + static_cast<uint32_t>(palette.size());
    return "BM" + le32(pixelsAt + static_cast<uint32_t>(runs.size())) + le32(0) + le32(pixelsAt) + le32(40) +
           le32(width) + le32(height) + le16(1) + le16(8) + le32(1) + le32(static_cast<uint32_t>(runs.size())) +
           le32(2835) + le32(2835) + le32(2) + le32(0) + palette + runs;
}

// Run lengths paint at most 255 pixels with two bytes, and may leave the
// rest of a row or of the picture blank: a bitmap is held to what its runs
// paint and a blank page (16.7 million pixels) beyond. One flipped bit in
// the width of a 70 KB bitmap of 640 x 480 claimed 4194944 x 480 pixels and
// took 8 GB; 5278 bytes claiming 16384 x 16384 took 2 GB; runs that end at
// once before a long tail claimed a picture the tail cannot paint. Each is
// refused at once. Bitmaps whose rows or picture end early still read: a
// blank A4 page at 300 dpi in two bytes of runs, and a 640 x 480 bitmap
// whose rows end early.
TEST(DamagedImageFile, RunLengthBitmapsAreHeldToWhatTheirRunsPaintAndABlankPage)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    std::string flipped;
    std::string endedEarly;
    for (const vxtest::BmpFile& file : vxtest::SoundBmpsOfSize(640, 480)) {
        if (file.name.find("run lengths of 8 bits") != std::string::npos) flipped = file.bytes;
        if (file.name.find("ended early") != std::string::npos) endedEarly = file.bytes;
    }
    ASSERT_FALSE(flipped.empty());
    ASSERT_FALSE(endedEarly.empty());
    flipped[20] = static_cast<char>(flipped[20] ^ 0x40); // 640 -> 4194944
    std::string runs;
    while (runs.size() + 2 < 5278 - 62) runs += std::string("\xff\x01", 2);
    runs += std::string("\0\x01", 2);
    const std::string crafted = RunLengthBitmap(16384, 16384, runs);
    const std::string longTail = RunLengthBitmap(5000, 5000, std::string("\0\x01", 2) + std::string(70000, '\x01'));
    const struct {
        std::string name;
        std::string bytes;
        uint32_t width, height; // of the claim refused; 0 for a sound file
    } cases[] = {
        {"a bit of the width flipped", flipped, 4194944, 480},
        {"5278 bytes claiming 16384 x 16384", crafted, 16384, 16384},
        {"runs ended at once before a long tail", longTail, 5000, 5000},
        {"a blank A4 page at 300 dpi", RunLengthBitmap(2480, 3508, std::string("\0\x01", 2)), 0, 0},
        {"rows and the picture ended early", endedEarly, 0, 0},
    };
    ASSERT_EQ(crafted.size(), 5278u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "runs.bmp";
        vxtest::WriteFileBytes(file, c.bytes);
        const LoadOutcome outcome = LoadTimed(file);
        if (c.width == 0) {
            EXPECT_TRUE(outcome.loaded) << outcome.problem;
            continue;
        }
        EXPECT_FALSE(outcome.loaded);
        EXPECT_LT(outcome.time, kRefusalTime);
        if (probe.Works()) EXPECT_LT(outcome.memoryGrowth, kRefusalMemory);
        EXPECT_EQ(outcome.problem.utf8_string(), "is a damaged BMP image: its header claims " + std::to_string(c.width) +
                                                     " x " + std::to_string(c.height) + " pixels, more than its " +
                                                     std::to_string(c.bytes.size()) + " bytes can hold");
    }
}

// Tiles are decoded whole, past the picture's edges too. A picture of
// 16 x 16 pixels in one tile of 16 x 16 million rows whose 200 KB of
// deflate data decode 200 MB of it, then end: refused before a tile is
// decoded, naming what its decoder would take; it decoded those 200 MB and
// more. A small picture in tiles larger than itself, as writers make them,
// still reads.
TEST(DamagedImageFile, TilesFarLargerThanTheirPictureAreHeldToWhatTheFileHolds)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    const auto little16 = [](uint32_t value) { return std::string{static_cast<char>(value), static_cast<char>(value >> 8)}; };
    const auto little32 = [&](uint32_t value) { return little16(value) + little16(value >> 16); };
    // A tiled grey TIFF of one tile, deflate coded.
    const auto tiled = [&](uint32_t side, uint32_t tileWidth, uint32_t tileLength, const std::string& tile) {
        const std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> entries = {
            {256, 4, side}, {257, 4, side}, {258, 3, 8}, {259, 3, COMPRESSION_ADOBE_DEFLATE}, {262, 3, 1},
            {277, 3, 1}, {322, 4, tileWidth}, {323, 4, tileLength}, {324, 4, 0},
            {325, 4, static_cast<uint32_t>(tile.size())}};
        const uint32_t tileAt = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
        std::string bytes = std::string("II*\0", 4) + little32(8) + little16(static_cast<uint32_t>(entries.size()));
        for (const auto& [tag, type, value] : entries)
            bytes += little16(tag) + little16(type) + little32(1) +
                     (tag == 324 ? little32(tileAt) : type == 3 ? little16(value) + little16(0) : little32(value));
        return bytes + little32(0) + tile;
    };
    // Deflate blocks of a megabyte of zeros each, flushed whole so that
    // they may follow one another: `megabytes` of them, and no last block.
    const auto zeros = [](int megabytes) {
        std::string rows(1u << 20, '\0');
        std::string block(compressBound(static_cast<uLong>(rows.size())), '\0');
        z_stream zip{};
        EXPECT_EQ(deflateInit(&zip, Z_BEST_COMPRESSION), Z_OK);
        zip.next_in = reinterpret_cast<Bytef*>(rows.data());
        zip.avail_in = static_cast<uInt>(rows.size());
        zip.next_out = reinterpret_cast<Bytef*>(block.data());
        zip.avail_out = static_cast<uInt>(block.size());
        EXPECT_EQ(deflate(&zip, Z_FULL_FLUSH), Z_OK);
        const size_t head = 2; // zlib's header, once
        const std::string packed = block.substr(0, block.size() - zip.avail_out);
        deflateEnd(&zip);
        std::string stream = packed.substr(0, head);
        for (int i = 0; i < megabytes; ++i) stream += packed.substr(head);
        return stream;
    };
    const std::string huge = tiled(16, 16, 1u << 24, zeros(200));
    vxtest::WriteFileBytes(dir / "tiles.tif", huge);
    const LoadOutcome outcome = LoadTimed(dir / "tiles.tif");
    EXPECT_FALSE(outcome.loaded);
    if (probe.Works()) EXPECT_LT(outcome.memoryGrowth, kRefusalMemory);
    EXPECT_EQ(outcome.problem.utf8_string(), "is a damaged TIFF image: its header claims 16 x 16 pixels, for which "
                                             "its decoder would take 268435456 bytes at once, more than its " +
                                                 std::to_string(huge.size()) + " bytes can fill");

    std::string tile(256 * 256, '\0');
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<char>(i % 256 < 20 ? 100 + i / 256 : 0);
    uLongf packedSize = compressBound(static_cast<uLong>(tile.size()));
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(tile.data()), static_cast<uLong>(tile.size()), 9),
              Z_OK);
    packed.resize(packedSize);
    vxtest::WriteFileBytes(dir / "small.tif", tiled(20, 256, 256, packed));
    wxImage image;
    wxString problem;
    ASSERT_TRUE(LoadImageFile(image, wxString::FromUTF8((dir / "small.tif").string()), wxBITMAP_TYPE_ANY, &problem))
        << problem;
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetRed(19, 19), 119);
}

// An interlaced PNG claiming a large picture over as many bytes as deflate's
// ratio lets it have, whose data decode for some rows of the first pass
// and then fail: refused, having held what those rows reached. The passes'
// picture was allocated and zero-filled first (400 MB for 20000 x 20000
// grey, 3.6 s); for a picture of 2^32 bytes and more its size wrapped in a
// 32-bit process, and the passes wrote past the few bytes it then had.
TEST(DamagedImageFile, AnInterlacedPngThatFailsEarlyCostsTheRowsItHeld)
{
    vxtest::TempDir dir;
    const vxtest::PeakMemoryWatch probe;
    // The larger picture is allocated (4.3 GB) and never touched.
    const vxtest::RoomForUntouchedMemory room(uint64_t{5} << 30);
    const auto chunk = [](const std::string& type, const std::string& data) {
        const uint32_t sum = static_cast<uint32_t>(
            crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4), reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uInt>(data.size())));
        return vxtest::BigEndian32(static_cast<uint32_t>(data.size())) + type + data + vxtest::BigEndian32(sum);
    };
    const struct {
        uint32_t width, height;
        int colourType, channels;
    } cases[] = {{20000, 20000, 0, 1}, {32768, 32769, 6, 4}};
    for (const auto& c : cases) {
        const std::string claims = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(claims);
        // A hundred rows of the first pass (every eighth pixel of every
        // eighth row), each a filter byte and its samples, then bytes that
        // are no deflate block, up to the file's length that deflate's ratio
        // asks of the claim.
        const size_t passRow = 1 + size_t{(c.width + 7) / 8} * static_cast<size_t>(c.channels);
        std::string rows(passRow * 100, '\0');
        std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
        z_stream zip{};
        ASSERT_EQ(deflateInit(&zip, Z_BEST_COMPRESSION), Z_OK);
        zip.next_in = reinterpret_cast<Bytef*>(rows.data());
        zip.avail_in = static_cast<uInt>(rows.size());
        zip.next_out = reinterpret_cast<Bytef*>(packed.data());
        zip.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&zip, Z_SYNC_FLUSH), Z_OK);
        packed.resize(packed.size() - zip.avail_out);
        deflateEnd(&zip);
        const uint64_t leastBytes =
            uint64_t{c.height} * (1 + uint64_t{c.width} * static_cast<uint64_t>(c.channels)) / 1032;
        packed.resize(static_cast<size_t>(leastBytes) + 100, '\xff');
        const std::string header = vxtest::BigEndian32(c.width) + vxtest::BigEndian32(c.height) + std::string(1, 8) +
                                   std::string(1, static_cast<char>(c.colourType)) + std::string(2, '\0') +
                                   std::string(1, 1);
        const fs::path file = dir / "interlaced.png";
        vxtest::WriteFileBytes(file, std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
                                         chunk("IDAT", packed) + chunk("IEND", ""));
        const LoadOutcome outcome = LoadTimed(file);
        EXPECT_FALSE(outcome.loaded);
        // The sanitizer build keeps a shadow of an eighth of each allocation,
        // which it writes when the allocation is freed, touched or not.
#if defined(__SANITIZE_ADDRESS__)
        const uint64_t shadow = uint64_t{c.width} * c.height * static_cast<uint64_t>(c.channels) / 8;
#else
        const uint64_t shadow = 0;
#endif
        if (probe.Works()) EXPECT_LT(outcome.memoryGrowth, kRefusalMemory + shadow);
        // A 32-bit process cannot hold the larger picture at all.
        const std::string text = outcome.problem.utf8_string();
        EXPECT_EQ(text.rfind("is a damaged PNG image: its header claims " + claims + " pixels, and ", 0), 0u) << text;
        EXPECT_TRUE(text.find("its pixels do not decode") != std::string::npos ||
                    (sizeof(void*) < 8 && text.find("there is not enough memory to decode it") != std::string::npos))
            << text;
    }
}

// The verdict, the decoder's words and the milliseconds of a decode of the
// bytes, as a child reports them: "4|<words>|<ms>".
std::string DecodedInChild(const std::string& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    DecodedImage image;
    const ImageCheck check = DecodeImage(bytes, ImageFormat::Tiff, &image);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return std::to_string(static_cast<int>(check.verdict)) + "|" + check.detail + "|" + std::to_string(took.count());
}

// A JBIG strip's own header (BIH) claiming another picture than the strip:
// libjbig takes what its header claims before it decodes a pixel. A 45 x 31
// page whose header said 4294967295 x 40000 ended the program (libjbig's
// allocator aborts), one bit of the width flipped kept it busy for minutes
// and gigabytes, 400000 wide took 2 GB before the refusal. Each is refused
// at once, in either bit order, by a decoder in a child under 1 GB.
TEST(DamagedImageFile, AJbigHeaderClaimingAnotherPictureThanItsStripIsRefusedBeforeLibjbigRuns)
{
    if (!vxtest::JbigTiffsRead()) GTEST_SKIP() << "this libtiff reads no JBIG";
    const struct {
        const char* name;
        uint32_t width, height;
        uint8_t planes;
    } headers[] = {
        {"4294967295 x 40000", 0xffffffffu, 40000, 1},
        {"400000 wide", 400000, 31, 1},
        {"a width one bit larger (bit 5)", 45 ^ (1u << 5), 31, 1},
        {"a width one bit larger (bit 20)", 45 ^ (1u << 20), 31, 1},
        {"a width one bit larger (bit 31)", 45 ^ (1u << 31), 31, 1},
        {"a width one bit smaller", 45 ^ 1u, 31, 1},
        {"40000 rows", 45, 40000, 1},
        {"4294967295 rows and no later length", 45, 0xffffffffu, 1},
        {"a row fewer", 45, 30, 1},
        {"two planes", 45, 31, 2},
        {"255 planes", 45, 31, 255},
    };
    for (const uint16_t fillOrder : {FILLORDER_MSB2LSB, FILLORDER_LSB2MSB})
        for (const auto& header : headers) {
            SCOPED_TRACE(std::string(header.name) + ", fill order " + std::to_string(fillOrder));
            const std::string damaged =
                vxtest::WithJbigHeader(vxtest::JbigTiff(45, 31, fillOrder), header.width, header.height, header.planes);
            const vxtest::ChildOutcome outcome = vxtest::RunInChild([&] { return DecodedInChild(damaged); }, {});
            ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
            const size_t bar = outcome.text.find('|'), lastBar = outcome.text.rfind('|');
            EXPECT_EQ(outcome.text.substr(0, bar), std::to_string(static_cast<int>(ImageVerdict::Damaged)));
            EXPECT_NE(outcome.text.find("JBIG header"), std::string::npos) << outcome.text;
            EXPECT_LT(std::stoi(outcome.text.substr(lastBar + 1)), 500) << outcome.text;
        }
    // What the user is told names the header's claim.
    DecodedImage image;
    const std::string file = vxtest::WithJbigHeader(vxtest::JbigTiff(45, 31, FILLORDER_MSB2LSB), 0xffffffffu, 40000);
    const ImageCheck check = DecodeImage(file, ImageFormat::Tiff, &image);
    EXPECT_EQ(std::string(ImageRefusalText(check, file.size()).utf8_str().data()),
              "is a damaged TIFF image: its header claims 45 x 31 pixels, and its pixels do not decode (the JBIG "
              "header of strip 0 claims 4294967295 x 40000 pixels, where the strip holds 45 x 31)");
}

// Sound JBIG pages read as libtiff's own reader reads them, in either bit
// order and with their height given after the header (a NEWLEN marker, as
// fax writers send it, which libjbig writes into the header it reads): the
// header read before libjbig runs is read as libjbig reads it. They read
// alike twice, and leave their bytes as they were: neither the header's
// reading nor libtiff's reversing of the strip's bits for libjbig touches
// the caller's bytes. A page of several JBIG strips, which libtiff does not
// read, is refused.
TEST(DamagedImageFile, SoundJbigPagesReadAsLibtiffReadsThemAndLeaveTheirBytesAsTheyWere)
{
    if (!vxtest::JbigTiffsRead()) GTEST_SKIP() << "this libtiff reads no JBIG";
    for (const uint16_t fillOrder : {FILLORDER_MSB2LSB, FILLORDER_LSB2MSB})
        for (const bool laterLength : {false, true})
            for (const uint32_t rowsPerStrip : {0u, 8u}) {
                SCOPED_TRACE("fill order " + std::to_string(fillOrder) + (laterLength ? ", a later length" : "") +
                             ", strips of " + std::to_string(rowsPerStrip) + " rows");
                const std::string bytes = vxtest::JbigTiff(45, 31, fillOrder, laterLength, rowsPerStrip);
                const vxtest::RgbaPicture theirs = vxtest::LibtiffPicture(bytes);
                EXPECT_EQ(theirs.read, rowsPerStrip == 0);
                const vxtest::ChildOutcome outcome = vxtest::RunInChild([&] {
                    vxtest::GuardedBytes guarded(bytes.size());
                    const std::string_view held = guarded.Hold(bytes);
                    std::string told;
                    for (int time = 0; time < 2; ++time) {
                        DecodedImage image;
                        const ImageCheck check = DecodeImage(held, ImageFormat::Tiff, &image);
                        if (!guarded.Intact()) told += "bytes changed;";
                        if (check.verdict != ImageVerdict::Decoded) {
                            told += "refused;";
                            continue;
                        }
                        uint64_t wrong = 0;
                        for (uint64_t i = 0; i < uint64_t{image.width} * image.height; ++i)
                            for (int c = 0; c < 3; ++c) wrong += image.rgb[3 * i + c] != theirs.rgba[4 * i + c];
                        told += std::to_string(wrong) + " samples wrong;";
                    }
                    return told;
                });
                ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
                EXPECT_EQ(outcome.text, theirs.read ? "0 samples wrong;0 samples wrong;" : "refused;refused;");
            }
}

} // namespace
