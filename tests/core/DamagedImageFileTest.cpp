// Damaged image files refused at once: a PNG chunk that claims more bytes
// than the file holds made libpng skip (and sum) up to 2 GiB that are not
// there, for many seconds, before it gave up. A sound PNG, also one with
// chunks the decoder does not know, still reads.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "core/ImageFile.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

std::string SoundPng()
{
    wxImage image(3, 2);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) image.SetRGB(x, y, 40 * x, 90 * y, 200);
    wxMemoryOutputStream stream;
    EXPECT_TRUE(image.SaveFile(stream, wxBITMAP_TYPE_PNG));
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string PngLengthBytes(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The check sum of a chunk's type and data, as PNG defines it.
uint32_t PngChunkSum(const std::string& typeAndData)
{
    uint32_t sum = 0xffffffffu;
    for (const char byte : typeAndData) {
        sum ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) sum = (sum >> 1) ^ (0xedb88320u & (0u - (sum & 1u)));
    }
    return ~sum;
}

// A chunk of the type with the length given, whose data (and check sum)
// the file does not hold: nine bytes follow its head, as in the file that
// was reported.
std::string ClaimingChunk(const char* type, uint32_t length) { return PngLengthBytes(length) + type + std::string(9, 'x'); }

// Signature and header chunk of a sound file.
constexpr size_t kPngHeadBytes = 8 + 25;

TEST(DamagedImageFile, AChunkClaimingMoreThanTheFileHoldsIsRefusedAtOnce)
{
    vxtest::TempDir dir;
    const std::string sound = SoundPng();
    ASSERT_GT(sound.size(), kPngHeadBytes + 12);
    const std::string head = sound.substr(0, kPngHeadBytes);
    const std::string signature = sound.substr(0, 8);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"25 bytes whose first chunk, of an unknown critical type, claims 2 GiB",
         signature + ClaimingChunk("ABCD", 0x7fffffff)},
        {"an unknown critical chunk after the header claims 2 GiB", head + ClaimingChunk("ABCD", 0x7fffffff)},
        {"an unknown ancillary chunk after the header claims 2 GiB", head + ClaimingChunk("abCD", 0x7fffffff)},
        {"a text chunk after the header claims 2 GiB", head + ClaimingChunk("tEXt", 0x7fffffff)},
        {"a compressed text chunk claims 1 GiB", head + ClaimingChunk("zTXt", 0x40000000)},
        {"the file ends inside its image data", sound.substr(0, sound.size() - 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "damaged.png";
        vxtest::WriteFileBytes(file, c.bytes);
        wxImage image;
        auto decoding = std::async(std::launch::async, [&] {
            return LoadImageFile(image, wxString::FromUTF8(file.string()), wxBITMAP_TYPE_ANY);
        });
        // A guard, not a measure: the refusal needs no time at all, the
        // decoder left to itself needed 5 to 25 seconds.
        ASSERT_EQ(decoding.wait_for(std::chrono::seconds(4)), std::future_status::ready)
            << "still decoding " << c.bytes.size() << " bytes";
        EXPECT_FALSE(decoding.get());
    }
}

TEST(DamagedImageFile, SoundPngsStillRead)
{
    vxtest::TempDir dir;
    const std::string sound = SoundPng();
    // A small text chunk of its own, as many writers add, after the header.
    const std::string text = "Comment";
    const std::string withText = sound.substr(0, kPngHeadBytes) + PngLengthBytes(text.size()) + "tEXt" + text +
                                 PngLengthBytes(PngChunkSum("tEXt" + text)) + sound.substr(kPngHeadBytes);
    for (const std::string& bytes : {sound, withText}) {
        vxtest::WriteFileBytes(dir / "sound.png", bytes);
        wxImage image;
        ASSERT_TRUE(LoadImageFile(image, wxString::FromUTF8((dir / "sound.png").string()), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetRed(2, 1), 80);
        EXPECT_EQ(image.GetGreen(2, 1), 90);
    }
}

} // namespace
