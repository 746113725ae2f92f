// BMP and ICO: a reader of our own, whose header parse is the decode's, so
// the size measured is the size decoded.
//
// Info headers read: the oldest (12 bytes, 16-bit sizes and three-byte
// palette entries), OS/2's second (16 to 64 bytes, the fields it holds), and
// Windows' 40, 52, 56, 108 and 124 bytes. Depths 1, 4, 8, 16, 24 and 32;
// codings none, run lengths of 8 and of 4 bits, and colour masks. Anything
// else is a form no decoder here reads. An icon is read at its largest image
// (then its deepest), a PNG or a bitmap body whose height counts the rows of
// its transparency mask after it.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "core/ImageDecodeParts.h"

namespace imagedecode {

namespace {

class LittleBytes {
public:
    explicit LittleBytes(std::string_view bytes) : bytes_(bytes) {}
    bool Has(uint64_t at, uint64_t length) const { return at <= bytes_.size() && length <= bytes_.size() - at; }
    // Only for fields Has() vouched for.
    uint64_t Read(uint64_t at, int length) const
    {
        uint64_t value = 0;
        for (int i = length - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }
    int64_t Signed32(uint64_t at) const { return static_cast<int32_t>(static_cast<uint32_t>(Read(at, 4))); }
    const uint8_t* At(uint64_t at) const { return reinterpret_cast<const uint8_t*>(bytes_.data()) + at; }
    uint64_t Size() const { return bytes_.size(); }

private:
    std::string_view bytes_;
};

// Run lengths cover at most 255 pixels with two bytes; the end of a row, a
// jump and the end of the bitmap leave every pixel they pass blank (index
// 0's colour), and a sound bitmap may be mostly blank: a picture ended at
// once is two bytes of runs. Blank pixels cost what painted ones do, so the
// rest the runs leave blank is held to a blank page, 2^24 pixels, whatever
// the file's length: room for a blank A4 page at 300 dpi (8.7 million
// pixels, which a few hundred bytes of a TIFF page coding also give), none
// for a flipped bit in the width of a 640 x 480 bitmap of runs, which
// claimed 4194944 x 480 pixels, gigabytes of blank rows.
constexpr uint64_t kRunPixels = 255;
constexpr uint64_t kBlankRestPixels = uint64_t{1} << 24;
uint64_t RunLengthLeastBytes(uint64_t pixels)
{
    const uint64_t painted = pixels > kBlankRestPixels ? pixels - kBlankRestPixels : 0;
    return Plus(2, Times(CeilDiv(painted, kRunPixels), 2));
}

bool IsWindowsHeader(uint64_t size) { return size == 40 || size == 52 || size == 56 || size == 108 || size == 124; }

// A colour mask's field as 8 bits.
struct MaskField {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0; // the field's largest value

    explicit MaskField(uint32_t m = 0) : mask(m)
    {
        if (!mask) return;
        while (!((mask >> shift) & 1)) ++shift;
        top = mask >> shift;
    }
    uint8_t Of(uint32_t value) const
    {
        if (!mask) return 0;
        return static_cast<uint8_t>(uint64_t{(value & mask) >> shift} * 255 / top);
    }
};

struct Dib {
    uint64_t headerSize = 0;
    uint32_t width = 0, height = 0;
    bool topDown = false;
    uint32_t bits = 0, compression = 0;
    std::vector<std::array<uint8_t, 3>> palette;
    MaskField red, green, blue, alphaMask;
    uint64_t pixelsAt = 0, stride = 0;
};

uint32_t SampleAt(const uint8_t* row, uint32_t x, uint32_t bits)
{
    switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return row[2 * x] | uint32_t{row[2 * x + 1]} << 8;
    default: {
        const uint8_t* p = row + uint64_t{x} * (bits / 8);
        return p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | (bits == 32 ? uint32_t{p[3]} << 24 : 0);
    }
    }
}

void PutIndex(const Dib& dib, uint32_t index, uint8_t* rgb)
{
    if (index < dib.palette.size()) std::memcpy(rgb, dib.palette[index].data(), 3);
    else std::memset(rgb, 0, 3);
}

// A pixel's samples in a row of `channels` (3, or 4 with alpha).
void PutPixel(uint8_t* row, uint32_t x, int channels, const uint8_t* rgb, uint8_t alpha)
{
    uint8_t* pixel = row + uint64_t{x} * static_cast<uint64_t>(channels);
    std::memcpy(pixel, rgb, 3);
    if (channels == 4) pixel[3] = alpha;
}

// The uncompressed rows, each read from where the file keeps it, handed on
// top first. DataEndEarly when a row lies past the file's end.
ImageFault DecodeRows(const LittleBytes& file, const Dib& dib, ImageRowTarget& target, int channels)
{
    const uint64_t rowBytes = CeilDiv(uint64_t{dib.width} * dib.bits, 8);
    std::vector<uint8_t> samples(uint64_t{dib.width} * static_cast<uint64_t>(channels));
    for (uint32_t y = 0; y < dib.height; ++y) {
        const uint64_t at = dib.pixelsAt + uint64_t{dib.topDown ? y : dib.height - 1 - y} * dib.stride;
        if (!file.Has(at, rowBytes)) return ImageFault::DataEndEarly;
        const uint8_t* row = file.At(at);
        for (uint32_t x = 0; x < dib.width; ++x) {
            const uint32_t sample = SampleAt(row, x, dib.bits);
            uint8_t rgb[3];
            if (dib.bits <= 8) {
                PutIndex(dib, sample, rgb);
            } else if (dib.bits == 24) {
                rgb[0] = static_cast<uint8_t>(sample >> 16), rgb[1] = static_cast<uint8_t>(sample >> 8),
                rgb[2] = static_cast<uint8_t>(sample);
            } else {
                rgb[0] = dib.red.Of(sample), rgb[1] = dib.green.Of(sample), rgb[2] = dib.blue.Of(sample);
            }
            PutPixel(samples.data(), x, channels, rgb, dib.alphaMask.mask ? dib.alphaMask.Of(sample) : 255);
        }
        if (!target.Row(y, samples.data())) return ImageFault::OutOfMemory;
    }
    return ImageFault::None;
}

// The codes of run lengths of 8-bit (or 4-bit) indices, rows bottom up,
// read one way for the measure and the decode. `paint(x, row, count, index)`
// is told of `count` pixels from column `x` of `row` on, the i-th of index
// `index(i)`; `moveTo(from, to)` that the runs left rows [from, to) for row
// `to` (at most the height). A run stays in its row and a jump only goes on,
// so no pixel is painted twice and no row is gone back to. False from
// either stops the walk (OutOfMemory); DataEndEarly when the bytes end
// before the picture does.
template <typename Paint, typename MoveTo>
ImageFault WalkRuns(const LittleBytes& file, const Dib& dib, Paint&& paint, MoveTo&& moveTo)
{
    const bool four = dib.bits == 4;
    uint64_t at = dib.pixelsAt;
    uint64_t x = 0, current = 0; // row 0 is the bottom one
    const auto rowTo = [&](uint64_t next) {
        next = std::min<uint64_t>(next, dib.height);
        const bool going = next == current || moveTo(current, next);
        current = next;
        return going;
    };
    while (current < dib.height) {
        if (!file.Has(at, 2)) return ImageFault::DataEndEarly;
        const uint32_t count = static_cast<uint32_t>(file.Read(at, 1));
        const uint32_t value = static_cast<uint32_t>(file.Read(at + 1, 1));
        at += 2;
        bool going = true;
        if (count > 0) {
            going = paint(x, current, count, [&](uint32_t i) { return four ? (i % 2 ? value & 15 : value >> 4) : value; });
            x += count;
        } else if (value == 0) {
            x = 0;
            going = rowTo(current + 1);
        } else if (value == 1) {
            going = rowTo(dib.height);
        } else if (value == 2) {
            if (!file.Has(at, 2)) return ImageFault::DataEndEarly;
            x += file.Read(at, 1);
            going = rowTo(current + file.Read(at + 1, 1));
            at += 2;
        } else {
            const uint64_t bytes = four ? CeilDiv(value, 2) : value;
            if (!file.Has(at, bytes)) return ImageFault::DataEndEarly;
            const uint64_t from = at;
            going = paint(x, current, value, [&](uint32_t i) {
                const auto byte = static_cast<uint32_t>(file.Read(from + (four ? i / 2 : i), 1));
                return four ? (i % 2 ? byte & 15 : byte >> 4) : byte;
            });
            x += value;
            at += bytes + (bytes & 1); // absolute runs end on a word
        }
        if (!going) return ImageFault::OutOfMemory;
    }
    return ImageFault::None;
}

// The pixels no run reaches before the runs end (or the bytes do).
uint64_t BlankPixels(const LittleBytes& file, const Dib& dib)
{
    uint64_t painted = 0;
    WalkRuns(
        file, dib,
        [&](uint64_t x, uint64_t, uint32_t count, auto&&) {
            if (x < dib.width) painted += std::min<uint64_t>(count, dib.width - x);
            return true;
        },
        [](uint64_t, uint64_t) { return true; });
    return uint64_t{dib.width} * dib.height - painted;
}

// The runs handed on bottom first as each row is left: no row but the
// current one is held. Pixels that no run reaches (after a jump, the end of
// a row or of the picture) are index 0's colour, as a picture of zeros is
// and as the toolkit's reader leaves them; all opaque.
ImageFault DecodeRuns(const LittleBytes& file, const Dib& dib, ImageRowTarget& target, int channels)
{
    const uint64_t rowSamples = uint64_t{dib.width} * static_cast<uint64_t>(channels);
    std::vector<uint8_t> blank(rowSamples), row;
    uint8_t background[3];
    PutIndex(dib, 0, background);
    for (uint32_t x = 0; x < dib.width; ++x) PutPixel(blank.data(), x, channels, background, 255);
    row = blank;
    return WalkRuns(
        file, dib,
        [&](uint64_t x, uint64_t, uint32_t count, auto&& index) {
            for (uint32_t i = 0; i < count && x + i < dib.width; ++i) {
                uint8_t rgb[3];
                PutIndex(dib, index(i), rgb);
                PutPixel(row.data(), static_cast<uint32_t>(x + i), channels, rgb, 255);
            }
            return true;
        },
        [&](uint64_t from, uint64_t to) {
            for (uint64_t y = from; y < to; ++y) {
                if (!target.Row(static_cast<uint32_t>(y), row.data())) return false;
                std::memcpy(row.data(), blank.data(), rowSamples);
            }
            return true;
        });
}

// The transparency mask after an icon body's colours: a set bit is a
// transparent pixel. Deep bodies carry their own alpha.
void ApplyIconMask(const LittleBytes& file, const Dib& dib, RgbRows& sink)
{
    const uint64_t maskStride = CeilDiv(dib.width, 32) * 4;
    const uint64_t maskAt = dib.pixelsAt + uint64_t{dib.height} * dib.stride;
    for (uint32_t y = 0; y < dib.height; ++y) {
        uint8_t* alpha = sink.Alpha(y);
        const uint64_t at = maskAt + uint64_t{dib.topDown ? y : dib.height - 1 - y} * maskStride;
        if (!alpha || !file.Has(at, maskStride)) continue;
        const uint8_t* mask = file.At(at);
        for (uint32_t x = 0; x < dib.width; ++x)
            if ((mask[x / 8] >> (7 - x % 8)) & 1) alpha[x] = 0;
    }
}

// A device-independent bitmap whose info header starts at `at`: a BMP's
// (whose pixels are where `pixelsAt` says, when given) or an icon's body.
ImageCheck DecodeDib(const LittleBytes& file, uint64_t at, std::optional<uint64_t> pixelsAt, bool iconBody,
                     std::string_view format, ImageRowTarget* out)
{
    ImageCheck check;
    check.claim.format = format;
    check.verdict = ImageVerdict::Damaged;
    if (!file.Has(at, 4)) return check;
    Dib dib;
    dib.headerSize = file.Read(at, 4);
    const bool oldest = dib.headerSize == 12;
    if (!oldest && !(dib.headerSize >= 16 && dib.headerSize <= 64) && !IsWindowsHeader(dib.headerSize)) {
        // The size is named where the common headers keep it.
        if (file.Has(at, 12)) {
            check.claim.width = static_cast<uint32_t>(file.Read(at + 4, 4));
            check.claim.height = static_cast<uint32_t>(file.Read(at + 8, 4)) / (iconBody ? 2 : 1);
        }
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    if (!file.Has(at, dib.headerSize)) {
        // The file ends inside the header: it holds none of the pixels the
        // header claims, and the claim is named where it can be read.
        if (!oldest && file.Has(at, 12)) {
            const int64_t height = file.Signed32(at + 8) / (iconBody ? 2 : 1);
            check.claim.width = static_cast<uint32_t>(file.Read(at + 4, 4));
            check.claim.height = static_cast<uint64_t>(height < 0 ? -height : height);
            check.claim.leastBytes = Plus(at, dib.headerSize);
            ClaimHolds(check, file.Size());
        }
        return check;
    }
    int64_t width = 0, height = 0;
    uint64_t coloursUsed = 0;
    if (oldest) {
        width = static_cast<int64_t>(file.Read(at + 4, 2));
        height = static_cast<int64_t>(file.Read(at + 6, 2));
        dib.bits = static_cast<uint32_t>(file.Read(at + 10, 2));
    } else {
        width = file.Signed32(at + 4);
        height = file.Signed32(at + 8);
        dib.bits = static_cast<uint32_t>(file.Read(at + 14, 2));
        dib.compression = dib.headerSize >= 20 ? static_cast<uint32_t>(file.Read(at + 16, 4)) : 0;
        coloursUsed = dib.headerSize >= 36 ? file.Read(at + 32, 4) : 0;
    }
    if (iconBody) height /= 2;
    dib.topDown = height < 0;
    check.claim.width = width < 0 ? 0 : static_cast<uint64_t>(width);
    check.claim.height = static_cast<uint64_t>(height < 0 ? -height : height);
    const bool masks = dib.compression == 3 || dib.compression == 6;
    const bool runs = dib.compression == 1 || dib.compression == 2;
    const bool known = (dib.compression == 0 && (dib.bits == 1 || dib.bits == 4 || dib.bits == 8 ||
                                                 dib.bits == 16 || dib.bits == 24 || dib.bits == 32)) ||
                       (dib.compression == 1 && dib.bits == 8) || (dib.compression == 2 && dib.bits == 4) ||
                       (masks && (dib.bits == 16 || dib.bits == 32) && IsWindowsHeader(dib.headerSize));
    if (!known || (runs && dib.topDown)) {
        check.verdict = ImageVerdict::UnknownCoding;
        return check;
    }
    if (check.claim.width == 0 || check.claim.height == 0) return check;

    // Colour masks after a 40-byte header, or inside a larger one.
    uint64_t tableAt = at + dib.headerSize;
    uint64_t maskAt = at + 40;
    if (masks && dib.headerSize == 40) tableAt += dib.compression == 6 ? 16 : 12;
    const uint64_t entryBytes = oldest ? 3 : 4;
    const uint64_t entries = dib.bits > 8                                       ? 0
                             : coloursUsed == 0 || coloursUsed > (1u << dib.bits) ? uint64_t{1} << dib.bits
                                                                                   : coloursUsed;
    const uint64_t afterTable = tableAt + entries * entryBytes;
    dib.pixelsAt = pixelsAt && *pixelsAt != 0 ? *pixelsAt : afterTable;
    dib.stride = CeilDiv(Times(check.claim.width, dib.bits), 32) * 4;
    const uint64_t pixels = Times(check.claim.width, check.claim.height);
    // Uncompressed rows are stored as they are, each padded to four bytes;
    // the last row's padding may be missing.
    check.claim.leastBytes =
        Plus(dib.pixelsAt, runs ? RunLengthLeastBytes(pixels)
                                : Plus(Times(check.claim.height - 1, dib.stride),
                                       CeilDiv(Times(check.claim.width, dib.bits), 8)));
    if (!ClaimHolds(check, file.Size())) return check;
    dib.width = static_cast<uint32_t>(check.claim.width);
    dib.height = static_cast<uint32_t>(check.claim.height);
    // What the runs leave blank is known only once they are walked: a file
    // long enough for its claim may still end its runs early.
    if (runs && BlankPixels(file, dib) > kBlankRestPixels) {
        check.verdict = ImageVerdict::MoreThanItHolds;
        return check;
    }
    check.verdict = ImageVerdict::Damaged;
    if (!file.Has(tableAt, entries * entryBytes) || (masks && !file.Has(maskAt, dib.compression == 6 ? 16 : 12)))
        return check;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint8_t* entry = file.At(tableAt + i * entryBytes);
        dib.palette.push_back({entry[2], entry[1], entry[0]});
    }
    if (masks) {
        dib.red = MaskField(static_cast<uint32_t>(file.Read(maskAt, 4)));
        dib.green = MaskField(static_cast<uint32_t>(file.Read(maskAt + 4, 4)));
        dib.blue = MaskField(static_cast<uint32_t>(file.Read(maskAt + 8, 4)));
        if (dib.compression == 6 || dib.headerSize >= 56) dib.alphaMask = MaskField(static_cast<uint32_t>(file.Read(maskAt + 12, 4)));
    } else if (dib.bits == 16) {
        dib.red = MaskField(0x7c00), dib.green = MaskField(0x03e0), dib.blue = MaskField(0x001f);
    } else if (dib.bits == 32) {
        dib.red = MaskField(0xff0000), dib.green = MaskField(0xff00), dib.blue = MaskField(0xff);
        // An icon's deep body keeps its transparency in the fourth byte.
        if (iconBody) dib.alphaMask = MaskField(0xff000000u);
    }
    if (!out) {
        check.verdict = ImageVerdict::Decoded;
        return check;
    }
    const int channels = iconBody || dib.alphaMask.mask != 0 ? 4 : 3;
    const auto decode = [&](ImageRowTarget& target) {
        return runs ? DecodeRuns(file, dib, target, channels) : DecodeRows(file, dib, target, channels);
    };
    // A bitmap's rows go on as they are decoded; an icon's are held for its
    // mask.
    if (!iconBody) {
        if (!out->Begin(dib.width, dib.height, channels, runs)) {
            check.verdict = ImageVerdict::Refused;
            return check;
        }
        if (const ImageFault fault = decode(*out); fault != ImageFault::None) return Fail(check, fault);
        out->End();
        check.verdict = ImageVerdict::Decoded;
        return check;
    }
    RgbRowTarget held;
    held.Begin(dib.width, dib.height, channels, runs);
    if (const ImageFault fault = decode(held); fault != ImageFault::None) return Fail(check, fault);
    held.End();
    RgbRows& sink = held.Rows();
    // Deep bodies of older icons leave the fourth byte 0 and keep their
    // transparency in the mask, as shallower ones do.
    bool maskOnly = dib.bits != 32;
    if (dib.bits == 32) {
        maskOnly = true;
        for (uint32_t y = 0; y < dib.height && maskOnly; ++y)
            for (uint32_t x = 0; x < dib.width && maskOnly; ++x) maskOnly = sink.Alpha(y)[x] == 0;
        if (maskOnly)
            for (uint32_t y = 0; y < dib.height; ++y) std::memset(sink.Alpha(y), 255, dib.width);
    }
    if (maskOnly) ApplyIconMask(file, dib, sink);
    return HandRgbRows(sink, *out, check);
}

constexpr uint64_t kIconEntryBytes = 16;
constexpr uint64_t kIconHeadBytes = 6;

} // namespace

ImageCheck DecodeBmp(std::string_view bytes, ImageRowTarget* out)
{
    const LittleBytes file(bytes);
    if (!file.Has(0, 14)) {
        ImageCheck check;
        check.claim.format = "BMP";
        check.verdict = ImageVerdict::Damaged;
        return check;
    }
    return DecodeDib(file, 14, file.Read(10, 4), false, "BMP", out);
}

ImageCheck DecodeIco(std::string_view bytes, ImageRowTarget* out)
{
    const LittleBytes file(bytes);
    ImageCheck check;
    check.claim.format = "ICO";
    check.verdict = ImageVerdict::Damaged;
    // Only the entries the file holds count; one image is measured and read,
    // so the cost follows the file's length whatever the entries point at.
    const uint64_t entries = std::min<uint64_t>(file.Read(4, 2), (bytes.size() - kIconHeadBytes) / kIconEntryBytes);
    std::optional<uint64_t> chosen;
    uint64_t chosenPixels = 0, chosenBits = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = kIconHeadBytes + i * kIconEntryBytes;
        const uint64_t width = file.Read(entry, 1) == 0 ? 256 : file.Read(entry, 1);
        const uint64_t height = file.Read(entry + 1, 1) == 0 ? 256 : file.Read(entry + 1, 1);
        const uint64_t bits = file.Read(entry + 6, 2);
        if (!chosen || width * height > chosenPixels || (width * height == chosenPixels && bits > chosenBits))
            chosen = entry, chosenPixels = width * height, chosenBits = bits;
    }
    if (!chosen) return check;
    const uint64_t offset = file.Read(*chosen + 12, 4);
    if (offset >= bytes.size()) return check;
    const std::string_view body = bytes.substr(offset);
    if (body.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return DecodePng(body, out, "ICO");
    return DecodeDib(LittleBytes(body), 0, std::nullopt, true, "ICO", out);
}

} // namespace imagedecode
