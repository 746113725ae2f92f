// TIFF through libtiff: the size, coding and samples from the first directory
// as libtiff read it, then the pixels through the same handle, band by band.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <vector>

#include <tiffio.h>

#include "core/ImageDecodeParts.h"

namespace imagedecode {

namespace {

// The file's bytes as libtiff's client: reads, seeks and a map of them; the
// handle's own handlers count what libtiff reports.
struct TiffSource {
    std::string_view bytes;
    uint64_t at = 0;
    bool decoding = false;
    int faults = 0;
    // A directory value that lies past the end of the file.
    bool valuesCut = false;
};

tmsize_t TiffRead(thandle_t handle, void* into, tmsize_t size)
{
    auto* source = static_cast<TiffSource*>(handle);
    if (size <= 0 || source->at >= source->bytes.size()) return 0;
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, count);
    source->at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    const uint64_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->bytes.size() : 0;
    source->at = Plus(base, offset);
    return source->at;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->bytes.size(); }

int TiffMap(thandle_t handle, void** base, toff_t* size)
{
    auto* source = static_cast<TiffSource*>(handle);
    *base = const_cast<char*>(source->bytes.data());
    *size = source->bytes.size();
    return 1;
}

void TiffUnmap(thandle_t, void*, toff_t) {}

// An error at any time, or a warning while pixels are decoded (a strip
// discarded, a strip cut short), refuses the file; a directory's warnings
// (an unknown tag) do not, save a value past the file's end: libtiff drops
// it and reads the strips without it (a palette picture without its colour
// map as grey levels), so the cut file would give other pixels.
int TiffErrors(TIFF*, void* user, const char*, const char*, va_list)
{
    ++static_cast<TiffSource*>(user)->faults;
    return 1;
}

int TiffWarnings(TIFF*, void* user, const char*, const char* format, va_list)
{
    auto* source = static_cast<TiffSource*>(user);
    if (std::strstr(format, "IO error during reading of")) source->valuesCut = true;
    // A strip whose codes all decoded but whose end code some writers leave
    // out is whole; any other warning while decoding is of lost data.
    if (source->decoding && !std::strstr(format, "not terminated with EOI")) ++source->faults;
    return 1;
}

constexpr uint64_t kAdaptiveMaxRatio = 32768;
constexpr uint64_t kUnboundedRatio = uint64_t{1} << 20;

// The fewest bytes the first directory's pixels take in its coding.
uint64_t TiffLeastBytes(uint64_t width, uint64_t height, uint64_t samples, uint64_t bits, uint16_t compression)
{
    const uint64_t pixels = Times(width, height);
    const uint64_t sampleBytes = Times(Times(pixels, samples), bits) / 8;
    switch (compression) {
    case COMPRESSION_NONE: return sampleBytes;
    case COMPRESSION_CCITTRLE: return height;                // rows of whole bytes
    case COMPRESSION_CCITTRLEW: return Times(height, 2);     // rows of whole words
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return CeilDiv(height, 8);   // a row like the one above is one bit
    case COMPRESSION_LZW: return Times(CeilDiv(sampleBytes, 4096), 9) / 8; // a 9-bit code per 4096 bytes
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return Times(CeilDiv(width, 16), CeilDiv(height, 16)) / 8;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return sampleBytes / kDeflateMaxRatio;
    // Deflate over samples widened to 16 bits, whatever the depth stored.
    case COMPRESSION_PIXARLOG:
    case COMPRESSION_PIXARFILM: return Times(pixels, samples) * 2 / kDeflateMaxRatio;
    case COMPRESSION_PACKBITS: return sampleBytes / 64; // 128 bytes from two
    case COMPRESSION_NEXT:
    case COMPRESSION_THUNDERSCAN:
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24: return pixels / 63; // a run of at most 63 pixels a byte
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD: return sampleBytes / kAdaptiveMaxRatio;
    default: return sampleBytes / kUnboundedRatio;
    }
}

TIFF* OpenTiff(TiffSource& source)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffErrors, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarnings, &source);
    // The header only: the first directory is read by the caller, so that
    // a directory libtiff gives up on still names the size it claimed.
    TIFF* tiff = TIFFClientOpenExt("image", "rh", &source, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                   TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

} // namespace

ImageCheck DecodeTiff(std::string_view bytes, DecodedImage* out)
{
    ImageCheck check;
    check.claim.format = "TIFF";
    TiffSource source;
    source.bytes = bytes;
    const std::unique_ptr<TIFF, TiffCloser> tiff(OpenTiff(source));
    if (!tiff) {
        check.verdict = ImageVerdict::Damaged;
        return check;
    }
    // A directory libtiff refuses after it read the size (a strip of more
    // bytes than a 32-bit process counts) is refused, by its claim first.
    const bool directoryRead = TIFFReadDirectory(tiff.get()) != 0;
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height)) {
        check.verdict = ImageVerdict::Damaged;
        return check;
    }
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    check.claim.width = width;
    check.claim.height = height;
    check.claim.leastBytes = TiffLeastBytes(width, height, std::max<uint16_t>(samples, 1),
                                            std::max<uint16_t>(bits, 1), compression);
    char why[1024] = "";
    if (!TIFFIsCODECConfigured(compression)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    if (!ClaimHolds(check, bytes.size())) return check;
    if (!directoryRead || source.valuesCut) {
        check.verdict = ImageVerdict::Damaged;
        return check;
    }
    if (!TIFFRGBAImageOK(tiff.get(), why)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    if (!out) {
        check.verdict = ImageVerdict::Decoded;
        return check;
    }

    TIFFRGBAImage image;
    // The reader finds no routine for some forms it let pass above (inks of
    // 16 bits): those too are forms not read here.
    if (!TIFFRGBAImageBegin(&image, tiff.get(), 1, why)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    // From here on, what libtiff reports is of the pixels; what it said
    // while setting up (a colour map of 8-bit levels, taken as such) is not.
    source.decoding = true;
    source.faults = 0;
    image.req_orientation = ORIENTATION_TOPLEFT;
    // Bands of whole strips (or rows of tiles), so that each strip is
    // decoded once; an image stored bottom up is read in one band, as the
    // flip runs over the band.
    uint32_t band = height;
    if (image.orientation == ORIENTATION_TOPLEFT) {
        uint32_t rows = 0;
        if (TIFFIsTiled(tiff.get()) ? TIFFGetField(tiff.get(), TIFFTAG_TILELENGTH, &rows)
                                    : TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &rows))
            band = std::clamp<uint32_t>(rows, 1, height);
    }
    RowSink sink(width, height, image.alpha != 0);
    std::vector<uint32_t> raster;
    bool decoded = true;
    for (uint32_t y = 0; y < height && decoded; y += band) {
        const uint32_t rows = std::min(band, height - y);
        try {
            raster.assign(uint64_t{width} * rows, 0);
        } catch (const std::exception&) {
            decoded = false;
            break;
        }
        image.row_offset = static_cast<int>(y);
        decoded = sink.Reserve(y + rows) && TIFFRGBAImageGet(&image, raster.data(), width, rows) && source.faults == 0;
        for (uint32_t r = 0; r < rows && decoded; ++r) {
            uint8_t* rgb = sink.Rgb(y + r);
            uint8_t* alpha = sink.Alpha(y + r);
            const uint32_t* pixel = raster.data() + uint64_t{r} * width;
            for (uint32_t x = 0; x < width; ++x) {
                rgb[3 * uint64_t{x}] = static_cast<uint8_t>(TIFFGetR(pixel[x]));
                rgb[3 * uint64_t{x} + 1] = static_cast<uint8_t>(TIFFGetG(pixel[x]));
                rgb[3 * uint64_t{x} + 2] = static_cast<uint8_t>(TIFFGetB(pixel[x]));
                if (alpha) alpha[x] = static_cast<uint8_t>(TIFFGetA(pixel[x]));
            }
        }
    }
    TIFFRGBAImageEnd(&image);
    if (!decoded) {
        check.verdict = ImageVerdict::Damaged;
        return check;
    }
    sink.MoveTo(*out);
    check.verdict = ImageVerdict::Decoded;
    return check;
}

} // namespace imagedecode
