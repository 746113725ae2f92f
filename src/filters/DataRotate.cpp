/*
 * Rotates a volume about one axis by an angle that can change over time. Axis, trimming and
 * interpolation sit in the settings record, while the angle comes from the entry's parameter.
 * GetRotateSettings gathers both into one RotateSettings value, which Apply hands to RotateVolume
 * and GetSignature turns into text. The row edits the axis and the angle, the advanced dialog the
 * two switches, and an edit of the angle is passed on through CommitParameter.
 */
#include "filters/DataRotate.h"

#include <cstring>

#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kRotateRowLabelWidth = 60;
constexpr int32_t kAxisComboWidth = 48;
constexpr int32_t kRotateDialogLabelWidth = 180;
constexpr int32_t kRotateOkCancelButtons = 3;

const wxString* AxisChoices()
{
    // The choice box keeps the pointer.
    static const wxString choices[3] = {wxT("X"), wxT("Y"), wxT("Z")};
    return choices;
}

// Null when the panel has no row or its row belongs to another kind of filter.
DataRotateGUI_cls* RotateRowOf(wxWindow* panel)
{
    return dynamic_cast<DataRotateGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

} // namespace

// ---- settings

DataRotateData_cls::DataRotateData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindDataRotate)
{
    RegisterItems();
    items.useDefaults = false;
    // A parameter is reserved just for a record that starts from defaults. The entry's constructor
    // passes false when it has settings to copy, and the assignment that follows fills the record.
    if (useDefaults) ReserveParameter();
}

// A new entry turns about X (choice 0) with trimming and interpolation both on.
void DataRotateData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&axis, wxT("DataRotateAxis="), wxT("0"));
    items.Add(&trim, wxT("DataRotateTrim="), wxT("1"));
    items.Add(&bilinear, wxT("DataRotateBilinear="), wxT("1"));
}

FilterBase_cls* DataRotateData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<DataRotate_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> DataRotateData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                         int32_t index) const
{
    return std::make_unique<ComDataRotateParamAdd_cls>(&list, index, this);
}

// ---- entry

DataRotate_cls::DataRotate_cls(FilterParamList_cls* owner, const DataRotateData_cls* given)
    : FilterWithParameter_cls(owner)
{
    auto record = std::make_unique<DataRotateData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    // The record is filled before it is handed over; after the move it can be reached only through
    // the entry.
    SetSettings(std::move(record));
    modifiesVoxels = true;
    InitName(owner, GetFilterDisplayName(kKindDataRotate), kKindDataRotate);
    SetRow(std::make_unique<DataRotateGUI_cls>(this));
}

void DataRotate_cls::ReserveStatic(int32_t slot) { FilterWithParameterData_cls::ReserveStatic(kKindDataRotate, slot); }

void DataRotate_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
}

// Builds a fresh value at each call, so the angle and the box's half extents are those of the
// moment of the call.
RotateSettings DataRotate_cls::GetRotateSettings()
{
    RotateSettings rotation;
    DataRotateData_cls& data = RotateData();
    rotation.axis = data.axis.value;
    rotation.trim = data.trim.flag;
    // The setting called bilinear is the switch for trilinear sampling in the rotation.
    rotation.trilinear = data.bilinear.flag;
    const double* values = GetFilterParameterValues(data);
    // Without parameter values the angle is 0, so the caller needs no check of its own.
    rotation.degrees = values ? values[0] : 0.0;
    for (int k = 0; k < 3; ++k) rotation.halfExtents[k] = BoxHalfExtents[k];
    return rotation;
}

// Example: an entry that is on, with axis 2, 30 degrees and both switches set, gives
// "DataRotate::1:2:30::DataRotateTrim1DataRotateBilinear1". One that is off gives
// "DataRotate::0::" whatever its settings, so editing it then leaves the text unchanged.
wxString DataRotate_cls::GetSignature()
{
    std::string text = FormatC("DataRotate::%d", IsValid() ? 1 : 0);
    if (!IsValid()) return wxString::FromUTF8(text + "::");
    const RotateSettings rotation = GetRotateSettings();
    text += FormatC(":%u:%g::", rotation.axis, rotation.degrees);
    text += FormatC("DataRotateTrim%dDataRotateBilinear%d", rotation.trim ? 1 : 0, rotation.trilinear ? 1 : 0);
    return wxString::FromUTF8(text);
}

// An entry that is off passes the volume through unchanged and returns false; otherwise the result
// is that of RotateVolume.
bool DataRotate_cls::Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    if (!IsValid()) {
        // The cast comes first so that the whole product is formed in size_t: 2048 x 2048 x 2048
        // is 2^33 and would wrap in 32 bits.
        const size_t count = static_cast<size_t>(dims[0]) * dims[1] * dims[2];
        // In-place use needs no copy, and memcpy must not be given overlapping buffers.
        if (count != 0 && output != input) std::memcpy(output, input, count);
        return false;
    }
    const RotateSettings rotation = GetRotateSettings();
    // Lives to the end of the function and so spans the whole rotation.
    FilterBusyScope busy;
    return RotateVolume(output, input, dims, rotation, maps, GetFilterThreadCount());
}

// The two check boxes point at the flags of the entry's record, where the next GetRotateSettings
// reads them.
void DataRotate_cls::ShowAdvancedSetting(wxWindow* parent)
{
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kRotateOkCancelButtons);
    dialog->labelWidth = kRotateDialogLabelWidth;
    // These two labels are the same in every language.
    dialog->AddItem(Item::kBool, &RotateData().trim.flag, wxT("trim outside"));
    dialog->AddItem(Item::kBool, &RotateData().bilinear.flag, wxT("Bilinear / NearestNeibour"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

// ---- row

DataRotateGUI_cls::DataRotateGUI_cls(DataRotate_cls* owner) : FilterGUI_cls(owner), rotate(owner) {}

void DataRotateGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    panel->labelWidth = kRotateRowLabelWidth;
    panel->comboWidth = kAxisComboWidth;
    // Reset on each build, so that a row built without a parameter doesn't keep an angle index
    // from an earlier panel.
    axisItem = angleItem = -1;
    panel->AddGroup(&groupSize, _("Axis/Degree"));
    // The setting is stored unsigned; the choice writes the same 32 bits.
    axisItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&rotate->RotateData().axis.value), 3, AxisChoices(),
                                    wxString());
    if (Parameter_cls* parameter = rotate->GetParameter()) {
        // The row shows the angle at the current time: writing 0 here, with
        // no refresh to evaluate it again, showed a restored entry unturned.
        parameter->Evaluate(GetCurrentTime());
        // The field points into the parameter's own value array, which is why Evaluate has to run
        // before the item is shown.
        angleItem = panel->AddItem(Item::kDouble, &parameter->GetValue()[0], wxString());
    }
    panel->Realize(rowSizer, true, index);
    // The callback gets plain pointers and captures nothing, so it finds the row again through the
    // panel and drops the call when there is none.
    panel->AddCallback(
        [](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            if (DataRotateGUI_cls* row = form ? RotateRowOf(form) : nullptr)
                row->OnParameterEdit(static_cast<const NumericalInputItem_cls*>(item));
        },
        MultiNumericalInputsBase_cls::kTransferred);
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}

void DataRotateGUI_cls::OnParameterEdit(const NumericalInputItem_cls* item)
{
    // Items are told apart by address: a change of the axis choice arrives here too and must not
    // commit the angle. When no item is given, or the row has no angle field, the test doesn't
    // apply and the commit goes ahead.
    if (inputs && item && angleItem >= 0 && item != &inputs->items[static_cast<size_t>(angleItem)]) return;
    rotate->CommitParameter(-1.0);
}
