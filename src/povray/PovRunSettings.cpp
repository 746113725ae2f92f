#include "povray/PovRunSettings.h"

#include <wx/tokenzr.h>

#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovRay.h"
#include "povray/PovVolumeCommon.h"

namespace {

// Everything the render settings window edits: the controller's own lines,
// and those of the volume and isosurface pages, which are the settings all
// volume media and isosurfaces share.
wxString SettingsText(PovRay_cls& povRay)
{
    return povRay.WriteConfig(true) + GetPovVolumeCommon().ToText() + GetPovIsosurfaceCommon().ToText();
}

} // namespace

PovRunSettings::PovRunSettings(PovRay_cls& povRayIn)
    : povRay(povRayIn), runText(SettingsText(povRayIn)), userText(runText)
{
}

PovRunSettings::~PovRunSettings()
{
    if (!userStands) Put(userText);
}

void PovRunSettings::Put(const wxString& text)
{
    // Nothing changed since the other side last stood: nothing to read.
    if (text == SettingsText(povRay)) return;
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
    settings->userText = SettingsText(settings->povRay);
    settings->Put(settings->runText);
    settings->userStands = false;
}
