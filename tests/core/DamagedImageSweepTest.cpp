// A damage sweep over sound files of every format (made by their own
// libraries, support/SoundImages.h): each with every single bit of its
// first 256 bytes flipped, one at a time, and cut at every sixteenth of its
// length, decoded in child processes, each under 1 GB and a time limit per
// file (support/LimitedChild.h). None may abort or end by any other signal,
// read past its bytes (they lie before an unreadable page; the sanitizer
// build sees more) or write into them, run out of the memory it is held to,
// or take long; and a small file that decodes decodes the same picture again
// with every block the allocator hands out filled otherwise, so no picture
// holds bytes its decoder never wrote. A sample of the damaged files is decoded
// under valgrind's memcheck, which follows every byte from its allocation.
//
// The files are a choice that keeps within a minute on two cores: TIFFs of
// the common forms uncompressed and of three forms in each other coding
// libtiff writes (each in the layout of its turn: strips, tiles, planes,
// orientations), PNGs of every colour type, JPEGs of every coding, bitmaps
// of every header and of run lengths. Beside them, files of a real picture's
// size (640 x 480 in each coding, a few of 1600 x 1200), where one flipped
// bit of a size claims gigabytes: of those, every bit of the bytes that
// give the picture's size (a bitmap's and a PNG's header, a JPEG's frame
// header) and a sample of a TIFF's first directory are flipped. The
// sanitizer build, several times slower, and the 32-bit build under an
// emulator sweep every eighth file.
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define VXTEST_MEMCHECK 1
#endif

#include "core/ImageDecode.h"
#include "platform/Process.h"
#include "support/DamagedImages.h"
#include "support/TestEnv.h"
#include "support/LimitedChild.h"
#include "support/SoundImages.h"

namespace damagesweep {

struct SweptFile {
    std::string name;
    std::string bytes;
    // Whose strips or tiles libtiff decodes a whole one at a time (tiles,
    // planes kept apart), where a coder may stop short of a unit's end.
    bool wholeUnits = false;
};

bool DecodedInWholeUnits(const vxtest::TiffLayout& layout)
{
    return layout.tileWidth != 0 || layout.planar == PLANARCONFIG_SEPARATE;
}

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
            files.push_back({"TIFF " + layout->Name(), std::move(bytes), DecodedInWholeUnits(*layout)});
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

// Files of a real picture's size: 640 x 480 in every coding libtiff writes
// (in the first of three forms it writes in the coding, in tiles or with
// planes apart in turn, the layouts whose strips and tiles are decoded
// whole; uncompressed in strips too), PNGs of RGB, RGBA and an interlaced
// palette, JPEGs sequential and progressive, bitmaps of 8 and 24 bits and of
// run lengths; and 1600 x 1200 of an uncompressed TIFF, a JPEG and a bitmap
// of run lengths.
std::vector<SweptFile> RealSizeFiles()
{
    std::vector<SweptFile> files;
    // Of each coding, the first of these forms libtiff writes in it, in
    // tiles or with planes apart in turn (the other where the coding takes
    // one of them only, strips where it takes neither); uncompressed,
    // strips of pixels together too, also at 1600 x 1200.
    const std::vector<std::string> forms = {"RGB 8 bits", "grey 1 bits", "LogLuv 32 bits"};
    const std::vector<vxtest::TiffLayout> layouts = vxtest::TiffLayouts();
    std::set<uint16_t> codings;
    for (const vxtest::TiffLayout& layout : layouts) codings.insert(layout.compression);
    enum Kind { kTiles, kApart, kStrips, kKinds };
    const auto kindOf = [](const vxtest::TiffLayout& layout) {
        const bool together = layout.planar == PLANARCONFIG_CONTIG;
        if (layout.tileWidth == 16 && layout.tileLength == 16 && together) return kTiles;
        if (layout.tileWidth == 0 && layout.rowsPerStrip == 8) return together ? kStrips : kApart;
        return kKinds;
    };
    size_t turn = 0;
    for (const uint16_t coding : codings)
        for (const std::string& form : forms) {
            // The written file of each kind, at 640 x 480.
            std::string written[kKinds];
            vxtest::TiffLayout of[kKinds];
            for (const vxtest::TiffLayout& layout : layouts) {
                const Kind kind = kindOf(layout);
                if (layout.compression != coding || layout.form != form || layout.predictor != PREDICTOR_NONE ||
                    kind == kKinds || !written[kind].empty())
                    continue;
                of[kind] = layout;
                of[kind].width = 640, of[kind].height = 480;
                of[kind].orientation = 1, of[kind].fillOrder = FILLORDER_MSB2LSB;
                written[kind] = vxtest::WriteTiffLayout(of[kind]);
            }
            const auto add = [&](Kind kind) {
                files.push_back({"TIFF " + of[kind].Name(), written[kind], DecodedInWholeUnits(of[kind])});
            };
            const Kind first = turn % 2 ? kApart : kTiles, second = turn % 2 ? kTiles : kApart;
            if (!written[first].empty()) add(first);
            else if (!written[second].empty()) add(second);
            else if (!written[kStrips].empty() && coding != COMPRESSION_NONE) add(kStrips);
            else continue;
            if (coding == COMPRESSION_NONE && !written[kStrips].empty()) {
                add(kStrips);
                of[kStrips].width = 1600, of[kStrips].height = 1200;
                written[kStrips] = vxtest::WriteTiffLayout(of[kStrips]);
                add(kStrips);
            }
            ++turn;
            break;
        }
    for (const int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA}) {
        // The palette picture interlaced.
        vxtest::PngForm form{colourType, 8, false, colourType == PNG_COLOR_TYPE_PALETTE};
        form.width = 640, form.height = 480;
        files.push_back({"PNG " + form.Name(), vxtest::WritePng(form)});
    }
    bool sequential = false, progressive = false;
    for (vxtest::JpegForm form : vxtest::JpegForms()) {
        const bool isSequential = !sequential && form.name == "YCbCr, luma 2 x 2";
        const bool isProgressive = !progressive && form.name.rfind("YCbCr, luma 2 x 2, progressive", 0) == 0;
        if (!isSequential && !isProgressive) continue;
        (isSequential ? sequential : progressive) = true;
        for (const auto& [width, height] : {std::pair{640u, 480u}, std::pair{1600u, 1200u}}) {
            if (isProgressive && width > 640) continue;
            form.width = width, form.height = height;
            files.push_back({"JPEG " + form.name + ", " + std::to_string(width) + " x " + std::to_string(height),
                             vxtest::WriteJpeg(form)});
        }
    }
    for (const vxtest::BmpFile& file : vxtest::SoundBmpsOfSize(640, 480)) files.push_back({"BMP " + file.name, file.bytes});
    for (const vxtest::BmpFile& file : vxtest::SoundBmpsOfSize(1600, 1200))
        if (file.name.find("run lengths of 8") != std::string::npos) files.push_back({"BMP " + file.name, file.bytes});
    return files;
}

// One damaged file: a bit flipped, or the file cut.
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

uint32_t Little32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Of each real-size file, every bit of the bytes that say how large its
// picture is (a bitmap's info header and a PNG's header chunk give the size
// and depth in bytes 16 to 31, a JPEG's frame header in its first ten
// bytes), and some 48 bits of a TIFF's first directory, evenly spread (an
// odd stride takes each bit of a byte in turn, each file starts at a bit of
// its own); and the file cut at every eighth.
std::vector<Damage> RealSizeDamages(const std::vector<SweptFile>& files, size_t everyNthFile)
{
    std::vector<Damage> damages;
    for (size_t f = 0; f < files.size(); f += everyNthFile) {
        const std::string& bytes = files[f].bytes;
        const auto every = [&](size_t from, size_t to) {
            for (size_t bit = from * 8; bit < std::min(to, bytes.size()) * 8; ++bit) damages.push_back({f, false, bit});
        };
        if (bytes.compare(0, 2, "BM") == 0 || bytes.compare(0, 4, "\x89PNG") == 0) every(16, 32);
        if (bytes.compare(0, 2, "\xff\xd8") == 0)
            if (const size_t frame = vxtest::JpegFrameAt(bytes); frame != std::string::npos) every(frame, frame + 10);
        if (bytes.size() >= 8 && bytes.compare(0, 4, std::string("II*\0", 4)) == 0) {
            const size_t directory = Little32(bytes, 4);
            if (directory + 2 <= bytes.size()) {
                const size_t entries = static_cast<unsigned char>(bytes[directory]) |
                                       static_cast<size_t>(static_cast<unsigned char>(bytes[directory + 1])) << 8;
                const size_t end = std::min(bytes.size(), directory + 2 + 12 * entries + 4);
                const size_t stride = std::max<size_t>((end - directory) * 8 / 48, 1) | 1;
                for (size_t bit = directory * 8 + f % stride; bit < end * 8; bit += stride) damages.push_back({f, false, bit});
            }
        }
        for (size_t eighth = 1; eighth < 8; ++eighth) damages.push_back({f, true, bytes.size() * eighth / 8});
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

std::string DamageName(const std::vector<SweptFile>& files, const Damage& damage)
{
    return files[damage.file].name + (damage.cut ? ", cut at byte " : ", bit flipped ") + std::to_string(damage.at);
}

// What one decode gave: the check, and a digest of the picture.
struct Decoded {
    ImageCheck check;
    uint64_t digest = 0;
    uint32_t width = 0, height = 0;
};

uint64_t Digest(const uint8_t* bytes, uint64_t count, uint64_t digest)
{
    const std::string_view view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return (digest ^ std::hash<std::string_view>{}(view)) * 0x100000001b3ull;
}

Decoded DecodeOnce(std::string_view bytes)
{
    Decoded decoded;
    DecodedImage image;
    decoded.check = DecodeImage(bytes, ImageFormat::Any, &image);
    if (decoded.check.verdict != ImageVerdict::Decoded) return decoded;
    decoded.width = image.width, decoded.height = image.height;
    const uint64_t pixels = uint64_t{image.width} * image.height;
    decoded.digest = Digest(image.rgb.get(), pixels * 3, 0xcbf29ce484222325ull);
    if (image.alpha) decoded.digest = Digest(image.alpha.get(), pixels, decoded.digest);
    return decoded;
}

// glibc's allocator fills what it hands out with the complement of a
// byte of our choice (M_PERTURB), but for blocks of up to 1 KB it hands one
// freed a moment ago back as it was. Those kept blocks are taken while a
// decode runs, so that every block the decode is given comes filled.
class FilledAllocations {
public:
    explicit FilledAllocations(uint8_t byte)
    {
        // A size of each of its 64 bins of blocks kept apart (16 bytes
        // apart), seven blocks a bin.
        for (size_t size = 24; size <= 1032; size += 16)
            for (int i = 0; i < 7; ++i) kept_.push_back(std::malloc(size));
        mallopt(M_PERTURB, byte);
    }
    ~FilledAllocations()
    {
        mallopt(M_PERTURB, 0);
        for (void* block : kept_) std::free(block);
    }
    FilledAllocations(const FilledAllocations&) = delete;
    FilledAllocations& operator=(const FilledAllocations&) = delete;

private:
    std::vector<void*> kept_;
};

// Decodes the bytes and, `twice`, once more when they decoded, what the
// allocator hands out then filled with a byte that changes from file to
// file: memory a decoder leaves unwritten differs between the two (the
// first decode finds what the heap held). A text when the two differ or it
// ran out of the memory it is held to.
std::string Decode(std::string_view bytes, bool twice)
{
    static uint8_t fill = 0;
    const Decoded first = DecodeOnce(bytes);
    const Decoded second = [&] {
        if (!twice || first.check.verdict != ImageVerdict::Decoded) return first;
        const FilledAllocations filled(++fill == 0 ? ++fill : fill);
        return DecodeOnce(bytes);
    }();
    const ImageCheck& check = first.check;
    const bool outOfMemory = check.fault == ImageFault::OutOfMemory ||
                             check.detail.find("Insufficient memory") != std::string::npos ||
                             check.detail.find("Out of memory") != std::string::npos ||
                             check.detail.find("Out of Memory") != std::string::npos;
    const std::string claim = std::to_string(check.claim.width) + " x " + std::to_string(check.claim.height) + " pixels";
    if (outOfMemory) return "ran out of memory decoding " + claim + " (" + check.detail + ")";
    if (first.check.verdict != second.check.verdict || first.digest != second.digest || first.width != second.width ||
        first.height != second.height)
        return "two decodes of the same bytes differ (" + claim + ")";
    return {};
}

// Runs the damaged files in children held to 1 GB, two at a time.
std::string SweepInChildren(const std::vector<SweptFile>& files, const std::vector<Damage>& damages, bool slowed,
                            bool twice)
{
    size_t longest = 0;
    for (const SweptFile& file : files) longest = std::max(longest, file.bytes.size());
    vxtest::ChildLimits limits;
    limits.memoryBytes = uint64_t{1} << 30;
    limits.seconds = slowed ? 120 : 20;
    const std::vector<vxtest::ItemFailure> failures = vxtest::RunItemsInChildren(
        damages.size(), 2,
        [&](size_t item) {
            // Each child's own guarded bytes, made at its first file.
            static vxtest::GuardedBytes guarded(longest);
            const std::string told = Decode(guarded.Hold(Damaged(files, damages[item])), twice);
            return guarded.Intact() ? told : "the decoder wrote into its bytes";
        },
        limits);
    std::string listed;
    for (size_t i = 0; i < failures.size() && i < 30; ++i)
        listed += DamageName(files, damages[failures[i].item]) + ": " + failures[i].what + "\n";
    if (failures.empty()) return {};
    return std::to_string(failures.size()) + " of " + std::to_string(damages.size()) + " damaged files of " +
           std::to_string(files.size()) + " failed:\n" + listed;
}

TEST(DamagedImageSweep, EveryFileWithABitOfItsHeadFlippedOrCutIsReadOrRefusedWithinItsLimits)
{
    const bool slowed = vxtest::RunsSlowed();
    const std::vector<SweptFile> files = SweptFiles();
    ASSERT_GT(files.size(), 80u);
    const std::vector<Damage> damages = Damages(files, slowed ? 8 : 1);
    RecordProperty("files", static_cast<int>(files.size()));
    RecordProperty("damaged", static_cast<int>(damages.size()));
    const std::string failed = SweepInChildren(files, damages, slowed, true);
    EXPECT_TRUE(failed.empty()) << failed;
}

TEST(DamagedImageSweep, EveryRealSizeFileWithABitOfItsDescriptionFlippedOrCutIsReadOrRefusedWithinItsLimits)
{
    const bool slowed = vxtest::RunsSlowed();
    const std::vector<SweptFile> files = RealSizeFiles();
    ASSERT_GT(files.size(), 20u);
    const std::vector<Damage> damages = RealSizeDamages(files, slowed ? 8 : 1);
    RecordProperty("files", static_cast<int>(files.size()));
    RecordProperty("damaged", static_cast<int>(damages.size()));
    // Decoded once: what a decoder leaves unwritten the small files show.
    const std::string failed = SweepInChildren(files, damages, slowed, false);
    EXPECT_TRUE(failed.empty()) << failed;
}

// WebP TIFFs in each way libtiff reads them: a tile of planes kept apart,
// whose plane is a part of the picture libwebp decodes into libtiff's own
// buffer; tiles of pixels together, decoded into the reader's buffer; strips,
// whose rows the reader may ask for singly; YCbCr blocks, through libtiff's
// picture reader. libtiff's WebP coder encodes planes kept apart from a
// buffer it filled only in part, so the files are written with the
// allocator's blocks filled: the same files at every run.
std::vector<SweptFile> WebpFiles()
{
    struct Made {
        std::string form;
        uint16_t planar;
        uint32_t tileWidth, tileLength, rowsPerStrip;
    };
    const Made made[] = {{"RGBA 8 bits", PLANARCONFIG_SEPARATE, 32, 16, 0},
                         {"RGBA 8 bits", PLANARCONFIG_CONTIG, 32, 16, 0},
                         {"RGB 8 bits", PLANARCONFIG_CONTIG, 0, 0, 8},
                         {"YCbCr 8 bits in blocks of 2 x 2", PLANARCONFIG_CONTIG, 16, 16, 0}};
    const std::vector<vxtest::TiffLayout> layouts = vxtest::TiffLayouts();
    std::vector<SweptFile> files;
    const FilledAllocations filled(0x5a);
    for (const Made& one : made)
        for (vxtest::TiffLayout layout : layouts) {
            if (layout.compression != COMPRESSION_WEBP || layout.form != one.form) continue;
            layout.planar = one.planar;
            layout.tileWidth = one.tileWidth, layout.tileLength = one.tileLength;
            layout.rowsPerStrip = one.rowsPerStrip;
            layout.width = 45, layout.height = 31;
            layout.orientation = 1;
            files.push_back({"TIFF " + layout.Name(), vxtest::WriteTiffLayout(layout), DecodedInWholeUnits(layout)});
            break;
        }
    return files;
}

// Every bit of each file's first directory (the sizes of the picture, its
// tiles and strips, and where they lie) and of the head of its first
// strip's or tile's WebP data (the size of the WebP picture).
std::vector<Damage> WebpDamages(const std::vector<SweptFile>& files, size_t everyNthBit)
{
    std::vector<Damage> damages;
    for (size_t f = 0; f < files.size(); ++f) {
        const std::string& bytes = files[f].bytes;
        const auto every = [&](size_t from, size_t to) {
            for (size_t bit = from * 8 + f % everyNthBit; bit < std::min(to, bytes.size()) * 8; bit += everyNthBit)
                damages.push_back({f, false, bit});
        };
        const size_t directory = Little32(bytes, 4);
        const size_t entries = static_cast<unsigned char>(bytes[directory]) |
                               static_cast<size_t>(static_cast<unsigned char>(bytes[directory + 1])) << 8;
        every(directory, directory + 2 + 12 * entries);
        for (size_t e = 0; e < entries; ++e) {
            const size_t entry = directory + 2 + 12 * e;
            const unsigned tag = static_cast<unsigned char>(bytes[entry]) | static_cast<unsigned char>(bytes[entry + 1]) << 8;
            if (tag != TIFFTAG_STRIPOFFSETS && tag != TIFFTAG_TILEOFFSETS) continue;
            const size_t first = Little32(bytes, entry + 4) == 1 ? Little32(bytes, entry + 8)
                                                                 : Little32(bytes, Little32(bytes, entry + 8));
            every(first, first + 48);
        }
    }
    return damages;
}

TEST(DamagedImageSweep, EveryWebpTiffWithABitOfItsDirectoryOrPictureSizeFlippedDecodesAlikeOrIsRefused)
{
    const bool slowed = vxtest::RunsSlowed();
    const std::vector<SweptFile> files = WebpFiles();
    ASSERT_EQ(files.size(), 4u);
    for (const SweptFile& file : files) {
        ASSERT_FALSE(file.bytes.empty()) << file.name;
        DecodedImage image;
        ASSERT_EQ(DecodeImage(file.bytes, ImageFormat::Any, &image).verdict, ImageVerdict::Decoded) << file.name;
    }
    const std::vector<Damage> damages = WebpDamages(files, slowed ? 4 : 1);
    RecordProperty("damaged", static_cast<int>(damages.size()));
    const std::string failed = SweepInChildren(files, damages, slowed, true);
    EXPECT_TRUE(failed.empty()) << failed;
}

// The damaged files the memory checker decodes, some 1700 (it costs a
// few milliseconds a decode): every 64th flip of the head of each small
// file whose strips or tiles are decoded whole, and one in 256 of the
// others' damages, in a seeded choice.
std::vector<std::pair<std::string, std::string>> CheckedFiles(const std::vector<SweptFile>& files)
{
    std::vector<std::pair<std::string, std::string>> damaged; // name, bytes
    const std::vector<Damage> damages = Damages(files, 1);
    uint64_t seed = 151;
    for (const Damage& damage : damages) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const bool chosen = files[damage.file].wholeUnits ? !damage.cut && damage.at % 64 == damage.file % 64
                                                          : (seed >> 33) % 256 == 0;
        if (chosen) damaged.emplace_back(DamageName(files, damage), Damaged(files, damage));
    }
    return damaged;
}

// Memcheck follows every byte from its allocation: a pixel made of bytes
// nobody wrote is "undefined" however the allocator filled them. The
// damaged files are decoded twice by this binary under valgrind (the case
// below, started with the files' folder), each picture asked of memcheck
// byte by byte.
TEST(DamagedImageSweep, NoPictureHoldsBytesItsDecoderNeverWrote)
{
    if (vxtest::RunsSlowed()) GTEST_SKIP() << "valgrind runs neither under the sanitizers nor under an emulator";
    if (sizeof(void*) != 8) GTEST_SKIP() << "the 64-bit tree's decoders are the ones checked under valgrind";
    const std::filesystem::path valgrind = "/usr/bin/valgrind";
    if (!std::filesystem::exists(valgrind)) GTEST_SKIP() << "no valgrind here (scripts/install-deps.sh installs it)";
    const std::vector<std::pair<std::string, std::string>> damaged = CheckedFiles(SweptFiles());
    RecordProperty("damaged", static_cast<int>(damaged.size()));
    // Two checkers side by side, each with every other file in a folder of
    // its own.
    constexpr size_t kCheckers = 2;
    const vxtest::TempDir dir;
    std::vector<platform::Process> checkers(kCheckers);
    std::vector<size_t> counts(kCheckers, 0);
    for (size_t k = 0; k < kCheckers; ++k) {
        const std::filesystem::path folder = dir / std::to_string(k);
        std::filesystem::create_directory(folder);
        std::string names;
        for (size_t i = k; i < damaged.size(); i += kCheckers, ++counts[k]) {
            vxtest::WriteFileBytes(folder / std::to_string(counts[k]), damaged[i].second);
            names += damaged[i].first + "\n";
        }
        vxtest::WriteFileBytes(folder / "names", names);
        platform::ProcessCommand command;
        command.program = valgrind.string();
        command.arguments = {"--tool=memcheck", "--error-exitcode=97", "--quiet", "--child-silent-after-fork=yes",
                             std::filesystem::canonical("/proc/self/exe").string(),
                             "--gtest_filter=DamagedImageSweep.DISABLED_DecodeEachFileOfTheFolderTwice",
                             "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
        command.output = platform::ProcessOutput::Capture();
        command.errors = platform::ProcessOutput::Capture();
        command.environment = {{"VOXLUME_DECODE_FOLDER", folder.string()}, {"VOXLUME_TEST_GROUP", std::nullopt}};
        ASSERT_TRUE(checkers[k].Start(command)) << checkers[k].Result().startError;
    }
    for (size_t k = 0; k < kCheckers; ++k) {
        const platform::ProcessResult& result = checkers[k].Wait();
        EXPECT_TRUE(result.Succeeded()) << "valgrind ended with status " << result.exitCode << "\n"
                                        << result.output.substr(0, 6000) << "\n" << result.errors.substr(0, 6000);
        EXPECT_NE(result.output.find("decoded " + std::to_string(counts[k]) + " files twice"), std::string::npos)
            << result.output.substr(0, 6000);
    }
}

TEST(DamagedImageSweep, DISABLED_DecodeEachFileOfTheFolderTwice)
{
    const char* folder = std::getenv("VOXLUME_DECODE_FOLDER");
    ASSERT_TRUE(folder) << "started by NoPictureHoldsBytesItsDecoderNeverWrote";
#ifdef VXTEST_MEMCHECK
    EXPECT_TRUE(RUNNING_ON_VALGRIND) << "runs under valgrind";
#endif
    std::vector<std::string> names;
    std::istringstream lines(vxtest::ReadFileBytes(std::filesystem::path(folder) / "names"));
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    const size_t files = names.size();
    for (size_t i = 0; i < files; ++i) {
        const std::string& name = names[i];
#ifdef VXTEST_MEMCHECK
        // Memcheck's own reports name the decode under way.
        VALGRIND_PRINTF("decoding %s\n", name.c_str());
#endif
        const std::string bytes = vxtest::ReadFileBytes(std::filesystem::path(folder) / std::to_string(i));
        uint64_t digests[2] = {};
        for (uint64_t& digest : digests) {
            DecodedImage image;
            if (DecodeImage(bytes, ImageFormat::Any, &image).verdict != ImageVerdict::Decoded) continue;
            const uint64_t pixels = uint64_t{image.width} * image.height;
#ifdef VXTEST_MEMCHECK
            const auto undefined = [&](const uint8_t* at, uint64_t size) {
                const uintptr_t first = VALGRIND_CHECK_MEM_IS_DEFINED(at, size);
                return first == 0 ? std::string() : std::to_string(first - reinterpret_cast<uintptr_t>(at));
            };
            const std::string rgb = undefined(image.rgb.get(), pixels * 3);
            EXPECT_TRUE(rgb.empty()) << name << ": byte " << rgb << " of the RGB samples was never written";
            if (image.alpha) {
                const std::string alpha = undefined(image.alpha.get(), pixels);
                EXPECT_TRUE(alpha.empty()) << name << ": alpha byte " << alpha << " was never written";
            }
#endif
            digest = Digest(image.rgb.get(), pixels * 3, 0xcbf29ce484222325ull);
        }
        EXPECT_EQ(digests[0], digests[1]) << name << ": two decodes differ";
    }
    std::printf("decoded %zu files twice\n", files);
    // The toolkit's class table, torn down at exit, reads a word past its
    // names (a vector compare), which memcheck reports.
    std::fflush(stdout);
    std::_Exit(testing::Test::HasFailure() ? 1 : 0);
}

} // namespace damagesweep
