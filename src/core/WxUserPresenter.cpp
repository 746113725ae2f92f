#include "core/WxUserPresenter.h"

#include <algorithm>
#include <atomic>

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/settings.h>

#include "core/MessageLines.h"

namespace {

// A line is kept to half the screen, in rows of at most this many.
constexpr int kMaxRowsPerLine = 4;

// The box shows its text in the theme's font, bold and a size larger (GTK's
// primary text); rows measured so are no narrower than the box draws them.
wxString FitToScreen(wxWindow* parent, const wxString& text)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    font.Scale(1.2f);
    wxScreenDC dc;
    dc.SetFont(font);
    const int screen = parent ? wxDisplay(parent).GetClientArea().width : wxDisplay().GetClientArea().width;
    const int maxWidth = std::max(320, screen / 2);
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
