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
    // Refreshes the kind's own controls from its settings.
    virtual void UpdateControls() {}
    // The header's "[+]" button shows the new FilterName.
    virtual void SetHeaderLabel(const wxString& name) {}
    // Lights or unlights the row's highlightable buttons.
    virtual void HighlightButtons(bool lit) {}

    // Item n of the row receives the value, which writes the bound setting.
    // Items 0-2 are the header (group, FilterValid box, "[+]"); a row that
    // knows no more than the header still switches its entry on and off.
    virtual void SetItemBool(int32_t item, bool value);
    virtual void SetItemInt(int32_t item, int32_t value) {}
    virtual void SetItemFloat(int32_t item, float value) {}

    // The handlers of the five row buttons.
    virtual void OnButton0() {}
    virtual void OnButton1() {}
    virtual void OnButton2() {}
    virtual void OnButton3() {}
    virtual void OnButton4() {}
    // The control in button slot k (0-4), or null.
    wxWindow* GetButton(int32_t k) const { return k >= 0 && k < kButtonSlots ? buttons[k] : nullptr; }
    void SetButton(int32_t k, wxWindow* control)
    {
        if (k >= 0 && k < kButtonSlots) buttons[k] = control;
    }

    static constexpr int32_t kValidItem = 1;
    static constexpr int32_t kButtonSlots = 5;

protected:
    FilterBase_cls* entry;
    int32_t kind;
    bool selected = false;
    wxWindow* buttons[kButtonSlots] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};
