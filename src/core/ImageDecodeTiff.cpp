// TIFF through libtiff: the size, coding and samples from the first directory
// as libtiff read it, then the pixels through the same kind of handle, row by
// row (a row of tiles for tiled files, a strip for planes kept apart), each
// row turned into 8-bit samples by libtiff's own picture reader routines.
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>
#include <zlib.h>
#ifdef VOXLUME_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif
#ifdef VOXLUME_HAVE_WEBP
#include <webp/decode.h>
#endif
#ifdef VOXLUME_HAVE_JBIG
// libjbig's header declares C functions without saying so.
extern "C" {
#include <jbig.h>
}
#endif

#include "core/ImageDecodeParts.h"

namespace imagedecode {

namespace {

// The file's bytes as libtiff's client: reads, seeks and a map of them; the
// handle's own handlers keep what libtiff reports.
struct TiffSource {
    std::string_view bytes;
    uint64_t at = 0;
    bool decoding = false;
    int faults = 0;
    // libtiff's words on the first fault.
    std::string failure;
    // The names of directory values that lie past the end of the file.
    std::vector<std::string> valuesCut;
    // An allocation libtiff refused by the open options' limit.
    uint64_t refusedBytes = 0;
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

std::string TiffText(const char* format, va_list arguments)
{
    char text[1024] = "";
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

// An error at any time, or a warning while pixels are decoded (a strip
// discarded, a strip cut short), refuses the file; a directory's warnings
// (an unknown tag) do not. A value past the file's end is kept by name: the
// caller refuses the file when the pixels are read with it.
int TiffErrors(TIFF*, void* user, const char*, const char* format, va_list arguments)
{
    auto* source = static_cast<TiffSource*>(user);
    ++source->faults;
    const std::string text = TiffText(format, arguments);
    uint64_t asked = 0, limit = 0;
    const char* beyond = std::strstr(text.c_str(), "Memory allocation of ");
    if (beyond && std::sscanf(beyond, "Memory allocation of %" SCNu64 " bytes is beyond the %" SCNu64, &asked, &limit) == 2)
        source->refusedBytes = std::max(source->refusedBytes, asked);
    if (source->failure.empty()) source->failure = text;
    return 1;
}

int TiffWarnings(TIFF*, void* user, const char* module, const char* format, va_list arguments)
{
    auto* source = static_cast<TiffSource*>(user);
    const std::string text = TiffText(format, arguments);
    constexpr std::string_view cut = "IO error during reading of \"";
    if (const size_t at = text.find(cut); at != std::string::npos) {
        const size_t end = text.find('"', at + cut.size());
        source->valuesCut.push_back(text.substr(at + cut.size(), end == std::string::npos ? end : end - at - cut.size()));
    }
    // A strip whose codes all decoded but whose end code some writers leave
    // out is whole, and so is a strip's JPEG data with stray bytes before
    // its end marker, as a JPEG file is; so is a last strip whose JPEG data
    // hold more rows than the picture (libtiff reads the rows the picture
    // has), and an old-style JPEG picture, which libtiff reads after a
    // notice that the form is deprecated. Any other warning while decoding
    // is of lost data.
    const auto moduleIs = [&](const char* name) { return module && std::strcmp(module, name) == 0; };
    const bool whole = std::strstr(format, "not terminated with EOI") ||
                       (moduleIs("JPEGLib") && JpegWarningOfBytesBeforeItsEnd(text)) ||
                       (moduleIs("JPEGPreDecode") &&
                        std::string_view(format).starts_with("JPEG strip size exceeds expected dimensions")) ||
                       moduleIs("OJPEGSetupDecode");
    if (source->decoding && !whole) {
        ++source->faults;
        if (source->failure.empty()) source->failure = text;
    }
    return 1;
}

// The values the pixels are read with: the layout of the samples, where
// the strips or tiles are, the colour map, the colour spaces' parameters,
// the coders' own tables. Any other value (a text, a colour profile, a
// private tag) may be lost without a pixel changing.
bool ShapesThePixels(uint32_t tag)
{
    switch (tag) {
    case TIFFTAG_BITSPERSAMPLE:
    case TIFFTAG_COMPRESSION:
    case TIFFTAG_PHOTOMETRIC:
    case TIFFTAG_FILLORDER:
    case TIFFTAG_STRIPOFFSETS:
    case TIFFTAG_ORIENTATION:
    case TIFFTAG_SAMPLESPERPIXEL:
    case TIFFTAG_ROWSPERSTRIP:
    case TIFFTAG_STRIPBYTECOUNTS:
    case TIFFTAG_PLANARCONFIG:
    case TIFFTAG_T4OPTIONS:
    case TIFFTAG_T6OPTIONS:
    case TIFFTAG_TRANSFERFUNCTION:
    case TIFFTAG_PREDICTOR:
    case TIFFTAG_WHITEPOINT:
    case TIFFTAG_PRIMARYCHROMATICITIES:
    case TIFFTAG_COLORMAP:
    case TIFFTAG_TILEWIDTH:
    case TIFFTAG_TILELENGTH:
    case TIFFTAG_TILEOFFSETS:
    case TIFFTAG_TILEBYTECOUNTS:
    case TIFFTAG_INKSET:
    case TIFFTAG_EXTRASAMPLES:
    case TIFFTAG_SAMPLEFORMAT:
    case TIFFTAG_SMINSAMPLEVALUE:
    case TIFFTAG_SMAXSAMPLEVALUE:
    case TIFFTAG_JPEGTABLES:
    case TIFFTAG_JPEGPROC:
    case TIFFTAG_JPEGIFOFFSET:
    case TIFFTAG_JPEGIFBYTECOUNT:
    case TIFFTAG_JPEGRESTARTINTERVAL:
    case TIFFTAG_JPEGLOSSLESSPREDICTORS:
    case TIFFTAG_JPEGPOINTTRANSFORM:
    case TIFFTAG_JPEGQTABLES:
    case TIFFTAG_JPEGDCTABLES:
    case TIFFTAG_JPEGACTABLES:
    case TIFFTAG_YCBCRCOEFFICIENTS:
    case TIFFTAG_YCBCRSUBSAMPLING:
    case TIFFTAG_YCBCRPOSITIONING:
    case TIFFTAG_REFERENCEBLACKWHITE:
    case TIFFTAG_LERC_PARAMETERS: return true;
    default: return false;
    }
}

constexpr uint64_t kAdaptiveMaxRatio = 32768;

// The fewest bytes the first directory's pixels take in its coding, for
// `storedSamples` samples of `sampleBytes` bytes in all.
uint64_t CodingLeastBytes(uint64_t width, uint64_t height, uint64_t storedSamples, uint64_t sampleBytes,
                          uint16_t compression)
{
    const uint64_t pixels = Times(width, height);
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
    case COMPRESSION_PIXARFILM: return Times(storedSamples, 2) / kDeflateMaxRatio;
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

// The samples a picture's strips hold: every pixel's, or for YCbCr kept in
// blocks of h x v pixels, each block's h x v luma samples and its two chroma
// ones, as libtiff sizes those strips. An uncompressed picture of 2 x 2
// blocks holds half the samples of its pixels.
uint64_t StoredSamples(TIFF* tiff, uint64_t width, uint64_t height, uint64_t samples)
{
    uint16_t photometric = 0, planar = PLANARCONFIG_CONTIG, across = 1, down = 1;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    const auto factor = [](uint16_t f) { return f == 1 || f == 2 || f == 4; };
    if (photometric != PHOTOMETRIC_YCBCR || planar != PLANARCONFIG_CONTIG || samples != 3 || !factor(across) ||
        !factor(down))
        return Times(Times(width, height), samples);
    return Times(Times(CeilDiv(width, across), CeilDiv(height, down)), uint64_t{across} * down + 2);
}

// The coding's bound, and never more than 2^20 samples a byte, counted as
// they are decoded (a byte each at least, whatever the depth stored): a
// bound of rows (a CCITT row like the one above is one bit) or of one-bit
// samples (JBIG's) let a blank page of 250 bytes claim 400000 x 1000 pixels
// that decoded for seconds into a gigabyte.
uint64_t TiffLeastBytes(TIFF* tiff, uint64_t width, uint64_t height, uint64_t samples, uint64_t bits,
                        uint16_t compression)
{
    const uint64_t storedSamples = StoredSamples(tiff, width, height, samples);
    const uint64_t sampleBytes = Times(storedSamples, bits) / 8;
    const uint64_t decodedSamples = std::max(sampleBytes, storedSamples);
    return std::max(CodingLeastBytes(width, height, storedSamples, sampleBytes, compression),
                    decodedSamples / kUnboundedRatio);
}

// `budget` is the largest single allocation libtiff may make.
TIFF* OpenTiff(TiffSource& source, uint64_t budget)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffErrors, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarnings, &source);
    // libtiff's sizes are signed and as wide as a pointer: a 32-bit
    // process's budget above 2 GiB would turn negative (no limit at all) or
    // wrap to a few bytes.
    constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<tmsize_t>::max());
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min(budget, largest)));
    // The header only: the first directory is read by the caller, so that
    // a directory libtiff gives up on still names the size it claimed.
    TIFF* tiff = TIFFClientOpenExt("image", "rh", &source, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                   TiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// "tile 3" or "strip 3", for a reason that names the unit.
std::string UnitName(TIFF* tiff, uint32_t unit)
{
    return (TIFFIsTiled(tiff) ? "tile " : "strip ") + std::to_string(unit);
}

// The bytes of strip or tile `unit` that the file holds: from its offset, no
// more than its byte count says and the file has.
std::pair<uint64_t, uint64_t> UnitExtent(TIFF* tiff, std::string_view bytes, uint32_t unit)
{
    const uint64_t at = TIFFGetStrileOffset(tiff, unit);
    return {at, at > bytes.size() ? 0 : std::min<uint64_t>(TIFFGetStrileByteCount(tiff, unit), bytes.size() - at)};
}

// Why a unit's coded picture is refused: it claims another size than the
// unit holds.
std::string ClaimsOtherSize(const std::string& what, const std::string& unitName, uint64_t claimedWidth,
                            uint64_t claimedRows, const std::string& more, uint64_t width, uint64_t rows)
{
    return what + " of " + unitName + " claims " + std::to_string(claimedWidth) + " x " + std::to_string(claimedRows) +
           " pixels" + more + ", where the " + unitName.substr(0, unitName.find(' ')) + " holds " +
           std::to_string(width) + " x " + std::to_string(rows);
}

#ifdef VOXLUME_HAVE_JBIG
constexpr bool kJbigHeadersRead = true;
#else
// Without libjbig's own reader of its header, no JBIG strip can be measured
// before libjbig takes what its header claims: such files are not read.
constexpr bool kJbigHeadersRead = false;
#endif

// libjbig takes the memory for the whole picture its own header (the BIH,
// the first 20 bytes of the strip's data) claims before it decodes a pixel,
// and ends the process when it cannot have it; libtiff compares the sizes
// only after the strip decoded. A header of 4294967295 x 40000 pixels in a
// strip of 45 x 31 ended the program, one of 400000 x 31 took 2 GB first.
// So the header of strip or tile `unit` is read as libjbig will read it and
// compared with the unit before libtiff decodes it: one plane, `width`
// pixels wide and `rows` high. libtiff reverses the data's bits for libjbig
// when its fill order is the handle's own, and lets libjbig take a later
// length (its NEWLEN marker) into the header first: so does the copy read
// here. False, with the reason in `why`, when the header claims anything else.
bool JbigHeaderFits(TIFF* tiff, std::string_view bytes, uint32_t unit, uint64_t width, uint64_t rows,
                    std::string& why)
{
    const std::string unitName = UnitName(tiff, unit);
#ifdef VOXLUME_HAVE_JBIG
    constexpr uint64_t kHeaderBytes = 20;
    const auto [at, length] = UnitExtent(tiff, bytes, unit);
    if (length < kHeaderBytes) {
        why = "the JBIG data of " + unitName + " hold no whole header";
        return false;
    }
    std::vector<unsigned char> data(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    if ((fillOrder == FILLORDER_MSB2LSB) == (TIFFIsMSB2LSB(tiff) != 0))
        TIFFReverseBits(data.data(), static_cast<tmsize_t>(data.size()));
    jbg_newlen(data.data(), data.size());
    const auto big32 = [&](size_t from) {
        return uint64_t{data[from]} << 24 | uint64_t{data[from + 1]} << 16 | uint64_t{data[from + 2]} << 8 | data[from + 3];
    };
    const uint64_t planes = data[2], headerWidth = big32(4), headerRows = big32(8);
    if (planes == 1 && headerWidth == width && headerRows == rows) return true;
    why = ClaimsOtherSize("the JBIG header", unitName, headerWidth, headerRows,
                          planes != 1 ? " in " + std::to_string(planes) + " planes" : "", width, rows);
    return false;
#else
    why = "no JBIG header can be read";
    return false;
#endif
}

#ifdef VOXLUME_HAVE_WEBP
constexpr bool kWebpUnitsChecked = true;
#else
// Without libwebp's own decoder no WebP strip can be checked before libtiff
// hands it on (see WebpUnitDecodes): such files are not read.
constexpr bool kWebpUnitsChecked = false;
#endif

// libtiff hands a WebP strip or tile to libwebp with a buffer of the unit's
// size, but libwebp lays out the picture its own header claims: of a
// picture narrower than the unit (a damaged tile width) only the left of
// each row is written, and libtiff hands on the rest of its buffer, of
// planes kept apart and of single rows its own, as the heap left it. It
// also takes a picture that stopped part way for whole once the rows asked
// for came out. So each unit is decoded here first, at once: its picture
// must be the unit's size and decode to its end.
bool WebpUnitDecodes(TIFF* tiff, std::string_view bytes, uint32_t unit, uint64_t width, uint64_t rows,
                     std::string& why)
{
    const std::string unitName = UnitName(tiff, unit);
#ifdef VOXLUME_HAVE_WEBP
    // The data as libtiff hands them to the coder (its bits reversed for a
    // file of the other fill order), no more than the file holds.
    const uint64_t length = UnitExtent(tiff, bytes, unit).second;
    std::vector<uint8_t> data(static_cast<size_t>(length));
    const tmsize_t read = length == 0 ? 0
                          : TIFFIsTiled(tiff) ? TIFFReadRawTile(tiff, unit, data.data(), static_cast<tmsize_t>(length))
                                              : TIFFReadRawStrip(tiff, unit, data.data(), static_cast<tmsize_t>(length));
    WebPBitstreamFeatures features;
    if (read != static_cast<tmsize_t>(length) || WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) {
        why = "the WebP data of " + unitName + " hold no picture";
        return false;
    }
    if (static_cast<uint64_t>(features.width) != width || static_cast<uint64_t>(features.height) != rows) {
        why = ClaimsOtherSize("the WebP picture", unitName, static_cast<uint64_t>(features.width),
                              static_cast<uint64_t>(features.height), "", width, rows);
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(Times(Times(width, rows), 4)));
    if (!WebPDecodeRGBAInto(data.data(), data.size(), pixels.data(), pixels.size(), static_cast<int>(width * 4))) {
        why = "the WebP data of " + unitName + " do not decode";
        return false;
    }
    return true;
#else
    why = "no WebP data can be checked";
    return false;
#endif
}

// libtiff inflates a deflate (or PixarLog) strip or tile only until the
// unit's bytes are full: the stream's end, and the check value (adler32)
// zlib reads there, are never reached. One bit flipped in the data then
// gave a picture with pixels wrong and no word of it. So each unit's stream
// is inflated here to its end first, its output counted and dropped: it must
// end where the unit does, `expected` bytes (or `orFull` for a last strip
// whose writer coded it whole), with its check value right.
bool InflatesToTheUnitsEnd(TIFF* tiff, std::string_view bytes, uint32_t unit, const char* coding, uint64_t expected,
                           uint64_t orFull, std::string& why)
{
    const std::string unitName = UnitName(tiff, unit);
    const std::string kind = unitName.substr(0, unitName.find(' '));
    const std::string of = std::string("the ") + coding + " data of " + unitName;
    const auto [at, length] = UnitExtent(tiff, bytes, unit);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data() + at);
    // As libtiff hands the data to the coder: bits reversed for a file of
    // the other fill order.
    std::vector<Bytef> reversed;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    if ((fillOrder == FILLORDER_MSB2LSB) != (TIFFIsMSB2LSB(tiff) != 0)) {
        reversed.assign(data, data + length);
        TIFFReverseBits(reversed.data(), static_cast<tmsize_t>(reversed.size()));
        data = reversed.data();
    }
    const uint64_t most = std::max(expected, orFull);
#ifdef VOXLUME_HAVE_LIBDEFLATE
    // libdeflate inflates a unit whole, some times faster than zlib, into a
    // buffer of the unit's size (and a byte past it, to see a stream that
    // runs on); only a unit it refuses is inflated again by zlib, for its
    // words on the fault. A huge unit (a picture in one strip) is streamed.
    constexpr uint64_t kWholeUnitBytes = uint64_t{64} << 20;
    if (most < kWholeUnitBytes) {
        struct Decompressor {
            libdeflate_decompressor* state = libdeflate_alloc_decompressor();
            ~Decompressor() { libdeflate_free_decompressor(state); }
        } decompressor;
        std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[static_cast<size_t>(most) + 1]);
        size_t read = 0, written = 0;
        if (decompressor.state && out &&
            libdeflate_zlib_decompress_ex(decompressor.state, data, static_cast<size_t>(length), out.get(),
                                          static_cast<size_t>(most) + 1, &read, &written) == LIBDEFLATE_SUCCESS &&
            (written == expected || written == orFull))
            return true;
    }
#endif
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        why = "there is not enough memory to check " + of;
        return false;
    }
    std::vector<Bytef> window(uint64_t{1} << 16);
    uint64_t fed = 0, out = 0;
    int status = Z_OK;
    while (status == Z_OK && out <= most) {
        if (stream.avail_in == 0 && fed < length) {
            const auto chunk = static_cast<uInt>(std::min<uint64_t>(length - fed, uint64_t{1} << 30));
            stream.next_in = const_cast<Bytef*>(data + fed);
            stream.avail_in = chunk;
            fed += chunk;
        }
        stream.next_out = window.data();
        stream.avail_out = static_cast<uInt>(window.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out += window.size() - stream.avail_out;
    }
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    if (status == Z_STREAM_END && (out == expected || out == orFull)) return true;
    if (status == Z_DATA_ERROR)
        why = of + " do not decode (" + message + ")";
    else if (out > most)
        why = of + " hold more than the " + kind + "'s " + std::to_string(most) + " bytes";
    else if (status == Z_STREAM_END)
        why = of + " end after " + std::to_string(out) + " of the " + kind + "'s " + std::to_string(expected) + " bytes";
    else if (status == Z_MEM_ERROR)
        why = "there is not enough memory to check " + of;
    else
        why = of + " are cut off before their end";
    return false;
}

// The rows a last strip's writer may have coded past the picture's end.
uint64_t FullStripRows(TIFF* tiff, uint64_t rows)
{
    uint32_t stripRows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &stripRows);
    return TIFFIsTiled(tiff) ? rows : std::max<uint64_t>(rows, stripRows);
}

// A deflate unit holds the unit's bytes as libtiff lays them out (before
// the predictor is undone).
bool DeflateUnitEnds(TIFF* tiff, std::string_view bytes, uint32_t unit, uint64_t, uint64_t rows, std::string& why)
{
    const auto sizeOf = [&](uint64_t count) {
        const int64_t size = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff)
                                               : TIFFVStripSize64(tiff, static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX)));
        return static_cast<uint64_t>(std::max<int64_t>(size, 0));
    };
    return InflatesToTheUnitsEnd(tiff, bytes, unit, "deflate", sizeOf(rows), sizeOf(FullStripRows(tiff, rows)), why);
}

// A PixarLog unit holds a 16-bit value for each of its samples, whatever
// the depth the picture is handed out in.
bool PixarLogUnitEnds(TIFF* tiff, std::string_view bytes, uint32_t unit, uint64_t width, uint64_t rows,
                      std::string& why)
{
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint64_t rowBytes = Times(Times(width, planar == PLANARCONFIG_CONTIG ? samples : 1), 2);
    return InflatesToTheUnitsEnd(tiff, bytes, unit, "PixarLog", Times(rowBytes, rows),
                                 Times(rowBytes, FullStripRows(tiff, rows)), why);
}

using UnitCheck = bool (*)(TIFF*, std::string_view, uint32_t unit, uint64_t width, uint64_t rows, std::string& why);

// The strips or tiles that hold rows [y, y + rows) of every plane, each as
// `fits` takes it: `width` pixels wide and `rows` high.
bool EachUnitFits(TIFF* tiff, std::string_view bytes, uint32_t y, uint32_t rows, UnitCheck fits, std::string& why)
{
    uint32_t width = 0, height = 0;
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const uint16_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{y} + rows, height));
    if (TIFFIsTiled(tiff)) {
        uint32_t tileWidth = 0, tileLength = 0;
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
        if (tileWidth == 0 || tileLength == 0) return true;
        for (uint16_t plane = 0; plane < planes; ++plane)
            for (uint64_t top = y - y % tileLength; top < end; top += tileLength)
                for (uint64_t x = 0; x < width; x += tileWidth)
                    if (!fits(tiff, bytes,
                              TIFFComputeTile(tiff, static_cast<uint32_t>(x), static_cast<uint32_t>(top), 0, plane),
                              tileWidth, tileLength, why))
                        return false;
        return true;
    }
    uint32_t stripRows = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &stripRows);
    stripRows = std::clamp<uint32_t>(stripRows, 1, std::max<uint32_t>(height, 1));
    for (uint16_t plane = 0; plane < planes; ++plane)
        for (uint64_t top = y - y % stripRows; top < end; top += stripRows)
            if (!fits(tiff, bytes, TIFFComputeStrip(tiff, static_cast<uint32_t>(top), plane), width,
                      std::min<uint64_t>(stripRows, height - top), why))
                return false;
    return true;
}

bool JbigHeadersFit(TIFF* tiff, std::string_view bytes, uint32_t y, uint32_t rows, std::string& why)
{
    return EachUnitFits(tiff, bytes, y, rows, JbigHeaderFits, why);
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct RgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// The rows of a picture as libtiff's picture reader turns them into packed
// ABGR pixels, handed on as 8-bit grey, RGB or RGBA rows.
class TiffRows {
public:
    TiffRows(TIFF* tiff, TIFFRGBAImage& image, TiffSource& source, ImageRowTarget& target)
        : tiff_(tiff), image_(image), source_(source), target_(target)
    {
    }

    // Decoded, Refused, or Damaged with the fault.
    ImageCheck& Decode(ImageCheck& check);

private:
    // Rows of 8-bit grey or RGB samples need no turning: they are handed on
    // as libtiff decodes them.
    bool TakesRowsAsTheyAre() const;
    bool Hand(uint32_t y, unsigned char* raw, unsigned char* planes[4]);
    // False, with the fault noted, when a JBIG header of the strips or tiles
    // of rows [y, y + rows) claims another picture than they hold, or their
    // WebP data do not decode whole to their size.
    bool UnitsFit(uint32_t y, uint32_t rows);
    bool StripsTogether();
    bool WholeStrips();
    bool Tiles();
    bool Bands(bool bottomUp);

    TIFF* tiff_;
    TIFFRGBAImage& image_;
    TiffSource& source_;
    ImageRowTarget& target_;
    uint32_t width_ = 0, height_ = 0;
    int channels_ = 3;
    bool mirror_ = false;
    bool direct_ = false;
    // What each strip or tile must pass before libtiff decodes it, if anything.
    UnitCheck unitCheck_ = nullptr;
    std::vector<uint32_t> packed_;
    std::vector<uint8_t> row_;
    bool targetFull_ = false;
};

bool TiffRows::TakesRowsAsTheyAre() const
{
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &format);
    if (image_.bitspersample != 8 || image_.alpha != 0 || format != SAMPLEFORMAT_UINT) return false;
    if (image_.photometric == PHOTOMETRIC_MINISBLACK && image_.samplesperpixel == 1) return true;
    return image_.photometric == PHOTOMETRIC_RGB && image_.samplesperpixel == 3 && image_.isContig;
}

bool TiffRows::Hand(uint32_t y, unsigned char* raw, unsigned char* planes[4])
{
    const uint8_t* samples = raw;
    if (!direct_) {
        uint32_t* packed = packed_.data();
        if (image_.isContig) {
            image_.put.contig(&image_, packed, 0, 0, width_, 1, 0, 0, raw);
        } else {
            // As the picture reader hands planes over: one colour plane
            // stands for all three, and the alpha (or black ink) follows the
            // colour planes.
            const bool oneColour = image_.photometric == PHOTOMETRIC_MINISWHITE ||
                                   image_.photometric == PHOTOMETRIC_MINISBLACK ||
                                   image_.photometric == PHOTOMETRIC_PALETTE;
            unsigned char* red = planes[0];
            if (oneColour)
                image_.put.separate(&image_, packed, 0, 0, width_, 1, 0, 0, red, red, red, planes[1]);
            else
                image_.put.separate(&image_, packed, 0, 0, width_, 1, 0, 0, red, planes[1], planes[2], planes[3]);
        }
        uint8_t* out = row_.data();
        for (uint32_t x = 0; x < width_; ++x) {
            *out++ = static_cast<uint8_t>(TIFFGetR(packed[x]));
            *out++ = static_cast<uint8_t>(TIFFGetG(packed[x]));
            *out++ = static_cast<uint8_t>(TIFFGetB(packed[x]));
            if (channels_ == 4) *out++ = static_cast<uint8_t>(TIFFGetA(packed[x]));
        }
        samples = row_.data();
    }
    if (mirror_ && width_ > 1) {
        if (samples != row_.data()) std::memcpy(row_.data(), samples, uint64_t{width_} * channels_);
        for (uint32_t left = 0, right = width_ - 1; left < right; ++left, --right)
            std::swap_ranges(row_.data() + uint64_t{left} * channels_, row_.data() + uint64_t{left + 1} * channels_,
                             row_.data() + uint64_t{right} * channels_);
        samples = row_.data();
    }
    if (!target_.Row(y, samples)) {
        targetFull_ = true;
        return false;
    }
    return source_.faults == 0;
}

bool TiffRows::UnitsFit(uint32_t y, uint32_t rows)
{
    std::string why;
    if (!unitCheck_ || EachUnitFits(tiff_, source_.bytes, y, rows, unitCheck_, why)) return true;
    ++source_.faults;
    if (source_.failure.empty()) source_.failure = why;
    return false;
}

// Row by row through the strips: nothing but a row is held.
bool TiffRows::StripsTogether()
{
    std::vector<unsigned char> raw(static_cast<size_t>(TIFFScanlineSize64(tiff_)));
    unsigned char* planes[4] = {};
    uint32_t stripRows = height_;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &stripRows);
    stripRows = std::clamp<uint32_t>(stripRows, 1, height_);
    for (uint32_t y = 0; y < height_; ++y)
        if ((y % stripRows == 0 && !UnitsFit(y, 1)) || TIFFReadScanline(tiff_, raw.data(), y, 0) < 0 ||
            source_.faults != 0 || !Hand(y, raw.data(), planes))
            return false;
    return true;
}

// Planes kept apart are read a strip of each at a time: reading their rows
// in turn would start each plane's strip again for every row. So are the
// strips of a coder that decodes whole strips only (JBIG, old-style JPEG).
// Each strip's buffer is zeroed before it is decoded into, as libtiff's own
// picture reader does: a coder that takes damaged data for a whole strip
// (WebP's tiles) leaves bytes unwritten, which would otherwise show
// whatever the heap held, another picture at each decode.
bool TiffRows::WholeStrips()
{
    const uint16_t planeCount = image_.isContig ? 1 : std::min<uint16_t>(image_.samplesperpixel, 4);
    uint32_t stripRows = height_;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &stripRows);
    stripRows = std::clamp<uint32_t>(stripRows, 1, height_);
    const uint64_t rowBytes = static_cast<uint64_t>(TIFFScanlineSize64(tiff_));
    const uint64_t stripBytes = Times(rowBytes, stripRows);
    // More than a 32-bit process addresses (or libtiff counts) at once.
    if (stripBytes > static_cast<uint64_t>(std::numeric_limits<tmsize_t>::max())) {
        targetFull_ = true;
        return false;
    }
    std::vector<std::unique_ptr<unsigned char[]>> strips(planeCount);
    for (auto& strip : strips) strip.reset(new unsigned char[static_cast<size_t>(stripBytes)]);
    for (uint32_t y = 0; y < height_; y += stripRows) {
        const uint32_t rows = std::min(stripRows, height_ - y);
        if (!UnitsFit(y, rows)) return false;
        for (uint16_t plane = 0; plane < planeCount; ++plane) {
            std::memset(strips[plane].get(), 0, static_cast<size_t>(rowBytes * rows));
            if (TIFFReadEncodedStrip(tiff_, TIFFComputeStrip(tiff_, y, plane), strips[plane].get(),
                                     static_cast<tmsize_t>(rowBytes * rows)) < 0 ||
                source_.faults != 0)
                return false;
        }
        for (uint32_t r = 0; r < rows; ++r) {
            unsigned char* planes[4] = {};
            for (uint16_t plane = 0; plane < planeCount; ++plane) planes[plane] = strips[plane].get() + rowBytes * r;
            if (!Hand(y + r, planes[0], planes)) return false;
        }
    }
    return true;
}

// Copies `count` bits from the start of `from` to bit `at` of `to` (bits
// counted from each byte's top, as TIFF packs samples).
void CopyBits(const unsigned char* from, unsigned char* to, uint64_t at, uint64_t count)
{
    for (uint64_t bit = 0; bit < count; ++bit, ++at) {
        const unsigned value = (from[bit / 8] >> (7 - bit % 8)) & 1u;
        unsigned char& into = to[at / 8];
        const auto mask = static_cast<unsigned char>(0x80u >> (at % 8));
        into = static_cast<unsigned char>(value ? into | mask : into & ~mask);
    }
}

// A row of tiles at a time, laid side by side so that each picture row is
// one run of samples, as in a strip. A tile's row ends on a whole byte: of
// pixels narrower than a byte (one or two bits) only the tile's own pixels
// are laid in, so no padding bits come between them.
bool TiffRows::Tiles()
{
    uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tileLength);
    if (tileWidth == 0 || tileLength == 0) return false;
    const uint16_t planeCount = image_.isContig ? 1 : std::min<uint16_t>(image_.samplesperpixel, 4);
    const uint64_t across = CeilDiv(width_, tileWidth);
    const uint64_t tileRowBytes = static_cast<uint64_t>(TIFFTileRowSize64(tiff_));
    const uint64_t tileBytes = static_cast<uint64_t>(TIFFTileSize64(tiff_));
    const uint64_t pixelBits = uint64_t{image_.bitspersample} * (image_.isContig ? image_.samplesperpixel : 1);
    const bool wholeBytes = Times(tileWidth, pixelBits) % 8 == 0;
    const uint64_t wideRowBytes = wholeBytes ? Times(across, tileRowBytes) : CeilDiv(Times(width_, pixelBits), 8);
    const uint64_t bandBytes = Times(wideRowBytes, tileLength);
    if (bandBytes > SIZE_MAX || tileBytes > SIZE_MAX) {
        targetFull_ = true;
        return false;
    }
    std::unique_ptr<unsigned char[]> tile(new unsigned char[static_cast<size_t>(tileBytes)]);
    std::vector<std::unique_ptr<unsigned char[]>> bands(planeCount);
    for (auto& band : bands) band.reset(new unsigned char[static_cast<size_t>(bandBytes)]());
    for (uint32_t y = 0; y < height_; y += tileLength) {
        if (!UnitsFit(y, tileLength)) return false;
        const uint32_t rows = std::min(tileLength, height_ - y);
        for (uint16_t plane = 0; plane < planeCount; ++plane)
            for (uint64_t t = 0; t < across; ++t) {
                const auto x = static_cast<uint32_t>(t * tileWidth);
                // Zeroed for the reason WholeStrips gives.
                std::memset(tile.get(), 0, static_cast<size_t>(tileBytes));
                if (TIFFReadTile(tiff_, tile.get(), x, y, 0, plane) < 0 || source_.faults != 0) return false;
                unsigned char* band = bands[plane].get();
                for (uint32_t r = 0; r < rows; ++r) {
                    if (wholeBytes)
                        std::memcpy(band + r * wideRowBytes + t * tileRowBytes, tile.get() + r * tileRowBytes,
                                    tileRowBytes);
                    else
                        CopyBits(tile.get() + r * tileRowBytes, band + r * wideRowBytes, x * pixelBits,
                                 std::min<uint64_t>(tileWidth, width_ - x) * pixelBits);
                }
            }
        for (uint32_t r = 0; r < rows; ++r) {
            unsigned char* planes[4] = {};
            for (uint16_t plane = 0; plane < planeCount; ++plane) planes[plane] = bands[plane].get() + wideRowBytes * r;
            if (!Hand(y + r, planes[0], planes)) return false;
        }
    }
    return true;
}

// Chroma kept for blocks of rows (YCbCr subsampled without JPEG) is read
// by libtiff's picture reader itself, a strip's (or a row of tiles') band at
// a time. The rows are asked for as they are stored, neither turned nor
// mirrored: a band of a picture stored bottom up comes in the order of the
// rows the target is told of, and the mirroring is done here. Tiles are
// read whole, the reader's picture widened to the tiles across: libtiff's
// reader skews the rows of a tile it clips at the picture's edge (in 4 x 4
// blocks), and takes no raster wider than its picture.
bool TiffRows::Bands(bool bottomUp)
{
    image_.req_orientation = image_.orientation;
    uint32_t band = height_;
    uint64_t across = width_;
    uint32_t rows = 0, tileWidth = 0;
    if (TIFFIsTiled(tiff_)) {
        if (!TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &rows) || !TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth) ||
            rows == 0 || tileWidth == 0)
            return false;
        across = Times(CeilDiv(width_, tileWidth), tileWidth);
        if (across > UINT32_MAX) return false;
        image_.width = static_cast<uint32_t>(across);
    } else {
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &rows);
    }
    band = std::clamp<uint32_t>(rows, 1, height_);
    if (Times(across, band) > SIZE_MAX / sizeof(uint32_t)) {
        targetFull_ = true;
        return false;
    }
    std::vector<uint32_t> raster;
    for (uint32_t y = 0; y < height_; y += band) {
        const uint32_t count = std::min(band, height_ - y);
        if (!UnitsFit(y, count)) return false;
        raster.resize(across * count);
        image_.row_offset = static_cast<int>(y);
        if (!TIFFRGBAImageGet(&image_, raster.data(), static_cast<uint32_t>(across), count) || source_.faults != 0)
            return false;
        for (uint32_t r = 0; r < count; ++r) {
            const uint32_t* packed = raster.data() + r * across;
            uint8_t* out = row_.data();
            for (uint32_t x = 0; x < width_; ++x) {
                const uint32_t pixel = packed[mirror_ ? width_ - 1 - x : x];
                *out++ = static_cast<uint8_t>(TIFFGetR(pixel));
                *out++ = static_cast<uint8_t>(TIFFGetG(pixel));
                *out++ = static_cast<uint8_t>(TIFFGetB(pixel));
                if (channels_ == 4) *out++ = static_cast<uint8_t>(TIFFGetA(pixel));
            }
            if (!target_.Row(y + r, row_.data())) {
                targetFull_ = true;
                return false;
            }
        }
    }
    return true;
}

ImageCheck& TiffRows::Decode(ImageCheck& check)
{
    width_ = image_.width;
    height_ = image_.height;
    // As libtiff's picture reader turns the orientations for a picture read
    // from the top left: the rows of the four bottom ones come bottom first,
    // the four right ones are mirrored.
    const uint16_t orientation = image_.orientation;
    mirror_ = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
              orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    const bool bottomUp = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                          orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    uint16_t subsampling[2] = {1, 1};
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_YCBCRSUBSAMPLING, &subsampling[0], &subsampling[1]);
    const bool blocks = image_.photometric == PHOTOMETRIC_YCBCR && (subsampling[0] != 1 || subsampling[1] != 1);
    direct_ = !blocks && TakesRowsAsTheyAre();
    channels_ = direct_ ? image_.samplesperpixel : image_.alpha != 0 ? 4 : 3;
    if (!target_.Begin(width_, height_, channels_, bottomUp)) {
        check.verdict = ImageVerdict::Refused;
        return check;
    }
    packed_.resize(width_);
    row_.resize(uint64_t{width_} * 4);
    bool decoded = false;
    try {
        uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
        const bool deflate = compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
        unitCheck_ = compression == COMPRESSION_JBIG       ? JbigHeaderFits
                     : compression == COMPRESSION_WEBP     ? WebpUnitDecodes
                     : deflate                             ? DeflateUnitEnds
                     : compression == COMPRESSION_PIXARLOG ? PixarLogUnitEnds
                                                           : nullptr;
        // JBIG's strips are decoded whole, each after its header is
        // measured, and so are WebP's, each after it decoded here;
        // old-style JPEG's too, as its coder reads no single rows. A deflate
        // strip, checked to its end, is still read a row at a time.
        const bool wholeUnitsOnly = compression == COMPRESSION_JBIG || compression == COMPRESSION_WEBP ||
                                    compression == COMPRESSION_OJPEG;
        const bool rowByRow = image_.isContig && !wholeUnitsOnly;
        decoded = blocks ? Bands(bottomUp) : TIFFIsTiled(tiff_) ? Tiles() : rowByRow ? StripsTogether() : WholeStrips();
    } catch (const std::bad_alloc&) {
        targetFull_ = true;
    }
    if (decoded && source_.faults == 0) {
        target_.End();
        check.verdict = ImageVerdict::Decoded;
        return check;
    }
    if (source_.refusedBytes != 0) {
        check.verdict = ImageVerdict::DecoderMemory;
        check.askedBytes = source_.refusedBytes;
        return check;
    }
    return Fail(check, targetFull_ ? ImageFault::OutOfMemory : ImageFault::PixelsDoNotDecode, source_.failure);
}

} // namespace

ImageCheck DecodeTiff(std::string_view bytes, ImageRowTarget* out)
{
    ImageCheck check;
    check.claim.format = "TIFF";
    TiffSource source;
    source.bytes = bytes;
    TiffPtr tiff(OpenTiff(source, HeaderBudget(bytes.size())));
    if (!tiff) return Fail(check, ImageFault::PixelsDoNotDecode, source.failure);
    // A directory libtiff refuses after it read the size (a strip of more
    // bytes than a 32-bit process counts, arrays beyond the allocation
    // limit) is refused, by its claim first.
    const bool directoryRead = TIFFReadDirectory(tiff.get()) != 0;
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return Fail(check, ImageFault::PixelsDoNotDecode, source.failure);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    check.claim.width = width;
    check.claim.height = height;
    check.claim.leastBytes = TiffLeastBytes(tiff.get(), width, height, std::max<uint16_t>(samples, 1),
                                            std::max<uint16_t>(bits, 1), compression);
    char why[1024] = "";
    if (!TIFFIsCODECConfigured(compression) || (compression == COMPRESSION_JBIG && !kJbigHeadersRead) ||
        (compression == COMPRESSION_WEBP && !kWebpUnitsChecked)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    if (!ClaimHolds(check, bytes.size())) return check;
    if (source.refusedBytes != 0) {
        check.verdict = ImageVerdict::DecoderMemory;
        check.askedBytes = source.refusedBytes;
        return check;
    }
    if (!directoryRead) return Fail(check, ImageFault::PixelsDoNotDecode, source.failure);
    // libtiff drops a value past the file's end and reads the strips without
    // it: without a colour map, a palette picture comes out as grey levels.
    for (const std::string& name : source.valuesCut) {
        const TIFFField* field = TIFFFieldWithName(tiff.get(), name.c_str());
        if (field && ShapesThePixels(TIFFFieldTag(field))) return Fail(check, ImageFault::ValueCut, name);
    }
    // Tiles are decoded whole, their parts past the picture's edges too: a
    // picture of 16 x 16 pixels in a tile of 16 x 16 million rows decoded a
    // quarter of a gigabyte. The tiles are held to what the file can hold.
    uint32_t tileWidth = 0, tileLength = 0;
    if (TIFFIsTiled(tiff.get()) && TIFFGetField(tiff.get(), TIFFTAG_TILEWIDTH, &tileWidth) &&
        TIFFGetField(tiff.get(), TIFFTAG_TILELENGTH, &tileLength) && tileWidth != 0 && tileLength != 0 &&
        TiffLeastBytes(tiff.get(), Times(CeilDiv(width, tileWidth), tileWidth),
                       Times(CeilDiv(height, tileLength), tileLength),
                       std::max<uint16_t>(samples, 1), std::max<uint16_t>(bits, 1), compression) > bytes.size()) {
        check.verdict = ImageVerdict::DecoderMemory;
        check.askedBytes = static_cast<uint64_t>(std::max<int64_t>(TIFFTileSize64(tiff.get()), 0));
        return check;
    }
    if (!TIFFRGBAImageOK(tiff.get(), why)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    // The first strip's JBIG header is measured with the directory; the
    // others before each is decoded.
    if (std::string jbigFault; compression == COMPRESSION_JBIG && !JbigHeadersFit(tiff.get(), bytes, 0, 1, jbigFault))
        return Fail(check, ImageFault::PixelsDoNotDecode, jbigFault);
    if (!out) {
        check.verdict = ImageVerdict::Decoded;
        return check;
    }

    // The coders that decode a strip or tile whole into a buffer of their
    // own (LERC, WebP, PixarLog, JPEG's rows) may take a few times the
    // strip's samples; anything larger is refused by libtiff itself.
    const uint64_t unitBytes = static_cast<uint64_t>(
        std::max<int64_t>(TIFFIsTiled(tiff.get()) ? TIFFTileSize64(tiff.get()) : TIFFStripSize64(tiff.get()), 0));
    tiff.reset();
    TiffSource decoding;
    decoding.bytes = bytes;
    tiff.reset(OpenTiff(decoding, std::max(HeaderBudget(bytes.size()), Times(unitBytes, 4))));
    if (!tiff || !TIFFReadDirectory(tiff.get())) return Fail(check, ImageFault::PixelsDoNotDecode, decoding.failure);
    // libtiff hands a whole strip or tile of deflate data to libdeflate,
    // and takes its "insufficient space" (data that would run past the
    // buffer, as a damaged length code makes) for success: up to 257 bytes
    // at the end of the buffer are left as they were. Every unit's stream is
    // checked to end where the unit does before libtiff decodes it
    // (DeflateUnitEnds), so a tile, always whole, never meets that; a last
    // strip may hold the rows of a whole strip, which zlib's inflate (as
    // libtiff uses it for single rows anyway) stops at the strip's end.
    if ((compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE) && !TIFFIsTiled(tiff.get()))
        TIFFSetField(tiff.get(), TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB);
    TIFFRGBAImage image;
    // The reader finds no routine for some forms it let pass above (inks of
    // 16 bits): those too are forms not read here.
    if (!TIFFRGBAImageBegin(&image, tiff.get(), 1, why)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    const std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> ending(&image);
    // From here on, what libtiff reports is of the pixels; what it said
    // while setting up (a colour map of 8-bit levels, taken as such) is not.
    decoding.decoding = true;
    decoding.faults = 0;
    decoding.failure.clear();
    TiffRows rows(tiff.get(), image, decoding, *out);
    return rows.Decode(check);
}

} // namespace imagedecode
