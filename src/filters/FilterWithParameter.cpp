/*
 * Binds filter entries and their settings to key-framed parameters that live in a table per kind
 * and slot. A settings record reserves a parameter once and afterwards reaches it through kind,
 * slot and index. The entry works through its settings: it shows the parameter as a time-line row,
 * evaluates it for a given time and commits edited values as keys. Evaluation refreshes the row's
 * controls only when the value has changed. Clipping questions are passed on to the owning list.
 */
#include "filters/FilterWithParameter.h"

#include <algorithm>
#include <vector>

#include "core/AnimationContext.h"
#include "filters/FilterGUI.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/OutsidePaint.h"

// ---- settings

FilterWithParameterData_cls::FilterWithParameterData_cls(FilterParamList_cls* owner, int32_t kindId)
    : list(owner), kind(kindId)
{
}

// A record without an owning list counts as one of slot 0.
int32_t FilterWithParameterData_cls::GetSlotIndex() const { return list ? list->GetSlotIndex() : 0; }

// Picks the starting values in this order: the caller's defaults, the unit box for clipping, the
// kind's own list, zeros. A kind without a parameter table returns early and keeps index -1. Given
// defaults must hold at least as many doubles as the kind's dimension.
void FilterWithParameterData_cls::ReserveParameter(const double* defaults)
{
    const int32_t table = ParameterTableIndex(kind);
    if (table < 0) return;
    const ParameterKindInfo& info = GetParameterKindInfo(table);
    std::vector<double> values(static_cast<size_t>(info.dimension), 0.0);
    if (defaults) {
        values.assign(defaults, defaults + info.dimension);
    } else if (kind == kKindClipping) {
        // Three minima, then three maxima.
        values = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    } else {
        // The scene objects' starting values.
        switch (kind) {
        case kKindIsosurface: values = {0.5, 1.0}; break;
        case kKindCrossSection: values = {0.0, 1.0, 1.0, 0.0}; break;
        case kKindObject: values = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}; break;
        case kKindDiffObject: values = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0}; break;
        case kKindThreeView: values = {0.0, 0.0, 0.0, 0.0, 1.0, 0.0}; break;
        case kKindStreamLine: values = {1.0, 1.0, 1.0}; break;
        case kKindVelocityField: values = {1.0, 1.0}; break;
        default: break;
        }
        // ClearKeys gets a bare pointer, so the length must fit the dimension: missing values
        // become 0 and surplus ones are cut. The three ones of a stream line would become 1, 1, 1,
        // 0 at dimension 4.
        values.resize(static_cast<size_t>(info.dimension), 0.0);
    }
    Parameter_cls temporary(info.dimension, wxString::FromUTF8(info.parameterName));
    temporary.ClearKeys(values.data());
    // The temporary is only the pattern for the table's entry; the index is all the record keeps
    // of it.
    parameterIndex = SlotParameterTable::Append(kind, GetSlotIndex(), temporary);
}

// Looked up anew on each call, so copies of a record with the same list and index reach the same
// parameter.
Parameter_cls* FilterWithParameterData_cls::GetParameter()
{
    return SlotParameterTable::At(kind, GetSlotIndex(), parameterIndex);
}

wxString FilterWithParameterData_cls::WriteParameter()
{
    Parameter_cls* parameter = GetParameter();
    return parameter ? parameter->WriteConfig() : wxString();
}

void FilterWithParameterData_cls::ReadParameter(std::istream& stream, const wxString& line)
{
    if (Parameter_cls* parameter = GetParameter()) parameter->ReadConfig(stream, line);
}

void FilterWithParameterData_cls::ReserveStatic(int32_t kindId, int32_t slot)
{
    SlotParameterTable::ReserveStatic(kindId, slot);
}

// The pointer leads to the parameter's own values, not to a copy, so later changes show through
// it.
const double* GetFilterParameterValues(FilterWithParameterData_cls& settings)
{
    Parameter_cls* parameter = settings.GetParameter();
    return parameter ? parameter->GetValue() : nullptr;
}

// ---- entries

FilterWithParameter_cls::FilterWithParameter_cls(FilterParamList_cls* owner) : FilterBase_cls(owner)
{
    hasParameter = true;
}

FilterWithParameter_cls::~FilterWithParameter_cls()
{
    RemoveFromTimeLine();
    Parameter_cls* parameter = GetParameter();
    // Another entry's parameter may be the active one, and that one must stay.
    if (parameter && GetActiveParameter() == parameter) SetActiveParameter(nullptr);
}

void FilterWithParameter_cls::AddToTimeLine()
{
    FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine;
    Parameter_cls* parameter = GetParameter();
    if (!timeLine || !parameter) return;
    // A label that is not empty marks that a row was added. It is set only past the check above,
    // so without a time line or a parameter the later removal does nothing.
    timeLineLabel = GetFilterName();
    timeLineRow = timeLine->AddPanel(*parameter, timeLineLabel);
    timeLine->ConnectRowEvents();
}

void FilterWithParameter_cls::RemoveFromTimeLine()
{
    // The row is the one this entry added, found by the label it bears (the
    // FilterName it was given or renamed to) only where the window did not
    // hand a row back; an entry that never had a row must not take away
    // another entry's row of the same name.
    FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine;
    if (timeLine && !timeLineLabel.empty()) timeLine->RemoveFilterRow(timeLineRow, timeLineLabel);
    // Clearing both makes a second removal harmless, such as the destructor's after an explicit
    // one.
    timeLineRow = nullptr;
    timeLineLabel.clear();
}

void FilterWithParameter_cls::EvaluateParameter(double time)
{
    Parameter_cls* parameter = GetParameter();
    if (!parameter) return;
    const double* value = parameter->Evaluate(time);
    // The sizes are compared first, so the first evaluation, with nothing remembered yet, counts
    // as a change.
    const size_t dimension = static_cast<size_t>(parameter->GetDimension());
    // Every paint evaluates: a refresh each time would rewrite every field of
    // every row many times a second, and clobber what the user types.
    if (refreshedValue.size() == dimension && std::equal(value, value + dimension, refreshedValue.begin())) return;
    // Remembered even when no panel is open, so a row opened later is not refreshed from here
    // until the value changes again.
    refreshedValue.assign(value, value + dimension);
    wxWindow* panel = row ? row->GetPanel() : nullptr;
    if (!panel) return;
    // The row is found again by its panel: the entry may be gone by then.
    RunOutsidePaint(&refreshedValue, panel, [panel] {
        if (FilterGUI_cls* shown = FilterGUI_cls::FindByPanel(panel)) shown->UpdateAllControls(true);
    });
}

void FilterWithParameter_cls::CommitParameter(double time)
{
    if (Parameter_cls* parameter = GetParameter()) parameter->CommitValue(time, false);
}

void FilterWithParameter_cls::SetParameterComponent(int32_t n, double value)
{
    Parameter_cls* parameter = GetParameter();
    if (!parameter || n < 0 || n >= parameter->GetDimension()) return;
    // The value is written in place first, because the commit takes the parameter's current values
    // and compares them with the curve.
    parameter->GetValue()[n] = value;
    parameter->CommitValue(-1.0, false);
}

// Without an owning list the box is left as it was and the answer is false.
bool FilterWithParameter_cls::GetClipRange(double min[3], double max[3], const wxString& target)
{
    if (!list) return false;
    const wxString asked = target.empty() ? GetFilterName() : target;
    return list->GetClipRange(asked, min, max, true, wxString(), nullptr);
}

bool FilterWithParameter_cls::IsClippedAway()
{
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {1.0, 1.0, 1.0};
    // The result is not needed: if no clipping applied, the unit box is unchanged and no axis is
    // empty. A range of 0.6 to 0.4 on one axis is enough for true, and so is one of 0.5 to 0.5.
    GetClipRange(min, max, GetFilterName());
    for (int axis = 0; axis < 3; ++axis)
        if (max[axis] <= min[axis]) return true;
    return false;
}
