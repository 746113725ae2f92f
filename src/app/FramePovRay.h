#pragma once
// The main window's render-settings controller: the one PovRay_cls, made
// with the window and the data controller and joined to the shell.
//
// Lines of the user's settings file may set the POV-Ray executable; lines of
// a project never do. Once the settings file has been read the volume media
// learn the controller and the window's light list, which their scene text
// reads. The controller goes with this object, before the window's
// children; the volume media and the filter globals forget it then.
// GUI thread only.
#include <istream>
#include <memory>

#include <wx/string.h>

#include "app/ShellLinks.h"

class DF3SeqCtrl_cls;
class PovRay_cls;
class wxWindow;

class FramePovRay_cls : public PovRayLink_cls {
public:
    FramePovRay_cls(wxWindow* frame, DF3SeqCtrl_cls* dataController);
    ~FramePovRay_cls() override;

    void ReadConfig(std::istream& stream, const wxString& line, ConfigSource source) override;
    wxString WriteConfig(bool full) override;
    PovRay_cls* GetController() override { return controller.get(); }
    bool IsExportRunning() override;
    // Runs the pages' show rules and fits the dialog.
    void RefreshDialog() override;
    void SetLights(LightsLink_cls& lights) override;

private:
    std::unique_ptr<PovRay_cls> controller;
};
