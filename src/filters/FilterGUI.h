#pragma once
// The row of controls of a filter entry in its slot's filter panel.
//
// A row is an input panel (MultiNumericalInputsPanel_cls) that starts with a
// header common to every kind: item 0 is a group laying the next two items on
// one line, item 1 the FilterValid check box, item 2 the highlightable button
// "[+]" with the FilterName, which folds the row. The kind's own items start
// at index 3 (kFirstKindItem); a kind without its own row shows the header
// only. Up to five row buttons send the commands 6509 + k to the filter panel,
// which hands them back to the row's OnButton0..4.
//
// The row object belongs to its entry and exists from the entry's making on;
// its panel exists while the entry stands in a list shown by a filter panel
// (FilterBase_cls::OpenGUI and CloseGUI). The panel's callbacks find the row
// again by the panel, in the rows of all four slots, so a callback of a row
// that has gone finds nothing and does nothing.
//
// Removal from inside an event. A row may go while one of its own controls
// handles an event (Delete from its context menu, one of its buttons): the
// panel is then hidden, disabled and taken out of the sizer at once and
// destroyed only after the event has returned.
//
// Without a panel (no filter panel, tests, tools) the row behaves as if
// every control were at its stored value.
// GUI thread only.
#include <cstdint>
#include <functional>

#include <wx/string.h>

class FilterBase_cls;
class FilterPanelHost_cls;
class MultiNumericalInputsPanel_cls;
class NumericalInputItem_cls;
class wxSizer;
class wxWindow;

class FilterGUI_cls {
public:
    // What a kind runs after a click on "[+]" (the row's panel as argument).
    using EntryHandler = std::function<void(wxWindow* panel)>;

    // Copies the entry's kind, as the list's kind lookups read it from the row.
    explicit FilterGUI_cls(FilterBase_cls* owner);
    virtual ~FilterGUI_cls();
    FilterGUI_cls(const FilterGUI_cls&) = delete;
    FilterGUI_cls& operator=(const FilterGUI_cls&) = delete;

    FilterBase_cls* GetEntry() const { return entry; }
    int32_t GetKind() const { return kind; }
    bool IsSelected() const { return selected; }
    void SetSelectedFlag(bool flag) { selected = flag; }

    // The row's panel while it is open in a filter panel, else null.
    virtual wxWindow* GetPanel();
    MultiNumericalInputsPanel_cls* GetInputs() const { return inputs; }
    FilterPanelHost_cls* GetHost() const { return host; }
    // Whether "[+]" has hidden the kind's items.
    bool IsFolded() const;

    // Builds the row as a child of the host's row parent, puts it into the
    // sizer at the index (-1 appends) and binds the handlers. The base builds
    // the header alone.
    virtual void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index);

    // Re-reads every control from its variable.
    virtual void UpdateAllControls(bool force);
    // Refreshes the kind's own controls from its settings.
    virtual void UpdateControls() {}
    // The header's "[+]" button shows the new FilterName.
    virtual void SetHeaderLabel(const wxString& name);
    // Lights or unlights the row's highlightable buttons.
    virtual void HighlightButtons(bool lit);

    // Item n of the row receives the value, which writes the bound setting.
    // A row that knows no more than the header still switches its entry on
    // and off.
    virtual void SetItemBool(int32_t item, bool value);
    virtual void SetItemInt(int32_t item, int32_t value);
    virtual void SetItemFloat(int32_t item, float value);
    virtual void SetItemString(int32_t item, const wxString& value);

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
    static constexpr int32_t kFoldItem = 2;
    static constexpr int32_t kFirstKindItem = 3;
    static constexpr int32_t kButtonSlots = 5;
    static constexpr int kFoldCommand = 6535;
    static constexpr int kFirstButtonCommand = 6509;

    // The row whose panel the window is, over the rows of all four slots.
    static FilterGUI_cls* FindByPanel(wxWindow* panel);

protected:
    // Makes the row panel, a child of the host's row parent, and adds the header.
    MultiNumericalInputsPanel_cls* CreatePanel(FilterPanelHost_cls* panels);
    void AddHeaderRow();
    // Registers the refresh after a transfer, the undo record of an edit and
    // the fold on "[+]" (followed by the handler when there is one).
    void BindPanelHandlers(MultiNumericalInputsPanel_cls* panel, EntryHandler handler);
    // Lays the row panel out again and lets the filter panel follow.
    void RelayoutPanel();

    FilterBase_cls* entry;
    int32_t kind;
    bool selected = false;
    // Owned; cleared by the panel when its parent destroys it first.
    MultiNumericalInputsPanel_cls* inputs = nullptr;
    FilterPanelHost_cls* host = nullptr;
    wxWindow* buttons[kButtonSlots] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // The header group's size; the group item points at it.
    int32_t headerGroupSize = 2;
};

// The row callbacks; each receives the row panel and finds its row again.
void FilterRowOnValidCheck(wxWindow* panel);
void FilterRowOnMouse(wxWindow* panel, void* mouseEvent);
void FilterRowSelect(wxWindow* panel);
void FilterRowToggleExpand(wxWindow* panel);
void FilterRowToggleExpandWithHook(wxWindow* panel, const FilterGUI_cls::EntryHandler& handler);
void FilterRowOnValueEdit(wxWindow* panel, int32_t item);
// String and path fields report no change to the framework (their transfer
// answers false), so a typed or browsed text that changed is recorded here,
// at the end of its transfer, as one value edit.
void FilterRowOnStringTransfer(wxWindow* panel, const NumericalInputItem_cls* item);
