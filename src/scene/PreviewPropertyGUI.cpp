/*
 * Builds the preview settings dialog and carries its changes to the main window. The panels write
 * straight into the settings' own variables; their callbacks then run the enable rules, refit the
 * window, repaint the graph and post a refresh. A changed texture type takes an extra path that
 * frees textures first. The settings own the other end of the link: they create the dialog through
 * the installed factory, and whichever of the two goes first has to cut the pointer between them.
 */
#include "scene/PreviewPropertyGUI.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/sizer.h>

#include "core/DF3SeqCtrl.h"
#include "core/FrameHistogram.h"
#include "core/UserPresenter.h"
#include "filters/FilterGlobals.h"
#include "widgets/FieldCommit.h"
#include "widgets/GraphPanel.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int kPreviewFullRefresh = 6103;
// Texture work only: the voxels stay, the textures are made anew.
constexpr uint32_t kFreeTextures = 1;

// A choice bound to an unsigned setting: the same bits read as a signed
// index, which the choice keeps within its list.
int32_t* ChoiceVariable(ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); }

} // namespace

void InstallPreviewPropertyDialog()
{
    SetPreviewPropertyViewFactory([](PreviewProperty_cls& owner, wxWindow* parent) -> PreviewPropertyView_cls* {
        const wxRect rect = owner.GetSavedRect();
        auto* dialog = new PreviewPropertyGUI_cls(&owner, parent, rect.GetPosition(), rect.GetSize());
        dialog->SetRectStore(owner.GetRectStore());
        return dialog;
    });
}

// The panels are built and realized before the graph is made, so code reached from their callbacks
// during construction has to cope with a null graph and with built still being false.
PreviewPropertyGUI_cls::PreviewPropertyGUI_cls(PreviewProperty_cls* settings, wxWindow* parent,
                                               const wxPoint& position, const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, _("Preview Property"), position, size, wxT("wxART_GL"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      controller(settings)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    BuildTexturePanel();
    BuildShadePanel();
    texturePanel->Realize(column);
    shadePanel->Realize(column);

    graph = new GraphPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kGraphHeight));
    graph->SetMinSize(wxSize(100, kGraphHeight));
    // The curve functions capture nothing; the level curve gets the settings back from its void
    // pointer, so what is stored here must be a PreviewProperty_cls pointer.
    graph->userData = controller;
    graph->AddCurve(
        [](double t, void* user) { return static_cast<PreviewProperty_cls*>(user)->ApplyActiveSlotLevels(t); },
        kGraphSamples);
    graph->AddCurve([](double t, void*) { return HistogramCallback(t); }, kGraphSamples);
    column->Add(graph, wxSizerFlags(0).Expand().Border(wxALL, 2));

    Bind(wxEVT_BUTTON, &PreviewPropertyGUI_cls::OnClose, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &PreviewPropertyGUI_cls::OnShadeToggleButton, this, kShadeToggleId);
    Bind(wxEVT_MENU, &PreviewPropertyGUI_cls::OnShowShadePanel, this, kShowShadePanelId);
    Bind(wxEVT_BUTTON, &PreviewPropertyGUI_cls::OnShowShadePanel, this, kShowShadePanelId);
    Bind(wxEVT_SIZE, &PreviewPropertyGUI_cls::OnSize, this);

    FitWindowToSizer(this);
    // The first fit gives the window a width to measure. Both panels then get the widest of the
    // three candidates, so their edges line up: a window of 400 gives 392, and with panel widths
    // of 380 and 410 both are set to 410. The second fit takes in the new minimum widths.
    const int32_t width = std::max({GetSize().GetWidth() - 8, texturePanel->GetMaxWidth(0), shadePanel->GetMaxWidth(0)});
    texturePanel->SetMinWidth(width);
    shadePanel->SetMinWidth(width);
    FitWindowToSizer(this);
    built = true;
    // No enable rule yet: before the first idle event the OpenGL version is
    // unknown, and forcing "Lattice like" now would lose the saved geometry.
    // Showing the dialog (6090) applies the rules.
}

PreviewPropertyGUI_cls::~PreviewPropertyGUI_cls()
{
    // The toolkit may destroy the dialog with its parent: the settings must
    // not reach it afterwards.
    if (controller) controller->ForgetView(this);
}

void PreviewPropertyGUI_cls::DestroyDialog()
{
    // Cleared before Destroy, because the destructor may run later, from the toolkit's pending
    // deletion. With a null controller it makes no ForgetView call, and the handlers that still
    // arrive until then leave the settings alone.
    controller = nullptr;
    Destroy();
}

void PreviewPropertyGUI_cls::BuildTexturePanel()
{
    texturePanel = new MultiNumericalInputsPanel_cls(&texturePanel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                     0, "window");
    MultiNumericalInputsPanel_cls& panel = *texturePanel;
    panel.SetButtonFlags(0);
    panel.labelWidth = 130;
    panel.comboWidth = 150;

    // A choice stores its list index as the setting's number, so the order of the names fixes what
    // a stored number means: "LINEAR" is texFilter 1. Reordering a list would change the meaning
    // of existing settings, and the count given to AddChoiceItem has to match the length of its
    // list.
    static const wxString hidingNames[] = {wxT("Mutual Hide"), wxT("No Hide"), wxT("Inverse Hide")};
    static const wxString typeNames[] = {wxT("ALPHA (Less Memory)"), wxT("LUMINANCE_ALPHA"),
                                         wxT("RGBA (High Quality)")};
    static const wxString blendNames[] = {wxT("0: Alpha Blend"), wxT("1: Add")};
    static const wxString filterNames[] = {wxT("NEAREST"), wxT("LINEAR")};
    static const wxString geometryNames[] = {wxT("Lattice like"), wxT("Normal to Camera")};
    static const wxString layerNames[] = {
        wxT("32 normal layers"),  wxT("48 noamal layers"),  wxT("64 normal layers"),   wxT("96 normal layers"),
        wxT("128 normal layers"), wxT("192 normal layers"), wxT("256 normal layers"),  wxT("384 normal layers"),
        wxT("512 normal layers"), wxT("768 normal layers"), wxT("1024 normal layers"), wxT("1536 normal layers"),
        wxT("2048 normal layers")};

    // The groups take the address of pairSize, which is a member and so lives as long as the
    // dialog; a local variable would not.
    panel.AddGroup(&pairSize, wxT("Draw Texture Method"));
    // The flag is a byte holding 0 or 1, which reads as a bool; the box only
    // shows it.
    textureRows[kUse3DTexture] =
        panel.AddItem(Item::kBool, reinterpret_cast<bool*>(&controller->use3DTexture), wxT("Use 3D Texture"), false);
    textureRows[kHiding] = panel.AddChoiceItem(ChoiceVariable(controller->hiding), 3, hidingNames, wxString());
    textureRows[kTextureType] =
        panel.AddChoiceItem(ChoiceVariable(controller->textureType), 3, typeNames, wxT("Texture Type"));
    panel.AddGroup(&pairSize, wxT("Draw Texture Method"));
    textureRows[kBlend] = panel.AddChoiceItem(ChoiceVariable(controller->previewType), 2, blendNames, wxString());
    textureRows[kTexFilter] = panel.AddChoiceItem(ChoiceVariable(controller->texFilter), 2, filterNames, wxString());
    panel.AddGroup(&pairSize, wxT("Preview Type"));
    textureRows[kPreviewType3D] =
        panel.AddChoiceItem(ChoiceVariable(controller->previewType3D), 2, geometryNames, wxString());
    textureRows[kLayerCount] =
        panel.AddChoiceItem(ChoiceVariable(controller->normalQuality), 13, layerNames, wxString());

    // Check box and choice selections share one handler, which runs the enable rules. The separate
    // choice-changed callback exists for the texture type and needs the control's id; a null event
    // is passed on as wxID_NONE instead of being read.
    panel.AddCallback([this](void*, void*) { OnSettingChanged(); }, MultiNumericalInputsBase_cls::kPanelCheckBox);
    panel.AddCallback([this](void*, void*) { OnSettingChanged(); }, MultiNumericalInputsBase_cls::kChoiceSelected);
    panel.AddCallback(
        [this](void*, void* event) {
            auto* command = static_cast<wxCommandEvent*>(event);
            OnTextureChoiceChanged(command ? command->GetId() : wxID_NONE);
        },
        MultiNumericalInputsBase_cls::kChoiceChanged);
}

void PreviewPropertyGUI_cls::BuildShadePanel()
{
    shadePanel = new MultiNumericalInputsPanel_cls(&shadePanel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                                                   "window");
    MultiNumericalInputsPanel_cls& panel = *shadePanel;
    panel.SetButtonFlags(0);
    panel.labelWidth = 130;
    panel.comboWidth = 150;

    static const wxString shadingNames[] = {wxT("no Emboss"), wxT("Emboss Shading")};
    static const wxString patternNames[] = {wxT("constant absorption"), wxT("weak at dense")};
    static const wxString coordNames[] = {wxT("local offset"), wxT("global offset")};

    // The toggle has to stay above the rows it folds: OnShadeToggle starts folding at the row
    // after this one, so a row added before it would stay visible.
    shadeRows[kShadeToggle] = panel.AddButtonItem(kShadeToggleId, wxT("[+]Shade Settings"));
    shadeRows[kShadingGroup] = panel.AddGroup(&pairSize, wxT("Shading"));
    shadeRows[kShading] = panel.AddChoiceItem(ChoiceVariable(controller->shading), 2, shadingNames, wxString());
    shadeRows[kShadingPattern] =
        panel.AddChoiceItem(ChoiceVariable(controller->shadingPattern), 2, patternNames, wxString());
    // Slider positions low..high in `steps` steps per unit of the value: the
    // values run from low / steps to high / steps.
    auto sliderRow = [&panel](float* value, const wxString& label, double low, double high, int32_t steps) {
        const int32_t header = panel.AddSliderItem(2, value, label, -2, -2);
        // The bounds are doubles, so the division keeps its fraction: Shade Factor with 1, 300 and
        // 10000 runs from 0.0001 to 0.03, and Luminance Factor with 1, 100 and 100 from 0.01 to 1.
        // The range is set on the slider, which is the row after the header.
        panel.SetRange(low / steps, high / steps, header + 1, steps);
        return header;
    };
    shadeRows[kLuminance] = sliderRow(&controller->luminanceFactor.value, wxT("Luminance Factor"), 1, 100, 100);
    shadeRows[kAbsorption] = sliderRow(&controller->absorption.value, wxT("Absorption Factor"), 0, 100, 100);
    shadeRows[kComplement] = sliderRow(&controller->absorptionComplement.value, wxT("Complement"), 0, 100, 100);
    shadeRows[kShadeFactor] = sliderRow(&controller->shadeOffset.value, wxT("Shade Factor"), 1, 300, 10000);
    shadeRows[kShadingCoord] =
        panel.AddChoiceItem(ChoiceVariable(controller->shadingCoord), 2, coordNames, wxT("Shading Pattern"));

    // Choices and transferred slider or text values end in the same handler. These settings do not
    // change the texture format, so this panel has no callback that frees textures.
    panel.AddCallback([this](void*, void*) { OnSettingChanged(); }, MultiNumericalInputsBase_cls::kChoiceSelected);
    panel.AddCallback([this](void*, void*) { OnSettingChanged(); }, MultiNumericalInputsBase_cls::kTransferred);
}

// ---- view interface

void PreviewPropertyGUI_cls::UpdateAllControls(bool force)
{
    texturePanel->UpdateAllControls(force);
    shadePanel->UpdateAllControls(force);
}

bool PreviewPropertyGUI_cls::AreShadeRowsShown() const { return shadePanel->advancedShown; }

void PreviewPropertyGUI_cls::UpdateEnableState()
{
    if (!controller) return;
    // This comes before the enable states are read, because it can change the layer geometry they
    // are computed from. The choice is then updated by force so that it shows the changed setting.
    if (controller->ForceLatticeWithout3D())
        texturePanel->UpdateControls(textureRows[kPreviewType3D], MultiNumericalInputsBase_cls::kNoId, true);
    const PreviewEnableState state = controller->GetEnableState(AreShadeRowsShown());
    texturePanel->EnableItems(textureRows[kLayerCount], 1, state.layerCount);
    // When the state leaves the shade rows untouched, their controls keep whatever enable state
    // they had before.
    if (state.shadeRowsTouched) {
        shadePanel->EnableItems(shadeRows[kShading], 1, state.shadingChoice);
        // A slider row is three items, header, slider and text, hence the 3; a choice is a single
        // item.
        shadePanel->EnableItems(shadeRows[kLuminance], 3, state.luminanceRow);
        for (ShadeRow row : {kAbsorption, kComplement, kShadeFactor})
            shadePanel->EnableItems(shadeRows[row], 3, state.shadeFactorRows);
        shadePanel->EnableItems(shadeRows[kShadingCoord], 1, state.shadeFactorRows);
    }
    // Refitting comes after the rows have their new state; the graph is repainted because its
    // level curve depends on the settings.
    FitWindowToSizer(this);
    RefreshPanel();
}

void PreviewPropertyGUI_cls::RefreshPanel()
{
    if (graph) graph->Refresh();
}

// ---- changes

void PreviewPropertyGUI_cls::OnSettingChanged()
{
    // Building the panels transfers their values once: that is no change,
    // and the enable rules must not run before the OpenGL version is known.
    if (!built) return;
    UpdateEnableState();
    PostCommandToMain(kPreviewFullRefresh);
}

void PreviewPropertyGUI_cls::OnTextureChoiceChanged(int changedId)
{
    // The other texture choices return here without losing anything, since their refresh is posted
    // by OnSettingChanged. A late event after DestroyDialog also ends here.
    if (!controller || changedId != texturePanel->GetItemId(textureRows[kTextureType])) return;
    // The filters' workers read the frames while they run; the textures of
    // the new type are made at the next refresh after them all the same.
    DF3SeqCtrl_cls* data = controller->GetDataControl();
    if (data && !FilterBusyFlag) data->FreeAllFrames(kFreeTextures, true);
    PostCommandToMain(kPreviewFullRefresh);
}

void PreviewPropertyGUI_cls::OnShadeToggle()
{
    // Folding comes first: UpdateEnableState asks whether the rows are shown and fits the window
    // to what is then visible.
    shadePanel->ToggleItemsFrom(shadeRows[kShadeToggle] + 1);
    UpdateEnableState();
}

// ---- events

void PreviewPropertyGUI_cls::OnClose(wxCommandEvent&)
{
    // Unfinished text is dealt with before the settings update the dialog and before it closes.
    // Closing goes ahead without settings too, as the controller is null once DestroyDialog has
    // run.
    DropTypedText(this);
    if (controller) controller->UpdateGUI(false);
    CloseDialog(wxID_CANCEL);
}

void PreviewPropertyGUI_cls::OnShadeToggleButton(wxCommandEvent&) { OnShadeToggle(); }

void PreviewPropertyGUI_cls::OnShowShadePanel(wxCommandEvent&)
{
    // Serves both the menu command and the button of the same id; the window has to be refitted
    // because the shown panel needs room.
    shadePanel->ShowPanel(true);
    FitWindowToSizer(this);
}

void PreviewPropertyGUI_cls::OnSize(wxSizeEvent& event)
{
    // The dialog is not resizable: its size only changes by refitting, which
    // must not start another refit.
    event.Skip();
    // Layout only places the children inside the present size, whereas FitWindowToSizer would
    // change the window's size and raise this event again.
    if (GetSizer()) GetSizer()->Layout();
}
