#include "core/ImageFile.h"

#include <string>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/translation.h>

#include "platform/RegularFile.h"

wxString ImageRefusalText(const ImageCheck& check, uint64_t fileBytes)
{
    const wxString format = wxString::FromUTF8(check.claim.format.data(), check.claim.format.size());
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
    case ImageVerdict::LeftToDecoder: break;
    }
    return wxString();
}

bool DecodeImageBytes(wxImage& image, std::string_view bytes, wxBitmapType type, wxString* problem)
{
    if (problem) problem->clear();
    if (bytes.empty()) return false;
    const ImageCheck check = CheckImageClaim(bytes);
    if (check.verdict != ImageVerdict::LeftToDecoder) {
        if (problem) *problem = ImageRefusalText(check, bytes.size());
        return false;
    }
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    return image.LoadFile(stream, type) && image.IsOk();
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
    if (problem) problem->clear();
    if (name.empty()) return false;
    std::string bytes;
    if (!platform::ReadRegularFile(name.fn_str().data(), bytes)) return false;
    return DecodeImageBytes(image, bytes, type, problem);
}
