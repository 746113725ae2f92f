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

    // Output names and stereo passes (PovRayNames.cpp)
    // The eye of pass 0 or 1 for the stereo-eye choice: 0 plain, 1 left,
    // 2 right; -1 when the pass is not made.
    int32_t GetPassEye(int32_t pass);
    // The PovPassExportFlags of pass 0 or 1; 0 for a pass not made.
    int32_t GetPassExportFlags(int32_t pass);
    // The animation or snapshot pattern, with "L" (eye 1) or "R" (eye 2)
    // before its number field.
    wxString GetFilePattern(bool animation, int32_t eye);
    // The pattern with the number put into its number field; never cut.
    static wxString FormatName(const wxString& pattern, int32_t number);
    // Where POV-Ray's output goes: the working directory and "/" when asked
    // or when "PovFileAbsolute=" is on, else "./".
    wxString GetOutputDir(bool absolute);
    // Resets, with a warning, a pattern that cannot name the files.
    void CheckNamePatterns();
    // Offers a settings or project line to the two pattern items; a pattern
    // taken is checked at once. True when one took it.
    bool ReadNamePatternLine(const wxString& line);
    // The render type page's stereo eye into the stereo settings.
    void ApplyStereoEye();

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
