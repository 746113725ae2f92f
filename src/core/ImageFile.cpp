/*
 * Turns an image file or its bytes into a wxImage, or into a phrase that says why not.
 * LoadImageFile reads the whole file and hands the buffer to DecodeImageBytes, which asks
 * DecodeImage first when the requested type maps to an ImageFormat and leaves other types to
 * wxWidgets. The ImageCheck that comes back decides the path: a decoded picture moves into the
 * image, a refusal is worded by ImageRefusalText, and bytes of an unrecognised format go on to the
 * toolkit if any type was welcome.
 */
#include "core/ImageFile.h"

#include <optional>
#include <string>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include "platform/RegularFile.h"

namespace {

// Why a damaged file's pixels are not read, after its claim.
wxString FaultText(const ImageCheck& check)
{
    const wxString detail = wxString::FromUTF8(check.detail.data(), check.detail.size());
    const auto withDetail = [&](const wxString& text) {
        return detail.empty() ? text : text + wxT(" (") + detail + wxT(")");
    };
    switch (check.fault) {
    case ImageFault::PixelsDoNotDecode: return withDetail(wxGetTranslation(wxT("its pixels do not decode")));
    case ImageFault::DataEndEarly: return withDetail(wxGetTranslation(wxT("its data end before its last row")));
    // Here the detail is the subject of the sentence rather than an addition to it, so it fills
    // the %s and gets no brackets.
    case ImageFault::ValueCut:
        return wxString::Format(wxGetTranslation(wxT("its %s, which its pixels are read with, lies past the end of "
                                                     "the file")),
                                detail);
    case ImageFault::OutOfMemory: return wxGetTranslation(wxT("there is not enough memory to decode it"));
    case ImageFault::None: break;
    }
    return withDetail(wxGetTranslation(wxT("it cannot be decoded")));
}

} // namespace

wxString ImageRefusalText(const ImageCheck& check, uint64_t fileBytes)
{
    const wxString format = wxString::FromUTF8(check.claim.format.data(), check.claim.format.size());
    // Worded to follow "its header", so a claim of 640 by 480 reads "claims 640 x 480 pixels". The
    // casts make the arguments match %llu whatever integer type the claim uses.
    const auto claimed = [&] {
        return wxString::Format(wxGetTranslation(wxT("claims %llu x %llu pixels")),
                                static_cast<unsigned long long>(check.claim.width),
                                static_cast<unsigned long long>(check.claim.height));
    };
    switch (check.verdict) {
    case ImageVerdict::CutShort:
        return wxGetTranslation(wxT("is a damaged PNG image: a chunk runs past the end of the file"));
    case ImageVerdict::MoreThanItHolds:
        return wxString::Format(wxGetTranslation(wxT("is a damaged %s image: its header %s, more than its %llu "
                                                     "bytes can hold")),
                                format, claimed(), static_cast<unsigned long long>(fileBytes));
    case ImageVerdict::MoreThanASlot:
        return wxString::Format(wxGetTranslation(wxT("is a %s image too large to read: its header %s, more than "
                                                     "the %llu pixels a slot holds")),
                                format, claimed(), static_cast<unsigned long long>(kMaxImagePixels));
    case ImageVerdict::UnknownCoding:
        return wxString::Format(wxGetTranslation(wxT("is a %s image in a coding or form no decoder here reads: its "
                                                     "header %s")),
                                format, claimed());
    case ImageVerdict::DecoderMemory:
        if (check.askedBytes != 0)
            return wxString::Format(wxGetTranslation(wxT("is a damaged %s image: its header %s, for which its decoder "
                                                         "would take %llu bytes at once, more than its %llu bytes can "
                                                         "fill")),
                                    format, claimed(), static_cast<unsigned long long>(check.askedBytes),
                                    static_cast<unsigned long long>(fileBytes));
        return wxString::Format(wxGetTranslation(wxT("is a damaged %s image: its header %s, for which its decoder "
                                                     "would take more memory than its %llu bytes can fill")),
                                format, claimed(), static_cast<unsigned long long>(fileBytes));
    case ImageVerdict::Damaged:
        // Without a format name the sentence would have a gap, so the refusal stays unworded and
        // the caller of DecodeImageBytes sees false with an empty `problem`.
        if (format.empty()) return wxString();
        // A claim with a zero side, such as 0 x 480, is no size to quote, so the sentence goes
        // straight to the fault.
        if (check.claim.width == 0 || check.claim.height == 0)
            return wxString::Format(wxGetTranslation(wxT("is a damaged %s image: %s")), format, FaultText(check));
        return wxString::Format(wxGetTranslation(wxT("is a damaged %s image: its header %s, and %s")), format,
                                claimed(), FaultText(check));
    case ImageVerdict::Decoded:
    case ImageVerdict::Refused:
    case ImageVerdict::NotThisFormat: break;
    }
    return wxString();
}

namespace {

// The formats decoded here; any other type is the toolkit's own.
std::optional<ImageFormat> FormatOfType(wxBitmapType type)
{
    switch (type) {
    case wxBITMAP_TYPE_ANY: return ImageFormat::Any;
    case wxBITMAP_TYPE_PNG: return ImageFormat::Png;
    case wxBITMAP_TYPE_JPEG: return ImageFormat::Jpeg;
    case wxBITMAP_TYPE_BMP: return ImageFormat::Bmp;
    case wxBITMAP_TYPE_TIFF: return ImageFormat::Tiff;
    case wxBITMAP_TYPE_ICO: return ImageFormat::Ico;
    default: return std::nullopt;
    }
}

} // namespace

bool DecodeImageBytes(wxImage& image, std::string_view bytes, wxBitmapType type, wxString* problem)
{
    if (problem) problem->clear();
    if (bytes.empty()) return false;
    const std::optional<ImageFormat> format = FormatOfType(type);
    if (format) {
        DecodedImage decoded;
        const ImageCheck check = DecodeImage(bytes, *format, &decoded);
        if (check.verdict == ImageVerdict::Decoded) {
            // Drops the earlier picture with its mask and alpha before the new one moves in.
            image.Destroy();
            // SetData takes over the buffer and later frees it with free(), hence release(): a
            // buffer still owned by `decoded` would be freed twice.
            image.SetData(decoded.rgb.release(), static_cast<int>(decoded.width), static_cast<int>(decoded.height));
            // SetAlpha(nullptr) would not mean opaque, as it allocates an alpha channel of its
            // own; it is called only when there is one to hand over.
            if (decoded.alpha) image.SetAlpha(decoded.alpha.release());
            return image.IsOk();
        }
        // For NotThisFormat this text is empty, so a later success by the toolkit leaves no
        // complaint in `problem`.
        if (problem) *problem = ImageRefusalText(check, bytes.size());
        // Bytes of a format not read here may still be one the toolkit reads
        // (GIF, TGA, PCX, ...) when any format is welcome.
        if (check.verdict != ImageVerdict::NotThisFormat || *format != ImageFormat::Any) return false;
    }
    wxLogNull quiet;
    {
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        if (image.LoadFile(stream, type) && image.IsOk()) return true;
    }
    // The toolkit reads no TGA of 15-bit colours, in its pixels or its colour
    // map; named as 16-bit it reads them, and the top bit, which means
    // nothing at 15 bits, is dropped. Tried only after the bytes as they are,
    // and taken only as a TGA.
    if ((type != wxBITMAP_TYPE_ANY && type != wxBITMAP_TYPE_TGA) || bytes.size() < 18) return false;
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // In a TGA header byte 2 is the image type (1 and 9 colour-mapped, 2 and 10 true-colour, the
    // higher of each pair run-length coded), byte 7 the bits of a colour map entry and byte 16 the
    // bits of a pixel.
    const bool mapped = (byte(2) == 1 || byte(2) == 9) && byte(1) != 0 && byte(7) == 15;
    const bool trueColour = (byte(2) == 2 || byte(2) == 10) && byte(16) == 15;
    if (!mapped && !trueColour) return false;
    // The view's bytes belong to the caller, so the change is made in a copy. An image type cannot
    // be of both kinds, so a single byte goes from 15 to 16, at offset 7 or at offset 16.
    std::string asSixteen(bytes);
    asSixteen[mapped ? 7 : 16] = 16;
    wxMemoryInputStream stream(asSixteen.data(), asSixteen.size());
    if (!image.LoadFile(stream, wxBITMAP_TYPE_TGA) || !image.IsOk()) return false;
    image.ClearAlpha();
    return true;
}

wxIcon LoadIconFile(const wxString& name)
{
    wxIcon icon;
    wxImage image;
    if (LoadImageFile(image, name, wxBITMAP_TYPE_ICO)) icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

bool LoadImageFile(wxImage& image, const wxString& name, wxBitmapType type, wxString* problem)
{
    // Cleared here as well, since a failed read returns before DecodeImageBytes could do it.
    if (problem) problem->clear();
    std::string bytes;
    if (!ReadImageFileBytes(name, bytes)) return false;
    return DecodeImageBytes(image, bytes, type, problem);
}

bool ReadImageFileBytes(const wxString& name, std::string& bytes)
{
    // The temporary from fn_str() lives until the end of the full expression, so its pointer stays
    // valid throughout the call.
    return !name.empty() && platform::ReadRegularFile(name.fn_str().data(), bytes);
}

ImageCheck MeasureImageBytes(std::string_view bytes, wxBitmapType type)
{
    const std::optional<ImageFormat> format = FormatOfType(type);
    if (!format) return {};
    return DecodeImage(bytes, *format, nullptr);
}
