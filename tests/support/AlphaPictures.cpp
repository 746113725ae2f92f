#include "support/AlphaPictures.h"

#include <algorithm>

namespace vxtest {

namespace {

std::string Le16Of(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32Of(uint32_t v) { return Le16Of(v & 0xFFFF) + Le16Of(v >> 16); }
std::string Be32Of(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

uint32_t Crc32Of(const std::string& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

std::string PngChunk(const std::string& type, const std::string& body)
{
    return Be32Of(static_cast<uint32_t>(body.size())) + type + body + Be32Of(Crc32Of(type + body));
}

// A PNG of the rows given (each without its filter byte; interlaced, the
// rows of each pass in turn), stored in one uncompressed deflate block.
std::string PngOf(uint32_t width, uint32_t height, int colourType, int depth, const std::vector<std::string>& rows,
                  const std::string& palette = {}, const std::string& transparency = {}, bool interlaced = false)
{
    std::string raw;
    for (const std::string& row : rows) raw += '\0' + row;
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const auto size = static_cast<uint16_t>(raw.size());
    const std::string stored =
        std::string("\x78\x01\x01", 3) + Le16Of(size) + Le16Of(static_cast<uint16_t>(~size)) + raw + Be32Of(b << 16 | a);
    std::string header = Be32Of(width) + Be32Of(height);
    header += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, static_cast<char>(interlaced ? 1 : 0)};
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
    if (!palette.empty()) bytes += PngChunk("PLTE", palette);
    if (!transparency.empty()) bytes += PngChunk("tRNS", transparency);
    return bytes + PngChunk("IDAT", stored) + PngChunk("IEND", "");
}

// A TGA of true colour (type 2) or colour map (type 1), pixels in storage order.
std::string TgaOf(uint8_t imageType, uint8_t bits, uint8_t descriptor, const std::string& pixels,
                  const std::string& colourMap = {}, uint8_t mapBits = 0, uint16_t mapLength = 0)
{
    std::string bytes;
    bytes += '\0';
    bytes += static_cast<char>(colourMap.empty() ? 0 : 1);
    bytes += static_cast<char>(imageType);
    bytes += Le16Of(0) + Le16Of(mapLength);
    bytes += static_cast<char>(mapBits);
    bytes += Le16Of(0) + Le16Of(0) + Le16Of(2) + Le16Of(2);
    bytes += static_cast<char>(bits);
    bytes += static_cast<char>(descriptor);
    return bytes + colourMap + pixels;
}

// A 2 x 2 picture of a GIF: its graphic control block, marking one index
// transparent (-1 none), and its pixels; each index is coded after a clear
// code, so every code stays three bits wide.
std::string GifFrameOf(const uint8_t indexes[4], int transparent)
{
    std::string bytes = std::string("\x21\xF9\x04", 3) + static_cast<char>(transparent >= 0 ? 1 : 0) +
                        std::string("\x00\x00", 2) + static_cast<char>(transparent >= 0 ? transparent : 0) + '\0';
    bytes += '\x2C' + Le16Of(0) + Le16Of(0) + Le16Of(2) + Le16Of(2) + '\0';
    std::vector<uint8_t> codes;
    for (int i = 0; i < 4; ++i) {
        codes.push_back(4);
        codes.push_back(indexes[i]);
    }
    codes.push_back(5);
    std::string data;
    uint32_t held = 0;
    int count = 0;
    for (uint8_t code : codes) {
        held |= uint32_t{code} << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(held & 0xFF);
            held >>= 8;
            count -= 8;
        }
    }
    if (count > 0) data += static_cast<char>(held & 0xFF);
    bytes += '\x02';
    bytes += static_cast<char>(data.size());
    return bytes + data + '\0';
}

// A 2 x 2 GIF of a four-colour table and the frames given, after the blocks
// `lead` (an animation's looping block).
std::string GifOf(const std::string& table, const std::vector<std::string>& frames, const std::string& lead = {})
{
    std::string bytes = "GIF89a" + Le16Of(2) + Le16Of(2) + std::string("\x81\x00\x00", 3) + table + lead;
    for (const std::string& frame : frames) bytes += frame;
    return bytes + ';';
}

// The four texels, and their greys, of most pictures here.
const AlphaTexel kAlphaColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {255, 255, 255, 0}, {255, 255, 0, 64}};
const AlphaTexel kAlphaGreys[4] = {{255, 255, 255, 255}, {128, 128, 128, 128}, {255, 255, 255, 0}, {200, 200, 200, 64}};

std::vector<AlphaTexel> Texels(const AlphaTexel* texels, bool opaque = false, bool oneBit = false)
{
    std::vector<AlphaTexel> meant(texels, texels + 4);
    for (AlphaTexel& texel : meant) {
        if (opaque) texel.a = 255;
        if (oneBit) texel.a = texel.a >= 128 ? 255 : 0;
    }
    return meant;
}

// The samples of the four texels, with their alpha (weighed into the colours
// when `associated`) or without.
std::vector<uint8_t> SamplesOf(const AlphaTexel* texels, bool grey, bool alpha, bool associated)
{
    std::vector<uint8_t> values;
    for (int i = 0; i < 4; ++i) {
        const AlphaTexel& t = texels[i];
        const auto weigh = [&](uint8_t v) { return associated ? static_cast<uint8_t>((v * t.a + 127) / 255) : v; };
        values.push_back(weigh(t.r));
        if (!grey) {
            values.push_back(weigh(t.g));
            values.push_back(weigh(t.b));
        }
        if (alpha) values.push_back(t.a);
    }
    return values;
}

std::string RgbaRow(const AlphaTexel& left, const AlphaTexel& right, bool alpha, bool wide)
{
    std::string row;
    for (const AlphaTexel& t : {left, right}) {
        const uint8_t values[4] = {t.r, t.g, t.b, t.a};
        for (int k = 0; k < (alpha ? 4 : 3); ++k) {
            row += static_cast<char>(values[k]);
            if (wide) row += static_cast<char>(values[k]);
        }
    }
    return row;
}

} // namespace

bool AlphaPicture::LetsLightThrough() const
{
    return std::any_of(meant.begin(), meant.end(), [](const AlphaTexel& t) { return t.a < 255; });
}

std::string HandTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits, uint16_t photometric,
                     int extraSample, uint16_t orientation, const std::vector<uint8_t>& values)
{
    std::string data;
    for (uint8_t v : values) data += bits == 16 ? Le16Of(v * 257u) : std::string(1, static_cast<char>(v));
    struct Entry {
        uint16_t tag, kind; // kind 3 short, 4 long
        std::vector<uint32_t> values;
    };
    std::vector<Entry> entries = {{256, 3, {width}},      {257, 3, {height}},
                                  {258, 3, std::vector<uint32_t>(samples, bits)},
                                  {259, 3, {1}},          {262, 3, {photometric}},
                                  {273, 4, {0}},          {274, 3, {orientation}},
                                  {277, 3, {samples}},    {278, 3, {height}},
                                  {279, 4, {static_cast<uint32_t>(data.size())}},
                                  {284, 3, {1}}};
    if (extraSample >= 0) entries.push_back({338, 3, {static_cast<uint32_t>(extraSample)}});
    const auto valueBytes = [](const Entry& entry) {
        std::string bytes;
        for (uint32_t v : entry.values) bytes += entry.kind == 3 ? Le16Of(v) : Le32Of(v);
        return bytes;
    };
    uint32_t at = 8 + 2 + 12u * static_cast<uint32_t>(entries.size()) + 4;
    std::vector<uint32_t> placed(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto size = static_cast<uint32_t>(valueBytes(entries[i]).size());
        if (size > 4) {
            placed[i] = at;
            at += size + (size & 1);
        }
    }
    entries[5].values[0] = at;
    std::string bytes = std::string("II*\0", 4) + Le32Of(8) + Le16Of(static_cast<uint32_t>(entries.size()));
    std::string outside;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string v = valueBytes(entries[i]);
        bytes += Le16Of(entries[i].tag) + Le16Of(entries[i].kind) + Le32Of(static_cast<uint32_t>(entries[i].values.size()));
        if (v.size() <= 4) {
            bytes += v + std::string(4 - v.size(), '\0');
        } else {
            bytes += Le32Of(placed[i]);
            outside += v + std::string(v.size() & 1, '\0');
        }
    }
    return bytes + Le32Of(0) + outside + data;
}

std::vector<AlphaPicture> AlphaPictures()
{
    const AlphaTexel* c = kAlphaColours;
    const AlphaTexel* g = kAlphaGreys;
    std::vector<AlphaPicture> list;
    const auto add = [&](const std::string& name, const std::string& type, std::string bytes,
                         std::vector<AlphaTexel> meant) {
        AlphaPicture picture;
        picture.name = name;
        picture.type = type;
        picture.bytes = std::move(bytes);
        picture.meant = std::move(meant);
        list.push_back(std::move(picture));
    };
    // PNG: an alpha channel in colour and grey, of 8 and 16 bits; a palette
    // with transparent entries; one grey or colour marked transparent.
    add("rgba.png", "png", PngOf(2, 2, 6, 8, {RgbaRow(c[0], c[1], true, false), RgbaRow(c[2], c[3], true, false)}),
        Texels(c));
    add("rgba16.png", "png", PngOf(2, 2, 6, 16, {RgbaRow(c[0], c[1], true, true), RgbaRow(c[2], c[3], true, true)}),
        Texels(c));
    {
        std::string rows[2];
        for (int i = 0; i < 4; ++i) rows[i / 2] += {static_cast<char>(g[i].r), static_cast<char>(g[i].a)};
        add("grey and alpha.png", "png", PngOf(2, 2, 4, 8, {rows[0], rows[1]}), Texels(g));
    }
    {
        std::string palette, alphas;
        for (int i = 0; i < 4; ++i) {
            palette += {static_cast<char>(c[i].r), static_cast<char>(c[i].g), static_cast<char>(c[i].b)};
            alphas += static_cast<char>(c[i].a);
        }
        add("palette.png", "png", PngOf(2, 2, 3, 8, {std::string("\0\1", 2), std::string("\2\3", 2)}, palette, alphas),
            Texels(c));
    }
    {
        // Grey 128 marked transparent.
        std::vector<AlphaTexel> meant = Texels(g, true);
        meant[1].a = 0;
        add("grey marked.png", "png", PngOf(2, 2, 0, 8, {"\xFF\x80", std::string("\x00\xC8", 2)}, {}, std::string("\0\x80", 2)), meant);
        add("grey16 marked.png", "png",
            PngOf(2, 2, 0, 16, {std::string("\xFF\xFF\x80\x80", 4), std::string("\x00\x00\xC8\xC8", 4)}, {},
                  std::string("\x80\x80", 2)),
            meant);
    }
    {
        // Green marked transparent.
        std::vector<AlphaTexel> meant = Texels(c, true);
        meant[1].a = 0;
        add("rgb marked.png", "png",
            PngOf(2, 2, 2, 8, {RgbaRow(c[0], c[1], false, false), RgbaRow(c[2], c[3], false, false)}, {},
                  std::string("\0\0\0\xFF\0\0", 6)),
            meant);
    }
    // GIF: one index transparent (the white one).
    {
        std::string table;
        for (int i = 0; i < 4; ++i)
            table += {static_cast<char>(c[i].r), static_cast<char>(c[i].g), static_cast<char>(c[i].b)};
        const uint8_t indexes[4] = {0, 1, 2, 3};
        std::vector<AlphaTexel> meant = Texels(c, true);
        meant[2].a = 0;
        add("clear index.gif", "gif", GifOf(table, {GifFrameOf(indexes, 2)}), meant);
    }
    // TGA: 32 bits from the bottom and from the top (whatever alpha bits the
    // header names), a colour map of 32-bit entries, and 16 bits with their
    // alpha bit.
    {
        const auto bgra = [&](const AlphaTexel& t) {
            return std::string{static_cast<char>(t.b), static_cast<char>(t.g), static_cast<char>(t.r),
                               static_cast<char>(t.a)};
        };
        add("bottom up.tga", "tga", TgaOf(2, 32, 0x08, bgra(c[2]) + bgra(c[3]) + bgra(c[0]) + bgra(c[1])), Texels(c));
        add("top down.tga", "tga", TgaOf(2, 32, 0x20, bgra(c[0]) + bgra(c[1]) + bgra(c[2]) + bgra(c[3])), Texels(c));
        add("colour map.tga", "tga",
            TgaOf(1, 8, 0x20, std::string("\0\1\2\3", 4), bgra(c[0]) + bgra(c[1]) + bgra(c[2]) + bgra(c[3]), 32, 4),
            Texels(c));
        const auto packed = [&](const AlphaTexel& t) {
            return Le16Of(static_cast<uint32_t>((t.r >> 3) << 10 | (t.g >> 3) << 5 | (t.b >> 3) | (t.a >= 128 ? 0x8000 : 0)));
        };
        add("sixteen bits.tga", "tga", TgaOf(2, 16, 0x21, packed(c[0]) + packed(c[1]) + packed(c[2]) + packed(c[3])),
            Texels(c, false, true));
        std::string greys;
        for (int i = 0; i < 4; ++i) greys += {static_cast<char>(g[i].r), static_cast<char>(g[i].a)};
        add("grey and alpha.tga", "tga", TgaOf(3, 16, 0x28, greys), Texels(g));
    }
    // TIFF: RGB with an unassociated or associated alpha, of 8 and 16 bits;
    // RGB with a fourth sample of no meaning; grey with either alpha.
    add("rgba.tif", "tiff", HandTiff(2, 2, 4, 8, 2, 2, 1, SamplesOf(c, false, true, false)), Texels(c));
    add("rgba associated.tif", "tiff", HandTiff(2, 2, 4, 8, 2, 1, 1, SamplesOf(c, false, true, true)), Texels(c));
    add("rgba16.tif", "tiff", HandTiff(2, 2, 4, 16, 2, 2, 1, SamplesOf(c, false, true, false)), Texels(c));
    add("rgb and a sample.tif", "tiff", HandTiff(2, 2, 4, 8, 2, 0, 1, SamplesOf(c, false, true, false)),
        Texels(c, true));
    add("grey and alpha.tif", "tiff", HandTiff(2, 2, 2, 8, 1, 2, 1, SamplesOf(g, true, true, false)), Texels(g));
    add("grey and associated alpha.tif", "tiff", HandTiff(2, 2, 2, 8, 1, 1, 1, SamplesOf(g, true, true, true)),
        Texels(g));
    add("grey16 and associated alpha.tif", "tiff", HandTiff(2, 2, 2, 16, 1, 1, 1, SamplesOf(g, true, true, true)),
        Texels(g));
    // Forms a file takes on the way: a PNG interlaced (the passes of a 2 x 2
    // picture hold the top left, the top right, then the bottom row) and of
    // 16-bit grey and alpha; an animated GIF, its looping block first and a
    // second frame clear where the first is not; TGAs run-length coded, of a
    // colour map of 16-bit entries, and of a colour map run-length coded.
    add("interlaced.png", "png",
        PngOf(2, 2, 6, 8, {RgbaRow(c[0], c[0], true, false).substr(0, 4), RgbaRow(c[1], c[1], true, false).substr(0, 4),
                           RgbaRow(c[2], c[3], true, false)},
              {}, {}, true),
        Texels(c));
    {
        std::string rows[2];
        for (int i = 0; i < 4; ++i)
            rows[i / 2] += {static_cast<char>(g[i].r), static_cast<char>(g[i].r), static_cast<char>(g[i].a),
                            static_cast<char>(g[i].a)};
        add("grey16 and alpha.png", "png", PngOf(2, 2, 4, 16, {rows[0], rows[1]}), Texels(g));
    }
    {
        std::string table;
        for (int i = 0; i < 4; ++i)
            table += {static_cast<char>(c[i].r), static_cast<char>(c[i].g), static_cast<char>(c[i].b)};
        const uint8_t first[4] = {0, 1, 2, 3};
        const uint8_t second[4] = {3, 2, 1, 0};
        const std::string looping = std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        std::vector<AlphaTexel> meant = Texels(c, true);
        meant[2].a = 0;
        add("animated.gif", "gif", GifOf(table, {GifFrameOf(first, 2), GifFrameOf(second, 0)}, looping), meant);
        add("animated opaque first.gif", "gif", GifOf(table, {GifFrameOf(first, -1), GifFrameOf(second, 2)}, looping),
            Texels(c, true));
    }
    {
        const auto bgra = [&](const AlphaTexel& t) {
            return std::string{static_cast<char>(t.b), static_cast<char>(t.g), static_cast<char>(t.r),
                               static_cast<char>(t.a)};
        };
        const auto packed = [&](const AlphaTexel& t) {
            return Le16Of(static_cast<uint32_t>((t.r >> 3) << 10 | (t.g >> 3) << 5 | (t.b >> 3) | (t.a >= 128 ? 0x8000 : 0)));
        };
        // A raw packet of one, a run of one, a raw packet of two.
        add("run-length.tga", "tga",
            TgaOf(10, 32, 0x28, '\0' + bgra(c[0]) + '\x80' + bgra(c[1]) + '\x01' + bgra(c[2]) + bgra(c[3])),
            Texels(c));
        add("colour map of sixteen bits.tga", "tga",
            TgaOf(1, 8, 0x20, std::string("\0\1\2\3", 4), packed(c[0]) + packed(c[1]) + packed(c[2]) + packed(c[3]), 16, 4),
            Texels(c, false, true));
        // Fifteen bits name no alpha: the top bit of each pixel or colour map
        // entry means nothing.
        add("fifteen bits.tga", "tga", TgaOf(2, 15, 0x20, packed(c[0]) + packed(c[1]) + packed(c[2]) + packed(c[3])),
            Texels(c, true));
        add("colour map of fifteen bits.tga", "tga",
            TgaOf(1, 8, 0x20, std::string("\0\1\2\3", 4), packed(c[0]) + packed(c[1]) + packed(c[2]) + packed(c[3]), 15, 4),
            Texels(c, true));
        add("run-length colour map.tga", "tga",
            TgaOf(9, 8, 0x20, std::string("\x81\0\x01\2\3", 5), bgra(c[0]) + bgra(c[1]) + bgra(c[2]) + bgra(c[3]), 32, 4),
            {c[0], c[0], c[2], c[3]});
    }
    return list;
}

} // namespace vxtest
