/*
 * Builds the render settings dialog and ties its controls to values that the controller and its
 * eight pages own, so the dialog itself stores no settings. Edits flow back through
 * TransferFromControls, which the run buttons, Enter in a field and the controller's link call. A
 * run button then lets CheckBeforeRun correct or question the settings, applies the stereo choice
 * and posts a command to the main window, which gets the actual work. The controller outlives the
 * dialog: the constructor registers a link and creates controls inside the controller's items, and
 * the destructor has to take both back.
 */
#include "povray/PovRayGUI.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "core/MessageBox.h"
#include "core/UserPresenter.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovMethodPages.h"
#include "povray/PovPageRows.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "povray/PovSettingsPage.h"
#include "povray/PovSkyPage.h"
#include "povray/PovVolumeCommon.h"
#include "widgets/ButtonColour.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using Item = NumericalInputItem_cls;

// A function-local static is built on first use, so a chooser can be installed at any time. It
// starts empty, which makes ChooseDirectory fall back to the wxWidgets dialog.
PovRayGUI_cls::DirectoryChooser& DirectoryChooserSlot() {
    static PovRayGUI_cls::DirectoryChooser chooser;
    return chooser;
}

// `path` is both the folder shown first and the result. The wxWidgets branch changes it only after
// OK; an installed chooser replaces that branch completely and its answer is returned as it is.
bool ChooseDirectory(wxWindow* parent, const wxString& message, wxString& path) {
    if (DirectoryChooserSlot())
        return DirectoryChooserSlot()(parent, message, path);
    wxDirDialog dialog(parent, message, wxString(), wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize,
                       wxT("wxDirCtrl"));
    dialog.SetPath(path);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

// An executable is usable only as a regular file this user may run: a folder
// or a data file under that name would make every render fail.
bool IsRunnableFile(const wxString& path) {
    if (path.empty())
        return false;
    // The error_code overload reports a missing or unreadable path as false instead of throwing
    // into the event handler. access then asks for execute permission, which is_regular_file says
    // nothing about.
    std::error_code error;
    const std::filesystem::path file(path.utf8_string());
    return std::filesystem::is_regular_file(file, error) && access(file.c_str(), X_OK) == 0;
}

// The directory with "/" after it: an empty field would otherwise name the root.
bool IsWorkingDirectory(const wxString& path) {
    if (path.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path((path + wxT("/")).utf8_string()), error);
}

void PaintIndicator(wxPanel* indicator, bool valid) {
    if (!indicator)
        return;
    // The tooltip changes with the colour so that the state can also be read as text. Refresh is
    // called because a new background colour alone need not repaint a panel already on screen.
    indicator->SetBackgroundColour(valid ? wxColour(0, 255, 0) : wxColour(255, 0, 0));
    indicator->SetToolTip(valid ? _("green is valid.") : _("red if not valid."));
    indicator->Refresh();
}

// Puts the tip on the window that stands for the row: the label for a group, the control for other
// rows. A negative index or a row without a window is skipped silently; an index past the end is
// not checked.
void SetAdvancedTip(MultiNumericalInputs_cls& dialog, int32_t index, const wxString& tip) {
    if (index < 0)
        return;
    const Item& item = dialog.items[index];
    wxWindow* window = item.type == Item::kGroup ? static_cast<wxWindow*>(item.labelWindow) : item.control;
    if (window)
        window->SetToolTip(tip);
}

// The array is static because the caller gets only a pointer to it. The number of entries is
// passed separately to AddChoiceItem, so a text added here needs the count there raised as well.
const wxString* BoundingChoices() {
    static const wxString texts[] = {wxT("default"), wxT("Binary Partitioning")};
    return texts;
}

// The position of a text is the value stored in bufferSize: index 1 is 128 MB and index 3 never
// swaps. The order must match the controller's megabyte table and the length kBufferSizeCount.
const wxString* BufferChoices() {
    static const wxString texts[] = {wxT("32 MB"), wxT("128 MB"), wxT("512 MB"), wxT("Never swap to HDD")};
    return texts;
}

const wxString* RemoveChoices() {
    // These texts are translated once, on the first call, and keep that language for the rest of
    // the program's run.
    static const wxString texts[] = {_("not remove .pov file"), _("remove .pov file")};
    return texts;
}

const wxString* TweakChoices() {
    static const wxString texts[] = {wxT("hide"), wxT("show")};
    return texts;
}

// The gamma, thread and SSS groups all take the address of this one value, and each is followed by
// two items. It stands at namespace scope so that the address stays valid as long as the dialog.
int32_t advancedPairSize = 2;

} // namespace

// Passing an empty function brings the wxWidgets folder dialog back.
void SetPovDirectoryChooser(PovRayGUI_cls::DirectoryChooser chooser) { DirectoryChooserSlot() = std::move(chooser); }

// What the controller and the pages reach through the dialog link.
class PovRayGUI_cls::Link : public PovPagesDialogLink_cls {
public:
    // Holds a plain reference, which is sound because the dialog owns its link through a
    // unique_ptr and the destructor unregisters it.
    explicit Link(PovRayGUI_cls& dialog) : dialog(dialog) {}
    void FitNotebooks() override { dialog.FitNotebooks(); }
    wxWindow* GetWindow() override { return &dialog; }
    bool CheckPaths(bool needExecutable) override { return dialog.CheckPaths(needExecutable); }
    void UpdatePathControls() override { dialog.UpdatePathControls(); }
    void TransferFromControls() override { dialog.TransferFromControls(); }
    void SetCounter(int32_t value) override { dialog.SetCounter(value); }
    void SetAnimButtonLabels(const wxString& exportLabel, const wxString& renderLabel) override {
        dialog.SetAnimButtonLabels(exportLabel, renderLabel);
    }
    void SetAnimButtonColours(bool exportStops, bool renderStops) override {
        dialog.SetAnimButtonColours(exportStops, renderStops);
    }
    void Close() override { dialog.CloseDialog(wxID_CANCEL); }

private:
    PovRayGUI_cls& dialog;
};

// clang-format off
wxBEGIN_EVENT_TABLE(PovRayGUI_cls, wxDialogEXKey)
    EVT_SIZE(wxDialogEXKey::OnSizeFit)
    EVT_BUTTON(PovRayGUI_cls::kBrowsePovRay, PovRayGUI_cls::OnBrowsePovRay)
    EVT_BUTTON(PovRayGUI_cls::kBrowseWorkDir, PovRayGUI_cls::OnBrowseWorkDir)
    EVT_BUTTON(PovRayGUI_cls::kExportSnap, PovRayGUI_cls::OnExportSnap)
    EVT_BUTTON(PovRayGUI_cls::kExportAnim, PovRayGUI_cls::OnExportAnim)
    EVT_BUTTON(PovRayGUI_cls::kRenderSnap, PovRayGUI_cls::OnRenderSnap)
    EVT_BUTTON(PovRayGUI_cls::kRenderAnim, PovRayGUI_cls::OnRenderAnim)
    EVT_BUTTON(PovRayGUI_cls::kPathEnter, PovRayGUI_cls::OnPathText)
    EVT_CHAR(PovRayGUI_cls::OnFieldCommitted)
    EVT_BUTTON(PovRayGUI_cls::kSetDefault, PovRayGUI_cls::OnSetDefault)
    EVT_BUTTON(PovRayGUI_cls::kAdvanced, PovRayGUI_cls::OnAdvanced)
    EVT_BUTTON(wxID_CANCEL, PovRayGUI_cls::OnClose)
    EVT_BUTTON(PovSkyPage_cls::kBGColour0Command, PovRayGUI_cls::OnBGColour0)
    EVT_BUTTON(PovSkyPage_cls::kBGColour1Command, PovRayGUI_cls::OnBGColour1)
    EVT_BUTTON(PovSkyPage_cls::kPluginHelpCommand, PovRayGUI_cls::OnPluginHelp)
    EVT_BUTTON(PovSkyPage_cls::kNebulaColour1Command, PovRayGUI_cls::OnNebulaColour1)
    EVT_BUTTON(PovSkyPage_cls::kNebulaColour2Command, PovRayGUI_cls::OnNebulaColour2)
    EVT_BUTTON(PovSkyPage_cls::kNebulaColour3Command, PovRayGUI_cls::OnNebulaColour3)
wxEND_EVENT_TABLE()
// clang-format on

PovRayGUI_cls::PovRayGUI_cls(PovRay_cls* owner, wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, _("Pov-Ray Rendering Configure"), position, size, wxT("wxART_POVRAY"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      owner(owner), link(std::make_unique<Link>(*this)) {
    // From here on the controller and the pages can reach a dialog that is still being built.
    // FitNotebooks, SetCounter and the animation button setters therefore test their windows for
    // null before using them.
    SetPovPagesDialog(link.get());
    SetRectStore(owner->GetRectStore());

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* rows[6];
    for (wxBoxSizer*& row : rows)
        row = new wxBoxSizer(wxHORIZONTAL);

    // The labels are at least as wide as their text in the theme's font.
    const auto labelSize = [this](const wxString& text, int width) {
        // Six pixels are added to the measured text, and the given width is the lower limit: with
        // a limit of 85, a text of 120 pixels gets 126 and one of 60 gets 85. The -1 leaves the
        // height to the toolkit.
        return wxSize(std::max(width, GetTextExtent(text).x + 6), -1);
    };
    owner->povRayPath.CreateControls(this, _("Pov-Ray Path="), wxT("POVRAY_PATH="), owner->povRayPath.GetValue(),
                                     labelSize(_("Pov-Ray Path="), 85), 0, wxID_ANY);
    // Measures the label of the row above instead of its own, so both path fields start at the
    // same x position. The Anim File= row does the same with Snap File=.
    owner->workingDir.CreateControls(this, _("Work Dir="), wxT("WORKING_DIR="), owner->workingDir.GetValue(),
                                     labelSize(_("Pov-Ray Path="), 85), 0, wxID_ANY);
    owner->snapPattern.CreateControls(this, _("Snap File="), wxT("POV_SNAP_FILE="), owner->snapPattern.GetValue(),
                                      labelSize(_("Snap File="), 100), 0, wxID_ANY);
    owner->animPattern.CreateControls(this, _("Anim File="), wxT("POV_ANIM_FILE="), owner->animPattern.GetValue(),
                                      labelSize(_("Snap File="), 100), 0, wxID_ANY);
    // Enter in either path field arrives as a button event with the id kPathEnter, which the event
    // table sends to OnPathText and so to TransferFromControls.
    owner->povRayPath.GetTextField()->BindEnterCommand(this, wxEVT_BUTTON, kPathEnter);
    owner->workingDir.GetTextField()->BindEnterCommand(this, wxEVT_BUTTON, kPathEnter);

    povRayIndicator = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(10, 10), wxBORDER_SUNKEN);
    rows[0]->AddSpacer(5);
    rows[0]->Add(povRayIndicator, 0, wxALIGN_CENTER_VERTICAL);
    rows[0]->AddSpacer(5);
    owner->povRayPath.AddToSizer(rows[0]);
    // GTK 3 pads buttons past 25 pixels: an exact fit keeps "..." whole.
    rows[0]->Add(new wxButton(this, kBrowsePovRay, wxT("..."), wxDefaultPosition, wxSize(25, -1), wxBU_EXACTFIT), 0,
                 wxALIGN_CENTER_VERTICAL);

    workDirIndicator = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(10, 10), wxBORDER_SUNKEN);
    workDirIndicator->SetToolTip(_("red if not valid."));
    rows[1]->AddSpacer(5);
    rows[1]->Add(workDirIndicator, 0, wxALIGN_CENTER_VERTICAL);
    rows[1]->AddSpacer(5);
    owner->workingDir.AddToSizer(rows[1]);
    rows[1]->Add(new wxButton(this, kBrowseWorkDir, wxT("..."), wxDefaultPosition, wxSize(25, -1), wxBU_EXACTFIT), 0,
                 wxALIGN_CENTER_VERTICAL);

    rows[2]->AddSpacer(8);
    owner->snapPattern.AddToSizer(rows[2]);
    // GTK 3 draws the spin buttons inside the control: the toolkit's own
    // width keeps the number and both buttons whole.
    counterSpin = new AtoiSpinCtrl_cls(this, wxID_ANY, owner->snapCounter);
    // The range is set before the value, because a value set while a narrower range is in force
    // can be cut to that range.
    counterSpin->SetRange(0, 99999);
    counterSpin->SetValue(owner->snapCounter);
    rows[2]->Add(counterSpin, 0, wxALIGN_CENTER_VERTICAL);

    rows[3]->AddSpacer(8);
    owner->animPattern.AddToSizer(rows[3]);

    // Only builds the advanced settings; the "Advanced" button posts command 6070 to have them
    // opened.
    BuildAdvancedDialog();

    upperNotebook = new wxNotebook(this, kUpperNotebook);
    // Each page must be built before its AddPage call, which reads the `panel` pointer that
    // building fills in.
    BuildVolumePage(owner->GetVolumePage(), upperNotebook);
    BuildIsosurfacePage(owner->GetIsosurfacePage(), upperNotebook);
    // The radiosity page receives the address of the working directory's value, not a copy, so the
    // string has to stay where it is while the page uses it.
    BuildRadiosityPage(owner->GetRadiosityPage(), upperNotebook, &owner->workingDir.GetValue());
    BuildPhotonPage(owner->GetPhotonPage(), upperNotebook);
    upperNotebook->AddPage(owner->GetVolumePage().panel, _("Volume"), false);
    upperNotebook->AddPage(owner->GetIsosurfacePage().panel, _("Isosurface"), false);
    upperNotebook->AddPage(owner->GetRadiosityPage().panel, _("Radiosity"), false);
    upperNotebook->AddPage(owner->GetPhotonPage().panel, _("Photons"), false);

    lowerNotebook = new wxNotebook(this, kLowerNotebook);
    BuildSkyPage(owner->GetSkyPage(), lowerNotebook);
    BuildFocalBlurPage(owner->GetFocalBlurPage(), lowerNotebook);
    BuildFormatPage(owner->GetFormatPage(), lowerNotebook);
    BuildRenderTypePage(owner->GetRenderTypePage(), lowerNotebook);
    // The tab order differs from the build order above. Pages() numbers the pages by tab order,
    // upper notebook first.
    lowerNotebook->AddPage(owner->GetFormatPage().panel, _("Format"));
    lowerNotebook->AddPage(owner->GetRenderTypePage().panel, _("Render Type"));
    lowerNotebook->AddPage(owner->GetSkyPage().panel, _("BG"));
    lowerNotebook->AddPage(owner->GetFocalBlurPage().panel, _("Focal Blur"));

    rows[4]->Add(new wxButtonEX(this, kExportSnap, wxT("ExportSnap")), 1);
    exportAnimButton = new wxButtonEX(this, kExportAnim, wxT("ExportAnim"));
    rows[4]->Add(exportAnimButton, 1);
    rows[4]->Add(new wxButtonEX(this, kRenderSnap, wxT("RenderSnap")), 1);
    renderAnimButton = new wxButtonEX(this, kRenderAnim, wxT("RenderAnim"));
    rows[4]->Add(renderAnimButton, 1);
    rows[5]->Add(new wxButton(this, kAdvanced, _("Advanced")));
    rows[5]->AddStretchSpacer(1);
    rows[5]->Add(new wxButton(this, kSetDefault, _("Set to Defalt")));
    auto* closeButton = new wxButton(this, wxID_CANCEL, wxT("Close"));
    rows[5]->Add(closeButton);

    for (int32_t i = 0; i < 4; ++i)
        mainSizer->Add(rows[i], 0, wxEXPAND);
    mainSizer->Add(upperNotebook, 0, wxEXPAND);
    mainSizer->Add(lowerNotebook, 0, wxEXPAND);
    mainSizer->Add(rows[4], 0, wxEXPAND);
    mainSizer->Add(rows[5], 0, wxEXPAND);
    SetSizer(mainSizer);
    // This first fit gives the window a real client size, which the width search below starts
    // from.
    FitWindowToSizer(this);

    // Every tab of both notebooks as wide as the widest page.
    int32_t width = GetClientSize().x - 8;
    // Two passes are needed: the common width is known only after all eight pages have been asked,
    // and only then can it be handed to each of them.
    for (int32_t i = 0; i < 8; ++i)
        width = Pages(i)->GetWidth(width);
    for (int32_t i = 0; i < 8; ++i)
        Pages(i)->SetWidth(width);

    closeButton->SetFocus();
    // The new page widths can change the page heights, so the notebooks are measured again first
    // and the window is fitted around them afterwards.
    FitNotebooks();
    FitWindowToSizer(this);
    // Called only to paint the two indicators; the result is not needed before a run.
    CheckPaths(true);
}

PovRayGUI_cls::~PovRayGUI_cls() {
    // A modal loop still running on this window has to end before the window goes away.
    if (IsModal())
        EndModal(wxID_CANCEL);
    // Clears the registration only if it still points at this dialog; a dialog created later may
    // have put its own link there, and that one must stay.
    if (GetPovPagesDialog() == link.get())
        SetPovPagesDialog(nullptr);
    // The four items belong to the controller and live on, while their controls are children of
    // this window. Without this step they would keep pointers to destroyed controls.
    owner->povRayPath.DestroyControls();
    owner->workingDir.DestroyControls();
    owner->snapPattern.DestroyControls();
    owner->animPattern.DestroyControls();
    if (owner->GetGUI() == this)
        owner->SetGUI(nullptr);
}

// Indices 0 to 3 are the upper tabs and 4 to 7 the lower ones, from left to right. Any index
// outside 0 to 6 answers with the focal blur page, so callers must stay below 8.
PovSettingsPage_cls* PovRayGUI_cls::Pages(int32_t index) const {
    switch (index) {
    case 0: return &owner->GetVolumePage();
    case 1: return &owner->GetIsosurfacePage();
    case 2: return &owner->GetRadiosityPage();
    case 3: return &owner->GetPhotonPage();
    case 4: return &owner->GetFormatPage();
    case 5: return &owner->GetRenderTypePage();
    case 6: return &owner->GetSkyPage();
    default: return &owner->GetFocalBlurPage();
    }
}

// The rows are bound to the addresses of values in the controller and the format page, so edits
// need no copying in TransferFromControls, and both objects must outlive this dialog.
void PovRayGUI_cls::BuildAdvancedDialog() {
    MultiNumericalInputs_cls* dialog = CreateInputsDialog(&advancedDialog, this, _("Advanced PovRay setting"), 3);
    dialog->labelWidth = 130;
    PovFormatPage_cls& format = owner->GetFormatPage();

    gammaRow = dialog->AddGroup(&advancedPairSize, _("Gamma(Disp,File)"));
    dialog->AddItem(Item::kFloat, &owner->displayGamma.value, wxString());
    dialog->AddItem(Item::kFloat, &owner->fileGamma.value, wxString());

    threadRow = dialog->AddGroup(&advancedPairSize, wxT("Thread,blocksize"));
    dialog->AddItem(Item::kSpin, PovChoiceVar(owner->workThreads), wxString());
    // SetRange with two arguments acts on the item added last, so it has to follow its AddItem
    // directly. The lower end 0 leaves the number of threads to POV-Ray.
    dialog->SetRange(0, 16);
    dialog->AddItem(Item::kInt, PovChoiceVar(owner->renderBlockSize), wxString());

    boundingChoice =
        dialog->AddChoiceItem(PovChoiceVar(owner->boundingMethod), 2, BoundingChoices(), wxT("Bounding Method"));
    bufferChoice = dialog->AddChoiceItem(PovChoiceVar(owner->bufferSize), PovRay_cls::kBufferSizeCount, BufferChoices(),
                                         wxT("Max Image Buffer"));

    dialog->AddGroup(&advancedPairSize, wxT("SSS Quality"));
    dialog->AddItem(Item::kInt, &owner->sssQuality1.value, wxString());
    dialog->AddItem(Item::kInt, &owner->sssQuality2.value, wxString());

    dialog->AddItem(Item::kSeparator, nullptr, wxString());

    const int32_t traceLevel = dialog->AddItem(Item::kSpin, &owner->maxTraceLevel.value, wxT("max_trace_level"));
    dialog->SetRange(2, 128);

    const int32_t thresholdRow = dialog->AddSliderItem(2, &format.antialiasThreshold.value, _("AA Threshold"), -2, -2);
    // Here the item is named by index: the range belongs to the entry after the one AddSliderItem
    // returned.
    dialog->SetRange(0.0, 0.59, thresholdRow + 1, 100);
    const int32_t depth = dialog->AddItem(Item::kSpin, &format.antialiasDepth.value, _("AA Depth"));
    dialog->SetRange(2, 5);
    dialog->AddItem(Item::kFloat, &format.jitterAmount.value, _("Jitter Amount"));
    dialog->AddChoiceItem(PovChoiceVar(owner->removeFile), 2, RemoveChoices(), _("When finished"));
    dialog->AddChoiceItem(PovChoiceVar(owner->showTweaks), 2, TweakChoices(), _("Tweaks"));

    dialog->minWidth = 320;
    // Two sets of limits are applied because the rows show values of both the controller and the
    // format page. All rows must have been added by now.
    ApplyPovBounds(*dialog, owner->bounds);
    ApplyPovBounds(*dialog, format.bounds);
    dialog->Realize();
    dialog->UpdateAllControls(true);

    // The tips come after Realize, when the rows have their windows; SetAdvancedTip would drop a
    // tip for a missing window without a word.
    SetAdvancedTip(*dialog, gammaRow, _("Tip for Gamma(Disp,File)"));
    SetAdvancedTip(*dialog, threadRow, _("thread number and render block size."));
    SetAdvancedTip(*dialog, boundingChoice, _("Argorithms for partition"));
    SetAdvancedTip(*dialog, bufferChoice, _("Max image buffer stored in memory."));
    SetAdvancedTip(*dialog, traceLevel, _("max_trace_level"));
    SetAdvancedTip(*dialog, thresholdRow, _("AA Threshold Tip"));
    SetAdvancedTip(*dialog, depth, _("AA Depth Tip"));
}

// Copies what the controls show into the controller: the volume panel, the two paths, the two name
// patterns and the counter. The patterns and paths are checked only after all of these are in, and
// the path fields are then rewritten from the stored values.
void PovRayGUI_cls::TransferFromControls() {
    if (MultiNumericalInputsPanel_cls* volume = owner->GetVolumePage().panel) {
        wxCommandEvent assign;
        // The panel's own assign handler is called directly with an empty event, as if the panel
        // had sent it.
        volume->OnAssign(assign);
    }
    wxCommandEvent unused;
    owner->povRayPath.TransferFromControl(unused);
    owner->workingDir.TransferFromControl(unused);
    owner->snapPattern.TransferFromControl(unused);
    owner->animPattern.TransferFromControl(unused);
    if (counterSpin) {
        // A number typed into the field but not yet confirmed has to be committed first, or
        // GetValue could still return the previous one.
        counterSpin->CommitValue(false);
        owner->snapCounter = counterSpin->GetValue();
    }
    owner->CheckNamePatterns();
    CheckPaths(true);
    UpdatePathControls();
}

// Both indicators are repainted on every call, so there is no early return. The flag affects only
// the result: with a good folder and no executable, CheckPaths(false) returns true and
// CheckPaths(true) false, and the executable's indicator is red in both cases.
bool PovRayGUI_cls::CheckPaths(bool needExecutable) {
    bool usable = true;
    const bool executable = IsRunnableFile(owner->povRayPath.GetValue());
    PaintIndicator(povRayIndicator, executable);
    if (!executable && needExecutable)
        usable = false;
    const bool directory = IsWorkingDirectory(owner->workingDir.GetValue());
    PaintIndicator(workDirIndicator, directory);
    if (!directory)
        usable = false;
    return usable;
}

// Gathers all warnings into one question and returns true at once when there are none. The
// corrections to SampleMin and the pretrace end are made before the question, so they remain even
// when the user answers no.
bool PovRayGUI_cls::CheckBeforeRun(bool render) {
    wxString warnings;
    PovVolumeCommon_cls& volume = GetPovVolumeCommon();
    // The minimum gives way to the maximum: with SampleMin 8 and SampleMax 5 both end up as 5.
    if (volume.sampleMax.value < volume.sampleMin.value) {
        volume.sampleMin.value = volume.sampleMax.value;
        warnings += wxT("!! Detect SampleMin > SampleMax\n");
        warnings += wxString::Format(wxT("Setting SampleMin to %d.\n"), volume.sampleMin.value);
    }
    // POV-Ray refuses a pretrace that ends above where it starts; the scene
    // is written with the end at the start, and the dialog shows that.
    PovRadiosityPage_cls& radiosity = owner->GetRadiosityPage();
    // Checked only while radiosity is on. An end of 0.08 with a start of 0.04 becomes 0.04; equal
    // values pass untouched.
    if (radiosity.IsOn() && radiosity.pretraceEnd.value > radiosity.pretraceStart.value) {
        radiosity.pretraceEnd.value = radiosity.pretraceStart.value;
        warnings += wxT("!! Detect Pretrace End > Pretrace Start\n");
        warnings += wxString::Format(wxT("Setting Pretrace End to %g.\n"), static_cast<double>(radiosity.pretraceEnd.value));
        radiosity.UpdateControls();
    }
    // An export passes false here, since writing scene files needs the folder but not the program.
    if (!CheckPaths(render)) {
        warnings += _("!! File path discrepancy. Please Check.") + wxT("\n");
        // Which path, and what continuing does about it.
        const wxString program = owner->povRayPath.GetValue();
        if (render && !IsRunnableFile(program))
            warnings += _("No program that can be run at Pov-Ray Path=:") + wxT("\n") + program + wxT("\n");
        const wxString folder = owner->workingDir.GetValue();
        std::error_code error;
        // The order matters: the empty name is taken out first, then a name that exists but is no
        // folder, so the last branch is left with names that do not exist and can still be
        // created.
        if (folder.empty())
            warnings += _("Work Dir= is empty.") + wxT("\n");
        else if (std::filesystem::exists(std::filesystem::path(folder.utf8_string()), error) &&
                 !IsWorkingDirectory(folder))
            warnings += _("Work Dir= names a file, not a folder:") + wxT("\n") + folder + wxT("\n");
        else if (!IsWorkingDirectory(folder))
            warnings += _("The folder of Work Dir= does not exist yet; it is made when you continue:") + wxT("\n") +
                        folder + wxT("\n");
    }
    // Asked for exports and renders alike, and without regard to whether radiosity is switched on.
    if (!owner->GetRadiosityPage().CheckCachePath())
        warnings += _("!! Radiosity temporary file is not accessible.") + wxT("\n");
    if (warnings.empty())
        return true;
    // The volume page is refreshed before the question opens, so it does not go on showing values
    // from before the correction.
    owner->GetVolumePage().UpdateControls();
    warnings += _("Above warnings detected. Continue?") + wxT("\n");
    return AskYesNo(this, wxT("Warning"), warnings);
}

void PovRayGUI_cls::FillCameraViewChoice() { FillCameraChoice(owner->GetRenderTypePage()); }

void PovRayGUI_cls::UpdatePathControls() {
    owner->workingDir.UpdateControls();
    owner->povRayPath.UpdateControls();
}

void PovRayGUI_cls::FitNotebooks() {
    // Each notebook gets the height of its own tallest page, so changing tabs never resizes the
    // dialog. Only minimum sizes are set here; the caller still has to fit the window, as the
    // constructor does.
    for (wxNotebook* notebook : {lowerNotebook, upperNotebook}) {
        if (!notebook)
            continue;
        int tallest = 0;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            wxWindow* page = notebook->GetPage(i);
            // The page is laid out first so that its best size reflects the rows visible now,
            // after a show rule has hidden or shown some.
            page->Layout();
            tallest = std::max(tallest, page->GetBestSize().y);
        }
        // The tab row of GTK 3 is taller than 30 pixels; the notebook's own
        // answer for a page of that height wins when it is larger.
        const int height = std::max(tallest + 30, notebook->CalcSizeFromPage(wxSize(1, tallest)).y);
        notebook->SetMinSize(wxSize(-1, height));
    }
}

void PovRayGUI_cls::SetCounter(int32_t value) {
    if (counterSpin)
        counterSpin->SetValue(value);
}

void PovRayGUI_cls::SetAnimButtonLabels(const wxString& exportLabel, const wxString& renderLabel) {
    if (exportAnimButton)
        exportAnimButton->SetLabel(exportLabel);
    if (renderAnimButton)
        renderAnimButton->SetLabel(renderLabel);
}

void PovRayGUI_cls::SetAnimButtonColours(bool exportStops, bool renderStops) {
    // A button that would stop a running sequence is red with white text. Otherwise its own
    // colours are removed rather than set to a fixed grey, so the theme's colours return.
    const auto paint = [](wxButton* button, bool stops) {
        if (!button)
            return;
        if (stops)
            PaintButtonColours(button, wxColour(255, 0, 0), wxColour(255, 255, 255));
        else
            ClearButtonColours(button);
    };
    paint(exportAnimButton, exportStops);
    paint(renderAnimButton, renderStops);
}

// The common path of the four run buttons. Values are taken from the controls before they are
// checked, and a refused warning returns before the stereo settings are touched or any command is
// posted.
void PovRayGUI_cls::RunSequence(bool render, int command) {
    TransferFromControls();
    if (!CheckBeforeRun(render))
        return;
    owner->ApplyStereoEye();
    FillCameraViewChoice();
    // Under mono a run renders no eye of a pair, whatever the page holds.
    if (GetPovSceneLink().GetStereoType() == 0)
        owner->GetRenderTypePage().SetStereoEye(PovRenderTypePage_cls::kNoStereo);
    // Both pages are redrawn from their stored values, so an eye choice that mono has just reset
    // also shows on the render type page.
    owner->GetFormatPage().UpdateControls();
    owner->GetRenderTypePage().UpdateControls();
    PostCommandToMain(command);
}

// Commands 6071 to 6074 stand for exporting a snapshot, exporting an animation, rendering a
// snapshot and rendering an animation. The flag tells the check whether the POV-Ray program is
// needed.
void PovRayGUI_cls::OnExportSnap(wxCommandEvent&) { RunSequence(false, 6071); }

void PovRayGUI_cls::OnExportAnim(wxCommandEvent&) {
    // While an animation export runs the button reads "StopExport": the
    // export stops before its next frame, and nothing new is started.
    if (owner->exportRunning) {
        owner->exportRunning = 0;
        return;
    }
    RunSequence(false, 6072);
}

void PovRayGUI_cls::OnRenderSnap(wxCommandEvent&) { RunSequence(true, 6073); }

// There is no stop branch as in OnExportAnim: the same 6074 is posted whether or not a sequence is
// rendering.
void PovRayGUI_cls::OnRenderAnim(wxCommandEvent&) { RunSequence(true, 6074); }

void PovRayGUI_cls::OnPathText(wxCommandEvent&) { TransferFromControls(); }

// Takes the values over when Return comes from the counter or one of the four text fields,
// recognised by window id. Other keys and other controls are ignored.
void PovRayGUI_cls::OnFieldCommitted(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_RETURN)
        return;
    const int id = event.GetId();
    bool own = counterSpin && counterSpin->GetId() == id;
    // A text field can be null, so it is tested before its id is read.
    for (ConfItemSTRWXGUI_cls* item : {&owner->povRayPath, &owner->workingDir, &owner->snapPattern, &owner->animPattern})
        own = own || (item->GetTextField() && item->GetTextField()->GetId() == id);
    if (own)
        TransferFromControls();
}

// Without a shared file dialog nothing can be chosen, but the paths are still checked and shown
// again.
void PovRayGUI_cls::OnBrowsePovRay(wxCommandEvent&) {
    if (FileDialogEX* files = GetFileDialogEX()) {
        files->SetMessage(_("Choose the POV-Ray program"));
        // The dialog opens in the folder of the present program: "/usr/bin/povray" leads to
        // "/usr/bin", with no file name filled in.
        std::filesystem::path current(owner->povRayPath.GetValue().utf8_string());
        files->SetPath(wxString::FromUTF8(current.parent_path().string()), wxString());
        files->ClearFileName();
        files->SetWildcard(_("all files") + wxT("|*"));
        files->SetStyle(FileDialogEX::kStyleOpen);
        if (files->ShowModal() == wxID_OK && !files->GetPath().empty())
            owner->povRayPath.SetValue(files->GetPath());
    }
    CheckPaths(true);
    UpdatePathControls();
}

void PovRayGUI_cls::OnBrowseWorkDir(wxCommandEvent&) {
    // The chooser works on a copy, so cancelling or an empty answer leaves the stored folder
    // alone.
    wxString path = owner->workingDir.GetValue();
    if (ChooseDirectory(this, _("Choose Working Directory"), path) && !path.empty())
        owner->workingDir.SetValue(path);
    CheckPaths(true);
    UpdatePathControls();
}

void PovRayGUI_cls::OnSetDefault(wxCommandEvent&) {
    if (!AskYesNo(this, _("Query"), _("Set to default ?")))
        return;
    owner->SetDefaults();
    // The forced flag is off here; the page controls follow in the loop. The final UpdateGUI()
    // without an argument has to come last, because the pages' show rules depend on the values
    // just reset.
    owner->UpdateGUI(false);
    // Every page shows the reset values: a page whose controls kept the old
    // ones would write them back at the next run.
    for (int32_t i = 0; i < 8; ++i)
        Pages(i)->UpdateControls();
    owner->UpdateGUI();
}

void PovRayGUI_cls::OnAdvanced(wxCommandEvent&) { PostCommandToMain(6070); }

// Whether the dialog really hides is the controller's decision, since it knows if an animation
// export is running.
void PovRayGUI_cls::OnClose(wxCommandEvent&) { owner->OnDialogClose(); }

void PovRayGUI_cls::ChooseBGColour(int which) {
    PovSkyPage_cls& sky = owner->GetSkyPage();
    ColourDialogEX* shared = GetColourDialogEX();
    // Without the program's shared dialog (a window made alone) one of our
    // own serves this choice.
    std::unique_ptr<ColourDialogEX> own;
    if (!shared) {
        own = std::make_unique<ColourDialogEX>(this, sky.GetBGColour(which), true);
        shared = own.get();
    }
    // The shared dialog still holds the colour of its last use, so the present one is set before
    // each showing.
    shared->SetColour(sky.GetBGColour(which));
    if (shared->ShowModal() == wxID_OK)
        sky.SetBGColour(shared->GetRGB().data(), which);
    // Runs after cancel as well, which puts the page back to the stored colour in either case.
    sky.UpdateControls();
}

// `which` counts from 1 to 3 here, whereas the background colours are numbered 0 and 1.
void PovRayGUI_cls::ChooseNebulaColour(int which) {
    PovSkyPage_cls& sky = owner->GetSkyPage();
    wxColourData data;
    data.SetColour(sky.GetNebulaColour(which));
    data.SetChooseFull(true);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() == wxID_OK) {
        const wxColour colour = dialog.GetColourData().GetColour();
        // The colour dialog works with bytes while the page takes fractions from 0 to 1: 255
        // becomes 1.0 and 51 becomes 0.2.
        const float rgb[3] = {colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f};
        sky.SetNebulaColour(rgb, which);
    }
    sky.UpdateControls();
}

void PovRayGUI_cls::OnBGColour0(wxCommandEvent&) { ChooseBGColour(0); }
void PovRayGUI_cls::OnBGColour1(wxCommandEvent&) { ChooseBGColour(1); }
void PovRayGUI_cls::OnNebulaColour1(wxCommandEvent&) { ChooseNebulaColour(1); }
void PovRayGUI_cls::OnNebulaColour2(wxCommandEvent&) { ChooseNebulaColour(2); }
void PovRayGUI_cls::OnNebulaColour3(wxCommandEvent&) { ChooseNebulaColour(3); }

void PovRayGUI_cls::OnPluginHelp(wxCommandEvent&) {
    ShowMessageBox(this, _("Description of Galaxy.inc"), _("Plugin description"));
}
