#pragma once
// Sound image files of every layout their own libraries write, made in
// memory, and the pictures the libraries' whole-picture readers read from
// them.
//
//   for (const vxtest::TiffLayout& layout : vxtest::TiffLayouts()) {
//       const std::string bytes = vxtest::WriteTiffLayout(layout); // empty: libtiff writes no such file
//       const vxtest::RgbaPicture theirs = vxtest::LibtiffPicture(bytes);
//
// The TIFF layouts come from libtiff's own lists: every form (photometric,
// samples, depths 1 to 64, sample format, alpha, YCbCr blocks, inks) in
// every layout (one strip, strips of 8 rows, 16 x 16 tiles, tiles of
// widths libtiff writes no more, planes together and apart) and orientation
// uncompressed, and every coding libtiff was built with (TIFFGetConfigured-
// CODECs) in every form and layout; what libtiff refuses to write drops out.
// Tiles narrower than 16 pixels (TIFF asks for multiples of 16, so libtiff
// writes none) are libtiff's tiles of 16 whose tags are then set to the
// narrower size, their data laid out for it: only for codings that know
// nothing of rows.
// PNGs come from libpng (every colour type and depth, tRNS, Adam7), JPEGs
// from libjpeg (sampling factors, restarts, progressive, arithmetic, grey,
// RGB, CMYK, YCCK), BMPs are written here from a known picture (every info
// header, depth, colour masks, top down, run lengths with their edge cases).
#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

// A picture as four 8-bit samples a pixel, rows top first; `read` is false
// when the reader refused the file.
struct RgbaPicture {
    bool read = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct TiffLayout {
    std::string form; // "RGB 8 bits", "YCbCr 4 x 2", ...
    uint16_t photometric = 1;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t sampleFormat = 1;
    int16_t extraSample = -1; // the EXTRASAMPLE_ kind of the last sample, or none
    bool palette = false;
    uint16_t subsampling[2] = {1, 1};
    uint16_t planar = 1;
    uint16_t compression = 1;
    uint16_t predictor = 1;
    uint16_t orientation = 1;
    uint16_t fillOrder = 1;
    uint32_t rowsPerStrip = 0; // 0: one strip
    uint32_t tileWidth = 0, tileLength = 0;
    uint32_t width = 45, height = 31;

    std::string Name() const;
};

// Every layout tried; WriteTiffLayout says which libtiff writes. Codings
// are given only forms they are made for (CCITT and JBIG one bit a pixel,
// PixarLog no YCbCr blocks); libtiff writes the others as it is told, into
// files no reader reads back. Tiles of lossy codings fill their picture:
// libtiff's picture reader skews the rows of clipped tiles of 16-bit or
// two-sample pixels, and only the picture stored plainly shows the pixels
// of a lossless one.
std::vector<TiffLayout> TiffLayouts();
// Whether the coding gives back the very samples it was given.
bool LosslessTiffCoding(uint16_t compression);
// The file libtiff writes, little endian; empty when libtiff refuses it.
std::string WriteTiffLayout(const TiffLayout& layout);
// libtiff's whole-picture reader (TIFFReadRGBAImageOriented, top left).
RgbaPicture LibtiffPicture(const std::string& bytes);

// What a TIFF's first directory says of its samples, as libtiff reads it
// (its defaults where a tag is missing); `read` false when it reads none.
struct TiffTags {
    bool read = false;
    uint16_t photometric = 1, samples = 1, bits = 1, orientation = 1;
    int extraSample = -1; // the ExtraSamples kind of the first extra sample, or none
};
TiffTags TiffTagsOf(const std::string& bytes);

// The picture as libtiff writes it plainly: RGBA of 8 bits, uncompressed,
// one strip, its alpha marked associated (its colours already times it, as
// libtiff's picture reader gives them).
std::string AssociatedRgbaTiff(const RgbaPicture& picture);

// A TIFF's 16- or 32-bit value of `tag` in the first directory set to
// `value` (little-endian classic TIFF, a value of count 1); false when there
// is no such entry.
bool PatchTiffTag(std::string& bytes, uint16_t tag, uint32_t value);

struct SoundFile {
    std::string name;
    std::string bytes;
};

// Every TIFF libtiff writes of TiffLayouts().
std::vector<SoundFile> SoundTiffs();

struct PngForm {
    int colourType = 0, depth = 8;
    bool transparent = false, interlaced = false;
    uint32_t width = 45, height = 31;
    std::string Name() const;
};
std::vector<PngForm> PngForms();
std::string WritePng(const PngForm& form);

struct JpegForm {
    std::string name;
    int components = 3;  // 1 grey, 3 colour, 4 inks
    int colourSpace = 0; // libjpeg's J_COLOR_SPACE stored
    int lumaSampling[2] = {2, 2};
    bool progressive = false, arithmetic = false, optimized = false;
    unsigned restartInterval = 0, restartRows = 0;
    uint32_t width = 45, height = 31;
};
std::vector<JpegForm> JpegForms();
std::string WriteJpeg(const JpegForm& form);
// libjpeg's own decode of the whole picture, inks turned to RGB as Adobe's
// writers store them (inverted).
RgbaPicture LibjpegPicture(const std::string& bytes);

// A BMP written here with the picture it holds.
struct BmpFile {
    std::string name;
    std::string bytes;
    RgbaPicture picture;
};
std::vector<BmpFile> SoundBmps();
// Bitmaps of the size given: of 8 and 24 bits, and in run lengths of 8 bits
// (runs and absolute runs in every row) and of 4 bits (rows and the picture
// ended early).
std::vector<BmpFile> SoundBmpsOfSize(uint32_t width, uint32_t height);

// The toolkit's own reader of the bytes (wxImage), alpha 255 where it has
// none.
RgbaPicture ToolkitPicture(const std::string& bytes, int bitmapType);

} // namespace vxtest
