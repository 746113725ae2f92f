// Pictures decoded row by row, in the samples their decoder gives, come out
// as the libraries' own whole-picture readers read them, whatever the
// layout: every TIFF libtiff writes of its lists of forms, layouts,
// orientations and codings (support/SoundImages.h) as libtiff's picture
// reader turns it, every PNG colour type and depth as the toolkit reads it,
// JPEGs of every sampling and coding as libjpeg decodes them, and bitmaps of
// every header and depth as the picture they were written from. Some of the
// same files read as stack slices give each channel of those pixels, straight
// into the volume, with and without reduction.
#include <cstdint>
#include <filesystem>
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
#include "support/LimitedChild.h"
#include "support/RecordingPresenter.h"
#include "support/SoundImages.h"
#include "support/TestEnv.h"

namespace imagerows {

namespace fs = std::filesystem;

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

// The picture's channel c at (x, y) (3 the alpha).
uint8_t Sample(const vxtest::RgbaPicture& picture, uint32_t x, uint32_t y, int c)
{
    return picture.rgba[(uint64_t{y} * picture.width + x) * 4 + static_cast<uint64_t>(c)];
}

// Two slices of the file read as a stack, channel by channel, with and
// without reduction, against the channel of the reference's pixels.
void ExpectStackOfTheFile(const fs::path& dir, const std::string& bytes, const std::string& extension,
                          const vxtest::RgbaPicture& theirs)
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
                for (uint32_t x = 0; x < frame.dim[0]; ++x)
                    ASSERT_EQ(frame.volume[frame.GetVoxelIndex(x, y, 0)], Sample(theirs, x * reduction, y * reduction, channel))
                        << x << "," << y;
        }
}

// How our decode of the bytes differs from the reference picture: empty
// when it is the same picture (alpha 255 where either has none).
std::string Difference(const std::string& bytes, ImageFormat format, const vxtest::RgbaPicture& theirs)
{
    DecodedImage ours;
    const ImageCheck check = DecodeImage(bytes, format, &ours);
    if (!theirs.read)
        return check.verdict == ImageVerdict::Decoded ? "decoded, where the reference reader refuses it" : "";
    if (check.verdict != ImageVerdict::Decoded)
        return "refused: " + std::string(ImageRefusalText(check, bytes.size()).utf8_str().data());
    if (ours.width != theirs.width || ours.height != theirs.height)
        return "decoded " + std::to_string(ours.width) + " x " + std::to_string(ours.height);
    uint64_t wrong = 0;
    std::string first;
    for (uint32_t y = 0; y < ours.height; ++y)
        for (uint32_t x = 0; x < ours.width; ++x) {
            const uint64_t at = uint64_t{y} * ours.width + x;
            const uint8_t mine[4] = {ours.rgb[3 * at], ours.rgb[3 * at + 1], ours.rgb[3 * at + 2],
                                     ours.alpha ? ours.alpha[at] : uint8_t{255}};
            bool same = true;
            for (int c = 0; c < 4; ++c) same = same && mine[c] == Sample(theirs, x, y, c);
            if (same) continue;
            if (wrong++ == 0) {
                first = " (the first at " + std::to_string(x) + "," + std::to_string(y) + ": ours";
                for (int c = 0; c < 4; ++c) first += " " + std::to_string(mine[c]);
                first += ", theirs";
                for (int c = 0; c < 4; ++c) first += " " + std::to_string(Sample(theirs, x, y, c));
                first += ")";
            }
        }
    if (wrong == 0) return {};
    return std::to_string(wrong) + " of " + std::to_string(uint64_t{ours.width} * ours.height) + " pixels differ" + first;
}

// The wrong ones of a table, a line each (the first 40).
std::string Listed(const std::vector<std::string>& wrong)
{
    std::string text;
    for (size_t i = 0; i < wrong.size() && i < 40; ++i) text += wrong[i] + "\n";
    return text;
}

// The picture a TIFF of a lossless coding holds, as libtiff's picture
// reader reads it from the same picture stored uncompressed in one strip:
// its reader skews the rows of clipped tiles (of 1- or 16-bit samples, two
// samples a pixel, YCbCr in 4 x 4 blocks) and refuses tiles of bits filled
// from the bottom, where a strip of the same rows reads plainly.
vxtest::RgbaPicture PlainPictureOf(const vxtest::TiffLayout& layout)
{
    vxtest::TiffLayout plain = layout;
    plain.compression = COMPRESSION_NONE;
    plain.predictor = PREDICTOR_NONE;
    plain.rowsPerStrip = plain.tileWidth = plain.tileLength = 0;
    return vxtest::LibtiffPicture(vxtest::WriteTiffLayout(plain));
}

TEST(ImageRows, EveryTiffLibtiffWritesDecodesAsLibtiffsPictureReaderReadsIt)
{
    vxtest::TempDir dir;
    size_t written = 0, read = 0, tried = 0;
    std::vector<std::string> wrong;
    // A slowed build (sanitizers, emulator), several times slower, takes every layout of
    // YCbCr blocks in strips stored bottom up and of narrow tiles of pixels
    // narrower than a byte, and every eighth of the others.
    const bool sampled = vxtest::RunsSlowed();
    for (const vxtest::TiffLayout& layout : vxtest::TiffLayouts()) {
        const bool bottomUp = layout.orientation == ORIENTATION_BOTRIGHT || layout.orientation == ORIENTATION_BOTLEFT;
        const bool blocksOrBits = (layout.photometric == PHOTOMETRIC_YCBCR && layout.rowsPerStrip != 0 && bottomUp) ||
                                  (layout.bits < 8 && layout.tileWidth % 16 != 0);
        if (sampled && !blocksOrBits && tried++ % 8 != 0) continue;
        const std::string bytes = vxtest::WriteTiffLayout(layout);
        if (bytes.empty()) continue;
        // What libtiff's reader makes of the file decides whether it is
        // read; the pixels are the plain picture's when the coding is
        // lossless. A file libtiff's reader refuses may still decode, to
        // the plain picture.
        const vxtest::RgbaPicture ofTheFile = vxtest::LibtiffPicture(bytes);
        const bool lossless = vxtest::LosslessTiffCoding(layout.compression);
        vxtest::RgbaPicture theirs = lossless ? PlainPictureOf(layout) : ofTheFile;
        std::string difference = Difference(bytes, ImageFormat::Tiff, theirs);
        if (!ofTheFile.read && difference.rfind("refused", 0) == 0) difference.clear();
        // PixarLog's whole strips, as libtiff's picture reader decodes them,
        // have the first pixel of every row but the first wrong; its rows
        // one by one are the samples written. Only the verdict is compared.
        if (layout.compression == COMPRESSION_PIXARLOG && difference.find("pixels differ") != std::string::npos)
            difference.clear();
        theirs.read = theirs.read && ofTheFile.read;
        if (!difference.empty())
            wrong.push_back(layout.Name() + ": " + difference);
        else if (theirs.read && layout.compression != COMPRESSION_PIXARLOG && written % 61 == 0) {
            SCOPED_TRACE(layout.Name());
            ExpectStackOfTheFile(dir.Path(), bytes, ".tif", theirs);
        }
        ++written;
        read += theirs.read ? 1 : 0;
    }
    // The lists reach far: thousands of files, most of them pictures
    // libtiff's reader reads.
    EXPECT_GT(written, sampled ? 600u : 3000u);
    EXPECT_GT(read, sampled ? 400u : 2000u);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << written << " TIFFs read otherwise:\n" << Listed(wrong);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(ImageRows, EveryPngColourTypeAndDepthDecodesAsTheToolkitReadsIt)
{
    vxtest::TempDir dir;
    std::vector<std::string> wrong;
    for (const vxtest::PngForm& form : vxtest::PngForms()) {
        const std::string bytes = vxtest::WritePng(form);
        ASSERT_FALSE(bytes.empty()) << form.Name();
        const vxtest::RgbaPicture theirs = vxtest::ToolkitPicture(bytes, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(theirs.read) << form.Name();
        if (const std::string difference = Difference(bytes, ImageFormat::Png, theirs); !difference.empty()) {
            wrong.push_back(form.Name() + ": " + difference);
            continue;
        }
        SCOPED_TRACE(form.Name());
        ExpectStackOfTheFile(dir.Path(), bytes, ".png", theirs);
    }
    EXPECT_TRUE(wrong.empty()) << Listed(wrong);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(ImageRows, JpegsOfEverySamplingAndCodingDecodeAsLibjpegDecodesThem)
{
    std::vector<std::string> wrong;
    for (const vxtest::JpegForm& form : vxtest::JpegForms()) {
        const std::string bytes = vxtest::WriteJpeg(form);
        ASSERT_FALSE(bytes.empty()) << form.name;
        const vxtest::RgbaPicture theirs = vxtest::LibjpegPicture(bytes);
        ASSERT_TRUE(theirs.read) << form.name;
        if (const std::string difference = Difference(bytes, ImageFormat::Jpeg, theirs); !difference.empty())
            wrong.push_back(form.name + ": " + difference);
        // The toolkit reads the same pixels through the same library.
        if (form.components != 4) {
            const vxtest::RgbaPicture toolkit = vxtest::ToolkitPicture(bytes, wxBITMAP_TYPE_JPEG);
            if (const std::string difference = Difference(bytes, ImageFormat::Jpeg, toolkit); !difference.empty())
                wrong.push_back(form.name + ", against the toolkit: " + difference);
        }
    }
    EXPECT_TRUE(wrong.empty()) << Listed(wrong);
}

TEST(ImageRows, BitmapsOfEveryHeaderDepthAndRunLengthEdgeDecodeAsThePictureWritten)
{
    vxtest::TempDir dir;
    std::vector<std::string> wrong;
    for (const vxtest::BmpFile& file : vxtest::SoundBmps()) {
        if (const std::string difference = Difference(file.bytes, ImageFormat::Bmp, file.picture); !difference.empty()) {
            wrong.push_back(file.name + ": " + difference);
            continue;
        }
        SCOPED_TRACE(file.name);
        ExpectStackOfTheFile(dir.Path(), file.bytes, ".bmp", file.picture);
    }
    EXPECT_TRUE(wrong.empty()) << Listed(wrong);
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
        ExpectStackOfTheFile(dir.Path(), bytes, ".bmp", vxtest::ToolkitPicture(bytes, wxBITMAP_TYPE_BMP));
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
