/*
 * Implements a clipping entry that holds a target name and a key-framed box but does no voxel work
 * itself. Each entry owns its settings record, while the box behind it may be shared with the
 * settings it was made from. The target passes between the row's translated choice and the stored
 * untranslated name, so it has to be stored before the settings are written and selected again
 * after they are read. The signature carries the validity and the box's current values.
 */
#include "filters/FilterClipping.h"

#include <wx/intl.h>

#include "core/CFormat.h"
#include "filters/FilterCommands.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

ConfItemBOOL_cls ClippingFollowTracking(wxT("ClippingFollowTracking="), wxT("1"));

namespace {

constexpr int32_t kRowLabelWidth = 80;
constexpr int32_t kRowControlWidth = 108;
constexpr int32_t kDialogLabelWidth = 180;
constexpr int32_t kOkCancelButtons = 3;

// A plain function, so that it can serve as the panel's handler; the row is looked up from the
// window, and an unknown panel is ignored.
void RelayoutRowOfPanel(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

} // namespace

// ---- settings

FilterClippingData_cls::FilterClippingData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindClipping)
{
    RegisterItems();
    items.useDefaults = false;
    if (useDefaults) ReserveParameter();
}

void FilterClippingData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    // The stored target is a name, never a translation: a project must read
    // the same in every language.
    items.Add(&target, wxT("ClippingTargetStr="), wxT("Volume"));
}

FilterBase_cls* FilterClippingData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // Passing these settings on makes the new entry share their box instead of reserving another.
    return list.Insert(index, std::make_unique<FilterClipping_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> FilterClippingData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                             int32_t index) const
{
    return std::make_unique<ComClippingParamAdd_cls>(&list, index, this);
}

// ---- entry

FilterClipping_cls::FilterClipping_cls(FilterParamList_cls* owner, const FilterClippingData_cls* given)
    : FilterWithParameter_cls(owner)
{
    // A fresh box is reserved just when no settings are given. Otherwise the record starts without
    // one and the assignment below supplies it. The record is a separate object either way, so
    // storing another target here leaves the given settings alone.
    auto record = std::make_unique<FilterClippingData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    SetSettings(std::move(record));
    InitName(owner, GetFilterDisplayName(kKindClipping), kKindClipping);
    SetRow(std::make_unique<FilterClippingGUI_cls>(this));
}

void FilterClipping_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
}

// Null while there is no row, so callers must test it.
FilterWithTargetGUI_cls* FilterClipping_cls::GetTargetRow() { return dynamic_cast<FilterWithTargetGUI_cls*>(row.get()); }

void FilterClipping_cls::ReserveStatic(int32_t slot) { FilterWithParameterData_cls::ReserveStatic(kKindClipping, slot); }

wxString FilterClipping_cls::GetSignature()
{
    // A valid entry with the whole unit box gives "Clipping::10:0:0:1:1:1::", the first value
    // following the validity digit without a separator. An invalid one gives "Clipping::0::", and
    // a valid one without box values "Clipping::1::". %g keeps six significant digits, so smaller
    // changes of the box leave the text the same.
    std::string text = FormatC("Clipping::%d", IsValid() ? 1 : 0);
    if (IsValid()) {
        const double* box = GetFilterParameterValues(ClippingData());
        for (int i = 0; box && i < 6; ++i) text += FormatC(i == 0 ? "%g" : ":%g", box[i]);
    }
    text += "::";
    return wxString::FromUTF8(text);
}

wxString FilterClipping_cls::ToText()
{
    // ToText writes the stored target, which may lag behind the choice until this call.
    StoreTargetChoice();
    return GetData()->ToText(kKindClipping);
}

void FilterClipping_cls::StoreTargetChoice()
{
    const wxString shown = GetTargetName();
    if (!shown.empty()) ClippingData().target.SetValue(TargetLabelToName(shown));
}

void FilterClipping_cls::RestoreTargetChoice()
{
    // Without a row there is nothing to select, and the stored name stays as it is.
    if (FilterWithTargetGUI_cls* targetRow = GetTargetRow())
        targetRow->SetTargetFromName(ClippingData().target.GetValue());
}

void FilterClipping_cls::ShowAdvancedSetting(wxWindow* parent)
{
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kOkCancelButtons);
    dialog->labelWidth = kDialogLabelWidth;
    // The item is bound to the shared flag itself rather than to a copy, so putting the old value
    // back depends on TakeSharedDialogValues.
    dialog->AddItem(NumericalInputItem_cls::kBool, &ClippingFollowTracking.flag, _("Follow Tracking"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

void FilterClipping_cls::OpenSettings() { RunAdvancedSetting(false); }

SharedDialogValues FilterClipping_cls::TakeSharedDialogValues()
{
    // The switch lives outside the record; the clip ranges of every view
    // follow it.
    const bool follow = ClippingFollowTracking.flag;
    // The lambda captures the value by copy, so running it later restores the state at the time of
    // this call, whatever the flag has become since.
    return {follow ? wxT("1") : wxT("0"), [follow] { ClippingFollowTracking.flag = follow; }};
}

// ---- row

FilterClippingGUI_cls::FilterClippingGUI_cls(FilterClipping_cls* owner)
    : FilterWithTargetGUI_cls(owner), clipping(owner)
{
    // A target row, but no material.
    if (owner) owner->hasTexture = false;
}

void FilterClippingGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    panel->labelWidth = kRowLabelWidth;
    panel->controlWidth = kRowControlWidth;
    panel->comboWidth = kRowControlWidth;
    AddTargetChoice(panel, _("Clip target"));
    panel->Realize(rowSizer, true, index);
    BindPanelHandlers(panel, RelayoutRowOfPanel);
    // The choice needs its entries before the stored target can be selected among them.
    FillTargetChoice();
    SetTargetFromName(clipping->ClippingData().target.GetValue());
}
