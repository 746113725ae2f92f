#include "povray/PovImageFile.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/intl.h>

#include "core/FileSequence.h"
#include "platform/RegularFile.h"

namespace {

// Enough for every mark and the BMP and JPEG headers looked at below.
constexpr size_t kHeadBytes = 64;
// A JPEG's frame header follows its tables; they rarely pass a few kilobytes.
constexpr size_t kJpegSearchBytes = 65536;

class OpenFile {
public:
    explicit OpenFile(const wxString& path) : fd(platform::OpenRegularFile(path.fn_str().data())) {}
    ~OpenFile()
    {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool IsOpen() const { return fd >= 0; }
    // The bytes at `offset`, fewer at the end of the file.
    std::vector<unsigned char> Read(uint64_t offset, size_t count) const
    {
        std::vector<unsigned char> bytes(count);
        size_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    int fd;
};

bool StartsWith(const std::vector<unsigned char>& bytes, const char* mark, size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), mark, length) == 0;
}

uint32_t Little(const unsigned char* p, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

uint32_t Big(const unsigned char* p, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | p[i];
    return value;
}

PovImageCheck Readable(const char* type) { return {type, wxString(), true}; }

PovImageCheck Refused(const wxString& why) { return {std::string(), why, true}; }

// POV-Ray reads BMPs of 1, 4, 8, 24 and 32 bits, run-length coded at 4 and
// 8 bits; colour fields (16-bit and most 32-bit files of newer programs) and
// rows stored from the top it refuses.
PovImageCheck CheckBmp(const std::vector<unsigned char>& head)
{
    if (head.size() < 26) return Refused(_("The BMP file is cut short."));
    const uint32_t headerSize = Little(&head[14], 4);
    if (headerSize == 12) return Readable("bmp");
    if (head.size() < 34) return Refused(_("The BMP file is cut short."));
    const auto height = static_cast<int32_t>(Little(&head[22], 4));
    const uint32_t bits = Little(&head[28], 2);
    const uint32_t compression = Little(&head[30], 4);
    const bool plain = compression == 0 && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
    const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (!plain && !runs)
        return Refused(_("POV-Ray reads BMP pictures of 1, 4, 8, 24 or 32 bits per pixel without colour masks."));
    if (height <= 0) return Refused(_("POV-Ray reads BMP pictures stored from the bottom row up only."));
    return Readable("bmp");
}

// POV-Ray 3.7 asks the TIFF library for the size of one scan line and
// aborts the whole program unless that line holds exactly samples-per-pixel
// samples a pixel, counted in whole bytes (two for 16-bit samples, one for
// any other size); the library counts a line of planes stored apart as one
// plane's, a line of subsampled YCbCr by its sampling blocks, and a line of
// fewer than 8 bits a sample in bits (so such a picture passes only when it
// is one pixel wide). Past that check it shows samples of 8 bits in grey,
// RGB, palette, CMYK or YCbCr pictures, of 16 bits in grey and RGB ones and
// of fewer bits in grey ones; any other it reads as black or garbled (a
// 16-bit palette's indexes byte by byte), so those are refused too.
PovImageCheck CheckTiff(const OpenFile& file, const std::vector<unsigned char>& head)
{
    const bool little = head[0] == 'I';
    const auto number = [little](const unsigned char* p, int size) { return little ? Little(p, size) : Big(p, size); };
    const wxString cut = _("The TIFF file is cut short.");
    if (head.size() < 8) return Refused(cut);
    const uint32_t directory = number(&head[4], 4);
    const std::vector<unsigned char> countBytes = file.Read(directory, 2);
    if (countBytes.size() < 2) return Refused(cut);
    const uint32_t count = number(countBytes.data(), 2);
    const std::vector<unsigned char> entries = file.Read(directory + 2, static_cast<size_t>(count) * 12);
    if (entries.size() < static_cast<size_t>(count) * 12) return Refused(cut);
    const wxString unreadable = _("POV-Ray 3.7 reads TIFF pictures of 8 bits per sample (grey, RGB, palette, CMYK or "
                                  "YCbCr without subsampling) or 16 bits (grey or RGB), stored pixel by pixel, only; "
                                  "it stops reading this one.");
    // The tags' defaults, as the library gives them: a file that names no
    // sample size has one bit per sample (a fax or other black-and-white
    // page), YCbCr is subsampled 2 x 2 unless it says otherwise.
    uint32_t width = 0, photometric = 0, samples = 1, planar = 1, subsampling[2] = {2, 2};
    std::vector<uint32_t> bits = {1};
    const auto valuesOf = [&](const unsigned char* entry, std::vector<uint32_t>& out) {
        const uint32_t kind = number(entry + 2, 2);
        const uint32_t n = std::min<uint32_t>(number(entry + 4, 4), 16);
        const int size = kind == 3 ? 2 : kind == 4 ? 4 : 0;
        if (size == 0 || n == 0) return false;
        std::vector<unsigned char> bytes;
        // Values of up to four bytes stand in the entry itself, more lie elsewhere.
        if (static_cast<uint32_t>(size) * n <= 4) bytes.assign(entry + 8, entry + 8 + size * n);
        else bytes = file.Read(number(entry + 8, 4), static_cast<size_t>(size) * n);
        if (bytes.size() < static_cast<size_t>(size) * n) return false;
        out.clear();
        for (uint32_t k = 0; k < n; ++k) out.push_back(number(&bytes[static_cast<size_t>(k) * size], size));
        return true;
    };
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = &entries[static_cast<size_t>(i) * 12];
        const uint32_t tag = number(entry, 2);
        if (tag != 256 && tag != 258 && tag != 262 && tag != 277 && tag != 284 && tag != 530) continue;
        std::vector<uint32_t> values;
        if (!valuesOf(entry, values)) return Refused(cut);
        switch (tag) {
        case 256: width = values[0]; break;
        case 258: bits = values; break;
        case 262: photometric = values[0]; break;
        case 277: samples = values[0]; break;
        case 284: planar = values[0]; break;
        case 530:
            subsampling[0] = values[0];
            subsampling[1] = values.size() > 1 ? values[1] : 2;
            break;
        default: break;
        }
    }
    const uint32_t sampleBits = bits[0];
    for (uint32_t b : bits)
        if (b != sampleBits) return Refused(unreadable);
    if (width == 0 || samples == 0) return Refused(unreadable);
    const auto bytesFor = [](uint64_t sampleCount, uint32_t size) { return (sampleCount * size + 7) / 8; };
    uint64_t lineBytes = 0;
    if (planar == 1 && photometric == 6) {
        const uint32_t h = subsampling[0], v = subsampling[1];
        const auto allowed = [](uint32_t f) { return f == 1 || f == 2 || f == 4; };
        if (!allowed(h) || !allowed(v)) return Refused(unreadable);
        const uint64_t blocks = (static_cast<uint64_t>(width) + h - 1) / h;
        lineBytes = bytesFor(blocks * (h * v + 2), sampleBits) / v;
    } else {
        lineBytes = bytesFor(static_cast<uint64_t>(width) * (planar == 1 ? samples : 1), sampleBits);
    }
    const uint64_t bytesPerSample = sampleBits == 16 ? 2 : 1;
    if (lineBytes / width / bytesPerSample != samples) return Refused(unreadable);
    const bool shown = sampleBits == 8    ? photometric <= 3 || photometric == 5 || photometric == 6
                       : sampleBits == 16 ? photometric <= 2
                                          : sampleBits < 8 && photometric <= 1;
    if (!shown) return Refused(unreadable);
    return Readable("tiff");
}

// POV-Ray reads grey and colour JPEGs; it stops at those of four
// components (CMYK).
PovImageCheck CheckJpeg(const OpenFile& file)
{
    const std::vector<unsigned char> bytes = file.Read(0, kJpegSearchBytes);
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const unsigned char marker = bytes[at + 1];
        const uint32_t length = Big(&bytes[at + 2], 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 10 > bytes.size()) break;
            const unsigned char components = bytes[at + 9];
            if (components != 1 && components != 3)
                return Refused(_("POV-Ray reads grey and colour JPEG pictures only, not CMYK ones."));
            return Readable("jpeg");
        }
        at += 2 + length;
    }
    // Its frame lies beyond what is looked at: POV-Ray's own reader decides.
    return Readable("jpeg");
}

// A TGA has no mark: its type byte names a colour-mapped, true-colour or grey
// picture, plain or run-length coded.
PovImageCheck CheckTga(const std::vector<unsigned char>& head)
{
    const wxString refusal = _("The file is no picture POV-Ray reads.");
    if (head.size() < 18) return Refused(refusal);
    switch (head[2]) {
    case 1: case 2: case 3: case 9: case 10: case 11: return Readable("tga");
    default: return Refused(refusal);
    }
}

} // namespace

std::string PovImageTypeOfExtension(const wxString& extension)
{
    wxString lower = extension.Lower();
    if (lower.StartsWith(wxT("."))) lower.Remove(0, 1);
    static const struct {
        const wchar_t* extension;
        const char* type;
    } kTypes[] = {
        {L"png", "png"},   {L"jpg", "jpeg"}, {L"jpeg", "jpeg"}, {L"gif", "gif"}, {L"tga", "tga"},
        {L"tif", "tiff"},  {L"tiff", "tiff"}, {L"bmp", "bmp"},  {L"ppm", "ppm"}, {L"pgm", "pgm"},
        {L"iff", "iff"},   {L"hdr", "hdr"},  {L"exr", "exr"},
    };
    for (const auto& entry : kTypes)
        if (lower == entry.extension) return entry.type;
    return {};
}

PovImageCheck CheckPovImage(const wxString& path)
{
    const OpenFile file(path);
    if (!file.IsOpen()) return {std::string(), _("The file cannot be opened."), false};
    const std::vector<unsigned char> head = file.Read(0, kHeadBytes);
    if (StartsWith(head, "\x89PNG\r\n\x1a\n", 8)) return Readable("png");
    if (StartsWith(head, "\xFF\xD8\xFF", 3)) return CheckJpeg(file);
    if (StartsWith(head, "GIF87a", 6) || StartsWith(head, "GIF89a", 6)) return Readable("gif");
    if (StartsWith(head, "BM", 2)) return CheckBmp(head);
    if (StartsWith(head, "II*\0", 4) || StartsWith(head, "MM\0*", 4)) return CheckTiff(file, head);
    if (StartsWith(head, "#?RADIANCE", 10) || StartsWith(head, "#?RGBE", 6)) return Readable("hdr");
    if (StartsWith(head, "\x76\x2F\x31\x01", 4)) return Readable("exr");
    if (StartsWith(head, "P6", 2) || StartsWith(head, "P3", 2)) return Readable("ppm");
    if (StartsWith(head, "P5", 2) || StartsWith(head, "P2", 2)) return Readable("pgm");
    if (StartsWith(head, "FORM", 4) && head.size() >= 12 && std::memcmp(&head[8], "ILBM", 4) == 0)
        return Readable("iff");
    if (PovImageTypeOfExtension(PathParts_cls(path).extension) == "tga") return CheckTga(head);
    return Refused(_("The file is no picture POV-Ray reads."));
}

std::string PovImageTypeOf(const wxString& path)
{
    const PovImageCheck check = CheckPovImage(path);
    // A name the program cannot open may still be found by POV-Ray, which
    // looks for a relative one in its own folder and its library paths: it
    // goes by its extension, and POV-Ray names it if it is missing.
    if (!check.opened) return PovImageTypeOfExtension(PathParts_cls(path).extension);
    return check.type;
}
