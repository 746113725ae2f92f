/*
 * Holds what the settings records of all filter kinds have in common: two base items, value-only
 * assignment, and writing and reading of the text block. Kinds plug in through RegisterItems,
 * WriteParameter, ReadParameter and ClampChoices, which ToText and ParseLine call in a fixed
 * order.
 */
#include "filters/FilterData.h"

#include "filters/FilterCommands.h"

#include "filters/FilterKinds.h"

FilterData_cls::FilterData_cls()
{
    items.Add(&valid, wxT("FilterValid="), wxT("1"));
    items.Add(&name, wxT("FilterName="), wxString());
}

FilterData_cls& FilterData_cls::operator=(const FilterData_cls& source)
{
    if (this == &source) return *this;
    valid = source.valid;
    name = source.name;
    items.useDefaults = source.items.useDefaults;
    return *this;
}

void FilterData_cls::RegisterItems()
{
    items.Clear();
    // Empty defaults: a record that registers again keeps its validity and name.
    items.Add(&valid, wxT("FilterValid="), wxString());
    items.Add(&name, wxT("FilterName="), wxString());
}

wxString FilterData_cls::ToText(int32_t kind)
{
    items.useDefaults = false;
    RegisterItems();
    // Runs before the items are written, so an item that an override sets here goes out with its
    // new value.
    const wxString parameterText = WriteParameter();
    wxString text = GetFilterTypeTag(kind) + wxT("\n");
    text += items.ToText();
    text += parameterText;
    text += wxT("--END\n");
    return text;
}

void FilterData_cls::ParseLine(std::istream& stream, const wxString& line)
{
    items.ParseLine(line.ToStdWstring());
    ReadParameter(stream, line);
    ClampChoices();
}

std::unique_ptr<ComFilterParamBase_cls> FilterData_cls::MakeAddCommand(FilterParamList_cls&, int32_t) const
{
    // The paired remove command treats null as nothing to keep.
    return nullptr;
}
