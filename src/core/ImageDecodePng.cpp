// PNG through libpng: the size and sample layout from png_read_info, then the
// rows through the same handle.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <cstring>
#include <vector>

#include <png.h>

#include "core/ImageDecodeParts.h"

namespace imagedecode {

namespace {

// Everything the decode touches after libpng may jump back: it lives before
// the jump point, so the jump destroys nothing half made.
struct PngRead {
    std::string_view bytes;
    uint64_t at = 0;
    bool ranOut = false;
    std::vector<uint8_t> row;
    // An interlaced image's passes, taken as the passes write into it: a
    // file whose data fail in the first pass costs the rows it reached.
    ImageBytesPtr whole;
    std::string failure;        // libpng's words on the error
    bool targetRefused = false;
    bool targetFull = false;
};

void ReadPngBytes(png_structp png, png_bytep into, size_t length)
{
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (length > read->bytes.size() - read->at) {
        read->ranOut = true;
        png_error(png, "the file ends");
    }
    std::memcpy(into, read->bytes.data() + read->at, length);
    read->at += length;
}

[[noreturn]] void PngFails(png_structp png, png_const_charp message)
{
    if (auto* read = static_cast<PngRead*>(png_get_error_ptr(png)); read && message && read->failure.empty())
        read->failure = message;
    png_longjmp(png, 1);
}
// Warnings are of ancillary chunks (a colour profile, a text); the pixels'
// own faults are errors.
void PngWarns(png_structp, png_const_charp) {}

// The bytes of the rows before compression: a filter byte and the packed
// samples of each row (an interlaced image has more filter bytes, never
// fewer sample bytes).
uint64_t PngLeastBytes(png_uint_32 width, png_uint_32 height, int depth, int colourType)
{
    const uint64_t samples = colourType == PNG_COLOR_TYPE_RGB          ? 3
                             : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                             : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                       : 1;
    const uint64_t rowBytes = 1 + CeilDiv(Times(Times(width, samples), static_cast<uint64_t>(depth)), 8);
    return Times(height, rowBytes) / kDeflateMaxRatio;
}

} // namespace

ImageCheck DecodePng(std::string_view bytes, ImageRowTarget* out, std::string_view format)
{
    ImageCheck check;
    check.claim.format = format;
    if (!PngChunksEndInside(bytes)) {
        check.verdict = ImageVerdict::CutShort;
        return check;
    }
    PngRead read;
    read.bytes = bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, PngFails, PngWarns);
    if (!png) return Fail(check, ImageFault::OutOfMemory);
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (read.ranOut) {
            check.verdict = ImageVerdict::CutShort;
            return check;
        }
        if (read.targetRefused) {
            check.verdict = ImageVerdict::Refused;
            return check;
        }
        return Fail(check, read.targetFull ? ImageFault::OutOfMemory : ImageFault::PixelsDoNotDecode, read.failure);
    }
    png_set_read_fn(png, &read, ReadPngBytes);
    // Every chunk's check sum is verified over its compressed bytes, so a
    // damaged or cut file is still refused; deflate's own sum over the
    // inflated rows would only cost a fifth of the decode again.
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // The slot's own limit applies below, with its own message.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    // A text or profile chunk is inflated into one allocation: no more than
    // the file's bytes could fill at deflate's ratio, and never the 2 GiB a
    // crafted length may claim.
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(
                                      std::min<uint64_t>(Times(bytes.size(), kDeflateMaxRatio), uint64_t{64} << 20)));
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    check.claim.width = width;
    check.claim.height = height;
    check.claim.leastBytes = PngLeastBytes(width, height, depth, colourType);
    if (!ClaimHolds(check, bytes.size()) || !out) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (check.verdict == ImageVerdict::NotThisFormat) check.verdict = ImageVerdict::Decoded;
        return check;
    }

    // Eight-bit samples of the file's own channels: grey stays grey, so a
    // reader of one channel takes the rows as they are.
    png_set_expand(png);
    png_set_strip_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (channels < 1 || channels > 4) png_error(png, "unexpected channels");
    if (!out->Begin(width, height, channels, false)) {
        read.targetRefused = true;
        png_error(png, "refused");
    }
    const uint64_t rowBytes = uint64_t{width} * static_cast<uint64_t>(channels);
    if (passes > 1) {
        // The passes fill the rows again and again: the whole picture is
        // held, as far as the bound above allowed it. It is not cleared
        // first: the seven passes write every pixel, each pass only its
        // own, so the memory a failing file costs is what its rows reached.
        // A 32-bit process cannot address every picture the bound allows.
        const uint64_t wholeBytes = Times(rowBytes, height);
        if (wholeBytes > SIZE_MAX) {
            read.targetFull = true;
            png_error(png, "out of memory");
        }
        read.whole.reset(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(wholeBytes))));
        if (!read.whole) {
            read.targetFull = true;
            png_error(png, "out of memory");
        }
        uint8_t* const whole = read.whole.get();
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, whole + rowBytes * y, nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            if (!out->Row(y, whole + rowBytes * y)) {
                read.targetFull = true;
                png_error(png, "out of memory");
            }
    } else {
        read.row.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, read.row.data(), nullptr);
            if (!out->Row(y, read.row.data())) {
                read.targetFull = true;
                png_error(png, "out of memory");
            }
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out->End();
    check.verdict = ImageVerdict::Decoded;
    return check;
}

} // namespace imagedecode
