#pragma once
// The main window's render-settings controller: the one PovRay_cls, made
// with the window and the data controller and joined to the shell.
//
// Lines of the user's settings file may set the POV-Ray executable; lines of
// a project never do. Once the settings file has been read the volume media
// learn the controller and the window's light list, which their scene text
// reads. The controller goes with this object, before the window's
// children; the volume media and the filter globals forget it then.
// The render pages learn the camera count, the scene time and the stereo
// settings through a scene link this object installs for as long as it lives.
// GUI thread only.
#include <istream>
#include <memory>

#include <wx/string.h>

#include "app/ShellLinks.h"

class CameraPathCtrl_cls;
class DF3SeqCtrl_cls;
class PovRay_cls;
class PovSceneLinkFrame_cls;
class SceneTime_cls;
class StereoGram_cls;
class wxWindow;

class FramePovRay_cls : public PovRayLink_cls {
public:
    // The stereo settings, cameras and scene time may be null (tests): the
    // pages then see an empty scene.
    FramePovRay_cls(wxWindow* frame, DF3SeqCtrl_cls* dataController, StereoGram_cls* stereo = nullptr,
                    CameraPathCtrl_cls* cameras = nullptr, const SceneTime_cls* time = nullptr);
    ~FramePovRay_cls() override;

    void ReadConfig(std::istream& stream, const wxString& line, ConfigSource source) override;
    wxString WriteConfig(bool full) override;
    PovRay_cls* GetController() override { return controller.get(); }
    bool IsExportRunning() override;
    // Runs the pages' show rules and fits the dialog.
    void RefreshDialog() override;
    // The next frame of a running render sequence, once the last has ended.
    void PollRenderAnim() override;
    void SetLights(LightsLink_cls& lights) override;

private:
    std::unique_ptr<PovSceneLinkFrame_cls> sceneLink;
    std::unique_ptr<PovRay_cls> controller;
};
