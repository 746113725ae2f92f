/*
 * Builds the entry's row of controls and its box of switches, and turns edits of the row into
 * parameter commits. The controls are bound to the addresses of the settings and of the
 * parameter's values, so an edit lands there before any callback runs. BuildRow records the
 * positions of its items, and UpdateControls, SetLayerRange and OnParameterEdit find their
 * controls by them. The layer range comes from the entry, which passes it on outside painting and
 * looks the row up again by its panel.
 */
#include "objects/PovCrossSectionGUI.h"

#include <wx/intl.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "objects/PovCrossSection.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/NumericalInputItem.h"
#include "widgets/OutsidePaint.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kSectionRowLabelWidth = 65;
constexpr int32_t kSectionBoxLabelWidth = 160;
constexpr int32_t kSectionBoxButtons = 2; // Cancel, then OK
constexpr double kReliefLimit = 400.0;
constexpr int32_t kFineTicks = 100;
constexpr double kClipLimit = 100.0;
// Positions in the parameter's four values. Position 2 is left out because it is the opacity,
// which none of the layer, relief and clip items touches.
constexpr int32_t kLayerValue = 0;
constexpr int32_t kReliefValue = 1;
constexpr int32_t kClipValue = 3;

// Gives null when the panel has no row or the row belongs to another kind, so callers test the
// result.
PovCrossSectionGUI_cls* SectionRowOf(wxWindow* panel)
{
    return dynamic_cast<PovCrossSectionGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

void CrossSectionRowOnExpand(wxWindow* panel)
{
    // UpdateControls does nothing on a folded row, so a switch changed meanwhile reaches the
    // controls through this call.
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

} // namespace

// ---- row

PovCrossSectionGUI_cls::PovCrossSectionGUI_cls(PovCrossSection_cls* owner)
    : FilterWithTextureGUI_cls(owner), section(owner)
{
}

void PovCrossSectionGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    // The choices keep pointers to their texts.
    static const wxString axes[3] = {wxT("x axis"), wxT("y aixs"), wxT("z axis")};
    // The position in the list is the value stored, so "Clipping -" stores 2; reordering the texts
    // would change what saved settings mean.
    static const wxString clippings[3] = {wxT("No Clip"), wxT("Clipping +"), wxT("Clipping -")};
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovCrossSectionData_cls& data = section->SectionData();
    panel->labelWidth = kSectionRowLabelWidth;

    panel->AddGroup(&colourGroupSize, wxString());
    // Unsigned settings; the choices write the same 32 bits.
    AddColorModeChoice(panel, reinterpret_cast<int32_t*>(&data.colorType.value));
    AddColorBar(panel);

    // -1 means "not built". Resetting first keeps a rebuild without a usable parameter from using
    // positions of the earlier panel.
    axisItem = layerItem = embossGroup = clipGroup = -1;
    Parameter_cls* parameter = section->GetParameter();
    // The curve at the current time, not starting values of the row's own:
    // those would be keyed over a loaded curve by the next edit.
    if (parameter) parameter->Evaluate(GetCurrentTime());
    // With fewer than four values the clip level at position 3 would lie past the end, so the
    // layer, relief and clip items are then left out.
    double* values = parameter && parameter->GetDimension() >= PovCrossSectionData_cls::kDimension
                         ? parameter->GetValue()
                         : nullptr;
    // Counts the axis choice plus the layer's slider and number, or the axis choice alone.
    layerGroupSize = values ? 3 : 1;
    panel->AddGroup(&layerGroupSize, wxString());
    axisItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.axis.value), 3, axes, wxString());
    if (values) {
        // Slider and number share one value and must stay neighbours: SetLayerRange and
        // OnParameterEdit take the number to be at layerItem + 1. The range 0 to 100 only serves
        // until the volume's size is known.
        layerItem = panel->AddItem(Item::kSliderDouble, &values[kLayerValue], wxString());
        panel->SetRange(0.0, 100.0);
        panel->AddItem(Item::kDouble, &values[kLayerValue], wxString());
        panel->SetRange(0.0, 100.0);
        // The returned position is that of the group's first item; the two after it are the ones
        // OnParameterEdit recognises as relief edits.
        embossGroup = panel->AddSliderItem(3, &values[kReliefValue], _("Emboss"), -2, -2);
        panel->SetRange(-kReliefLimit, kReliefLimit, Inputs::kLastTwo, kFineTicks);
        clipGroup = panel->AddSliderItem(3, &values[kClipValue], _("Clip low value"), -2, -2);
        panel->SetRange(0.0, kClipLimit, clipGroup + 1, kFineTicks);
    }
    clippingItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.clipping.value), 3, clippings,
                                        wxT("Clipping"));

    panel->Realize(rowSizer, true, index);
    FillColorModeChoice();
    // The callback captures nothing and finds the row through the panel, so it does no work when
    // no cross-section row answers to that panel.
    panel->AddCallback(
        [](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            if (PovCrossSectionGUI_cls* row = form ? SectionRowOf(form) : nullptr)
                row->OnParameterEdit(static_cast<const NumericalInputItem_cls*>(item));
        },
        Inputs::kTransferred);
    BindTextureHandlers(panel);
    BindPanelHandlers(panel, CrossSectionRowOnExpand);
    // A row built again over a slice already taken shows its range at once.
    const int32_t sizes[3] = {section->nx, section->ny, section->nz};
    // An axis above 2 is read as z, which keeps the index inside sizes. The sizes are 0 until a
    // volume was seen, and then no range is set; 64 voxels along the axis give 0..63.
    const int32_t along = sizes[data.axis.value > 2 ? 2 : data.axis.value];
    if (along > 0) SetLayerRange(0, along - 1);
    panel->UpdateAllControls(true);
    UpdateControls();
}

void PovCrossSectionGUI_cls::UpdateControls()
{
    if (!inputs || IsFolded()) return;
    // The clip level only counts while the value clipping is on, so its three items are hidden
    // otherwise, and the panel is laid out again below to fit.
    if (clipGroup >= 0) inputs->ShowItems(clipGroup, 3, section->SectionData().transNull.flag);
    RefreshColorBar();
    RelayoutPanel();
}

void PovCrossSectionGUI_cls::SetLayerRange(int32_t first, int32_t last)
{
    if (!inputs || layerItem < 0) return;
    for (int32_t at : {layerItem, layerItem + 1}) {
        Item& item = inputs->items[static_cast<size_t>(at)];
        item.SetRange(first, last, 1);
        item.ApplyRange();
        inputs->UpdateControls(at, Inputs::kNoId, true);
    }
}

void PovCrossSectionGUI_cls::OnParameterEdit(const NumericalInputItem_cls* item)
{
    // This test also guards the comparisons below: without a parameter embossGroup and clipGroup
    // are -1, and -1 + 1 would match item 0, a colour control.
    if (!inputs || layerItem < 0) return;
    // Null: every control was transferred, the parameter's among them.
    if (item) {
        // The distance gives the item's position only because item points into the panel's own
        // items array.
        const auto at = item - inputs->items.data();
        const bool layer = at == layerItem || at == layerItem + 1;
        const bool relief = at == embossGroup + 1 || at == embossGroup + 2;
        const bool clip = at == clipGroup + 1 || at == clipGroup + 2;
        // Axis, clipping and colour edits are settings and not parameter values, so they must not
        // commit the curve.
        if (!layer && !relief && !clip) return;
    }
    section->CommitParameter(-1.0);
}

// ---- the entry's parts that need the widgets

PovCrossSectionGUI_cls* PovCrossSection_cls::GetSectionRow() const
{
    return dynamic_cast<PovCrossSectionGUI_cls*>(row.get());
}

void PovCrossSection_cls::SetLayerRange(int32_t first, int32_t last)
{
    PovCrossSectionGUI_cls* sectionRow = GetSectionRow();
    wxWindow* panel = sectionRow ? sectionRow->GetPanel() : nullptr;
    if (!panel) return;
    // The slice is taken when a view's paint filters the frame, and a paint
    // only draws; the row is found again by its panel after it.
    RunOutsidePaint(sectionRow, panel, [panel, first, last] {
        // The task holds the panel pointer and not the row, since the row may have changed before
        // it runs; when no cross-section row is found, the range is dropped.
        if (auto* shown = dynamic_cast<PovCrossSectionGUI_cls*>(FilterGUI_cls::FindByPanel(panel)))
            shown->SetLayerRange(first, last);
    });
}

void PovCrossSection_cls::RefreshGUI()
{
    if (PovCrossSectionGUI_cls* sectionRow = GetSectionRow()) sectionRow->FillColorModeChoice();
}

void PovCrossSection_cls::ShowAdvancedSetting(wxWindow* parent)
{
    PovCrossSectionData_cls& data = SectionData();
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kSectionBoxButtons);
    dialog->labelWidth = kSectionBoxLabelWidth;
    // The items are bound to the live switches, so the settings change while the box is still
    // open.
    dialog->AddItem(Item::kBool, &data.shade.flag, _("shade in clrmap"));
    dialog->AddItem(Item::kBool, &data.transNull.flag, _("ClipBy Val."));
    dialog->AddItem(Item::kBool, &data.smooth.flag, wxT("smooth"));
    dialog->AddItem(Item::kBool, &data.drawFrame.flag, _("Draw Frame"));
    // The position is kept because the tooltip needs this item's window, which is asked for once
    // the inputs are shown.
    const int32_t removal = dialog->AddItem(Item::kBool, &data.postScene.flag, wxT("Auto remove tmpfile"));
    dialog->ShowInputs(false, false, true);
    if (wxWindow* box = dialog->GetItemWindow(removal))
        box->SetToolTip(_("Removes the slice images of the scene once POV-Ray has rendered it."));
    advancedDialog = dialog;
}

void PovCrossSection_cls::OpenSettings()
{
    RunAdvancedSetting(false);
    // The views rebuild the colour texture when the shading changed.
    PostRefresh();
    // "ClipBy Val." may have changed in the box, and the row shows or hides "Clip low value" by
    // it.
    if (PovCrossSectionGUI_cls* sectionRow = GetSectionRow()) sectionRow->UpdateControls();
}
