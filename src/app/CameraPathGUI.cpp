/*
 * Runs the dialog that edits the views and the camera paths through two notebooks of input pages.
 * The controls write straight into the variables they are bound to, so another selected view or
 * active camera means new bindings: BindViewControls does this for the Advanced page,
 * RebindCameraPathPage for the Camera Path page. Callbacks carry the edits on: camera fields reach
 * their curves through OnCameraInputsChanged, while choices and check boxes go through
 * OnDialogChanged, which also refits the window. CameraDialogHold_cls passes requests to the
 * dialog for as long as one exists.
 */
#include "app/CameraPathGUI.h"

#include <algorithm>

#include <wx/notebook.h>
#include <wx/sizer.h>

#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "core/UserPresenter.h"
#include "scene/CameraPathCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "view/StereoGram.h"
#include "view/ViewShared.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

// The order matters: a choice item stores the index picked, and when geometryChoices is 2 only the
// first two names are offered.
const wxString kGeometryNames[4] = {wxT("Perspective"), wxT("Orthographic"), wxT("FishEye"), wxT("Panoramic")};
const wxString kGridNames[3] = {wxT("Grid"), wxT("Grid+Circle"), wxT("Polar")};
const wxString kTargetSizeNames[5] = {wxT("256x256"), wxT("512x512"), wxT("1024x1024"), wxT("2048x2048"),
                                      wxT("4096x4096")};
const wxString kViewPageNames[CameraPathGUI_cls::kViewCount] = {wxT("View0"), wxT("View1"), wxT("View2"),
                                                                 wxT("View3"), wxT("Extra")};
// Must stay the index of FishEye in kGeometryNames, because UpdateVisibility compares it with the
// stored choice.
constexpr int kGeometryFishEye = 2;
constexpr int kCameraPathFullRefresh = 6103;
constexpr int kBindCameraRows = 6105;

// The settings keep these choices unsigned; the choice items bind 32-bit
// ints of the same size and representation.
int32_t* AsInt(uint32_t& value) { return reinterpret_cast<int32_t*>(&value); }

// Binds three neighbouring fields to the three elements of one array. The argument first is the
// first field itself, not the group header before it.
void BindDoubles(MultiNumericalInputsPanel_cls& page, int32_t first, double* values)
{
    for (int i = 0; i < 3; ++i) page.items[static_cast<size_t>(first + i)].var = &values[i];
}

// A check box reads and writes through its validator, which follows the
// binding only when it is made anew.
void BindBool(NumericalInputItem_cls& item, bool* flag)
{
    // The item's own label and enabled state are handed back, so only the variable changes.
    item.SetBinding(Item::kBool, flag, item.label, item.enabled, 0, nullptr, 0, 0);
}

// Not through SetBinding: that would write the choice shown now into the
// new variable before the control shows the variable's own value.
void BindChoice(NumericalInputItem_cls& item, int32_t* value, int32_t count, const wxString* names)
{
    // The item keeps pointers to the variable and the names, so both must outlive the binding. The
    // callers pass constants of this file or members.
    item.var = value;
    item.count = count;
    item.choices = names;
    item.max = count;
    item.RefillChoices();
}

} // namespace

CameraPathGUI_cls::CameraPathGUI_cls(CameraPathCtrl_cls& cameraList, FrameMain_cls& mainFrame, wxWindow* parent,
                                     const wxPoint& position, const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, wxT("View and Camera Configure"), position, size, wxT("wxART_CAMERA"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      list(cameraList), frame(mainFrame)
{
    // Set before any page is built, since both the view pages and the camera page read it. Without
    // render targets only Perspective and Orthographic are offered.
    geometryChoices = RenderTargetsAvailable() ? 4 : 2;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    viewBook = new wxNotebook(this, kViewNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    cameraBook = new wxNotebook(this, kCameraNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    sizer->Add(viewBook, wxSizerFlags(0).Expand().Border(wxALL, 2));
    sizer->Add(cameraBook, wxSizerFlags(0).Expand().Border(wxALL, 2));
    for (int view = 0; view < kViewCount; ++view) BuildViewPage(view);
    BuildAdvancedPage();
    BuildCameraPage();
    BuildEnsemblePage();
    FitWindowToSizer(this);
    // Taken from the window after it was fitted. The lower limits win for a narrow result: a
    // fitted width of 270 gives 262, and the view pages still get 280.
    const int width = GetSize().GetWidth() - 8;
    for (MultiNumericalInputsPanel_cls* page : viewPages) page->SetMinWidth(std::max(width, 280));
    advancedPage->SetMinWidth(std::max(width, 280));
    cameraPage->SetMinWidth(std::max(width, 300));

    // Bound once the pages stand, so a page change sent while the notebooks fill can't reach a
    // half-built dialog.
    Bind(wxEVT_SIZE, &wxDialogEXKey::OnSizeFit, static_cast<wxDialogEXKey*>(this));
    viewBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CameraPathGUI_cls::OnViewPageChanged, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseBackground(0); }, kBackground0Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseBackground(1); }, kBackground1Id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (MainGLCanvas_cls* view = GetSelectedView()) view->CopySettingsToLinked();
        frame.RefreshCanvas(-1, true);
    }, kApplyToAllId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { list.AddCamera(); }, kAddCameraId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { list.DeleteActiveCamera(); }, kDeleteCameraId);

    // Most of the Advanced and Camera Path items still point at placeholders here; these two calls
    // give them the variables of the selected view and the active camera. UpdateVisibility follows
    // because it measures the finished pages.
    BindViewControls();
    RebindCameraPathPage();
    UpdateVisibility();
}

// ---- building

void CameraPathGUI_cls::BuildViewPage(int view)
{
    // A reference to the array slot, so CreateInputsPanel stores the new panel in viewPages
    // directly.
    MultiNumericalInputsPanel_cls*& page = viewPages[static_cast<size_t>(view)];
    CreateInputsPanel(&page, viewBook, 0);
    page->labelWidth = 80;
    MainGLCanvas_cls* canvas = frame.GetCanvas(view);
    StereoGram_cls* stereo = frame.GetStereoSettings();
    ViewRows rows;
    // A view without a canvas gets placeholders instead of fewer items, which keeps the item
    // numbers alike on every page.
    rows.geometry = page->AddChoiceItem(canvas ? &canvas->geometry.value : &placeholderInt, geometryChoices,
                                        kGeometryNames, wxT("Geometry"));
    rows.position = page->AddGroup(&groupThree, wxT("Position"));
    for (int i = 0; i < 3; ++i)
        page->AddItem(Item::kDouble, canvas ? &canvas->viewRecord.position[i] : &placeholder[i], wxString());
    // The group header takes an item number of its own, so the first of the three fields is one
    // further on.
    page->SetXYZColours(rows.position + 1);
    rows.anchor = page->AddGroup(&groupThree, wxT("Anchor"));
    // The anchor lives in the shared view state, so all view pages edit the same point, whereas
    // each position belongs to its own canvas.
    for (int i = 0; i < 3; ++i) page->AddItem(Item::kDouble, &GetViewState().anchor.position[i], wxString());
    page->SetXYZColours(rows.anchor + 1);
    // A slider row takes three items, a header and two controls on one variable. That is why the
    // range goes to the last two and UpdateVisibility shows or hides three from here.
    rows.pitch = page->AddSliderItem(3, stereo ? &stereo->pitchAngle.value : &placeholder[0], wxT("Pitch Angle"), -2,
                                     -2);
    page->SetRange(-180.0, 180.0, Inputs::kLastTwo, 1);
    rows.viewAngle = page->AddSliderItem(2, canvas ? &canvas->persAngle.value : &placeholderFloat, wxT("View Angle"),
                                         -2, -2);
    page->SetRange(1.0, 180.0, Inputs::kLastTwo, 1);
    rows.lens = page->AddGroup(&groupTwo, wxString());
    page->AddItem(Item::kBool, canvas ? &canvas->distortion.flag : &placeholderBool[0], wxT("Distortion"));
    page->AddItem(Item::kBool, canvas ? &canvas->fisheyeGrid.flag : &placeholderBool[1], wxT("Fisheye Grid"));
    page->Realize(nullptr);
    // Overwritten by each page with the same numbers, since they all add the same items in the
    // same order. An item added for one view alone would break this.
    viewRows = rows;
    viewBook->AddPage(page, kViewPageNames[view]);

    page->AddCallback([this](void*, void*) { frame.OnBoxInputsChanged(); }, Inputs::kTransferred);
    // A copy of the pointer for the lambda to hold, which tells OnDialogChanged which page the
    // change came from.
    MultiNumericalInputsPanel_cls* self = page;
    const auto changed = [this, self](void*, void*) { OnDialogChanged(self); };
    page->AddCallback(changed, Inputs::kChoiceChanged);
    page->AddCallback(changed, Inputs::kPanelCheckBox);
}

void CameraPathGUI_cls::BuildAdvancedPage()
{
    CreateInputsPanel(&advancedPage, cameraBook, 0);
    MultiNumericalInputsPanel_cls& page = *advancedPage;
    page.labelWidth = 80;
    AdvancedRows& rows = advancedRows;
    // The view's own settings are bound to placeholders at first, because which view they belong
    // to changes with the selected page; BindViewControls sets them.
    page.AddGroup(&groupThree, wxString());
    rows.background0 = page.AddButtonItem(kBackground0Id, wxT("BG Color 0"));
    rows.background1 = page.AddButtonItem(kBackground1Id, wxT("Outside Color"));
    rows.applyToAll = page.AddButtonItem(kApplyToAllId, wxT("Apply to All"));
    page.AddGroup(&groupTwo, wxT("Grid and Width"));
    rows.gridType = page.AddChoiceItem(&placeholderInt, 3, kGridNames, wxT("Grid Type"));
    // Part of the shared view state, so it is bound here for good and BindViewControls leaves it
    // out.
    rows.lineWidth = page.AddItem(Item::kFloat, &GetViewState().lineWidth, wxT("Line Width"));
    rows.fboSize = page.AddChoiceItem(&placeholderInt, 5, kTargetSizeNames, wxT("FBO Size"));
    page.AddGroup(&groupTwo, wxString());
    rows.antialias = page.AddItem(Item::kBool, &placeholderBool[0], wxT("AntiAlias"));
    rows.showTag = page.AddItem(Item::kBool, &placeholderBool[1], wxT("Show Coordinate"));
    page.AddGroup(&groupTwo, wxString());
    rows.otherCamera = page.AddItem(Item::kBool, &placeholderBool[2], wxT("view point"));
    rows.xorItems = page.AddItem(Item::kBool, &placeholderBool[3], wxT("Draw item in XOR"));
    page.Realize(nullptr);
    cameraBook->AddPage(advancedPage, wxT("Advanced"));
    const auto changed = [this](void*, void*) { OnDialogChanged(advancedPage); };
    page.AddCallback(changed, Inputs::kChoiceChanged);
    page.AddCallback(changed, Inputs::kPanelCheckBox);
    page.AddCallback(changed, Inputs::kTransferred);
}

void CameraPathGUI_cls::BuildCameraPage()
{
    CreateInputsPanel(&cameraPage, cameraBook, 0);
    MultiNumericalInputsPanel_cls& page = *cameraPage;
    page.labelWidth = 80;
    CameraRows& rows = cameraRows;
    page.AddGroup(&groupThree, wxT("Active Cam"));
    // The choice below is made with one entry, so that entry needs its name now;
    // RefreshCameraChoices later sets the real count.
    cameraNames[0] = wxT("Cam0");
    rows.activePath = page.AddChoiceItem(&activeChoice, 1, cameraNames.data(), wxT("Active Path"));
    page.AddButtonItem(kAddCameraId, wxT("Add"));
    page.AddButtonItem(kDeleteCameraId, wxT("Delete"));
    rows.geometry = page.AddChoiceItem(&placeholderInt, geometryChoices, kGeometryNames, wxT("Camera Geom."));
    rows.viewAngle = page.AddSliderItem(3, &placeholder[0], wxT("View Angle"), -2, -2);
    page.SetRange(1.0, 180.0, Inputs::kLastTwo, 1);
    // Adds a header with three fields and returns the header's number. The callers store that
    // number plus one, so the camera rows name the first field, unlike the view rows, which keep
    // the header.
    const auto triple = [&](const wxString& label) {
        const int32_t header = page.AddGroup(&groupThree, label);
        for (int i = 0; i < 3; ++i) page.AddItem(Item::kDouble, &placeholder[i], wxString());
        return header;
    };
    rows.position = triple(wxT("Position")) + 1;
    page.SetXYZColours(rows.position);
    rows.anchor = triple(wxT("Anchor")) + 1;
    page.SetXYZColours(rows.anchor);
    rows.turns = triple(wxT("Y/P/R")) + 1;
    page.AddGroup(&groupOne, wxString());
    rows.pointSky = page.AddItem(Item::kBool, &placeholderBool[0], wxT("Point Sky"));
    rows.sky = triple(wxT("Sky Vector")) + 1;
    page.Realize(nullptr);
    cameraBook->AddPage(cameraPage, wxT("Camera Path"));

    // An edit arrives in two steps. This one only notes which item was changed; the transfer
    // callback below uses the note once the variables have been written.
    page.AddCallback(
        [this](void*, void* second) {
            if (second) changedCameraItem = *static_cast<int32_t*>(second);
        },
        Inputs::kValueChanged);
    page.AddCallback(
        [this](void*, void*) {
            // Taken and reset before anything else runs, so a later transfer without an edit of
            // its own passes -1 and not an item left from before.
            const int32_t changed = changedCameraItem;
            changedCameraItem = -1;
            frame.OnBoxInputsChanged();
            OnCameraInputsChanged(changed);
        },
        Inputs::kTransferred);
    const auto changed = [this](void*, void*) { OnDialogChanged(cameraPage); };
    page.AddCallback(changed, Inputs::kChoiceChanged);
    page.AddCallback(changed, Inputs::kPanelCheckBox);
}

void CameraPathGUI_cls::BuildEnsemblePage()
{
    CreateInputsPanel(&ensemblePage, cameraBook, 0);
    MultiNumericalInputsPanel_cls& page = *ensemblePage;
    page.AddGroup(&groupThree, wxString());
    // The ensemble settings belong to the list and not to one camera, so these bindings hold
    // whichever camera is active.
    page.AddItem(Item::kBool, &list.useEnsemble.flag, wxT("Ensemble"));
    page.AddItem(Item::kInt, &list.ensembleSamples.value, wxString());
    page.SetRange(1.0, 255.0);
    // Bound to the same count as the field before it, hence the same range of 1 to 255.
    page.AddItem(Item::kSliderInt, &list.ensembleSamples.value, wxString());
    page.SetRange(1.0, 255.0);
    page.Realize(nullptr);
    page.SetMinWidth(280);
    cameraBook->AddPage(ensemblePage, wxT("Ensemble"));
    // The views draw their ensemble at once, not at the camera's next move.
    page.AddCallback([this](void*, void*) { frame.RefreshCanvas(-1, false); }, Inputs::kValueChanged);
}

// ---- binding

MainGLCanvas_cls* CameraPathGUI_cls::GetSelectedView() const
{
    // With no page selected the notebook answers -1, which the clamp turns into view 0. The result
    // can still be null when that view has no canvas, so callers test it.
    const int page = viewBook ? viewBook->GetSelection() : 0;
    return frame.GetCanvas(std::clamp(page, 0, kViewCount - 1));
}

void CameraPathGUI_cls::BindViewControls()
{
    MainGLCanvas_cls* view = GetSelectedView();
    if (!view || !advancedPage) return;
    NumericalInputItemArray& items = advancedPage->items;
    const AdvancedRows& rows = advancedRows;
    // The two colour buttons point at the view's own colour values, so ChooseBackground needs no
    // new binding after a change, just an update of the controls.
    items[static_cast<size_t>(rows.background0)].colour = view->bgColor0.values;
    items[static_cast<size_t>(rows.background1)].colour = view->bgColor1.values;
    BindChoice(items[static_cast<size_t>(rows.gridType)], AsInt(view->gridType.value), 3, kGridNames);
    BindChoice(items[static_cast<size_t>(rows.fboSize)], AsInt(view->fboSize.value), 5, kTargetSizeNames);
    BindBool(items[static_cast<size_t>(rows.antialias)], &view->gridAntialias.flag);
    BindBool(items[static_cast<size_t>(rows.showTag)], &view->gridShowTag.flag);
    BindBool(items[static_cast<size_t>(rows.otherCamera)], &view->showOtherCam.flag);
    BindBool(items[static_cast<size_t>(rows.xorItems)], &view->drawItemByXOR.flag);
    advancedPage->UpdateAllControls(true);
}

void CameraPathGUI_cls::RefreshCameraChoices()
{
    if (!cameraPage) return;
    // At least one entry is always shown, and never more than cameraNames can hold: an empty list
    // still gives Cam0.
    const int32_t count = std::clamp(list.GetCount(), 1, static_cast<int32_t>(cameraNames.size()));
    for (int32_t i = 0; i < count; ++i) cameraNames[static_cast<size_t>(i)] = wxString::Format(wxT("Cam%d"), i);
    // Kept inside the entries just named; an active index of -1, for instance, shows as entry 0.
    activeChoice = std::clamp(list.GetActiveIndex(), 0, count - 1);
    BindChoice(cameraPage->items[static_cast<size_t>(cameraRows.activePath)], &activeChoice, count,
               cameraNames.data());
    cameraPage->UpdateControls(cameraRows.activePath, Inputs::kNoId, true);
}

void CameraPathGUI_cls::RebindCameraPathPage()
{
    if (!cameraPage) return;
    CameraPathGLGUI_cls& camera = *list.GetActiveCamera();
    // Evaluated before the binding, so the fields open with the camera's values at the current
    // time.
    camera.EvaluateAt(GetCurrentTime());
    NumericalInputItemArray& items = cameraPage->items;
    const CameraRows& rows = cameraRows;
    BindChoice(items[static_cast<size_t>(rows.geometry)], &camera.geometry.value, geometryChoices, kGeometryNames);
    // The row number is that of the header; the two controls after it share the one angle.
    items[static_cast<size_t>(rows.viewAngle) + 1].var = &camera.viewAngle.value;
    items[static_cast<size_t>(rows.viewAngle) + 2].var = &camera.viewAngle.value;
    cameraPage->SetRange(1.0, 180.0, rows.viewAngle + 1, 1);
    // These fields write into the parameters' current values, not into their curves. An edit lasts
    // only once OnCameraInputsChanged has committed it.
    BindDoubles(*cameraPage, rows.position, camera.CamPos.GetValue());
    BindDoubles(*cameraPage, rows.anchor, camera.AncPos.GetValue());
    BindDoubles(*cameraPage, rows.turns, camera.CamRotYPR.GetValue());
    BindDoubles(*cameraPage, rows.sky, camera.CamSky.GetValue());
    BindBool(items[static_cast<size_t>(rows.pointSky)], &camera.useSky.flag);
    RefreshCameraChoices();
    cameraPage->UpdateAllControls(true);
}

void CameraPathGUI_cls::SelectActiveViewPage()
{
    MainGLCanvas_cls* active = GetViewState().activeView;
    if (!active) return;
    ShowViewPage(active->GetPanelIndex());
}

void CameraPathGUI_cls::ShowViewPage(int32_t view)
{
    if (view < 0 || view >= kViewCount || !viewBook) return;
    // ChangeSelection sends no page-changed event, unlike SetSelection, so OnViewPageChanged
    // doesn't run and the controls must be bound by the call below.
    if (viewBook->GetSelection() != view) viewBook->ChangeSelection(static_cast<size_t>(view));
    BindViewControls();
}

void CameraPathGUI_cls::UpdateVisibility()
{
    for (int view = 0; view < kViewCount; ++view) {
        MultiNumericalInputsPanel_cls* page = viewPages[static_cast<size_t>(view)];
        MainGLCanvas_cls* canvas = frame.GetCanvas(view);
        // A view without a canvas counts as not FishEye, which hides its pitch and lens rows.
        const bool fishEye = canvas && canvas->geometry.value == kGeometryFishEye;
        page->ShowItems(viewRows.pitch, 3, fishEye);
        page->ShowItems(viewRows.lens, 3, fishEye);
        page->Layout();
    }
    // Steps back from the first sky field to its header, so the four items are the header and its
    // three fields.
    cameraPage->ShowItems(cameraRows.sky - 1, 4, list.GetActiveCamera()->useSky.flag);
    cameraPage->Layout();
    for (wxNotebook* book : {viewBook, cameraBook}) {
        int tallest = 0;
        // Pages not shown keep a stale best size; their sizers know.
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            page->InvalidateBestSize();
            int height = page->GetBestSize().GetHeight();
            if (wxSizer* sizer = page->GetSizer()) height = std::max(height, sizer->CalcMin().GetHeight());
            tallest = std::max(tallest, height);
        }
        book->InvalidateBestSize();
        // The tabs take more than 30 pixels in some themes.
        const int withTabs = book->CalcSizeFromPage(wxSize(100, tallest)).GetHeight();
        // The larger of two estimates wins. With a tallest page of 200 and 236 reported with tabs,
        // the choice is between 230 and 240, so the book gets 240.
        book->SetMinSize(wxSize(-1, std::max(tallest + 30, withTabs + 4)));
    }
    // Comes last, when both notebooks have their new minimum heights.
    FitWindowToSizer(this);
}

void CameraPathGUI_cls::UpdateControls()
{
    for (MultiNumericalInputsPanel_cls* page : viewPages) page->UpdateAllControls(false);
    advancedPage->UpdateAllControls(false);
    cameraPage->UpdateAllControls(false);
    ensemblePage->UpdateAllControls(false);
}

// ---- edits

void CameraPathGUI_cls::OnCameraInputsChanged(int32_t changedItem)
{
    CameraPathGLGUI_cls& camera = *list.GetActiveCamera();
    const double t = frame.GetSceneTime().GetTime();
    Parameter_cls* parameters[4] = {&camera.CamPos, &camera.AncPos, &camera.CamRotYPR, &camera.CamSky};
    // In the same order as the parameters above; the loop pairs the two arrays by index.
    const int32_t firsts[4] = {cameraRows.position, cameraRows.anchor, cameraRows.turns, cameraRows.sky};
    // The fields are bound to the current values, which the transfer has
    // written; only the edited one is kept, the others go back to the curves.
    double edited = 0.0;
    int edit = -1;
    for (int p = 0; p < 4; ++p) {
        // Packs parameter and component into one number. The third anchor field gives p = 1 and k
        // = 2, so edit is 5, and later 5 / 3 = 1 and 5 % 3 = 2 lead back to it. A changedItem of
        // -1 matches no row.
        const int32_t k = changedItem - firsts[p];
        if (k >= 0 && k < 3) {
            edit = p * 3 + k;
            edited = parameters[p]->GetValue()[k];
        }
    }
    // Overwrites the current values of all four parameters, which is why the edited number was
    // saved first and is put back afterwards.
    for (Parameter_cls* parameter : parameters) parameter->Evaluate(t);
    if (edit >= 0) parameters[edit / 3]->GetValue()[edit % 3] = edited;

    CommandHistory_cls& history = GetCommandHistory();
    // The position tells afterwards whether the commits recorded anything. If it hasn't moved, the
    // camera and the views are left alone.
    const int32_t before = history.GetPosition();
    history.BeginBlock();
    for (Parameter_cls* parameter : parameters) parameter->CommitValue(t, false);
    history.EndBlock();
    if (history.GetPosition() != before) {
        camera.EvaluateAt(t);
        frame.RequestCameraReevaluation();
        frame.RefreshCanvas(-1, false);
        list.UpdateGUI(false);
    }
    // Needed even when nothing was committed, because the fields must show the values taken back
    // from the curves.
    cameraPage->UpdateAllControls(true);
}

void CameraPathGUI_cls::OnDialogChanged(MultiNumericalInputsPanel_cls* panel)
{
    if (panel == viewPages[0]) {
        SelectActiveViewPage();
        // SelectActiveViewPage returns without binding when no view is active, so the controls are
        // bound here in any case.
        BindViewControls();
    }
    if (panel == cameraPage) {
        // The list must switch first, since RebindCameraPathPage binds whichever camera is active.
        // For an empty list both limits are 0.
        list.SetActiveIndex(std::clamp(activeChoice, 0, std::max(list.GetCount() - 1, 0)));
        RebindCameraPathPage();
    }
    // Runs for every page, because a changed geometry or Point Sky box decides which rows are
    // shown.
    UpdateVisibility();
    PostCommandToMain(kBindCameraRows);
    PostCommandToMain(kCameraPathFullRefresh);
}

void CameraPathGUI_cls::OnViewPageChanged(wxCommandEvent& event)
{
    // Lets the event travel on to other handlers as well.
    event.Skip();
    BindViewControls();
}

void CameraPathGUI_cls::ChooseBackground(int which)
{
    MainGLCanvas_cls* view = GetSelectedView();
    ColourDialogEX* colours = GetColourDialogEX();
    if (!view || !colours) return;
    const float* now = which == 0 ? view->bgColor0.values : view->bgColor1.values;
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 127.5, then 128.
    // On OK the way back divides by 255.
    colours->SetColourRGB(static_cast<int>(now[0] * 255.0f + 0.5f), static_cast<int>(now[1] * 255.0f + 0.5f),
                          static_cast<int>(now[2] * 255.0f + 0.5f));
    if (colours->ShowModal() == wxID_OK) {
        const float rgb[3] = {colours->GetRed() / 255.0f, colours->GetGreen() / 255.0f, colours->GetBlue() / 255.0f};
        view->SetBGColor(rgb, which);
    }
    // Also runs after a cancel, as do the two calls below.
    advancedPage->UpdateAllControls(true);
    // Refresh only asks for a later paint, so the redraw is requested from the view's state first.
    view->GetWantedState().ForceRedraw();
    view->Refresh(false);
}

// ---- the list's hold

CameraDialogHold_cls::~CameraDialogHold_cls()
{
    // Destroy instead of delete, because wxWidgets puts off deleting a top-level window until its
    // pending events are handled.
    if (CameraPathGUI_cls* shown = dialog.get()) shown->Destroy();
}

void CameraDialogHold_cls::RefreshCameraChoices()
{
    // Without a dialog the request is simply dropped, here and in the two methods below. Nothing
    // is lost, as a new dialog binds itself to the active camera in its constructor.
    if (CameraPathGUI_cls* shown = dialog.get()) shown->RefreshCameraChoices();
}

void CameraDialogHold_cls::RebindCameraPathPage()
{
    if (CameraPathGUI_cls* shown = dialog.get()) shown->RebindCameraPathPage();
}

void CameraDialogHold_cls::UpdateControls()
{
    if (CameraPathGUI_cls* shown = dialog.get()) shown->UpdateControls();
}
