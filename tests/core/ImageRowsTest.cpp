// Pictures decoded row by row, in the samples their decoder gives, come out
// as the whole-picture readers read them, whatever the layout: TIFFs of
// every depth and photometric written by libtiff (strips, tiles, planes kept
// apart, stored bottom up or mirrored) as libtiff's picture reader turns
// them, PNGs of every colour type as the toolkit reads them. The same
// files read as stack slices give each channel of those pixels, straight
// into the volume, with and without reduction.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "core/DF3Frame.h"
#include "core/ImageFile.h"
#include "core/VoxelBlock.h"
#include "support/DamagedImages.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace imagerows {

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 37, kHeight = 23;

uint8_t Level(uint32_t x, uint32_t y, int sample) { return static_cast<uint8_t>((x * 7 + y * 31 + sample * 85 + 3) & 0xff); }

// A TIFF written by libtiff: the fields set by `setUp`, then rows of
// `samples` samples of `bits` bits made by Level (16-bit samples repeat the
// byte), stored as strips, tiles or planes as the fields say.
struct TiffForm {
    std::string name;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint32_t rowsPerStrip = 5;
    uint32_t tile = 0; // tile width and length, 0 for strips
    bool alpha = false;
    bool palette = false;
    int tolerance = 0;
};

std::string WriteTiff(const fs::path& file, const TiffForm& form)
{
    TIFF* tiff = TIFFOpen(file.string().c_str(), "w");
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, form.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, form.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, form.orientation);
    if (form.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
        if (form.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (form.compression == COMPRESSION_LZW || form.compression == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (form.alpha) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (form.palette) {
        std::vector<uint16_t> red(1u << form.bits), green(1u << form.bits), blue(1u << form.bits);
        for (size_t i = 0; i < red.size(); ++i) {
            red[i] = static_cast<uint16_t>(((i * 53) & 0xff) * 257);
            green[i] = static_cast<uint16_t>((255 - ((i * 17) & 0xff)) * 257);
            blue[i] = static_cast<uint16_t>(((i * 101 + 9) & 0xff) * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (form.tile != 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, form.tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, form.tile);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, form.rowsPerStrip);
    }
    const uint16_t planes = form.planar == PLANARCONFIG_SEPARATE ? form.samples : 1;
    const uint16_t perPixel = form.planar == PLANARCONFIG_SEPARATE ? 1 : form.samples;
    // Every sample's bits packed from the top of each row, as TIFF keeps them.
    const auto rowOf = [&](uint32_t y, uint16_t plane) {
        std::vector<uint8_t> row((size_t{kWidth} * perPixel * form.bits + 7) / 8, 0);
        for (uint32_t x = 0; x < kWidth; ++x)
            for (uint16_t s = 0; s < perPixel; ++s) {
                const uint8_t level = Level(x, y, plane + s);
                const size_t index = size_t{x} * perPixel + s;
                if (form.bits == 8) row[index] = level;
                else if (form.bits == 16) row[2 * index] = row[2 * index + 1] = level;
                else {
                    const uint32_t value = level >> (8 - form.bits);
                    const size_t bit = index * form.bits;
                    row[bit / 8] |= static_cast<uint8_t>(value << (8 - form.bits - bit % 8));
                }
            }
        return row;
    };
    bool written = true;
    if (form.tile == 0) {
        // Whole strips: some coders (JBIG) write no single rows.
        for (uint16_t plane = 0; plane < planes; ++plane)
            for (uint32_t y = 0; y < kHeight; y += form.rowsPerStrip) {
                std::vector<uint8_t> strip;
                for (uint32_t r = y; r < std::min(kHeight, y + form.rowsPerStrip); ++r) {
                    const std::vector<uint8_t> row = rowOf(r, plane);
                    strip.insert(strip.end(), row.begin(), row.end());
                }
                written = written && TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y, plane), strip.data(),
                                                           static_cast<tmsize_t>(strip.size())) >= 0;
            }
    } else {
        const size_t rowBytes = (size_t{form.tile} * perPixel * form.bits + 7) / 8;
        std::vector<uint8_t> tile(rowBytes * form.tile);
        for (uint16_t plane = 0; plane < planes; ++plane)
            for (uint32_t ty = 0; ty < kHeight; ty += form.tile)
                for (uint32_t tx = 0; tx < kWidth; tx += form.tile) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (uint32_t r = 0; r < form.tile && ty + r < kHeight; ++r) {
                        const std::vector<uint8_t> row = rowOf(ty + r, plane);
                        const size_t from = size_t{tx} * perPixel * form.bits / 8;
                        std::copy(row.begin() + static_cast<std::ptrdiff_t>(std::min(from, row.size())),
                                  row.begin() + static_cast<std::ptrdiff_t>(std::min(from + rowBytes, row.size())),
                                  tile.begin() + static_cast<std::ptrdiff_t>(r * rowBytes));
                    }
                    written = written && TIFFWriteTile(tiff, tile.data(), tx, ty, 0, plane) >= 0;
                }
    }
    TIFFClose(tiff);
    return written ? vxtest::ReadFileBytes(file) : std::string();
}

std::vector<TiffForm> TiffForms()
{
    std::vector<TiffForm> forms = {
        {"grey 8 bits"},
        {"grey 1 bit, white is zero", 1, 1, PHOTOMETRIC_MINISWHITE},
        {"grey 4 bits", 1, 4},
        {"grey 16 bits", 1, 16},
        {"RGB", 3, 8, PHOTOMETRIC_RGB},
        {"RGB of 16 bits", 3, 16, PHOTOMETRIC_RGB},
        {"RGB planes kept apart", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE},
        {"RGB in one strip, LZW with a predictor", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_LZW,
         ORIENTATION_TOPLEFT, kHeight},
        {"grey, deflate", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE},
        {"grey stored bottom up", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_NONE,
         ORIENTATION_BOTLEFT},
        {"RGB mirrored", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_NONE, ORIENTATION_TOPRIGHT},
        {"RGB upside down and mirrored", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_PACKBITS,
         ORIENTATION_BOTRIGHT},
        {"RGB in tiles", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 0, 16},
        {"grey in tiles, bottom up", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_LZW,
         ORIENTATION_BOTLEFT, 0, 16},
        {"RGB planes in tiles", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, COMPRESSION_NONE, ORIENTATION_TOPLEFT, 0,
         16},
    };
    TiffForm rgba{"RGBA", 4, 8, PHOTOMETRIC_RGB};
    rgba.alpha = true;
    forms.push_back(rgba);
    TiffForm greyAlpha{"grey and alpha, bottom up", 2, 8, PHOTOMETRIC_MINISBLACK};
    greyAlpha.alpha = true;
    greyAlpha.orientation = ORIENTATION_BOTLEFT;
    forms.push_back(greyAlpha);
    TiffForm greyAlphaApart{"grey and alpha planes kept apart", 2, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_SEPARATE};
    greyAlphaApart.alpha = true;
    forms.push_back(greyAlphaApart);
    TiffForm rgbaApart{"RGBA planes kept apart, in tiles", 4, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE};
    rgbaApart.alpha = true;
    rgbaApart.tile = 16;
    forms.push_back(rgbaApart);
    for (const uint16_t bits : {uint16_t{8}, uint16_t{4}, uint16_t{1}}) {
        TiffForm palette{"palette of " + std::to_string(bits) + " bits", 1, bits, PHOTOMETRIC_PALETTE};
        palette.palette = true;
        forms.push_back(palette);
    }
    // Every coding libtiff writes that this machine's libtiff was built with.
    const TiffForm codings[] = {
        {"bilevel, CCITT group 3", 1, 1, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, COMPRESSION_CCITTFAX3},
        {"bilevel, CCITT group 4", 1, 1, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, COMPRESSION_CCITTFAX4,
         ORIENTATION_TOPLEFT, kHeight},
        {"bilevel, CCITT run lengths", 1, 1, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, COMPRESSION_CCITTRLE},
        {"bilevel, JBIG", 1, 1, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, COMPRESSION_JBIG, ORIENTATION_TOPLEFT,
         kHeight},
        {"grey, LERC", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_LERC},
        {"grey, Zstandard", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_ZSTD},
        {"grey, LZMA", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, COMPRESSION_LZMA},
        {"RGB, WebP", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_WEBP, ORIENTATION_TOPLEFT, kHeight},
    };
    for (const TiffForm& coding : codings)
        if (TIFFIsCODECConfigured(coding.compression)) forms.push_back(coding);
    if (TIFFIsCODECConfigured(COMPRESSION_JPEG)) {
        forms.push_back({"YCbCr, JPEG", 3, 8, PHOTOMETRIC_YCBCR, PLANARCONFIG_CONTIG, COMPRESSION_JPEG,
                         ORIENTATION_TOPLEFT, 16});
        forms.push_back({"RGB, JPEG", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, COMPRESSION_JPEG,
                         ORIENTATION_TOPLEFT, 16});
    }
    return forms;
}

// The TIFF's pixels as libtiff's own picture reader gives them, turned to
// the top left, in the toolkit's image.
wxImage LibtiffImage(const fs::path& file)
{
    TIFF* tiff = TIFFOpen(file.string().c_str(), "r");
    if (!tiff) return wxImage();
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> raster(size_t{width} * height);
    const bool read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1) != 0;
    TIFFClose(tiff);
    if (!read) return wxImage();
    wxImage image(static_cast<int>(width), static_cast<int>(height), false);
    image.InitAlpha();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t pixel = raster[size_t{y} * width + x];
            image.SetRGB(static_cast<int>(x), static_cast<int>(y), static_cast<unsigned char>(TIFFGetR(pixel)),
                         static_cast<unsigned char>(TIFFGetG(pixel)), static_cast<unsigned char>(TIFFGetB(pixel)));
            image.SetAlpha(static_cast<int>(x), static_cast<int>(y), static_cast<unsigned char>(TIFFGetA(pixel)));
        }
    return image;
}

// The pixels as the toolkit's own decoder of the type reads them.
wxImage ToolkitImage(const std::string& bytes, wxBitmapType type)
{
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(stream, type);
    return image;
}

void ExpectSamePixels(const wxImage& ours, const wxImage& theirs, int tolerance)
{
    ASSERT_TRUE(ours.IsOk());
    ASSERT_TRUE(theirs.IsOk());
    ASSERT_EQ(ours.GetWidth(), theirs.GetWidth());
    ASSERT_EQ(ours.GetHeight(), theirs.GetHeight());
    for (int y = 0; y < ours.GetHeight(); ++y)
        for (int x = 0; x < ours.GetWidth(); ++x) {
            ASSERT_NEAR(ours.GetRed(x, y), theirs.GetRed(x, y), tolerance) << x << "," << y;
            ASSERT_NEAR(ours.GetGreen(x, y), theirs.GetGreen(x, y), tolerance) << x << "," << y;
            ASSERT_NEAR(ours.GetBlue(x, y), theirs.GetBlue(x, y), tolerance) << x << "," << y;
            const int alpha = ours.HasAlpha() ? ours.GetAlpha(x, y) : 255;
            if (theirs.HasAlpha()) ASSERT_NEAR(alpha, theirs.GetAlpha(x, y), tolerance) << x << "," << y;
        }
}

// Two slices of the file read as a stack, channel by channel, with and
// without reduction, against the channel of the toolkit's pixels.
void ExpectStackOfTheFile(const fs::path& dir, const std::string& bytes, const std::string& extension,
                          const wxImage& theirs, int tolerance)
{
    for (const int slice : {0, 1}) vxtest::WriteFileBytes(dir / ("slice000" + std::to_string(slice) + extension), bytes);
    const wxString first = wxString::FromUTF8((dir / ("slice0000" + extension)).string());
    for (const uint32_t reduction : {1u, 3u})
        for (int channel = 0; channel < 3; ++channel) {
            SCOPED_TRACE("channel " + std::to_string(channel) + ", every " + std::to_string(reduction) + " pixels");
            DF3Frame_cls frame;
            frame.SetSource(first, first, channel);
            ASSERT_TRUE(frame.ReadHeader(nullptr));
            for (uint32_t& factor : frame.reduction) factor = reduction;
            for (int axis = 0; axis < 2; ++axis)
                frame.dim[axis] = (static_cast<uint32_t>(frame.srcSize[axis]) + reduction - 1) / reduction;
            frame.dim[2] = 2;
            frame.volume = AllocateVoxelBlock(frame.GetVoxelCount());
            frame.allocatedCount = frame.GetVoxelCount();
            ASSERT_TRUE(frame.imgJob.ReadSlice(0, 0));
            for (uint32_t y = 0; y < frame.dim[1]; ++y)
                for (uint32_t x = 0; x < frame.dim[0]; ++x) {
                    const int px = static_cast<int>(x * reduction), py = static_cast<int>(y * reduction);
                    const int want = channel == 0 ? theirs.GetRed(px, py)
                                     : channel == 1 ? theirs.GetGreen(px, py)
                                                    : theirs.GetBlue(px, py);
                    ASSERT_NEAR(frame.volume[frame.GetVoxelIndex(x, y, 0)], want, tolerance) << x << "," << y;
                }
        }
}

TEST(ImageRows, TiffsOfEveryLayoutDecodeAsLibtiffsPictureReaderReadsThem)
{
    vxtest::TempDir dir;
    for (const TiffForm& form : TiffForms()) {
        SCOPED_TRACE(form.name);
        const std::string bytes = WriteTiff(dir / "form.tif", form);
        ASSERT_FALSE(bytes.empty());
        // A lossless coding's pixels are those of the same picture stored
        // uncompressed; a lossy one's, those libtiff reads from the file.
        TiffForm plain = form;
        const bool lossy = form.compression == COMPRESSION_JPEG || form.compression == COMPRESSION_WEBP;
        if (!lossy) plain.compression = COMPRESSION_NONE;
        ASSERT_FALSE(WriteTiff(dir / "plain.tif", plain).empty());
        const wxImage theirs = LibtiffImage(dir / "plain.tif");
        wxImage ours;
        wxString problem;
        ASSERT_TRUE(DecodeImageBytes(ours, bytes, wxBITMAP_TYPE_TIFF, &problem)) << problem;
        ExpectSamePixels(ours, theirs, form.tolerance);
        ExpectStackOfTheFile(dir.Path(), bytes, ".tif", theirs, form.tolerance);
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

// A PNG written by libpng of the colour type and depth, interlaced or not.
std::string WritePng(int colourType, int depth, bool interlaced, bool transparentEntry)
{
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<png_byte>(i * 53), static_cast<png_byte>(255 - i * 17), static_cast<png_byte>(i * 101 + 9)};
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 1 << depth);
    if (transparentEntry) {
        std::vector<png_byte> alphas(1u << std::min(depth, 8), 255);
        alphas[1] = 0;
        alphas[2] = 128;
        png_color_16 grey{};
        grey.gray = 1;
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
    std::vector<std::vector<png_byte>> rows(kHeight, std::vector<png_byte>((size_t{kWidth} * channels * depth + 7) / 8));
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint8_t level = Level(x, y, c);
                const size_t index = size_t{x} * channels + c;
                if (depth == 8) rows[y][index] = level;
                else if (depth == 16) rows[y][2 * index] = rows[y][2 * index + 1] = level;
                else {
                    const size_t bit = index * depth;
                    rows[y][bit / 8] |= static_cast<png_byte>((level >> (8 - depth)) << (8 - depth - bit % 8));
                }
            }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

TEST(ImageRows, PngsOfEveryColourTypeDecodeAsTheToolkitReadsThem)
{
    vxtest::TempDir dir;
    const struct {
        const char* name;
        int colourType, depth;
        bool interlaced, transparent;
    } forms[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey of 16 bits, interlaced", PNG_COLOR_TYPE_GRAY, 16, true, false},
        {"grey with a transparent level", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB, interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette of 4 bits with transparent entries", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = WritePng(form.colourType, form.depth, form.interlaced, form.transparent);
        ASSERT_FALSE(bytes.empty());
        const wxImage theirs = ToolkitImage(bytes, wxBITMAP_TYPE_PNG);
        wxImage ours;
        wxString problem;
        ASSERT_TRUE(DecodeImageBytes(ours, bytes, wxBITMAP_TYPE_PNG, &problem)) << problem;
        ExpectSamePixels(ours, theirs, 0);
        ExpectStackOfTheFile(dir.Path(), bytes, ".png", theirs, 0);
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(ImageRows, BitmapsInRunLengthsDecodeAsTheToolkitReadsThem)
{
    vxtest::TempDir dir;
    for (const uint32_t bits : {8u, 4u}) {
        SCOPED_TRACE(bits);
        const std::string bytes = vxtest::RunLengthBmp(bits);
        const wxImage theirs = ToolkitImage(bytes, wxBITMAP_TYPE_BMP);
        wxImage ours;
        wxString problem;
        ASSERT_TRUE(DecodeImageBytes(ours, bytes, wxBITMAP_TYPE_BMP, &problem)) << problem;
        ExpectSamePixels(ours, theirs, 0);
        ExpectStackOfTheFile(dir.Path(), bytes, ".bmp", theirs, 0);
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

// An icon body of run-length coded indices: what no run reaches is black,
// and all of it opaque where no mask says otherwise. Its transparency was
// left as the memory it was given held.
TEST(ImageRows, AnIconBodyOfRunsIsOpaque)
{
    constexpr uint32_t side = 512;
    const auto little16 = [](uint32_t value) { return std::string{static_cast<char>(value), static_cast<char>(value >> 8)}; };
    const auto little32 = [&](uint32_t value) { return little16(value) + little16(value >> 16); };
    // Each row: 300 pixels of index 1 in two runs, then the end of the row;
    // the rest of it black.
    std::string runs;
    for (uint32_t y = 0; y < side; ++y) runs += std::string("\xff\x01\x2d\x01\x00\x00", 6);
    runs += std::string("\x00\x01", 2);
    const std::string body = little32(40) + little32(side) + little32(2 * side) + little16(1) + little16(8) +
                             little32(1) + little32(static_cast<uint32_t>(runs.size())) + little32(0) + little32(0) +
                             little32(2) + little32(0) + std::string("\0\0\0\0", 4) + std::string("\x32\x64\xc8\0", 4) +
                             runs;
    const std::string icon = little16(0) + little16(1) + little16(1) + std::string(4, '\0') + little16(1) + little16(8) +
                             little32(static_cast<uint32_t>(body.size())) + little32(22) + body;
    wxImage image;
    wxString problem;
    ASSERT_TRUE(DecodeImageBytes(image, icon, wxBITMAP_TYPE_ICO, &problem)) << problem;
    ASSERT_EQ(image.GetWidth(), static_cast<int>(side));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetRed(0, 0), 200);
    EXPECT_EQ(image.GetBlue(299, side - 1), 50);
    EXPECT_EQ(image.GetRed(300, 7), 0);
    uint64_t opaque = 0;
    for (uint64_t i = 0; i < uint64_t{side} * side; ++i) opaque += image.GetAlpha()[i] == 255;
    EXPECT_EQ(opaque, uint64_t{side} * side);
}

} // namespace imagerows
