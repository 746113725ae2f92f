/*
 * Makes image files in memory whose headers claim whatever size the caller wants, beside a few
 * whose sizes are true, and measures how far the process's memory peak rises. Some builders write
 * a file field by field, others take a small valid one from ImageBytes and overwrite its size
 * fields. ImagesClaiming gathers one image for each format and coding, and RefusalText words the
 * message that belongs to such an image. A PeakMemoryWatch is made before the work to be measured
 * and asked after it.
 */
#include "support/DamagedImages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>
// The decoder reads JBIG pages where libjbig's header is there (CMake finds
// it beside the other headers); so does this kit make them.
#if __has_include(<jbig.h>)
#define VXTEST_JBIG 1
// libjbig's header declares C functions without saying so.
extern "C" {
#include <jbig.h>
}
#endif
#include <wx/image.h>
#include <wx/mstream.h>

namespace vxtest {

namespace {

// Keeps the low 16 bits and drops the rest, which Little32 relies on for its lower half.
std::string Little16(uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }
// 0x12345678 becomes the bytes 78 56 34 12.
std::string Little32(uint32_t value) { return Little16(value) + Little16(value >> 16); }

// For JPEG's size fields, which are big-endian. Both bytes must exist already, and a value over
// 65535 loses its upper bits: 70000 is written as 4464.
void PutBig16(std::string& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value);
}

// Replaces four bytes by four, so the offsets behind them stay right.
void PutLittle32(std::string& bytes, size_t at, uint32_t value) { bytes.replace(at, 4, Little32(value)); }

// A TIFF entry: tag, type (3 SHORT, 8 SSHORT, 4 LONG, 9 SLONG), count 1
// and the value.
std::string TiffEntry(uint16_t tag, uint16_t type, uint32_t value)
{
    // A two-byte value stands at the front of the four-byte value field and is padded behind, so
    // an entry is 12 bytes either way. The offsets computed from 12 * entries depend on that.
    const bool twoBytes = type == 3 || type == 8;
    return Little16(tag) + Little16(type) + Little32(1) + (twoBytes ? Little16(value) + Little16(0) : Little32(value));
}

// A one-strip TIFF whose header says width x height, 8-bit grey, in the
// compression given, followed by `data` as its strip. The sizes are of the
// type given (4 LONG, 9 SLONG, ...); given twice, the width's second entry
// says 2 and the height's 1, after the claim.
std::string ClaimingTiff(uint32_t width, uint32_t height, uint16_t compression, const std::string& data,
                         uint16_t sizeType = 4, bool sizesTwice = false, uint16_t bits = 8, uint16_t photometric = 1)
{
    // Must equal the number of TiffEntry lines below.
    const uint16_t entries = sizesTwice ? 11 : 9;
    // The strip starts after the 8-byte header, the count, the entries and the 4-byte link to a
    // next directory: 8 + 2 + 108 + 4 = 122 with nine entries, 146 with eleven.
    const uint32_t dataAt = 8 + 2 + 12 * entries + 4;
    std::string bytes = "II*" + std::string(1, '\0') + Little32(8) + Little16(entries);
    // The entries go in rising tag order, as TIFF asks; a new one has to be put in its place by
    // number.
    bytes += TiffEntry(256, sizeType, width);
    if (sizesTwice) bytes += TiffEntry(256, sizeType, 2);
    bytes += TiffEntry(257, sizeType, height);
    if (sizesTwice) bytes += TiffEntry(257, sizeType, 1);
    bytes += TiffEntry(258, 3, bits);
    bytes += TiffEntry(259, 3, compression);
    bytes += TiffEntry(262, 3, photometric);
    bytes += TiffEntry(273, 4, dataAt);
    bytes += TiffEntry(277, 3, 1);
    // The rows per strip are the claimed height, so the one strip stands for the whole claimed
    // picture, while the byte count after it is the true length of the data.
    bytes += TiffEntry(278, 4, height);
    bytes += TiffEntry(279, 4, static_cast<uint32_t>(data.size()));
    // No further directory.
    bytes += Little32(0);
    return bytes + data;
}

// Empty when no JPEG could be made: ImageBytes then gives an empty string, in which no frame
// header is found.
std::string ClaimingJpeg(uint32_t width, uint32_t height, bool progressive)
{
    std::string bytes = ImageBytes(16, 16, wxBITMAP_TYPE_JPEG, 90);
    const size_t frame = JpegFrameAt(bytes);
    if (frame == std::string::npos) return {};
    // Changes the marker alone; the picture data behind it stays as it was coded.
    if (progressive) bytes[frame + 1] = static_cast<char>(0xc2);
    // The frame header holds marker (2 bytes), length (2) and precision (1), then the height at 5
    // and the width at 7, height first.
    PutBig16(bytes, frame + 5, height);
    PutBig16(bytes, frame + 7, width);
    return bytes;
}

std::string ClaimingPng(uint32_t width, uint32_t height)
{
    std::string bytes = ImageBytes(3, 2, wxBITMAP_TYPE_PNG, 40);
    bytes.replace(16, 4, BigEndian32(width));
    bytes.replace(20, 4, BigEndian32(height));
    // The sum has to be made anew, or a reader would refuse the header for its checksum before it
    // looked at the size. It covers the 4 bytes of the type at 12 and the 13 of the data, 17 in
    // all, and is stored right behind them at 29.
    bytes.replace(29, 4, BigEndian32(PngChunkSum(bytes.substr(12, 17))));
    return bytes;
}

std::string ClaimingBmp(uint32_t width, uint32_t height, uint32_t compression)
{
    std::string bytes = ImageBytes(2, 2, wxBITMAP_TYPE_BMP, 60);
    // Width at 18, height at 22, bits a pixel at 28 and compression at 30, counted from the start
    // of the file.
    PutLittle32(bytes, 18, width);
    PutLittle32(bytes, 22, height);
    if (compression != 0) {
        // Eight bits a pixel, run-length coded: two runs and the end of the picture.
        bytes.replace(28, 2, Little16(8));
        PutLittle32(bytes, 30, compression);
        // The length is given because the text holds zero bytes, which would otherwise end it.
        bytes += std::string("\x02\x01\x00\x00\x00\x01", 6);
    }
    return bytes;
}

// An icon of one image, a PNG claiming the size.
std::string ClaimingIco(uint32_t width, uint32_t height)
{
    const std::string png = ClaimingPng(width, height);
    // 22 is where the PNG starts: 6 bytes of icon header and one entry of 16. The entry's own size
    // bytes stay zero, so the claim stands in the PNG alone.
    return Little16(0) + Little16(1) + Little16(1) + std::string(4, '\0') + Little16(1) + Little16(32) +
           Little32(static_cast<uint32_t>(png.size())) + Little32(22) + png;
}

} // namespace

namespace {

// A 13 x 6 bitmap without the 14-byte file header, shared by RunLengthBmp and RunLengthIcon. Any
// value of bits other than 8 takes the four-bit branches, so callers pass 8 or 4.
std::string RunLengthDib(uint32_t bits, bool iconBody)
{
    constexpr uint32_t width = 13, height = 6;
    const std::string runs = bits == 8 ? std::string("\x05\x01\x00\x03\x02\x03\x01\x00\x00\x00"
                                                     "\x00\x02\x03\x01\x04\x02\x00\x00\x0a\x03\x00\x01",
                                                     22)
                                       : std::string("\x05\x12\x00\x05\x23\x01\x30\x00\x00\x00"
                                                     "\x00\x02\x03\x01\x04\x21\x00\x00\x0a\x3f\x00\x01",
                                                     22);
    const uint32_t colours = bits == 8 ? 4 : 16;
    std::string palette;
    // Gives each entry a colour of its own. The largest, 16 * 0x0f1e2d = 0xf1e2d0, still fits 24
    // bits, so the fourth byte stays zero.
    for (uint32_t i = 0; i < colours; ++i) palette += Little32(0x0f1e2d * (i + 1));
    // An icon's bitmap header counts the rows of the picture and of its mask together, hence 12
    // instead of 6 there.
    return Little32(40) + Little32(width) + Little32(iconBody ? 2 * height : height) + Little16(1) + Little16(bits) +
           Little32(bits == 8 ? 1 : 2) + Little32(static_cast<uint32_t>(runs.size())) + Little32(0) + Little32(0) +
           Little32(colours) + Little32(0) + palette + runs;
}

} // namespace

std::string RunLengthBmp(uint32_t bits)
{
    const std::string dib = RunLengthDib(bits, false);
    // Has to follow the palette size in RunLengthDib: 14 + 40 + 4 * 4 = 70 for eight bits, 14 + 40
    // + 16 * 4 = 118 for four.
    const uint32_t pixelsAt = 14 + 40 + (bits == 8 ? 4 : 16) * 4;
    return "BM" + Little32(static_cast<uint32_t>(14 + dib.size())) + Little32(0) + Little32(pixelsAt) + dib;
}

std::string RunLengthIcon()
{
    const std::string body = RunLengthDib(8, true);
    // The directory entry gives the true size, 13 x 6, unlike the doubled height inside the body.
    return Little16(0) + Little16(1) + Little16(1) + std::string("\x0d\x06\0\0", 4) + Little16(1) + Little16(8) +
           Little32(static_cast<uint32_t>(body.size())) + Little32(22) + body;
}

// Skips the two-byte start marker and goes from segment to segment until a frame header, whose
// first byte's position it returns. npos when the bytes end before one, as for an empty string.
size_t JpegFrameAt(const std::string& bytes)
{
    for (size_t at = 2; at + 4 <= bytes.size();) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        // Frame markers run from c0 to cf, but c4, c8 and cc in that range mean something else.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) return at;
        // The length counts its own two bytes but not the marker's, hence the 2. A segment at 2
        // with length 16 leads to 2 + 2 + 16 = 20.
        at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
    }
    return std::string::npos;
}

// Does to the caller's JPEG what ClaimingJpeg does to one of its own; works on a copy and gives an
// empty string without a frame header.
std::string JpegClaiming(std::string jpeg, uint32_t width, uint32_t height)
{
    const size_t frame = JpegFrameAt(jpeg);
    if (frame == std::string::npos) return {};
    PutBig16(jpeg, frame + 5, height);
    PutBig16(jpeg, frame + 7, width);
    return jpeg;
}

std::string JpegWithSecondFrame(const std::string& jpeg, int components)
{
    const size_t frame = JpegFrameAt(jpeg);
    if (frame == std::string::npos) return {};
    // The first byte after the first frame header, where the second goes in, ahead of whatever
    // followed.
    const size_t frameEnd =
        frame + 2 + (static_cast<unsigned char>(jpeg[frame + 2]) << 8 | static_cast<unsigned char>(jpeg[frame + 3]));
    std::string second = std::string("\xff\xc0", 2);
    // Length (2), precision (1), height and width (4) and the component count (1) make 8, and each
    // component adds 3: 17 for three components.
    const uint32_t length = 8 + 3 * static_cast<uint32_t>(components);
    second += static_cast<char>(length >> 8);
    second += static_cast<char>(length);
    second += jpeg.substr(frame + 4, 5); // precision and the first frame's size
    second += static_cast<char>(components);
    // Each component gets a number from 1 up, sampling 1 x 1 and quantization table 0.
    for (int c = 0; c < components; ++c) second += std::string{static_cast<char>(c + 1), '\x11', '\0'};
    std::string bytes = jpeg;
    bytes.insert(frameEnd, second);
    return bytes;
}

// libjpeg's compressor over memory: `tune` sets what differs from its
// defaults at quality 90, `fill` writes each row's samples.
std::string CompressedJpeg(uint32_t width, uint32_t height, bool colour,
                           const std::function<void(jpeg_compress_struct&)>& tune,
                           const std::function<void(std::vector<unsigned char>&, uint32_t)>& fill)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Must be in place before jpeg_create_compress, which may already report errors through it.
    // The standard handler ends the process on a fatal error, so no failure comes back to the
    // caller.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may move it as it grows, so buffer and size are read only
    // after jpeg_finish_compress, and the buffer is freed here, not by jpeg_destroy_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = colour ? 3 : 1;
    info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // After the defaults, which would overwrite what it sets, and before the start, when the
    // settings are taken up.
    tune(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t{width} * (colour ? 3 : 1));
    // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
    while (info.next_scanline < info.image_height) {
        fill(row, info.next_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}


// One level for all samples: a colour picture has equal red, green and blue and so is grey too.
std::string EncodedJpeg(uint32_t width, uint32_t height, JpegCoding coding, uint8_t level)
{
    return CompressedJpeg(
        width, height, coding.colour,
        [&coding](jpeg_compress_struct& info) {
            info.arith_code = coding.arithmetic ? TRUE : FALSE;
            if (coding.progressive) jpeg_simple_progression(&info);
        },
        [level](std::vector<unsigned char>& row, uint32_t) { std::fill(row.begin(), row.end(), level); });
}

// A progressive JPEG of exactly the number of scans asked for, each with a single coefficient. The
// script can give at most 1 + 63 * 11 = 694; for more the result is empty.
std::string JpegOfScans(uint32_t width, uint32_t height, int scans, uint8_t level)
{
    std::vector<jpeg_scan_info> script;
    const auto add = [&](int ss, int ah, int al) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.component_index[0] = 0;
        scan.Ss = ss;
        scan.Se = ss;
        scan.Ah = ah;
        scan.Al = al;
        // Scans past the number asked for are dropped, so the loops below can run to their end.
        if (static_cast<int>(script.size()) < scans) script.push_back(scan);
    };
    // The DC coefficient comes first, since libjpeg refuses a script with AC scans before it.
    add(0, 0, 0);
    for (int coefficient = 1; coefficient < 64; ++coefficient) {
        // One first scan without the lowest 10 bits, then ten that add a bit each. With scans = 3
        // the script is the DC scan, coefficient 1 at bit 10, and its refinement from 10 to 9.
        add(coefficient, 0, 10);
        for (int bit = 10; bit > 0; --bit) add(coefficient, bit, bit - 1);
    }
    if (static_cast<int>(script.size()) < scans) return {};
    return CompressedJpeg(
        width, height, false,
        [&script](jpeg_compress_struct& info) {
            // libjpeg keeps this pointer, so the script has to live until the compression is done.
            info.scan_info = script.data();
            info.num_scans = static_cast<int>(script.size());
        },
        [level](std::vector<unsigned char>& row, uint32_t y) {
            // Adds 0 to 63 to the level; above a level of 192 the sum can pass 255 and wraps.
            for (uint32_t x = 0; x < row.size(); ++x) row[x] = static_cast<unsigned char>(level + (x * 7 + y * 3) % 64);
        });
}

std::string TiffClaiming(uint32_t width, uint32_t height, uint16_t compression, const std::string& data)
{
    return ClaimingTiff(width, height, compression, data);
}

std::string PageTiffClaiming(uint32_t width, uint32_t height, uint16_t compression, const std::string& data)
{
    // One bit a pixel with 0 as white, where TiffClaiming has eight bits and 0 as black.
    return ClaimingTiff(width, height, compression, data, 4, false, 1, 0);
}

std::string BigEndian32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The CRC-32 that PNG uses, taken bit by bit over a chunk's type and data, without its length. For
// "IEND" with no data it gives 0xae426082.
uint32_t PngChunkSum(const std::string& typeAndData)
{
    uint32_t sum = 0xffffffffu;
    for (const char byte : typeAndData) {
        sum ^= static_cast<unsigned char>(byte);
        // 0 - (sum & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only in the first case.
        for (int bit = 0; bit < 8; ++bit) sum = (sum >> 1) ^ (0xedb88320u & (0u - (sum & 1u)));
    }
    return ~sum;
}

// The wx image handler for the type must have been added beforehand; when saving fails the result
// is empty.
std::string ImageBytes(uint32_t width, uint32_t height, int type, uint8_t grey)
{
    // false leaves the pixels uncleared, as the fill on the next line writes all of them.
    wxImage image(static_cast<int>(width), static_cast<int>(height), false);
    std::fill(image.GetData(), image.GetData() + size_t{width} * height * 3, grey);
    if (type == wxBITMAP_TYPE_PNG) image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 9);
    wxMemoryOutputStream stream;
    if (!image.SaveFile(stream, static_cast<wxBitmapType>(type))) return {};
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// Both have to hold: libjbig's header at build time, without which JbigTiff makes nothing, and a
// libtiff that has the codec at run time.
bool JbigTiffsRead()
{
#ifdef VXTEST_JBIG
    return TIFFIsCODECConfigured(COMPRESSION_JBIG) != 0;
#else
    return false;
#endif
}

namespace {

// 0x13, or 00010011, becomes 11001000, or 0xc8.
uint8_t ReversedBits(uint8_t byte)
{
    uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte >> bit & 1) reversed = static_cast<uint8_t>(reversed | 0x80 >> bit);
    return reversed;
}

// The JBIG TIFFs below keep their first strip right after the 8-byte header.
constexpr size_t kJbigFirstStripAt = 8;

} // namespace

std::string JbigTiff(uint32_t width, uint32_t height, uint16_t fillOrder, bool laterLength, uint32_t rowsPerStrip)
{
#ifdef VXTEST_JBIG
    // Zero rows per strip means one strip for the whole page.
    const uint32_t stripRows = rowsPerStrip == 0 ? height : rowsPerStrip;
    // Rows are packed eight pixels to a byte and rounded up: 13 pixels take 2 bytes.
    const uint32_t rowBytes = (width + 7) / 8;
    std::vector<unsigned char> page(size_t{rowBytes} * height);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    std::string strips;
    std::vector<uint32_t> offsets, counts;
    for (uint32_t y = 0; y < height; y += stripRows) {
        // The last strip may be shorter: 10 rows in strips of 4 give 4, 4 and 2. Each strip is
        // coded by itself, with its own JBIG header.
        const uint32_t rows = std::min(stripRows, height - y);
        std::string coded;
        jbg_enc_state encoder{};
        unsigned char* planes[1] = {page.data() + size_t{rowBytes} * y};
        jbg_enc_init(&encoder, width, rows, 1, planes,
                     [](unsigned char* start, size_t length, void* into) {
                         static_cast<std::string*>(into)->append(reinterpret_cast<const char*>(start), length);
                     },
                     &coded);
        if (laterLength) {
            // -1 leaves a setting as it was. JBG_VLENGTH lets the header announce a height that is
            // corrected later in the data, and the next line sets the announced one to the largest
            // 32-bit number. Both must come before jbg_enc_out.
            jbg_enc_options(&encoder, -1, JBG_TPBON | JBG_TPDON | JBG_DPON | JBG_VLENGTH, -1, -1, -1);
            encoder.yd1 = 0xffffffffu;
        }
        jbg_enc_out(&encoder);
        jbg_enc_free(&encoder);
        // Turns round every coded byte, header included. WithJbigHeader reads the fill order back
        // from the file to write its bytes the same way.
        if (fillOrder == FILLORDER_MSB2LSB)
            for (char& byte : coded) byte = static_cast<char>(ReversedBits(static_cast<uint8_t>(byte)));
        // Taken before this strip is appended: strips of 100 and 60 bytes get the offsets 8 and
        // 108.
        offsets.push_back(static_cast<uint32_t>(kJbigFirstStripAt + strips.size()));
        counts.push_back(static_cast<uint32_t>(coded.size()));
        strips += coded;
    }
    // The directory after the strips; arrays of more than one value after it.
    const uint32_t directoryAt = static_cast<uint32_t>(kJbigFirstStripAt + strips.size());
    // Must match the number of entry calls below. The fill order has to stay the sixth of them,
    // where WithJbigHeader looks for it.
    constexpr uint16_t entries = 10;
    uint32_t arraysAt = directoryAt + 2 + 12 * entries + 4;
    std::string arrays;
    // A single value stands in the entry itself; several go to `arrays` and the entry holds their
    // offset. They are stored as four bytes each, so a list has to be typed LONG (4).
    const auto entry = [&](uint16_t tag, uint16_t type, const std::vector<uint32_t>& values) {
        std::string bytes = Little16(tag) + Little16(type) + Little32(static_cast<uint32_t>(values.size()));
        if (values.size() == 1) return bytes + (type == 3 ? Little16(values[0]) + Little16(0) : Little32(values[0]));
        bytes += Little32(arraysAt + static_cast<uint32_t>(arrays.size()));
        for (const uint32_t value : values) arrays += Little32(value);
        return bytes;
    };
    std::string bytes = "II*" + std::string(1, '\0') + Little32(directoryAt) + strips + Little16(entries);
    bytes += entry(256, 4, {width});
    bytes += entry(257, 4, {height});
    bytes += entry(258, 3, {1});
    bytes += entry(259, 3, {COMPRESSION_JBIG});
    bytes += entry(262, 3, {PHOTOMETRIC_MINISWHITE});
    bytes += entry(266, 3, {fillOrder});
    bytes += entry(273, 4, offsets);
    bytes += entry(277, 3, {1});
    bytes += entry(278, 4, {stripRows});
    bytes += entry(279, 4, counts);
    // The zero link takes the 4 bytes that arraysAt has counted, so the arrays must come right
    // behind it.
    return bytes + Little32(0) + arrays;
#else
    (void)width, (void)height, (void)fillOrder, (void)laterLength, (void)rowsPerStrip;
    return {};
#endif
}

// Overwrites planes, width and height in the JBIG header of the first strip. Later strips and the
// TIFF's own size entries stay as they are, so the two can disagree. Takes a file laid out by
// JbigTiff, and not an empty one.
std::string WithJbigHeader(std::string tiff, uint32_t width, uint32_t height, uint8_t planes)
{
    // The fill order is the sixth entry's value.
    const uint32_t directoryAt = static_cast<uint8_t>(tiff[4]) | static_cast<uint8_t>(tiff[5]) << 8 |
                                 static_cast<uint8_t>(tiff[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(tiff[7])) << 24;
    // Past the count (2), five entries (60) and the sixth one's tag, type and count (8): byte 70
    // of the directory.
    const bool reversed = tiff[directoryAt + 2 + 5 * 12 + 8] == FILLORDER_MSB2LSB;
    const auto put = [&](size_t at, uint8_t value) {
        tiff[kJbigFirstStripAt + at] = static_cast<char>(reversed ? ReversedBits(value) : value);
    };
    put(2, planes);
    for (int i = 0; i < 4; ++i) {
        // Highest byte first, the width at 4 to 7 and the height at 8 to 11: 65536 is written 00
        // 01 00 00.
        put(4 + i, static_cast<uint8_t>(width >> (24 - 8 * i)));
        put(8 + i, static_cast<uint8_t>(height >> (24 - 8 * i)));
    }
    return tiff;
}

// Here the header is true: the data holds all rows of the size given. Sixteen bits write two bytes
// a sample, low byte first, any other depth one.
std::string GreyTiff(uint32_t width, uint32_t height, int bits, uint16_t value)
{
    std::string row;
    for (uint32_t x = 0; x < width; ++x) row += bits == 16 ? Little16(value) : std::string(1, static_cast<char>(value));
    std::string data;
    data.reserve(row.size() * height);
    for (uint32_t y = 0; y < height; ++y) data += row;
    std::string bytes = ClaimingTiff(width, height, 1, data);
    // Bits per sample: the third entry's value.
    bytes.replace(10 + 2 * 12 + 8, 2, Little16(static_cast<uint32_t>(bits)));
    return bytes;
}

// The same claim in many forms. RefusalText has to be given the same width and height, as the
// images do not keep them.
std::vector<ClaimingImage> ImagesClaiming(uint32_t width, uint32_t height)
{
    const std::string someData(40, '\x55');
    // Marks the image as an unread form when this libtiff was built without the coding, so the
    // message expected follows the library at hand.
    const auto tiff = [&](const std::string& kind, uint16_t coding, uint16_t sizeType = 4, bool twice = false) {
        return ClaimingImage{kind, ".tif", ClaimingTiff(width, height, coding, someData, sizeType, twice),
                             !TIFFIsCODECConfigured(coding)};
    };
    // Shapes a parser beside the decoders read otherwise than they do.
    std::string strayJpeg = ClaimingJpeg(width, height, false);
    // Puts a zero byte in front of the frame header, which moves the header on by one.
    if (!strayJpeg.empty()) strayJpeg.insert(JpegFrameAt(strayJpeg), 1, '\0');
    std::string oddBmp = ClaimingBmp(width, height, 0);
    // Bytes 14 to 17 hold the info header's own length. The entry made from this is marked as an
    // unread form outright.
    oddBmp.replace(14, 4, Little32(13));
    // The SSHORT claim of 65535 reads as -1, which is no size at all.
    const uint16_t shortType = width < 32768 && height < 32768 ? 8 : 4;
    return {
        tiff("TIFF, uncompressed", 1),
        tiff("TIFF, LZW", 5),
        tiff("TIFF, deflate", 8),
        tiff("TIFF, PackBits", 32773),
        tiff("TIFF, CCITT group 4", 4),
        // The codings libtiff reads through other libraries, and one it does
        // not know: each made the toolkit fill the whole claimed picture.
        tiff("TIFF, LZMA", 34925),
        tiff("TIFF, Zstandard", 50000),
        tiff("TIFF, WebP", 50001),
        tiff("TIFF, JBIG", 34661),
        tiff("TIFF, LERC", 34887),
        tiff("TIFF, NeXT", 32766),
        tiff("TIFF, ThunderScan", 32809),
        tiff("TIFF, a coding no reader knows", 65000),
        tiff("TIFF, sizes typed SLONG", 1, 9),
        tiff("TIFF, sizes typed SSHORT or LONG", 1, shortType),
        tiff("TIFF, sizes given twice, the claim first", 1, 4, true),
        {"JPEG, baseline", ".jpg", ClaimingJpeg(width, height, false)},
        {"JPEG, progressive", ".jpg", ClaimingJpeg(width, height, true)},
        {"JPEG, a stray byte before its frame", ".jpg", strayJpeg},
        {"BMP, an info header of 13 bytes", ".bmp", oddBmp, true},
        {"BMP, uncompressed", ".bmp", ClaimingBmp(width, height, 0)},
        {"BMP, run lengths", ".bmp", ClaimingBmp(width, height, 1)},
        {"PNG", ".png", ClaimingPng(width, height)},
        {"ICO holding a PNG", ".ico", ClaimingIco(width, height)},
    };
}

// Any other extension counts as ICO, so a new format needs a line of its own.
std::string FormatName(const std::string& extension)
{
    return extension == ".tif"   ? "TIFF"
           : extension == ".jpg" ? "JPEG"
           : extension == ".bmp" ? "BMP"
           : extension == ".png" ? "PNG"
                                 : "ICO";
}

// A 100-byte JPEG claiming 60000 x 50000 gives: is a damaged JPEG image: its header claims 60000 x
// 50000 pixels, more than its 100 bytes can hold. An unread form is told as such first, without
// the byte count.
std::string RefusalText(const ClaimingImage& image, uint32_t width, uint32_t height)
{
    const std::string format = FormatName(image.extension);
    const std::string claims = "claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (image.unreadForm) return "is a " + format + " image in a coding or form no decoder here reads: its header " + claims;
    return "is a damaged " + format + " image: its header " + claims + ", more than its " +
           std::to_string(image.bytes.size()) + " bytes can hold";
}

namespace {

// Takes the field with its colon and matches it at the start of a line: "VmRSS:   5120 kB" gives
// 5120, as reading stops at the unit. Zero when the file or the field is not there.
uint64_t StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) {
            std::istringstream value(line.substr(std::string(field).size()));
            uint64_t kilobytes = 0;
            value >> kilobytes;
            return kilobytes;
        }
    return 0;
}

} // namespace

PeakMemoryWatch::PeakMemoryWatch()
{
    // Writing 5 resets the peak resident size to the present one.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    // Asked after the close, because the buffered write reaches the kernel only then and a refusal
    // shows no earlier.
    works_ = static_cast<bool>(reset);
    // The peak belongs to the whole process, so making a second watch also resets what the first
    // one measures.
    start_ = StatusKilobytes("VmRSS:") * 1024;
}

// A peak of 58 MB after a start of 50 MB gives 8 MB. A peak at or below the start, or one that
// could not be read and counts as 0, gives 0 instead of wrapping round.
uint64_t PeakMemoryWatch::GrowthBytes() const
{
    const uint64_t peak = StatusKilobytes("VmHWM:") * 1024;
    return peak > start_ ? peak - start_ : 0;
}

} // namespace vxtest
