#include "povray/PovRay.h"

#include <algorithm>

#include <wx/filefn.h>
#include <wx/window.h>

#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovMethodPages.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRayGUI.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSettingsPage.h"
#include "povray/PovSkyPage.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovVolumeCommon.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxDialogEXKey.h"

namespace {
PovRay_cls* thePovRay = nullptr;
DF3SeqCtrl_cls* theDataController = nullptr;

// "Max_Image_Buffer_Memory=" by "PovBufferSize=".
constexpr int32_t kBufferMemory[PovRay_cls::kBufferSizeCount] = {32, 128, 512, 0};
// POV-Ray's "Work_Threads=": 0 leaves the count to POV-Ray.
constexpr uint32_t kMaxWorkThreads = 16;
} // namespace

PovRay_cls* GetPovRay() { return thePovRay; }
DF3SeqCtrl_cls* GetPovDataController() { return thePovRay ? theDataController : nullptr; }

PovRay_cls::PovRay_cls(wxWindow* mainWindow, DF3SeqCtrl_cls* dataController) : mainWindow(mainWindow) {
    thePovRay = this;
    theDataController = dataController;
    // The paths have their keys and defaults from the start, so the
    // settings text reads and writes them before any dialog binds them.
    povRayPath.Init(wxT("POVRAY_PATH="), DefaultPovRayPath());
    workingDir.Init(wxT("WORKING_DIR="), DefaultWorkingDir());
    snapPattern.Init(wxT("POV_SNAP_FILE="), wxT("povsnap%04d"));
    animPattern.Init(wxT("POV_ANIM_FILE="), wxT("povanim%04d"));
    // The shared media settings exist before the tree dialog binds
    // "Split Box" to them.
    GetPovVolumeCommon();
    GetPovIsosurfaceCommon();

    radiosityPage = std::make_unique<PovRadiosityPage_cls>(this);
    renderTypePage = std::make_unique<PovRenderTypePage_cls>(this);
    volumePage = std::make_unique<PovVolumePage_cls>(this);
    isosurfacePage = std::make_unique<PovIsosurfacePage_cls>(this);
    photonPage = std::make_unique<PovPhotonPage_cls>();
    focalBlurPage = std::make_unique<PovFocalBlurPage_cls>();
    formatPage = std::make_unique<PovFormatPage_cls>(this);
    skyPage = std::make_unique<PovSkyPage_cls>();
    radiosityPage->showTweaks = &showTweaks.value;
    SetDefaults();
    CreateGUI(mainWindow);
    UpdateGUI();
}

PovRay_cls::~PovRay_cls() {
    // A run reads nothing of the controller, but quitting must leave no
    // POV-Ray behind: the program ends when its renders have ended.
    WaitForRenders();
    // The dialog's controls are bound to the pages and items that go with
    // the controller, so the dialog goes first (it unlinks itself).
    if (gui) {
        wxDialogEXKey* dialog = gui;
        gui = nullptr;
        delete dialog;
    }
    if (thePovRay == this) {
        thePovRay = nullptr;
        theDataController = nullptr;
    }
}

wxString PovRay_cls::DefaultPovRayPath() { return wxT("/usr/bin/povray"); }

wxString PovRay_cls::DefaultWorkingDir() {
    const wxString current = wxGetCwd();
    return current.empty() ? wxString() : current + wxT("/POV");
}

void PovRay_cls::CreateGUI(wxWindow* parent) {
    if (gui)
        return;
    const wxRect rect = GetSavedRect();
    SetGUI(new PovRayGUI_cls(this, parent, rect.GetPosition(), rect.GetSize()));
}

void PovRay_cls::UpdateGUI(bool force) {
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    if (!dialog)
        return;
    // Every page shows what a project or the tree set: the run buttons read
    // the volume page's controls back into the shared media settings, and
    // each page's own values are what the export writes.
    for (PovSettingsPage_cls* page : {static_cast<PovSettingsPage_cls*>(skyPage.get()),
                                      static_cast<PovSettingsPage_cls*>(volumePage.get()),
                                      static_cast<PovSettingsPage_cls*>(isosurfacePage.get()),
                                      static_cast<PovSettingsPage_cls*>(radiosityPage.get()),
                                      static_cast<PovSettingsPage_cls*>(photonPage.get()),
                                      static_cast<PovSettingsPage_cls*>(focalBlurPage.get()),
                                      static_cast<PovSettingsPage_cls*>(formatPage.get()),
                                      static_cast<PovSettingsPage_cls*>(renderTypePage.get())})
        if (page->panel)
            page->panel->UpdateAllControls(force);
    povRayPath.UpdateText();
    workingDir.UpdateText();
    // A project may have brought other patterns; the run buttons take the
    // fields back, so they must not hold the old ones.
    snapPattern.UpdateText();
    animPattern.UpdateText();
    dialog->CheckPaths(true);
    dialog->UpdatePathControls();
    dialog->SetCounter(snapCounter);
}

void PovRay_cls::UpdateGUI() {
    skyPage->UpdateVisibility();
    focalBlurPage->UpdateVisibility();
    formatPage->UpdateVisibility();
    volumePage->UpdateVisibility();
    isosurfacePage->UpdateVisibility();
    photonPage->UpdateVisibility();
    radiosityPage->UpdateVisibility();
    renderTypePage->UpdateVisibility();
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    wxWindow* window = dialog ? dialog->GetWindow() : nullptr;
    if (!window)
        return;
    dialog->FitNotebooks();
    FitWindowToSizer(window);
    window->Refresh();
}

void PovRay_cls::OnDialogClose() {
    UpdateGUI(false);
    if (exportRunning)
        return;
    if (PovPagesDialogLink_cls* dialog = GetPovPagesDialog())
        dialog->Close();
}

void PovRay_cls::OnPathEnter() {
    if (PovPagesDialogLink_cls* dialog = GetPovPagesDialog())
        dialog->TransferFromControls();
}

void PovRay_cls::SetDefaults() {
    snapCounter = 0;
    if (const wxString directory = DefaultWorkingDir(); !directory.empty())
        workingDir.SetValue(directory);
    povRayPath.SetValue(DefaultPovRayPath());

    items.Clear();
    items.useDefaults = true;
    items.Add(&maxTraceLevel, wxT("PovMaxTraceLevel="), wxT("12"));
    items.Add(&assumedGamma, wxT("PovAssumedGamma="), wxT("2.2"));
    items.Add(&workThreads, wxT("PovWorkThread="), wxT("0"));
    items.Add(&renderBlockSize, wxT("PovRenderBlockSize="), wxT("32"));
    items.Add(&boundingMethod, wxT("PovBoundingMethod="), wxT("0"));
    items.Add(&bufferSize, wxT("PovBufferSize="), wxT("1"));
    items.Add(&sssQuality1, wxT("PovSSSQuality1="), wxT("50"));
    items.Add(&sssQuality2, wxT("PovSSSQuality2"), wxT("50"));
    items.Add(&fileGamma, wxT("PovFileGamma="), wxT("1"));
    items.Add(&displayGamma, wxT("PovDisplayGamma="), wxT("1"));
    items.Add(&removeFile, wxT("PovRemoveFile="), wxT("0"));
    items.Add(&showTweaks, wxT("PovShowTweaks="), wxT("0"));
    items.Add(&subsetRow, wxT("PovSubsetRow="), wxT("0"));
    items.Add(&startRow, wxT("PovStartRow="), wxT("1"));
    items.Add(&endRow, wxT("PovEnRow="), wxT("480"));
    // POV-Ray's Render_Block_Size starts at 4; it takes any gamma above 0.
    bounds.Clear();
    bounds.Add(maxTraceLevel, 2, 128);
    bounds.Add(workThreads, 0, static_cast<int32_t>(kMaxWorkThreads));
    bounds.Add(renderBlockSize, 4, 1024);
    bounds.Add(sssQuality1, 1, 400);
    bounds.Add(sssQuality2, 1, 400);
    bounds.Add(fileGamma, 0.1, 10.0);
    bounds.Add(displayGamma, 0.1, 10.0);

    GetPovVolumeCommon().ResetMethod();

    RegisterRadiosityConfig();
    RegisterRenderTypeConfig();
    RegisterPhotonConfig();
    RegisterFocalBlurConfig();
    RegisterFormatConfig();
    RegisterSkyConfig();
}

void PovRay_cls::ReadConfig(const wxString& line, bool fromUserSettings) {
    const std::wstring wide = line.ToStdWstring();
    if (fromUserSettings) {
        povRayPath.Parse(wide);
    } else {
        // A project holds the path it was saved with; the line is read and
        // passed over, never taken as the program to run.
        ConfItemSTR_cls passedOver = povRayPath;
        passedOver.Parse(wide);
    }
    workingDir.Parse(wide);
    // A pattern read from a file is checked at once: a hand-edited one must
    // not name files outside the working directory or overwrite frames.
    ReadNamePatternLine(line);
    if (items.ParseLine(wide)) {
        bufferSize.value = std::min<uint32_t>(bufferSize.value, kBufferSizeCount - 1);
        workThreads.value = std::min(workThreads.value, kMaxWorkThreads);
        // Two-way choices of the advanced dialog.
        for (ConfItemUINT_cls* choice : {&boundingMethod, &removeFile, &showTweaks})
            choice->value = std::min(choice->value, 1u);
        bounds.Hold();
    }
    GetPovVolumeCommon().ReadLine(line);
    GetPovIsosurfaceCommon().ReadLine(line);
    volumePage->bounds.Hold();
    isosurfacePage->bounds.Hold();
    skyPage->ReadConfig(line);
    focalBlurPage->ReadConfig(line);
    formatPage->ReadConfig(line);
    photonPage->ReadConfig(line);
    radiosityPage->ReadConfig(line);
    renderTypePage->ReadConfig(line);
}

wxString PovRay_cls::WriteConfig(bool full) {
    if (!full)
        return workingDir.ToLine() + povRayPath.ToLine();
    wxString text = snapPattern.ToLine() + animPattern.ToLine() + workingDir.ToLine() + povRayPath.ToLine();
    text += items.ToText();
    skyPage->WriteConfig(text);
    focalBlurPage->WriteConfig(text);
    formatPage->WriteConfig(text);
    photonPage->WriteConfig(text);
    radiosityPage->WriteConfig(text);
    renderTypePage->WriteConfig(text);
    return text;
}

int32_t PovRay_cls::GetBufferMemory() const {
    return kBufferMemory[std::min<uint32_t>(bufferSize.value, kBufferSizeCount - 1)];
}

void PovRay_cls::RegisterRadiosityConfig() { radiosityPage->RegisterItems(); }
void PovRay_cls::RegisterRenderTypeConfig() { renderTypePage->RegisterItems(); }
void PovRay_cls::RegisterPhotonConfig() { photonPage->RegisterItems(); }
void PovRay_cls::RegisterFocalBlurConfig() { focalBlurPage->RegisterItems(); }
void PovRay_cls::RegisterFormatConfig() { formatPage->RegisterItems(); }
void PovRay_cls::RegisterSkyConfig() { skyPage->RegisterItems(); }
void PovRay_cls::RegisterVolumeConfig() { volumePage->RegisterItems(); }
void PovRay_cls::RegisterIsosurfaceConfig() { isosurfacePage->RegisterItems(); }
