#include "core/TextCodec.h"

#include <wx/strconv.h>

wxString DecodeLenient(std::string_view bytes)
{
    if (bytes.empty()) return wxString();
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty()) return text;
    static wxCSConv cp932(wxT("CP932"));
    if (cp932.IsOk()) {
        text = wxString(bytes.data(), cp932, bytes.size());
        if (!text.empty()) return text;
    }
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string EncodeUtf8(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

void StripTrailingCR(std::string& line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

void StripTrailingCR(std::wstring& line)
{
    if (!line.empty() && line.back() == L'\r') line.pop_back();
}
