/*
 * Builds the preference dialog: a notebook of five pages whose controls are mostly bound by
 * pointer to the live settings, so an edit lands in the variable itself and callbacks only do what
 * must follow from it. Figures that cannot be bound directly, the memory in use and the JPEG
 * quality, are copied into members by ReadShownFigures before the pages are built or refreshed.
 * Callbacks and highlighting address controls by item number, so the order in which a page adds
 * its items matters. InstallPreferenceDialog hands the preferences a factory that creates this
 * dialog on demand.
 */
#include "app/PreferenceGUI.h"

#include <algorithm>
#include <utility>

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "animation/TimeLineRowLinks.h"
#include "app/FrameMain.h"
#include "app/Preference.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/SnapshotQuality.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/NumericalInputItem.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxListCtrlEX.h"

namespace {


// Group sizes the headers point at; they must outlive every page.
int32_t preferenceGroupOfTwo = 2;
int32_t preferenceGroupOfThree = 3;
int32_t preferenceGroupOfFour = 4;

// Indexed by MouseAction, so the order must follow that enum. The texts are translated while the
// page is built, which applies the language in force at that moment.
const wxChar* const kPreferenceActionNames[Preference_cls::kMouseActionCount] = {
    wxT("Gyration"), wxT("Zoom"), wxT("Move Center"), wxT("Move Item"), wxT("Menu"), wxT("Item Selection"),
    wxT("Innertia")};

// The values of the settings the memory page binds are unsigned; the text
// fields edit them as the 32-bit ints they are in memory.
int32_t* AsChoiceInt(uint32_t* value) { return reinterpret_cast<int32_t*>(value); }

// Saturates instead of wrapping: 3,000,000,000 is shown as 2,147,483,647, where a plain cast would
// give a negative number.
int32_t ToShownMB(uint64_t megabytes) { return static_cast<int32_t>(std::min<uint64_t>(megabytes, INT32_MAX)); }

// The panel is stored in the caller's member as well as returned, because callbacks and refreshes
// reach it through that member long after the building method has ended.
MultiNumericalInputsPanel_cls* NewPage(MultiNumericalInputsPanel_cls** slot, wxWindow* parent)
{
    CreateInputsPanel(slot, parent, 0);
    return *slot;
}

// The index of the panel's item whose control sent the event, or -1.
int32_t ItemOfEvent(const MultiNumericalInputsPanel_cls& panel, const wxEvent& event)
{
    // Items without a control are skipped, so their ids cannot be mistaken for the sender's.
    for (int32_t i = 0; i < static_cast<int32_t>(panel.items.size()); ++i)
        if (panel.items[i].control && panel.items[i].id == event.GetId()) return i;
    return -1;
}

} // namespace

// List activation is a command event: it climbs from the list through its page and the notebook to
// this dialog, so the list needs no handler of its own.
wxBEGIN_EVENT_TABLE(PreferenceGUI_cls, PreferenceDialog_cls)
    EVT_BUTTON(wxID_CANCEL, PreferenceGUI_cls::OnClose)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, PreferenceGUI_cls::OnShortcutActivated)
wxEND_EVENT_TABLE()

const wxColour& PreferenceGUI_cls::EmulationTint()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const wxColour tint(216, 191, 191);
    return tint;
}

PreferenceGUI_cls::PreferenceGUI_cls(Preference_cls& preferencesIn, wxWindow* parent, const wxRect& rect,
                                     int glMajor)
    : PreferenceDialog_cls(parent, wxID_ANY, wxGetTranslation(wxT("Preference")), rect.GetPosition(), rect.GetSize(),
                           wxT("wxART_PREFERENCE"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      preferences(preferencesIn)
{
    // The two templates are choices to apply, not stored settings: they start at entry 0 in each
    // new dialog, whatever the current bindings are.
    mousePreset = 0;
    shortcutTemplate = 0;
    // Has to run before the pages are built, since they fill their controls from these copies
    // straight away.
    ReadShownFigures();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Created before the page builders run, because they use it as parent and add their pages to
    // it.
    notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    BuildMousePage();
    BuildShortcutPage();
    BuildTimeLinePage();
    BuildMemoryPage();
    BuildPerformancePage(glMajor);
    sizer->Add(notebook, 1, wxEXPAND);
    SetSizer(sizer);
    // Fit resizes the dialog to what its pages need, so the size passed in from the rectangle
    // gives way while the position stays.
    sizer->Fit(this);
}

PreferenceGUI_cls::~PreferenceGUI_cls()
{
    // A dialog deleted while it is shown modally has to end that loop first, or the loop would be
    // left running for a window that is gone.
    if (IsModal()) EndModal(wxID_CANCEL);
}

// Keeps the texts alive for the items, which hold only a pointer to the first one. Adding a
// further list may move the inner vectors, but their elements stay where they are on the heap, so
// pointers handed out earlier remain good.
const wxString* PreferenceGUI_cls::Choices(std::vector<wxString> texts)
{
    choiceTexts.push_back(std::move(texts));
    return choiceTexts.back().data();
}

// ---- pages

void PreferenceGUI_cls::BuildMousePage()
{
    MultiNumericalInputsPanel_cls& page = *NewPage(&mousePage, notebook);
    page.labelWidth = 110;
    page.controlWidth = 130;
    // Must stay the first item: the callback below recognises the template by item number 0.
    // Adding or moving items on this page also shifts the positions that kEmulationItem and
    // ModifierItem have to name.
    page.AddChoiceItem(&mousePreset, 2, Choices({wxGetTranslation(wxT("Defalut")), wxGetTranslation(wxT("Blender Like"))}),
                       wxGetTranslation(wxT("Template")));
    // One list serves all seven actions. The position of a text is the stored button number, so
    // entry 3 has to remain "Not Assigned" to agree with kButtonNone.
    const wxString* buttons =
        Choices({wxGetTranslation(wxT("Left Mouse BTN")), wxGetTranslation(wxT("Middle Mouse BTN")),
                 wxGetTranslation(wxT("Right Mouse BTN")), wxGetTranslation(wxT("Not Assigned"))});
    for (int32_t action = 0; action < Preference_cls::kMouseActionCount; ++action) {
        Preference_cls::MouseBinding& binding = preferences.mouse[action];
        page.AddGroup(&preferenceGroupOfFour, wxGetTranslation(kPreferenceActionNames[action]));
        page.AddChoiceItem(AsChoiceInt(&binding.button.value), 4, buttons, wxString());
        // The flag order Shift, Ctrl, Alt is the one the matchers compare by index, so label and
        // index must change together.
        page.AddItem(NumericalInputItem_cls::kBool, &binding.modifiers.flags[0], wxT("Shift"));
        page.AddItem(NumericalInputItem_cls::kBool, &binding.modifiers.flags[1], wxT("Ctrl"));
        page.AddItem(NumericalInputItem_cls::kBool, &binding.modifiers.flags[2], wxT("Alt"));
    }
    // The position is again the stored value: 0 to 2 index the modifier flags and 3 means no
    // emulation.
    page.AddChoiceItem(AsChoiceInt(&preferences.middleButtonEmulation.value), 4,
                       Choices({wxGetTranslation(wxT("Left BTN + Shift")), wxGetTranslation(wxT("Left BTN + Ctrl")),
                                wxGetTranslation(wxT("Left BTN + Alt")), wxGetTranslation(wxT("Not Assigned"))}),
                       wxGetTranslation(wxT("MButton Emulate")));
    page.AddGroup(&preferenceGroupOfTwo, wxGetTranslation(wxT("Invert")));
    page.AddItem(NumericalInputItem_cls::kBool, &preferences.zoomInvert.flag, wxGetTranslation(wxT("Zoom")));
    page.AddItem(NumericalInputItem_cls::kBool, &preferences.gyrationInvert.flag, wxGetTranslation(wxT("Gyration")));
    page.Build();
    page.UpdateAllControls(true);
    notebook->AddPage(&page, wxGetTranslation(wxT("Mouse")));

    page.AddCallback(
        [this](void*, void* second) {
            // For a selected choice the second argument is the command event, whose id tells which
            // item was used. The button choices need no branch, as their variables are already
            // bound.
            const int32_t item = ItemOfEvent(*mousePage, *static_cast<wxCommandEvent*>(second));
            if (item == 0) {
                // The preset overwrites the bound variables, not the controls, so the page is
                // refreshed afterwards. The emulation modifier is among them, so the tint is
                // worked out again too.
                preferences.ApplyMousePreset(mousePreset);
                mousePage->UpdateAllControls(false);
                HighlightEmulationModifier();
            } else if (item == kEmulationItem) {
                HighlightEmulationModifier();
            }
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);
}

void PreferenceGUI_cls::BuildShortcutPage()
{
    // A plain panel holds two parts here, the template row with its own height and the list, which
    // takes the remaining space.
    auto* page = new wxPanel(notebook, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    MultiNumericalInputsPanel_cls& row = *NewPage(&shortcutTemplateRow, page);
    row.labelWidth = 110;
    row.controlWidth = 130;
    row.AddChoiceItem(&shortcutTemplate, 2, Choices({wxGetTranslation(wxT("Defalut")), wxGetTranslation(wxT("Blender Like"))}),
                      wxGetTranslation(wxT("Template")));
    row.Build();
    row.UpdateAllControls(true);
    sizer->Add(&row, 0, wxEXPAND);
    shortcutList = new wxListCtrlEX(page, wxID_ANY, wxDefaultPosition, wxSize(-1, 300), wxLC_REPORT | wxBORDER_SUNKEN);
    sizer->Add(shortcutList, 1, wxEXPAND);
    // Without a shortcut manager the list is not set up, and both the template callback and
    // OnShortcutActivated return early.
    if (ShortcutManager_cls* shortcuts = preferences.GetShortcuts()) shortcuts->SetupList(shortcutList);
    notebook->AddPage(page, wxGetTranslation(wxT("Shortcut")));

    row.AddCallback(
        [this](void*, void*) {
            ShortcutManager_cls* shortcuts = preferences.GetShortcuts();
            if (!shortcuts) return;
            // Order matters: the manager takes the new bindings first, then the list and the menu
            // labels are redrawn from them.
            shortcuts->LoadDefaults(shortcutTemplate);
            shortcuts->UpdateListRows(shortcutList, -1);
            AfterBindingsChanged();
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);
}

void PreferenceGUI_cls::BuildTimeLinePage()
{
    MultiNumericalInputsPanel_cls& page = *NewPage(&timeLinePage, notebook);
    page.labelWidth = 140;
    page.controlWidth = 180;
    page.AddItem(NumericalInputItem_cls::kBool, &TimeLineShowValues(), wxGetTranslation(wxT("Show Numerical Values")));
    FrameMain_cls* frame = preferences.GetMainWindow();
    DF3SeqCtrl_cls* data = frame ? frame->GetDataController() : nullptr;
    const wxString* appendChoices =
        Choices({wxGetTranslation(wxT("Do not Remap Key Frame")), wxGetTranslation(wxT("Remap Key Frame"))});
    // Without a data controller (the dialog alone) the choice edits a spare.
    static int32_t spareAppendType = 0;
    // The choice writes into the data controller itself, so the controller has to outlive this
    // page.
    page.AddChoiceItem(data ? &data->appendType.value : &spareAppendType, 2, appendChoices,
                       wxGetTranslation(wxT("When Appending Data")));
    page.Build();
    page.UpdateAllControls(true);
    // Item 1 is the append choice, the second one added; the check box is item 0.
    if (wxWindow* choice = page.GetItemWindow(1)) choice->SetToolTip(wxGetTranslation(wxT("Remap in Adding Tip")));
    notebook->AddPage(&page, wxGetTranslation(wxT("Time Line")));

    // Only the check box asks for a refresh of the main window; the append choice just stores its
    // value.
    page.AddCallback(
        [this](void*, void*) {
            HighlightEmulationModifier();
            if (FrameMain_cls* main = preferences.GetMainWindow())
                WidgetCommon_cls::PostCommandEvent(main, cmd::FullRefresh);
        },
        MultiNumericalInputsBase_cls::kPanelCheckBox);
}

void PreferenceGUI_cls::BuildMemoryPage()
{
    MultiNumericalInputsPanel_cls& page = *NewPage(&memoryPage, notebook);
    page.labelWidth = 110;
    page.controlWidth = 90;
    FrameMain_cls* frame = preferences.GetMainWindow();
    DF3SeqCtrl_cls* data = frame ? frame->GetDataController() : nullptr;
    // Static because the page keeps pointers to them after this method returns. Edits made without
    // a data controller therefore last from one dialog to the next.
    static uint32_t spareLimits[3] = {100, 200, 400};
    uint32_t* limits[3] = {data ? &data->textureLimit.value : &spareLimits[0], data ? &data->xyLimit.value : &spareLimits[1],
                           data ? &data->xyzLimit.value : &spareLimits[2]};
    // These point at members rather than at the controller's 64-bit totals; ReadShownFigures
    // refills them before each refresh.
    int32_t* inUse[3] = {&textureInUseMB, &xyInUseMB, &xyzInUseMB};
    const wxChar* const groups[3] = {wxT("Tex(MB)"), wxT("XY(MB)"), wxT("XY+Z(MB)")};
    const wxChar* const limitLabels[3] = {wxT("Tex Crit"), wxT("XY Crit"), wxT("XYZ Crit")};
    const wxChar* const useLabels[3] = {wxT("Tex Memory MB"), wxT("XY Memory MB"), wxT("XYZ Memory MB")};
    for (int kind = 0; kind < 3; ++kind) {
        page.AddGroup(&preferenceGroupOfTwo, groups[kind]);
        // This field edits the real limit, while the one after it shows a copy whose value never
        // goes back to the controller.
        page.AddItem(NumericalInputItem_cls::kInt, AsChoiceInt(limits[kind]), limitLabels[kind]);
        page.AddItem(NumericalInputItem_cls::kInt, inUse[kind], useLabels[kind], false);
    }
    page.Build();
    page.UpdateAllControls(true);
    notebook->AddPage(&page, wxGetTranslation(wxT("Memory")));
    // The views' off-screen targets share "Tex Crit": a view drawn at a size
    // lowered for it draws at the size the new limit allows, now.
    page.AddCallback(
        [this](void*, void*) {
            if (FrameMain_cls* main = preferences.GetMainWindow()) main->RefreshCanvas(-1, false);
        },
        MultiNumericalInputsBase_cls::kValueChanged);
}

void PreferenceGUI_cls::BuildPerformancePage(int glMajor)
{
    MultiNumericalInputsPanel_cls& page = *NewPage(&performancePage, notebook);
    page.labelWidth = 130;
    // GTK's spin buttons need room for their two buttons beside the number.
    page.controlWidth = 120;
    Preference_cls& p = preferences;
    page.AddGroup(&preferenceGroupOfTwo, wxGetTranslation(wxT("Read Image Seq.")));
    page.AddItem(NumericalInputItem_cls::kBool, &p.multiThreadImgRead.flag, wxGetTranslation(wxT("Multi Thread")));
    page.AddItem(NumericalInputItem_cls::kSpin, AsChoiceInt(&p.threadNumImgRead.value), wxString());
    // Applies to the spin added just before. It offers 1 to 3, a narrower span than the 1 to 16
    // accepted from a settings line.
    page.SetRange(1, 3);
    page.AddGroup(&preferenceGroupOfThree, wxGetTranslation(wxT("Filter Process")));
    page.AddItem(NumericalInputItem_cls::kBool, &p.sseFilter.flag, wxGetTranslation(wxT("SSE")));
    page.AddItem(NumericalInputItem_cls::kBool, &p.multiThreadFilter.flag, wxGetTranslation(wxT("Multi Thread")));
    page.AddItem(NumericalInputItem_cls::kSpin, AsChoiceInt(&p.threadNumFilter.value), wxString());
    // Again narrower than the settings line allows, which is up to 16.
    page.SetRange(1, 12);
    page.AddItem(NumericalInputItem_cls::kBool, &p.useVertexArray.flag, wxGetTranslation(wxT("Use glVertexArray")));
    page.AddGroup(&preferenceGroupOfTwo, wxGetTranslation(wxT("jpeg quality")));
    // Slider and spin edit the same member, with the same limits that StoreJpegQuality enforces.
    page.AddItem(NumericalInputItem_cls::kSliderInt, &jpegQuality, wxString());
    page.SetRange(2, 100);
    page.AddItem(NumericalInputItem_cls::kSpin, &jpegQuality, wxString());
    page.SetRange(2, 100);
    // Compressed textures need OpenGL 2's texture formats.
    const bool canCompress = glMajor != 1;
    // With major version 1 only the first entry is offered and the choice is disabled. A major
    // version of 0, passed when there is no main window, keeps both entries.
    page.AddChoiceItem(AsChoiceInt(&p.compressTexture.value), canCompress ? 2 : 1,
                       Choices({wxGetTranslation(wxT("Not compress")), wxGetTranslation(wxT("Compress (Slow)"))}),
                       wxGetTranslation(wxT("Compress Texture")), canCompress);
    page.Build();
    page.UpdateAllControls(true);
    notebook->AddPage(&page, wxGetTranslation(wxT("Performance")));

    // The snapshot writers read the quality from their own threads. The
    // spin's arrows write the shared copy without telling the page, so both
    // controls report their moves here, and each shows what the other set.
    page.AddCallback([this](void*, void*) { StoreJpegQuality(jpegQuality); },
                     MultiNumericalInputsBase_cls::kTransferred);
    wxWindow* slider = page.GetItemWindow(kJpegSliderItem);
    wxWindow* spin = page.GetItemWindow(kJpegSpinItem);
    // Reads the control itself rather than the bound variable, which may not have caught up yet.
    // The casts pick the matching kind of control; a null pointer stores nothing. The handlers
    // below copy this lambda, so it stays usable after the method returns.
    const auto follow = [this](wxWindow* control) {
        if (auto* asSlider = dynamic_cast<wxSlider*>(control)) StoreJpegQuality(asSlider->GetValue());
        if (auto* asSpin = dynamic_cast<wxSpinCtrl*>(control)) StoreJpegQuality(asSpin->GetValue());
    };
    const auto onSlider = [follow, slider](wxScrollEvent& event) {
        follow(slider);
        // Skipping lets the panel's own handling of the same event run as well.
        event.Skip();
    };
    // Thumb tracking reports each step of a drag, and the changed event reports the final
    // position, so the other control follows throughout.
    slider->Bind(wxEVT_SCROLL_THUMBTRACK, onSlider);
    slider->Bind(wxEVT_SCROLL_CHANGED, onSlider);
    spin->Bind(wxEVT_SPINCTRL, [follow, spin](wxSpinEvent& event) {
        follow(spin);
        event.Skip();
    });
}

// The single path by which this dialog publishes the quality: clamp, keep the page's copy, hand it
// to the writers, then redraw both controls. A value of 1 becomes 2 and 150 becomes 100, so the
// writers receive nothing outside 2 to 100 from here.
void PreferenceGUI_cls::StoreJpegQuality(int value)
{
    jpegQuality = std::clamp(value, 2, 100);
    snapshotJpegQuality.store(jpegQuality);
    // The member is tested because the quality can be stored without a page to show it.
    if (!performancePage) return;
    performancePage->UpdateControls(kJpegSliderItem, MultiNumericalInputsBase_cls::kNoId, false);
    performancePage->UpdateControls(kJpegSpinItem, MultiNumericalInputsBase_cls::kNoId, false);
}

// ---- refreshing

void PreferenceGUI_cls::ReadShownFigures()
{
    // Read ahead of the controller test, so the quality is current even when there are no memory
    // figures to fetch.
    jpegQuality = snapshotJpegQuality.load();
    FrameMain_cls* frame = preferences.GetMainWindow();
    DF3SeqCtrl_cls* data = frame ? frame->GetDataController() : nullptr;
    // Without a data controller the three memory figures keep the values they had.
    if (!data) return;
    textureInUseMB = ToShownMB(data->textureTotalMB);
    xyInUseMB = ToShownMB(data->xyTotalMB);
    xyzInUseMB = ToShownMB(data->xyzTotalMB);
}

void PreferenceGUI_cls::UpdateInputs(int32_t force)
{
    // Comes first because the memory and performance pages draw from these copies; refreshing
    // earlier would show the previous figures.
    ReadShownFigures();
    // The shortcut page is left out, as its list is updated when a binding or the template
    // changes.
    for (MultiNumericalInputsPanel_cls* page : {mousePage, performancePage, timeLinePage, memoryPage})
        if (page) page->UpdateAllControls(force != 0);
}

// Goes over all 21 boxes, so the old tint is removed in the same pass that sets the new one.
// Changing the emulation from 2 to 0 clears Alt and tints Shift for every action; with 3 no box
// matches and all return to the default colour.
void PreferenceGUI_cls::HighlightEmulationModifier()
{
    if (!mousePage) return;
    const uint32_t emulation = preferences.middleButtonEmulation.value;
    for (int32_t action = 0; action < Preference_cls::kMouseActionCount; ++action)
        for (int32_t modifier = 0; modifier < 3; ++modifier) {
            const int32_t item = ModifierItem(action, modifier);
            mousePage->SetItemBackground(item, static_cast<uint32_t>(modifier) == emulation ? EmulationTint()
                                                                                              : wxNullColour);
            // Setting a background colour does not by itself repaint a visible control, so each
            // box is asked to redraw.
            if (wxWindow* box = mousePage->GetItemWindow(item)) box->Refresh();
        }
}

// ---- events

void PreferenceGUI_cls::OnClose(wxCommandEvent&) { CloseDialog(wxID_CANCEL); }

void PreferenceGUI_cls::OnShortcutActivated(wxListEvent& event)
{
    ShortcutManager_cls* shortcuts = preferences.GetShortcuts();
    if (!shortcuts) return;
    const auto row = static_cast<int32_t>(event.GetIndex());
    // A false result means there is nothing to update, so list and menus are left alone.
    if (!shortcuts->ShowBindingDialog(row, this)) return;
    // The manager can report a second row that has to be redrawn along with the edited one; -1
    // means there is none.
    if (shortcuts->GetLastClearedRow() != -1) shortcuts->UpdateListRows(shortcutList, shortcuts->GetLastClearedRow());
    shortcuts->UpdateListRows(shortcutList, row);
    AfterBindingsChanged();
}

// Bindings also appear in the main window's menu labels, so these are renewed after every change.
// Without a main window there is nothing to do.
void PreferenceGUI_cls::AfterBindingsChanged()
{
    FrameMain_cls* frame = preferences.GetMainWindow();
    if (!frame) return;
    if (ShortcutManager_cls* shortcuts = preferences.GetShortcuts()) shortcuts->RenewMenuLabels(frame->GetMenuBar());
    frame->UpdateTimeRemapCheck();
}

// ---- installation

void InstallPreferenceDialog()
{
    // The preferences know only the base class and look for a factory whenever they need a dialog,
    // so this has to run before they are first shown. The new dialog belongs to its parent window
    // and to the preferences, whichever destroys it first.
    SetPreferenceDialogFactory([](Preference_cls& preferences, wxWindow* parent, const wxRect& rect) {
        FrameMain_cls* frame = preferences.GetMainWindow();
        // Read each time a dialog is created, so the compression choice reflects the version the
        // main window reports then.
        const int glMajor = frame ? frame->GetGLVersion().major : 0;
        return static_cast<PreferenceDialog_cls*>(new PreferenceGUI_cls(preferences, parent, rect, glMajor));
    });
}
