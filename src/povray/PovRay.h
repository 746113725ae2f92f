#pragma once
// The one render-settings controller: where POV-Ray is installed, where
// scenes are written, the output-name patterns and the snapshot counter, the
// global render settings, and the eight settings pages.
//
// The main window creates it and every other part reaches it through
// GetPovRay(). Settings reach it through ReadConfig, one line of a settings
// or project file at a time, and leave it through WriteConfig.
#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "povray/PovSerialize.h"
#include "widgets/ConfItemSTRWXGUI.h"
#include "widgets/DialogControl.h"

class DF3SeqCtrl_cls;
class PovFocalBlurPage_cls;
class PovFormatPage_cls;
class PovIsosurfacePage_cls;
class PovPhotonPage_cls;
class PovRadiosityPage_cls;
class PovRenderTypePage_cls;
class PovSkyPage_cls;
class PovVolumePage_cls;
class wxWindow;

class PovRay_cls : public DialogControl_cls, public PovSerialize_cls {
public:
    PovRay_cls(wxWindow* mainWindow, DF3SeqCtrl_cls* dataController);
    ~PovRay_cls() override;

    void CreateGUI(wxWindow* parent) override;
    void UpdateGUI(bool force) override;
    // Runs the pages' show rules and fits the dialog, when there is one.
    void UpdateGUI();

    void SetDefaults();
    void RegisterRadiosityConfig();
    void RegisterRenderTypeConfig();
    void RegisterPhotonConfig();
    void RegisterFocalBlurConfig();
    void RegisterFormatConfig();
    void RegisterSkyConfig();
    void RegisterVolumeConfig();
    void RegisterIsosurfaceConfig();

    PovFormatPage_cls& GetFormatPage() { return *formatPage; }
    PovRenderTypePage_cls& GetRenderTypePage() { return *renderTypePage; }
    PovSkyPage_cls& GetSkyPage() { return *skyPage; }
    PovFocalBlurPage_cls& GetFocalBlurPage() { return *focalBlurPage; }
    PovPhotonPage_cls& GetPhotonPage() { return *photonPage; }
    PovRadiosityPage_cls& GetRadiosityPage() { return *radiosityPage; }
    PovVolumePage_cls& GetVolumePage() { return *volumePage; }
    PovIsosurfacePage_cls& GetIsosurfacePage() { return *isosurfacePage; }

    wxWindow* mainWindow = nullptr;

    ConfItemSTRWXGUI_cls povRayPath;
    ConfItemSTRWXGUI_cls workingDir;
    ConfItemSTRWXGUI_cls snapPattern;
    ConfItemSTRWXGUI_cls animPattern;
    int32_t snapCounter = 0;

    // Sky, focal blur, photons and radiosity: the pages' choice callbacks (panel, event) and their scene text.
    void OnSkyChoice(void* panel, void* event);
    void OnFocalBlurChoice(void* panel, void* event);
    void OnPhotonChoice(void* panel, void* event);
    void OnRadiosityChoice(void* panel, void* event);
    std::string WriteBackgroundPov(bool radiosityOn);
    std::string WriteCloudLayersPov(bool radiosityOn);
    std::string WriteStarFieldPov();
    std::string WriteFocalBlurPov(const double focalPoint[3], double apertureFactor);
    // The preview camera of pass `index` by the one controller's focal blur;
    // the camera unchanged without a controller or with blur off.
    static class CameraRecord_cls GetFocalPoint(const class CameraRecord_cls& camera, const double anchor[3],
                                                int index, double stereoDistance);
    std::string WritePhotonsPov();
    std::string WriteObjectPhotonsPov(double alpha, double reflection, double reflectionAlt, bool noTarget);
    // The modifier of the one controller; empty without one. The object writers call it.
    static std::string AppendObjectPhotons(double alpha, double reflection, double reflectionAlt, bool noTarget);
    std::string WriteRadiosityPov();
    std::string WriteRadiosityIni();

private:
    std::unique_ptr<PovRadiosityPage_cls> radiosityPage;
    std::unique_ptr<PovIsosurfacePage_cls> isosurfacePage;
    std::unique_ptr<PovVolumePage_cls> volumePage;
    std::unique_ptr<PovPhotonPage_cls> photonPage;
    std::unique_ptr<PovFocalBlurPage_cls> focalBlurPage;
    std::unique_ptr<PovFormatPage_cls> formatPage;
    std::unique_ptr<PovSkyPage_cls> skyPage;
    std::unique_ptr<PovRenderTypePage_cls> renderTypePage;
};

// The controller the main window made; null before and after.
PovRay_cls* GetPovRay();
