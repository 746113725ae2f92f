#pragma once
// The Help command: our own pages, in the user's browser.
//
// The pages lie under "Resource/HELP/" beside the program, index.html
// first; the browser gets the page's absolute file:// address. Without the
// page (the program started away from its run-time files) the home page on
// the web opens instead. A browser that cannot be started is reported in a
// message box, also when the desktop's opener only finds out later.
//
// Nothing is kept: the browser belongs to the desktop, so Help may be chosen
// again at any time and closing the program leaves the browser open.
// GUI thread only.
#include <wx/string.h>

class wxWindow;

namespace help {

inline constexpr wxChar kIndexPage[] = wxT("Resource/HELP/index.html");

// The address the browser gets: the page's file:// URL, or the home page.
wxString GetHelpAddress();
void OpenHelp(wxWindow* parent);

} // namespace help
