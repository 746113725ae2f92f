#pragma once
// Decoding PNG, JPEG, TIFF, BMP and ICO images, measured by their own decoders
// before a pixel is decoded.
//
// A damaged header of a few hundred bytes can claim 20000 x 20000 pixels, and
// a decoder believes it: it allocates and fills the whole picture before it
// finds out that the file holds nothing of it. A check that parsed headers
// beside the decoders let through every shape the two read differently (a
// width typed SLONG, a tag given twice, stray bytes between JPEG segments, a
// BMP header of an odd size). Here, therefore, the size, the coding and the
// sample layout are taken from the decoding library itself, through the very
// handle that then decodes: libtiff's directory, libjpeg's header, libpng's
// info, and for BMP and ICO a reader of our own whose header parse is the
// decode's. Before a pixel is decoded the claim is refused when
//   - the whole file, packed as densely as its coding allows, could not hold
//     that many pixels (the bounds below are lower bounds, so an image that
//     holds its pixels is never refused, save by the 2^20 : 1 below);
//   - the coding or sample layout is one no decoder here reads;
//   - it has more pixels than any data slot takes (kMaxImagePixels).
// The bounds, in bytes for the pixels' samples S (at the header's depth):
//   PNG   the rows' bytes (a filter byte and the packed samples of each row)
//         over deflate's greatest ratio, 1032 : 1;
//   JPEG  one bit per 8 x 8 block of the component with the fewest blocks in a
//         progressive scan (its DC code), two in a sequential one; an
//         arithmetic coder, which may end its data early and have the decoder
//         stuff zeros, reaches no useful bound and is held to S / 2^20;
//   BMP   uncompressed rows as they are; run lengths two bytes for 255
//         pixels, but for a blank rest (runs may end a row or the picture
//         early) of a blank page at most, 2^24 pixels; the runs are walked
//         before a pixel is decoded, and a file whose runs leave more blank
//         is refused as holding less than it claims;
//   TIFF  none S; PackBits S / 64; LZW 9 bits per 4096 bytes; deflate
//         S / 1032, PixarLog the same of its 16-bit samples; JPEG a bit per 16 x 16 pixels; NeXT, ThunderScan
//         and SGI LogLuv a byte per 63 pixels; LZMA and Zstandard S / 32768
//         (a Zstandard run block gives 128 KiB for 4 bytes, LZMA's likeliest
//         273-byte match costs a third of a bit); CCITT a byte a row (a word
//         for RLEW), or a bit a row in the two-dimensional codings (a row
//         like the one above is one code); JBIG, WebP and LERC, whose coders
//         reach no useful bound, S / 2^20; and in every coding at least the
//         samples over 2^20, counting each sample a byte as it is decoded
//         (a blank page's one-bit rows, a bit each in CCITT's codes, claimed
//         a gigabyte from 250 bytes), S counting a YCbCr block's samples as
//         stored (a 2 x 2 block holds six); a coding libtiff was built
//         without is refused, and a JBIG strip is decoded only once its own
//         header, by which libjbig allocates, claims the strip's size;
//   ICO   the one image the icon is read at (the largest of its directory),
//         a PNG or a bitmap body whose height counts its mask rows.
// The 2^20 : 1 of the codings without a bound is no bound of theirs but a
// ratio no file of real pictures comes near: a few bytes that claim more are
// refused, not decoded for minutes.
// A PNG is first walked chunk by chunk: a chunk whose length runs past the
// end of the file, or a tail too short for a chunk's head, makes it cut
// short, which the user is told in those words.
// The decoders hold their own limits on what they take at once, so that an
// allocation the file cannot justify is refused by the decoder itself
// (DecoderMemory) before it is taken: libtiff's largest single allocation is
// 16 times the file (64 MiB at least) while its directory is read, and four
// times a strip's or tile's samples while pixels are decoded; libjpeg's
// memory manager holds two bytes a sample of the picture (the coefficients
// of a multi-scan file) and 16 MiB beside; libpng inflates no ancillary chunk
// beyond the file's bytes at deflate's ratio, nor beyond 64 MiB.
// While pixels are decoded, any decoder error and any warning of lost data
// (libjpeg's premature end or bad codes, a TIFF strip that does not decode,
// a PNG data check) refuses the file, so that a damaged slice never becomes a
// volume with rows of zeros. Warnings that leave the pixels whole do not:
// bytes between JPEG segments that libjpeg skips, a TIFF value past the end
// of the file that the pixels are not read with (a text, a colour profile, a
// private tag). Rows are handed on as they are decoded, in the decoder's own
// samples (grey, grey and alpha, RGB or RGBA), so a file that fails early
// costs the rows it held, not the picture it claimed, and a reader that
// keeps one channel never holds the picture in RGB.
//
// No toolkit is touched: the decoders' messages go to handlers of their own
// handle, so reader threads may decode side by side.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// The largest image, in pixels, that any data slot or texture can take.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 31;

enum class ImageFormat { Any, Png, Jpeg, Bmp, Tiff, Ico };

struct ImageClaim {
    // "PNG", "JPEG", "BMP", "TIFF" or "ICO"; empty when the bytes start like
    // none of them.
    std::string_view format;
    uint64_t width = 0;
    uint64_t height = 0;
    // The fewest bytes a file can have that holds those pixels.
    uint64_t leastBytes = 0;
};

enum class ImageVerdict {
    Decoded,         // the pixels are read (or, when only measured, would be)
    NotThisFormat,   // the bytes are none of the formats (or not the one asked)
    CutShort,        // a PNG chunk runs past the end, or the tail is no chunk
    MoreThanItHolds, // the claim needs more bytes than the file has
    MoreThanASlot,   // more than kMaxImagePixels pixels
    UnknownCoding,   // a coding or sample layout no decoder here reads
    DecoderMemory,   // the decoder would take more at once than the file can fill
    Refused,         // the reader of the rows refused the size before decoding
    Damaged,         // the decoder failed, or warned of lost data
};

// Why a Damaged file is refused.
enum class ImageFault {
    None,
    PixelsDoNotDecode, // the decoder failed or warned of lost data
    DataEndEarly,      // the file ends before the last row's data
    ValueCut,          // a value the pixels are read with lies past the file's end
    OutOfMemory,       // the memory for the picture could not be had
};

struct ImageCheck {
    ImageVerdict verdict = ImageVerdict::NotThisFormat;
    ImageClaim claim;
    ImageFault fault = ImageFault::None;
    // The decoder's own words on a failure (libtiff's, libjpeg's, libpng's),
    // or the name of the value cut off; bytes asked for at once for
    // DecoderMemory in `askedBytes`.
    std::string detail;
    uint64_t askedBytes = 0;
};

struct FreeImageBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};
// Owned by malloc, so that the toolkit's image can take it over as it is.
using ImageBytesPtr = std::unique_ptr<uint8_t[], FreeImageBytes>;

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    ImageBytesPtr rgb;   // rows top first, three bytes a pixel
    ImageBytesPtr alpha; // one byte a pixel, or null for an opaque image
};

// Where a decoder hands its rows, as they are decoded: `channels` 8-bit
// samples a pixel (1 grey, 2 grey and alpha, 3 RGB, 4 RGBA). Rows come top
// first, or bottom first when Begin says so (a TIFF stored bottom up).
class ImageRowTarget {
public:
    virtual ~ImageRowTarget() = default;
    // The picture's size, before any row is decoded; false refuses it
    // undecoded (Refused).
    virtual bool Begin(uint32_t width, uint32_t height, int channels, bool bottomUp) = 0;
    // Row `y` counted in the order the rows come (0 is the top row, or the
    // bottom one when bottom up); false when memory runs out.
    virtual bool Row(uint32_t y, const uint8_t* samples) = 0;
    // Every row was handed over.
    virtual void End() {}
};

// Measures the image in `bytes` (the whole file) with its decoder and, when
// `out` is given and nothing is found against it, decodes it there.
ImageCheck DecodeImage(std::string_view bytes, ImageFormat wanted, DecodedImage* out);
// The same, handing the rows to `target` as they are decoded; null measures.
ImageCheck DecodeImageRows(std::string_view bytes, ImageFormat wanted, ImageRowTarget* target);
