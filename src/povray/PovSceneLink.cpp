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
    if (!wxTheApp) {
        GetPovSceneLink().SetStatus(text, field);
        return;
    }
    const uint64_t epoch = statusLaterEpoch;
    wxTheApp->CallAfter([text, field, epoch] {
        if (epoch == statusLaterEpoch) GetPovSceneLink().SetStatus(text, field);
    });
}

void DropStatusLater() { ++statusLaterEpoch; }
