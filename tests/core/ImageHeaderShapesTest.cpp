// Header shapes that a parser beside the decoders read otherwise than the
// decoders do: a TIFF size typed SLONG or SSHORT, a tag given twice, stray
// bytes between JPEG segments, a BMP info header of an odd size. Each passed a
// check of its own and then made the decoder fill a picture of gigabytes.
// Every shape below, applied to a small sound file made here, is refused at
// once (a header read, no picture allocated), naming the size it claims where
// the decoder reads that claim, or it decodes to the pixels it holds.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "core/ImageDecode.h"
#include "core/ImageFile.h"
#include "support/DamagedImages.h"
#include "support/LimitedChild.h"
#include "support/SoundImages.h"

// Helpers in a namespace of their own: the test sources are compiled in
// batches, beside other files' helpers of the same names.
namespace headershapes {

// The decode's own processor time: a busy machine does not stretch it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "At once" is against the minutes and gigabytes a trusted header costs; the
// sanitizers or an emulator make every decode several times dearer in
// processor time too.
const double kRefusalSeconds = vxtest::RunsSlowed() ? 1.0 : 0.2;
const uint64_t kRefusalMemory = vxtest::ResidentGrowthBound(50u << 20);

std::string Little16(uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }
std::string Little32(uint32_t value) { return Little16(value) + Little16(value >> 16); }
std::string Big16(uint32_t value) { return {static_cast<char>(value >> 8), static_cast<char>(value)}; }

// A sound picture: its size and each pixel's colour.
struct Sound {
    int width = 0, height = 0;
    std::function<wxColour(int, int)> pixel;
    int tolerance = 0; // JPEG is lossy
};

struct Shape {
    std::string name;
    std::string bytes;
    // The size the decoder reads, which a refusal must name ("20000 x 3");
    // empty where a refusal need not name one.
    std::string claims;
    // The unchanged file, which must decode.
    bool sound = false;
};

// Decodes the shape as every image of the program is decoded, and expects a
// refusal at once or the sound picture.
void ExpectRefusedAtOnceOrSound(const Shape& shape, const Sound& sound, const vxtest::PeakMemoryWatch& probe)
{
    SCOPED_TRACE(shape.name);
    const vxtest::PeakMemoryWatch memory;
    const double start = ThreadSeconds();
    wxImage image;
    wxString problem;
    const bool decoded = DecodeImageBytes(image, shape.bytes, wxBITMAP_TYPE_ANY, &problem);
    const double seconds = ThreadSeconds() - start;
    if (shape.sound) ASSERT_TRUE(decoded) << problem;
    if (decoded) {
        ASSERT_TRUE(shape.claims.empty()) << "decoded a claim of " << shape.claims;
        ASSERT_EQ(image.GetWidth(), sound.width);
        ASSERT_EQ(image.GetHeight(), sound.height);
        for (int y = 0; y < sound.height; ++y)
            for (int x = 0; x < sound.width; ++x) {
                const wxColour want = sound.pixel(x, y);
                EXPECT_NEAR(image.GetRed(x, y), want.Red(), sound.tolerance) << x << "," << y;
                EXPECT_NEAR(image.GetGreen(x, y), want.Green(), sound.tolerance) << x << "," << y;
                EXPECT_NEAR(image.GetBlue(x, y), want.Blue(), sound.tolerance) << x << "," << y;
            }
        return;
    }
    EXPECT_LT(seconds, kRefusalSeconds);
    if (probe.Works()) EXPECT_LT(memory.GrowthBytes(), kRefusalMemory);
    if (!shape.claims.empty())
        EXPECT_NE(problem.utf8_string().find("claims " + shape.claims + " pixels"), std::string::npos) << problem;
}

// ---- TIFF: a directory written entry by entry

struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::string value; // the values' bytes
};

// The little-endian bytes of `value` in the TIFF type.
std::string TiffValue(uint16_t type, int64_t value)
{
    switch (type) {
    case 1: case 6: return std::string(1, static_cast<char>(value));
    case 3: case 8: return Little16(static_cast<uint32_t>(value));
    case 16: case 17: return Little32(static_cast<uint32_t>(value)) + Little32(static_cast<uint32_t>(value >> 32));
    default: return Little32(static_cast<uint32_t>(value));
    }
}

TiffEntry Entry(uint16_t tag, uint16_t type, int64_t value) { return {tag, type, 1, TiffValue(type, value)}; }

// A classic little-endian TIFF of the entries, in the order given, and
// `pixels` as its one strip (the strip offset entry, tag 273, is pointed at it).
// The values too long for their entries follow the directory, before the
// strip or (`valuesLast`) after it, as some writers keep a colour map.
std::string TiffOf(std::vector<TiffEntry> entries, const std::string& pixels, bool valuesLast = false)
{
    const uint32_t directoryBytes = 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    const uint32_t tailAt = 8 + directoryBytes + (valuesLast ? static_cast<uint32_t>(pixels.size()) : 0);
    std::string tail; // the values too long for their entries
    for (TiffEntry& entry : entries)
        if (entry.value.size() > 4) {
            const uint32_t at = tailAt + static_cast<uint32_t>(tail.size());
            tail += entry.value;
            entry.value = Little32(at);
        }
    const uint32_t pixelsAt = 8 + directoryBytes + (valuesLast ? 0 : static_cast<uint32_t>(tail.size()));
    std::string bytes = std::string("II*\0", 4) + Little32(8) + Little16(static_cast<uint32_t>(entries.size()));
    for (const TiffEntry& entry : entries) {
        std::string value = entry.tag == 273 ? Little32(pixelsAt) : entry.value;
        value.resize(4, '\0');
        bytes += Little16(entry.tag) + Little16(entry.type) + Little32(entry.count) + value;
    }
    return bytes + Little32(0) + (valuesLast ? pixels + tail : tail + pixels);
}

constexpr int kTiffWidth = 4, kTiffHeight = 3;
uint8_t TiffGrey(int x, int y) { return static_cast<uint8_t>(20 + 30 * x + 70 * y); }

std::string TiffPixels()
{
    std::string pixels;
    for (int y = 0; y < kTiffHeight; ++y)
        for (int x = 0; x < kTiffWidth; ++x) pixels += static_cast<char>(TiffGrey(x, y));
    return pixels;
}

// The sound grey 4 x 3 picture's entries, sorted by tag; `replace` swaps in
// entries of a tag (more than one to give it twice).
std::vector<TiffEntry> TiffEntries(const std::vector<TiffEntry>& replace = {})
{
    const std::vector<TiffEntry> sound = {
        Entry(256, 3, kTiffWidth), Entry(257, 3, kTiffHeight), Entry(258, 3, 8),  Entry(259, 3, 1),
        Entry(262, 3, 1),          Entry(273, 4, 0),           Entry(277, 3, 1),  Entry(278, 3, kTiffHeight),
        Entry(279, 4, kTiffWidth * kTiffHeight),
    };
    std::vector<TiffEntry> entries;
    for (const TiffEntry& entry : sound) {
        bool replaced = false;
        for (const TiffEntry& other : replace)
            if (other.tag == entry.tag) {
                if (!replaced) entries.insert(entries.end(), replace.begin(), replace.end());
                replaced = true;
            }
        if (!replaced) entries.push_back(entry);
    }
    return entries;
}

Sound TiffSound()
{
    return {kTiffWidth, kTiffHeight, [](int x, int y) {
                const uint8_t grey = TiffGrey(x, y);
                return wxColour(grey, grey, grey);
            }};
}

TEST(ImageHeaderShapes, TiffSizesInEveryIntegerTypeAndTagsGivenTwice)
{
    const vxtest::PeakMemoryWatch probe;
    const std::string pixels = TiffPixels();
    std::vector<Shape> shapes;
    shapes.push_back({"the sound file", TiffOf(TiffEntries(), pixels), "", true});
    const struct {
        uint16_t type;
        const char* name;
        int64_t claim; // the largest the type holds, up to 20000
    } types[] = {{1, "BYTE", 255},   {6, "SBYTE", 127},   {3, "SHORT", 20000}, {8, "SSHORT", 20000},
                 {4, "LONG", 20000}, {9, "SLONG", 20000}, {16, "LONG8", 20000}, {17, "SLONG8", 20000},
                 {13, "IFD", 20000}, {11, "FLOAT", 20000}, {2, "ASCII", 20000}};
    for (const uint16_t tag : {uint16_t{256}, uint16_t{257}}) {
        const std::string field = tag == 256 ? "width" : "length";
        const int sound = tag == 256 ? kTiffWidth : kTiffHeight;
        for (const auto& type : types) {
            const auto claimOf = [&](int64_t value) {
                return tag == 256 ? std::to_string(value) + " x " + std::to_string(kTiffHeight)
                                  : std::to_string(kTiffWidth) + " x " + std::to_string(value);
            };
            shapes.push_back({field + " " + type.name + " " + std::to_string(sound),
                              TiffOf(TiffEntries({Entry(tag, type.type, sound)}), pixels), "",
                              type.type == 3 || type.type == 4});
            // The decoder reads the claim, or finds the entry wrong and the
            // file without its size: either way the file is not decoded.
            shapes.push_back({field + " " + type.name + " claiming " + std::to_string(type.claim),
                              TiffOf(TiffEntries({Entry(tag, type.type, type.claim)}), pixels),
                              type.type == 8 || type.type == 9 ? claimOf(type.claim) : ""});
            // Negative values in the signed types.
            if (type.type == 6 || type.type == 8 || type.type == 9 || type.type == 17)
                shapes.push_back({field + " " + type.name + " of -1",
                                  TiffOf(TiffEntries({Entry(tag, type.type, -1)}), pixels), ""});
        }
        // The tag twice, the claim first (the one libtiff keeps) and last.
        shapes.push_back({field + " given twice, the claim first",
                          TiffOf(TiffEntries({Entry(tag, 4, 20000), Entry(tag, 4, sound)}), pixels),
                          tag == 256 ? "20000 x 3" : "4 x 20000"});
        shapes.push_back({field + " given twice, the claim last",
                          TiffOf(TiffEntries({Entry(tag, 4, sound), Entry(tag, 4, 20000)}), pixels), ""});
        // Several values where one is meant.
        shapes.push_back({field + " with two values",
                          TiffOf(TiffEntries({{tag, 4, 2, Little32(20000) + Little32(static_cast<uint32_t>(sound))}}),
                                 pixels),
                          ""});
    }
    // The other fields that size the pixels.
    for (const auto& [name, entry] : std::vector<std::pair<std::string, TiffEntry>>{
             {"16 bits a sample", Entry(258, 3, 16)},
             {"32 bits a sample", Entry(258, 3, 32)},
             {"0 bits a sample", Entry(258, 3, 0)},
             {"three samples a pixel", Entry(277, 3, 3)},
             {"200 samples a pixel", Entry(277, 3, 200)},
             {"no rows a strip", Entry(278, 3, 0)},
             {"one row a strip", Entry(278, 3, 1)},
             {"rows a strip typed SLONG", Entry(278, 9, kTiffHeight)},
             {"a strip of no bytes", Entry(279, 4, 0)},
             {"a strip of 2 GiB", Entry(279, 4, 0x7fffffff)},
             {"a strip of 4 GiB less one", Entry(279, 4, 0xffffffff)},
             {"the strip's bytes typed SSHORT", Entry(279, 8, kTiffWidth * kTiffHeight)},
         })
        shapes.push_back({name, TiffOf(TiffEntries({entry}), pixels), ""});
    shapes.push_back({"the strip cut short", TiffOf(TiffEntries(), pixels.substr(0, 5)), ""});
    // Inks of 16 bits, a form libtiff's picture reader accepts at first and
    // then has no routine for: named as a form not read, with its size.
    std::string inks;
    for (int i = 0; i < 4; ++i) inks += Little16(16);
    shapes.push_back({"four inks of 16 bits",
                      TiffOf(TiffEntries({{258, 3, 4, inks}, Entry(262, 3, 5), Entry(277, 3, 4),
                                          Entry(279, 4, kTiffWidth * kTiffHeight * 8)}),
                             std::string(kTiffWidth * kTiffHeight * 8, '\x40')),
                      std::to_string(kTiffWidth) + " x " + std::to_string(kTiffHeight)});
    for (const Shape& shape : shapes) ExpectRefusedAtOnceOrSound(shape, TiffSound(), probe);
}

// A file cut short inside the values its pixels are read with (a colour
// map, the depth of each of three samples) kept after the strip: libtiff
// drops such a value with a warning and reads the strip otherwise (a palette
// as grey levels, three samples of one bit), so the cut file gave a picture
// of other colours. Every cut is refused, or gives the sound picture; the
// whole files decode.
TEST(ImageHeaderShapes, TiffCutInsideTheValuesAfterItsStrip)
{
    const vxtest::PeakMemoryWatch probe;
    // A palette picture: index i is the colour (i, 255 - i, 3 i).
    // Older writers keep the map's levels as 8-bit values, which libtiff
    // reads as they are.
    std::string colourMap, colourMap8;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i) {
            const int level = channel == 0 ? i : channel == 1 ? 255 - i : (3 * i) % 256;
            colourMap += Little16(static_cast<uint32_t>(level * 257));
            colourMap8 += Little16(static_cast<uint32_t>(level));
        }
    const std::string palette = TiffOf(TiffEntries({Entry(262, 3, 3), {320, 3, 768, colourMap}}), TiffPixels(), true);
    const std::string palette8 =
        TiffOf(TiffEntries({Entry(262, 3, 3), {320, 3, 768, colourMap8}}), TiffPixels(), true);
    const Sound paletteSound{kTiffWidth, kTiffHeight, [](int x, int y) {
                                 const int i = TiffGrey(x, y);
                                 return wxColour(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                                 static_cast<unsigned char>((3 * i) % 256));
                             }};
    // Three samples a pixel, their depths as three values.
    std::string rgbPixels;
    for (int y = 0; y < kTiffHeight; ++y)
        for (int x = 0; x < kTiffWidth; ++x)
            rgbPixels += std::string{static_cast<char>(TiffGrey(x, y)), static_cast<char>(255 - TiffGrey(x, y)), '\x11'};
    const std::string rgb =
        TiffOf(TiffEntries({{258, 3, 3, Little16(8) + Little16(8) + Little16(8)}, Entry(262, 3, 2), Entry(277, 3, 3),
                            Entry(279, 4, static_cast<int64_t>(rgbPixels.size()))}),
               rgbPixels, true);
    const Sound rgbSound{kTiffWidth, kTiffHeight, [](int x, int y) {
                             const uint8_t grey = TiffGrey(x, y);
                             return wxColour(grey, static_cast<unsigned char>(255 - grey), 0x11);
                         }};
    for (const auto& [name, bytes, sound] :
         {std::tuple{std::string("palette"), palette, paletteSound},
          std::tuple{std::string("palette of an 8-bit map"), palette8, paletteSound},
          std::tuple{std::string("RGB"), rgb, rgbSound}}) {
        ExpectRefusedAtOnceOrSound({name + " whole", bytes, "", true}, sound, probe);
        for (size_t length = 8; length < bytes.size(); ++length)
            ExpectRefusedAtOnceOrSound({name + " cut at " + std::to_string(length), bytes.substr(0, length), ""}, sound,
                                       probe);
    }
}

// Every coding tiff.h names, and some it does not, claiming 20000 x 20000
// over a few bytes of data: the claim is named (as more than the bytes hold,
// or in a coding no decoder here reads), never decoded.
TEST(ImageHeaderShapes, TiffOfEveryCodingClaimingAPictureItsBytesCannotHold)
{
    const vxtest::PeakMemoryWatch probe;
    const uint16_t codings[] = {
        1,     2,     3,     4,     5,     6,     7,     8,     9,     10,    32766, 32771, 32773, 32809, 32895,
        32896, 32897, 32898, 32908, 32909, 32946, 32947, 34661, 34676, 34677, 34712, 34887, 34925, 34926, 34927,
        34892, 50000, 50001, 50002, 0,     11,    100,   12345, 40000, 65000, 65535};
    const std::string someData(40, '\x55');
    for (const uint16_t coding : codings) {
        std::vector<TiffEntry> entries = TiffEntries({Entry(259, 3, coding)});
        for (TiffEntry& entry : entries) {
            if (entry.tag == 256 || entry.tag == 257 || entry.tag == 278) entry = Entry(entry.tag, 4, 20000);
            if (entry.tag == 279) entry = Entry(279, 4, static_cast<uint32_t>(someData.size()));
        }
        ExpectRefusedAtOnceOrSound({"coding " + std::to_string(coding), TiffOf(entries, someData), "20000 x 20000"},
                                   TiffSound(), probe);
    }
}

// ---- JPEG: segments of a sound file, with stray bytes put between them

std::string WxBytes(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream stream;
    EXPECT_TRUE(image.SaveFile(stream, type));
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Where each segment starts (after SOI), up to the scan's.
std::vector<size_t> JpegSegments(const std::string& bytes)
{
    std::vector<size_t> starts;
    for (size_t at = 2; at + 4 <= bytes.size();) {
        starts.push_back(at);
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xda) break;
        at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
    }
    return starts;
}

size_t JpegFrameAt(const std::string& bytes)
{
    for (const size_t at : JpegSegments(bytes)) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) return at;
    }
    return std::string::npos;
}

TEST(ImageHeaderShapes, JpegWithStrayBytesBeforeAndBetweenSegments)
{
    const vxtest::PeakMemoryWatch probe;
    wxImage source(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) source.SetRGB(x, y, 90, 90, 90);
    const std::string sound = WxBytes(source, wxBITMAP_TYPE_JPEG);
    const Sound picture{16, 16, [](int, int) { return wxColour(90, 90, 90); }, 3};
    const size_t frame = JpegFrameAt(sound);
    ASSERT_NE(frame, std::string::npos);
    std::string claiming = sound;
    claiming.replace(frame + 5, 2, Big16(20000));
    claiming.replace(frame + 7, 2, Big16(20000));
    std::string progressive = claiming;
    progressive[frame + 1] = static_cast<char>(0xc2);

    std::vector<Shape> shapes = {{"the sound file", sound, "", true},
                                 {"claiming 20000 x 20000", claiming, "20000 x 20000"},
                                 {"progressive, claiming 20000 x 20000", progressive, "20000 x 20000"}};
    const std::string strays[] = {std::string(1, '\0'), std::string("\xff\x00", 2), std::string("\x55\xaa\x01", 3)};
    for (const auto& [base, claims] : {std::pair{sound, std::string()}, std::pair{claiming, std::string("20000 x 20000")},
                                       std::pair{progressive, std::string("20000 x 20000")}}) {
        for (const std::string& stray : strays) {
            for (const size_t at : JpegSegments(base)) {
                std::string bytes = base;
                bytes.insert(at, stray);
                shapes.push_back({(claims.empty() ? "sound" : "claiming") + std::string(", ") +
                                      std::to_string(stray.size()) + " stray bytes at " + std::to_string(at),
                                  bytes, claims});
            }
        }
    }
    for (const Shape& shape : shapes) ExpectRefusedAtOnceOrSound(shape, picture, probe);
}

// ---- BMP and icon bodies: every info-header size

wxColour BmpColour(int x, int y) { return wxColour(static_cast<unsigned char>(40 + 100 * x), static_cast<unsigned char>(200 - 90 * y), 77); }

TEST(ImageHeaderShapes, BmpAndIconBodiesOfEveryInfoHeaderSize)
{
    const vxtest::PeakMemoryWatch probe;
    wxImage source(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) source.SetRGB(x, y, BmpColour(x, y).Red(), BmpColour(x, y).Green(), BmpColour(x, y).Blue());
    const std::string sound = WxBytes(source, wxBITMAP_TYPE_BMP);
    ASSERT_EQ(sound.substr(14, 4), Little32(40)) << "a 40-byte info header";
    const Sound picture{2, 2, BmpColour};
    // An icon of one 24-bit body: an info header of the size given (the
    // 40-byte one cut, or padded with zeros), its height doubled for the
    // mask, then the rows and the mask rows (all opaque). The rows follow
    // the header, so each size moves them.
    const std::string header = sound.substr(14, 40);
    const std::string rows = sound.substr(54);
    const auto body = [&](uint32_t size, uint32_t width, uint32_t height) {
        std::string full = header;
        full.replace(4, 8, Little32(width) + Little32(2 * height));
        std::string cut = Little32(size) + full.substr(4, size > 4 ? size - 4 : 0);
        cut.resize(std::max<size_t>(size, 4), '\0');
        return cut + rows + std::string(8, '\0');
    };
    const std::string iconHead = Little16(0) + Little16(1) + Little16(1) + std::string(1, '\2') + std::string(1, '\2') +
                                 std::string(2, '\0') + Little16(1) + Little16(24);
    const auto icon = [&](const std::string& dib) {
        return iconHead + Little32(static_cast<uint32_t>(dib.size())) + Little32(22) + dib;
    };

    std::vector<Shape> shapes = {{"the sound BMP", sound, "", true}, {"the sound icon", icon(body(40, 2, 2)), "", true}};
    for (uint32_t size = 0; size <= 64; ++size) {
        for (const bool claim : {false, true}) {
            // Only the size field changes: the rows stay where the file
            // header's offset puts them.
            std::string bmp = sound;
            bmp.replace(14, 4, Little32(size));
            if (claim) bmp.replace(18, 8, Little32(20000) + Little32(20000));
            const uint32_t side = claim ? 20000 : 2;
            // The oldest header reads 16-bit sizes: the claim's high halves
            // make its height 0, which is no picture; a header cut before
            // its height cannot name one.
            const std::string claims = claim && size != 12 ? "20000 x 20000" : "";
            const std::string name = "info header of " + std::to_string(size) + " bytes" + (claim ? ", claiming" : "");
            shapes.push_back({"BMP, " + name, bmp, claims});
            shapes.push_back({"icon, " + name, icon(body(size, side, side)), size >= 12 ? claims : ""});
        }
    }
    for (const Shape& shape : shapes) ExpectRefusedAtOnceOrSound(shape, picture, probe);
}

TEST(ImageHeaderShapes, PngAndIconsClaimingThroughTheirHeader)
{
    const vxtest::PeakMemoryWatch probe;
    wxImage source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.SetRGB(x, y, 40 * x, 90 * y, 200);
    const std::string sound = WxBytes(source, wxBITMAP_TYPE_PNG);
    const Sound picture{3, 2, [](int x, int y) { return wxColour(40 * x, 90 * y, 200); }};
    const auto withHeader = [&](uint32_t width, uint32_t height, int depth, int colourType, int interlace) {
        std::string bytes = sound;
        bytes.replace(16, 4, vxtest::BigEndian32(width));
        bytes.replace(20, 4, vxtest::BigEndian32(height));
        bytes[24] = static_cast<char>(depth);
        bytes[25] = static_cast<char>(colourType);
        bytes[28] = static_cast<char>(interlace);
        bytes.replace(29, 4, vxtest::BigEndian32(vxtest::PngChunkSum(bytes.substr(12, 17))));
        return bytes;
    };
    const auto icon = [](const std::string& png) {
        return Little16(0) + Little16(1) + Little16(1) + std::string(4, '\0') + Little16(1) + Little16(32) +
               Little32(static_cast<uint32_t>(png.size())) + Little32(22) + png;
    };
    std::vector<Shape> shapes = {{"the sound file", sound, "", true}, {"the sound icon", icon(sound), "", true}};
    const uint8_t colourType = static_cast<uint8_t>(sound[25]);
    for (const int interlace : {0, 1}) {
        for (const auto& [width, height] : {std::pair{20000u, 20000u}, std::pair{3u, 20000u}, std::pair{20000u, 2u},
                                            std::pair{65535u, 65535u}}) {
            const std::string claims = std::to_string(width) + " x " + std::to_string(height);
            const std::string bytes = withHeader(width, height, 8, colourType, interlace);
            shapes.push_back({"claiming " + claims + (interlace ? ", interlaced" : ""), bytes, claims});
            shapes.push_back({"an icon claiming " + claims + (interlace ? ", interlaced" : ""), icon(bytes), claims});
        }
        for (const int depth : {1, 2, 4, 16})
            shapes.push_back({"depth " + std::to_string(depth) + (interlace ? ", interlaced" : ""),
                              withHeader(3, 2, depth, colourType, interlace), ""});
    }
    for (const Shape& shape : shapes) ExpectRefusedAtOnceOrSound(shape, picture, probe);
}

// An icon whose 65535 entries all point at one PNG body costs what its
// length does: one image is measured and read (every entry's measure took
// 23 seconds).
TEST(ImageHeaderShapes, AnIconOfManyEntriesOnOneBodyCostsWhatItsLengthDoes)
{
    wxImage source(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) source.SetRGB(x, y, 4 * x, 4 * y, 9);
    const std::string png = WxBytes(source, wxBITMAP_TYPE_PNG);
    const uint32_t entries = 65535;
    const uint32_t bodyAt = 6 + 16 * entries;
    std::string icon = Little16(0) + Little16(1) + Little16(entries);
    for (uint32_t i = 0; i < entries; ++i)
        icon += std::string(1, '\x40') + std::string(1, '\x40') + std::string(2, '\0') + Little16(1) + Little16(32) +
                Little32(static_cast<uint32_t>(png.size())) + Little32(bodyAt);
    icon += png;
    const Sound picture{64, 64, [](int x, int y) { return wxColour(4 * x, 4 * y, 9); }};
    const vxtest::PeakMemoryWatch probe;
    const double start = ThreadSeconds();
    ExpectRefusedAtOnceOrSound({"65535 entries on one body", icon, "", true}, picture, probe);
    EXPECT_LT(ThreadSeconds() - start, kRefusalSeconds);
    wxImage image;
    EXPECT_TRUE(DecodeImageBytes(image, icon, wxBITMAP_TYPE_ICO)) << "read as the icon it is";
    // A count the directory does not hold: the entries the file holds count.
    std::string fewer = Little16(0) + Little16(1) + Little16(entries) + icon.substr(6, 16);
    fewer.replace(6 + 12, 4, Little32(22));
    ExpectRefusedAtOnceOrSound({"65535 entries counted, one written", fewer + png, ""}, picture, probe);
}

// ---- Each coding's bound, claimed just above and just below

// The fewest bytes a TIFF of 8-bit grey width x height can hold its pixels in,
// per coding, as the loader asserts them: the codings whose coders reach no
// useful bound (JBIG, WebP, LERC) are held to the samples over 2^20, and so
// is every other, where its own bound is looser (CCITT's bit a row for a
// wide claim of few rows).
uint64_t CodingBound(uint16_t coding, uint64_t width, uint64_t height)
{
    const uint64_t samples = width * height;
    switch (coding) {
    case COMPRESSION_NONE: return samples;
    case COMPRESSION_CCITTRLE: return height;
    case COMPRESSION_CCITTRLEW: return 2 * height;
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return (height + 7) / 8;
    case COMPRESSION_LZW: return (samples + 4095) / 4096 * 9 / 8;
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return (width + 15) / 16 * ((height + 15) / 16) / 8;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return samples / 1032;
    case COMPRESSION_PIXARLOG: return samples * 2 / 1032;
    case COMPRESSION_PACKBITS: return samples / 64;
    case COMPRESSION_NEXT:
    case COMPRESSION_THUNDERSCAN:
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24: return samples / 63;
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD: return samples / 32768;
    default: return samples >> 20;
    }
}

uint64_t TiffBound(uint16_t coding, uint64_t width, uint64_t height)
{
    return std::max(CodingBound(coding, width, height), (width * height) >> 20);
}

// A claim whose bound is the file's length passes the measure (a sound
// picture of that claim may really be that small: it is decoded, at what it
// costs); one byte fewer, and it is refused as more than the file holds.
// Wide and tall claims as well as square ones, so that a bound of a bit a
// row (which a wide claim of few rows passes) is told from the coding's.
void ExpectRefusedJustAboveTheBound(const std::string& name, const std::string& atBound, const std::string& claims)
{
    SCOPED_TRACE(name + " claiming " + claims);
    for (const bool above : {false, true}) {
        const std::string bytes = above ? atBound.substr(0, atBound.size() - 1) : atBound;
        const ImageCheck check = MeasureImageBytes(bytes);
        const std::string text = ImageRefusalText(check, bytes.size()).utf8_string();
        EXPECT_EQ(std::to_string(check.claim.width) + " x " + std::to_string(check.claim.height), claims) << text;
        if (above)
            EXPECT_NE(text.find("claims " + claims + " pixels, more than its " + std::to_string(bytes.size()) +
                                " bytes can hold"),
                      std::string::npos)
                << text;
        else
            EXPECT_NE(check.verdict, ImageVerdict::MoreThanItHolds) << text;
    }
}

TEST(ImageHeaderShapes, EachCodingIsRefusedJustAboveItsBoundAndMeasuredJustBelow)
{
    const uint16_t codings[] = {COMPRESSION_CCITTRLE, COMPRESSION_CCITTRLEW, COMPRESSION_CCITTFAX3,
                                COMPRESSION_CCITTFAX4, COMPRESSION_LZW, COMPRESSION_OJPEG, COMPRESSION_JPEG,
                                COMPRESSION_ADOBE_DEFLATE, COMPRESSION_DEFLATE, COMPRESSION_PIXARLOG,
                                COMPRESSION_PACKBITS, COMPRESSION_NEXT, COMPRESSION_THUNDERSCAN, COMPRESSION_SGILOG,
                                COMPRESSION_SGILOG24, COMPRESSION_LZMA, COMPRESSION_ZSTD, COMPRESSION_JBIG,
                                COMPRESSION_WEBP, COMPRESSION_LERC, COMPRESSION_NONE};
    const std::pair<uint32_t, uint32_t> claims[] = {{20000, 20000}, {400000, 1000}, {1000, 400000}, {3000, 2000},
                                                    {300, 200}};
    int measured = 0;
    for (const uint16_t coding : codings) {
        if (!TIFFIsCODECConfigured(coding)) continue;
        for (const auto& [width, height] : claims) {
            const uint64_t bound = TiffBound(coding, width, height);
            // A head and a byte of data at least, and a file the test can afford.
            if (bound <= vxtest::kTiffClaimingHeadBytes + 1 || bound > (uint64_t{2} << 20)) continue;
            const std::string data(bound - vxtest::kTiffClaimingHeadBytes, '\x55');
            ExpectRefusedJustAboveTheBound("TIFF coding " + std::to_string(coding),
                                           vxtest::TiffClaiming(width, height, coding, data),
                                           std::to_string(width) + " x " + std::to_string(height));
            ++measured;
        }
    }
    EXPECT_GT(measured, 40);
    // JPEG of one grey component: two bits a block sequential, one
    // progressive; arithmetic coding the samples over 2^20.
    for (const bool progressive : {false, true})
        for (const bool arithmetic : {false, true}) {
            const std::string sound = vxtest::EncodedJpeg(16, 16, {false, progressive, arithmetic});
            ASSERT_FALSE(sound.empty());
            const uint64_t size = sound.size();
            // Claims of 8 rows (and 16384 for arithmetic coding) whose
            // bound is the file's length.
            const uint32_t height = arithmetic ? 16384 : 8;
            const uint64_t width = arithmetic ? size * (uint64_t{1} << 20) / height : size * (progressive ? 64 : 32);
            ASSERT_LE(width, 65500u);
            ExpectRefusedJustAboveTheBound(std::string("JPEG") + (progressive ? ", progressive" : "") +
                                               (arithmetic ? ", arithmetic" : ""),
                                           vxtest::JpegClaiming(sound, static_cast<uint32_t>(width), height),
                                           std::to_string(width) + " x " + std::to_string(height));
        }
}

// ---- Faults that leave the pixels whole

// A TIFF whose only fault is a value of no use to its pixels (a text, XMP,
// a colour profile, a private tag) lying past the end of the file: libtiff
// drops the value with a warning and reads the pixels, and so does the
// loader. A colour map past the end is a fault of the pixels: refused,
// naming it.
TEST(ImageHeaderShapes, TiffWithAMetadataValuePastItsEndReads)
{
    const vxtest::PeakMemoryWatch probe;
    const std::string pixels = TiffPixels();
    const auto pastTheEnd = [](uint16_t tag, uint16_t type, uint32_t count) {
        return TiffEntry{tag, type, count, Little32(1u << 20)};
    };
    const auto with = [&](const std::vector<TiffEntry>& extra) {
        std::vector<TiffEntry> entries = TiffEntries();
        entries.insert(entries.end(), extra.begin(), extra.end());
        std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
        return TiffOf(entries, pixels);
    };
    for (const auto& [name, entry] : std::vector<std::pair<std::string, TiffEntry>>{
             {"a Software text", pastTheEnd(305, 2, 100)},
             {"an ImageDescription", pastTheEnd(270, 2, 4000)},
             {"XMP", pastTheEnd(700, 1, 1000)},
             {"an ICC profile", pastTheEnd(34675, 7, 3000)},
             {"a private tag", pastTheEnd(65000, 4, 10)},
         }) {
        SCOPED_TRACE(name);
        const std::string bytes = with({entry});
        wxImage image;
        wxString problem;
        ASSERT_TRUE(DecodeImageBytes(image, bytes, wxBITMAP_TYPE_TIFF, &problem)) << problem;
        ExpectRefusedAtOnceOrSound({name + " past the end", bytes, "", true}, TiffSound(), probe);
    }
    const std::string palette = with({pastTheEnd(320, 3, 768)});
    std::string cutMap = palette;
    // Photometric: a palette picture, whose map lies past the end.
    for (size_t at = 10; at + 12 <= cutMap.size(); at += 12)
        if (cutMap[at] == 6 && cutMap[at + 1] == 1) cutMap[at + 8] = 3;
    wxImage image;
    wxString problem;
    EXPECT_FALSE(DecodeImageBytes(image, cutMap, wxBITMAP_TYPE_TIFF, &problem));
    EXPECT_EQ(problem.utf8_string(), "is a damaged TIFF image: its header claims 4 x 3 pixels, and its ColorMap, "
                                     "which its pixels are read with, lies past the end of the file");
}

// libjpeg skips bytes between segments that are no marker ("extraneous
// bytes before marker"), and the pixels are whole: a JPEG with stray bytes
// before its end marker reads. One whose data end early (cut at a half,
// three quarters, two bytes before its end) has its last rows made up as
// grey by libjpeg: refused, saying so.
TEST(ImageHeaderShapes, JpegWithStrayBytesBeforeItsEndReadsAndOneCutShortIsRefused)
{
    const vxtest::PeakMemoryWatch probe;
    wxImage source(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) source.SetRGB(x, y, 4 * x, 5 * y, 255 - 3 * x);
    const std::string sound = WxBytes(source, wxBITMAP_TYPE_JPEG);
    wxImage reference;
    ASSERT_TRUE(DecodeImageBytes(reference, sound, wxBITMAP_TYPE_JPEG));
    const Sound picture{64, 48, [&](int x, int y) {
                            return wxColour(reference.GetRed(x, y), reference.GetGreen(x, y), reference.GetBlue(x, y));
                        }};
    ASSERT_EQ(sound.substr(sound.size() - 2), std::string("\xff\xd9", 2));
    for (const std::string& stray : {std::string("\x01\x02\x03\x04", 4), std::string("\0\0\0\0", 4)}) {
        std::string bytes = sound;
        bytes.insert(bytes.size() - 2, stray);
        wxImage image;
        wxString problem;
        EXPECT_TRUE(DecodeImageBytes(image, bytes, wxBITMAP_TYPE_JPEG, &problem)) << problem;
        ExpectRefusedAtOnceOrSound({"4 stray bytes before the end marker", bytes, "", true}, picture, probe);
    }
    for (const auto& [name, length] : {std::pair{"half", sound.size() / 2}, std::pair{"three quarters", sound.size() * 3 / 4},
                                       std::pair{"three bytes before the end", sound.size() - 3}}) {
        SCOPED_TRACE(std::string("cut at ") + name);
        wxImage image;
        wxString problem;
        EXPECT_FALSE(DecodeImageBytes(image, sound.substr(0, length), wxBITMAP_TYPE_JPEG, &problem));
        EXPECT_EQ(problem.utf8_string().rfind("is a damaged JPEG image: its header claims 64 x 48 pixels, and its data "
                                              "end before its last row",
                                              0),
                  0u)
            << problem;
    }
}

// The same in a TIFF's strip of JPEG data: libtiff reads it with libjpeg's
// warning, which refused the file (sixteen stray bytes: libjpeg takes the
// first few as data it reads ahead, and skips the rest). Cut short, it is
// still refused; stray bytes before another marker are not taken (libtiff
// hands on only a strip's first warning, and a loss after them would go
// untold).
TEST(ImageHeaderShapes, JpegCodedTiffWithStrayBytesBeforeItsEndReadsAndOneCutShortIsRefused)
{
    const vxtest::PeakMemoryWatch probe;
    constexpr int width = 32, height = 24;
    const std::string jpeg = vxtest::EncodedJpeg(width, height, {false, false, false}, 150);
    ASSERT_EQ(jpeg.substr(jpeg.size() - 2), std::string("\xff\xd9", 2));
    const auto tiffOf = [&](const std::string& strip) {
        return TiffOf(TiffEntries({Entry(256, 3, width), Entry(257, 3, height), Entry(259, 3, COMPRESSION_JPEG),
                                   Entry(278, 3, height), Entry(279, 4, static_cast<int64_t>(strip.size()))}),
                      strip);
    };
    wxImage reference;
    wxString problem;
    ASSERT_TRUE(DecodeImageBytes(reference, tiffOf(jpeg), wxBITMAP_TYPE_TIFF, &problem)) << problem;
    const Sound picture{width, height, [&](int x, int y) {
                            return wxColour(reference.GetRed(x, y), reference.GetGreen(x, y), reference.GetBlue(x, y));
                        }};
    const std::string sixteen = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";
    std::string stray = jpeg;
    stray.insert(stray.size() - 2, sixteen);
    ExpectRefusedAtOnceOrSound({"16 stray bytes before the end marker", tiffOf(stray), "", true}, picture, probe);
    const size_t scan = jpeg.find(std::string("\xff\xda", 2));
    ASSERT_NE(scan, std::string::npos);
    std::string beforeScan = jpeg;
    beforeScan.insert(scan, sixteen);
    for (const auto& [name, bytes] : {std::pair{"stray bytes before the scan", beforeScan},
                                      std::pair{"cut at half", jpeg.substr(0, jpeg.size() / 2)},
                                      std::pair{"cut two bytes before the end", jpeg.substr(0, jpeg.size() - 2)}}) {
        SCOPED_TRACE(name);
        wxImage image;
        EXPECT_FALSE(DecodeImageBytes(image, tiffOf(bytes), wxBITMAP_TYPE_TIFF, &problem));
        EXPECT_EQ(problem.utf8_string().rfind("is a damaged TIFF image: its header claims 32 x 24 pixels, and its "
                                              "pixels do not decode (",
                                              0),
                  0u)
            << problem;
    }
}

// A progressive JPEG of hundreds of valid scans, each a pass over the
// picture for a few bytes: 694 of them, 300 KB, held the program 22 s where
// the same picture in ten scans takes 5. A hundred scans read, more are
// refused, saying so.
TEST(ImageHeaderShapes, AProgressiveJpegOfMoreThanAHundredScansIsRefused)
{
    for (const int scans : {10, 100, 101, 694}) {
        SCOPED_TRACE(std::to_string(scans) + " scans");
        const std::string bytes = vxtest::JpegOfScans(64, 48, scans);
        ASSERT_FALSE(bytes.empty());
        wxImage image, reference;
        wxString problem;
        const bool decoded = DecodeImageBytes(image, bytes, wxBITMAP_TYPE_JPEG, &problem);
        if (scans > 100) {
            EXPECT_FALSE(decoded);
            EXPECT_EQ(problem.utf8_string(), "is a damaged JPEG image: its header claims 64 x 48 pixels, and its "
                                             "pixels do not decode (more than 100 scans)");
            continue;
        }
        ASSERT_TRUE(decoded) << problem;
        // As the toolkit's decoder reads it.
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        ASSERT_TRUE(reference.LoadFile(stream, wxBITMAP_TYPE_JPEG));
        ASSERT_EQ(image.GetWidth(), 64);
        EXPECT_TRUE(std::equal(image.GetData(), image.GetData() + 64 * 48 * 3, reference.GetData()));
    }
}

// A second frame header of 255 components: libjpeg reads the count into
// the frame before it refuses the header, while the component table is the
// first frame's three; the refusal's measure walked 255 entries of it, a
// read of up to 24 KB past the table (seen by the sanitizer build).
TEST(ImageHeaderShapes, ASecondFrameHeaderIsRefusedNamingTheFirstFramesSize)
{
    for (const bool progressive : {false, true}) {
        const std::string bytes =
            vxtest::JpegWithSecondFrame(vxtest::EncodedJpeg(16, 16, {true, progressive, false}), 255);
        ASSERT_FALSE(bytes.empty());
        wxImage image;
        wxString problem;
        EXPECT_FALSE(DecodeImageBytes(image, bytes, wxBITMAP_TYPE_ANY, &problem));
        EXPECT_EQ(problem.utf8_string().rfind("is a damaged JPEG image: its header claims 16 x 16 pixels, and ", 0), 0u)
            << problem;
    }
}

// The decode of the bytes: its verdict and fault, and the pixels.
struct Decoded {
    ImageCheck check;
    DecodedImage image;
};
Decoded DecodeAll(const std::string& bytes, ImageFormat format)
{
    Decoded decoded;
    decoded.check = DecodeImage(bytes, format, &decoded.image);
    return decoded;
}

bool SamePixels(const DecodedImage& a, const DecodedImage& b)
{
    const uint64_t samples = uint64_t{a.width} * a.height * 3;
    return a.width == b.width && a.height == b.height && a.rgb && b.rgb &&
           std::equal(a.rgb.get(), a.rgb.get() + samples, b.rgb.get());
}

// Where the scans of a JPEG begin (their SOS markers; a marker's bytes are
// never data inside a scan).
std::vector<size_t> ScanStarts(const std::string& jpeg)
{
    std::vector<size_t> starts;
    for (size_t at = jpeg.find(std::string("\xff\xda", 2)); at != std::string::npos;
         at = jpeg.find(std::string("\xff\xda", 2), at + 2))
        starts.push_back(at);
    return starts;
}

// A sequential JPEG whose three components come in three scans.
std::string JpegOfAScanAComponent()
{
    static jpeg_scan_info scans[3] = {};
    for (int c = 0; c < 3; ++c) {
        scans[c].comps_in_scan = 1;
        scans[c].component_index[0] = c;
        scans[c].Se = 63;
    }
    return vxtest::CompressedJpeg(
        45, 31, true,
        [](jpeg_compress_struct& info) {
            info.scan_info = scans;
            info.num_scans = 3;
        },
        [](std::vector<unsigned char>& row, uint32_t y) {
            for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 5 + y * 9);
        });
}

// A JPEG whose data end where its end marker would begin: writers leave the
// marker out, and the rows are all there (djpeg's output is the whole
// file's, byte for byte). It was refused as data ending before the last
// row. Every sampling and coding of the table reads as its whole file,
// restarts and progressive scans too. Cut inside its data, or before its
// last scan (progressive, or a scan a component), it is still refused; so is
// one coded arithmetically, whose decoder makes up the bits past the data's
// end without a word, so that no cut could be told from a lost marker.
TEST(ImageHeaderShapes, AJpegMissingOnlyItsEndMarkerReadsAndOneCutShortIsRefused)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const vxtest::JpegForm& form : vxtest::JpegForms()) files.emplace_back(form.name, vxtest::WriteJpeg(form));
    files.emplace_back("a scan a component", JpegOfAScanAComponent());
    for (const auto& [name, whole] : files) {
        SCOPED_TRACE(name);
        ASSERT_EQ(whole.substr(whole.size() - 2), std::string("\xff\xd9", 2));
        const Decoded reference = DecodeAll(whole, ImageFormat::Jpeg);
        ASSERT_EQ(reference.check.verdict, ImageVerdict::Decoded);
        const bool arithmetic = name.find("arithmetic") != std::string::npos;
        const Decoded noEnd = DecodeAll(whole.substr(0, whole.size() - 2), ImageFormat::Jpeg);
        if (arithmetic) {
            EXPECT_EQ(noEnd.check.fault, ImageFault::DataEndEarly);
        } else {
            ASSERT_EQ(noEnd.check.verdict, ImageVerdict::Decoded) << noEnd.check.detail;
            EXPECT_TRUE(SamePixels(noEnd.image, reference.image));
        }
        std::vector<size_t> cuts = {whole.size() * 3 / 4, whole.size() - 3};
        if (const std::vector<size_t> scans = ScanStarts(whole); scans.size() > 1) cuts.push_back(scans.back());
        for (const size_t cut : cuts) {
            const Decoded cutShort = DecodeAll(whole.substr(0, cut), ImageFormat::Jpeg);
            EXPECT_EQ(cutShort.check.fault, ImageFault::DataEndEarly) << "cut at " << cut << " of " << whole.size();
        }
    }
}

// An old-style JPEG TIFF (compression 6) whose JPEG stream lies whole in the
// file, where its interchange-format tags and its strip point. "Deprecated
// and troublesome old-style JPEG", libtiff's notice as it sets out to decode
// one, refused every such file; they read as libtiff's own reader reads them
// (a grey one, whose tables libtiff does not find, it reads not, nor we).
std::string OldStyleJpegTiff(const std::string& jpeg, int components, uint16_t across, uint16_t down)
{
    const uint16_t entries = components == 3 ? 13 : 11;
    const uint32_t afterDirectory = 8 + 2 + 12 * entries + 4;
    const uint32_t jpegAt = afterDirectory + (components == 3 ? 8 : 0);
    std::string directory;
    const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        directory += Little16(tag) + Little16(type) + Little32(count) +
                     (type == 3 && count == 1 ? Little16(value) + Little16(0) : Little32(value));
    };
    entry(256, 3, 1, 45);
    entry(257, 3, 1, 31);
    entry(258, 3, components == 3 ? 3 : 1, components == 3 ? afterDirectory : 8);
    entry(259, 3, 1, COMPRESSION_OJPEG);
    entry(262, 3, 1, components == 3 ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_MINISBLACK);
    entry(273, 4, 1, jpegAt);
    entry(277, 3, 1, static_cast<uint32_t>(components));
    entry(278, 3, 1, 31);
    entry(279, 4, 1, static_cast<uint32_t>(jpeg.size()));
    entry(512, 3, 1, 1);
    entry(513, 4, 1, jpegAt);
    entry(514, 4, 1, static_cast<uint32_t>(jpeg.size()));
    if (components == 3) directory += Little16(530) + Little16(3) + Little32(2) + Little16(across) + Little16(down);
    std::string bytes = "II*" + std::string(1, '\0') + Little32(8) + Little16(entries) + directory + Little32(0);
    if (components == 3) bytes += Little16(8) + Little16(8) + Little16(8) + Little16(0);
    return bytes + jpeg;
}

TEST(ImageHeaderShapes, OldStyleJpegTiffsReadWhereLibtiffsOwnReaderReadsThem)
{
    if (!TIFFIsCODECConfigured(COMPRESSION_OJPEG)) GTEST_SKIP() << "this libtiff reads no old-style JPEG";
    int read = 0;
    for (const auto& [components, across, down] :
         {std::tuple{3, 2, 2}, std::tuple{3, 1, 1}, std::tuple{3, 2, 1}, std::tuple{1, 1, 1}}) {
        vxtest::JpegForm form;
        form.components = components;
        form.colourSpace = components == 3 ? JCS_YCbCr : JCS_GRAYSCALE;
        form.lumaSampling[0] = across;
        form.lumaSampling[1] = down;
        const std::string file = OldStyleJpegTiff(vxtest::WriteJpeg(form), components, static_cast<uint16_t>(across),
                                                  static_cast<uint16_t>(down));
        SCOPED_TRACE(std::to_string(components) + " components, " + std::to_string(across) + " x " + std::to_string(down));
        const vxtest::RgbaPicture theirs = vxtest::LibtiffPicture(file);
        const Decoded ours = DecodeAll(file, ImageFormat::Tiff);
        ASSERT_EQ(ours.check.verdict == ImageVerdict::Decoded, theirs.read) << ours.check.detail;
        if (!theirs.read) continue;
        ++read;
        ASSERT_EQ(ours.image.width, theirs.width);
        for (uint64_t i = 0; i < uint64_t{theirs.width} * theirs.height; ++i)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(ours.image.rgb[3 * i + c], theirs.rgba[4 * i + c]) << i;
    }
    EXPECT_EQ(read, 3);
}

// A JPEG-coded TIFF whose last strip's JPEG data hold a whole strip of rows,
// more than the picture has left (a writer that pads the last strip):
// libtiff reads the rows the picture has, after its warning "JPEG strip size
// exceeds expected dimensions", which refused the file.
TEST(ImageHeaderShapes, AJpegCodedTiffWhoseLastStripHoldsMoreRowsThanThePictureReads)
{
    if (!TIFFIsCODECConfigured(COMPRESSION_JPEG)) GTEST_SKIP() << "this libtiff reads no JPEG";
    for (const uint16_t photometric : {PHOTOMETRIC_RGB, PHOTOMETRIC_YCBCR, PHOTOMETRIC_MINISBLACK}) {
        SCOPED_TRACE(photometric);
        vxtest::TiffLayout layout;
        layout.form = "padded last strip";
        layout.photometric = photometric;
        layout.samples = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3;
        layout.subsampling[0] = layout.subsampling[1] = 2;
        layout.compression = COMPRESSION_JPEG;
        layout.rowsPerStrip = 16;
        layout.height = 32;
        std::string file = vxtest::WriteTiffLayout(layout);
        ASSERT_FALSE(file.empty());
        ASSERT_TRUE(vxtest::PatchTiffTag(file, TIFFTAG_IMAGELENGTH, 31));
        const vxtest::RgbaPicture theirs = vxtest::LibtiffPicture(file);
        ASSERT_TRUE(theirs.read);
        const Decoded ours = DecodeAll(file, ImageFormat::Tiff);
        ASSERT_EQ(ours.check.verdict, ImageVerdict::Decoded) << ours.check.detail;
        ASSERT_EQ(ours.image.height, 31u);
        for (uint64_t i = 0; i < uint64_t{theirs.width} * theirs.height; ++i)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(ours.image.rgb[3 * i + c], theirs.rgba[4 * i + c]) << i;
    }
}

} // namespace headershapes
