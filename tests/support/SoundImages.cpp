/*
 * Makes TIFF, PNG, JPEG and BMP pictures in memory, and decodes pictures through libtiff, libjpeg
 * and wxImage into RGBA rows, top row first, so that results can be compared. For each format one
 * function lists the layouts and another turns a layout into bytes. TIFF, PNG and JPEG are written
 * by their libraries; bitmaps are put together byte by byte, with the expected picture built
 * alongside. Sample values are computed from positions, with no random source, so a layout gives
 * the same samples on each run. A writer that fails returns an empty string, and a reader that
 * fails never sets `read` to true.
 */
#include "support/SoundImages.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace vxtest {

namespace {

// A TIFF in memory as libtiff's client: reads, writes and seeks.
struct MemoryTiff {
    // The whole file. It grows as libtiff writes and is complete only after TIFFClose, which still
    // writes the directory.
    std::string bytes;
    // The position shared by reads, writes and seeks; it may lie beyond the end of `bytes`.
    uint64_t at = 0;
    // Errors reported through CountError plus those the writers add themselves. Anything but 0
    // makes a writer throw its file away.
    int errors = 0;
};

// Copies what is left when less than `size` remains, and returns 0 at or beyond the end. With 10
// bytes held and the position at 8, a request for 4 copies 2 and moves the position to 10.
tmsize_t MemoryRead(thandle_t handle, void* into, tmsize_t size)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    if (size <= 0 || file->at >= file->bytes.size()) return 0;
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->at);
    std::memcpy(into, file->bytes.data() + file->at, count);
    file->at += count;
    return static_cast<tmsize_t>(count);
}

// Writing past the end enlarges the string first. The new bytes are zeros, so a gap left by a seek
// beyond the end reads as zeros, like a hole in a file on disk. Writing inside the file overwrites
// and never shortens it, which libtiff needs when it goes back to fill in an offset.
tmsize_t MemoryWrite(thandle_t handle, void* from, tmsize_t size)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    if (size <= 0) return 0;
    if (file->at + static_cast<uint64_t>(size) > file->bytes.size()) file->bytes.resize(file->at + static_cast<uint64_t>(size));
    std::memcpy(file->bytes.data() + file->at, from, static_cast<size_t>(size));
    file->at += static_cast<uint64_t>(size);
    return size;
}

// The sum is unsigned, so a negative offset handed over as toff_t moves back by wrapping round. A
// position beyond the end is accepted: a read there gives 0, a write extends the file.
toff_t MemorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    const uint64_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->bytes.size() : 0;
    file->at = base + offset;
    return file->at;
}

// Nothing is released here: the MemoryTiff belongs to the caller, who still needs its bytes after
// TIFFClose.
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return static_cast<MemoryTiff*>(handle)->bytes.size(); }
// Mapped, as TIFFOpen reads a file: libtiff 4.5 reads some sound tiled
// files only so ("Invalid tile byte count" unmapped).
int MemoryMap(thandle_t handle, void** base, toff_t* size)
{
    // The mapping is the string's own buffer, so it holds only as long as the string is not
    // resized. The two readers, LibtiffPicture and TiffTagsOf, open with "r" and leave the string
    // alone.
    auto* file = static_cast<MemoryTiff*>(handle);
    *base = file->bytes.data();
    *size = file->bytes.size();
    return 1;
}
// Nothing was allocated for the mapping, so nothing is undone.
void MemoryUnmap(thandle_t, void*, toff_t) {}

// The nonzero return tells libtiff that the message is dealt with, so it does not go on to the
// global handler and print it.
int CountError(TIFF*, void* user, const char*, const char*, va_list)
{
    ++static_cast<MemoryTiff*>(user)->errors;
    return 1;
}
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The handlers go in through the open options, for this one handle, so other users of libtiff in
// the process keep theirs. The options are needed only during the opening and are freed straight
// after. `file` must outlive the returned handle: its address is both the client handle and the
// error handler's user data. Returns null when libtiff cannot open the file.
TIFF* OpenMemoryTiff(MemoryTiff& file, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, CountError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                                   MemoryMap, MemoryUnmap, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// A sample of the picture: a pattern that neither repeats soon nor is noise.
uint64_t Mix(uint64_t x, uint64_t y, uint64_t sample)
{
    // Depends on its arguments alone, so a pixel has the same samples whether it is written in
    // strips, in tiles or plane by plane. The multiplication spreads the small sum over all 64
    // bits, for the wide samples; the shift then brings upper bits down to the low end, from which
    // narrow samples are cut. Unsigned overflow wraps, which the language defines.
    uint64_t value = (x * 7 + y * 31 + sample * 85 + 3) ^ (x * y * 13);
    value *= 0x9E3779B97F4A7C15ull;
    return value ^ (value >> 29);
}

// One sample of `bits` bits of the layout's form, as libtiff takes it from
// its caller: packed from each byte's top when narrower than a byte (or 12
// bits), else whole bytes in the machine's order.
void PutSample(std::vector<uint8_t>& row, uint64_t index, const TiffLayout& layout, uint64_t value)
{
    const uint16_t bits = layout.bits;
    if (bits % 8 != 0 || bits < 8) {
        // Shifting a 64-bit one by 64 places or more is undefined, so such widths go without the
        // mask.
        const uint64_t top = bits >= 64 ? value : value & ((uint64_t{1} << bits) - 1);
        for (uint16_t b = 0; b < bits; ++b) {
            // Bits are counted from the row's start, the top bit of byte 0 first. A 12-bit sample
            // at index 1 covers bits 12 to 23: its upper four bits fill the low half of byte 1,
            // the other eight fill byte 2. Bits are only ever set, so the row must come in zeroed.
            const uint64_t bit = index * bits + b;
            if ((top >> (bits - 1 - b)) & 1) row[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
        }
        return;
    }
    uint8_t* at = row.data() + index * (bits / 8);
    // Levels of 32 and 64 floating bits are made from the low 16 bits of the value and lie between
    // 0 and 1, so no NaN or infinity can arise. Copying with memcpy avoids any demand on the
    // alignment of `at`.
    if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 32) {
        const float level = static_cast<float>(value & 0xffff) / 65535.0f;
        std::memcpy(at, &level, 4);
    } else if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP && bits == 64) {
        const double level = static_cast<double>(value & 0xffff) / 65535.0;
        std::memcpy(at, &level, 8);
    } else {
        // Low byte first: the 24-bit value 0x123456 is stored as 56 34 12.
        for (uint16_t b = 0; b < bits / 8; ++b) at[b] = static_cast<uint8_t>(value >> (8 * b));
    }
}

// The samples of the rectangle as libtiff's writer takes them for one strip
// or tile: of every sample together, or of `plane`, or in YCbCr blocks; a
// JPEG coder of YCbCr takes RGB rows and makes the blocks itself.
std::vector<uint8_t> RawSamples(const TiffLayout& layout, uint32_t x0, uint32_t y0, uint32_t width, uint32_t height,
                                uint16_t plane)
{
    // Blocks of 1 x 1 are plain Y, Cb, Cr triples, which the row loop below makes as well, and
    // separate planes hold one sample a pixel. Neither takes the block branch.
    const bool blocks = layout.photometric == PHOTOMETRIC_YCBCR && layout.planar == PLANARCONFIG_CONTIG &&
                        layout.compression != COMPRESSION_JPEG &&
                        (layout.subsampling[0] != 1 || layout.subsampling[1] != 1);
    std::vector<uint8_t> data;
    if (blocks) {
        const uint32_t across = layout.subsampling[0], down = layout.subsampling[1];
        // Each block holds its luma samples row by row, then one Cb and one Cr taken at its top
        // left pixel. The counts round up: 45 x 31 pixels in blocks of 2 x 2 make 23 x 16 blocks
        // of 6 bytes, 2208 in all. Luma beyond the edge comes from Mix like the rest.
        for (uint32_t by = 0; by < (height + down - 1) / down; ++by)
            for (uint32_t bx = 0; bx < (width + across - 1) / across; ++bx) {
                const uint32_t x = x0 + bx * across, y = y0 + by * down;
                for (uint32_t j = 0; j < down; ++j)
                    for (uint32_t i = 0; i < across; ++i) data.push_back(static_cast<uint8_t>(Mix(x + i, y + j, 0)));
                data.push_back(static_cast<uint8_t>(Mix(x, y, 1)));
                data.push_back(static_cast<uint8_t>(Mix(x, y, 2)));
            }
        return data;
    }
    const uint16_t perPixel = layout.planar == PLANARCONFIG_CONTIG ? layout.samples : 1;
    // Each row starts on a new byte: 10 pixels of one 1-bit sample take (10 + 7) / 8 = 2 bytes,
    // the last six bits staying 0.
    const uint64_t rowBytes = (uint64_t{width} * perPixel * layout.bits + 7) / 8;
    for (uint32_t r = 0; r < height; ++r) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (uint32_t x = 0; x < width; ++x)
            for (uint16_t s = 0; s < perPixel; ++s)
                PutSample(row, uint64_t{x} * perPixel + s, layout,
                          Mix(x0 + x, y0 + r, layout.planar == PLANARCONFIG_CONTIG ? s : plane));
        data.insert(data.end(), row.begin(), row.end());
    }
    return data;
}

// The next multiple of 16: 10 becomes 16, 20 becomes 35 / 16 * 16 = 32, and 16 stays as it is.
uint32_t Ceil16(uint32_t value) { return (value + 15) / 16 * 16; }

} // namespace

// A predictor or fill order of 1 is left out, so those words appear only where a file departs from
// them. The tile size is looked at before the strip height, as in WriteTiffLayout: a layout with a
// tile width is tiled whatever its rowsPerStrip says.
std::string TiffLayout::Name() const
{
    std::string name = form + ", coding " + std::to_string(compression);
    if (predictor != 1) name += ", predictor " + std::to_string(predictor);
    name += planar == PLANARCONFIG_SEPARATE ? ", planes apart" : "";
    if (tileWidth != 0) name += ", tiles " + std::to_string(tileWidth) + " x " + std::to_string(tileLength);
    else if (rowsPerStrip != 0) name += ", strips of " + std::to_string(rowsPerStrip) + " rows";
    else name += ", one strip";
    name += ", orientation " + std::to_string(orientation);
    if (fillOrder != 1) name += ", fill order " + std::to_string(fillOrder);
    return name + ", " + std::to_string(width) + " x " + std::to_string(height);
}

// Overwrites a tag's value in place, in the first directory of a little-endian TIFF with 32-bit
// offsets. Only an entry with a count of 1 is taken, since a SHORT or LONG then sits in the entry
// itself and not elsewhere in the file. Returns false with the bytes unchanged when the header is
// not "II", the directory lies outside the file or no such entry is found.
bool PatchTiffTag(std::string& bytes, uint16_t tag, uint32_t value)
{
    // Reads little-endian numbers of up to four bytes, starting from the last and highest one: the
    // bytes 2C 01 give 0x012C, which is 300. The caller must see to it that they lie inside the
    // file.
    const auto read = [&](size_t at, int length) {
        uint32_t result = 0;
        for (int i = length - 1; i >= 0; --i) result = result << 8 | static_cast<unsigned char>(bytes[at + i]);
        return result;
    };
    if (bytes.size() < 8 || bytes.compare(0, 2, "II") != 0) return false;
    // The directory is a 2-byte count followed by entries of 12 bytes, with the tag at 0, the type
    // at 2, the count at 4 and the value at 8. In a directory at offset 8, entry 2 starts at 8 + 2
    // + 24 = 34. The loop stops before an entry that would reach past the end.
    const uint32_t directory = read(4, 4);
    if (directory + 2 > bytes.size()) return false;
    const uint32_t entries = read(directory, 2);
    for (uint32_t e = 0; e < entries && directory + 2 + 12 * (e + 1) <= bytes.size(); ++e) {
        const size_t entry = directory + 2 + 12 * e;
        if (read(entry, 2) != tag || read(entry + 4, 4) != 1) continue;
        // A SHORT fills only the first two of the four value bytes, so the two behind it are left
        // alone.
        const int length = read(entry + 2, 2) == TIFF_SHORT ? 2 : 4;
        for (int i = 0; i < length; ++i) bytes[entry + 8 + i] = static_cast<char>(value >> (8 * i));
        return true;
    }
    return false;
}

// Returns the finished file, or an empty string when libtiff reports an error or refuses the
// coding. Callers treat the empty string as "this layout cannot be written", not as a failure of
// the test.
std::string WriteTiffLayout(const TiffLayout& layout)
{
    const bool tiled = layout.tileWidth != 0;
    // libtiff writes only tiles whose sides are multiples of 16. Narrower ones are written as
    // larger tiles of a larger picture, each given just its own short data, and the four sizes are
    // patched afterwards. A picture 45 wide in tiles of 10 has 5 across: it is declared 80 wide in
    // tiles of 16, then patched to 45 and 10. The number of tiles stays the same, so their offsets
    // stay right.
    const bool narrow = tiled && (layout.tileWidth % 16 != 0 || layout.tileLength % 16 != 0);
    const uint32_t across = tiled ? (layout.width + layout.tileWidth - 1) / layout.tileWidth : 1;
    const uint32_t down = tiled ? (layout.height + layout.tileLength - 1) / layout.tileLength : 1;
    const uint32_t writtenTileWidth = narrow ? Ceil16(layout.tileWidth) : layout.tileWidth;
    const uint32_t writtenTileLength = narrow ? Ceil16(layout.tileLength) : layout.tileLength;
    MemoryTiff file;
    // The "l" asks for little-endian order on any machine; PatchTiffTag finds its entries only in
    // such a file.
    TIFF* tiff = OpenMemoryTiff(file, "wl");
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, narrow ? across * writtenTileWidth : layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, narrow ? down * writtenTileLength : layout.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, layout.fillOrder);
    if (layout.sampleFormat != SAMPLEFORMAT_UINT) TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    // A negative extraSample means that the form has none, and the tag is left out.
    if (layout.extraSample >= 0) {
        const uint16_t extra[1] = {static_cast<uint16_t>(layout.extraSample)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (layout.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, layout.subsampling[0], layout.subsampling[1]);
    std::vector<uint16_t> red, green, blue;
    if (layout.palette) {
        // Colour map levels have 16 bits; times 257 stretches a byte over the full range, 255
        // becoming 65535. The factors 53, 17 and 101 are odd, so each channel takes 256 different
        // levels before it repeats, and a wrong index shows as a wrong colour.
        const size_t entries = size_t{1} << layout.bits;
        for (size_t i = 0; i < entries; ++i) {
            red.push_back(static_cast<uint16_t>(((i * 53) & 0xff) * 257));
            green.push_back(static_cast<uint16_t>((255 - ((i * 17) & 0xff)) * 257));
            blue.push_back(static_cast<uint16_t>(((i * 101 + 9) & 0xff) * 257));
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // A refused coding counts as an error, so the loops below write nothing and the result is
    // empty. This has to come before the predictor and JPEG settings, which libtiff knows only
    // once the coding that owns them is in place.
    if (TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression) != 1) file.errors++;
    if (layout.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.predictor);
    if (layout.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
        if (layout.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, writtenTileWidth);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, writtenTileLength);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip != 0 ? layout.rowsPerStrip : layout.height);
    }
    // Separate planes are written one after the other, each with strips or tiles of its own.
    // Interleaved samples count as one plane, number 0.
    const uint16_t planes = layout.planar == PLANARCONFIG_SEPARATE ? layout.samples : 1;
    for (uint16_t plane = 0; plane < planes && file.errors == 0; ++plane) {
        if (!tiled) {
            const uint32_t rows = layout.rowsPerStrip != 0 ? layout.rowsPerStrip : layout.height;
            for (uint32_t y = 0; y < layout.height && file.errors == 0; y += rows) {
                // The last strip holds only the rows that are left: 31 rows in strips of 8 make
                // three strips of 8 and one of 7.
                std::vector<uint8_t> data = RawSamples(layout, 0, y, layout.width, std::min(rows, layout.height - y), plane);
                if (TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y, plane), data.data(),
                                          static_cast<tmsize_t>(data.size())) < 0)
                    ++file.errors;
            }
            continue;
        }
        for (uint32_t ty = 0; ty < down; ++ty)
            for (uint32_t tx = 0; tx < across && file.errors == 0; ++tx) {
                // The samples are taken at multiples of the layout's tile size, but the tile's
                // number is asked for at multiples of the written size, the only one libtiff knows
                // here. With tiles 10 wide, the second one takes its samples from x = 10 and is
                // looked up at x = 16. Tiles at the edge are handed over whole.
                std::vector<uint8_t> data = RawSamples(layout, tx * layout.tileWidth, ty * layout.tileLength,
                                                       layout.tileWidth, layout.tileLength, plane);
                if (TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, tx * writtenTileWidth, ty * writtenTileLength, 0, plane),
                                         data.data(), static_cast<tmsize_t>(data.size())) < 0)
                    ++file.errors;
            }
    }
    // Closing flushes the directory through MemoryWrite and can still raise errors, so both the
    // error count and the bytes are looked at only afterwards.
    TIFFClose(tiff);
    if (file.errors != 0) return {};
    // All four patches must succeed. With only some of them the tags would describe tiles of
    // another size than the data holds, so nothing is returned instead.
    if (narrow && !(PatchTiffTag(file.bytes, TIFFTAG_IMAGEWIDTH, layout.width) &&
                    PatchTiffTag(file.bytes, TIFFTAG_IMAGELENGTH, layout.height) &&
                    PatchTiffTag(file.bytes, TIFFTAG_TILEWIDTH, layout.tileWidth) &&
                    PatchTiffTag(file.bytes, TIFFTAG_TILELENGTH, layout.tileLength)))
        return {};
    return file.bytes;
}

// Decodes through libtiff's own conversion to 8-bit RGBA, which gives colours multiplied by alpha.
// The rows come top first whatever the orientation tag says; width and height stay those of the
// tags, also for the orientations that turn a picture by a quarter.
RgbaPicture LibtiffPicture(const std::string& bytes)
{
    RgbaPicture picture;
    MemoryTiff file;
    file.bytes = bytes;
    TIFF* tiff = OpenMemoryTiff(file, "r");
    if (!tiff) return picture;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // Multiplied in 64 bits, since the product of two 32-bit sides can exceed 32 bits.
    std::vector<uint32_t> raster(uint64_t{width} * height);
    // The last argument makes libtiff stop at the first error, so a strip that cannot be decoded
    // fails the whole read and leaves no half-filled picture.
    picture.read = width != 0 && height != 0 &&
                   TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1) != 0;
    TIFFClose(tiff);
    if (!picture.read) return picture;
    picture.width = width;
    picture.height = height;
    // Each pixel is one packed 32-bit number; libtiff's macros take the channels out in the same
    // way on any byte order.
    for (const uint32_t pixel : raster)
        picture.rgba.insert(picture.rgba.end(), {static_cast<uint8_t>(TIFFGetR(pixel)), static_cast<uint8_t>(TIFFGetG(pixel)),
                                                 static_cast<uint8_t>(TIFFGetB(pixel)), static_cast<uint8_t>(TIFFGetA(pixel))});
    return picture;
}

TiffTags TiffTagsOf(const std::string& bytes)
{
    TiffTags tags;
    MemoryTiff file;
    file.bytes = bytes;
    TIFF* tiff = OpenMemoryTiff(file, "r");
    if (!tiff) return tags;
    tags.read = true;
    // The defaulted getter fills in the standard's value for an absent tag where there is one,
    // such as 1 for the orientation.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &tags.photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &tags.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &tags.orientation);
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    // `kinds` points into memory owned by the handle, so it must be read before TIFFClose. Without
    // the tag, extraSample keeps the value TiffTags starts with.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds) tags.extraSample = kinds[0];
    TIFFClose(tiff);
    return tags;
}

// Stores the picture as a single uncompressed strip of interleaved RGBA, marked as premultiplied.
// The samples go in unchanged: multiplying the colours by alpha is up to the caller, and `rgba`
// must hold width x height x 4 bytes.
std::string AssociatedRgbaTiff(const RgbaPicture& picture)
{
    MemoryTiff file;
    TIFF* tiff = OpenMemoryTiff(file, "wl");
    if (!tiff) return {};
    const uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, picture.height);
    // libtiff's writer takes a buffer it is allowed to change, so it gets a copy.
    std::vector<uint8_t> samples = picture.rgba;
    if (TIFFWriteEncodedStrip(tiff, 0, samples.data(), static_cast<tmsize_t>(samples.size())) < 0) ++file.errors;
    TIFFClose(tiff);
    return file.errors == 0 ? file.bytes : std::string();
}

namespace {

// One row of the table below: what a pixel is made of. Coding, strips or tiles, planes and
// orientation are added by TiffLayouts. `extra` is the kind of the extra sample or -1 for none;
// `across` and `down` are 1 for forms other than YCbCr.
struct TiffFormOf {
    const char* name;
    uint16_t photometric, samples, bits, sampleFormat;
    int16_t extra;
    bool palette;
    uint16_t across, down;
};

const std::vector<TiffFormOf>& TiffForms()
{
    // Built on the first call and shared after that. TiffLayouts walks the list with running
    // counters that pick orientations and fill orders, so a row put in the middle also changes
    // those picks for rows after it.
    static const std::vector<TiffFormOf> kForms = [] {
        std::vector<TiffFormOf> list;
        for (const uint16_t bits : {1, 2, 4, 8, 12, 16, 24, 32, 64})
            list.push_back({"grey", PHOTOMETRIC_MINISBLACK, 1, bits, SAMPLEFORMAT_UINT, -1, false, 1, 1});
        list.push_back({"grey signed", PHOTOMETRIC_MINISBLACK, 1, 8, SAMPLEFORMAT_INT, -1, false, 1, 1});
        list.push_back({"grey signed", PHOTOMETRIC_MINISBLACK, 1, 16, SAMPLEFORMAT_INT, -1, false, 1, 1});
        list.push_back({"grey floating", PHOTOMETRIC_MINISBLACK, 1, 16, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        list.push_back({"grey floating", PHOTOMETRIC_MINISBLACK, 1, 32, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        list.push_back({"grey floating", PHOTOMETRIC_MINISBLACK, 1, 64, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        for (const uint16_t bits : {1, 2, 4, 8, 16})
            list.push_back({"white is zero", PHOTOMETRIC_MINISWHITE, 1, bits, SAMPLEFORMAT_UINT, -1, false, 1, 1});
        list.push_back({"grey and alpha", PHOTOMETRIC_MINISBLACK, 2, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, false, 1, 1});
        list.push_back({"grey and premultiplied alpha", PHOTOMETRIC_MINISBLACK, 2, 16, SAMPLEFORMAT_UINT,
                        EXTRASAMPLE_ASSOCALPHA, false, 1, 1});
        for (const uint16_t bits : {1, 2, 4, 8, 16})
            list.push_back({"palette", PHOTOMETRIC_PALETTE, 1, bits, SAMPLEFORMAT_UINT, -1, true, 1, 1});
        for (const uint16_t bits : {4, 8, 16, 32})
            list.push_back({"RGB", PHOTOMETRIC_RGB, 3, bits, SAMPLEFORMAT_UINT, -1, false, 1, 1});
        list.push_back({"RGB floating", PHOTOMETRIC_RGB, 3, 16, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        list.push_back({"RGB floating", PHOTOMETRIC_RGB, 3, 32, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        list.push_back({"RGBA", PHOTOMETRIC_RGB, 4, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, false, 1, 1});
        list.push_back({"RGBA premultiplied", PHOTOMETRIC_RGB, 4, 8, SAMPLEFORMAT_UINT, EXTRASAMPLE_ASSOCALPHA, false, 1, 1});
        list.push_back({"RGBA", PHOTOMETRIC_RGB, 4, 16, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA, false, 1, 1});
        list.push_back({"RGB and a sample of no meaning", PHOTOMETRIC_RGB, 4, 8, SAMPLEFORMAT_UINT,
                        EXTRASAMPLE_UNSPECIFIED, false, 1, 1});
        list.push_back({"CMYK", PHOTOMETRIC_SEPARATED, 4, 8, SAMPLEFORMAT_UINT, -1, false, 1, 1});
        list.push_back({"CMYK", PHOTOMETRIC_SEPARATED, 4, 16, SAMPLEFORMAT_UINT, -1, false, 1, 1});
        // Pixels across and down that share one pair of chroma samples. They end up in the form's
        // name too, so the eight YCbCr forms can be told apart.
        const uint16_t blocks[][2] = {{1, 1}, {2, 1}, {2, 2}, {4, 1}, {4, 2}, {4, 4}, {1, 2}, {2, 4}};
        for (const auto& block : blocks)
            list.push_back({"YCbCr", PHOTOMETRIC_YCBCR, 3, 8, SAMPLEFORMAT_UINT, -1, false, block[0], block[1]});
        list.push_back({"CIE L*a*b*", PHOTOMETRIC_CIELAB, 3, 8, SAMPLEFORMAT_UINT, -1, false, 1, 1});
        list.push_back({"LogL", PHOTOMETRIC_LOGL, 1, 32, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        list.push_back({"LogLuv", PHOTOMETRIC_LOGLUV, 3, 32, SAMPLEFORMAT_IEEEFP, -1, false, 1, 1});
        return list;
    }();
    return kForms;
}

// Sets only what the form decides and leaves the other fields at TiffLayout's defaults for
// TiffLayouts to fill in. A form's label reads, for example, "YCbCr 8 bits in blocks of 2 x 2".
TiffLayout LayoutOf(const TiffFormOf& form)
{
    TiffLayout layout;
    layout.form = std::string(form.name) + " " + std::to_string(form.bits) + " bits";
    if (form.photometric == PHOTOMETRIC_YCBCR)
        layout.form += " in blocks of " + std::to_string(form.across) + " x " + std::to_string(form.down);
    layout.photometric = form.photometric;
    layout.samples = form.samples;
    layout.bits = form.bits;
    layout.sampleFormat = form.sampleFormat;
    layout.extraSample = form.extra;
    layout.palette = form.palette;
    layout.subsampling[0] = form.across;
    layout.subsampling[1] = form.down;
    return layout;
}

// A tileWidth of 0 means strips, and a rowsPerStrip of 0 then means one strip for the whole
// picture.
struct Geometry {
    uint32_t rowsPerStrip, tileWidth, tileLength;
};
// One strip, strips of 8 rows, libtiff's 16 x 16 tiles, and tiles of widths
// and lengths that are no multiples of 16 (nor of a byte, at one or two bits
// a pixel).
constexpr Geometry kGeometries[] = {{0, 0, 0}, {8, 0, 0}, {0, 16, 16}, {0, 10, 6}, {0, 12, 8}, {0, 20, 12}};

// Codings that know nothing of rows, whose narrow tiles can be laid out
// by hand in libtiff's wider ones.
bool CodesBytesOnly(uint16_t compression)
{
    // These treat a tile as a plain string of bytes, so a short tile decodes to the same bytes
    // once the sizes are patched. A coding not listed gets no narrow tiles, which is the cautious
    // answer for one that works by rows or blocks.
    switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD: return true;
    default: return false;
    }
}

// Whether the coding is made for the form.
bool CodingHolds(const TiffLayout& layout)
{
    switch (layout.compression) {
    // libtiff's writer of word-aligned run lengths makes rows its own reader
    // finds of the wrong length.
    case COMPRESSION_CCITTRLEW: return false;
    // Fax codings and JBIG describe pictures of two levels, so they get one sample of one bit and
    // nothing else.
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_JBIG: return layout.bits == 1 && layout.samples == 1;
    case COMPRESSION_PIXARLOG: return layout.photometric != PHOTOMETRIC_YCBCR;
    default: return true;
    }
}

// Whether the geometry suits the form: YCbCr blocks fit whole into strips
// and tiles, narrow tiles only in codings of bytes.
bool Suits(const TiffLayout& layout, const Geometry& geometry)
{
    // For strips both tile sides are 0, and 0 % 16 is 0, so strips never count as narrow. A
    // predictor is ruled out for narrow tiles because it takes differences along the rows of the
    // written tile: rows of 16 pixels would be undone as rows of 10.
    const bool narrow = geometry.tileWidth % 16 != 0 || geometry.tileLength % 16 != 0;
    if (narrow && (!CodesBytesOnly(layout.compression) || layout.predictor != 1)) return false;
    if (layout.photometric != PHOTOMETRIC_YCBCR) return true;
    // Tiles of 10 x 6 hold whole blocks of 2 x 2 but not of 4 x 4, as 10 % 4 is 2. In the strip
    // case below, a height of 0 leaves no remainder, so a single strip suits every block size.
    if (geometry.tileWidth != 0)
        return geometry.tileWidth % layout.subsampling[0] == 0 && geometry.tileLength % layout.subsampling[1] == 0;
    return geometry.rowsPerStrip % layout.subsampling[1] == 0;
}

} // namespace

// Tells whether decoded samples can be expected to equal the written ones. WebP has a lossless
// mode as well but counts as lossy here, and a coding missing from the list counts as lossless, so
// a new lossy one must be added.
bool LosslessTiffCoding(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
    case COMPRESSION_WEBP:
    case COMPRESSION_LERC:
    case COMPRESSION_PIXARLOG:
    case COMPRESSION_SGILOG:
    case COMPRESSION_SGILOG24: return false;
    default: return true;
    }
}

// Works in two passes, the uncompressed files first and then the compressed ones. Both offer their
// combinations to `add`, which drops those that make no sense and fills in the geometry.
std::vector<TiffLayout> TiffLayouts()
{
    std::vector<TiffLayout> layouts;
    const auto add = [&](TiffLayout layout, const Geometry& geometry, uint16_t planar) {
        // With a single sample there is nothing to keep apart: the file would repeat the
        // interleaved one.
        if (planar == PLANARCONFIG_SEPARATE && layout.samples == 1) return;
        layout.planar = planar;
        if (!Suits(layout, geometry) || !CodingHolds(layout)) return;
        layout.rowsPerStrip = geometry.rowsPerStrip;
        layout.tileWidth = geometry.tileWidth;
        layout.tileLength = geometry.tileLength;
        // A picture in lossy tiles is enlarged to whole tiles, so that no tile reaches past its
        // edge: 45 x 31 in tiles of 16 x 16 becomes 48 x 32. `layout` is a copy, so the caller's
        // size is not touched.
        if (layout.tileWidth != 0 && !LosslessTiffCoding(layout.compression)) {
            layout.width = (layout.width + layout.tileWidth - 1) / layout.tileWidth * layout.tileWidth;
            layout.height = (layout.height + layout.tileLength - 1) / layout.tileLength * layout.tileLength;
        }
        layouts.push_back(layout);
    };
    // Every form in every layout, uncompressed: in every orientation where
    // rows are turned in blocks or bits (YCbCr, pixels narrower than a
    // byte), else in two orientations in turn.
    int orientationTurn = 0;
    for (const TiffFormOf& form : TiffForms())
        for (const Geometry& geometry : kGeometries)
            for (const uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE})
                for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
                    const bool everyOrientation = form.photometric == PHOTOMETRIC_YCBCR || form.bits < 8;
                    if (!everyOrientation && orientation != 1 + orientationTurn % 8 &&
                        orientation != 1 + (orientationTurn + 3) % 8)
                        continue;
                    if (orientation == 8) ++orientationTurn;
                    TiffLayout layout = LayoutOf(form);
                    layout.orientation = orientation;
                    if (layout.bits == 1 && orientation % 2 == 0) layout.fillOrder = FILLORDER_LSB2MSB;
                    add(layout, geometry, planar);
                }
    // Every coding libtiff was built with, in every form and layout, the
    // orientations and fill orders taken in turn; the predictors of the
    // codings that take them.
    TIFFCodec* codecs = TIFFGetConfiguredCODECs();
    int turn = 0;
    // The list ends with an entry whose name is null. libtiff allocated it for the caller, hence
    // the _TIFFfree below.
    for (const TIFFCodec* codec = codecs; codec && codec->name; ++codec) {
        // Uncompressed files are in the list already, from the first pass.
        if (codec->scheme == COMPRESSION_NONE) continue;
        std::vector<uint16_t> predictors = {PREDICTOR_NONE};
        if (codec->scheme == COMPRESSION_LZW || codec->scheme == COMPRESSION_ADOBE_DEFLATE ||
            codec->scheme == COMPRESSION_ZSTD || codec->scheme == COMPRESSION_LZMA)
            predictors = {PREDICTOR_NONE, PREDICTOR_HORIZONTAL, PREDICTOR_FLOATINGPOINT};
        for (const TiffFormOf& form : TiffForms())
            for (const uint16_t predictor : predictors) {
                // The floating-point predictor is made for floating samples, the horizontal one
                // for integers. An integer width that libtiff refuses with a predictor still
                // enters the list; WriteTiffLayout then returns nothing and SoundTiffs leaves the
                // file out.
                if (predictor == PREDICTOR_FLOATINGPOINT && form.sampleFormat != SAMPLEFORMAT_IEEEFP) continue;
                if (predictor == PREDICTOR_HORIZONTAL && (form.sampleFormat == SAMPLEFORMAT_IEEEFP || form.bits < 8))
                    continue;
                for (const Geometry& geometry : kGeometries)
                    for (const uint16_t planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
                        TiffLayout layout = LayoutOf(form);
                        layout.compression = static_cast<uint16_t>(codec->scheme);
                        layout.predictor = predictor;
                        // `turn` also counts combinations that `add` drops. The orientation runs
                        // from 1 to 8 with it, and 1-bit files reverse the bits of their bytes in
                        // every second group of eight: for turns 8 to 15, but not 16 to 23.
                        layout.orientation = static_cast<uint16_t>(1 + turn % 8);
                        if (layout.bits == 1 && turn / 8 % 2 == 1) layout.fillOrder = FILLORDER_LSB2MSB;
                        ++turn;
                        add(layout, geometry, planar);
                    }
            }
    }
    _TIFFfree(codecs);
    return layouts;
}

// Layouts this libtiff cannot write come back empty and are left out, so the number of files
// depends on how the library was built. A test that must not run on nothing has to check the list
// itself.
std::vector<SoundFile> SoundTiffs()
{
    std::vector<SoundFile> files;
    for (const TiffLayout& layout : TiffLayouts())
        if (std::string bytes = WriteTiffLayout(layout); !bytes.empty()) files.push_back({layout.Name(), std::move(bytes)});
    return files;
}

std::string PngForm::Name() const
{
    return "colour type " + std::to_string(colourType) + ", " + std::to_string(depth) + " bits" +
           (transparent ? ", tRNS" : "") + (interlaced ? ", Adam7" : "") + ", " + std::to_string(width) + " x " +
           std::to_string(height);
}

// The loops give 52 forms, each colour type at the bit depths PNG allows for it, plain and
// interlaced, and the small pictures at the end add 6 more.
std::vector<PngForm> PngForms()
{
    std::vector<PngForm> forms;
    const struct {
        int colourType;
        std::vector<int> depths;
        bool transparency;
    } types[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
        {PNG_COLOR_TYPE_RGB, {8, 16}, true},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
        {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
    };
    for (const auto& type : types)
        for (const int depth : type.depths)
            for (const bool transparent : {false, true})
                for (const bool interlaced : {false, true}) {
                    // Colour types with an alpha channel of their own may not carry a tRNS chunk.
                    if (transparent && !type.transparency) continue;
                    forms.push_back({type.colourType, depth, transparent, interlaced});
                }
    // Pictures smaller than Adam7's 8 x 8 pattern leave passes empty.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{1, 1}, {3, 2}, {5, 9}})
        for (const int colourType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB_ALPHA}) {
            PngForm form{colourType, 8, false, true};
            form.width = size.first;
            form.height = size.second;
            forms.push_back(form);
        }
    return forms;
}

std::string WritePng(const PngForm& form)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where its structures are freed and an
    // empty string is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // Sends libpng's output to `bytes`, reached through the io pointer, instead of a file.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, form.width, form.height, form.depth, form.colourType,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<png_byte>(i * 53), static_cast<png_byte>(255 - i * 17), static_cast<png_byte>(i * 101 + 9)};
    // The palette is cut to what the depth can index: 16 colours at 4 bits. A longer one is an
    // error to libpng.
    if (form.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 1 << form.depth);
    if (form.transparent) {
        // One alpha for each palette colour: entry 1 is fully transparent, entry 2, where the
        // palette has one, half so, and the others opaque. At 16 bits the size is capped at 256
        // entries; the table goes unused there, as only palettes take it.
        std::vector<png_byte> alphas(size_t{1} << std::min(form.depth, 8), 255);
        alphas[1 % alphas.size()] = 0;
        if (alphas.size() > 2) alphas[2] = 128;
        // Grey and RGB pictures name one transparent colour instead: grey 1, which fits even one
        // bit, or (5, 7, 9), as RGB has at least 8 bits a sample.
        png_color_16 key{};
        key.gray = 1;
        key.red = 5, key.green = 7, key.blue = 9;
        if (form.colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = form.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : form.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : form.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    std::vector<std::vector<png_byte>> rows(form.height,
                                            std::vector<png_byte>((size_t{form.width} * channels * form.depth + 7) / 8));
    // Pixels where (x + y) % 5 is 0 get the key: 1 in grey, (5, 7, 9) in RGB. A palette has one
    // channel as well, so there they get index 1, the entry whose alpha is 0. Transparent pixels
    // are thus sure to occur, which Mix alone would not ensure.
    for (uint32_t y = 0; y < form.height; ++y)
        for (uint32_t x = 0; x < form.width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Some pixels take the transparent key's value.
                uint64_t level = (x + y) % 5 == 0 ? (c == 0 ? (channels >= 3 ? 5 : 1) : c == 1 ? 7 : 9) : Mix(x, y, c);
                const size_t index = size_t{x} * channels + c;
                // PNG stores 16-bit samples high byte first, whatever the machine.
                if (form.depth == 16) {
                    rows[y][2 * index] = static_cast<png_byte>(level >> 8);
                    rows[y][2 * index + 1] = static_cast<png_byte>(level);
                    if ((x + y) % 5 == 0) rows[y][2 * index] = 0;
                } else {
                    // Cut to the depth so that a level cannot spill into its neighbours. At 2
                    // bits, sample 5 starts at bit 10: it goes into byte 1, shifted left by 8 - 2
                    // - 2 = 4. The rows start zeroed, so OR is enough.
                    level &= (1u << form.depth) - 1;
                    const size_t bit = index * form.depth;
                    rows[y][bit / 8] |= static_cast<png_byte>(level << (8 - form.depth - bit % 8));
                }
            }
    // png_write_image takes all rows at once and makes Adam7's passes from them itself, so
    // interlaced and plain forms share this code.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::vector<JpegForm> JpegForms()
{
    std::vector<JpegForm> forms;
    // libjpeg takes at most ten blocks in a unit of its scans: 4 x 2 luma
    // blocks and two chroma ones.
    const int samplings[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 1}, {1, 4}, {4, 2}, {2, 4}, {3, 1}, {1, 3}};
    // The chroma components stay at 1 x 1, so these factors say how many luma samples stand across
    // and down for each chroma sample.
    for (const auto& sampling : samplings) {
        JpegForm form;
        form.name = "YCbCr, luma " + std::to_string(sampling[0]) + " x " + std::to_string(sampling[1]);
        form.colourSpace = JCS_YCbCr;
        form.lumaSampling[0] = sampling[0];
        form.lumaSampling[1] = sampling[1];
        forms.push_back(form);
    }
    // The three bits of `coding` switch progressive, arithmetic and optimised coding. Numbers 6
    // and 7 would join arithmetic with optimised and are skipped, which leaves six forms. Restart
    // markers follow the remainder by 3: numbers 1 and 4 restart by blocks, 2 and 5 by rows, 0 and
    // 3 not at all.
    const auto codings = [&](JpegForm form) {
        // Kept aside because `form` is reused in each round and its name overwritten; without it
        // the suffixes would pile up.
        const std::string name = form.name;
        for (int coding = 0; coding < 8; ++coding) {
            form.progressive = coding & 1;
            form.arithmetic = coding & 2;
            form.optimized = coding & 4;
            // Optimised tables are Huffman's.
            if (form.arithmetic && form.optimized) continue;
            form.restartInterval = coding % 3 == 1 ? 3 : 0;
            form.restartRows = coding % 3 == 2 ? 1 : 0;
            form.name = name + (form.progressive ? ", progressive" : "") + (form.arithmetic ? ", arithmetic" : "") +
                        (form.optimized ? ", optimised" : "") +
                        (form.restartInterval ? ", restart every 3 blocks" : "") +
                        (form.restartRows ? ", restart every row" : "");
            forms.push_back(form);
        }
    };
    JpegForm grey;
    grey.name = "grey";
    grey.components = 1;
    grey.colourSpace = JCS_GRAYSCALE;
    grey.lumaSampling[0] = grey.lumaSampling[1] = 1;
    codings(grey);
    JpegForm colour;
    colour.name = "YCbCr, luma 2 x 2";
    colour.colourSpace = JCS_YCbCr;
    codings(colour);
    // From here each form starts as a copy of an earlier one and changes only what differs. CMYK
    // thus has RGB's 1 x 1 sampling, and YCCK has CMYK's four components and its vertical factor
    // of 1. A change to an earlier form reaches the later ones.
    JpegForm rgb = colour;
    rgb.name = "RGB";
    rgb.colourSpace = JCS_RGB;
    rgb.lumaSampling[0] = rgb.lumaSampling[1] = 1;
    codings(rgb);
    JpegForm cmyk = rgb;
    cmyk.name = "CMYK";
    cmyk.components = 4;
    cmyk.colourSpace = JCS_CMYK;
    codings(cmyk);
    JpegForm ycck = cmyk;
    ycck.name = "YCCK, luma 2 x 1";
    ycck.colourSpace = JCS_YCCK;
    ycck.lumaSampling[0] = 2;
    forms.push_back(ycck);
    // With 2 x 2 luma one unit covers 16 x 16 pixels. 1 x 1 fills a corner of one unit, 17 x 9
    // needs two across for a single extra column, and 8 x 64 is half a unit wide and four high.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{1, 1}, {17, 9}, {8, 64}}) {
        JpegForm small = colour;
        small.width = size.first;
        small.height = size.second;
        small.name = "YCbCr, luma 2 x 2, " + std::to_string(size.first) + " x " + std::to_string(size.second);
        forms.push_back(small);
    }
    return forms;
}

namespace {

// `manager` must stay the first member: libjpeg hands back a pointer to it alone, and WriterFails
// takes that for a pointer to the whole struct to reach `jump`.
struct WriterErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's own error exit, which would end the process. libjpeg relies on this function
// not returning.
[[noreturn]] void WriterFails(j_common_ptr common) { std::longjmp(reinterpret_cast<WriterErrors*>(common->err)->jump, 1); }

} // namespace

std::string WriteJpeg(const JpegForm& form)
{
    // Zeroed, so that jpeg_destroy_compress finds a null memory manager and does nothing should
    // the creation itself fail.
    jpeg_compress_struct info{};
    WriterErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = WriterFails;
    unsigned char* buffer = nullptr;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    unsigned long size = 0;
    // libjpeg allocates the buffer and moves it when it grows. The address and size are final only
    // after jpeg_finish_compress, and freeing the buffer is left to this function.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = form.width;
    info.image_height = form.height;
    info.input_components = form.components;
    info.in_color_space = form.components == 1 ? JCS_GRAYSCALE : form.components == 3 ? JCS_RGB : JCS_CMYK;
    // The order matters. The defaults depend on in_color_space and reset the other settings;
    // jpeg_set_colorspace then sets the components along with their sampling factors, so the
    // form's own factors must come after both, and the progression script, which depends on the
    // components, later still.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(form.colourSpace));
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = form.lumaSampling[0];
    info.comp_info[0].v_samp_factor = form.lumaSampling[1];
    for (int c = 1; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    // The black component of YCCK is kept at luma's resolution, so it takes luma's factors and not
    // the 1 x 1 of the chroma components.
    if (form.colourSpace == JCS_YCCK) {
        info.comp_info[3].h_samp_factor = form.lumaSampling[0];
        info.comp_info[3].v_samp_factor = form.lumaSampling[1];
    }
    info.arith_code = form.arithmetic ? TRUE : FALSE;
    info.optimize_coding = form.optimized ? TRUE : FALSE;
    info.restart_interval = form.restartInterval;
    // A value above 0 makes libjpeg work out the interval from the width and override
    // restart_interval; JpegForms sets only one of the two in a form.
    info.restart_in_rows = static_cast<int>(form.restartRows);
    if (form.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t{form.width} * form.components);
    // jpeg_write_scanlines moves next_scanline on, so it is both the loop's counter and the y of
    // the row being made.
    while (info.next_scanline < info.image_height) {
        // Even ramps in place of Mix: 9 a pixel across, 5 a row down, with the channels 70 apart,
        // wrapping at 256. At x = 30 in row 0, channel 0 has 270 & 0xff = 14.
        for (uint32_t x = 0; x < form.width; ++x)
            for (int c = 0; c < form.components; ++c)
                row[size_t{x} * form.components + c] =
                    static_cast<unsigned char>((x * 9 + info.next_scanline * 5 + c * 70) & 0xff);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not free the memory destination's buffer, so it can still be
    // copied here.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

namespace {

// Built like WriterErrors, for the decoder: `manager` has to be the first member for the cast in
// PictureFails.
struct PictureErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void PictureFails(j_common_ptr common) { std::longjmp(reinterpret_cast<PictureErrors*>(common->err)->jump, 1); }

} // namespace

// Decodes with libjpeg to 8-bit RGBA, alpha being 255 throughout. It can differ slightly from
// another decoder's result, as the inverse transform and the chroma upsampling are not fixed to
// the bit.
RgbaPicture LibjpegPicture(const std::string& bytes)
{
    RgbaPicture picture;
    jpeg_decompress_struct info{};
    PictureErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = PictureFails;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        // An error may strike when some rows are already in `picture`, so a new one is returned
        // instead; `read` is set only after the last row.
        return RgbaPicture{};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // libjpeg turns YCCK into CMYK but has no way from CMYK to RGB. Both are therefore asked for
    // as CMYK and turned into RGB in the loop below.
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = info.output_width;
    picture.height = info.output_height;
    std::vector<unsigned char> row(size_t{info.output_width} * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (uint32_t x = 0; x < info.output_width; ++x) {
            // Ink samples are taken as inverted, 255 meaning no ink, so each colour is its sample
            // times the black sample over 255: 200 with black at 128 gives 25600 / 255 = 100.
            const unsigned char* in = row.data() + size_t{x} * info.output_components;
            if (inks)
                for (int c = 0; c < 3; ++c) picture.rgba.push_back(static_cast<uint8_t>(in[c] * in[3] / 255));
            else if (info.output_components == 1)
                picture.rgba.insert(picture.rgba.end(), {in[0], in[0], in[0]});
            else
                picture.rgba.insert(picture.rgba.end(), {in[0], in[1], in[2]});
            picture.rgba.push_back(255);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    picture.read = true;
    return picture;
}

// Decodes with wxImage. `bitmapType` is a wxBitmapType value, and the image handler for it must
// have been added before, or the load fails and the picture comes back unread.
RgbaPicture ToolkitPicture(const std::string& bytes, int bitmapType)
{
    RgbaPicture picture;
    // Keeps wx from logging while this object lives, so a file that wx refuses shows only in the
    // result.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, static_cast<wxBitmapType>(bitmapType)) || !image.IsOk()) return picture;
    picture.read = true;
    picture.width = static_cast<uint32_t>(image.GetWidth());
    picture.height = static_cast<uint32_t>(image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // An alpha channel takes precedence. Without one, a pixel of the mask's colour gets 0
            // and any other 255, and a picture with neither is opaque.
            const bool masked = image.HasMask() && image.IsTransparent(x, y);
            picture.rgba.insert(picture.rgba.end(),
                                {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                                 static_cast<uint8_t>(image.HasAlpha() ? image.GetAlpha(x, y) : masked ? 0 : 255)});
        }
    return picture;
}

// ---------------------------------------------------------------------------
// Bitmaps, written here.

namespace {

// Takes the low 16 bits, low byte first. The braces build a string of exactly two characters, so a
// zero byte is kept and does not end it.
std::string Le16(uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }
// 0x12345678 becomes 78 56 34 12.
std::string Le32(uint32_t value) { return Le16(value) + Le16(value >> 16); }

struct BmpPalette {
    std::vector<std::array<uint8_t, 3>> colours; // RGB
};

// The steps are odd, so in up to 256 entries no level occurs twice in a channel and any two
// indices show different colours. Levels wrap at 256 through the cast.
BmpPalette PaletteOf(uint32_t entries)
{
    BmpPalette palette;
    for (uint32_t i = 0; i < entries; ++i)
        palette.colours.push_back({static_cast<uint8_t>(i * 53 + 7), static_cast<uint8_t>(255 - i * 17),
                                   static_cast<uint8_t>(i * 101 + 9)});
    return palette;
}

// The info header of `size` bytes (12, 16, 40, 52, 56, 64, 108, 124) for the
// picture, with the masks where the larger ones keep them.
std::string InfoHeader(uint32_t size, int32_t width, int32_t height, uint32_t bits, uint32_t compression,
                       uint32_t imageBytes, uint32_t colours, const uint32_t masks[4])
{
    // The 12-byte header keeps its sides in 16 bits and has no field for a compression. In the
    // others a negative height, which means rows from the top down, is written as its 32-bit two's
    // complement.
    if (size == 12) return Le32(12) + Le16(static_cast<uint32_t>(width)) + Le16(static_cast<uint32_t>(height)) + Le16(1) + Le16(bits);
    std::string header = Le32(size) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) + Le16(1) + Le16(bits);
    if (size == 16) return header;
    header += Le32(compression) + Le32(imageBytes) + Le32(2835) + Le32(2835) + Le32(colours) + Le32(0);
    if (size == 64) return header + std::string(24, '\0'); // OS/2's fields after Windows' 40 bytes
    // The lengths must match `size`: 40 + 3 x 4 = 52, 40 + 4 x 4 = 56, then 4 + 48 more make 108,
    // and 16 more 124. The masks are written whether or not the compression uses them.
    if (size >= 52)
        for (int m = 0; m < (size >= 56 ? 4 : 3); ++m) header += Le32(masks[m]);
    if (size >= 108) {
        header += Le32(0x73524742) + std::string(36 + 12, '\0');
        if (size == 124) header += Le32(4) + Le32(0) + Le32(0) + Le32(0);
    }
    return header;
}

// Moves the masked field down to bit 0 and stretches it to 0 to 255, rounding down. Under 0x7c00
// the shift is 10 and the largest level 31, so a field of 16 gives 16 x 255 / 31 = 131. The mask's
// bits must be adjacent. The product is taken in 64 bits, as a wide field times 255 can exceed 32.
uint8_t MaskedLevel(uint32_t value, uint32_t mask)
{
    // Without this test the search for the lowest set bit would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return static_cast<uint8_t>(uint64_t{(value & mask) >> shift} * 255 / (mask >> shift));
}

struct BmpLayout {
    std::string name;
    uint32_t header = 40;
    uint32_t bits = 24;
    uint32_t compression = 0; // 0, 3 colour masks, 6 masks with alpha
    // Red, green, blue and alpha. For 16 and 32 bits without a mask compression, WriteBmp puts the
    // usual masks in their place.
    uint32_t masks[4] = {0, 0, 0, 0};
    bool topDown = false;
    uint32_t width = 45, height = 31;
};

// Writes the pixels and the expected picture in one pass from the same values, so the expectation
// comes from no decoder. The picture's rows go from the top down, whichever way the file's rows
// run.
BmpFile WriteBmp(const BmpLayout& layout)
{
    BmpFile file;
    file.name = layout.name;
    const bool indexed = layout.bits <= 8;
    const uint32_t entries = indexed ? 1u << layout.bits : 0;
    const BmpPalette palette = PaletteOf(entries);
    // Rows are padded to a multiple of 4 bytes: 45 pixels of 24 bits are 1080 bits, and (1080 +
    // 31) / 32 * 4 gives 136 bytes, of which 135 are used.
    const uint64_t stride = (uint64_t{layout.width} * layout.bits + 31) / 32 * 4;
    std::string pixels(stride * layout.height, '\0');
    RgbaPicture& picture = file.picture;
    picture.read = true;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.rgba.resize(uint64_t{layout.width} * layout.height * 4);
    const bool masked = layout.compression == 3 || layout.compression == 6;
    uint32_t masks[4] = {layout.masks[0], layout.masks[1], layout.masks[2], layout.masks[3]};
    // What a bitmap without masks means: five bits for each colour at 16 bits, and eight for each
    // at 32, the top byte being ignored. The larger headers carry these values too.
    if (!masked && layout.bits == 16) masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f, masks[3] = 0;
    if (!masked && layout.bits == 32) masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff, masks[3] = 0;
    // With compression 3, headers of 40 and 52 bytes have room for three masks only, so a fourth
    // one counts from 56 bytes up. Compression 6 brings it in any case. Otherwise the expected
    // alpha stays 255.
    const bool alpha = masked && masks[3] != 0 && (layout.compression == 6 || layout.header >= 56);
    for (uint32_t y = 0; y < layout.height; ++y) {
        // In the usual order the file starts with the bottom row: at a height of 31, row 0 of the
        // picture is the file's row 30.
        const uint64_t rowAt = uint64_t{layout.topDown ? y : layout.height - 1 - y} * stride;
        for (uint32_t x = 0; x < layout.width; ++x) {
            const uint64_t value = Mix(x, y, 0);
            uint8_t* out = &picture.rgba[(uint64_t{y} * layout.width + x) * 4];
            out[3] = 255;
            if (indexed) {
                // The modulo keeps the index within the palette, and so within its bits. Packing
                // starts at the top of each byte: at 4 bits, pixel 3 starts at bit 12 and fills
                // the low half of byte 1.
                const uint32_t index = static_cast<uint32_t>(value % entries);
                const uint64_t bit = uint64_t{x} * layout.bits;
                pixels[rowAt + bit / 8] = static_cast<char>(pixels[rowAt + bit / 8] | (index << (8 - layout.bits - bit % 8)));
                std::copy(palette.colours[index].begin(), palette.colours[index].end(), out);
            } else if (layout.bits == 24) {
                // The file has blue first, so red, channel 0, goes to the pixel's third byte.
                for (int c = 0; c < 3; ++c) {
                    out[c] = static_cast<uint8_t>(value >> (8 * c));
                    pixels[rowAt + uint64_t{x} * 3 + 2 - c] = static_cast<char>(out[c]);
                }
            } else {
                // The sample is stored with all its bits, also those no mask covers, so a reader
                // that fails to ignore them shows wrong levels.
                const uint32_t sample = static_cast<uint32_t>(value) & (layout.bits == 16 ? 0xffffu : 0xffffffffu);
                for (uint32_t b = 0; b < layout.bits / 8; ++b)
                    pixels[rowAt + uint64_t{x} * (layout.bits / 8) + b] = static_cast<char>(sample >> (8 * b));
                for (int c = 0; c < 3; ++c) out[c] = MaskedLevel(sample, masks[c]);
                if (alpha) out[3] = MaskedLevel(sample, masks[3]);
            }
        }
    }
    std::string table;
    // Table entries are blue, green, red and a filler byte, except after a 12-byte header, whose
    // entries have three bytes. An unindexed bitmap has no colours here, and the table stays
    // empty.
    for (const auto& colour : palette.colours) {
        table += std::string{static_cast<char>(colour[2]), static_cast<char>(colour[1]), static_cast<char>(colour[0])};
        if (layout.header != 12) table += '\0';
    }
    // Masks after a 40-byte header (three, or four with alpha).
    std::string maskBytes;
    // Larger headers hold their masks themselves, written by InfoHeader; writing them here as well
    // would push the pixels away from where they belong.
    if (masked && layout.header == 40)
        for (int m = 0; m < (layout.compression == 6 ? 4 : 3); ++m) maskBytes += Le32(masks[m]);
    const std::string info = InfoHeader(layout.header, static_cast<int32_t>(layout.width),
                                        layout.topDown ? -static_cast<int32_t>(layout.height) : static_cast<int32_t>(layout.height),
                                        layout.bits, layout.compression, static_cast<uint32_t>(pixels.size()), 0, masks);
    // The file header takes 14 bytes: "BM", the file's size, four zero bytes and this offset. All
    // that stands before the pixels must be counted, or a reader starts at the wrong byte.
    const uint32_t pixelsAt = static_cast<uint32_t>(14 + info.size() + maskBytes.size() + table.size());
    file.bytes = "BM" + Le32(static_cast<uint32_t>(pixelsAt + pixels.size())) + Le32(0) + Le32(pixelsAt) + info +
                 maskBytes + table + pixels;
    return file;
}

// Run lengths: `ops` as written, the picture as they paint it (index 0's
// colour where no run reaches).
struct Runs {
    std::string bytes;
    std::vector<std::vector<int>> indices; // rows top first, -1 where no run reaches
};

// Runs of 8 or 4 bits over a picture `width` x `height`, of one kind of edge.
Runs RunsOf(uint32_t bits, uint32_t width, uint32_t height, int kind)
{
    // The helpers below add codes to `bytes` and paint the same pixels into `indices`, so the two
    // cannot drift apart. `row` is shared by all of them and counts from the bottom, as the format
    // does; the column is passed in and the new one returned.
    Runs runs;
    runs.indices.assign(height, std::vector<int>(width, -1));
    const bool four = bits == 4;
    const uint32_t entries = four ? 16 : 256;
    uint32_t row = 0; // from the bottom
    // Pixels outside the picture are dropped, and the row is turned over here, since `indices` has
    // the top row first.
    const auto paint = [&](uint32_t x, uint32_t index) {
        if (x < width && row < height) runs.indices[height - 1 - row][x] = static_cast<int>(index);
    };
    // A count and a value. At 4 bits the value holds two indices that take turns: a count of 5
    // with 2 and 3 paints 2 3 2 3 2. The count must be 1 to 255, as 0 announces an escape.
    const auto encoded = [&](uint32_t x, uint32_t count, uint32_t a, uint32_t b) {
        runs.bytes += static_cast<char>(count);
        runs.bytes += static_cast<char>(four ? (a << 4 | b) : a);
        for (uint32_t i = 0; i < count; ++i) paint(x + i, four ? (i % 2 ? b : a) : a);
        return x + count;
    };
    // A zero, the count, then each pixel's index. The data is padded to an even number of bytes:
    // five pixels of 4 bits fill three bytes and get a fourth.
    const auto absolute = [&](uint32_t x, uint32_t count) {
        runs.bytes += '\0';
        runs.bytes += static_cast<char>(count);
        std::string data;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = static_cast<uint32_t>(Mix(x + i, row, 9) % entries);
            paint(x + i, index);
            if (!four) data += static_cast<char>(index);
            else if (i % 2 == 0) data += static_cast<char>(index << 4);
            else data.back() = static_cast<char>(data.back() | index);
        }
        if (data.size() % 2) data += '\0';
        runs.bytes += data;
        return x + count;
    };
    const auto endOfRow = [&] {
        // The length is spelled out because a string built from the bare literal would stop at its
        // first zero and be empty.
        runs.bytes += std::string("\0\0", 2);
        ++row;
    };
    // Returns `dx` as the new column, which is right only for a jump from column 0, as in the one
    // call below.
    const auto jump = [&](uint32_t dx, uint32_t dy) {
        runs.bytes += std::string("\0\x02", 2);
        runs.bytes += static_cast<char>(dx);
        runs.bytes += static_cast<char>(dy);
        row += dy;
        return dx;
    };
    for (uint32_t x = 0; row < height;) {
        const uint32_t left = width - x;
        switch (kind) {
        case 0: // every row in runs of at most 13, then absolute runs of odd lengths, each row ended
            // Absolute and encoded runs change places about every 13 columns and from row to row.
            // In row 0 of a wide picture five absolute runs of three pixels cover columns 0 to 14,
            // and a run of 13 starts at 15.
            if (left == 0) { endOfRow(); x = 0; break; }
            // An absolute run is of three pixels at least (fewer are escapes).
            if ((x / 13 + row) % 2 || left < 3) x = encoded(x, std::min<uint32_t>(left, 13), 1 + row % (entries - 1), x % entries);
            else x = absolute(x, std::min<uint32_t>(left, 3 + row % 5));
            break;
        case 1: // rows that end early, the picture ended after two thirds of its rows
            // Of 31 rows, 31 * 2 / 3 = 20 are written. Row r gets one run of 7 + r pixels, or less
            // in a narrow picture, and the rest of it stays unpainted.
            if (row >= height * 2 / 3) {
                runs.bytes += std::string("\0\x01", 2);
                row = height;
                break;
            }
            x = encoded(x, std::min<uint32_t>({left, 7 + row, 255}), 2, 3);
            endOfRow();
            x = 0;
            break;
        case 2: // jumps across and up, a run to the row's very end, no end of row before the picture's end
            if (row % 3 == 0 && x == 0) {
                x = jump(5, 1);
                break;
            }
            // A run holds 255 pixels at most.
            x = encoded(x, std::min<uint32_t>(left, 255), 4, 5);
            // A row wider than 255 pixels takes several runs; its end is dealt with only after the
            // last.
            if (x < width) break;
            if (row + 1 == height) {
                runs.bytes += std::string("\0\x01", 2);
                row = height;
            } else {
                endOfRow();
                x = 0;
            }
            break;
        default: // the end of the picture at once: all of it index 0's colour
            runs.bytes += std::string("\0\x01", 2);
            row = height;
            break;
        }
    }
    // Kind 0 ends each of its rows but not the picture, so that code is added here.
    if (kind == 0) runs.bytes += std::string("\0\x01", 2);
    return runs;
}

// `bits` must be 4 or 8, which also settles the compression number, 2 or 1. Rows are stored from
// the bottom up, as run lengths require.
BmpFile WriteRunLengthBmp(uint32_t bits, uint32_t width, uint32_t height, int kind, const std::string& name)
{
    BmpFile file;
    file.name = name;
    const Runs runs = RunsOf(bits, width, height, kind);
    const uint32_t entries = bits == 4 ? 16 : 256;
    const BmpPalette palette = PaletteOf(entries);
    std::string table;
    for (const auto& colour : palette.colours)
        table += std::string{static_cast<char>(colour[2]), static_cast<char>(colour[1]), static_cast<char>(colour[0]), '\0'};
    const uint32_t masks[4] = {};
    // The size of the runs cannot be worked out from the sides, so the header has to state it.
    const std::string info = InfoHeader(40, static_cast<int32_t>(width), static_cast<int32_t>(height), bits,
                                        bits == 8 ? 1 : 2, static_cast<uint32_t>(runs.bytes.size()), entries, masks);
    const uint32_t pixelsAt = static_cast<uint32_t>(14 + info.size() + table.size());
    file.bytes = "BM" + Le32(static_cast<uint32_t>(pixelsAt + runs.bytes.size())) + Le32(0) + Le32(pixelsAt) + info +
                 table + runs.bytes;
    file.picture.read = true;
    file.picture.width = width;
    file.picture.height = height;
    for (const auto& row : runs.indices)
        for (const int index : row) {
            const auto& colour = palette.colours[static_cast<size_t>(std::max(index, 0))];
            file.picture.rgba.insert(file.picture.rgba.end(), {colour[0], colour[1], colour[2], 255});
        }
    return file;
}

} // namespace

// A short selection for a size the caller chooses: plain bitmaps of 8 and 24 bits, and run lengths
// of 8 and 4 bits.
std::vector<BmpFile> SoundBmpsOfSize(uint32_t width, uint32_t height)
{
    const auto size = ", " + std::to_string(width) + " x " + std::to_string(height);
    std::vector<BmpFile> files;
    for (const uint32_t bits : {8u, 24u}) {
        BmpLayout layout;
        layout.bits = bits, layout.width = width, layout.height = height;
        layout.name = std::to_string(bits) + " bits" + size;
        files.push_back(WriteBmp(layout));
    }
    files.push_back(WriteRunLengthBmp(8, width, height, 0, "run lengths of 8 bits, runs and absolute runs" + size));
    files.push_back(WriteRunLengthBmp(4, width, height, 1, "run lengths of 4 bits, rows and the picture ended early" + size));
    return files;
}

// Three groups: every header with every depth, the colour masks with each header that can go with
// them, and the run lengths. The names tell header, depth, masks, direction and size, so a file
// can be found again from its name.
std::vector<BmpFile> SoundBmps()
{
    std::vector<BmpFile> files;
    const auto name = [](const BmpLayout& layout) {
        return std::to_string(layout.header) + "-byte header, " + std::to_string(layout.bits) + " bits" +
               (layout.compression == 3 ? ", colour masks" : layout.compression == 6 ? ", colour and alpha masks" : "") +
               (layout.topDown ? ", top down" : "") + ", " + std::to_string(layout.width) + " x " + std::to_string(layout.height);
    };
    for (const uint32_t header : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        for (const uint32_t bits : {1u, 4u, 8u, 16u, 24u, 32u})
            for (const bool topDown : {false, true}) {
                if (topDown && header <= 16) continue; // their sizes are unsigned
                BmpLayout layout;
                layout.header = header, layout.bits = bits, layout.topDown = topDown;
                layout.name = name(layout);
                files.push_back(WriteBmp(layout));
            }
    const struct {
        uint32_t bits, compression;
        uint32_t masks[4];
    } masked[] = {
        {16, 3, {0xf800, 0x07e0, 0x001f, 0}},
        {16, 3, {0x0f00, 0x00f0, 0x000f, 0}},
        {16, 6, {0x0f00, 0x00f0, 0x000f, 0xf000}},
        {32, 3, {0xff000000u, 0x00ff0000, 0x0000ff00, 0}},
        {32, 3, {0x3ff00000, 0x000ffc00, 0x000003ff, 0}},
        {32, 6, {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000u}},
    };
    // Headers of 12, 16 and 64 bytes are left out, since InfoHeader and WriteBmp have no place for
    // masks with them.
    for (const uint32_t header : {40u, 52u, 56u, 108u, 124u})
        for (const auto& mask : masked) {
            BmpLayout layout;
            layout.header = header, layout.bits = mask.bits, layout.compression = mask.compression;
            std::copy(std::begin(mask.masks), std::end(mask.masks), layout.masks);
            // Alpha masks are kept by a 40-byte header's fourth mask or a larger header.
            if (mask.compression == 6 && header != 40) layout.compression = 3;
            // A 52-byte header has no room for the alpha mask, so it is cleared and the expected
            // picture is opaque.
            if (header == 52) layout.masks[3] = 0;
            layout.name = name(layout);
            files.push_back(WriteBmp(layout));
        }
    // 255 pixels is the longest single run, and 1 x 1 leaves no room for an absolute run. Two
    // depths, four kinds and three sizes make 24 files.
    for (const uint32_t bits : {8u, 4u})
        for (int kind = 0; kind < 4; ++kind) {
            static const char* const kinds[] = {"runs and odd absolute runs in every row",
                                                "rows ended early, the picture ended early",
                                                "jumps, a run to the row's end, the picture ended on its last row",
                                                "the picture ended at once"};
            for (const auto& size : {std::pair<uint32_t, uint32_t>{45, 31}, {1, 1}, {255, 3}})
                files.push_back(WriteRunLengthBmp(bits, size.first, size.second, kind,
                                                  "run lengths of " + std::to_string(bits) + " bits, " + kinds[kind] +
                                                      ", " + std::to_string(size.first) + " x " +
                                                      std::to_string(size.second)));
        }
    return files;
}

} // namespace vxtest
