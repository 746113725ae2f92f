/*
 * Builds the control row of a three-view entry and keeps the visible controls in step with the
 * entry's state. BuildRow binds the controls straight to the settings and to the parameter's
 * current values, and notes the item index at which each group starts; the later methods find
 * their controls through these indices, where -1 means that the group was not built. Edits come
 * back through panel callbacks, which look the row up from its panel. Those of parameter
 * components are committed to the parameter, while changes of mode or clipping show or hide
 * groups.
 */
#include "objects/PovThreeViewGUI.h"

#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "filters/FilterParamList.h"
#include "objects/PovThreeView.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kRowLabelWidth = 60;
constexpr int32_t kRowChoiceWidth = 108;
constexpr int32_t kDialogLabelWidth = 160;
constexpr int32_t kDialogButtons = 2;
// Before the first image the layers run over 100 voxels.
constexpr double kFirstLayerRange = 100.0;
// Offsets and the clip level in steps of 0.01, the relief factor -4..4 too.
constexpr int32_t kHundredths = 100;
constexpr double kMostEmboss = 4.0;

// The callbacks receive just the panel, so the row is looked up from it; the result is null when
// the row found is of another type.
PovThreeViewGUI_cls* ViewRowOf(wxWindow* panel)
{
    return dynamic_cast<PovThreeViewGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

void ThreeViewRowOnChange(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

} // namespace

PovThreeViewGUI_cls::PovThreeViewGUI_cls(PovThreeView_cls* owner) : FilterWithTextureGUI_cls(owner), view(owner) {}

// Groups are added first and the panel is realized after them; the callbacks are attached last,
// once the controls have been filled.
void PovThreeViewGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovThreeViewData_cls& data = view->ViewData();
    panel->labelWidth = kRowLabelWidth;
    panel->comboWidth = kRowChoiceWidth;

    panel->AddGroup(&colourGroupSize, wxString());
    // The colour type is stored unsigned; the choice writes the same 32 bits.
    AddColorModeChoice(panel, reinterpret_cast<int32_t*>(&data.colorType.value));
    AddColorBar(panel);

    static const wxString modes[4] = {_("Average"), _("Maximum"), _("Minimum"), _("Cross-section")};
    modeItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.mode.value), 4, modes, wxT("Mode"));

    panel->AddGroup(&showGroupSize, _("Show"));
    static const wxChar* const kMinusLabels[3] = {wxT("-X"), wxT("-Y"), wxT("-Z")};
    static const wxChar* const kPlusLabels[3] = {wxT("+X"), wxT("+Y"), wxT("+Z")};
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t item = panel->AddItem(Item::kBool, &data.showMinus.flags[axis], kMinusLabels[axis]);
        // The index of the first box is enough, because GetShowItem adds the axis to it. The three
        // boxes therefore have to stay consecutive and in axis order.
        if (axis == 0) minusItem = item;
    }
    panel->AddGroup(&showGroupSize, wxT(" "));
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t item = panel->AddItem(Item::kBool, &data.showPlus.flags[axis], kPlusLabels[axis]);
        if (axis == 0) plusItem = item;
    }

    // The curve at the current time, not the starting values: those would be
    // keyed over the user's layers, relief and opacity by the next edit.
    Parameter_cls* parameter = view->GetParameter();
    if (parameter) parameter->Evaluate(GetCurrentTime());
    // The sliders work on the parameter's value array in place. With no parameter, or one of too
    // few components, the layer, relief and clip groups are left out and their indices stay -1.
    double* value = parameter && parameter->GetDimension() >= PovThreeViewData_cls::kDimension
                        ? parameter->GetValue()
                        : nullptr;
    static const wxChar* const kLayerLabels[3] = {wxT("layer X"), wxT("layer Y"), wxT("layer Z")};
    static const wxChar* const kOffsetLabels[3] = {wxT("offset X"), wxT("offset Y"), wxT("offset Z")};
    const int32_t voxels[3] = {view->nx, view->ny, view->nz};
    if (value) {
        for (int axis = 0; axis < 3; ++axis) {
            layerGroup[axis] = panel->AddSliderItem(3, &value[axis], kLayerLabels[axis], -2, -2);
            // Layers count from 0, so 128 voxels give a range of 0 to 127.
            const double last = voxels[axis] > 0 ? voxels[axis] - 1 : kFirstLayerRange;
            panel->SetRange(0.0, last, layerGroup[axis] + 1, 1);
            panel->SetRange(0.0, last, layerGroup[axis] + 2, 1);
            // Remembered so that SetLayerRange can return early while the voxel count is
            // unchanged.
            layerVoxels[axis] = voxels[axis];
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        offsetGroup[axis] = panel->AddSliderItem(2, &data.offset.values[axis], kOffsetLabels[axis], -2, -2);
        panel->SetRange(0.0, 1.0, offsetGroup[axis] + 1, kHundredths);
        panel->SetRange(0.0, 1.0, offsetGroup[axis] + 2, kHundredths);
    }
    if (value) {
        embossGroup = panel->AddSliderItem(3, &value[PovThreeViewData_cls::kEmbossChannel], _("Emboss"), -2, -2);
        panel->SetRange(-kMostEmboss, kMostEmboss, embossGroup + 1, kHundredths);
        panel->SetRange(-kMostEmboss, kMostEmboss, embossGroup + 2, kHundredths);
        clipGroup = panel->AddSliderItem(3, &value[PovThreeViewData_cls::kClipChannel], _("ClipBy Val."), -2, -2);
        panel->SetRange(0.0, 1.0, clipGroup + 1, kHundredths);
    }

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    FillColorModeChoice();

    // A lambda without captures, so everything it needs comes through its two pointers: the panel
    // and the transferred item.
    panel->AddCallback(
        [](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            if (PovThreeViewGUI_cls* row = form ? ViewRowOf(form) : nullptr)
                row->OnParameterEdit(static_cast<const NumericalInputItem_cls*>(item));
        },
        Inputs::kTransferred);
    BindTextureHandlers(panel);
    panel->AddCallback([](void* first, void*) { ThreeViewRowOnChange(static_cast<wxWindow*>(first)); },
                       Inputs::kChoiceChanged);
    BindPanelHandlers(panel, ThreeViewRowOnChange);
    // Sets the first visibility of the layer and clip groups, which were all added regardless of
    // the mode.
    UpdateControls();
}

bool PovThreeViewGUI_cls::IsParameterItem(int32_t at) const
{
    // A group's editable items are the two after its first: group 10 owns items 11 and 12. Without
    // the test for a negative index, an absent group at -1 would claim items 0 and 1.
    for (int32_t group : {layerGroup[0], layerGroup[1], layerGroup[2], embossGroup, clipGroup})
        if (group >= 0 && (at == group + 1 || at == group + 2)) return true;
    return false;
}

void PovThreeViewGUI_cls::OnParameterEdit(const NumericalInputItem_cls* item)
{
    if (!inputs) return;
    // Null: every control was transferred, the parameter's among them.
    if (item && !IsParameterItem(static_cast<int32_t>(item - inputs->items.data()))) return;
    view->CommitParameter(-1.0);
}

// Hiding a group leaves its values alone, so they are back when the group is shown again. The
// layout is redone after all groups have been switched.
void PovThreeViewGUI_cls::UpdateControls()
{
    if (!inputs || IsFolded()) return;
    PovThreeViewData_cls& data = view->ViewData();
    const bool layers = data.mode.value == kThreeViewCrossSection;
    for (int32_t group : layerGroup)
        if (group >= 0) inputs->ShowItems(group, 3, layers);
    if (clipGroup >= 0) inputs->ShowItems(clipGroup, 3, data.transNull.flag);
    RelayoutPanel();
}

void PovThreeViewGUI_cls::SetItemInt(int32_t item, int32_t value)
{
    // The base class goes first, so that UpdateControls already sees the new mode.
    FilterWithTextureGUI_cls::SetItemInt(item, value);
    UpdateControls();
}

void PovThreeViewGUI_cls::SetLayerRange(int axis, int32_t voxels)
{
    if (axis < 0 || axis > 2 || !inputs || layerGroup[axis] < 0 || voxels == layerVoxels[axis]) return;
    layerVoxels[axis] = voxels;
    // No voxels give the range 0 to 0, which avoids a last layer of -1.
    const double last = voxels > 0 ? voxels - 1 : 0;
    // Slider and field get the same limits, and ApplyRange follows on each so that the new range
    // takes effect.
    for (int32_t at : {layerGroup[axis] + 1, layerGroup[axis] + 2}) {
        Item& item = inputs->items[static_cast<size_t>(at)];
        item.SetRange(0.0, last, 1);
        item.ApplyRange();
    }
}

// ---- the entry's parts that need the widgets

void PovThreeView_cls::ShowAdvancedSetting(wxWindow* parent)
{
    PovThreeViewData_cls& data = ViewData();
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, wxT("Advanced Setting"), kDialogButtons);
    dialog->labelWidth = kDialogLabelWidth;
    dialog->AddItem(Item::kBool, &data.shade.flag, _("shade in clrmap"));
    // The row's clip group depends on this flag, which is why OpenSettings updates the row as
    // well.
    dialog->AddItem(Item::kBool, &data.transNull.flag, _("ClipBy Val."));
    dialog->AddItem(Item::kBool, &data.smooth.flag, wxT("smooth"));
    dialog->AddItem(Item::kBool, &data.multiply.flag, wxT("multiply density"));
    dialog->AddItem(Item::kBool, &data.addFiller.flag, wxT("Add Filler"));
    dialog->AddItem(Item::kBool, &data.drawFrame.flag, _("Draw Frame"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

void PovThreeView_cls::OpenSettings()
{
    RunAdvancedSetting(false);
    PostRefresh();
    // The entry may have no row at the moment, in which case there is nothing to update.
    if (FilterGUI_cls* shown = GetRow()) shown->UpdateControls();
}
