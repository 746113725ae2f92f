#include "povray/PovImageFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <tiffio.h>

#include <wx/intl.h>

#include "core/FileSequence.h"
#include "core/FileStamp.h"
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
    int Descriptor() const { return fd; }
    uint64_t Size() const
    {
        struct stat status{};
        return ::fstat(fd, &status) == 0 && status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
    }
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

PovImageCheck Readable(const char* type, bool seeThrough = false) { return {type, wxString(), true, seeThrough}; }

PovImageCheck Refused(const wxString& why) { return {std::string(), why, true}; }

// Whether the run-length codes from `at` paint every pixel of the picture,
// row by row, each row to its end and no further: POV-Ray leaves pixels the
// codes pass over (the end of a row or of the picture, a jump) in another
// colour than the view, and stops at some pictures ended on their last row.
bool RunsPaintEveryPixel(const OpenFile& file, uint64_t at, uint32_t width, uint32_t height, bool four)
{
    // Codes that paint every pixel take no more than two bytes a pixel
    // (absolute runs of three, padded) and the end of each row.
    const uint64_t most = uint64_t{width} * height * 2 + uint64_t{height} * 4 + 16;
    const uint64_t size = file.Size();
    if (at >= size || size - at > most) return false;
    const std::vector<unsigned char> codes = file.Read(at, static_cast<size_t>(size - at));
    uint64_t x = 0, y = 0;
    size_t i = 0;
    while (i + 2 <= codes.size()) {
        const unsigned count = codes[i], value = codes[i + 1];
        i += 2;
        if (count > 0) {
            x += count;
        } else if (value == 0 || value == 1) {
            if (x != width) return false;
            x = 0;
            ++y;
            if (value == 1) return y == height;
            if (y == height) return i + 2 <= codes.size() && codes[i] == 0 && codes[i + 1] == 1;
            continue;
        } else if (value == 2) {
            return false;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            i += bytes + (bytes & 1);
            if (i > codes.size()) return false;
            x += value;
        }
        if (x > width) return false;
    }
    return false;
}

// A PNG's chunks before its pixels: a tRNS chunk marks palette entries, or
// one grey or colour, transparent. POV-Ray 3.7 blends the palette entries
// and an alpha channel as a viewer does, crashes at a marked grey of 8 bits
// or fewer, and renders a marked grey of 16 bits or a marked colour opaque.
PovImageCheck CheckPng(const OpenFile& file, const std::vector<unsigned char>& head)
{
    if (head.size() < 26) return Readable("png");
    const unsigned depth = head[24];
    const unsigned colourType = head[25];
    bool marked = false;
    const uint64_t size = file.Size();
    // A sound file names its tRNS among its first chunks; the walk is held
    // to as many as any writer puts before the pixels.
    uint64_t at = 8;
    for (int chunks = 0; chunks < 4096 && at + 8 <= size; ++chunks) {
        const std::vector<unsigned char> chunk = file.Read(at, 8);
        if (chunk.size() < 8) break;
        const uint32_t length = Big(chunk.data(), 4);
        if (std::memcmp(&chunk[4], "IDAT", 4) == 0 || std::memcmp(&chunk[4], "IEND", 4) == 0) break;
        if (std::memcmp(&chunk[4], "tRNS", 4) == 0) {
            marked = true;
            break;
        }
        at += uint64_t{length} + 12;
    }
    if (marked && colourType == 0 && depth <= 8)
        return Refused(_("POV-Ray 3.7 crashes at a grey PNG picture of 8 bits or fewer that marks a grey as "
                         "transparent (a tRNS chunk). Saved with an alpha channel, or with no grey marked, it renders."));
    if (marked && (colourType == 0 || colourType == 2))
        return Refused(_("POV-Ray 3.7 renders the colour this PNG picture marks as transparent (a tRNS chunk) "
                         "opaque. Saved with an alpha channel, it renders see-through."));
    return Readable("png", colourType == 4 || colourType == 6 || (colourType == 3 && marked));
}

// A GIF's blocks before its first picture: a graphic control block may mark
// one index transparent, which POV-Ray lets light through.
PovImageCheck CheckGif(const OpenFile& file, const std::vector<unsigned char>& head)
{
    if (head.size() < 13) return Readable("gif");
    uint64_t at = 13;
    if (head[10] & 0x80) at += 3 * (uint64_t{2} << (head[10] & 0x07));
    const uint64_t size = file.Size();
    for (int blocks = 0; blocks < 4096 && at < size; ++blocks) {
        const std::vector<unsigned char> introducer = file.Read(at, 3);
        if (introducer.size() < 2 || introducer[0] != 0x21) break;
        if (introducer[1] == 0xF9) {
            const std::vector<unsigned char> control = file.Read(at + 2, 2);
            if (control.size() == 2 && control[0] >= 1 && (control[1] & 0x01)) return Readable("gif", true);
        }
        // The extension's sub-blocks, each led by its length, up to an empty one.
        at += 2;
        for (int sub = 0; sub < 65536 && at < size; ++sub) {
            const std::vector<unsigned char> length = file.Read(at, 1);
            if (length.empty()) break;
            at += 1 + uint64_t{length[0]};
            if (length[0] == 0) break;
        }
    }
    return Readable("gif");
}

// POV-Ray reads BMPs of 4, 8 and 24 bits as the view shows them, run-length
// coded at 4 and 8 bits where the runs paint every pixel; it shows 1-bit
// ones in other colours and takes the fourth byte of 32-bit ones for
// transparency. Colour fields (16-bit and most 32-bit files of newer
// programs) and rows stored from the top it refuses.
PovImageCheck CheckBmp(const OpenFile& file, const std::vector<unsigned char>& head)
{
    const wxString depths = _("POV-Ray shows BMP pictures of 4, 8 or 24 bits per pixel without colour masks as they "
                              "are; it would show this one otherwise.");
    if (head.size() < 26) return Refused(_("The BMP file is cut short."));
    const uint32_t headerSize = Little(&head[14], 4);
    if (headerSize == 12) {
        const uint32_t bits = Little(&head[24], 2);
        if (bits != 4 && bits != 8 && bits != 24) return Refused(depths);
        return Readable("bmp");
    }
    if (head.size() < 34) return Refused(_("The BMP file is cut short."));
    const auto width = static_cast<int32_t>(Little(&head[18], 4));
    const auto height = static_cast<int32_t>(Little(&head[22], 4));
    const uint32_t bits = Little(&head[28], 2);
    const uint32_t compression = Little(&head[30], 4);
    const bool plain = compression == 0 && (bits == 4 || bits == 8 || bits == 24);
    const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (!plain && !runs) return Refused(depths);
    if (height <= 0) return Refused(_("POV-Ray reads BMP pictures stored from the bottom row up only."));
    if (runs && (width <= 0 || !RunsPaintEveryPixel(file, Little(&head[10], 4), static_cast<uint32_t>(width),
                                                    static_cast<uint32_t>(height), bits == 4)))
        return Refused(_("POV-Ray shows the pixels that the runs of this BMP picture leave out (at the end of a "
                         "row, of the picture, or after a jump) in another colour than the view, or stops at them."));
    return Readable("bmp");
}

// The file as libtiff's client, read as POV-Ray hands it over: through a
// stream of its own, never mapped into memory. libtiff reads a file it
// cannot map another way, and fails where the mapped one works (see
// CheckTiff); what libtiff says is kept, not printed.
struct TiffStream {
    int fd = -1;
    uint64_t size = 0, at = 0;
    std::string failure;
};

tmsize_t StreamRead(thandle_t handle, void* into, tmsize_t count)
{
    auto* stream = static_cast<TiffStream*>(handle);
    tmsize_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(stream->fd, static_cast<char*>(into) + got, static_cast<size_t>(count - got),
                                  static_cast<off_t>(stream->at));
        if (n <= 0) break;
        got += n;
        stream->at += static_cast<uint64_t>(n);
    }
    return got;
}

tmsize_t StreamWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t StreamSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* stream = static_cast<TiffStream*>(handle);
    stream->at = (whence == SEEK_CUR ? stream->at : whence == SEEK_END ? stream->size : 0) + offset;
    return stream->at;
}

int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t handle) { return static_cast<TiffStream*>(handle)->size; }
int StreamMap(thandle_t, void**, toff_t*) { return 0; }
void StreamUnmap(thandle_t, void*, toff_t) {}

int StreamErrors(TIFF*, void* user, const char*, const char* format, va_list arguments)
{
    auto* stream = static_cast<TiffStream*>(user);
    if (stream->failure.empty()) {
        char text[512] = "";
        std::vsnprintf(text, sizeof text, format, arguments);
        stream->failure = text;
    }
    return 1;
}

int StreamWarnings(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// What libtiff may take at once while the check reads the directory and a
// tile: more than any sound picture's tile, far less than a damaged
// directory may ask for.
constexpr tmsize_t kTiffCheckMemory = tmsize_t{1} << 28;

// The picture reader POV-Ray reads the whole picture with lays the tiles
// it clips at the right edge askew for some forms (16-bit grey, grey and
// alpha): the first row of tiles is read as POV-Ray reads it and once more
// as wide as its tiles, where none is clipped, and the two must agree.
bool ClippedTilesLieStraight(TIFF* t, uint32_t width, uint32_t tileWidth, uint32_t tileLength)
{
    if (width % tileWidth == 0) return true;
    uint32_t height = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    const uint64_t wide = (uint64_t{width} + tileWidth - 1) / tileWidth * tileWidth;
    // Two rows show a skew; a row of tiles is read where it is no larger
    // than a small picture.
    constexpr uint64_t kPixels = uint64_t{1} << 22;
    const uint64_t rows = std::min<uint64_t>({tileLength, height, std::max<uint64_t>(kPixels / wide, 2)});
    if (rows == 0 || wide > UINT32_MAX || wide * rows > static_cast<uint64_t>(kTiffCheckMemory) / 8) return true;
    const auto read = [&](uint64_t across, std::vector<uint32_t>& raster) {
        char why[1024] = "";
        TIFFRGBAImage image;
        if (!TIFFRGBAImageBegin(&image, t, 0, why)) return false;
        image.width = static_cast<uint32_t>(across);
        raster.assign(static_cast<size_t>(across * rows), 0);
        const bool got = TIFFRGBAImageGet(&image, raster.data(), static_cast<uint32_t>(across), static_cast<uint32_t>(rows));
        TIFFRGBAImageEnd(&image);
        return got != 0;
    };
    std::vector<uint32_t> clipped, whole;
    if (!read(width, clipped) || !read(wide, whole)) return false;
    // A picture stored right to left is mirrored across the whole raster:
    // its columns end the wider one's rows.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    const bool mirrored = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                          orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    const uint64_t shift = mirrored ? wide - width : 0;
    for (uint64_t r = 0; r < rows; ++r)
        if (!std::equal(clipped.begin() + static_cast<ptrdiff_t>(r * width),
                        clipped.begin() + static_cast<ptrdiff_t>((r + 1) * width),
                        whole.begin() + static_cast<ptrdiff_t>(r * wide + shift)))
            return false;
    return true;
}

// What POV-Ray 3.7 makes of the samples beyond a TIFF's colours. It blends
// an RGB picture's alpha, associated with the colours or not, as a viewer
// does, but takes a fourth sample the file does not mark as alpha for one
// all the same (weighing the colours as if they were associated); of a grey
// picture it blends only an associated alpha of 8 bits as it is meant,
// lays an unassociated one over the colours unweighed (too bright where it
// lets light through) and ignores one of 16 bits. Empty when it renders the
// picture as it is meant; `seeThrough` tells whether it then lets light through.
wxString AlphaRefusal(TIFF* t, uint16_t photometric, uint16_t samples, uint16_t bits, bool& seeThrough)
{
    seeThrough = false;
    const uint16_t colours = photometric == PHOTOMETRIC_RGB ? 3 : photometric <= PHOTOMETRIC_MINISBLACK ? 1 : 0;
    if (colours == 0 || samples <= colours) return {};
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    const bool marked = TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
                        extraKinds && (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA);
    if (colours == 3) {
        if (!marked)
            return _("POV-Ray 3.7 takes the fourth sample of this TIFF picture for transparency, which the file does "
                     "not say it is: it would render the picture see-through where no viewer shows it so.");
        seeThrough = true;
        return {};
    }
    if (!marked) return {};
    if (bits == 8 && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA) {
        seeThrough = true;
        return {};
    }
    return _("POV-Ray 3.7 renders the see-through parts of this grey TIFF picture otherwise than they are (too "
             "bright, or opaque). Saved in colour with its alpha, or with its alpha associated at 8 bits, it renders "
             "as it is.");
}

// POV-Ray 3.7 reads a TIFF with the TIFF library, the way the steps below
// follow, and checks nothing the library reports:
//   - it asks for the size of one scan line and aborts the whole program
//     unless that line holds exactly samples-per-pixel samples a pixel,
//     counted in whole bytes (two for 16-bit samples, one for any other
//     size): the library counts a line of planes kept apart as one plane's,
//     a line of subsampled YCbCr by its sampling blocks, and a line of fewer
//     than 8 bits a sample in bits (so such a picture passes only when it is
//     one pixel wide);
//   - a palette picture it reads strip by strip itself, each byte an index:
//     only 8-bit indexes in strips show their colours (16-bit ones are read
//     byte by byte, tiles not at all);
//   - any other it has the library's picture reader turn into colours, and
//     renders whatever the buffer held where that reader failed: black, or
//     stripes that change from render to render. The reader refuses samples
//     it cannot turn (floating point ones, inks other than CMYK, ...), and,
//     on POV-Ray's unmapped stream, uncompressed tiles that are not a whole
//     number of kilobytes (it rounds the bytes it reads up to one and then
//     finds the tile of the wrong size).
// So the directory is read by the library here as well, and a tile is read
// through the picture reader on the same kind of stream.
PovImageCheck CheckTiff(const OpenFile& file)
{
    const wxString stops = _("POV-Ray 3.7 stops at this TIFF picture: it reads TIFF pictures of 8 or 16 bits per "
                             "sample stored pixel by pixel (of fewer bits, one pixel wide) only.");
    TiffStream stream;
    stream.fd = file.Descriptor();
    stream.size = file.Size();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return Refused(stops);
    TIFFOpenOptionsSetErrorHandlerExtR(options, StreamErrors, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options, StreamWarnings, &stream);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kTiffCheckMemory);
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "r", &stream, StreamRead, StreamWrite,
                                                                   StreamSeek, StreamClose, StreamSize, StreamMap,
                                                                   StreamUnmap, options));
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return Refused(wxString::Format(_("The TIFF library POV-Ray reads with cannot read this file (%s)."),
                                        wxString::FromUTF8(stream.failure)));
    TIFF* t = tiff.get();
    // POV-Ray takes these without the library's defaults: one the file
    // does not give leaves its variable as the stack left it.
    uint32_t width = 0, rowsPerStrip = 0;
    uint16_t samples = 0, photometric = 0, bits = 1;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || width == 0 || !TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &samples) ||
        !TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        return Refused(stops);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    const uint64_t lineBytes = static_cast<uint64_t>(std::max<int64_t>(TIFFScanlineSize64(t), 0));
    const uint64_t bytesPerSample = bits == 16 ? 2 : 1;
    if (lineBytes / width / bytesPerSample != samples) return Refused(stops);
    // Both its readers lay the stored rows as rows: the orientations that
    // swap rows and columns (a quarter turn, with or without a mirror) come
    // out turned over the diagonal.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    if (orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT)
        return Refused(_("POV-Ray 3.7 renders this TIFF picture turned over its diagonal: it does not make the quarter "
                         "turn its orientation asks for. Saved the way it is meant to be seen, it renders so."));
    bool seeThrough = false;
    const wxString refusedAlpha = AlphaRefusal(t, photometric, samples, bits, seeThrough);
    if (!refusedAlpha.empty()) return Refused(refusedAlpha);
    if (photometric == PHOTOMETRIC_PALETTE) {
        if (bits != 8 || TIFFIsTiled(t) || !TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip))
            return Refused(_("POV-Ray 3.7 shows TIFF palette pictures of 8-bit indexes stored in strips only; it "
                             "would show this one in wrong colours."));
        // Its own strip reader lays the rows as stored, whatever the
        // orientation the file gives, where the view turns the picture as
        // libtiff's picture reader does (which takes rows and columns
        // swapped from the top left as they are stored).
        if (orientation != ORIENTATION_TOPLEFT)
            return Refused(_("POV-Ray 3.7 shows a TIFF palette picture as its rows are stored, not turned as the "
                             "file asks: it would show this one mirrored or upside down."));
        return Readable("tiff");
    }
    // The reader's own check lets some forms pass for which it then finds
    // no routine (inks of 16 bits): it is asked for one.
    char why[1024] = "";
    TIFFRGBAImage image;
    const bool turned = TIFFRGBAImageOK(t, why) && TIFFRGBAImageBegin(&image, t, 0, why);
    if (turned) TIFFRGBAImageEnd(&image);
    if (!turned)
        return Refused(wxString::Format(_("POV-Ray 3.7 renders this TIFF picture black: the TIFF library it reads "
                                          "with cannot turn its samples into colours (%s)."),
                                        wxString::FromUTF8(why)));
    uint32_t tileWidth = 0, tileLength = 0;
    if (TIFFIsTiled(t) && TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth) && TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength)) {
        const uint64_t tilePixels = uint64_t{tileWidth} * tileLength;
        if (tilePixels == 0 || tilePixels > static_cast<uint64_t>(kTiffCheckMemory) / 4) return Refused(stops);
        std::vector<uint32_t> raster(static_cast<size_t>(tilePixels));
        stream.failure.clear();
        if (!TIFFReadRGBATile(t, 0, 0, raster.data()) || !stream.failure.empty())
            return Refused(_("POV-Ray 3.7 reads the tiles of this TIFF picture wrongly: it renders black, with "
                             "stripes that change from render to render. Saved in strips, or compressed, it shows."));
        if (!ClippedTilesLieStraight(t, width, tileWidth, tileLength))
            return Refused(_("POV-Ray 3.7 reads the tiles at this TIFF picture's right edge askew: it would show "
                             "their rows shifted. Saved in strips, or in tiles that fit its width, it shows."));
    }
    return Readable("tiff", seeThrough);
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
// picture, plain or run-length coded. POV-Ray takes the top bit of a 16-bit
// colour and the fourth byte of a 32-bit one for alpha (in the pixels or in
// the colour map), whatever the header says of alpha bits.
PovImageCheck CheckTga(const std::vector<unsigned char>& head)
{
    const wxString refusal = _("The file is no picture POV-Ray reads.");
    if (head.size() < 18) return Refused(refusal);
    const auto withAlpha = [](unsigned bits) { return bits == 16 || bits == 32; };
    switch (head[2]) {
    case 1: case 9: return Readable("tga", head[1] != 0 && withAlpha(head[7]));
    case 2: case 10: return Readable("tga", withAlpha(head[16]));
    case 3: case 11:
        if (head[16] != 8)
            return Refused(_("POV-Ray 3.7 reads a grey TGA picture of other than 8 bits as a colour one: it would "
                             "render it in other colours."));
        return Readable("tga");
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

namespace {

PovImageCheck LookAtPovImage(const wxString& path)
{
    const OpenFile file(path);
    if (!file.IsOpen()) return {std::string(), _("The file cannot be opened."), false};
    const std::vector<unsigned char> head = file.Read(0, kHeadBytes);
    if (StartsWith(head, "\x89PNG\r\n\x1a\n", 8)) return CheckPng(file, head);
    if (StartsWith(head, "\xFF\xD8\xFF", 3)) return CheckJpeg(file);
    if (StartsWith(head, "GIF87a", 6) || StartsWith(head, "GIF89a", 6)) return CheckGif(file, head);
    if (StartsWith(head, "BM", 2)) return CheckBmp(file, head);
    if (StartsWith(head, "II*\0", 4) || StartsWith(head, "MM\0*", 4)) return CheckTiff(file);
    if (StartsWith(head, "#?RADIANCE", 10) || StartsWith(head, "#?RGBE", 6)) return Readable("hdr");
    if (StartsWith(head, "\x76\x2F\x31\x01", 4)) return Readable("exr");
    if (StartsWith(head, "P6", 2) || StartsWith(head, "P3", 2)) return Readable("ppm");
    if (StartsWith(head, "P5", 2) || StartsWith(head, "P2", 2)) return Readable("pgm");
    if (StartsWith(head, "FORM", 4) && head.size() >= 12 && std::memcmp(&head[8], "ILBM", 4) == 0)
        return Readable("iff");
    if (PovImageTypeOfExtension(PathParts_cls(path).extension) == "tga") return CheckTga(head);
    return Refused(_("The file is no picture POV-Ray reads."));
}

} // namespace

PovImageCheck CheckPovImage(const wxString& path)
{
    struct Kept {
        FileStamp stamp;
        PovImageCheck check;
    };
    static std::mutex guard;
    static std::map<std::string, Kept> kept;
    const std::string key = path.utf8_string();
    const FileStamp stamp = FileStamp::Of(path);
    if (stamp.exists) {
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = kept.find(key);
        if (found != kept.end() && found->second.stamp == stamp) return found->second.check;
    }
    PovImageCheck check = LookAtPovImage(path);
    // A file written while it was looked at, or so lately that a rewrite
    // may keep its stamp, is looked at again next time.
    if (check.opened && stamp.IsSettled() && FileStamp::Of(path) == stamp) {
        const std::lock_guard<std::mutex> lock(guard);
        // The pictures of a session are few; a long one starts over.
        if (kept.size() >= 256) kept.clear();
        kept[key] = Kept{stamp, check};
    }
    return check;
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
