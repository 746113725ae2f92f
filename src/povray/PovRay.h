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
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "povray/PovSerialize.h"
#include "povray/PovValueBounds.h"
#include "povray/ThreadPovRay.h"
#include "widgets/ConfItemSTRWXGUI.h"
#include "widgets/DialogControl.h"

class CameraRecord_cls;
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
    // The files a render run removes after POV-Ray ends; the scene writers
    // add to it while a frame's files are written, the scene export empties
    // it before each frame.
    std::vector<std::filesystem::path> postRemovals;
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
    // What POV-Ray accepts for the numeric ones among them.
    PovValueBounds_cls bounds;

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
    // The stem of the side files of the scene of that number (the snapshot
    // counter or the frame): the name of the scene of the first pass, so
    // both eyes of a stereo pair read the images that pass writes.
    wxString GetSideFileStem(bool animation, int32_t number);
    // The pattern with the number put into its number field; never cut.
    static wxString FormatName(const wxString& pattern, int32_t number);
    // What an export of the name writes into the working directory: its
    // scene and settings, and the picture POV-Ray makes when it renders.
    std::vector<std::string> GetExportedFiles(const wxString& name, bool render) const;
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
    // What GetFocalPoint reads of the focal blur settings; nothing without a controller.
    static void AppendFocalSampleKey(std::vector<double>& key);
    std::string WritePhotonsPov();
    std::string WriteObjectPhotonsPov(double alpha, double reflection, double reflectionAlt, bool noTarget);
    // The modifier of the one controller; empty without one. The object writers call it.
    static std::string AppendObjectPhotons(double alpha, double reflection, double reflectionAlt, bool noTarget);
    std::string WriteRadiosityPov();
    std::string WriteRadiosityIni();

    // Scene header and camera block (PovRayHeader.cpp)
    // The includes, "WORKINGDIR" as a POV-Ray string ending in "/", the
    // global settings with the radiosity and photons blocks, and the
    // background; also sets the box margin from "Split Box".
    std::string WritePovHeader();
    // Appends the camera block for the rendering view's record, its
    // location/look_at/sky lines and the normalised scene time.
    void WritePovCamera(std::string& text, const CameraRecord_cls& record, const std::string& viewText, double time);
    // The camera the render type page chooses: its projection (0 perspective,
    // 1 orthographic, 2 fisheye, 3 cylinder) and vertical view angle in
    // degrees; the half-angle in radians between the view axis and an image
    // corner, which the drawing-box tree culls with.
    int32_t GetCameraType();
    double GetViewAngle();
    float GetCameraAngle();
    // The projection line (no line break), the right line (with one) and
    // the angle line (no line break).
    std::string ProjectionText();
    std::string CameraRightText();
    std::string CameraAngleText();
    // The right and up vectors of an orthographic camera whose picture is
    // `height` high, as a view frames it (no angle line).
    std::string CameraOrthographicText(double height);
    // Render runs (PovRayRun.cpp)
    static constexpr int32_t kRenderSlots = 16;
    // Appends the ".ini" text of scene `name` (no extension); with the render
    // flag on and "PovRemoveFile=" 1 the ".pov" and ".ini" join the removals.
    void WriteIni(std::string& text, const wxString& name);
    // POV-Ray started with that ".ini": the executable, the ".ini" path in
    // double quotes (POV-Ray reads each argument as option text), run in the
    // working directory.
    platform::ProcessCommand GetCommandLine(const wxString& name);
    // Renders the snapshot just written for the eye (0 none, 1 left, 2
    // right) in the first free of the sixteen slots; false when none is free
    // or the working directory cannot hold renders.
    bool RenderSnap(int32_t eye);
    // Queues the animation frame just written, with the current removals.
    void AddAnimFrame(int32_t eye, int32_t frame);
    // Empties the queue before a sequence is written.
    void ClearAnimQueue();
    void StartExportAnim();
    void ResetExportAnim();
    void SetWaiting(bool on);
    void StartRenderAnim();
    void ResetRenderAnim();
    // One step of the animation queue: starts the next frame once the
    // previous one has ended. The main loop and each 6103 call it.
    void PollRenderAnim();
    // The outcome of animation run number `run`, on the GUI thread: the
    // queue may go on. True when the run failed and so stopped the running
    // sequence.
    bool EndAnimFrame(uint64_t run, const PovRenderOutcome& outcome);
    // While paused (as often as paused, until resumed as often) the queue
    // starts no frame; the frame that runs finishes. The stop question holds
    // the queue so, because its box runs the main loop.
    void PauseRenderAnim() { ++animPauses; }
    void ResumeRenderAnim() { animPauses = std::max(0, animPauses - 1); }
    bool IsRenderAnimPaused() const { return animPauses > 0; }
    // False, with a message, when the working directory holds a double quote
    // or a control character: the ".ini" names it as a file path.
    bool CheckRenderWorkingDir();
    int32_t GetQueuedFrameCount() const { return static_cast<int32_t>(animQueue.size()); }
    int32_t GetAnimIndex() const { return animIndex; }
    bool IsSlotRunning(int32_t slot) const;
    bool IsAnimThreadRunning() const;
    // Waits for every render and the animation frame that run.
    void WaitForRenders();
    // Set while both stereo pictures render at once: each takes half the threads.
    uint8_t halfThreads = 0;
    // A stereo snapshot whose radiosity pretrace is saved ("Save Pretrace")
    // keeps one cache file for both eyes. POV-Ray appends to the file when
    // it both loads and saves it, and the two would tear it writing at once:
    // the second eye's ".ini" loads the first eye's samples and adds its own,
    // and a render runs the two eyes one after the other, each on all its
    // threads.
    bool SavesRadiosityCache();
    // The pass being written is the second eye of such a pair.
    uint8_t secondEyeSharesCache = 0;
    // While set, RenderSnap holds each eye's run for StartEyesInTurn, which
    // starts the held runs, in order, in one slot; false when no slot is free.
    uint8_t eyesInTurn = 0;
    bool StartEyesInTurn();
    // The radiosity cache a render with the present settings would use: its
    // file on disk (POV-Ray's own "object.rca" in the working directory when
    // the settings name none it can use), empty when it uses none.
    struct RadiosityCacheUse {
        std::string file;
        bool saves = false;
        // Two runs must not use one file at once when one of them writes it:
        // a cache loaded while it is written, or written twice, is torn.
        bool Conflicts(const RadiosityCacheUse& other) const
        {
            return !file.empty() && file == other.file && (saves || other.saves);
        }
    };
    RadiosityCacheUse GetRadiosityCacheUse();
    // False, with a message naming the file, when a render that runs (a
    // snapshot, or an animation sequence until its last frame ended) uses
    // the cache the present settings would use, and one of the two saves it.
    bool CheckRadiosityCacheFree();

    // The working directory as the folder on disk: a relative one is taken
    // from the program's current folder, as every write of the export takes
    // it, and never again from inside the folder POV-Ray runs in; an empty
    // one is the program's current folder.
    std::string GetWorkingFolder() const;
    // The file of that name in the working directory.
    std::string WorkingPath(const wxString& fileName) const;

private:
    // The job of scene `name`: the command, its picture and the removals.
    PovRenderJob MakeRenderJob(const wxString& name);
    // The first slot without a running thread; -1, told in "thread max", when none is free.
    int32_t FreeRenderSlot();
    // Ties the two eyes of a stereo snapshot to one removal group.
    void ShareStereoRemovals(PovRenderJob& job);
    void ShowAnimButtons();

    std::array<std::unique_ptr<ThreadPovRay>, kRenderSlots> renderSlots;
    std::unique_ptr<ThreadPovRay> animThread;
    // The cache each slot's runs and the animation sequence use.
    std::array<RadiosityCacheUse, kRenderSlots> slotCacheUse;
    RadiosityCacheUse animCacheUse;
    std::vector<PovRenderJob> animQueue;
    // The group of the stereo snapshot whose first eye is rendering.
    std::shared_ptr<PovRemovalGroup> stereoRemovals;
    // The runs RenderSnap held while the eyes render in turn.
    std::vector<PovRenderJob> heldEyeJobs;
    int32_t animIndex = 0;
    int32_t animPauses = 0;
    // Counts the animation runs started; set while the last one's outcome
    // has not reached the GUI thread.
    uint64_t animRunCount = 0;
    bool animOutcomePending = false;
    wxString exportButtonLabel = wxT("ExportAnim");
    wxString renderButtonLabel = wxT("RenderAnim");
    bool exportButtonStop = false;
    bool renderButtonStop = false;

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
