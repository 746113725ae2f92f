#include "app/FrameMain.h"

#include <utility>

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "animation/AnimationContext.h"
#include "animation/SceneTime.h"
#include "app/CommandIds.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameServices.h"
#include "core/WxUserPresenter.h"
#include "filters/FilterGlobals.h"
#include "render/PreviewProperty.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"
#include "widgets/GlobalFonts.h"

namespace {

FrameMain_cls* frameMain = nullptr;

} // namespace

FrameMain_cls* GetFrameMain() { return frameMain; }

FrameMain_cls::FrameMain_cls(const wxString& title, Main_cls* coreIn, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, wxT("frame")),
      core(coreIn),
      cameraPaths(std::make_unique<CameraPathsLink_cls>()),
      povRay(std::make_unique<PovRayLink_cls>()),
      stereo(std::make_unique<StereoLink_cls>()),
      views(std::make_unique<ViewsLink_cls>())
{
    SetFont(GetGlobalFont(0));
    // From here on the program's messages have this window as parent and
    // commands posted through the presenter come here.
    frameMain = this;
    GetWxUserPresenter().SetMainWindow(this);
    SetTopLevelWindow(this);

    preferences = std::make_unique<Preference_cls>(this, nullptr);
    CreateSharedDialogs();

    // The one window of the program that asks for idle events: its idle
    // handler is the main loop.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);

    dataController = std::make_unique<DF3SeqCtrl_cls>(this, this, &core->GetSceneTime());
    InitInterpolationNames();
    previewSettings = std::make_unique<PreviewProperty_cls>(this, dataController.get());

    lastOpenedDF3.Init(wxT("MainLastOpenedFileDF3="), wxString());
    lastOpenedNBP.Init(wxT("MainLastOpenedFileNBP="), wxString());
    lastOpenedIMG.Init(wxT("MainLastOpenedFileIMG="), wxString());
    lastExportDF3.Init(wxT("MainLastExportFileDF3="), wxString());
    lastExportIMG.Init(wxT("MainLastExportFileIMG="), wxString());
    lastExportISO.Init(wxT("MainLastExportFileISO="), wxString());
    memoString.Init(wxT("MemoString="), wxT("Memo"));
    panelLayout.Init(wxT("MainPreviewPanelType="), wxT("0"));
}

FrameMain_cls::~FrameMain_cls()
{
    // Undo commands point into the data slots' filter lists and the core's
    // models; none may outlive the window that runs them.
    GetCommandHistory().DeleteAll();

    povRay.reset();
    stereo.reset();
    preferences.reset();
    cameraPaths.reset();
    views.reset();
    controlPanel = nullptr;
    FilterGlobals& filterGlobals = GetFilterGlobals();
    filterGlobals.dataController = nullptr;
    filterGlobals.preferences = nullptr;
    filterGlobals.previewSettings = nullptr;
    dataController.reset();
    previewSettings.reset();
    DeleteSharedDialogs();

    if (frameMain == this) frameMain = nullptr;
    GetWxUserPresenter().SetMainWindow(nullptr);
    if (GetTopLevelWindow() == this) SetTopLevelWindow(nullptr);
}

void FrameMain_cls::CreateSharedDialogs()
{
    SetColourDialogEX(new ColourDialogEX(this, wxColour(wxT("BLACK")), true));
    auto* fileDialog = new FileDialogEX;
    fileDialog->Create(this);
    SetFileDialogEX(fileDialog);
}

void FrameMain_cls::DeleteSharedDialogs()
{
    delete GetColourDialogEX();
    SetColourDialogEX(nullptr);
    delete GetFileDialogEX();
    SetFileDialogEX(nullptr);
}

SceneTime_cls& FrameMain_cls::GetSceneTime() { return core->GetSceneTime(); }

// ---- status bar

void FrameMain_cls::SetStatus(const wxString& text, int field)
{
    if (field < 0 || field >= kStatusFieldCount || text == statusTexts[field]) return;
    wxStatusBar* bar = GetStatusBar();
    if (!bar || field >= bar->GetFieldsCount()) return;
    PopStatus(field);
    wxString shown = wxT(" ");
    if (field == 0) shown += wxDateTime::Now().Format(wxT("%H:%M:%S")) + wxT(" ");
    shown += text;
    bar->PushStatusText(shown, field);
    ++statusCounts[field];
    statusTexts[field] = text;
}

void FrameMain_cls::PopStatus(int field)
{
    if (field < 0 || field >= kStatusFieldCount || statusCounts[field] <= 0) return;
    wxStatusBar* bar = GetStatusBar();
    if (!bar || field >= bar->GetFieldsCount()) return;
    bar->PopStatusText(field);
    --statusCounts[field];
    // The field shows the text from before now, so the popped text may be
    // given again.
    statusTexts[field].clear();
}

// ---- refreshes

void FrameMain_cls::UpdateTimeRemapCheck()
{
    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* item = bar ? bar->FindItem(cmd::UseTimeRemap) : nullptr;
    if (item && item->IsCheckable()) item->Check(GetSceneTime().IsTimeRemapOn());
}

void FrameMain_cls::RefreshRenderDialogs()
{
    povRay->RefreshDialog();
    cameraPaths->RefreshCameraChoices();
}

// The tool dialogs and the filter-panel area come with their own parts of
// the window; until then there is nothing to refresh.
void FrameMain_cls::RefreshSettingsDialogs() {}

void FrameMain_cls::RefreshPlayInputs() {}

void FrameMain_cls::RefreshSimBoxInputs(int32_t) {}

// ---- links

void FrameMain_cls::SetViews(std::unique_ptr<ViewsLink_cls> link) { ReplaceLink(views, std::move(link)); }
void FrameMain_cls::SetStereo(std::unique_ptr<StereoLink_cls> link) { ReplaceLink(stereo, std::move(link)); }
void FrameMain_cls::SetCameraPaths(std::unique_ptr<CameraPathsLink_cls> link) { ReplaceLink(cameraPaths, std::move(link)); }
void FrameMain_cls::SetPovRay(std::unique_ptr<PovRayLink_cls> link) { ReplaceLink(povRay, std::move(link)); }
