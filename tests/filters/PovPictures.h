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

// One way a TIFF may lay out its pixels, as the TIFF library reads them.
struct PovTiffLayout {
    uint16_t photometric = 1; // 0 white is 0, 1 black is 0, 2 RGB, 3 palette, 5 CMYK, 6 YCbCr, 8 CIE L*a*b*
    uint16_t bits = 8;        // per sample
    uint16_t samples = 1;     // per pixel, extra (alpha) samples included
    uint16_t planar = 1;      // 1 pixel by pixel, 2 plane by plane
    uint16_t subsampling[2] = {0, 0}; // YCbCr chroma; 0 0 names none (the library's default is 2 x 2)
    uint16_t width = 4;
    uint16_t height = 4;

    std::string Name() const
    {
        std::string name = "photometric " + std::to_string(photometric) + ", " + std::to_string(bits) + " bits, " +
                           std::to_string(samples) + " samples" + (planar == 2 ? " in planes" : "");
        if (photometric == 6)
            name += subsampling[0] ? ", chroma " + std::to_string(subsampling[0]) + "x" + std::to_string(subsampling[1])
                                   : ", chroma unnamed";
        return name + ", " + std::to_string(width) + "x" + std::to_string(height) + ".tif";
    }
};

// An uncompressed TIFF of the layout, every pixel a light grey in its
// photometric kind (white is 0: a dark value; CMYK: black ink only; YCbCr:
// grey chroma; palette: a grey entry, 256 for 16 bits).
inline std::string PovTiffOf(const PovTiffLayout& layout)
{
    const uint32_t bits = layout.bits;
    const uint64_t top = bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
    const auto sample = [&](int channel) -> uint32_t {
        // Rounded, so that a sample of one bit is light too.
        const auto part = [top](uint64_t percent) { return static_cast<uint32_t>((top * percent + 50) / 100); };
        switch (layout.photometric) {
        case 0: return part(22);
        // An entry whose index reads otherwise byte by byte.
        case 3: return bits == 16 ? 256u : 1u;
        case 5: return channel == 3 ? part(22) : 0;
        case 6: case 8: return channel == 0 ? part(78) : static_cast<uint32_t>((top + 1) / 2);
        default: return part(78);
        }
    };
    // Samples packed from the high bit on, as TIFF packs them, each row apart.
    struct Packer {
        std::string bytes;
        uint64_t held = 0;
        uint32_t count = 0;
        uint32_t size;
        void Put(uint32_t value)
        {
            if (size == 32) {
                bytes += Le32(value);
                return;
            }
            if (size == 16) {
                bytes += Le16(value);
                return;
            }
            held = held << size | (value & ((1u << size) - 1));
            count += size;
            while (count >= 8) {
                bytes += static_cast<char>(held >> (count - 8));
                count -= 8;
                held &= (1ull << count) - 1;
            }
        }
        void EndRow()
        {
            if (count) bytes += static_cast<char>(held << (8 - count));
            held = count = 0;
        }
    };
    std::vector<std::string> strips;
    const bool blocks = layout.photometric == 6 && layout.planar == 1;
    const uint16_t h = layout.subsampling[0] ? layout.subsampling[0] : 2;
    const uint16_t v = layout.subsampling[0] ? layout.subsampling[1] : 2;
    if (blocks && (h != 1 || v != 1)) {
        Packer packer{{}, 0, 0, bits};
        for (int by = 0; by < (layout.height + v - 1) / v; ++by)
            for (int bx = 0; bx < (layout.width + h - 1) / h; ++bx) {
                for (int k = 0; k < h * v; ++k) packer.Put(sample(0));
                packer.Put(sample(1));
                packer.Put(sample(2));
            }
        packer.EndRow();
        strips.push_back(packer.bytes);
    } else if (layout.planar == 1) {
        Packer packer{{}, 0, 0, bits};
        for (int y = 0; y < layout.height; ++y) {
            for (int x = 0; x < layout.width; ++x)
                for (int c = 0; c < layout.samples; ++c) packer.Put(sample(c));
            packer.EndRow();
        }
        strips.push_back(packer.bytes);
    } else {
        for (int c = 0; c < layout.samples; ++c) {
            Packer packer{{}, 0, 0, bits};
            for (int y = 0; y < layout.height; ++y) {
                for (int x = 0; x < layout.width; ++x) packer.Put(sample(c));
                packer.EndRow();
            }
            strips.push_back(packer.bytes);
        }
    }
    struct Entry {
        uint16_t tag;
        uint16_t kind; // 3 short, 4 long
        std::vector<uint32_t> values;
    };
    std::vector<Entry> entries = {{256, 3, {layout.width}}, {257, 3, {layout.height}},
                                  {258, 3, std::vector<uint32_t>(layout.samples, bits)}, {259, 3, {1}},
                                  {262, 3, {layout.photometric}}, {273, 4, std::vector<uint32_t>(strips.size(), 0)},
                                  {277, 3, {layout.samples}}, {278, 3, {layout.height}}, {279, 4, {}},
                                  {284, 3, {layout.planar}}};
    for (const std::string& strip : strips) entries[8].values.push_back(static_cast<uint32_t>(strip.size()));
    if (layout.photometric == 3) {
        std::vector<uint32_t> map(3u << bits, 0);
        for (int c = 0; c < 3; ++c) map[(static_cast<size_t>(c) << bits) + sample(0)] = 51400;
        entries.push_back({320, 3, map});
    }
    const int colourSamples = layout.photometric == 2 || layout.photometric >= 6 ? 3 : layout.photometric == 5 ? 4 : 1;
    if (layout.samples > colourSamples)
        entries.push_back({338, 3, std::vector<uint32_t>(static_cast<size_t>(layout.samples - colourSamples), 2)});
    if (layout.photometric == 6 && layout.subsampling[0])
        entries.push_back({530, 3, {layout.subsampling[0], layout.subsampling[1]}});
    const auto valueBytes = [](const Entry& entry) {
        std::string bytes;
        for (uint32_t value : entry.values) bytes += entry.kind == 3 ? Le16(value) : Le32(value);
        return bytes;
    };
    // The directory, then the values that do not fit an entry, then the strips.
    uint32_t at = 8 + 2 + 12u * static_cast<uint32_t>(entries.size()) + 4;
    std::vector<uint32_t> placed(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t size = static_cast<uint32_t>(valueBytes(entries[i]).size());
        if (size > 4) {
            placed[i] = at;
            at += size + (size & 1);
        }
    }
    for (size_t k = 0; k < strips.size(); ++k) {
        entries[5].values[k] = at;
        at += static_cast<uint32_t>(strips[k].size());
    }
    std::string bytes = std::string("II*\0", 4) + Le32(8) + Le16(static_cast<uint32_t>(entries.size()));
    std::string outside;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string values = valueBytes(entries[i]);
        bytes += Le16(entries[i].tag) + Le16(entries[i].kind) + Le32(static_cast<uint32_t>(entries[i].values.size()));
        if (values.size() <= 4) {
            bytes += values + std::string(4 - values.size(), '\0');
        } else {
            bytes += Le32(placed[i]);
            outside += values + std::string(values.size() & 1, '\0');
        }
    }
    bytes += Le32(0) + outside;
    for (const std::string& strip : strips) bytes += strip;
    return bytes;
}

// The layouts a TIFF reader lists: every photometric kind with its sample
// counts (with an alpha sample and without), every sample size, pixel by
// pixel and plane by plane, every chroma subsampling of YCbCr; each a few
// pixels wide and one pixel wide, where a reader's rounding differs.
inline std::vector<PovTiffLayout> PovTiffLayouts()
{
    struct Kind {
        uint16_t photometric;
        std::vector<uint16_t> samples;
    };
    const Kind kinds[] = {{0, {1, 2}}, {1, {1, 2}}, {2, {3, 4}}, {3, {1}}, {5, {4, 5}}, {6, {3}}, {8, {3}}};
    const uint16_t sizes[] = {1, 4, 8, 12, 16, 32};
    const uint16_t chroma[][2] = {{1, 1}, {2, 1}, {2, 2}, {4, 2}, {1, 2}, {0, 0}};
    std::vector<PovTiffLayout> layouts;
    for (const Kind& kind : kinds)
        for (uint16_t samples : kind.samples)
            for (uint16_t bits : sizes) {
                if (kind.photometric == 3 && bits > 16) continue;
                for (uint16_t planar : {1, 2}) {
                    if (planar == 2 && samples == 1) continue;
                    for (const auto& sub : chroma) {
                        if (kind.photometric != 6 && sub[0] != 0) continue;
                        if (kind.photometric == 6 && planar == 2 && sub[0] != 1) continue;
                        for (uint16_t width : {3, 1}) {
                            PovTiffLayout layout;
                            layout.photometric = kind.photometric;
                            layout.bits = bits;
                            layout.samples = samples;
                            layout.planar = planar;
                            layout.subsampling[0] = sub[0];
                            layout.subsampling[1] = sub[1];
                            layout.width = width;
                            layout.height = 4;
                            layouts.push_back(layout);
                        }
                    }
                }
            }
    return layouts;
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
