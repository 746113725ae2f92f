// The project and settings file of the main window: writing the sections of
// every component in their order, and opening a project into a cleared scene.
#include "app/FrameMain.h"

// Placeholders until projects are written and opened.
bool FrameMain_cls::SaveProject(const wxString&, bool) { return false; }

bool FrameMain_cls::OpenProject(const wxString&) { return false; }

void FrameMain_cls::RefreshAfterProjectLoad() {}
