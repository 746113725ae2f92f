#include "povray/PovSceneLink.h"

#include <wx/app.h>

namespace {
PovSceneLink_cls emptyScene;
PovSceneLink_cls* installedLink = nullptr;
} // namespace

PovSceneLink_cls& GetPovSceneLink() { return installedLink ? *installedLink : emptyScene; }

void SetPovSceneLink(PovSceneLink_cls* link) { installedLink = link; }

void SetStatusLater(const wxString& text, int field)
{
    if (!wxTheApp) {
        GetPovSceneLink().SetStatus(text, field);
        return;
    }
    wxTheApp->CallAfter([text, field] { GetPovSceneLink().SetStatus(text, field); });
}
