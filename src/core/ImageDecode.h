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
//     holds its pixels is never refused);
//   - the coding or sample layout is one no decoder here reads;
//   - it has more pixels than any data slot takes (kMaxImagePixels).
// The bounds, in bytes for the pixels' samples S (at the header's depth):
//   PNG   the rows' bytes (a filter byte and the packed samples of each row)
//         over deflate's greatest ratio, 1032 : 1;
//   JPEG  one bit per 8 x 8 block of the component with the fewest blocks in a
//         progressive scan (its DC code), two in a sequential one; an
//         arithmetic coder's likeliest decision costs log2(65536 / 65535) bits;
//   BMP   uncompressed rows as they are, run lengths 255 pixels for two bytes;
//   TIFF  none S; PackBits S / 64; LZW 9 bits per 4096 bytes; deflate
//         S / 1032, PixarLog the same of its 16-bit samples; JPEG a bit per 16 x 16 pixels; NeXT, ThunderScan
//         and SGI LogLuv a byte per 63 pixels; LZMA and Zstandard S / 32768
//         (a Zstandard run block gives 128 KiB for 4 bytes, LZMA's likeliest
//         273-byte match costs a third of a bit); CCITT a byte a row (a word
//         for RLEW), or a bit a row in the two-dimensional codings (a row
//         like the one above is one code); JBIG, WebP and LERC, whose coders
//         reach no useful bound, S / 2^20; a coding libtiff was built
//         without is refused;
//   ICO   the one image the icon is read at (the largest of its directory),
//         a PNG or a bitmap body whose height counts its mask rows.
// A PNG is first walked chunk by chunk: a chunk whose length runs past the
// end of the file, or a tail too short for a chunk's head, makes it cut
// short, which the user is told in those words.
// While pixels are decoded, any decoder error and any warning of corrupt
// data (libjpeg's "Corrupt JPEG data", a TIFF strip that does not decode, a
// PNG data check) refuses the file, so that a damaged slice never becomes a
// volume with rows of zeros. Rows are kept as they are decoded, so a file
// that fails early costs the rows it held, not the picture it claimed.
//
// No toolkit is touched: the decoders' messages go to handlers of their own
// handle, so reader threads may decode side by side.
#include <cstdint>
#include <cstdlib>
#include <memory>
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
    Damaged,         // the decoder failed, or warned of corrupt data
};

struct ImageCheck {
    ImageVerdict verdict = ImageVerdict::NotThisFormat;
    ImageClaim claim;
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

// Measures the image in `bytes` (the whole file) with its decoder and, when
// `out` is given and nothing is found against it, decodes it there.
ImageCheck DecodeImage(std::string_view bytes, ImageFormat wanted, DecodedImage* out);
