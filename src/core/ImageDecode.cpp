/*
 * Recognises an image by its first bytes, passes it to the decoder of that format and gathers
 * decoded rows as RGB with an optional separate alpha plane. DecodeImage puts an RgbRowTarget
 * behind DecodeImageRows and takes the pixels out only when the verdict is Decoded. A target is
 * driven in a fixed order, Begin, then Row for each row, then End, as HandRgbRows does for a
 * picture already held in memory. Outcomes travel in an ImageCheck, and the remaining helpers
 * bound a header's claim, record a failure or walk a PNG's chunks.
 */
#include "core/ImageDecode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "core/ImageDecodeParts.h"

namespace imagedecode {

// Tests the byte bound first, so a claim that breaks both limits is reported as MoreThanItHolds.
// When the claim holds, the verdict is left as it was.
bool ClaimHolds(ImageCheck& check, uint64_t fileBytes)
{
    if (check.claim.leastBytes > fileBytes) check.verdict = ImageVerdict::MoreThanItHolds;
    // A side beyond a signed 32-bit count is more than the toolkit's images
    // take, whatever the other side.
    else if (Times(check.claim.width, check.claim.height) > kMaxImagePixels || check.claim.width > INT32_MAX ||
             check.claim.height > INT32_MAX)
        check.verdict = ImageVerdict::MoreThanASlot;
    else return true;
    return false;
}

// The floor of 64 MiB applies up to a file of 4 MiB; beyond that the budget is 16 times the file,
// so 10 MiB allows 160 MiB.
uint64_t HeaderBudget(uint64_t fileBytes) { return std::max<uint64_t>(uint64_t{64} << 20, Times(fileBytes, 16)); }

ImageCheck& Fail(ImageCheck& check, ImageFault fault, std::string detail)
{
    check.verdict = ImageVerdict::Damaged;
    check.fault = fault;
    // The first detail is kept, so a specific message set earlier survives a more general failure
    // reported later; the verdict and fault are overwritten each time.
    if (check.detail.empty()) check.detail = std::move(detail);
    return check;
}

RgbRows::RgbRows(uint32_t width, uint32_t height, bool withAlpha)
    : width_(width), height_(height), withAlpha_(withAlpha)
{
}

// Makes room for at least the first `rows` rows, capped at the height. Asked for one more row at a
// time with a height of 100, it holds 1, 2, 4 and so on up to 64, then 100 instead of 128.
bool RgbRows::Reserve(uint32_t rows)
{
    rows = std::min(rows, height_);
    if (rows <= rowsHeld_) return true;
    // Doubling keeps the copies few; the claim was bounded before, so the
    // last step is never more than twice what the file proved it holds.
    const uint32_t grown = static_cast<uint32_t>(std::min<uint64_t>(height_, std::max<uint64_t>(rows, uint64_t{rowsHeld_} * 2)));
    const auto resize = [&](ImageBytesPtr& bytes, uint64_t perRow) {
        // A 32-bit process cannot address what a large claim may ask for.
        const uint64_t size = std::max<uint64_t>(Times(grown, perRow), 1);
        if (size > SIZE_MAX) return false;
        void* moved = std::realloc(bytes.get(), static_cast<size_t>(size));
        // A failed realloc leaves the old block valid and still owned by `bytes`.
        if (!moved) return false;
        // realloc has already disposed of the old block, so ownership is dropped before the new
        // pointer goes in; reset alone would free the old one again.
        bytes.release();
        bytes.reset(static_cast<uint8_t*>(moved));
        return true;
    };
    if (!resize(rgb_, uint64_t{width_} * 3)) return false;
    if (withAlpha_ && !resize(alpha_, width_)) return false;
    // Updated only after both planes have grown. If alpha fails after rgb_ succeeded, the old
    // count is still true of both.
    rowsHeld_ = grown;
    return true;
}

// Swaps rows from the outside in through one spare row, leaving a middle row in place. Both planes
// must already hold the full height, since the last row is touched first.
void RgbRows::Flip()
{
    const auto flip = [&](uint8_t* bytes, uint64_t perRow) {
        if (!bytes) return;
        std::vector<uint8_t> spare(perRow);
        // With a height of 0 the start value of `bottom` wraps around, so the height is tested
        // before the two indices are compared.
        for (uint32_t top = 0, bottom = height_ - 1; height_ > 0 && top < bottom; ++top, --bottom) {
            uint8_t* a = bytes + top * perRow;
            uint8_t* b = bytes + bottom * perRow;
            std::memcpy(spare.data(), a, perRow);
            std::memcpy(a, b, perRow);
            std::memcpy(b, spare.data(), perRow);
        }
    };
    flip(rgb_.get(), uint64_t{width_} * 3);
    flip(alpha_.get(), width_);
}

// Hands the planes over without copying. The count of held rows is not reset, so no further rows
// may be written to this object afterwards.
void RgbRows::MoveTo(DecodedImage& out)
{
    out.width = width_;
    out.height = height_;
    out.rgb = std::move(rgb_);
    out.alpha = std::move(alpha_);
}

// Only the layout is settled here; pixel memory comes from Reserve as rows arrive. Two channels
// are grey and alpha, four are RGB and alpha, and only these get an alpha plane.
bool RgbRowTarget::Begin(uint32_t width, uint32_t height, int channels, bool bottomUp)
{
    rows_ = std::make_unique<RgbRows>(width, height, channels == 2 || channels == 4);
    channels_ = channels;
    bottomUp_ = bottomUp;
    return true;
}

// Widens one row of interleaved samples to RGB and splits off its alpha. `y` must be below the
// height: Reserve caps its request there and would still answer true for a row past the end.
bool RgbRowTarget::Row(uint32_t y, const uint8_t* samples)
{
    RgbRows& rows = *rows_;
    if (!rows.Reserve(y + 1)) return false;
    uint8_t* rgb = rows.Rgb(y);
    uint8_t* alpha = rows.Alpha(y);
    const uint32_t width = rows.Width();
    switch (channels_) {
    case 1:
        for (uint32_t x = 0; x < width; ++x, rgb += 3) rgb[0] = rgb[1] = rgb[2] = samples[x];
        break;
    case 2:
        for (uint32_t x = 0; x < width; ++x, rgb += 3, samples += 2) rgb[0] = rgb[1] = rgb[2] = samples[0], alpha[x] = samples[1];
        break;
    case 3: std::memcpy(rgb, samples, uint64_t{width} * 3); break;
    default:
        for (uint32_t x = 0; x < width; ++x, rgb += 3, samples += 4) {
            rgb[0] = samples[0], rgb[1] = samples[1], rgb[2] = samples[2];
            alpha[x] = samples[3];
        }
        break;
    }
    return true;
}

// Rows are stored in the order they were numbered, so a bottom-up picture is turned over once,
// after the last row is in.
void RgbRowTarget::End()
{
    if (bottomUp_) rows_->Flip();
}

// Replays a finished picture into a target, top row first. A false from Begin gives the verdict
// Refused, while a false from Row counts as running out of memory; End is reached only when each
// row was taken.
ImageCheck& HandRgbRows(RgbRows& rows, ImageRowTarget& target, ImageCheck& check)
{
    const uint32_t width = rows.Width();
    const int channels = rows.HasAlpha() ? 4 : 3;
    if (!target.Begin(width, rows.Height(), channels, false)) {
        check.verdict = ImageVerdict::Refused;
        return check;
    }
    // One row's buffer, refilled for each row, because the target wants alpha interleaved while
    // RgbRows keeps it in a plane of its own.
    std::vector<uint8_t> rgba;
    if (rows.HasAlpha()) rgba.resize(uint64_t{width} * 4);
    for (uint32_t y = 0; y < rows.Height(); ++y) {
        const uint8_t* samples = rows.Rgb(y);
        if (rows.HasAlpha()) {
            const uint8_t* rgb = rows.Rgb(y);
            const uint8_t* alpha = rows.Alpha(y);
            for (uint32_t x = 0; x < width; ++x) {
                std::memcpy(&rgba[4 * uint64_t{x}], rgb + 3 * uint64_t{x}, 3);
                rgba[4 * uint64_t{x} + 3] = alpha[x];
            }
            samples = rgba.data();
        }
        if (!target.Row(y, samples)) return Fail(check, ImageFault::OutOfMemory);
    }
    target.End();
    check.verdict = ImageVerdict::Decoded;
    return check;
}

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Length, type and check sum around each chunk's data.
constexpr uint64_t kPngChunkFrame = 12;

// Reads four bytes, highest first, without a bounds check; the caller must know that they are
// there.
uint64_t Big32(std::string_view bytes, uint64_t at)
{
    uint64_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

ImageFormat FormatOf(std::string_view bytes)
{
    const auto starts = [&](std::string_view head) { return bytes.substr(0, head.size()) == head; };
    if (starts(kPngSignature)) return ImageFormat::Png;
    if (starts(std::string_view("\xff\xd8", 2))) return ImageFormat::Jpeg;
    if (starts("BM")) return ImageFormat::Bmp;
    // The lengths are given because these signatures contain a zero byte, at which a plain literal
    // would be cut off.
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
        starts(std::string_view("II+\0", 4)) || starts(std::string_view("MM\0+", 4)))
        return ImageFormat::Tiff;
    // An icon (type 1) or a cursor (type 2) of at least one image.
    if (bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0 &&
        (bytes[4] != 0 || bytes[5] != 0))
        return ImageFormat::Ico;
    return ImageFormat::Any;
}

} // namespace

// Steps from chunk to chunk by the claimed lengths: after the 8-byte signature, a header chunk
// with 13 data bytes moves `at` to 8 + 12 + 13 = 33. Bytes after IEND are not looked at, and a
// file that stops exactly at a chunk's end passes even without IEND.
bool PngChunksEndInside(std::string_view bytes)
{
    if (bytes.substr(0, kPngSignature.size()) != kPngSignature) return true;
    uint64_t at = kPngSignature.size();
    while (at < bytes.size()) {
        // A tail too short for a chunk's head and check sum is cut short, and
        // so is a chunk longer than the rest: libpng skips (and sums) what a
        // chunk claims, up to 2 GiB, before it finds the end.
        if (bytes.size() - at < kPngChunkFrame) return false;
        const uint64_t length = Big32(bytes, at);
        // The check above ensures that at least 12 bytes remain, so this subtraction cannot wrap,
        // and comparing this way avoids adding to a claimed length.
        if (length > bytes.size() - at - kPngChunkFrame) return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        at += kPngChunkFrame + length;
        if (type == "IEND") break;
    }
    return true;
}

} // namespace imagedecode

ImageCheck DecodeImageRows(std::string_view bytes, ImageFormat wanted, ImageRowTarget* target)
{
    using namespace imagedecode;
    const ImageFormat format = FormatOf(bytes);
    // The bytes decide the format and `wanted` can only narrow it: JPEG bytes with PNG wanted give
    // a default check and no decoder runs.
    if (format == ImageFormat::Any || (wanted != ImageFormat::Any && wanted != format)) return {};
    // A picture that passed the checks may still be more than the memory
    // left (or than a 32-bit process addresses): it is not read.
    try {
        switch (format) {
        case ImageFormat::Png: return DecodePng(bytes, target);
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, target);
        case ImageFormat::Tiff: return DecodeTiff(bytes, target);
        case ImageFormat::Bmp: return DecodeBmp(bytes, target);
        case ImageFormat::Ico: return DecodeIco(bytes, target);
        case ImageFormat::Any: break;
        }
    } catch (const std::exception&) {
        // A fresh check, since whatever the decoder had filled in was lost with the exception.
        ImageCheck check;
        return Fail(check, ImageFault::OutOfMemory);
    }
    return {};
}

// `out` is written only on Decoded, so after any other verdict it keeps its former contents. A
// null `out` passes a null target on to the decoder.
ImageCheck DecodeImage(std::string_view bytes, ImageFormat wanted, DecodedImage* out)
{
    if (!out) return DecodeImageRows(bytes, wanted, nullptr);
    imagedecode::RgbRowTarget rows;
    const ImageCheck check = DecodeImageRows(bytes, wanted, &rows);
    if (check.verdict == ImageVerdict::Decoded) rows.MoveTo(*out);
    return check;
}
