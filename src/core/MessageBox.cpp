#include "core/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <wx/defs.h>
#include <wx/thread.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/PaintGuard.h"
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

// Open DeferredMessageBoxes scopes; GUI thread only.
int deferDepth = 0;

// The boxes queued and not yet closed, by caption, text and style.
std::mutex waitingGuard;
std::set<std::string> waitingBoxes;

// Holds a box's place among the waiting ones for as long as the queued work
// lives: until the box was shown and closed, or until the work is dropped
// unrun, so a dropped box never keeps its equals out.
struct WaitingBox {
    std::string key;
    ~WaitingBox()
    {
        std::lock_guard<std::mutex> lock(waitingGuard);
        waitingBoxes.erase(key);
    }
};

void QueueBox(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    std::string key = caption.utf8_string();
    key += '\0';
    key += text.utf8_string();
    key += '\0';
    key += std::to_string(style);
    {
        std::lock_guard<std::mutex> lock(waitingGuard);
        if (!waitingBoxes.insert(key).second) return;
    }
    auto place = std::make_shared<WaitingBox>();
    place->key = std::move(key);
    // A window is tracked only on its own thread; the box may come after it went.
    wxWeakRef<wxWindow> owner(wxThread::IsMain() ? parent : nullptr);
    GetUserPresenter().CallAfter([place, owner, caption, text, style] {
        GetUserPresenter().ShowMessage(owner.get(), caption, text, style);
    });
}

// Every OK box goes through here: at once, or after the handler that runs.
void ShowOkBox(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    // Inside any paint, not only the views': a modal loop run from GTK's
    // drawing pass draws and edits the windows it is drawing.
    if ((deferDepth > 0 || IsPainting()) && wxThread::IsMain()) {
        QueueBox(parent, caption, text, style);
        return;
    }
    GetUserPresenter().ShowMessage(parent, caption, text, style);
}

} // namespace

DeferredMessageBoxes::DeferredMessageBoxes() { ++deferDepth; }

DeferredMessageBoxes::~DeferredMessageBoxes() { --deferDepth; }

bool AreMessageBoxesDeferred() { return deferDepth > 0 || IsPainting(); }

void ShowMessageBoxLater(wxWindow* parent, const wxString& text, const wxString& caption)
{
    QueueBox(parent, caption, text, kOkStyle);
}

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
    ShowOkBox(parent, DecodeLenient(caption ? caption : ""), DecodeLenient(text ? text : ""), kOkStyle);
}

void ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption)
{
    ShowOkBox(parent, caption, text, kOkStyle);
}

void ShowMessageBoxStyled(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    ShowOkBox(parent, caption, text, style);
}

void ShowMessageBoxF(wxWindow*, const char* caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const wxString text = FormatBox(format, args);
    va_end(args);
    ShowOkBox(nullptr, DecodeLenient(caption ? caption : ""), text, kInfoStyle);
}

void ShowMessageBoxFW(wxWindow*, const wxString& caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const wxString text = FormatBox(format, args);
    va_end(args);
    ShowOkBox(nullptr, caption, text, kInfoStyle);
}

void FatalErrorExit(wxWindow* parent, const char* caption, const char* text)
{
    // Shown at once, even in a paint: the process ends right after it.
    GetUserPresenter().ShowMessage(parent, DecodeLenient(caption ? caption : ""), DecodeLenient(text ? text : ""),
                                   kOkStyle);
    // A failure must not look like success to whoever started the program.
    std::_Exit(EXIT_FAILURE);
}
