#include "core/ReplaceQuestion.h"

#include <algorithm>
#include <set>

#include <wx/filefn.h>
#include <wx/intl.h>

#include "core/MessageBox.h"

std::vector<wxString> ExistingFiles(const std::vector<wxString>& names)
{
    std::vector<wxString> existing;
    std::set<wxString> seen;
    for (const wxString& name : names) {
        if (!seen.insert(name).second) continue;
        if (wxFileExists(name)) existing.push_back(name);
    }
    return existing;
}

wxString ReplaceQuestionText(const std::vector<wxString>& existing)
{
    wxString text = wxGetTranslation(wxT("These files exist already:")) + wxT("\n");
    const std::size_t listed = std::min(existing.size(), kListedNames);
    for (std::size_t i = 0; i < listed; ++i) text += existing[i] + wxT("\n");
    // A long run would give a box taller than the screen, its buttons out of reach.
    if (existing.size() > listed)
        text += wxString::Format(wxGetTranslation(wxT("... and %d more")), static_cast<int>(existing.size() - listed)) +
                wxT("\n");
    return text + wxGetTranslation(wxT("Replace them?"));
}

bool ConfirmReplacing(wxWindow* parent, const wxString& caption, const std::vector<wxString>& names)
{
    const std::vector<wxString> existing = ExistingFiles(names);
    return existing.empty() || AskYesNo(parent, caption, ReplaceQuestionText(existing));
}
