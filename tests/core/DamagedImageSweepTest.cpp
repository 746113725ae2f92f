// A damage sweep over sound files of every format (made by their own
// libraries, support/SoundImages.h): each with every single bit of its
// first 256 bytes flipped, one at a time, and cut at every sixteenth of its
// length, decoded in child processes, each under 1 GB and a time limit per
// file (support/LimitedChild.h). None may abort or end by any other signal,
// read past its bytes (they lie before an unreadable page; the sanitizer
// build sees more) or write into them, run out of the memory it is held to,
// or take long.
//
// The files are a choice that keeps within a minute on two cores: TIFFs of
// the common forms uncompressed and of three forms in each other coding
// libtiff writes (each in the layout of its turn: strips, tiles, planes,
// orientations), PNGs of every colour type, JPEGs of every coding, bitmaps
// of every header and of run lengths; the sanitizer build, several times
// slower, sweeps every eighth of them.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include "core/ImageDecode.h"
#include "support/LimitedChild.h"
#include "support/SoundImages.h"

namespace damagesweep {

struct SweptFile {
    std::string name;
    std::string bytes;
};

std::vector<SweptFile> SweptFiles()
{
    std::vector<SweptFile> files;
    // Forms in the order they are offered to each coding.
    const std::vector<std::string> forms = {
        "grey 8 bits", "grey 1 bits", "RGB 8 bits", "YCbCr 8 bits in blocks of 2 x 2", "palette 4 bits",
        "RGBA 8 bits", "white is zero 1 bits", "CMYK 8 bits", "grey 16 bits", "YCbCr 8 bits in blocks of 4 x 2",
        "LogLuv 32 bits", "LogL 32 bits"};
    // Of each (form, coding) the layout of its turn among those libtiff
    // writes; uncompressed every form, else the first three it takes.
    std::map<std::string, std::vector<const vxtest::TiffLayout*>> layoutsOf;
    const std::vector<vxtest::TiffLayout> layouts = vxtest::TiffLayouts();
    for (const vxtest::TiffLayout& layout : layouts)
        if (layout.predictor == PREDICTOR_NONE)
            layoutsOf[layout.form + "|" + std::to_string(layout.compression)].push_back(&layout);
    std::map<uint16_t, int> formsOfCoding;
    std::set<uint16_t> codings;
    for (const vxtest::TiffLayout& layout : layouts) codings.insert(layout.compression);
    for (const uint16_t coding : codings)
        for (const std::string& form : forms) {
            if (coding != COMPRESSION_NONE && formsOfCoding[coding] >= 3) break;
            std::vector<std::pair<const vxtest::TiffLayout*, std::string>> written;
            for (const vxtest::TiffLayout* layout : layoutsOf[form + "|" + std::to_string(coding)])
                if (std::string bytes = vxtest::WriteTiffLayout(*layout); !bytes.empty())
                    written.emplace_back(layout, std::move(bytes));
            if (written.empty()) continue;
            auto& [layout, bytes] = written[files.size() % written.size()];
            files.push_back({"TIFF " + layout->Name(), std::move(bytes)});
            ++formsOfCoding[coding];
        }
    for (const vxtest::PngForm& form : vxtest::PngForms())
        if (form.depth == 8 || (form.depth == 16 && form.colourType == PNG_COLOR_TYPE_RGB_ALPHA) ||
            (form.depth < 8 && form.transparent))
            files.push_back({"PNG " + form.Name(), vxtest::WritePng(form)});
    for (const vxtest::JpegForm& form : vxtest::JpegForms())
        if (form.name.rfind("YCbCr, luma 2 x 2", 0) == 0 || form.name == "grey" || form.name == "CMYK" ||
            form.name.rfind("YCCK", 0) == 0)
            files.push_back({"JPEG " + form.name, vxtest::WriteJpeg(form)});
    for (const vxtest::BmpFile& file : vxtest::SoundBmps())
        if (file.picture.width == 45 && (file.name.find("8 bits") != std::string::npos ||
                                         file.name.find("masks") != std::string::npos ||
                                         file.name.find("run lengths") != std::string::npos) &&
            file.name.find("top down") == std::string::npos)
            files.push_back({"BMP " + file.name, file.bytes});
    return files;
}

// One damaged file: a bit of the head flipped, or the file cut.
struct Damage {
    size_t file;
    bool cut;
    size_t at; // the bit flipped, or the bytes kept
};

std::vector<Damage> Damages(const std::vector<SweptFile>& files, size_t everyNthFile)
{
    std::vector<Damage> damages;
    for (size_t f = 0; f < files.size(); f += everyNthFile) {
        const size_t headBits = std::min<size_t>(files[f].bytes.size(), 256) * 8;
        for (size_t bit = 0; bit < headBits; ++bit) damages.push_back({f, false, bit});
        for (size_t sixteenth = 0; sixteenth < 16; ++sixteenth)
            damages.push_back({f, true, files[f].bytes.size() * sixteenth / 16});
    }
    return damages;
}

std::string Damaged(const std::vector<SweptFile>& files, const Damage& damage)
{
    std::string bytes = files[damage.file].bytes;
    if (damage.cut) return bytes.substr(0, damage.at);
    bytes[damage.at / 8] = static_cast<char>(bytes[damage.at / 8] ^ (0x80 >> (damage.at % 8)));
    return bytes;
}

// Decodes the bytes (the decode measures them first); a text when it ran
// out of the memory it is held to.
std::string Decode(std::string_view bytes)
{
    DecodedImage image;
    const ImageCheck check = DecodeImage(bytes, ImageFormat::Any, &image);
    const bool outOfMemory = check.fault == ImageFault::OutOfMemory ||
                             check.detail.find("Insufficient memory") != std::string::npos ||
                             check.detail.find("Out of memory") != std::string::npos ||
                             check.detail.find("Out of Memory") != std::string::npos;
    if (!outOfMemory) return {};
    return "ran out of memory decoding " + std::to_string(check.claim.width) + " x " +
           std::to_string(check.claim.height) + " pixels (" + check.detail + ")";
}

TEST(DamagedImageSweep, EveryFileWithABitOfItsHeadFlippedOrCutIsReadOrRefusedWithinItsLimits)
{
    const bool slowed = vxtest::RunsSlowed();
    const std::vector<SweptFile> files = SweptFiles();
    ASSERT_GT(files.size(), 80u);
    size_t longest = 0;
    for (const SweptFile& file : files) longest = std::max(longest, file.bytes.size());
    const std::vector<Damage> damages = Damages(files, slowed ? 8 : 1);
    vxtest::ChildLimits limits;
    limits.memoryBytes = uint64_t{1} << 30;
    limits.seconds = slowed ? 120 : 20;
    const std::vector<vxtest::ItemFailure> failures = vxtest::RunItemsInChildren(
        damages.size(), 2,
        [&](size_t item) {
            // Each child's own guarded bytes, made at its first file.
            static vxtest::GuardedBytes guarded(longest);
            const std::string told = Decode(guarded.Hold(Damaged(files, damages[item])));
            return guarded.Intact() ? told : "the decoder wrote into its bytes";
        },
        limits);
    RecordProperty("files", static_cast<int>(files.size()));
    RecordProperty("damaged", static_cast<int>(damages.size()));
    std::string listed;
    for (size_t i = 0; i < failures.size() && i < 30; ++i) {
        const Damage& damage = damages[failures[i].item];
        listed += files[damage.file].name + (damage.cut ? ", cut at byte " : ", bit flipped ") +
                  std::to_string(damage.at) + ": " + failures[i].what + "\n";
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << damages.size() << " damaged files of "
                                  << files.size() << " failed:\n"
                                  << listed;
}

} // namespace damagesweep
