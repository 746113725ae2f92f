#include "core/WxUserPresenter.h"

#include <atomic>

#include <wx/app.h>
#include <wx/msgdlg.h>

int WxUserPresenter::ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    wxMessageDialog dialog(parent, text, caption, style);
    return dialog.ShowModal();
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
