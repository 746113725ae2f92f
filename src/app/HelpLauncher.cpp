#include "app/HelpLauncher.h"

#include <string>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "app/FrameMain.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "platform/Browser.h"

namespace help {

wxString GetHelpAddress()
{
    wxFileName page(kIndexPage);
    page.MakeAbsolute();
    if (!page.FileExists()) return wxString::FromUTF8(kHomePageUrl);
    // Blanks and other characters a URL cannot hold are escaped, so the
    // address is one word however the folder is named.
    return wxFileSystem::FileNameToURL(page);
}

namespace {

void ReportBrowserFailure(wxWindow* parent, const std::string& address, const std::string& reason)
{
    ShowMessageBox(parent,
                   wxGetTranslation(wxT("The browser could not be started for")) + wxT("\n") +
                       wxString::FromUTF8(address) + wxT("\n") + wxString::FromUTF8(reason),
                   wxGetTranslation(wxT("Help")));
}

} // namespace

void OpenHelp(wxWindow* parent)
{
    const std::string address = GetHelpAddress().utf8_string();
    std::string error;
    // A late failure comes from the opener's waiting thread: only plain
    // strings cross over, and the message names the main window of that time.
    const bool started = platform::GetBrowser().Open(address, error, [address](const std::string& reason) {
        if (wxTheApp) wxTheApp->CallAfter([address, reason] { ReportBrowserFailure(GetFrameMain(), address, reason); });
    });
    if (!started) ReportBrowserFailure(parent, address, error);
}

} // namespace help
