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

// POV-Ray 3.7 reads TIFF samples of 8 or 16 bits stored pixel by pixel;
// anything else (1, 4, 12, 32 or 64 bits, floating point, planes) makes it
// abort while it reads the file.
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
    const wxString unreadable = _("POV-Ray 3.7 reads TIFF pictures of 8 or 16 bits per sample, stored pixel by pixel, "
                                  "only; it stops reading this one.");
    // A file that names no sample size has one bit per sample (a fax or
    // other black-and-white page): POV-Ray aborts on it as on any other.
    bool sized = false;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = &entries[static_cast<size_t>(i) * 12];
        const uint32_t tag = number(entry, 2);
        const uint32_t kind = number(entry + 2, 2);
        const uint32_t values = number(entry + 4, 4);
        if (tag == 284 && kind == 3 && number(entry + 8, 2) != 1) return Refused(unreadable);
        if (tag != 258 || kind != 3) continue;
        sized = true;
        // Up to two shorts stand in the entry itself, more lie elsewhere.
        std::vector<unsigned char> bits;
        if (values <= 2) bits.assign(entry + 8, entry + 8 + 2 * values);
        else bits = file.Read(number(entry + 8, 4), static_cast<size_t>(std::min<uint32_t>(values, 16)) * 2);
        if (bits.empty()) return Refused(cut);
        for (size_t k = 0; k + 1 < bits.size(); k += 2) {
            const uint32_t sample = number(&bits[k], 2);
            if (sample != 8 && sample != 16) return Refused(unreadable);
        }
    }
    if (!sized) return Refused(unreadable);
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
