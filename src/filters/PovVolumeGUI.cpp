/*
 * Lets the user edit a volume entry: its colouring, the media factors and the advanced dialog.
 * Controls are bound to the addresses of the entry's data fields, and panel callbacks find the row
 * again through its window. A change of the colouring slot is first checked for matching slot
 * sizes; a colouring change then updates the visible controls, may ask about the preview mode and
 * posts a refresh to the main window. The colour bar both draws the current colouring, sampled
 * through ColorBarValue, and opens the editor that fits it.
 */
#include "filters/PovVolumeGUI.h"

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/UserPresenter.h"
#include "filters/FilterColourPick.h"
#include "filters/FilterGlobals.h"
#include "filters/PovVolume.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "widgets/GraphPanel.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kVolumeRowLabelWidth = 80;
constexpr int32_t kVolumeChoiceWidth = 108;
constexpr int32_t kVolumeDialogButtons = 3;
constexpr int kVolumeCustomColourDialog = 6094;
constexpr int kVolumeColourRefresh = 6107;
constexpr int kVolumeFullRefresh = 6103;
constexpr uint32_t kVolumeRgbaTextures = 2;

// Null when the panel has no row or the row is of another kind, so callers must test the result.
PovVolumeGUI_cls* VolumeRowOf(wxWindow* panel) { return dynamic_cast<PovVolumeGUI_cls*>(FilterGUI_cls::FindByPanel(panel)); }

// The bar takes plain functions with one untyped pointer, which carries the row. The channel has
// no way in, hence one function for each of red, green and blue.
double VolumeColorBarRed(double x, void* row) { return static_cast<PovVolumeGUI_cls*>(row)->ColorBarValue(x, 0); }
double VolumeColorBarGreen(double x, void* row) { return static_cast<PovVolumeGUI_cls*>(row)->ColorBarValue(x, 1); }
double VolumeColorBarBlue(double x, void* row) { return static_cast<PovVolumeGUI_cls*>(row)->ColorBarValue(x, 2); }

wxString VolumeMapName(const wchar_t* first, const wchar_t* second)
{
    // The two parts are translated separately and then joined; untranslated, the first use reads
    // "Thin Blue(Red-White)".
    return wxString::Format(wxT("%s(%s)"), wxGetTranslation(first), wxGetTranslation(second));
}

// Deliberately empty: the button's work is done by the callback that ShowAdvancedSetting adds.
void VolumeButtonHandledElsewhere(NumericalInputItemArray&, int32_t) {}

} // namespace

// ---- row

bool& PovVolumeGUI_cls::RgbaQuestionAsked()
{
    // One flag for all volume rows, so the RGBA question is put once per program run unless a
    // caller resets it through the reference.
    static bool asked = false;
    return asked;
}

PovVolumeGUI_cls::PovVolumeGUI_cls(PovVolume_cls* owner) : FilterWithTextureGUI_cls(owner), volume(owner)
{
    // The bar shows the volume's colouring, not a material.
    if (owner) owner->hasTexture = false;
}

// The order matters: items are added first, then Realize, then the callbacks. The custom maps and
// the visibility come last, since they work on the finished items.
void PovVolumeGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovVolumeData_cls& data = volume->GetVolumeData();
    panel->labelWidth = kVolumeRowLabelWidth;
    panel->comboWidth = kVolumeChoiceWidth;

    // The position in this list is the stored colour value: 0 is the mono colour and 1 to 9 are
    // the presets. Reordering the names would change what saved values mean. The list is a member
    // because the choice is given a pointer to its strings.
    coloringTexts = {_("Monochrome"),
                     _("Red-Yellow"),
                     _("Pink"),
                     VolumeMapName(L"Thin Blue", L"Red-White"),
                     _("Green"),
                     _("GreenYellow"),
                     VolumeMapName(L"Wine red", L"Green-White"),
                     _("purple"),
                     _("blue"),
                     VolumeMapName(L"Blue-Yellow", L"Blue-White")};
    // The group shows the caption: a choice's own label is not drawn inside a group.
    panel->AddGroup(&coloringGroupSize, _("Coloring"));
    coloringItem = panel->AddChoiceItem(&data.color.value, kPresetCount, coloringTexts.data(), wxString());
    // This call must come before the two uses of colorBar below, which rely on the bar it creates.
    CreateColorBar(panel, VolumeColorBarRed, VolumeColorBarGreen, VolumeColorBarBlue, wxString());
    // The bar answers clicks only; holding the focus it would swallow the
    // main window's shortcuts.
    colorBar->SetCanFocus(false);
    colorBarItem = panel->AddItem(Item::kWindow, colorBar, wxString());

    // Entry 0 means the volume's own data and entry k means slot k - 1, so choosing "color by
    // Slot2" stores 3.
    methodTexts = {_("color by this"), _("color by Slot0"), _("color by Slot1"), _("color by Slot2"),
                   _("color by Slot3")};
    methodItem = panel->AddChoiceItem(&data.dataForColoring.value, PovVolumeData_cls::kColouringChoices,
                                      methodTexts.data(), _("Coloring Method"));

    auto slider = [panel](float* value, const wxString& label, double high) {
        const int32_t header = panel->AddSliderItem(2, value, label, -2, -2);
        panel->SetRange(0.0, high, header + 1, 100);
        return header;
    };
    emissionItem = slider(&data.emission.value, _("Emission Factor"), 200);
    slider(&data.absorption.value, _("Absorption Factor"), 200);
    slider(&data.complementaryAbsorption.value, _("Complement"), 100);
    slider(&data.scattering.value, _("Scattering Factor"), 200);

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    // Ahead of the framework's own handlers: a colouring slot of another
    // size is taken back before the edit is recorded, so nothing is.
    panel->AddCallback(
        [](void* first, void* index) {
            // The argument is the panel object as an untyped pointer, so it is cast back to the
            // panel class first. Only from there can the compiler work out the correct wxWindow
            // address.
            auto* window = static_cast<wxWindow*>(static_cast<MultiNumericalInputsPanel_cls*>(first));
            PovVolumeGUI_cls* row = VolumeRowOf(window);
            // The event comes for other items of the panel too; only the colouring slot choice
            // needs the size check.
            if (row && index && *static_cast<int32_t*>(index) == row->GetMethodItem()) row->CheckColouringSlot();
        },
        Inputs::kValueChanged);
    panel->AddCallback(
        [](void* window, void*) {
            if (PovVolumeGUI_cls* row = VolumeRowOf(static_cast<wxWindow*>(window))) row->OnColouringChanged();
        },
        Inputs::kChoiceChanged);
    panel->AddCallback(
        [](void* first, void* event) {
            auto* window = static_cast<wxWindow*>(static_cast<MultiNumericalInputsPanel_cls*>(first));
            auto* mouse = static_cast<wxMouseEvent*>(event);
            PovVolumeGUI_cls* row = VolumeRowOf(window);
            // Mouse events of other controls can arrive here as well, so both the left press and
            // the bar as source are tested.
            if (row && mouse && mouse->LeftDown() && mouse->GetEventObject() == row->GetColorBar())
                row->OnColorBarClick(mouse->GetX(), mouse->GetY());
        },
        Inputs::kControlMouse);
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
    // Adds the custom maps to the choice, which until now offers the presets alone.
    RefillColorChoice();
    UpdateControls();
}

void PovVolumeGUI_cls::RefillColorChoice()
{
    CustomColor_cls* custom = GetColorMapTable().GetCustomColours();
    if (!custom) return;
    // Cuts the list back to the presets, so repeated calls do not pile up custom names. With three
    // custom maps the list then has 13 texts, and "Color 2" is entry 12.
    coloringTexts.resize(kPresetCount);
    // Every map is offered, as the material rows do: a cap would leave maps
    // a project names unreachable from the row.
    for (int32_t k = 0; k < custom->GetCount(); ++k)
        coloringTexts.push_back(_("Color ") + wxString::Format(wxT("%d"), k));
    if (!inputs || coloringItem < 0) return;
    Item& item = inputs->items[coloringItem];
    // Growing the vector may have moved its strings, so the choice must be given the new address
    // together with the new count.
    item.SetBinding(Item::kChoice, nullptr, item.label, true, static_cast<int32_t>(coloringTexts.size()),
                    coloringTexts.data(), 0, 0);
}

void PovVolumeGUI_cls::UpdateControls()
{
    if (!inputs || IsFolded() || coloringItem < 0) return;
    const int32_t mode = volume->GetVolumeData().color.value;
    // With the mono colour no data value decides the colour, so the choice of the colouring slot
    // is hidden.
    inputs->ShowItems(methodItem, 1, mode != 0);
    if (colorBar) {
        colorBar->caption = mode == 0 ? _("Mono Color") : mode < kPresetCount ? _("Pseudo Color") : wxT("Color Curve");
        colorBar->Refresh(false);
    }
    RelayoutPanel();
}

double PovVolumeGUI_cls::ColorBarValue(double x, int channel)
{
    // The channel indexes arrays of three below, so anything else gives 0.
    if (channel < 0 || channel > 2) return 0.0;
    const PovVolumeData_cls& data = volume->GetVolumeData();
    const int32_t mode = data.color.value;
    if (mode == 0) return data.monoColor.values[channel];
    // Custom maps start at kPresetCount: mode 12 reads custom map 2. Without a custom colour table
    // the bar's value is 0.
    if (mode >= kPresetCount) {
        CustomColor_cls* custom = GetColorMapTable().GetCustomColours();
        return custom ? custom->GetChannelValue(x, channel, true, mode - kPresetCount) : 0.0;
    }
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    GetColorMapTable().GetColor(rgb, static_cast<float>(x), mode, true);
    return rgb[channel];
}

// Returns true when the choice may stand. A refused choice is reported, put back and answered with
// false.
bool PovVolumeGUI_cls::CheckColouringSlot()
{
    PovVolumeData_cls& data = volume->GetVolumeData();
    const int32_t other = data.dataForColoring.value - 1;
    const int32_t own = volume->GetSlotIndex();
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    // There is nothing to compare for the volume's own data (-1), for its own slot, without a data
    // controller or for a slot number beyond the last.
    if (other < 0 || other == own || !controller || other >= DF3SeqCtrl_cls::kSlotCount) return true;
    bool same = true;
    // All three dimensions must agree, because colouring reads the other slot's voxels in place of
    // this slot's.
    for (int axis = 0; axis < 3; ++axis)
        same = same && controller->GetSlot(other).GetDim(axis) == controller->GetSlot(own).GetDim(axis);
    if (same) return true;
    GetUserPresenter().ShowMessage(GetPanel(), _("warning"), _("Size of target slot is not the same."), wxOK);
    // Back to what the choice held before, so the refused choice leaves
    // neither the setting nor the history changed.
    data.dataForColoring.value = inputs ? inputs->previousInt : 0;
    if (inputs) inputs->UpdateAllControls(true);
    return false;
}

// Runs for the colouring choice and for the slot choice alike, as it is bound to the panel's
// choice event without an item test.
void PovVolumeGUI_cls::OnColouringChanged()
{
    UpdateControls();
    PreviewProperty_cls* preview = GetPreviewProperty();
    if (volume->GetVolumeData().color.value >= kPresetCount && preview &&
        preview->textureType.value != kVolumeRgbaTextures && !RgbaQuestionAsked()) {
        // Set before the message opens, so another colouring change while it is showing cannot ask
        // a second time; a "no" is not asked again either.
        RgbaQuestionAsked() = true;
        const int answer = GetUserPresenter().ShowMessage(GetPanel(), _("warning"),
                                                          _("To use color curvem, preview mode must be RGBA"),
                                                          wxYES_NO | wxICON_QUESTION);
        if (answer == wxID_YES) {
            preview->textureType.value = kVolumeRgbaTextures;
            // The preview value was written directly, so an existing view of these settings has to
            // be told to show it.
            if (PreviewPropertyView_cls* view = preview->GetView()) view->UpdateAllControls(true);
        }
    }
    // Worked out after the question, so a mode just switched to RGBA already gets the colour
    // refresh. Other modes, or no preview settings at all, get the full refresh.
    const bool rgba = preview && preview->textureType.value == kVolumeRgbaTextures;
    PostCommandToMain(rgba ? kVolumeColourRefresh : kVolumeFullRefresh);
}

void PovVolumeGUI_cls::OnColorBarClick(int x, int y)
{
    // What opens depends on the colouring: the colour dialog for the mono colour, the custom
    // colour dialog for a custom map. Presets have nothing to edit, so a click on them does
    // nothing.
    const int32_t mode = volume->GetVolumeData().color.value;
    if (mode == 0) {
        const wxPoint bar = colorBar ? colorBar->GetScreenPosition() : wxPoint(0, 0);
        (void)y;
        // The dialog follows the click sideways but sits at a fixed height below the bar's top,
        // which is why y is not used. With the bar at (500, 300) and a click at x = 40, it is
        // placed at (300, 336).
        volume->PickMonoColor(bar.x + x - 240, bar.y + 36);
    } else if (mode >= kPresetCount) {
        PostCommandToMain(kVolumeCustomColourDialog);
    }
}

// ---- the entry's GUI parts

void PovVolume_cls::RefreshGUI()
{
    // An entry without a volume row is left alone. The choice is refilled before the controls are
    // updated, so a selected custom map already has its name in the list.
    if (auto* volumeRow = dynamic_cast<PovVolumeGUI_cls*>(GetRow())) {
        volumeRow->RefillColorChoice();
        volumeRow->UpdateAllControls(true);
        volumeRow->UpdateControls();
    }
}

void PovVolume_cls::PickMonoColor(int x, int y)
{
    FilterGUI_cls* row = GetRow();
    // A cancelled dialog ends here, with no update and no refresh.
    if (!PickEntryColour(*this, data.monoColor.values, row ? row->GetPanel() : nullptr, x, y)) return;
    if (row) {
        row->UpdateAllControls(true);
        row->UpdateControls();
    }
    // Outside the row test, since the picture changes even when the entry has no row.
    PostRefresh();
}

void PovVolume_cls::PickScatterColor()
{
    wxWindow* parent = advancedInputs ? static_cast<wxWindow*>(advancedInputs) : nullptr;
    if (!PickEntryColour(*this, data.scatterColor.values, parent, -1, -1, false)) return;
    // Only the colour button is updated. Unlike PickMonoColor, nothing posts a refresh here.
    if (advancedInputs) advancedInputs->UpdateControls(scatterColourItem, Inputs::kNoId, true);
}

void PovVolume_cls::ShowAdvancedSetting(wxWindow* parent)
{
    // The group sizes are static because the dialog receives their addresses, which must outlive
    // this call. Each size must equal the number of items added after its group.
    static int32_t localGroupSize = 1;
    static int32_t samplesGroupSize = 2;
    static int32_t scatterGroupSize = 2;
    static int32_t noiseGroupSize = 2;
    static const wxString scatterTypes[5] = {_("Isotoropic"), _("Mie Haze"), _("Mie Murky"), _("Rayleigh"),
                                             wxT("Henyey-Greenstein")};
    static const wxString noises[3] = {_("No noise"), _("noise"), _("agate")};
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kVolumeDialogButtons);
    // The first caption is a whole sentence and needs the wide label; the width is brought back to
    // 120 before the next group is added.
    dialog->labelWidth = 275;
    dialog->AddGroup(&localGroupSize, _("Use followings instead of common settings"));
    dialog->AddItem(Item::kBool, &data.useLocalSet.flag, wxString());
    dialog->labelWidth = 120;
    dialog->AddGroup(&samplesGroupSize, _("Samples(min,max)"));
    dialog->AddItem(Item::kSpin, &data.sampleMin.value, wxString());
    // Given no item number, the range goes to the spin just added. The limits are the same as in
    // ClampChoices, so the dialog cannot enter a count that clamping would change.
    dialog->SetRange(1, PovVolumeData_cls::kMostSamples);
    dialog->AddItem(Item::kSpin, &data.sampleMax.value, wxString());
    dialog->SetRange(2, PovVolumeData_cls::kMostSamples);
    dialog->AddGroup(&scatterGroupSize, _("Scattering Type"));
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.scatterType.value), 5, scatterTypes, wxString());
    scatterColourItem = dialog->AddButtonItem(wxID_ANY, _("Color"));
    // Refers to the button added just before; inserting another item in between would give that
    // item the colour and the function.
    dialog->GetLastItem().colour = data.scatterColor.values;
    dialog->GetLastItem().SetButtonFunction(VolumeButtonHandledElsewhere);
    dialog->AddGroup(&noiseGroupSize, _("AddNoise"));
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.noise.value), 3, noises, wxString());
    dialog->AddItem(Item::kFloat, &data.noiseScale.value, wxString());
    dialog->minWidth = 300;
    dialog->ShowInputs(false, false, true);
    // This entry's own dialog, alive only while shown: the button acts on it.
    dialog->AddCallback([this](void*, void*) { PickScatterColor(); }, Inputs::kButtonClicked,
                        dialog->GetItemId(scatterColourItem));
    advancedDialog = dialog;
}
