#include "app/FrameMain.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "animation/CameraTopKeys.h"
#include "animation/ParametersPanelList.h"
#include "app/ControlPanel.h"
#include "app/DF3SeqGUI.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameCameraPaths.h"
#include "app/FrameMainInitializer.h"
#include "app/FramePovRay.h"
#include "app/FrameViews.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "app/PreviewPanel.h"
#include "app/ShortcutManager.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/ImageFile.h"
#include "core/PaintGuard.h"
#include "core/DF3SeqCtrl.h"
#include "core/DownSize.h"
#include "core/FileSequence.h"
#include "core/FrameServices.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"
#include "core/WxUserPresenter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterRows.h"
#include "filters/ShapingFilterKinds.h"
#include "iso/PovIsosurface.h"
#include "objects/ObjectKinds.h"
#include "objects/PovObject.h"
#include "objects/StreamLine.h"
#include "platform/GtkCalls.h"
#include "platform/RegularFile.h"
#include "render/FrameTextureGL.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "scene/CameraPathCtrl.h"
#include "scene/CameraPathGLGUI.h"
#include "view/DrawingBoxNode.h"
#include "view/DrawingBoxTreeCache.h"
#include "view/MainGLCanvas.h"
#include "view/ShaderManager.h"
#include "widgets/OutsidePaint.h"
#include "widgets/StatusBarEX.h"
#include "view/TreeBoxRule.h"
#include "view/ViewShared.h"
#include "app/DnDFile.h"
#include "app/ImportListGUI.h"
#include "app/PreferenceGUI.h"
#include "app/SequenceOpenerDialog.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"
#include "widgets/GlobalFonts.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WindowKeys.h"

namespace {

FrameMain_cls* frameMain = nullptr;

constexpr wxChar kSettingsFile[] = wxT("VoxlumeConfigure.txt");

} // namespace

FrameMain_cls* GetFrameMain() { return frameMain; }

FrameMain_cls::FrameMain_cls(const wxString& title, Main_cls* coreIn, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, wxT("frame")),
      core(coreIn),
      cameraPaths(std::make_unique<CameraPathsLink_cls>()),
      povRay(std::make_unique<PovRayLink_cls>()),
      stereo(std::make_unique<StereoLink_cls>()),
      views(std::make_unique<ViewsLink_cls>()),
      filterPanelArea(std::make_unique<FilterPanelAreaLink_cls>())
{
    SetFont(GetGlobalFont(0));
    // From here on the program's messages have this window as parent and
    // commands posted through the presenter come here.
    frameMain = this;
    GetWxUserPresenter().SetMainWindow(this);
    SetTopLevelWindow(this);

    shortcuts = std::make_unique<ShortcutManager_cls>(this);
    shortcuts->SetSceneTime(&GetSceneTime());
    GetSceneTime().SetFrameHold(this);
    preferences = std::make_unique<Preference_cls>(this, shortcuts.get());
    ReadShortcutBlock();

    uint8_t done = 0;
    FrameMainInitializer01_cls(this, &done).Entry();

    SetProgramIcon();
    CreateDropTarget();
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    CreateSplitter();

    done = 0;
    FrameMainInitializer02_cls(this, &done).Entry();
    CreateStereoSettings();

    // The slots are built with the filter lists of the filter stack, so the
    // Volume entry added below is the one the program keeps.
    InstallFilterListFactory();
    RegisterFilterRows();
    RegisterShapingFilterKinds();
    RegisterObjectKinds();
    RegisterIsosurfaceKind();
    IsosurfaceDrawLinks isosurfaceLinks;
    isosurfaceLinks.beginSurfaceShader = [](int lights, int dissolve) {
        if (ShaderManager_cls* shaders = GetShaderManager()) shaders->BeginPhong(lights, dissolve);
    };
    isosurfaceLinks.endSurfaceShader = [] {
        if (ShaderManager_cls* shaders = GetShaderManager()) shaders->UseFixedFunction();
    };
    isosurfaceLinks.useVertexArrays = [this] { return preferences->useVertexArray.flag; };
    SetIsosurfaceDrawLinks(std::move(isosurfaceLinks));
    cameraPaths = std::make_unique<FrameCameraPaths_cls>(*this);
    cameraPaths->LinkStereo(stereo->GetCameraStereo());
    SetCameraTopKeysHook([this] { OrthogonalizeCameraTopKeys(); });
    dataController = std::make_unique<DF3SeqCtrl_cls>(this, splitter, &GetSceneTime());
    InitInterpolationNames();
    CreatePreviewRenderers();
    // The render settings exist before the first Volume entry, which reads
    // its shared media settings.
    SetPovRay(std::make_unique<FramePovRay_cls>(this, dataController.get(), stereoSettings, cameraPaths->GetList(),
                                                &GetSceneTime()));
    InitFilterGlobals(&preferences->sseFilter, dataController.get(), povRay->GetController(), nullptr,
                      previewSettings.get());

    focusRequest = false;
    dialogRefreshCount = 0;
    framePeriod = kDefaultFramePeriodMs;

    CreateStatusBar(2, wxSTB_DEFAULT_STYLE, 0, wxT("status_line"));
    SetStatusText(wxT("Powered by wxWidgets"), 0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CreatePreviewArea();
    timeLinePane = CreateTimeLinePane(dataController->GetOwnerWindow());
    LinkInputsTabChains({simBoxPage, playPage});

    splitter->SplitHorizontally(previewArea, timeLinePane, -30);
    sizer->Add(splitter, 1, wxEXPAND);
    controlPanelWindow = CreateControlPanel(this);
    sizer->Add(controlPanelWindow, 0, wxEXPAND);
    SetMenuBar(builtMenuBar);
    ShortcutManager_cls::SetMenuAccelerators(builtMenuBar, false);
    SetSizer(sizer);
    FitTimeLinePane(true);
    SetFocus();
    Refresh(false);

    GetSceneTime().SetSceneLength(99);

    const int widths[kStatusFieldCount] = {-1, -1, 180};
    wxStatusBar* bar = GetStatusBar();
    bar->SetFieldsCount(kStatusFieldCount, widths);
    // The lines at the bottom of the fields: SetStatus takes off only what it
    // put on.
    const wxString firstLines[kStatusFieldCount] = {wxT("Powered by wxWidgets"), wxT("field_1"), wxT("field_2")};
    for (int field = 0; field < kStatusFieldCount; ++field) {
        statusLines[field].assign(1, firstLines[field]);
        bar->SetStatusText(firstLines[field], field);
    }

    if (auto* slot0 = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(0))) {
        slot0->AddVolume(-1, nullptr);
        if (FilterPanels_cls* panel = controlArea->GetSlotPanel(0)) {
            panel->RebuildSizer();
            panel->RelayoutRows();
        }
    }

    CreateExtraWindow();
    views->CreateMouseStates(*preferences);
    CreatePreferenceDialog();
    // Keys lost with the widget that held them (WindowKeys.h) go to the view
    // the user last worked in, where every key of the table acts.
    KeepWindowKeys(this, [this]() -> wxWindow* {
        wxWindow* active = views ? views->GetActiveView() : nullptr;
        if (active && active->IsEnabled() && active->IsShownOnScreen()) return active;
        return GetCanvas(0);
    });
    lastTick = platform::Now();
}

void FrameMain_cls::CreateDropTarget() { SetDropTarget(new DnDFile_cls(this)); }

void FrameMain_cls::CreatePreferenceDialog()
{
    InstallPreferenceDialog();
    InstallSequenceOpenerDialog();
    InstallImportListDialog();
}

bool FrameMain_cls::Show(bool show)
{
    if (show) platform::gtk::AllocateAtWantedSize(GetHandle());
    return wxFrame::Show(show);
}

FrameMain_cls::~FrameMain_cls()
{
    // The toolkit takes the menus' accelerators off the window as it goes.
    ShortcutManager_cls::SetMenuAccelerators(GetMenuBar(), true);
    // Undo commands point into the data slots' filter lists and the core's
    // models; none may outlive the window that runs them.
    GetCommandHistory().DeleteAll();
    SetCameraTopKeysHook(nullptr);
    GetSceneTime().SetFrameHold(nullptr);
    // The views ask the cameras, the stereo settings and the core: they go
    // first, with the window still whole around them.
    views.reset();
    frameViews = nullptr;
    // The filter lists outlive the panels that show their rows: they stop
    // telling them about rows before the panels go.
    for (int32_t slot = 0; dataController && slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
        if (auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(slot)))
            list->SetOwner(nullptr);
    // The splitter with the pages and the time line, and the
    // control panel, go before the models they show.
    delete splitter;
    splitter = nullptr;
    previewArea = nullptr;
    previewPanel = nullptr;
    controlArea = nullptr;
    filterNotebook = nullptr;
    timeLinePane = nullptr;
    controlPanel = nullptr;
    delete controlPanelWindow;
    controlPanelWindow = nullptr;

    povRay.reset();
    // The cameras read the stereo settings through a link the settings own.
    cameraPaths->LinkStereo(nullptr);
    stereo.reset();
    stereoSettings = nullptr;
    shortcuts.reset();
    preferences.reset();
    cameraPaths.reset();
    filterPanelArea.reset();
    controlPanel = nullptr;
    FilterGlobals& filterGlobals = GetFilterGlobals();
    filterGlobals.dataController = nullptr;
    // The views' shared state must not keep the controller that goes next:
    // views made after this window (another main window, a test's) read it.
    ViewProcessState& viewState = GetViewState();
    viewState.dataController = nullptr;
    viewState.filterList = nullptr;
    filterGlobals.sseFilter = nullptr;
    filterGlobals.previewSettings = nullptr;
    dataController.reset();
    SetFrameTextureBackend(nullptr);
    frameTextures.reset();
    SetVolumeDrawer(nullptr);
    volumeDrawer.reset();
    previewSettings.reset();

    delete GetColourDialogEX();
    SetColourDialogEX(nullptr);
    delete GetFileDialogEX();
    SetFileDialogEX(nullptr);

    if (frameMain == this) frameMain = nullptr;
    GetWxUserPresenter().SetMainWindow(nullptr);
    if (GetTopLevelWindow() == this) SetTopLevelWindow(nullptr);
}

// ---- construction steps

void FrameMain_cls::ReadShortcutBlock()
{
    // Anything but a regular file (a folder, a named pipe that would hold the
    // open) is not read, nor a file far too large to be settings (the first
    // idle event reports it).
    std::string text;
    if (!platform::ReadRegularFile(wxString(kSettingsFile).utf8_string().c_str(), text, kMaxProjectBytes)) return;
    std::istringstream stream(text);
    std::string bytes;
    while (std::getline(stream, bytes)) {
        StripTrailingCR(bytes);
        shortcuts->ReadConfig(stream, DecodeLenient(bytes));
    }
}

void FrameMain_cls::SetProgramIcon()
{
    const wxIcon icon = LoadIconFile(wxT("ICONS/NimbraS.ico"));
    if (icon.IsOk()) SetIcon(icon);
}

void FrameMain_cls::CreateSplitter()
{
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, wxT("splitter"));
    // The time line keeps its height here (KeepTimeLineHeight), not by
    // the splitter's gravity.
    splitter->SetSashGravity(0.0);
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &FrameMain_cls::OnSashMoved, this);
    // Only a drag by the user sends "changing". The views' splitters inside
    // send theirs up through this one.
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        if (event.GetEventObject() == splitter) sashDragged = true;
        event.Skip();
    });
    // Before the splitter's own handler, which lays the panes out.
    splitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        KeepTimeLineHeight();
        event.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        HoldLeastSize();
        event.Skip();
    });
}

void FrameMain_cls::OnSashMoved(wxSplitterEvent& event)
{
    if (event.GetEventObject() == splitter) {
        if (sashDragged && splitter->GetClientSize().y > 0) {
            timeLineHeight = splitter->GetClientSize().y - event.GetSashPosition();
            // The splitter's own least pane is the time line's: a drag stops
            // where the views keep their least height, and the time line
            // keeps the height the user sees.
            KeepTimeLineHeight();
            timeLineHeight = splitter->GetClientSize().y - splitter->GetSashPosition();
        }
        sashDragged = false;
    }
    if (TimeLineLink_cls* timeLine = dataController ? dataController->GetTimeLineGUI() : nullptr)
        timeLine->UpdateScrollbars();
    event.Skip();
}

void FrameMain_cls::KeepTimeLineHeight()
{
    if (!splitter || !splitter->IsSplit()) return;
    const int height = splitter->GetClientSize().y;
    if (height <= 0 || timeLineHeight <= 0) return;
    const int least = splitter->GetMinimumPaneSize();
    const int viewsLeast = std::max(previewPanel ? previewPanel->GetLeastSize().y : 0, least);
    // The views give way down to their least height, the time line only then.
    const int kept = std::clamp(timeLineHeight, least, std::max(height - viewsLeast, least));
    splitter->SetSashPosition(height - kept, false);
}

void FrameMain_cls::HoldLeastSize()
{
    if (!previewPanel || !splitter || !controlPanelWindow) return;
    const wxSize views = previewPanel->GetLeastSize();
    const int least = splitter->GetMinimumPaneSize();
    int playRow = controlPanelWindow->GetMinSize().y;
    if (const auto* row = dynamic_cast<ControlPanel_cls*>(controlPanelWindow)) playRow = row->HeightFor(views.x);
    const wxSize client(views.x, std::max(views.y, least) + splitter->GetSashSize() + least + playRow);
    // The menu bar, the status bar and the window manager's frame as the
    // window has them now.
    const wxSize outer = client + GetSize() - GetClientSize();
    if (GetMinSize() == outer) return;
    SetMinSize(outer);
    const wxSize now = GetSize();
    if (IsShown() && !IsMaximized() && (now.x < outer.x || now.y < outer.y))
        SetSize(wxSize(std::max(now.x, outer.x), std::max(now.y, outer.y)));
}

void FrameMain_cls::CreatePreviewRenderers()
{
    previewSettings = std::make_unique<PreviewProperty_cls>(this, dataController.get());
    volumeDrawer = std::make_unique<PreviewVolumeDrawer_cls>([this] {
        return preferences ? preferences->compressTexture.value : 0u;
    }, dataController.get());
    SetVolumeDrawer(volumeDrawer.get());
    frameTextures = std::make_unique<FrameTextureGL_cls>(dataController.get());
    // The views go before the frames when the window closes.
    frameTextures->SetContextActivator([this] { return views && views->ActivateGLContext(); });
    SetFrameTextureBackend(frameTextures.get());
}

void FrameMain_cls::CreatePreviewArea()
{
    previewPanel = new PreviewPanel_cls(splitter, this);
    previewArea = previewPanel;
    controlArea = previewPanel->GetControlArea();
    filterNotebook = controlArea->GetUpperNotebook();
    SetFilterPanelArea(std::make_unique<FilterPanelPainLink_cls>(controlArea));
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
        if (auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(slot)))
            list->SetOwner(controlArea->GetSlotPanel(slot));
}

void FrameMain_cls::BuildInputPages(wxNotebook* notebook)
{
    // Each builder fills a plain page whose sizer the inputs go into.
    auto page = [&](const wxString& name) {
        auto* panel = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
        panel->SetSizer(new wxBoxSizer(wxVERTICAL));
        notebook->AddPage(panel, wxGetTranslation(name), false);
        return panel;
    };
    BuildSimBoxPage(page(wxT("Sim. Box")));
    BuildPlayPage(page(wxT("Play")));
    BuildDownSizePage(page(wxT("Down Size")));
}

void FrameMain_cls::CreateStereoSettings()
{
    SetStereo(std::make_unique<FrameStereo_cls>(this));
}

void FrameMain_cls::CreateViews(const std::array<wxWindow*, 4>& parents)
{
    InitCanvasShared(dataController.get(), dynamic_cast<FilterParamList_cls*>(&dataController->GetSlotParams(0)));
    auto link = std::make_unique<FrameViews_cls>(this);
    link->CreateMainViews(parents);
    SetViews(std::move(link));
}

void FrameMain_cls::CreateExtraWindow()
{
    if (frameViews) frameViews->CreateExtraWindow();
}

MainGLCanvas_cls* FrameMain_cls::GetCanvas(int32_t view) const { return frameViews ? frameViews->GetView(view) : nullptr; }

GLCanvasCtrl_cls* FrameMain_cls::GetCanvasPanel(int32_t view) const
{
    return frameViews ? frameViews->GetPanel(view) : nullptr;
}

GLExtraFrame_cls* FrameMain_cls::GetExtraWindow() const { return frameViews ? frameViews->GetExtraWindow() : nullptr; }

wxWindow* FrameMain_cls::CreateTimeLinePane(wxWindow* parent)
{
    DF3SeqGUI_cls::FixedRows fixed;
    if (CameraPathCtrl_cls* cameras = cameraPaths->GetList()) {
        if (CameraPathGLGUI_cls* first = cameras->GetSlot(0)) {
            fixed.cameraPosition = &first->CamPos;
            fixed.cameraTurns = &first->CamRotYPR;
            fixed.anchor = &first->AncPos;
        }
    }
    fixed.eyeDistance = stereo->GetEyeDistance();
    fixed.boxSize = &core->GetBoxSizeParam();
    fixed.boxRotate = &core->GetBoxRotateParam();
    return new DF3SeqGUI_cls(fixed, *dataController, GetSceneTime(), parent);
}

wxWindow* FrameMain_cls::CreateControlPanel(wxWindow* parent)
{
    return new ControlPanel_cls(parent, this, dataController.get());
}

// ---- input pages

void FrameMain_cls::BuildSimBoxPage(wxWindow* parent)
{
    static int32_t pairSize = 2;
    static int32_t rotationSize = 4;
    CreateInputsPanel(&simBoxPage, parent, 0);
    MultiNumericalInputsPanel_cls& page = *simBoxPage;
    page.labelWidth = 70;
    double* box = core->GetBoxSizeParam().GetValue();
    const char* ranges[3] = {"Xrange", "Yrange", "Zrange"};
    const char* names[3][2] = {{"xmin", "xmax"}, {"ymin", "ymax"}, {"zmin", "zmax"}};
    for (int axis = 0; axis < 3; ++axis) {
        page.AddGroup(&pairSize, wxString::FromUTF8(ranges[axis]));
        page.AddItem(NumericalInputItem_cls::kDouble, &box[axis], wxString::FromUTF8(names[axis][0]));
        page.AddItem(NumericalInputItem_cls::kDouble, &box[axis + 3], wxString::FromUTF8(names[axis][1]));
    }
    double* rotation = core->GetBoxRotateParam().GetValue();
    page.AddGroup(&rotationSize, wxT("Rot(zxyz)"));
    for (int i = 0; i < 4; ++i) page.AddItem(NumericalInputItem_cls::kDouble, &rotation[i], wxString());
    simBoxAlphaItem = page.AddSliderItem(3, dataController->GetBaseAlphaParameter().GetValue(),
                                         wxGetTranslation(wxT("Alpha")), -2, -2);
    page.SetRange(0.0, 128.0, simBoxAlphaItem + 1);
    page.SetRange(0.0, 128.0, simBoxAlphaItem + 2);
    page.Realize(parent->GetSizer());

    page.AddCallback(
        [this](void*, void*) {
            OnBoxInputsChanged();
            core->GetDrawingBox().SortMinMax();
            ShowFrameFileName();
        },
        MultiNumericalInputsBase_cls::kTransferred);
    page.AddCallback(
        [this](void*, void* second) {
            auto* mouse = static_cast<wxMouseEvent*>(second);
            if (mouse && (mouse->LeftDown() || mouse->RightDown())) OnSimBoxPressed();
        },
        MultiNumericalInputsBase_cls::kPanelMouse);
    page.AddCallback([this](void*, void*) { OnInputPageShown(); }, MultiNumericalInputsBase_cls::kPanelShown);
}

void FrameMain_cls::OnSimBoxPressed()
{
    if (!core || !dataController) return;
    core->TargetVolumeBoxTexture();
    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) timeLine->SelectRow(wxT("[Box Size]"));
}

void FrameMain_cls::BuildPlayPage(wxWindow* parent)
{
    static const wxString kPlayRanges[4] = {wxT("On Texture"), wxT("On Memory XYZ"), wxT("On Memory Z"),
                                            wxT("Full")};
    static int32_t pairSize = 2;
    CreateInputsPanel(&playPage, parent, 0);
    MultiNumericalInputsPanel_cls& page = *playPage;
    page.controlWidth = 108;
    SceneTime_cls& time = GetSceneTime();
    page.AddChoiceItem(&time.playMode, 4, kPlayRanges, wxGetTranslation(wxT("Play Range")));
    page.AddGroup(&pairSize, wxGetTranslation(wxT("Interval")));
    page.AddItem(NumericalInputItem_cls::kSliderInt, &time.step.value, wxString());
    page.SetRange(1, SceneTime_cls::kMostStep);
    page.AddItem(NumericalInputItem_cls::kSpin, &time.step.value, wxString());
    page.SetRange(1, SceneTime_cls::kMostStep);
    page.AddGroup(&pairSize, wxGetTranslation(wxT("Wait(ms)")));
    page.AddItem(NumericalInputItem_cls::kSliderInt, &framePeriod, wxString());
    page.SetRange(25, 1000);
    page.AddItem(NumericalInputItem_cls::kSpin, &framePeriod, wxString());
    page.SetRange(25, 1000);
    page.Realize(parent->GetSizer());

    page.AddCallback([this](void*, void*) { OnInputPageShown(); }, MultiNumericalInputsBase_cls::kPanelShown);
    // A run steps through every frame of the work area: a new interval would
    // make it skip frames, and a play range other than the run's would stop
    // the play at the first frame not yet in memory, ending the run early.
    // The old value is back before anything plays on.
    page.AddCallback(
        [this](void*, void* second) {
            if (!second || !playPage) return;
            const int32_t index = *static_cast<const int32_t*>(second);
            if (index < 0 || index >= static_cast<int32_t>(playPage->items.size())) return;
            SceneTime_cls& sceneTime = GetSceneTime();
            void* const var = playPage->items[static_cast<size_t>(index)].var;
            int32_t* const value = var == &sceneTime.step.value ? &sceneTime.step.value
                                   : var == &sceneTime.playMode ? &sceneTime.playMode
                                                                : nullptr;
            if (!value || playPage->previousInt == *value || !RefuseFrameMove()) return;
            *value = playPage->previousInt;
            playPage->UpdateAllControls(true);
        },
        MultiNumericalInputsBase_cls::kValueChanged);
    page.AddCallback(
        [this](void*, void*) {
            wxCommandEvent refresh(wxEVT_MENU, cmd::FullRefresh);
            OnFullRefresh(refresh);
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);
}

void FrameMain_cls::BuildDownSizePage(wxWindow* parent)
{
    static int32_t tripleSize = 3;
    CreateInputsPanel(&downSizePage, parent, 0);
    MultiNumericalInputsPanel_cls& page = *downSizePage;
    page.labelWidth = 70;
    // GTK's spin buttons need room for their two buttons beside the number.
    page.controlWidth = 96;
    // The spin controls edit the factors in place; both hold 1..8 here.
    auto addTriple = [&](const wxString& label, uint32_t* values) {
        page.AddGroup(&tripleSize, label);
        for (int axis = 0; axis < 3; ++axis) {
            page.AddItem(NumericalInputItem_cls::kSpin, reinterpret_cast<int32_t*>(&values[axis]), wxString());
            page.SetRange(1, kDownSizeMostStep);
        }
    };
    addTriple(wxT("Layer"), DownSizeLayer().values);
    addTriple(wxT("Source Date"), DownSizeSRC().values);
    page.Realize(parent->GetSizer());
    // The controls write the values before the page tells of the change: the
    // value each changed item held is kept for the undo step.
    page.AddCallback(
        [this](void*, void* second) {
            if (!second || !downSizePage) return;
            const int32_t index = *static_cast<const int32_t*>(second);
            if (index < 0 || index >= static_cast<int32_t>(downSizePage->items.size())) return;
            if (!downSizeBefore) downSizeBefore = GetDownSizeValues();
            if (uint32_t* field = downSizeBefore->FieldOf(downSizePage->items[static_cast<size_t>(index)].var))
                *field = static_cast<uint32_t>(downSizePage->previousInt);
        },
        MultiNumericalInputsBase_cls::kValueChanged);
    page.AddCallback([this](void*, void*) { OnDownSizeChanged(); }, MultiNumericalInputsBase_cls::kTransferred);
}

namespace {

// Puts both reduction settings to the values the step holds; the window reads
// its frames again and redraws whichever way the history moves.
class ComDownSizeChange_cls : public CommandItem_cls {
public:
    ComDownSizeChange_cls(FrameMain_cls& frame, const DownSizeValues& values) : frame(&frame), values(values) {}
    bool Execute(bool) override
    {
        if (frame) frame->ApplyDownSize(values);
        return false;
    }

private:
    wxWeakRef<FrameMain_cls> frame;
    DownSizeValues values;
};

} // namespace

void FrameMain_cls::OnDownSizeChanged()
{
    if (!downSizeBefore) return;
    const DownSizeValues before = *downSizeBefore;
    downSizeBefore.reset();
    const DownSizeValues after = GetDownSizeValues();
    if (after == before) return;
    // A run in progress reads every frame at the size it started with: the
    // old values are back before the box that says so runs the main loop,
    // in which the run reads its next frames.
    if (!GetRunHoldingData().empty()) {
        SetDownSizeValues(before);
        if (downSizePage) downSizePage->UpdateAllControls(true);
        RefuseWhileRunHoldsData(wxTRANSLATE("\"%s\" is running.\nThe \"Down Size\" values stay as they are until it "
                                            "ends or is stopped: they change the data it reads."));
        return;
    }
    CommandHistory_cls& history = GetCommandHistory();
    history.Push(std::make_unique<ComDownSizeChange_cls>(*this, after),
                 std::make_unique<ComDownSizeChange_cls>(*this, before));
    history.Redo();
}

void FrameMain_cls::ApplyDownSize(const DownSizeValues& values)
{
    SetDownSizeValues(values);
    if (downSizePage) downSizePage->UpdateAllControls(true);
    // Every frame is read again at its new size; the views show it now, not
    // at whatever event comes next.
    dataController->InvalidateAllFrames();
    RefreshCanvas(-1, true);
    GetSceneTime().Update(false);
}

void FrameMain_cls::OnInputPageShown()
{
    filterPanelArea->RelayoutSlotPanel(0);
    PostCommandEvent(this, cmd::RefreshSettingsDialogs);
}

void FrameMain_cls::OnBoxInputsChanged()
{
    CommandHistory_cls& history = GetCommandHistory();
    history.BeginBlock();
    dataController->GetBaseAlphaParameter().CommitValue();
    core->GetBoxSizeParam().CommitValue();
    core->GetBoxRotateParam().CommitValue();
    history.EndBlock();
    RefreshCanvas(-1, false);
    GetSceneTime().Update(false);
}

// ---- status bar

SceneTime_cls& FrameMain_cls::GetSceneTime() { return core->GetSceneTime(); }

void FrameMain_cls::SetStatus(const wxString& text, int field)
{
    if (field < 0 || field >= kStatusFieldCount || text == statusTexts[field]) return;
    // A view tells what its paint found (the node limit of the tree): the
    // bar shows it right after the paint, the last text asked for winning.
    if (IsPainting()) {
        RunOutsidePaint(&statusTexts[field], this, [this, text, field] { SetStatus(text, field); });
        return;
    }
    wxStatusBar* bar = GetStatusBar();
    if (!bar || field >= bar->GetFieldsCount()) return;
    PopStatus(field);
    wxString shown = wxT(" ");
    if (field == 0) shown += wxDateTime::Now().Format(wxT("%H:%M:%S")) + wxT(" ");
    shown += text;
    PushStatus(text, shown, field);
}

void FrameMain_cls::PushStatus(const wxString& text, const wxString& line, int field)
{
    wxStatusBar* bar = GetStatusBar();
    if (!bar || field < 0 || field >= kStatusFieldCount || field >= bar->GetFieldsCount()) return;
    // The bar redraws at once, which may paint a view that tells a status of
    // its own from inside this call: the books are kept before each change.
    ++statusCounts[field];
    statusTexts[field] = text;
    statusLines[field].push_back(line);
    bar->SetStatusText(line, field);
}

void FrameMain_cls::PopStatus(int field)
{
    if (field < 0 || field >= kStatusFieldCount || statusCounts[field] <= 0) return;
    if (IsPainting()) {
        RunOutsidePaint(&statusCounts[field], this, [this, field] { PopStatus(field); });
        return;
    }
    wxStatusBar* bar = GetStatusBar();
    if (!bar || field >= bar->GetFieldsCount()) return;
    --statusCounts[field];
    // The field shows the text from before now, so the popped text may be
    // given again.
    statusTexts[field].clear();
    if (statusLines[field].size() > 1) statusLines[field].pop_back();
    bar->SetStatusText(statusLines[field].back(), field);
}

void FrameMain_cls::DoGiveHelp(const wxString& help, bool show)
{
    const int field = GetStatusBarPane();
    wxStatusBar* bar = GetStatusBar();
    if (!bar || field < 0 || field >= kStatusFieldCount || field >= bar->GetFieldsCount()) return;
    if (show) {
        bar->SetStatusText(help, field);
        return;
    }
    // The toolkit would bring back the line from before the menu opened: a
    // line given while it was open (a run's end, lines built) is newer.
    if (!statusLines[field].empty()) bar->SetStatusText(statusLines[field].back(), field);
}

wxString FrameMain_cls::GetSlotFrameFileName(int32_t slot) { return dataController->GetSlot(slot).GetCurrentFileName(); }

wxString FrameMain_cls::GetSlotNextFrameFileName(int32_t slot)
{
    const DF3Frame_cls* next = dataController->GetSlot(slot).GetCurrentFrame().nextFrame;
    return next ? next->GetFileName() : wxString();
}

wxString FrameMain_cls::GetActiveFrameFileName() { return dataController->GetActiveSlot().GetCurrentFileName(); }

DrawingBoxTree_cls& FrameMain_cls::GetDrawingBoxTree(bool force, bool requireFiles)
{
    TreeBoxRule_cls& rule = core->GetTreeRule();
    FileCheckEntry* cache = force || rule.scanFile.flag ? &dataController->GetCurrentFileCheck() : nullptr;
    DrawingBoxTreeCache_cls& kept = GetDrawingBoxTreeCache();
    DrawingBoxTree_cls& roots = kept.Get(core->GetDrawingBoxSettings(), rule.GetRenderFileNames(), cache, requireFiles);
    if (kept.LimitReached(requireFiles)) SetStatus(GetDrawingBoxLimitText(), 0);
    return roots;
}

void FrameMain_cls::BuildDrawingBoxTree(DrawingBoxTree_cls& roots, bool force, bool requireFiles)
{
    roots = GetDrawingBoxTree(force, requireFiles);
}

void FrameMain_cls::ShowFrameFileName()
{
    core->RefreshTreeRuleAliasPreview();
    const wxString name = dataController->GetActiveSlot().GetCurrentFileName();
    if (name.empty()) {
        // A slot that was emptied leaves no file name behind.
        SetStatus(wxString(), 1);
        return;
    }
    const PathParts_cls parts(name);
    SetStatus(parts.GetLastDir() + parts.GetPart(12), 1);
}

// ---- layout

void FrameMain_cls::SetPanelLayout(int32_t layout)
{
    panelLayout.value = static_cast<uint32_t>(std::clamp(layout, 0, 4));
    if (previewPanel) {
        previewPanel->SetLayout(static_cast<int32_t>(panelLayout.value));
        wxPostEvent(previewPanel, wxSizeEvent(previewPanel->GetSize()));
        HoldLeastSize();
    }
}

void FrameMain_cls::FitTimeLinePane(bool force)
{
    if (!splitter || !timeLinePane) return;
    wxSizer* rows = timeLinePane->GetSizer();
    const int height = std::min(rows ? rows->GetMinSize().y : timeLinePane->GetMinSize().y, kTimeLinePaneMaxHeight);
    splitter->SetMinimumPaneSize(std::max(height, 1));
    const int position = splitter->GetClientSize().y - height;
    if (force || position > splitter->GetSashPosition()) {
        timeLineHeight = height;
        splitter->SetSashPosition(position, true);
        Refresh(true);
    }
    // A pane that has grown below its rows' least height.
    KeepTimeLineHeight();
    HoldLeastSize();
    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) timeLine->UpdateScrollbars();
}

wxStatusBar* FrameMain_cls::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    auto* bar = new StatusBarEX(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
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

void FrameMain_cls::RefreshSettingsDialogs()
{
    RefreshSimBoxInputs(-1);
    RefreshPlayInputs();
    cameraPaths->RefreshDialog();
    if (previewSettings) previewSettings->UpdateGUI(false);
    povRay->RefreshDialog();
    // A project carries the preferences and the tree rule too: their open
    // windows show what it brought.
    preferences->UpdateGUI(false);
    core->GetTreeRule().UpdateGUI(false);
    core->GetDrawingBox().RefreshAliasPreview();
    if (filterNotebook) {
        filterNotebook->Layout();
        filterNotebook->Fit();
    }
    if (previewArea) previewArea->Layout();
    ShowFrameFileName();
}

void FrameMain_cls::RefreshPlayInputs()
{
    if (playPage) playPage->UpdateAllControls(true);
}

void FrameMain_cls::RefreshSimBoxInputs(int32_t item)
{
    if (!simBoxPage) return;
    simBoxPage->UpdateControls(item < 0 ? MultiNumericalInputsBase_cls::kAll : item,
                               MultiNumericalInputsBase_cls::kNoId, true);
}

void FrameMain_cls::SetCameraKey(int32_t kind)
{
    const int32_t view = views->GetLastNavigatedView();
    if (view < 0) return;
    if (kind != 0 || views->ShowsFreeOrCameraView(view)) {
        CommandHistory_cls& history = GetCommandHistory();
        history.BeginBlock();
        cameraPaths->SetKeyFromView(kind, view, GetSceneTime().GetTime());
        history.EndBlock();
    }
    cameraReevaluation = true;
    RefreshCanvas(-1, false);
    GetSceneTime().Update(false);
    cameraPaths->RefreshDialog();
}

void FrameMain_cls::OrthogonalizeCameraTopKeys() { cameraPaths->OrthogonalizeTopKeys(); }

bool FrameMain_cls::IsParameterSelected(const wxString& label)
{
    const auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(timeLinePane);
    return timeLine && timeLine->IsRowActive(label);
}

void FrameMain_cls::ReleaseActiveParameter(const wxString& name)
{
    Parameter_cls* held = GetActiveParameter();
    if (!name.empty() && (!held || held->GetName() != name)) return;
    SetActiveParameter(nullptr);
    if (TimeLineLink_cls* timeLine = dataController ? dataController->GetTimeLineGUI() : nullptr)
        timeLine->SelectRow(wxString());
}

// ---- links

void FrameMain_cls::SetViews(std::unique_ptr<ViewsLink_cls> link)
{
    // The window's own views go with the link that brought them.
    frameViews = dynamic_cast<FrameViews_cls*>(link.get());
    ReplaceLink(views, std::move(link));
}

// The cameras follow the stereo settings they are linked with.
void FrameMain_cls::SetStereo(std::unique_ptr<StereoLink_cls> link)
{
    auto* own = dynamic_cast<FrameStereo_cls*>(link.get());
    stereoSettings = own ? own->GetSettings() : nullptr;
    cameraPaths->LinkStereo(nullptr);
    ReplaceLink(stereo, std::move(link));
    cameraPaths->LinkStereo(stereo->GetCameraStereo());
    if (auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(timeLinePane))
        timeLine->GetRowList()->SetPanelParameter(wxT("[Parallax]"), stereo->GetEyeDistance());
}

void FrameMain_cls::SetCameraPaths(std::unique_ptr<CameraPathsLink_cls> link)
{
    // Views bound to the old list's cameras bind to the new list's before
    // the old one goes.
    const std::unique_ptr<CameraPathsLink_cls> old = std::move(cameraPaths);
    ReplaceLink(cameraPaths, std::move(link));
    cameraPaths->LinkStereo(stereo->GetCameraStereo());
    // The new cameras are evaluated, and the views follow them, at the next refresh.
    cameraReevaluation = true;
    if (frameViews) frameViews->RelinkCameras();
    // The time line's camera rows leave the old cameras before they go and
    // show the new list's first camera, when it has one.
    if (auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(timeLinePane)) {
        for (const wxChar* label : {wxT("[Cam XYZ]"), wxT("[Cam YPR]"), wxT("[Anc XYZ]")})
            timeLine->GetRowList()->SetPanelParameter(label, nullptr);
        cameraPaths->BindFixedRows(*timeLine);
    }
}
void FrameMain_cls::SetPovRay(std::unique_ptr<PovRayLink_cls> link) { ReplaceLink(povRay, std::move(link)); }

void FrameMain_cls::SetFilterPanelArea(std::unique_ptr<FilterPanelAreaLink_cls> link)
{
    ReplaceLink(filterPanelArea, std::move(link));
}

// ---- settings

wxString FrameMain_cls::GetFrameItemsText() { return frameItems.ToText() + panelLayout.ToLine(); }
