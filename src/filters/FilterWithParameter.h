#pragma once
// Entries bound to one key-framed parameter, and their settings records.
//
// Twelve kinds carry a parameter whose value changes over the scene time.
// The parameter is not a member of the entry or of its settings: it lives in
// the kind's table of the slot (SlotParameterTable, FilterGlobals.h) and the
// settings refer to it by the owning list (whose slot picks the table) and an
// index. Copies of the settings share the parameter: the copy an undo
// command keeps of a deleted entry, the temporary record read from a
// project, and the entry made from either. So deleting an entry and undoing
// the deletion brings back the same parameter with all its keys, and
// whoever holds the parameter (time-line row, 3D manipulator, key commands)
// keeps a valid pointer.
//
// A record built with use-defaults reserves a parameter (one key at time 0
// holding the kind's defaults); a record built without is assigned from
// another right after and reserves nothing. Nothing ever removes a parameter.
// GUI thread only; filter workers read only values evaluated before they start.
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/Parameter.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"

class ParametersPanel_cls;

class FilterWithParameterData_cls : public FilterData_cls {
public:
    FilterWithParameterData_cls(FilterParamList_cls* owner, int32_t kindId);
    FilterWithParameterData_cls& operator=(const FilterWithParameterData_cls& source) = default;

    // The parameter's block of the text form.
    wxString WriteParameter() override;
    // Reads a parameter block that starts at the line.
    void ReadParameter(std::istream& stream, const wxString& line) override;
    // The shared parameter; null until the record holds a reserved index.
    virtual Parameter_cls* GetParameter();

    // Prepares the kind's table of the slot (done once by InitFilterGlobals).
    static void ReserveStatic(int32_t kindId, int32_t slot);

    int32_t GetSlotIndex() const;
    int32_t GetKind() const { return kind; }
    int32_t GetParameterIndex() const { return parameterIndex; }
    FilterParamList_cls* GetList() const { return list; }

protected:
    // Appends a parameter of the kind's name and dimension holding the
    // defaults (null: zeros, the clipping box the whole unit box) and keeps
    // its index. Each kind calls it in its constructor when asked for defaults.
    void ReserveParameter(const double* defaults = nullptr);

private:
    FilterParamList_cls* list;
    int32_t parameterIndex = -1;
    int32_t kind;
};

class FilterWithParameter_cls : public FilterBase_cls {
public:
    explicit FilterWithParameter_cls(FilterParamList_cls* owner);
    // Removes the entry's time-line row and releases the manipulator when it
    // holds the parameter; the parameter itself stays in its table.
    ~FilterWithParameter_cls() override;

    FilterData_cls* GetData() override { return settings.get(); }
    FilterWithParameterData_cls* GetParameterData() { return settings.get(); }
    Parameter_cls* GetParameter() { return settings ? settings->GetParameter() : nullptr; }

    // Adds the time-line row labelled with the entry's FilterName (the end of
    // each kind's CreateGUI).
    void AddToTimeLine();
    void RemoveFromTimeLine();
    ParametersPanel_cls* GetTimeLineRow() const { return timeLineRow; }
    // Renaming the entry relabels its row; the label is kept for the removal.
    const wxString& GetTimeLineLabel() const { return timeLineLabel; }
    void SetTimeLineLabel(const wxString& label) { timeLineLabel = label; }
    // Evaluates the parameter at the normalised time. When the value is not
    // the one the row was last refreshed with, the row's controls are
    // refreshed (forced), after the paint when a view's paint evaluates.
    void EvaluateParameter(double time) override;
    // The values edited in the row become a key at the time (-1: the current
    // one) when they differ from the curve.
    void CommitParameter(double time);
    // Writes component n of the current value and commits it at the current time.
    void SetParameterComponent(int32_t n, double value);

    // Narrows the box by the list's clipping entries for the target (empty:
    // the entry's own FilterName); true when one applied.
    bool GetClipRange(double min[3], double max[3], const wxString& target);
    // True when the clipping left nothing of the unit box on some axis.
    bool IsClippedAway();

protected:
    // Kinds hand over the settings they made (with defaults when none were
    // given, else assigned from the given ones) before InitName.
    void SetSettings(std::unique_ptr<FilterWithParameterData_cls> record) { settings = std::move(record); }

    std::unique_ptr<FilterWithParameterData_cls> settings;
    ParametersPanel_cls* timeLineRow = nullptr;
    wxString timeLineLabel;

private:
    // The value the row's controls were last refreshed after.
    std::vector<double> refreshedValue;
};

// The current value of the settings' parameter (as many doubles as its
// dimension); null when the record holds no parameter.
const double* GetFilterParameterValues(FilterWithParameterData_cls& settings);
