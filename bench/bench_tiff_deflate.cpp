// Decoding deflate and PixarLog TIFFs of 2048 x 1536 in each layout (tiles,
// strips read row by row, the old deflate tag, planes apart with a
// predictor, 16-bit tiles, PixarLog strips): our decoder, which inflates
// each unit to its stream's end to check it before libtiff decodes it,
// against libtiff's own whole-picture reader (TIFFReadRGBAImageOriented) on
// the same file, which checks nothing. Both turn the samples into 8-bit
// pixels; ours hands rows on where libtiff fills a raster.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include "BenchReport.h"
#include "core/ImageDecode.h"

namespace {

// Both sides are multiples of the tile size 256 and the strip height 8: a plane has 8 x 6 tiles or
// 192 strips, and none is cut short.
constexpr uint32_t kWidth = 2048, kHeight = 1536;

// A non-zero tile selects square tiles of that side, and rowsPerStrip is then not used. A
// predictor of 1 means none.
struct Layout {
    const char* name;
    uint16_t samples, bits, compression, planar, predictor;
    uint32_t rowsPerStrip, tile;
};

const Layout kLayouts[] = {
    {"deflate_rgb_tiles", 3, 8, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_CONTIG, 1, 0, 256},
    {"deflate_rgb_strips_rows", 3, 8, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_CONTIG, 1, 8, 0},
    {"old_deflate_grey_strips", 1, 8, COMPRESSION_DEFLATE, PLANARCONFIG_CONTIG, 1, 8, 0},
    {"deflate_rgb_planes_predictor", 3, 8, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_SEPARATE, PREDICTOR_HORIZONTAL, 8, 0},
    {"deflate_grey16_tiles", 1, 16, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_CONTIG, 1, 0, 256},
    {"pixarlog_rgb_strips", 3, 8, COMPRESSION_PIXARLOG, PLANARCONFIG_CONTIG, 1, 8, 0},
};

// A repeatable test picture: a slope in x and y, shifted per sample, plus steps between blocks of
// 64 x 48, wrapped to a byte. For x = 100, y = 100, sample 1 it is 300 + 500 + 40 + (1 ^ 2) * 9 =
// 867, which wraps to 99.
uint8_t Level(uint32_t x, uint32_t y, uint32_t sample)
{
    return static_cast<uint8_t>((x * 3 + y * 5 + sample * 40 + ((x / 64) ^ (y / 48)) * 9) & 0xff);
}

// Writes the picture in the given layout and returns the file's bytes. The file stays on disk as
// well, since libtiff's reader opens it by path while our decoder takes the bytes.
std::string Write(const Layout& layout, const std::filesystem::path& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) std::abort();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    // Has to follow the compression tag, because libtiff knows the predictor tag only once a codec
    // that has it is chosen.
    if (layout.predictor != 1) TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.predictor);
    const bool apart = layout.planar == PLANARCONFIG_SEPARATE;
    // With planes apart, a tile or strip holds one sample per pixel and the plane loop supplies
    // the sample number; otherwise the samples lie interleaved in one plane.
    const uint32_t perPixel = apart ? 1 : layout.samples;
    const uint32_t sampleBytes = layout.bits / 8;
    const auto put = [&](std::vector<uint8_t>& data, uint32_t x, uint32_t y, uint32_t sample) {
        const uint8_t level = Level(x, y, sample);
        data.push_back(level);
        // A 16-bit sample repeats the level in both bytes, so it is level * 257 in either byte
        // order: 201 becomes 51657.
        if (sampleBytes == 2) data.push_back(level);
    };
    const uint32_t planes = apart ? layout.samples : 1;
    if (layout.tile != 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tile);
        for (uint32_t plane = 0; plane < planes; ++plane)
            for (uint32_t y0 = 0; y0 < kHeight; y0 += layout.tile)
                for (uint32_t x0 = 0; x0 < kWidth; x0 += layout.tile) {
                    std::vector<uint8_t> data;
                    // Fills the whole tile with no check against the picture's edge, which holds
                    // because the picture is a whole number of tiles. An RGB tile takes 256 * 256
                    // * 3 = 196608 bytes.
                    for (uint32_t y = y0; y < y0 + layout.tile; ++y)
                        for (uint32_t x = x0; x < x0 + layout.tile; ++x)
                            for (uint32_t s = 0; s < perPixel; ++s) put(data, x, y, apart ? plane : s);
                    TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, x0, y0, 0, static_cast<uint16_t>(plane)), data.data(),
                                         static_cast<tmsize_t>(data.size()));
                }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        for (uint32_t plane = 0; plane < planes; ++plane)
            for (uint32_t y0 = 0; y0 < kHeight; y0 += layout.rowsPerStrip) {
                std::vector<uint8_t> data;
                // The test against kHeight would shorten the last strip if the height were not a
                // multiple of rowsPerStrip.
                for (uint32_t y = y0; y < y0 + layout.rowsPerStrip && y < kHeight; ++y)
                    for (uint32_t x = 0; x < kWidth; ++x)
                        for (uint32_t s = 0; s < perPixel; ++s) put(data, x, y, apart ? plane : s);
                TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y0, static_cast<uint16_t>(plane)), data.data(),
                                      static_cast<tmsize_t>(data.size()));
            }
    }
    // Closing writes out the directory and what is still buffered, so it must come before the file
    // is read back.
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps every row, as a slot's volume does.
class KeptRows final : public ImageRowTarget {
public:
    // Sets the row size that Row depends on, so it has to be called first. The sizes are computed
    // in 64 bits; an RGB picture here takes 6144 bytes per row and 9437184 in all.
    bool Begin(uint32_t width, uint32_t height, int channels, bool) override
    {
        rowBytes_ = uint64_t{width} * static_cast<uint64_t>(channels);
        pixels_.resize(rowBytes_ * height);
        return true;
    }
    // Places the row by its number, so the order of arrival does not matter. Nothing checks the
    // range: y must be below the height given to Begin, and samples must hold a full row.
    bool Row(uint32_t y, const uint8_t* samples) override
    {
        std::copy(samples, samples + rowBytes_, pixels_.begin() + static_cast<std::ptrdiff_t>(y * rowBytes_));
        return true;
    }
    const uint8_t* Data() const { return pixels_.data(); }

private:
    uint64_t rowBytes_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace

int main()
{
    // Turns off libtiff's warnings for the whole process, so they neither clutter the output nor
    // cost time in the runs.
    TIFFSetWarningHandler(nullptr);
    const auto path = std::filesystem::temp_directory_path() / ("voxlume-bench-deflate-" + std::to_string(::getpid()) + ".tif");
    for (const Layout& layout : kLayouts) {
        const std::string bytes = Write(layout, path);
        // One 32-bit RGBA value per pixel, allocated outside the timed body and reused by each of
        // libtiff's runs.
        std::vector<uint32_t> raster(uint64_t{kWidth} * kHeight);
        const auto [ours, ref] = vxbench::PairedMedianSeconds(
            7,
            [&] {
                KeptRows rows;
                // Any verdict other than Decoded aborts, so a failed decode never counts as a fast
                // run.
                if (DecodeImageRows(bytes, ImageFormat::Tiff, &rows).verdict != ImageVerdict::Decoded) std::abort();
                benchmark::DoNotOptimize(rows.Data());
            },
            [&] {
                // Opening and closing the file are part of libtiff's time.
                TIFF* tiff = TIFFOpen(path.c_str(), "r");
                // Top-left orientation puts the top row first. The last argument, 0, tells libtiff
                // not to stop at the first read error.
                if (!tiff || !TIFFReadRGBAImageOriented(tiff, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0))
                    std::abort();
                TIFFClose(tiff);
                benchmark::DoNotOptimize(raster.data());
            });
        vxbench::Report(std::string("tiff_") + layout.name, ours, ref,
                        {{"size", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                         {"file_bytes", std::to_string(bytes.size())},
                         {"ref", "libtiff_TIFFReadRGBAImageOriented"}});
    }
    // Every layout was written over the same path, so one removal is enough.
    std::filesystem::remove(path);
    return 0;
}
