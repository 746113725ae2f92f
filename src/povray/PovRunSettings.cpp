#include "povray/PovRunSettings.h"

#include <wx/tokenzr.h>

#include "povray/PovRay.h"

PovRunSettings::PovRunSettings(PovRay_cls& povRayIn)
    : povRay(povRayIn), runText(povRayIn.WriteConfig(true)), userText(runText)
{
}

PovRunSettings::~PovRunSettings()
{
    if (!userStands) Put(userText);
}

void PovRunSettings::Put(const wxString& text)
{
    // Nothing changed since the other side last stood: nothing to read.
    if (text == povRay.WriteConfig(true)) return;
    wxStringTokenizer lines(text, wxT("\n"));
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        if (line.EndsWith(wxT("\r"))) line.RemoveLast();
        // As the user's settings file: the executable is taken too.
        if (!line.empty()) povRay.ReadConfig(line, true);
    }
}

PovRunSettings::UserTurn::UserTurn(PovRunSettings* settingsIn) : settings(settingsIn)
{
    if (!settings || settings->userStands) {
        settings = nullptr;
        return;
    }
    settings->Put(settings->userText);
    settings->userStands = true;
}

PovRunSettings::UserTurn::~UserTurn()
{
    if (!settings) return;
    settings->userText = settings->povRay.WriteConfig(true);
    settings->Put(settings->runText);
    settings->userStands = false;
}
