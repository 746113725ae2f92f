#pragma once
// What an image file's header claims, checked against what its bytes can hold.
//
// The image decoders believe the width and height in a header: they allocate
// the whole picture (libtiff a raster of four bytes a pixel, the toolkit three
// more) before they read a pixel, and a file that ends early is filled with
// grey by libjpeg, row by row. A damaged header of a few hundred bytes that
// claims 20000 x 20000 pixels thus costs gigabytes and many seconds before
// anything fails. The header is therefore read here first, without decoding,
// and a claim is refused when the whole file, packed as densely as its format
// allows, could not hold that many pixels. The bounds are lower bounds, so an
// image that holds its pixels is never refused:
//   PNG   the rows' bytes (a filter byte and the packed samples of each row, at
//         the header's bit depth) over deflate's greatest ratio, 1032 : 1 (a
//         258-byte match coded in two one-bit codes);
//   JPEG  each 8 x 8 block of the component with the fewest blocks costs at
//         least one bit in a progressive Huffman scan (its DC code), two in a
//         sequential one (DC and end of block); an arithmetic coder's most
//         likely decision costs no less than log2(65536 / 65535) bits;
//   BMP   uncompressed rows are packed to four bytes and read as they are; run
//         lengths (and any other coding) give at most 255 pixels for two bytes;
//   TIFF  the first directory's compression: none as the samples' bits, CCITT
//         at least a bit a row, PackBits 128 bytes from two, LZW at most 4096
//         bytes from each nine-bit code, deflate 1032 : 1, JPEG a bit for each
//         16 x 16 pixels (a subsampled chroma block); the codings whose
//         adaptive coders reach no useful bound (JBIG, LZMA, ZSTD, LERC, WebP)
//         and codings not known here are held only to the pixel limit;
//   ICO   each image of the directory as a PNG or as a BMP body whose height
//         counts its colour and its mask rows.
// A claim of more pixels than a data slot holds (2^31, the largest frame) is
// refused whatever the file's length. A PNG is also walked chunk by chunk: a
// chunk whose length runs past the end of the file, or a tail too short for a
// chunk's head, makes the file damaged, since libpng would skip (and check the
// sum of) every one of the up to 2 GiB bytes a chunk claims.
//
// Pure: no toolkit or decoder is touched; the cost is the walk over a PNG's
// chunk heads or a JPEG's segment heads.
#include <cstdint>
#include <string_view>

// The largest image, in pixels, that any data slot or texture can take.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 31;

struct ImageClaim {
    // "PNG", "JPEG", "BMP", "TIFF" or "ICO"; empty when the bytes start like
    // none of them (or their header is too short to say).
    std::string_view format;
    uint64_t width = 0;
    uint64_t height = 0;
    // The fewest bytes a file can have that holds those pixels.
    uint64_t leastBytes = 0;
};

enum class ImageVerdict {
    LeftToDecoder,   // nothing found against it
    CutShort,        // a PNG chunk runs past the end, or the tail is no chunk
    MoreThanItHolds, // the claim needs more bytes than the file has
    MoreThanASlot,   // more than kMaxImagePixels pixels
};

struct ImageCheck {
    ImageVerdict verdict = ImageVerdict::LeftToDecoder;
    ImageClaim claim;
};

// The size the header claims and the verdict on it; `bytes` is the whole file.
ImageCheck CheckImageClaim(std::string_view bytes);

// False for a PNG (by its signature) with a chunk that runs past the end of
// the bytes, or that ends in a tail too short for a chunk's head; true for
// any other bytes.
bool PngChunksEndInside(std::string_view bytes);
