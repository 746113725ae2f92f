#include "core/WxUserPresenter.h"

#include <atomic>

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>

int WxUserPresenter::ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    wxMessageDialog dialog(parent, text, caption, style);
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
