#pragma once
// What the image decoders (ImageDecode.h) share: saturating sizes, the rows
// they decode into, and one decoder per format.
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/ImageDecode.h"

namespace imagedecode {

constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

inline uint64_t Times(uint64_t a, uint64_t b)
{
    if (a != 0 && b > kSaturated / a) return kSaturated;
    return a * b;
}
inline uint64_t Plus(uint64_t a, uint64_t b) { return b > kSaturated - a ? kSaturated : a + b; }
inline uint64_t CeilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// Deflate's greatest ratio: a 258-byte match whose length and distance codes
// are one bit each.
constexpr uint64_t kDeflateMaxRatio = 1032;

// Refuses the claim before decoding: more than the file holds, or more
// pixels than a slot takes. True when nothing is found against it.
bool ClaimHolds(ImageCheck& check, uint64_t fileBytes);

// The decoded rows, grown as rows arrive (top row first), so that a file
// that fails early never costs the whole claimed picture.
class RowSink {
public:
    RowSink(uint32_t width, uint32_t height, bool withAlpha);
    // Room for rows [0, rows); false when memory runs out.
    bool Reserve(uint32_t rows);
    // Room for every row at once, for decoders that fill rows out of order.
    bool ReserveAll() { return Reserve(height_); }
    uint8_t* Rgb(uint32_t row) { return rgb_.get() + uint64_t{row} * width_ * 3; }
    uint8_t* Alpha(uint32_t row) { return alpha_ ? alpha_.get() + uint64_t{row} * width_ : nullptr; }
    // Hands the rows over once all of them are decoded.
    void MoveTo(DecodedImage& out);

private:
    uint32_t width_, height_;
    bool withAlpha_;
    uint32_t rowsHeld_ = 0;
    ImageBytesPtr rgb_, alpha_;
};

// One decoder per format; each measures first, and decodes only when `out`
// is given. A body inside another file (an icon's image) names its format
// as `format`.
ImageCheck DecodePng(std::string_view bytes, DecodedImage* out, std::string_view format = "PNG");
ImageCheck DecodeJpeg(std::string_view bytes, DecodedImage* out);
ImageCheck DecodeTiff(std::string_view bytes, DecodedImage* out);
ImageCheck DecodeBmp(std::string_view bytes, DecodedImage* out);
ImageCheck DecodeIco(std::string_view bytes, DecodedImage* out);

// False for a PNG (by its signature) with a chunk that runs past the end of
// the bytes, or that ends in a tail too short for a chunk's head.
bool PngChunksEndInside(std::string_view bytes);

} // namespace imagedecode
