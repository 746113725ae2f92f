#pragma once
// The row of controls of a filter entry, as far as the entry and its list
// use it. The filter panel's rows derive from this and supply the controls;
// an entry without a row (no panel built, tests, tools) behaves as if every
// control were at its stored value.
#include <cstdint>

#include <wx/string.h>

class FilterBase_cls;
class wxWindow;

class FilterGUI_cls {
public:
    // Copies the entry's kind, as the list's kind lookups read it from the row.
    explicit FilterGUI_cls(FilterBase_cls* owner);
    virtual ~FilterGUI_cls() = default;
    FilterGUI_cls(const FilterGUI_cls&) = delete;
    FilterGUI_cls& operator=(const FilterGUI_cls&) = delete;

    FilterBase_cls* GetEntry() const { return entry; }
    int32_t GetKind() const { return kind; }
    bool IsSelected() const { return selected; }
    void SetSelectedFlag(bool flag) { selected = flag; }

    // The row's panel while it is open in the filter panel, else null.
    virtual wxWindow* GetPanel() { return nullptr; }
    // The text the target choice shows; rows without one answer "".
    virtual wxString GetTarget() { return wxString(); }
    virtual void RefreshTargetChoice() {}
    virtual void RefreshColorBar() {}
    // Re-reads every control from its variable.
    virtual void UpdateAllControls(bool force) {}

protected:
    FilterBase_cls* entry;
    int32_t kind;
    bool selected = false;
};
