#include "povray/PovSceneLink.h"

namespace {
PovSceneLink_cls emptyScene;
PovSceneLink_cls* installedLink = nullptr;
} // namespace

PovSceneLink_cls& GetPovSceneLink() { return installedLink ? *installedLink : emptyScene; }

void SetPovSceneLink(PovSceneLink_cls* link) { installedLink = link; }
