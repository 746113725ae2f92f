#include "core/ImageFile.h"

#include <cstdint>
#include <string>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/RegularFile.h"

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Length, type and check sum around each chunk's data.
constexpr size_t kPngChunkFrame = 12;

uint32_t PngReadLength(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

bool PngChunksEndInside(std::string_view bytes)
{
    if (bytes.substr(0, kPngSignature.size()) != kPngSignature) return true;
    size_t at = kPngSignature.size();
    // A tail too short for a chunk is left to the decoder: it ends there.
    while (bytes.size() - at >= kPngChunkFrame) {
        const uint64_t length = PngReadLength(bytes, at);
        if (length > bytes.size() - at - kPngChunkFrame) return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        at += kPngChunkFrame + length;
        if (type == "IEND") break;
    }
    return true;
}

bool DecodeImageBytes(wxImage& image, std::string_view bytes, wxBitmapType type)
{
    if (bytes.empty() || !PngChunksEndInside(bytes)) return false;
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return image.LoadFile(stream, type) && image.IsOk();
}

bool LoadImageFile(wxImage& image, const wxString& name, wxBitmapType type)
{
    if (name.empty()) return false;
    std::string bytes;
    if (!platform::ReadRegularFile(name.fn_str().data(), bytes)) return false;
    return DecodeImageBytes(image, bytes, type);
}
