#include "core/ImageDecode.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "core/ImageDecodeParts.h"

namespace imagedecode {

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

RowSink::RowSink(uint32_t width, uint32_t height, bool withAlpha)
    : width_(width), height_(height), withAlpha_(withAlpha)
{
}

bool RowSink::Reserve(uint32_t rows)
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
        if (!moved) return false;
        bytes.release();
        bytes.reset(static_cast<uint8_t*>(moved));
        return true;
    };
    if (!resize(rgb_, uint64_t{width_} * 3)) return false;
    if (withAlpha_ && !resize(alpha_, width_)) return false;
    rowsHeld_ = grown;
    return true;
}

void RowSink::MoveTo(DecodedImage& out)
{
    out.width = width_;
    out.height = height_;
    out.rgb = std::move(rgb_);
    out.alpha = std::move(alpha_);
}

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Length, type and check sum around each chunk's data.
constexpr uint64_t kPngChunkFrame = 12;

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
        if (length > bytes.size() - at - kPngChunkFrame) return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        at += kPngChunkFrame + length;
        if (type == "IEND") break;
    }
    return true;
}

} // namespace imagedecode

ImageCheck DecodeImage(std::string_view bytes, ImageFormat wanted, DecodedImage* out)
{
    using namespace imagedecode;
    const ImageFormat format = FormatOf(bytes);
    if (format == ImageFormat::Any || (wanted != ImageFormat::Any && wanted != format)) return {};
    // A picture that passed the checks may still be more than the memory
    // left (or than a 32-bit process addresses): it is not read.
    try {
        switch (format) {
        case ImageFormat::Png: return DecodePng(bytes, out);
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, out);
        case ImageFormat::Tiff: return DecodeTiff(bytes, out);
        case ImageFormat::Bmp: return DecodeBmp(bytes, out);
        case ImageFormat::Ico: return DecodeIco(bytes, out);
        case ImageFormat::Any: break;
        }
    } catch (const std::exception&) {
        ImageCheck check;
        check.verdict = ImageVerdict::Damaged;
        return check;
    }
    return {};
}
