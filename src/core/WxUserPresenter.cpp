#include "core/WxUserPresenter.h"

#include <algorithm>
#include <atomic>

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/settings.h>

#include "core/MessageLines.h"
#include "platform/GtkCalls.h"

namespace {

// A line is kept to half the screen, in rows of at most this many.
constexpr int kMaxRowsPerLine = 6;
// GTK's message box label wraps at this many characters of its font.
constexpr int kMessageLabelChars = 60;

// The width at which GTK's message box label wraps its text: 60 characters
// of the label's font, a character being Pango's approximate width of a
// letter or a digit, whichever is wider. Rows no wider than this are never
// wrapped again by the box. 0 when Pango cannot tell (no display).
int MessageLabelWrapWidth(const wxFont& font)
{
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    if (!info || !info->description) return 0;
    const int widest = platform::gtk::ApproximateCharWidth(info->description);
    constexpr int kPangoScale = 1024;
    // A pixel less than the label's limit: rounding never tips a row over it.
    return widest > 0 ? widest * kMessageLabelChars / kPangoScale - 1 : 0;
}

// The box shows its text in the theme's font (wx hands the text to GTK as
// the box's only, primary text, which GTK then shows in the plain font).
// Rows are broken here at the narrower of half the screen and the width at
// which the box's label wraps, so that the box does not wrap them again and
// leave rows of a word or two.
wxString FitToScreen(wxWindow* parent, const wxString& text)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxScreenDC dc;
    dc.SetFont(font);
    const int screen = parent ? wxDisplay(parent).GetClientArea().width : wxDisplay().GetClientArea().width;
    int maxWidth = std::max(320, screen / 2);
    if (const int label = MessageLabelWrapWidth(font); label > 0) maxWidth = std::min(maxWidth, label);
    return FitLinesToWidth(text, maxWidth, kMaxRowsPerLine,
                           [&dc](const wxString& row) { return dc.GetTextExtent(row).x; });
}

} // namespace

int WxUserPresenter::ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    wxMessageDialog dialog(parent, FitToScreen(parent, text), caption, style);
    return dialog.ShowModal();
}

long UserPresenter::AskNumber(wxWindow*, const wxString&, const wxString&, const wxString&, long, long, long)
{
    return -1;
}

long WxUserPresenter::AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt,
                                const wxString& caption, long value, long min, long max)
{
    return wxGetNumberFromUser(message, prompt, caption, value, min, max, parent);
}

void WxUserPresenter::PostCommand(int commandId)
{
    if (!mainWindow_) return;
    wxQueueEvent(mainWindow_, new wxCommandEvent(wxEVT_MENU, commandId));
}

void WxUserPresenter::CallAfter(std::function<void()> work)
{
    if (wxTheApp) wxTheApp->CallAfter(std::move(work));
}

WxUserPresenter& GetWxUserPresenter()
{
    static WxUserPresenter presenter;
    return presenter;
}

namespace {
// Read from worker threads that hand work back through CallAfter.
std::atomic<UserPresenter*> installedPresenter{nullptr};
}

UserPresenter& GetUserPresenter()
{
    UserPresenter* presenter = installedPresenter.load();
    return presenter ? *presenter : GetWxUserPresenter();
}

void SetUserPresenter(UserPresenter* presenter) { installedPresenter = presenter; }
