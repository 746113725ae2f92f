#include "app/FramePovRay.h"

#include "app/PovSceneLinkFrame.h"

#include "app/FrameMain.h"
#include "app/FrameViews.h"
#include "view/MainGLCanvas.h"

#include "filters/FilterGlobals.h"
#include "filters/PovVolume.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "scene/LightSRC.h"

FramePovRay_cls::FramePovRay_cls(wxWindow* frame, DF3SeqCtrl_cls* dataController, StereoGram_cls* stereo,
                                 CameraPathCtrl_cls* cameras, const SceneTime_cls* time)
    : sceneLink(std::make_unique<PovSceneLinkFrame_cls>(stereo, cameras, time))
{
    // Installed before the controller, whose pages read the scene when their
    // rows are first shown.
    if (auto* main = dynamic_cast<FrameMain_cls*>(frame)) {
        sceneLink->status = [main](const wxString& text, int field) { main->SetStatus(text, field); };
        // The views come after the controller: they are looked up when asked.
        sceneLink->viewLens = [main](int32_t view) {
            auto* views = dynamic_cast<FrameViews_cls*>(&main->GetViews());
            MainGLCanvas_cls* canvas = views ? views->GetView(view) : nullptr;
            if (!canvas)
                return PovCameraLens{};
            if (canvas->IsCameraView()) {
                const ViewCamera_cls* camera = canvas->GetCamera();
                if (camera)
                    return PovCameraLens{camera->GetGeometry(), camera->GetViewAngle()};
            }
            return PovCameraLens{canvas->geometry.value, static_cast<double>(canvas->persAngle.value)};
        };
        sceneLink->viewsAnchor = [main](double point[3]) { return main->GetViews().GetAnchorPoint(point); };
        sceneLink->focalBlurChanged = [main] { main->RefreshCanvas(-1, false); };
    }
    SetPovSceneLink(sceneLink.get());
    controller = std::make_unique<PovRay_cls>(frame, dataController);
}

FramePovRay_cls::~FramePovRay_cls()
{
    if (PovVolume_cls::GetPovRay() == controller.get()) PovVolume_cls::SetPovRay(nullptr);
    if (GetFilterGlobals().povRay == controller.get()) GetFilterGlobals().povRay = nullptr;
    controller.reset();
    if (&GetPovSceneLink() == sceneLink.get()) SetPovSceneLink(nullptr);
}

void FramePovRay_cls::ReadConfig(std::istream&, const wxString& line, ConfigSource source)
{
    controller->ReadConfig(line, source == ConfigSource::SettingsFile);
}

wxString FramePovRay_cls::WriteConfig(bool full) { return controller->WriteConfig(full); }

bool FramePovRay_cls::IsExportRunning() { return controller->IsExportRunning(); }

void FramePovRay_cls::RefreshDialog()
{
    // The camera list may have grown or shrunk: the choice offers its cameras.
    if (auto* dialog = dynamic_cast<PovRayGUI_cls*>(controller->GetGUI())) dialog->FillCameraViewChoice();
    // A project read while the dialog is open: its fields show the new paths
    // and patterns, which the run buttons would otherwise overwrite.
    controller->UpdateGUI(false);
    controller->UpdateGUI();
}

void FramePovRay_cls::PollRenderAnim() { controller->PollRenderAnim(); }

void FramePovRay_cls::SetLights(LightsLink_cls& lights)
{
    PovVolume_cls::SetPovRay(controller.get());
    LightSRC_cls* list = lights.GetList();
    sceneLink->firstLight = [list](double out[3], double time) {
        if (list) list->GetFirstLightPosition(out, time);
    };
}
