#pragma once
// Tiny damaged image files whose headers claim a large picture, and a watch
// on the process's peak memory.
//
//   for (const vxtest::ClaimingImage& c : vxtest::ImagesClaiming(20000, 20000)) ...
//
// Each file is a sound small image of its format (written by the toolkit, or
// by hand where the toolkit writes no such kind) whose header was then made
// to claim the size given; its check sums are made right again, so only the
// size is wrong. The extension says the format, as the stacks and the
// materials choose decoders by it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct jpeg_compress_struct;

namespace vxtest {

struct ClaimingImage {
    std::string kind;      // "TIFF, LZW", "JPEG, progressive", ...
    std::string extension; // ".tif", ".jpg", ".bmp", ".png", ".ico"
    std::string bytes;
    // Its coding or form is one no decoder here reads (a TIFF coding this
    // machine's libtiff was built without, a BMP header of an odd size).
    bool unreadForm = false;
};

std::vector<ClaimingImage> ImagesClaiming(uint32_t width, uint32_t height);

// What the loader says of such an image: the size it claims, and that its
// bytes cannot hold it, or that no decoder here reads its form.
std::string RefusalText(const ClaimingImage& image, uint32_t width, uint32_t height);
// "TIFF", "JPEG", "BMP", "PNG" or "ICO", by the extension.
std::string FormatName(const std::string& extension);

// A one-strip TIFF whose header says width x height, 8-bit grey, in the
// compression given, followed by `data` as its strip: 122 bytes and the data.
std::string TiffClaiming(uint32_t width, uint32_t height, uint16_t compression, const std::string& data);
constexpr size_t kTiffClaimingHeadBytes = 122;
// The same of one-bit samples, 0 white, as pages are kept.
std::string PageTiffClaiming(uint32_t width, uint32_t height, uint16_t compression, const std::string& data);

// A sound JPEG written by libjpeg: width x height of one grey level (three
// components when `colour`, sampled 2 x 2 in chroma), sequential or
// progressive, Huffman or arithmetic coded.
struct JpegCoding {
    bool colour = false;
    bool progressive = false;
    bool arithmetic = false;
};
std::string EncodedJpeg(uint32_t width, uint32_t height, JpegCoding coding, uint8_t level = 90);
// libjpeg's compressor at quality 90 over width x height of one grey or
// three RGB samples a pixel: `tune` sets what differs from its defaults,
// `fill` writes each row's samples.
std::string CompressedJpeg(uint32_t width, uint32_t height, bool colour,
                           const std::function<void(jpeg_compress_struct&)>& tune,
                           const std::function<void(std::vector<unsigned char>&, uint32_t)>& fill);
// A sound progressive JPEG of one grey component in `scans` scans: the DC
// scan, then each coefficient in turn refined bit by bit, as a valid scan
// script may go on for 694 scans.
std::string JpegOfScans(uint32_t width, uint32_t height, int scans, uint8_t level = 90);
// Where the JPEG's frame header (SOFn) starts.
size_t JpegFrameAt(const std::string& bytes);
// The JPEG whose frame header claims width x height.
std::string JpegClaiming(std::string jpeg, uint32_t width, uint32_t height);
// The JPEG with a second frame header right after its first, giving that
// many components (libjpeg reads the count before it refuses the frame).
std::string JpegWithSecondFrame(const std::string& jpeg, int components);

// A sound image of a format the toolkit writes, as bytes (wxBitmapType).
std::string ImageBytes(uint32_t width, uint32_t height, int type, uint8_t grey = 0);

// A bitmap of 13 x 6 pixels in run lengths of `bits` (8 or 4) of a small
// palette: a run, an absolute run padded to its word, the end of a row, a
// jump over pixels left black, and the end of the picture. The icon holds
// the 8-bit picture as its body, with no mask after it.
std::string RunLengthBmp(uint32_t bits);
std::string RunLengthIcon();

// The check sum of a PNG chunk's type and data.
uint32_t PngChunkSum(const std::string& typeAndData);
std::string BigEndian32(uint32_t value);

// Whether this build reads JBIG-coded TIFFs (libtiff and libjbig both there).
bool JbigTiffsRead();
// A sound JBIG-coded TIFF of a one-bit page (0 white), each strip coded by
// libjbig as libtiff's coder codes it, stored in the TIFF's `fillOrder` (1:
// libtiff hands libjbig the strip's bits reversed). `laterLength`: the
// header announces 4294967295 rows and a NEWLEN marker after it gives the
// strip's, as fax writers do. Empty without JBIG.
std::string JbigTiff(uint32_t width, uint32_t height, uint16_t fillOrder, bool laterLength = false,
                     uint32_t rowsPerStrip = 0);
// The JBIG TIFF with its first strip's JBIG header (BIH) saying width x
// height pixels in `planes` planes, in the strip's bit order.
std::string WithJbigHeader(std::string tiff, uint32_t width, uint32_t height, uint8_t planes = 1);

// A hand-written uncompressed TIFF of grey samples of the bit depth (8 or 16),
// all of the value.
std::string GreyTiff(uint32_t width, uint32_t height, int bits, uint16_t value);

// The highest resident memory of the process since the watch started, in
// bytes above what it held then (the kernel's peak is reset at the start).
class PeakMemoryWatch {
public:
    PeakMemoryWatch();
    uint64_t GrowthBytes() const;
    // False where the kernel cannot reset the peak: the growth then says nothing.
    bool Works() const { return works_; }

private:
    uint64_t start_ = 0;
    bool works_ = false;
};

} // namespace vxtest
