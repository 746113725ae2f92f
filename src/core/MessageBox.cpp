#include "core/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <wx/defs.h>

#include "core/TextCodec.h"
#include "core/UserPresenter.h"

namespace {

constexpr long kYesNoStyle = wxYES_NO | wxICON_QUESTION;
constexpr long kOkStyle = wxOK;
constexpr long kInfoStyle = wxOK | wxICON_INFORMATION;

wxString FormatBox(const char* format, va_list args)
{
    // vsnprintf never writes past the buffer: longer text is cut, not overflowed.
    char buffer[kMessageBoxFormatBuffer];
    const int length = vsnprintf(buffer, sizeof buffer, format, args);
    const std::string_view text(buffer);
    if (length >= static_cast<int>(sizeof buffer)) {
        // The cut may have split a character; without its last bytes the text
        // would no longer be UTF-8 and would be decoded as an older code page.
        const std::string_view whole = WholeUtf8Prefix(text);
        const wxString decoded = wxString::FromUTF8(whole.data(), whole.size());
        if (!decoded.empty() || whole.empty()) return decoded;
    }
    return DecodeLenient(text);
}

} // namespace

bool AskYesNoStd(wxWindow* parent, const char* caption, const char* text)
{
    return AskYesNo(parent, DecodeLenient(caption ? caption : ""), DecodeLenient(text ? text : ""));
}

bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& text)
{
    return GetUserPresenter().ShowMessage(parent, caption, text, kYesNoStyle) == wxID_YES;
}

long AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt, const wxString& caption, long value,
               long min, long max)
{
    return GetUserPresenter().AskNumber(parent, message, prompt, caption, value, min, max);
}

void ShowMessageBoxStd(wxWindow* parent, const char* caption, const char* text)
{
    GetUserPresenter().ShowMessage(parent, DecodeLenient(caption ? caption : ""), DecodeLenient(text ? text : ""),
                                   kOkStyle);
}

void ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption)
{
    GetUserPresenter().ShowMessage(parent, caption, text, kOkStyle);
}

void ShowMessageBoxF(wxWindow*, const char* caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const wxString text = FormatBox(format, args);
    va_end(args);
    GetUserPresenter().ShowMessage(nullptr, DecodeLenient(caption ? caption : ""), text, kInfoStyle);
}

void ShowMessageBoxFW(wxWindow*, const wxString& caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const wxString text = FormatBox(format, args);
    va_end(args);
    GetUserPresenter().ShowMessage(nullptr, caption, text, kInfoStyle);
}

void FatalErrorExit(wxWindow* parent, const char* caption, const char* text)
{
    ShowMessageBoxStd(parent, caption, text);
    // A failure must not look like success to whoever started the program.
    std::_Exit(EXIT_FAILURE);
}
