#pragma once
// What the image decoders (ImageDecode.h) share: saturating sizes, the rows
// they decode into, and one decoder per format.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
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
// What the codings whose coders reach no useful bound are held to.
constexpr uint64_t kUnboundedRatio = uint64_t{1} << 20;

// Refuses the claim before decoding: more than the file holds, or more
// pixels than a slot takes. True when nothing is found against it.
bool ClaimHolds(ImageCheck& check, uint64_t fileBytes);

// What a decoder may take in one allocation while it reads the file's
// header and tables: a directory's arrays, a colour profile. Every such
// value is read from the file, so a few times its length holds them.
uint64_t HeaderBudget(uint64_t fileBytes);

// Marks the check Damaged for the fault, with the decoder's words.
ImageCheck& Fail(ImageCheck& check, ImageFault fault, std::string detail = {});

// Decoded rows as RGB and alpha, grown as rows arrive (in the order they
// come), so that a file that fails early never costs the whole claimed
// picture.
class RgbRows {
public:
    RgbRows(uint32_t width, uint32_t height, bool withAlpha);
    // Room for rows [0, rows); false when memory runs out.
    bool Reserve(uint32_t rows);
    // Room for every row at once, for decoders that fill rows out of order.
    bool ReserveAll() { return Reserve(height_); }
    uint8_t* Rgb(uint32_t row) { return rgb_.get() + uint64_t{row} * width_ * 3; }
    uint8_t* Alpha(uint32_t row) { return alpha_ ? alpha_.get() + uint64_t{row} * width_ : nullptr; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    bool HasAlpha() const { return withAlpha_; }
    // Turns the rows upside down, for rows that came bottom first.
    void Flip();
    // Hands the rows over once all of them are decoded.
    void MoveTo(DecodedImage& out);

private:
    uint32_t width_, height_;
    bool withAlpha_;
    uint32_t rowsHeld_ = 0;
    ImageBytesPtr rgb_, alpha_;
};

// The rows of DecodeImage: RGB and alpha, as the toolkit's image keeps them.
class RgbRowTarget : public ImageRowTarget {
public:
    bool Begin(uint32_t width, uint32_t height, int channels, bool bottomUp) override;
    bool Row(uint32_t y, const uint8_t* samples) override;
    void End() override;
    void MoveTo(DecodedImage& out) { rows_->MoveTo(out); }
    // The rows handed over, after Begin.
    RgbRows& Rows() { return *rows_; }

private:
    std::unique_ptr<RgbRows> rows_;
    int channels_ = 3;
    bool bottomUp_ = false;
};

// Hands decoded RGB rows (and alpha) to a target, as RGB or RGBA samples:
// Decoded, Refused by the target, or Damaged when its memory ran out.
ImageCheck& HandRgbRows(RgbRows& rows, ImageRowTarget& target, ImageCheck& check);

// One decoder per format; each measures first, and decodes only when `out`
// is given. A body inside another file (an icon's image) names its format
// as `format`.
ImageCheck DecodePng(std::string_view bytes, ImageRowTarget* out, std::string_view format = "PNG");
ImageCheck DecodeJpeg(std::string_view bytes, ImageRowTarget* out);
ImageCheck DecodeTiff(std::string_view bytes, ImageRowTarget* out);
ImageCheck DecodeBmp(std::string_view bytes, ImageRowTarget* out);
ImageCheck DecodeIco(std::string_view bytes, ImageRowTarget* out);

// Whether a warning of libjpeg, in its words, is of bytes it skipped before
// the end marker, which leave the pixels whole. libtiff hands on the JPEG
// data's warnings in its strips as text, and only the first of each strip:
// a warning of bytes before another marker may hide a later one of lost
// data, one before the end hides nothing.
bool JpegWarningOfBytesBeforeItsEnd(std::string_view text);

// False for a PNG (by its signature) with a chunk that runs past the end of
// the bytes, or that ends in a tail too short for a chunk's head.
bool PngChunksEndInside(std::string_view bytes);

} // namespace imagedecode
