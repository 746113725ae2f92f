#include "core/ImageClaim.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

uint64_t Times(uint64_t a, uint64_t b)
{
    if (a != 0 && b > kSaturated / a) return kSaturated;
    return a * b;
}

uint64_t Plus(uint64_t a, uint64_t b) { return b > kSaturated - a ? kSaturated : a + b; }

uint64_t CeilDiv(uint64_t a, uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// Reads of fixed-size fields; a field past the end reads as absent.
class Bytes {
public:
    Bytes(std::string_view bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}
    bool Has(uint64_t at, uint64_t length) const { return at <= bytes_.size() && length <= bytes_.size() - at; }
    uint64_t Read(uint64_t at, int length) const
    {
        uint64_t value = 0;
        for (int i = 0; i < length; ++i) {
            const uint64_t byte = static_cast<unsigned char>(bytes_[at + (big_ ? i : length - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    std::optional<uint64_t> Get(uint64_t at, int length) const
    {
        if (!Has(at, static_cast<uint64_t>(length))) return std::nullopt;
        return Read(at, length);
    }
    std::string_view View() const { return bytes_; }

private:
    std::string_view bytes_;
    bool big_;
};

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Length, type and check sum around each chunk's data.
constexpr uint64_t kPngChunkFrame = 12;
// Deflate's greatest ratio: a 258-byte match whose length and distance codes
// are one bit each.
constexpr uint64_t kDeflateMaxRatio = 1032;

// The pixels of a PNG's header: the rows' bytes before compression, each a
// filter byte and the packed samples (an interlaced image has more filter
// bytes, never fewer sample bytes).
std::optional<ImageClaim> PngClaim(std::string_view bytes)
{
    if (bytes.substr(0, kPngSignature.size()) != kPngSignature) return std::nullopt;
    const Bytes file(bytes, true);
    if (!file.Has(8, 8 + 13) || bytes.substr(12, 4) != "IHDR") return ImageClaim{"PNG"};
    ImageClaim claim{"PNG", file.Read(16, 4), file.Read(20, 4)};
    const uint64_t depth = std::max<uint64_t>(file.Read(24, 1), 1);
    const uint64_t colourType = file.Read(25, 1);
    const uint64_t samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t rowBytes = 1 + CeilDiv(Times(Times(claim.width, samples), depth), 8);
    claim.leastBytes = Times(claim.height, rowBytes) / kDeflateMaxRatio;
    return claim;
}

// ---- JPEG

bool IsJpegFrameMarker(unsigned marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// The fewest bits a JPEG frame's scans can be coded in, per block, as the
// reciprocal for an arithmetic coder: its likeliest decision costs at least
// log2(65536 / 65535) bits, 1 / 45426 of a bit.
constexpr uint64_t kArithmeticBlocksPerBit = 45426;

std::optional<ImageClaim> JpegClaim(std::string_view bytes)
{
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xff ||
        static_cast<unsigned char>(bytes[1]) != 0xd8)
        return std::nullopt;
    const Bytes file(bytes, true);
    uint64_t at = 2;
    while (file.Has(at, 2)) {
        if (file.Read(at, 1) != 0xff) return ImageClaim{"JPEG"};
        const unsigned marker = static_cast<unsigned>(file.Read(at + 1, 1));
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue; // no length
        if (marker == 0xd9 || marker == 0xda) return ImageClaim{"JPEG"};    // no frame before the data
        const std::optional<uint64_t> length = file.Get(at, 2);
        if (!length || *length < 2) return ImageClaim{"JPEG"};
        if (!IsJpegFrameMarker(marker)) {
            at += *length;
            continue;
        }
        // Precision, height, width, the components and their sampling.
        const std::optional<uint64_t> height = file.Get(at + 3, 2);
        const std::optional<uint64_t> width = file.Get(at + 5, 2);
        const std::optional<uint64_t> components = file.Get(at + 7, 1);
        if (!height || !width || !components || *components == 0 || !file.Has(at + 8, 3 * *components))
            return ImageClaim{"JPEG"};
        ImageClaim claim{"JPEG", *width, *height};
        // A height of 0 is given later (a DNL segment); the decoder refuses it.
        if (claim.height == 0) return claim;
        uint64_t maxH = 1, maxV = 1;
        for (uint64_t c = 0; c < *components; ++c) {
            const uint64_t sampling = file.Read(at + 8 + 3 * c + 1, 1);
            maxH = std::max<uint64_t>(maxH, sampling >> 4);
            maxV = std::max<uint64_t>(maxV, sampling & 15);
        }
        uint64_t fewestBlocks = kSaturated;
        for (uint64_t c = 0; c < *components; ++c) {
            const uint64_t sampling = file.Read(at + 8 + 3 * c + 1, 1);
            const uint64_t h = std::max<uint64_t>(sampling >> 4, 1);
            const uint64_t v = std::max<uint64_t>(sampling & 15, 1);
            const uint64_t blocks =
                Times(CeilDiv(CeilDiv(claim.width * h, maxH), 8), CeilDiv(CeilDiv(claim.height * v, maxV), 8));
            fewestBlocks = std::min(fewestBlocks, blocks);
        }
        const bool arithmetic = marker >= 0xc9;
        const bool progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        const uint64_t leastBits = arithmetic    ? fewestBlocks / kArithmeticBlocksPerBit
                                   : progressive ? fewestBlocks
                                                 : Times(fewestBlocks, 2);
        claim.leastBytes = leastBits / 8;
        return claim;
    }
    return ImageClaim{"JPEG"};
}

// ---- BMP (and the bodies of icons)

// Run lengths give at most 255 pixels for two bytes.
uint64_t RunLengthLeastBytes(uint64_t pixels) { return Times(CeilDiv(pixels, 255), 2); }

// A device-independent bitmap: its info header at `at`; an icon's body
// counts the mask's rows in its height.
std::optional<ImageClaim> DibClaim(const Bytes& file, uint64_t at, bool iconBody, std::string_view format)
{
    const std::optional<uint64_t> headerSize = file.Get(at, 4);
    if (!headerSize) return std::nullopt;
    uint64_t width = 0, height = 0, bits = 0, compression = 0;
    if (*headerSize == 12) { // the oldest header: 16-bit sizes
        if (!file.Has(at, 12)) return std::nullopt;
        width = file.Read(at + 4, 2);
        height = file.Read(at + 6, 2);
        bits = file.Read(at + 10, 2);
    } else if (*headerSize >= 16) {
        if (!file.Has(at, 16)) return std::nullopt;
        const auto signedWidth = static_cast<int32_t>(static_cast<uint32_t>(file.Read(at + 4, 4)));
        const auto signedHeight = static_cast<int32_t>(static_cast<uint32_t>(file.Read(at + 8, 4)));
        // A negative height stores the rows top first; a negative width is no image.
        width = signedWidth < 0 ? 0 : static_cast<uint64_t>(signedWidth);
        height = static_cast<uint64_t>(signedHeight < 0 ? -static_cast<int64_t>(signedHeight) : signedHeight);
        bits = file.Read(at + 14, 2);
        compression = file.Get(at + 16, 4).value_or(0);
    } else {
        return std::nullopt;
    }
    if (iconBody) height /= 2;
    ImageClaim claim{format, width, height};
    const uint64_t pixels = Times(width, height);
    // Uncompressed rows (colour masks too) are stored as they are, each
    // padded to four bytes; the last row's padding may be missing.
    if ((compression == 0 || compression == 3 || compression == 6) && bits != 0) {
        const uint64_t rowBits = Times(width, bits);
        const uint64_t stride = Times(CeilDiv(rowBits, 32), 4);
        claim.leastBytes = height == 0 ? 0 : Plus(Times(height - 1, stride), CeilDiv(rowBits, 8));
    } else {
        claim.leastBytes = RunLengthLeastBytes(pixels);
    }
    return claim;
}

std::optional<ImageClaim> BmpClaim(std::string_view bytes)
{
    if (bytes.substr(0, 2) != "BM") return std::nullopt;
    const Bytes file(bytes, false);
    return DibClaim(file, 14, false, "BMP").value_or(ImageClaim{"BMP"});
}

// ---- TIFF

struct TiffTags {
    uint64_t width = 0, height = 0;
    uint64_t bitsPerSample = 1, samplesPerPixel = 1, compression = 1, photometric = 0;
    bool hasWidth = false, hasHeight = false;
};

// The fewest bytes the first directory's pixels take in its compression.
uint64_t TiffLeastBytes(const TiffTags& tags)
{
    const uint64_t pixels = Times(tags.width, tags.height);
    // YCbCr may keep one chroma pair for up to 4 x 4 pixels: 18 samples for 16.
    const uint64_t sampleBytes = tags.photometric == 6 && tags.samplesPerPixel >= 3
                                     ? Times(pixels, tags.bitsPerSample) / 8 * 18 / 16
                                     : Times(Times(pixels, tags.samplesPerPixel), tags.bitsPerSample) / 8;
    switch (tags.compression) {
    case 1: return sampleBytes;                                      // none
    case 2: case 3: case 4: return CeilDiv(tags.height, 8);          // CCITT: a bit a row
    case 5: return Times(CeilDiv(sampleBytes, 4096), 9) / 8;         // LZW: a 9-bit code per 4096 bytes
    case 6: case 7: return Times(CeilDiv(tags.width, 16), CeilDiv(tags.height, 16)) / 8; // JPEG
    case 8: case 32946: return sampleBytes / kDeflateMaxRatio;        // deflate
    case 32773: return Times(CeilDiv(sampleBytes, 128), 2);           // PackBits
    // Any other coding (LZMA, Zstandard, WebP, JBIG, LERC, ... or one no
    // reader knows) is held to the densest bound above, a bit a row: left
    // unbounded, a few bytes claiming 20000 x 20000 made the toolkit fill
    // the whole picture, gigabytes for seconds, before the coding failed.
    default: return CeilDiv(tags.height, 8);
    }
}

std::optional<ImageClaim> TiffClaim(std::string_view bytes)
{
    const std::string_view order = bytes.substr(0, 2);
    if (order != "II" && order != "MM") return std::nullopt;
    const Bytes file(bytes, order == "MM");
    const std::optional<uint64_t> version = file.Get(2, 2);
    if (!version || (*version != 42 && *version != 43)) return std::nullopt;
    const bool big = *version == 43;
    const int offsetSize = big ? 8 : 4;
    const std::optional<uint64_t> directory = file.Get(big ? 8 : 4, offsetSize);
    const std::optional<uint64_t> entries = directory ? file.Get(*directory, big ? 8 : 2) : std::nullopt;
    if (!entries) return ImageClaim{"TIFF"};
    const uint64_t entrySize = big ? 20 : 12;
    const uint64_t first = *directory + (big ? 8 : 2);
    TiffTags tags;
    for (uint64_t e = 0; e < *entries && file.Has(first + e * entrySize, entrySize); ++e) {
        const uint64_t at = first + e * entrySize;
        const uint64_t tag = file.Read(at, 2);
        const uint64_t type = file.Read(at + 2, 2);
        const uint64_t count = file.Read(at + 4, offsetSize);
        const uint64_t valueAt = at + 4 + offsetSize;
        // Values are SHORT (3), LONG (4) or LONG8 (16); the first one is read,
        // from the entry or, when they do not fit there, from where it points.
        const int valueSize = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (valueSize == 0 || count == 0) continue;
        uint64_t from = valueAt;
        if (Times(count, static_cast<uint64_t>(valueSize)) > static_cast<uint64_t>(offsetSize)) {
            const std::optional<uint64_t> pointed = file.Get(valueAt, offsetSize);
            if (!pointed) continue;
            from = *pointed;
        }
        const std::optional<uint64_t> value = file.Get(from, valueSize);
        if (!value) continue;
        switch (tag) {
        case 256: tags.width = *value, tags.hasWidth = true; break;
        case 257: tags.height = *value, tags.hasHeight = true; break;
        case 258: tags.bitsPerSample = std::max<uint64_t>(*value, 1); break;
        case 259: tags.compression = *value; break;
        case 262: tags.photometric = *value; break;
        case 277: tags.samplesPerPixel = std::max<uint64_t>(*value, 1); break;
        default: break;
        }
    }
    if (!tags.hasWidth || !tags.hasHeight) return ImageClaim{"TIFF"};
    ImageClaim claim{"TIFF", tags.width, tags.height};
    claim.leastBytes = TiffLeastBytes(tags);
    return claim;
}

// ---- ICO

// The icon's image that claims the most against the file; each is a PNG or
// a bitmap body (a BMP without its file header).
std::optional<ImageClaim> IcoClaim(std::string_view bytes)
{
    const Bytes file(bytes, false);
    if (!file.Has(0, 6) || file.Read(0, 2) != 0 || (file.Read(2, 2) != 1 && file.Read(2, 2) != 2) ||
        file.Read(4, 2) == 0)
        return std::nullopt;
    const uint64_t count = file.Read(4, 2);
    std::optional<ImageClaim> first;
    for (uint64_t i = 0; i < count && file.Has(6 + 16 * i, 16); ++i) {
        const uint64_t offset = file.Read(6 + 16 * i + 12, 4);
        if (offset >= bytes.size()) continue;
        const std::string_view body = bytes.substr(offset);
        std::optional<ImageClaim> claim = PngClaim(body);
        if (!claim) claim = DibClaim(Bytes(body, false), 0, true, "ICO");
        if (!claim) continue;
        claim->format = "ICO";
        // The whole file stands for each image's bytes: a bound, not a parse.
        if (claim->leastBytes > bytes.size() || Times(claim->width, claim->height) > kMaxImagePixels) return claim;
        if (!first) first = claim;
    }
    return first.value_or(ImageClaim{"ICO"});
}

uint32_t ReadBig32(std::string_view bytes, size_t at) { return static_cast<uint32_t>(Bytes(bytes, true).Read(at, 4)); }

} // namespace

bool PngChunksEndInside(std::string_view bytes)
{
    if (bytes.substr(0, kPngSignature.size()) != kPngSignature) return true;
    uint64_t at = kPngSignature.size();
    while (at < bytes.size()) {
        // A tail too short for a chunk's head and check sum is cut short: the
        // decoder, left to it, took seconds and gigabytes to find that out.
        if (bytes.size() - at < kPngChunkFrame) return false;
        const uint64_t length = ReadBig32(bytes, at);
        if (length > bytes.size() - at - kPngChunkFrame) return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        at += kPngChunkFrame + length;
        if (type == "IEND") break;
    }
    return true;
}

namespace {

// An icon's PNG images are decoded as PNG files are: a chunk of one running
// past the end of the file held the decoder as long (a 63-byte icon took
// seconds and 2 GB).
bool IconPngsEndInside(std::string_view bytes)
{
    const Bytes file(bytes, false);
    if (!file.Has(0, 6) || file.Read(0, 2) != 0 || (file.Read(2, 2) != 1 && file.Read(2, 2) != 2)) return true;
    const uint64_t count = file.Read(4, 2);
    for (uint64_t i = 0; i < count && file.Has(6 + 16 * i, 16); ++i) {
        const uint64_t offset = file.Read(6 + 16 * i + 12, 4);
        if (offset < bytes.size() && !PngChunksEndInside(bytes.substr(offset))) return false;
    }
    return true;
}

} // namespace

ImageCheck CheckImageClaim(std::string_view bytes)
{
    ImageCheck check;
    if (!PngChunksEndInside(bytes) || !IconPngsEndInside(bytes)) {
        check.verdict = ImageVerdict::CutShort;
        check.claim.format = "PNG";
        return check;
    }
    std::optional<ImageClaim> claim = PngClaim(bytes);
    if (!claim) claim = JpegClaim(bytes);
    if (!claim) claim = BmpClaim(bytes);
    if (!claim) claim = TiffClaim(bytes);
    if (!claim) claim = IcoClaim(bytes);
    if (!claim) return check;
    check.claim = *claim;
    if (check.claim.leastBytes > bytes.size()) check.verdict = ImageVerdict::MoreThanItHolds;
    else if (Times(check.claim.width, check.claim.height) > kMaxImagePixels) check.verdict = ImageVerdict::MoreThanASlot;
    return check;
}
