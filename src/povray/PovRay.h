#pragma once
// The one render-settings controller: where POV-Ray is installed, where
// scenes are written, the output-name patterns and the snapshot counter, the
// fifteen global render settings, and the eight settings pages.
//
// The main window creates it and every other part reaches it through
// GetPovRay(). Settings reach it through ReadConfig, one line of a settings
// or project file at a time, and leave it through WriteConfig: a project
// holds the name patterns, the working directory, the executable, the
// fifteen items and the pages' lines; the user's settings file only the
// working directory and the executable. The executable is taken from the
// user's settings file only, so a project never decides which program runs.
//
// Orders, fixed here for every page: creation radiosity, render type,
// volume, isosurface, photons, focal blur, output format, sky; defaults
// radiosity, render type, photons, focal blur, output format, sky; reading
// and writing sky, focal blur, output format, photons, radiosity, render
// type (the volume and isosurface pages hold no lines: their settings are
// the volume media's and the isosurfaces' own); show rules sky, focal blur,
// output format, volume, isosurface, photons, radiosity, render type.
//
// The render settings dialog reaches the controller through the dialog link
// of PovSettingsPage.h; without a dialog every dialog step is skipped and
// the pages' show rules run on whatever panels exist.
// GUI thread only.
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

    static constexpr int32_t kBufferSizeCount = 4;

    // Builds the render settings dialog; until it exists this does nothing.
    void CreateGUI(wxWindow* parent) override;
    // With a dialog: the background page's controls (forced or not), the two
    // path fields, the path check, the snapshot counter's spin control.
    void UpdateGUI(bool force) override;
    // Runs the pages' show rules and fits the dialog, when there is one.
    void UpdateGUI();

    // Counter 0, working directory and executable, the fifteen items, the
    // volume method and every page back to their defaults; the name
    // patterns keep their values.
    void SetDefaults();
    // Offers one line to everything the controller holds. A line from a
    // project (fromUserSettings false) never sets the executable.
    void ReadConfig(const wxString& line, bool fromUserSettings);
    // The project's lines (full) or the settings file's.
    wxString WriteConfig(bool full);

    // The dialog's "Close": refreshes, and hides the dialog unless an
    // animation export runs. Enter in a path field: the dialog's values
    // are taken over.
    void OnDialogClose();
    void OnPathEnter();

    // The defaults on this system: "/usr/bin/povray"; the current directory
    // followed by "/POV", empty when the current directory cannot be read.
    static wxString DefaultPovRayPath();
    static wxString DefaultWorkingDir();

    // "Max_Image_Buffer_Memory=" in megabytes; 0 never swaps to disk.
    int32_t GetBufferMemory() const;
    bool IsExportRunning() const { return exportRunning != 0; }

    // An animation export is running (the dialog's "Close" then keeps it
    // open, the views do not paint); the render runs set it.
    uint8_t exportRunning = 0;
    uint8_t animRunning = 0;
    // 1 while a render command writes its files, 0 for an export only.
    uint8_t renderFlag = 0;
    // The commands a render run executes after POV-Ray ends.
    wxString postCommand;
    // The density container's margin (10 to the "Split Box" exponent) and
    // the drawing-box tree's depth factors, copied in before each scene.
    double boxMargin = 0.0;
    float depthFactors[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    // The fifteen items, in the order of their lines.
    ConfItemINT_cls maxTraceLevel;
    ConfItemFLOAT_cls assumedGamma; // kept, never used
    ConfItemUINT_cls workThreads;   // 0: POV-Ray decides
    ConfItemUINT_cls renderBlockSize;
    ConfItemUINT_cls boundingMethod;
    ConfItemUINT_cls bufferSize; // index into 32, 128, 512, 0 megabytes
    ConfItemINT_cls sssQuality1;
    ConfItemINT_cls sssQuality2;
    ConfItemFLOAT_cls fileGamma;
    ConfItemFLOAT_cls displayGamma;
    ConfItemUINT_cls removeFile;
    ConfItemUINT_cls showTweaks;
    ConfItemBOOL_cls subsetRow;
    ConfItemINT_cls startRow;
    ConfItemINT_cls endRow;
    ConfItemList_cls items;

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
// The data controller the controller was made with (the isosurfaces read
// it); null without a controller.
DF3SeqCtrl_cls* GetPovDataController();
