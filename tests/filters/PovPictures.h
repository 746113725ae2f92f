#pragma once
// Small pictures of every kind a user may pick for an image material: each
// format POV-Ray reads, under names whose extension is of another letter
// case, of another format or missing, and files of a known format that
// POV-Ray cannot read (it stops at them, or aborts while reading them).
// All are a light grey, so a render shows whether the picture was used.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <wx/bitmap.h>

#include "support/DamagedImages.h"
#include "support/PovRayCheck.h"

namespace vxtest {

struct PovPicture {
    std::string name;
    std::string bytes;
    // POV-Ray's type word for it; empty when POV-Ray cannot read it.
    std::string type;
    // For those: the type word the scene would have to name it by.
    std::string triedAs = {};
};

inline std::string Le16(uint32_t value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }
inline std::string Le32(uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

// An uncompressed 2 x 2 grey TIFF of the bits per sample and sample format
// (1 unsigned, 3 floating point), every sample light grey.
inline std::string GreyTiffOf(uint16_t bits, uint16_t sampleFormat)
{
    std::string data;
    for (int i = 0; i < 4; ++i) {
        if (bits == 8) data += static_cast<char>(200);
        else if (bits == 16) data += Le16(51400);
        else if (sampleFormat == 3) {
            const float grey = 0.78f;
            uint32_t word = 0;
            std::memcpy(&word, &grey, 4);
            data += Le32(word);
        } else {
            data += Le32(3350000000u);
        }
    }
    const uint16_t entries = 10;
    const uint32_t dataAt = 8 + 2 + 12u * entries + 4;
    const auto entry = [](uint16_t tag, uint16_t kind, uint32_t value) {
        return Le16(tag) + Le16(kind) + Le32(1) + (kind == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    std::string bytes = std::string("II*\0", 4) + Le32(8) + Le16(entries);
    bytes += entry(256, 3, 2) + entry(257, 3, 2) + entry(258, 3, bits) + entry(259, 3, 1) + entry(262, 3, 1) +
             entry(273, 4, dataAt) + entry(277, 3, 1) + entry(278, 3, 2) +
             entry(279, 4, static_cast<uint32_t>(data.size())) + entry(339, 3, sampleFormat);
    return bytes + Le32(0) + data;
}

// A 2 x 2 BMP of 16 bits a pixel in colour fields (5-6-5), as newer programs
// write them.
inline std::string FieldsBmp()
{
    const std::string pixels = Le16(0xCE79) + Le16(0xCE79) + Le16(0xCE79) + Le16(0xCE79);
    const uint32_t dataAt = 14 + 40 + 12;
    std::string bytes = "BM" + Le32(dataAt + static_cast<uint32_t>(pixels.size())) + Le32(0) + Le32(dataAt);
    bytes += Le32(40) + Le32(2) + Le32(2) + Le16(1) + Le16(16) + Le32(3) + Le32(static_cast<uint32_t>(pixels.size())) +
             Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
    bytes += Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
    return bytes + pixels;
}

// A 2 x 2 black-and-white TIFF that names no sample size, which means one
// bit per sample (fax pages and scanners write them so).
inline std::string BilevelTiffWithoutSampleSize()
{
    const std::string data("\x80\x80", 2);
    const uint16_t entries = 6;
    const uint32_t dataAt = 8 + 2 + 12u * entries + 4;
    const auto entry = [](uint16_t tag, uint16_t kind, uint32_t value) {
        return Le16(tag) + Le16(kind) + Le32(1) + (kind == 3 ? Le16(value) + Le16(0) : Le32(value));
    };
    std::string bytes = std::string("II*\0", 4) + Le32(8) + Le16(entries);
    bytes += entry(256, 3, 2) + entry(257, 3, 2) + entry(262, 3, 1) + entry(273, 4, dataAt) + entry(278, 3, 2) +
             entry(279, 4, static_cast<uint32_t>(data.size()));
    return bytes + Le32(0) + data;
}

// A 2 x 2 BMP of 8 bits a pixel through a palette of two greys.
inline std::string PaletteBmp()
{
    const std::string pixels = std::string("\x01\x01\0\0\x01\x01\0\0", 8);
    const std::string palette = Le32(0) + Le32(0x00C8C8C8);
    const uint32_t dataAt = 14 + 40 + static_cast<uint32_t>(palette.size());
    std::string bytes = "BM" + Le32(dataAt + static_cast<uint32_t>(pixels.size())) + Le32(0) + Le32(dataAt);
    bytes += Le32(40) + Le32(2) + Le32(2) + Le16(1) + Le16(8) + Le32(0) + Le32(static_cast<uint32_t>(pixels.size())) +
             Le32(2835) + Le32(2835) + Le32(2) + Le32(0);
    return bytes + palette + pixels;
}

// A 2 x 2 PNG of 16 bits a channel (the toolkit writes 8), stored without
// compression.
inline std::string Grey16Png()
{
    const auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    const auto chunk = [&](const std::string& type, const std::string& body) {
        return be32(static_cast<uint32_t>(body.size())) + type + body + be32(crc(type + body));
    };
    std::string raw;
    for (int row = 0; row < 2; ++row) {
        raw += '\0';
        for (int sample = 0; sample < 6; ++sample) raw += std::string("\xC8\xC8", 2);
    }
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const auto size = static_cast<uint16_t>(raw.size());
    const std::string stored = std::string("\x78\x01\x01", 3) + Le16(size) + Le16(static_cast<uint16_t>(~size)) + raw +
                               be32(b << 16 | a);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(2) + be32(2) + std::string("\x10\x02\0\0\0", 5)) +
           chunk("IDAT", stored) + chunk("IEND", "");
}

// A 1 x 1 GIF of one grey colour (the toolkit writes none here).
inline std::string GreyGif()
{
    return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xc8\xc8\xc8\x00\x00\x00"
                       "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                       35);
}

inline std::vector<PovPicture> PovPictures()
{
    const std::string png = ImageBytes(2, 2, wxBITMAP_TYPE_PNG, 200);
    const std::string jpeg = ImageBytes(8, 8, wxBITMAP_TYPE_JPEG, 200);
    return {
        {"grey.png", png, "png"},
        {"grey.Png", png, "png"},
        {"grey.PNG", png, "png"},
        {"grey.Jpg", jpeg, "jpeg"},
        {"grey.jpeg", jpeg, "jpeg"},
        // The name says one format, the bytes another; or no extension at all.
        {"really a png.jpg", png, "png"},
        {"grey picture", png, "png"},
        {"grey.bmp", ImageBytes(2, 2, wxBITMAP_TYPE_BMP, 200), "bmp"},
        {"grey.Bmp", ImageBytes(2, 2, wxBITMAP_TYPE_BMP, 200), "bmp"},
        {"grey.gif", GreyGif(), "gif"},
        {"grey.tga", ImageBytes(2, 2, wxBITMAP_TYPE_TGA, 200), "tga"},
        {"GREY.TGA", ImageBytes(2, 2, wxBITMAP_TYPE_TGA, 200), "tga"},
        {"grey 16 bits.png", Grey16Png(), "png"},
        {"palette.bmp", PaletteBmp(), "bmp"},
        {"grey.ppm", ImageBytes(2, 2, wxBITMAP_TYPE_PNM, 200), "ppm"},
        {"grey.tif", GreyTiffOf(8, 1), "tiff"},
        {"grey16.TIFF", GreyTiffOf(16, 1), "tiff"},
        {"grey.hdr", SolidHdrBytes(0.75f, 0.75f, 0.75f), "hdr"},
        {"grey.Exr", SolidExrBytes(0.75f, 0.75f, 0.75f), "exr"},
        // What POV-Ray 3.7 cannot read.
        {"float.tif", GreyTiffOf(32, 3), "", "tiff"},
        {"wide.tif", GreyTiffOf(32, 1), "", "tiff"},
        {"fields.bmp", FieldsBmp(), "", "bmp"},
        {"bilevel.tif", BilevelTiffWithoutSampleSize(), "", "tiff"},
        {"notes.png", "These are notes, not a picture.\n", "", "png"},
    };
}

} // namespace vxtest
