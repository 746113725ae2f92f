/*
 * Lets the user edit a fog entry through its panel row and its advanced dialog. Both are given the
 * addresses of the entry's own data fields, so there is no separate copy of the settings to write
 * back. BuildRow remembers the item numbers of the controls, and UpdateControls uses them to show
 * or hide parts whenever the target or the fog type changes. Colour buttons end in the entry's
 * Pick functions, which change the data and then update whichever row or dialog is present.
 */
#include "filters/PovFogGUI.h"

#include <wx/intl.h>
#include <wx/window.h>

#include "filters/FilterColourPick.h"
#include "filters/PovFog.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kFogRowLabelWidth = 65;
constexpr int32_t kFogChoiceWidth = 70;
constexpr int32_t kFogDialogLabelWidth = 100;
constexpr int32_t kFogDialogMinWidth = 300;
constexpr int32_t kFogDialogButtons = 3;

// Finds the row again from its panel instead of holding a row pointer; a panel that belongs to no
// row is ignored.
void OnFogTypeChanged(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

// A button whose work a callback of its own does: without a function the
// form would post the button's command to the row panel behind the dialog.
void FogButtonHandledElsewhere(NumericalInputItemArray&, int32_t) {}

// The texts are translated once, at the first call, and stay in that language afterwards. Their
// order gives the stored scatter type its meaning, and the count of five must match the one passed
// with the choice.
const wxString* ScatterTypeTexts()
{
    // The choice keeps the pointer; the last name is the same in every language.
    static const wxString texts[5] = {_("Isotoropic"), _("Mie Haze"), _("Mie Murky"), _("Rayleigh"),
                                      wxT("Henyey-Greenstein")};
    return texts;
}

} // namespace

// ---- the entry's GUI parts

void PovFog_cls::RestoreTargetName()
{
    // The cast gives null when the entry has no row, and a row whose panel does not exist yet is
    // skipped too.
    if (auto* targetRow = dynamic_cast<FilterWithTargetGUI_cls*>(GetRow()))
        if (targetRow->GetPanel()) targetRow->SetTargetFromName(data.target.GetValue());
}

void PovFog_cls::ShowAdvancedSetting(wxWindow* parent)
{
    static const wxString containers[2] = {wxT("BOX"), wxT("SPHERE")};
    // Static because the dialog is given its address, which must stay valid after this function
    // returns. The two items are the type choice and the colour button.
    static int32_t scatterGroupSize = 2;
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, wxT("Advanced Setting"), kFogDialogButtons);
    dialog->labelWidth = kFogDialogLabelWidth;
    dialog->comboWidth = kFogChoiceWidth;
    dialog->minWidth = kFogDialogMinWidth;
    // The fog's unsigned choices are written through the same 32 bits.
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.globalContainer.value), 2, containers, _("Fog Container"));
    dialog->AddItem(Item::kFloat, &data.containerSize.values[0], _("Half Size"));
    dialog->AddGroup(&scatterGroupSize, _("Scattering Type"));
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.scatterType.value), 5, ScatterTypeTexts(), wxString());
    scatterColourItem = dialog->AddButtonItem(wxID_ANY, _("Color"));
    // GetLastItem means the item added just before, so these two lines must directly follow
    // AddButtonItem.
    dialog->GetLastItem().colour = data.scatterColor.values;
    dialog->GetLastItem().SetButtonFunction(FogButtonHandledElsewhere);
    dialog->ShowInputs(false, false, true);
    // The callback belongs to this entry's dialog, which lives only while
    // shown, so the button always acts on the entry whose dialog is open.
    dialog->AddCallback([this](void*, void*) { PickScatterColor(); }, Inputs::kButtonClicked,
                        dialog->GetItemId(scatterColourItem));
    advancedDialog = dialog;
}

void PovFog_cls::PickScatterColor()
{
    wxWindow* parent = advancedInputs ? static_cast<wxWindow*>(advancedInputs) : nullptr;
    // The dialog's OK records the whole dialog as one step, Cancel undoes it.
    if (!PickEntryColour(*this, data.scatterColor.values, parent, -1, -1, false)) return;
    if (advancedInputs) advancedInputs->UpdateControls(scatterColourItem, Inputs::kNoId, true);
}

void PovFog_cls::PickFogColor()
{
    FilterGUI_cls* row = GetRow();
    if (!PickEntryColour(*this, data.color.values, row ? row->GetPanel() : nullptr)) return;
    if (row) row->UpdateAllControls(true);
}

// ---- row

PovFogGUI_cls::PovFogGUI_cls(PovFog_cls* owner) : FilterWithTargetGUI_cls(owner), fog(owner)
{
    // A target row, but no material.
    if (owner) owner->hasTexture = false;
}

void PovFogGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    static const wxString fogTypes[2] = {wxT("Constant"), wxT("Layered")};
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovFogData_cls& data = fog->GetFogData();
    panel->labelWidth = kFogRowLabelWidth;
    panel->comboWidth = kFogChoiceWidth;

    // The group size is a member, so the address handed over stays valid as long as the row does.
    panel->AddGroup(&colourGroupSize, wxString());
    AddTargetChoice(panel, _("Fog target"));
    const int32_t colourItem = panel->AddButtonItem(kFirstButtonCommand, _("Color"));
    panel->GetLastItem().colour = data.color.values;
    panel->SetItemAlignRight(colourItem);

    // A slider takes three consecutive items, and the range belongs to the one after the header:
    // with a header at 7, the range goes to 8 and UpdateControls shows or hides 7 to 9.
    auto slider = [panel](float* value, const wxString& label, double low, double high, int32_t ticks) {
        const int32_t header = panel->AddSliderItem(2, value, label, -2, -2);
        panel->SetRange(low, high, header + 1, ticks);
        return header;
    };
    emissionItem = slider(&data.emission.value, _("Emission Factor"), 0, 200, 200);
    absorptionItem = slider(&data.absorption.value, _("Absorption Factor"), 0, 200, 200);
    scatteringItem = slider(&data.scattering.value, _("Scattering Factor"), 0, 200, 200);
    fogTypeItem =
        panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.globalType.value), 2, fogTypes, _("Fog type"));
    distanceItem = slider(&data.distance.value, _("Distance Factor"), 0, 200, 10);
    offsetItem = slider(&data.layerOffset.value, _("Fog Offset"), -200, 200, 20);
    scaleHeightItem = slider(&data.layerScaleHeight.value, _("Scale Height"), 0, 100, 50);

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    // The button's window is looked up only after Realize, and a missing one is simply not
    // registered.
    if (wxWindow* button = panel->items[colourItem].control) SetButton(0, button);
    panel->AddCallback([](void* window, void*) { OnFogTypeChanged(static_cast<wxWindow*>(window)); },
                       Inputs::kChoiceChanged);
    BindPanelHandlers(panel, OnFogTypeChanged);

    FillTargetChoice();
    SetTargetFromName(data.target.GetValue());
    UpdateControls();
}

void PovFogGUI_cls::UpdateControls()
{
    // fogTypeItem stays -1 until BuildRow has added the choice, so an early call does nothing. A
    // folded row is left alone as well.
    if (!inputs || IsFolded() || fogTypeItem < 0) return;
    // The target is compared as translated text, so this must use the same translation as the
    // target choice.
    const bool global = GetTarget() == wxGetTranslation(wxT("Global"));
    // Type 1 is "Layered". Global with type 1 shows the type choice, offset and scale height;
    // Global with type 0 shows the type choice alone; another target hides all of these.
    const bool layered = global && fog->GetFogData().globalType.value == 1;
    inputs->ShowItems(fogTypeItem, 1, global);
    inputs->ShowItems(distanceItem, 3, false);
    inputs->ShowItems(offsetItem, 3, layered);
    inputs->ShowItems(scaleHeightItem, 3, layered);
    RelayoutPanel();
}

void PovFogGUI_cls::OnButton0()
{
    // The pick reports no result, so the refresh is posted after a cancelled dialog too.
    fog->PickFogColor();
    fog->PostRefresh();
}
