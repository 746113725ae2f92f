#pragma once
// The settings record of a filter entry: its configuration items, and the
// factory of the entry's behaviour.
//
// Every record starts with "FilterValid=" (default on; an entry that is not
// valid takes no part: a voxel filter is skipped) and "FilterName=" (what
// the user sees; a fresh record holds "NONE" until the entry names itself).
// Kinds add their own items after these in RegisterItems, which they call in
// their constructors. ToText turns the list's use-defaults flag off for good
// and registers again, so registration only re-binds keys from then on and
// every value is kept.
//
// The item list holds pointers to the record's own members, so a record is
// never copy-constructed; copy assignment copies values and keeps each
// record's list pointing at its own items.
#include <cstdint>
#include <istream>
#include <memory>

#include <wx/string.h>

#include "core/ConfItem.h"

class ComFilterParamBase_cls;
class FilterBase_cls;
class FilterParamList_cls;

class FilterData_cls {
public:
    FilterData_cls();
    FilterData_cls(const FilterData_cls&) = delete;
    FilterData_cls& operator=(const FilterData_cls& source);
    virtual ~FilterData_cls() = default;

    // Clears the item list and adds every item; overrides call this first.
    // Both base items are added with an empty default, keeping their values.
    virtual void RegisterItems() = 0;
    // The entry's parameter blocks; plain kinds have none.
    virtual wxString WriteParameter() { return wxString(); }
    // Makes the kind's entry from this record (the entry copies it) and
    // inserts it into the list at the index, -1 appending. Answers the entry.
    virtual FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) = 0;
    // The undo command that makes the entry again from a copy of this
    // record at the index; null for a kind that has none yet.
    virtual std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const;
    // Offered every line of the entry's block after the items.
    virtual void ReadParameter(std::istream& stream, const wxString& line) {}
    // Brings every choice and count of the record into the lists and sizes
    // its writers index; run after each line read, so a block read into a
    // living entry is held as one read into a new entry.
    virtual void ClampChoices() {}

    // The entry's block: tag, item lines, parameter blocks, "--END".
    wxString ToText(int32_t kind);
    // One line of the entry's block: first to the items, then to the
    // parameter; the record's choices are held after it.
    void ParseLine(std::istream& stream, const wxString& line);

    bool IsValid() const { return valid.flag; }
    void SetValid(bool flag) { valid.flag = flag; }
    const wxString& GetName() const { return name.GetValue(); }
    void SetName(const wxString& text) { name.SetValue(text); }

    ConfItemList_cls items;
    ConfItemBOOL_cls valid;
    ConfItemSTR_cls name;
};
