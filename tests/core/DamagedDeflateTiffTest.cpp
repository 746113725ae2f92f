// Deflate and PixarLog TIFFs whose strips or tiles hold damaged streams.
//
// libtiff inflates a unit only until its bytes are full and never reaches the
// check value (adler32) at the end of the stream; libdeflate, which libtiff
// may hand whole units to, takes a stream that would run past the unit for
// one that fits and leaves the unit's last bytes unwritten. Either way a
// damaged unit became a picture. Here every unit's verdict is compared with
// zlib's own of the same unit, inflated to the end of its stream: whatever
// zlib refuses the decoder must refuse, and whatever it decodes must be the
// sound picture.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include "core/ImageDecode.h"
#include "support/SoundImages.h"
#include "support/LimitedChild.h"

namespace {

namespace fs = std::filesystem;

struct Unit {
    uint64_t offset = 0, length = 0;
    // What the unit holds when decoded (before the predictor is undone).
    uint64_t bytes = 0;
};

struct TiffUnits {
    uint16_t compression = 1;
    std::vector<Unit> units;
};

// The units of the file's first directory, as libtiff lists them.
TiffUnits UnitsOf(const std::string& file)
{
    const fs::path path = fs::temp_directory_path() / ("vx-deflate-units-" + std::to_string(::getpid()) + ".tif");
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
    TiffUnits out;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff) {
        uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
        uint32_t width = 0, height = 0, rowsPerStrip = 0, tileWidth = 0, tileLength = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &out.compression);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        const bool tiled = TIFFIsTiled(tiff);
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength);
        const uint32_t count = TIFFNumberOfStrips(tiff) + (tiled ? TIFFNumberOfTiles(tiff) - TIFFNumberOfStrips(tiff) : 0);
        const uint32_t perPlane = count / (planar == PLANARCONFIG_SEPARATE ? samples : 1);
        for (uint32_t unit = 0; unit < count; ++unit) {
            Unit each{TIFFGetStrileOffset(tiff, unit), TIFFGetStrileByteCount(tiff, unit), 0};
            const uint32_t rows = tiled ? tileLength : std::min(rowsPerStrip, height - (unit % perPlane) * rowsPerStrip);
            const uint64_t pixels = uint64_t{tiled ? tileWidth : width} * rows;
            if (out.compression == COMPRESSION_PIXARLOG)
                each.bytes = pixels * (planar == PLANARCONFIG_CONTIG ? samples : 1) * 2;
            else
                each.bytes = static_cast<uint64_t>(tiled ? TIFFTileSize64(tiff) : TIFFVStripSize64(tiff, rows));
            out.units.push_back(each);
        }
        TIFFClose(tiff);
    }
    fs::remove(path);
    return out;
}

// zlib's verdict on a unit: its stream inflated to its end, with the check
// value right, gives exactly the unit's bytes.
bool ZlibTakes(const std::string& file, const Unit& unit, uint64_t* inflated = nullptr)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + unit.offset));
    stream.avail_in = static_cast<uInt>(std::min<uint64_t>(unit.length, file.size() - unit.offset));
    std::vector<Bytef> window(1 << 16);
    int status = Z_OK;
    uint64_t out = 0;
    while (status == Z_OK) {
        stream.next_out = window.data();
        stream.avail_out = static_cast<uInt>(window.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out += window.size() - stream.avail_out;
    }
    inflateEnd(&stream);
    if (inflated) *inflated = out;
    return status == Z_STREAM_END && out == unit.bytes;
}

bool ZlibTakesEveryUnit(const std::string& file, const TiffUnits& units)
{
    return std::all_of(units.units.begin(), units.units.end(), [&](const Unit& unit) { return ZlibTakes(file, unit); });
}

struct Decoded {
    ImageVerdict verdict = ImageVerdict::NotThisFormat;
    std::string detail;
    std::vector<uint8_t> pixels;
};

Decoded Decode(const std::string& file)
{
    DecodedImage image;
    const ImageCheck check = DecodeImage(file, ImageFormat::Tiff, &image);
    Decoded out{check.verdict, check.detail, {}};
    if (check.verdict == ImageVerdict::Decoded) {
        const uint64_t pixels = uint64_t{image.width} * image.height;
        out.pixels.assign(image.rgb.get(), image.rgb.get() + pixels * 3);
        if (image.alpha) out.pixels.insert(out.pixels.end(), image.alpha.get(), image.alpha.get() + pixels);
    }
    return out;
}

vxtest::TiffLayout Layout(const std::string& form, uint16_t photometric, uint16_t samples, uint16_t bits,
                          uint16_t compression, uint16_t planar, uint16_t predictor, uint32_t rowsPerStrip,
                          uint32_t tile, uint32_t width, uint32_t height)
{
    vxtest::TiffLayout layout;
    layout.form = form;
    layout.photometric = photometric;
    layout.samples = samples;
    layout.bits = bits;
    layout.compression = compression;
    layout.planar = planar;
    layout.predictor = predictor;
    layout.rowsPerStrip = rowsPerStrip;
    layout.tileWidth = layout.tileLength = tile;
    layout.width = width;
    layout.height = height;
    return layout;
}

// The layouts whose units libtiff decodes in each of its ways: whole tiles,
// strips of pixels together row by row, the old deflate tag, planes apart
// undoing a predictor, 16-bit tiles, and PixarLog's strips, pixels together
// and planes apart.
std::vector<vxtest::TiffLayout> DeflateLayouts(uint32_t width, uint32_t height)
{
    constexpr uint16_t rgb = PHOTOMETRIC_RGB, grey = PHOTOMETRIC_MINISBLACK;
    constexpr uint16_t together = PLANARCONFIG_CONTIG, apart = PLANARCONFIG_SEPARATE;
    return {
        Layout("RGB 8 bits", rgb, 3, 8, COMPRESSION_ADOBE_DEFLATE, together, 1, 0, 16, width, height),
        Layout("RGB 8 bits", rgb, 3, 8, COMPRESSION_ADOBE_DEFLATE, together, 1, 8, 0, width, height),
        Layout("grey 8 bits", grey, 1, 8, COMPRESSION_DEFLATE, together, 1, 8, 0, width, height),
        Layout("RGB 8 bits", rgb, 3, 8, COMPRESSION_ADOBE_DEFLATE, apart, PREDICTOR_HORIZONTAL, 8, 0, width, height),
        Layout("grey 16 bits", grey, 1, 16, COMPRESSION_ADOBE_DEFLATE, together, 1, 0, 16, width, height),
        Layout("RGB 8 bits", rgb, 3, 8, COMPRESSION_PIXARLOG, together, 1, 8, 0, width, height),
        Layout("RGB 8 bits", rgb, 3, 8, COMPRESSION_PIXARLOG, apart, 1, 8, 0, width, height),
    };
}

// A sound file of each layout is read as libtiff's own reader reads it, and
// each unit is one zlib takes.
TEST(DamagedImageDeflate, SoundFilesOfEveryLayoutReadWhole)
{
    for (const vxtest::TiffLayout& layout : DeflateLayouts(48, 32)) {
        SCOPED_TRACE(layout.Name());
        const std::string file = vxtest::WriteTiffLayout(layout);
        ASSERT_FALSE(file.empty());
        const TiffUnits units = UnitsOf(file);
        ASSERT_FALSE(units.units.empty());
        EXPECT_TRUE(ZlibTakesEveryUnit(file, units));
        const Decoded ours = Decode(file);
        EXPECT_EQ(ours.verdict, ImageVerdict::Decoded) << ours.detail;
        const vxtest::RgbaPicture theirs = vxtest::LibtiffPicture(file);
        ASSERT_TRUE(theirs.read);
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < theirs.rgba.size(); i += 4) rgb.insert(rgb.end(), &theirs.rgba[i], &theirs.rgba[i + 3]);
        EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), ours.pixels.begin(), ours.pixels.begin() + rgb.size()));
    }
}

uint8_t Sample(uint32_t x, uint32_t y, uint32_t plane)
{
    return static_cast<uint8_t>((x * 7 + y * 13 + plane * 101 + x * y) & 0xff);
}

enum class UnitKind { Tiles, PlanesApart, StripsRowByRow };

struct CraftedTiff {
    std::string bytes;
    // The picture the sound units give, RGB rows top first.
    std::vector<uint8_t> rgb;
    // The streams as zlib sees them: what each inflates to.
    std::vector<Unit> units;
};

// A 40 x 20 deflate TIFF (grey in 16 x 16 tiles, RGB in strips of 8 rows
// with planes apart, or grey in strips of 8 rows) whose every unit is a zlib
// stream of the unit's sound bytes followed by `change` more bytes (the
// stream ends `-change` bytes early when negative), its check value made
// wrong when asked, and each stream then changed by `mangle` (a unit of
// stream `unit`, as the file lists it).
CraftedTiff Crafted(UnitKind kind, int change, bool wrongCheck,
                    const std::function<void(uint32_t unit, std::vector<uint8_t>& stream)>& mangle = {},
                    bool lastStripWhole = false)
{
    constexpr uint32_t width = 40, height = 20, tile = 16, stripRows = 8;
    const uint16_t samples = kind == UnitKind::PlanesApart ? 3 : 1;
    const fs::path path = fs::temp_directory_path() / ("vx-deflate-crafted-" + std::to_string(::getpid()) + ".tif");
    CraftedTiff out;
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return out;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, samples == 3 ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    if (kind == UnitKind::Tiles) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
    }
    const auto write = [&](uint32_t unit, uint32_t x0, uint32_t y0, uint32_t across, uint32_t down, uint32_t plane) {
        std::vector<uint8_t> raw;
        for (uint32_t y = y0; y < y0 + down; ++y)
            for (uint32_t x = x0; x < x0 + across; ++x) raw.push_back(Sample(x, y, plane));
        // A writer may code the last strip whole, its rows past the
        // picture's end included.
        if (lastStripWhole && kind != UnitKind::Tiles && y0 + down == height)
            for (uint32_t y = height; y < y0 + stripRows; ++y)
                for (uint32_t x = x0; x < x0 + across; ++x) raw.push_back(Sample(x, y, plane));
        const uint64_t bytes = raw.size();
        if (change > 0)
            for (int i = 0; i < change; ++i) raw.push_back(static_cast<uint8_t>(i * 37 + 5));
        else
            raw.resize(raw.size() - static_cast<size_t>(-change));
        std::vector<uint8_t> stream(compressBound(static_cast<uLong>(raw.size())));
        uLongf length = static_cast<uLongf>(stream.size());
        compress2(stream.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 6);
        stream.resize(length);
        if (wrongCheck) stream.back() ^= 0x01;
        if (mangle) mangle(unit, stream);
        out.units.push_back({0, stream.size(), bytes});
        if (kind == UnitKind::Tiles)
            TIFFWriteRawTile(tiff, unit, stream.data(), static_cast<tmsize_t>(stream.size()));
        else
            TIFFWriteRawStrip(tiff, unit, stream.data(), static_cast<tmsize_t>(stream.size()));
    };
    uint32_t unit = 0;
    if (kind == UnitKind::Tiles) {
        for (uint32_t y = 0; y < height; y += tile)
            for (uint32_t x = 0; x < width; x += tile) write(unit++, x, y, tile, tile, 0);
    } else {
        for (uint32_t plane = 0; plane < samples; ++plane)
            for (uint32_t y = 0; y < height; y += stripRows) write(unit++, 0, y, width, std::min(stripRows, height - y), plane);
    }
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    out.bytes.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(path);
    const TiffUnits listed = UnitsOf(out.bytes);
    for (size_t i = 0; i < out.units.size() && i < listed.units.size(); ++i) out.units[i].offset = listed.units[i].offset;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 3; ++c) out.rgb.push_back(Sample(x, y, samples == 3 ? c : 0));
    return out;
}

// A unit whose stream runs past the unit or ends early, or whose check value
// is wrong, is refused, naming the unit: zlib's own inflate of that unit
// says it does not hold the unit's bytes. The same units made sound decode
// to their pixels.
TEST(DamagedImageDeflate, AUnitWhoseStreamRunsPastItOrEndsEarlyIsRefused)
{
    struct Case {
        int change;
        bool wrongCheck;
    };
    // Past by one byte (zlib fills the unit and never sees the rest), past
    // by more than libdeflate leaves unwritten, early by one and by many.
    const Case cases[] = {{0, false}, {1, false}, {300, false}, {5000, false}, {-1, false}, {-100, false}, {0, true}};
    for (const UnitKind kind : {UnitKind::Tiles, UnitKind::PlanesApart, UnitKind::StripsRowByRow})
        for (const Case& each : cases) {
            SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(kind) << ", " << each.change
                                            << " bytes more, check value " << (each.wrongCheck ? "wrong" : "right"));
            const CraftedTiff crafted = Crafted(kind, each.change, each.wrongCheck);
            ASSERT_FALSE(crafted.bytes.empty());
            const bool sound = each.change == 0 && !each.wrongCheck;
            for (const Unit& unit : crafted.units) {
                uint64_t inflated = 0;
                EXPECT_EQ(ZlibTakes(crafted.bytes, unit, &inflated), sound);
                if (!each.wrongCheck) EXPECT_EQ(static_cast<int64_t>(inflated), static_cast<int64_t>(unit.bytes) + each.change);
            }
            const Decoded ours = Decode(crafted.bytes);
            if (sound) {
                ASSERT_EQ(ours.verdict, ImageVerdict::Decoded) << ours.detail;
                EXPECT_EQ(ours.pixels, crafted.rgb);
                continue;
            }
            EXPECT_EQ(ours.verdict, ImageVerdict::Damaged);
            const std::string unitName = kind == UnitKind::Tiles ? "deflate data of tile 0" : "deflate data of strip 0";
            EXPECT_NE(ours.detail.find(unitName), std::string::npos) << ours.detail;
        }
}

// The layout's file of a picture of smooth ramps, as real pictures are: its
// streams are mostly matches, where a flipped bit changes a length or a
// distance and the stream runs on past its unit (random samples, as the
// sound files above hold, are coded as literals, whose flips zlib finds at
// the stream's end, which libtiff reaches then).
std::string SmoothTiff(const vxtest::TiffLayout& layout)
{
    const fs::path path = fs::temp_directory_path() / ("vx-deflate-smooth-" + std::to_string(::getpid()) + ".tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.predictor);
    const bool apart = layout.planar == PLANARCONFIG_SEPARATE;
    const uint32_t perPixel = apart ? 1 : layout.samples, planes = apart ? layout.samples : 1;
    const auto put = [&](std::vector<uint8_t>& data, uint32_t x, uint32_t y, uint32_t sample) {
        const auto level = static_cast<uint8_t>((x / 3 + y / 2 + sample * 60 + ((x / 40) ^ (y / 30)) * 8) & 0xff);
        data.push_back(level);
        if (layout.bits == 16) data.push_back(level);
    };
    const uint32_t across = layout.tileWidth != 0 ? layout.tileWidth : layout.width;
    const uint32_t down = layout.tileWidth != 0 ? layout.tileLength : layout.rowsPerStrip;
    if (layout.tileWidth != 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tileWidth);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tileLength);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
    }
    for (uint32_t plane = 0; plane < planes; ++plane)
        for (uint32_t y0 = 0; y0 < layout.height; y0 += down)
            for (uint32_t x0 = 0; x0 < layout.width; x0 += across) {
                std::vector<uint8_t> data;
                const uint32_t rows = layout.tileWidth != 0 ? down : std::min(down, layout.height - y0);
                for (uint32_t y = y0; y < y0 + rows; ++y)
                    for (uint32_t x = x0; x < x0 + across; ++x)
                        for (uint32_t sample = 0; sample < perPixel; ++sample) put(data, x, y, apart ? plane : sample);
                const auto p = static_cast<uint16_t>(plane);
                if (layout.tileWidth != 0)
                    TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, x0, y0, 0, p), data.data(), static_cast<tmsize_t>(data.size()));
                else
                    TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y0, p), data.data(), static_cast<tmsize_t>(data.size()));
            }
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    fs::remove(path);
    return bytes;
}

// Bits of a file's compressed data flipped, one at a time (a spread sample
// of a small file's and of a 640 x 480 one's, and bits of the last bytes of
// some units): where zlib refuses a unit the decoder refuses the file, and
// whatever it decodes is the sound picture.
TEST(DamagedImageDeflate, EveryFlipInTheDataDecodesToTheSoundPictureOrIsRefused)
{
    struct Size {
        uint32_t width, height;
        size_t flips;
    };
    // Tiles of 16 are whole: libtiff's own reader (the sound picture's
    // reference above) skews clipped 16-bit tiles.
    const size_t slowed = vxtest::RunsSlowed() ? 4 : 1;
    const Size sizes[] = {{48, 32, 100 / slowed}, {640, 480, 20 / slowed}};
    for (const Size& size : sizes)
        for (const vxtest::TiffLayout& layout : DeflateLayouts(size.width, size.height)) {
            SCOPED_TRACE(layout.Name() + ", " + std::to_string(size.width) + " x " + std::to_string(size.height));
            const std::string sound = SmoothTiff(layout);
            ASSERT_FALSE(sound.empty());
            const TiffUnits units = UnitsOf(sound);
            ASSERT_TRUE(ZlibTakesEveryUnit(sound, units));
            const Decoded picture = Decode(sound);
            ASSERT_EQ(picture.verdict, ImageVerdict::Decoded) << picture.detail;
            // The bits of the units' data, in file order.
            std::vector<uint64_t> bits;
            for (const Unit& unit : units.units)
                for (uint64_t bit = unit.offset * 8; bit < (unit.offset + unit.length) * 8; ++bit) bits.push_back(bit);
            std::vector<uint64_t> flips;
            for (size_t i = 0; i < size.flips && !bits.empty(); ++i)
                flips.push_back(bits[(i * 2654435761u + 17) % bits.size()]);
            // And in the last bytes of some units, where the check value
            // lies that libtiff never reads.
            const size_t every = std::max<size_t>(units.units.size() * slowed / 6, 1);
            for (size_t u = every / 2; u < units.units.size(); u += every) {
                const Unit& unit = units.units[u];
                for (uint64_t bit = (unit.offset + unit.length) * 8 - 48; bit < (unit.offset + unit.length) * 8; bit += 9)
                    flips.push_back(bit);
            }
            size_t refused = 0, alike = 0;
            for (const uint64_t bit : flips) {
                std::string damaged = sound;
                damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
                const Decoded ours = Decode(damaged);
                const bool zlibTakes = ZlibTakesEveryUnit(damaged, units);
                if (ours.verdict == ImageVerdict::Decoded) {
                    ++alike;
                    EXPECT_TRUE(zlibTakes) << "bit " << bit << " decoded, where zlib refuses a unit";
                    EXPECT_TRUE(ours.pixels == picture.pixels) << "bit " << bit << " decoded to other pixels";
                } else {
                    ++refused;
                    EXPECT_EQ(ours.verdict, ImageVerdict::Damaged) << "bit " << bit;
                    EXPECT_FALSE(zlibTakes) << "bit " << bit << " refused (" << ours.detail << "), where zlib takes every unit";
                }
            }
            EXPECT_GT(refused, 0u);
            RecordProperty(layout.Name() + " " + std::to_string(size.width), std::to_string(refused) + " refused, " +
                                                                                 std::to_string(alike) + " alike");
        }
}

} // namespace

namespace {

// The same picture of the layout written again with no coding.
std::string PlainTwin(vxtest::TiffLayout layout)
{
    layout.compression = COMPRESSION_NONE;
    layout.predictor = PREDICTOR_NONE;
    return vxtest::WriteTiffLayout(layout);
}

} // namespace

// Deflate layouts the flip sweep does not make, each sound: bits stored in
// the other fill order (which libtiff reverses before the coder sees them,
// as the unit's check must), the horizontal predictor of 16-bit samples
// together and planes apart, tiles and strips alike. (Floating samples are
// no picture here, whatever their coding.) Each reads as the same
// picture written with no coding does.
TEST(DamagedImageDeflate, SoundFilesOfTheOtherFillOrderAndOf16BitPredictorsReadAsTheirPlainTwin)
{
    constexpr uint16_t grey = PHOTOMETRIC_MINISBLACK, rgb = PHOTOMETRIC_RGB;
    constexpr uint16_t together = PLANARCONFIG_CONTIG, apart = PLANARCONFIG_SEPARATE;
    std::vector<vxtest::TiffLayout> layouts;
    for (const uint32_t tile : {0u, 16u}) {
        const uint32_t strip = tile == 0 ? 8 : 0;
        for (const uint16_t compression : {uint16_t{COMPRESSION_ADOBE_DEFLATE}, uint16_t{COMPRESSION_DEFLATE}}) {
            vxtest::TiffLayout reversed = Layout("grey 8 bits", grey, 1, 8, compression, together, 1, strip, tile, 45, 31);
            reversed.fillOrder = FILLORDER_LSB2MSB;
            layouts.push_back(reversed);
        }
        layouts.push_back(Layout("grey 16 bits", grey, 1, 16, COMPRESSION_ADOBE_DEFLATE, together,
                                 PREDICTOR_HORIZONTAL, strip, tile, 45, 31));
        layouts.push_back(Layout("RGB 16 bits", rgb, 3, 16, COMPRESSION_ADOBE_DEFLATE, apart, PREDICTOR_HORIZONTAL,
                                 strip, tile, 45, 31));
    }
    for (const vxtest::TiffLayout& layout : layouts) {
        SCOPED_TRACE(layout.Name());
        const std::string file = vxtest::WriteTiffLayout(layout);
        EXPECT_FALSE(file.empty());
        if (file.empty()) continue;
        const Decoded ours = Decode(file), plain = Decode(PlainTwin(layout));
        EXPECT_EQ(plain.verdict, ImageVerdict::Decoded) << plain.detail;
        EXPECT_EQ(ours.verdict, ImageVerdict::Decoded) << ours.detail;
        EXPECT_EQ(ours.pixels, plain.pixels);
    }
}

// Units whose stream is sound but whose listed length is not the stream's:
// bytes after the stream's end (a writer's padding), and a last strip coded
// with the rows of a whole strip, read as the sound picture; a length shorter than the stream, a unit of no bytes and a bit
// flipped in the stream's two header bytes or in its check value's last
// byte are refused, naming the unit.
TEST(DamagedImageDeflate, AUnitsLengthAndHeaderAreHeldToItsStream)
{
    struct Case {
        const char* name;
        bool sound;
        std::function<void(uint32_t, std::vector<uint8_t>&)> mangle;
        bool lastStripWhole = false;
    };
    std::vector<Case> cases = {
        {"3 bytes after the stream", true, [](uint32_t, auto& s) { s.insert(s.end(), {0x00, 0xff, 0x5a}); }},
        {"300 bytes after the stream", true, [](uint32_t, auto& s) { s.insert(s.end(), 300, 0x77); }},
        {"the last strip coded whole", true, {}, true},
        {"a length one byte short", false, [](uint32_t unit, auto& s) { if (unit == 0) s.pop_back(); }},
        {"a length of half the stream", false, [](uint32_t unit, auto& s) { if (unit == 0) s.resize(s.size() / 2); }},
        {"a unit of no bytes", false, [](uint32_t unit, auto& s) { if (unit == 0) s.clear(); }},
        {"the last byte of the check value flipped", false, [](uint32_t unit, auto& s) { if (unit == 0) s.back() ^= 0x80; }},
    };
    for (int bit = 0; bit < 16; ++bit)
        cases.push_back({"bit of the header flipped", false,
                         [bit](uint32_t unit, auto& s) { if (unit == 0) s[bit / 8] ^= static_cast<uint8_t>(1 << bit % 8); }});
    for (const UnitKind kind : {UnitKind::Tiles, UnitKind::PlanesApart, UnitKind::StripsRowByRow})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(kind) << ": " << c.name << " "
                                            << (&c - cases.data()));
            const CraftedTiff crafted = Crafted(kind, 0, false, c.mangle, c.lastStripWhole);
            ASSERT_FALSE(crafted.bytes.empty());
            const Decoded ours = Decode(crafted.bytes);
            if (c.sound) {
                ASSERT_EQ(ours.verdict, ImageVerdict::Decoded) << ours.detail;
                EXPECT_EQ(ours.pixels, crafted.rgb);
                continue;
            }
            EXPECT_FALSE(ZlibTakes(crafted.bytes, crafted.units[0]));
            EXPECT_EQ(ours.verdict, ImageVerdict::Damaged) << ours.detail;
            const std::string unitName = kind == UnitKind::Tiles ? "tile 0" : "strip 0";
            EXPECT_NE(ours.detail.find(unitName), std::string::npos) << ours.detail;
        }
}
