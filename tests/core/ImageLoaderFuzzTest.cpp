// A fuzz harness of the image loader: small sound and damaged files of every
// format (among them a JPEG with a second frame header, claims past each
// coding's bound, TIFFs of strips, tiles and planes, real JBIG pages, bitmaps
// and an icon in run lengths of both depths) mutated a few thousand
// times over, each mutant measured and, where its claim is small, decoded.
// Each lies just before an unreadable page, so any read past it ends the
// run, which is a child's under a memory limit, and a write into it fails
// it; the sanitizer build sees reads past a decoder's own tables. Every run
// takes the same mutants. A mutant may be refused or decoded; it must do neither by
// reading what is not there.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>
#include <wx/image.h>

#include "core/ImageDecode.h"
#include "support/DamagedImages.h"
#include "support/LimitedChild.h"

namespace imagefuzz {

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    for (const int type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_ICO})
        seeds.push_back(vxtest::ImageBytes(9, 7, type, 100));
    for (const bool colour : {false, true})
        for (const bool progressive : {false, true})
            for (const bool arithmetic : {false, true}) {
                const std::string jpeg = vxtest::EncodedJpeg(19, 11, {colour, progressive, arithmetic}, 140);
                seeds.push_back(jpeg);
                seeds.push_back(vxtest::JpegWithSecondFrame(jpeg, 255));
                seeds.push_back(vxtest::JpegWithSecondFrame(jpeg, 4));
            }
    for (const uint16_t coding : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS,
                                  COMPRESSION_CCITTFAX4, COMPRESSION_JBIG, COMPRESSION_LERC, COMPRESSION_WEBP})
        seeds.push_back(vxtest::TiffClaiming(12, 5, coding, std::string(60, '\x21')));
    // Real JBIG streams, as libtiff's coder and fax writers make them: both
    // bit orders, a height given after the header, strips libtiff refuses.
    if (vxtest::JbigTiffsRead()) {
        for (const uint16_t fillOrder : {FILLORDER_MSB2LSB, FILLORDER_LSB2MSB}) seeds.push_back(vxtest::JbigTiff(45, 31, fillOrder));
        seeds.push_back(vxtest::JbigTiff(45, 31, FILLORDER_MSB2LSB, true));
        seeds.push_back(vxtest::JbigTiff(45, 31, FILLORDER_LSB2MSB, false, 8));
    }
    for (const uint32_t bits : {8u, 4u}) seeds.push_back(vxtest::RunLengthBmp(bits));
    seeds.push_back(vxtest::RunLengthIcon());
    for (const vxtest::ClaimingImage& claiming : vxtest::ImagesClaiming(300, 200)) seeds.push_back(claiming.bytes);
    return seeds;
}

// One mutation of the bytes: a few bytes changed, one put in or taken out,
// a run copied elsewhere, or the file cut.
std::string Mutant(const std::string& seed, std::mt19937& random)
{
    std::string bytes = seed;
    if (bytes.empty()) return bytes;
    const auto at = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
    switch (random() % 6) {
    case 0:
    case 1:
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) bytes[at(bytes.size())] = static_cast<char>(random());
        break;
    case 2: bytes.insert(at(bytes.size()), 1, static_cast<char>(random())); break;
    case 3: bytes.erase(at(bytes.size()), 1); break;
    case 4: {
        const size_t from = at(bytes.size());
        const size_t length = std::min<size_t>(1 + random() % 16, bytes.size() - from);
        bytes.insert(at(bytes.size()), bytes.substr(from, length));
        break;
    }
    default: bytes.resize(at(bytes.size())); break;
    }
    return bytes;
}

// Decodes what it measures as small: a larger claim that passed the measure
// costs what it holds, which the other tests show, not the harness's time.
constexpr uint64_t kDecodedPixels = uint64_t{1} << 22;

TEST(ImageLoaderFuzz, MutantsOfEveryFormatReadNothingPastTheirBytes)
{
    const std::vector<std::string> seeds = Seeds();
    ASSERT_GT(seeds.size(), 40u);
    size_t longest = 0;
    for (const std::string& seed : seeds) longest = std::max(longest, seed.size());
    // The run is a child's, under 1 GB: a mutant that made a decoder take
    // what its file cannot justify (libjbig decoding what a flipped header
    // claimed took gigabytes) fails the run, not the machine.
    const vxtest::ChildOutcome outcome = vxtest::RunInChild(
        [&]() -> std::string {
            // Just before an unreadable page: a read past the end of a
            // mutant ends the run; a write into it fails it.
            vxtest::GuardedBytes guarded(longest + 16);
            std::mt19937 random(20261216);
            int decoded = 0, refused = 0;
            for (int round = 0; round < 1500; ++round)
                for (size_t s = 0; s < seeds.size(); ++s) {
                    const std::string mutant = round == 0 ? seeds[s] : Mutant(seeds[s], random);
                    const std::string_view bytes = guarded.Hold(mutant);
                    const auto touched = [&] {
                        return "round " + std::to_string(round) + ", seed " + std::to_string(s) +
                               ": the decoder wrote into its bytes";
                    };
                    const ImageCheck measured = DecodeImage(bytes, ImageFormat::Any, nullptr);
                    if (!guarded.Intact()) return touched();
                    if (measured.verdict != ImageVerdict::Decoded ||
                        measured.claim.width * measured.claim.height > kDecodedPixels) {
                        ++refused;
                        continue;
                    }
                    DecodedImage image;
                    const ImageCheck check = DecodeImage(bytes, ImageFormat::Any, &image);
                    if (!guarded.Intact()) return touched();
                    if (check.verdict != ImageVerdict::Decoded) {
                        ++refused;
                        continue;
                    }
                    ++decoded;
                    if (uint64_t{image.width} != check.claim.width || !image.rgb)
                        return "round " + std::to_string(round) + ", seed " + std::to_string(s) +
                               ": decoded otherwise than measured";
                }
            return std::to_string(decoded) + " " + std::to_string(refused);
        },
        {uint64_t{1} << 30, 600});
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    int decoded = 0, refused = 0;
    ASSERT_EQ(std::sscanf(outcome.text.c_str(), "%d %d", &decoded, &refused), 2) << outcome.text;
    // The harness reaches both ends: pictures decoded and files refused.
    EXPECT_GT(decoded, 100);
    EXPECT_GT(refused, 100);
}

} // namespace imagefuzz
