#include "povray/PovSceneLink.h"

#include <cstdint>

#include <wx/app.h>

namespace {
PovSceneLink_cls emptyScene;
PovSceneLink_cls* installedLink = nullptr;
// Raised by DropStatusLater; a text waits under the value it was asked at.
uint64_t statusLaterEpoch = 0;
} // namespace

PovSceneLink_cls& GetPovSceneLink() { return installedLink ? *installedLink : emptyScene; }

void SetPovSceneLink(PovSceneLink_cls* link) { installedLink = link; }

void SetStatusLater(const wxString& text, int field)
{
    // The console base: a program (or test) without a window has an app of
    // its own kind, which is no wxApp.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app) {
        GetPovSceneLink().SetStatus(text, field);
        return;
    }
    const uint64_t epoch = statusLaterEpoch;
    app->CallAfter([text, field, epoch] {
        if (epoch == statusLaterEpoch) GetPovSceneLink().SetStatus(text, field);
    });
}

void DropStatusLater() { ++statusLaterEpoch; }
