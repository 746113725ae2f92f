#pragma once
// A filter panel for tests: a plain panel whose vertical sizer holds the rows,
// keeping the (entry, row panel) pairs as the program's panel does and
// counting what the rows ask of it (pop-up menus, removals, re-layouts).
// Like the program's panel it hands the Delete key its rows pass on to the
// list and the row buttons' commands (6509-6513) back to their rows.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <wx/panel.h>

#include "filters/FilterPanelHost.h"

class wxBoxSizer;

namespace vxtest {

class FilterPanelTestHost : public wxPanel, public FilterPanelHost_cls {
public:
    explicit FilterPanelTestHost(wxWindow* parent);

    wxWindow* GetRowParent() override { return this; }
    wxSizer* GetRowSizer() override;
    void SetFilterList(FilterParamList_cls* shown) override { list = shown; }
    void AddPanel(FilterBase_cls* entry, wxWindow* rowPanel) override;
    bool HasPanel(wxWindow* rowPanel) const override;
    void RemovePanel(wxWindow* rowPanel) override;
    void MovePanel(int32_t index, int32_t direction) override;
    void RebuildSizer() override;
    // Counts the request and runs the test's stand-in for a menu choice.
    void ShowPopupMenu() override
    {
        ++popupRequests;
        if (onPopup) onPopup();
    }
    void RelayoutRows() override;

    FilterParamList_cls* GetFilterList() const { return list; }
    // The row panels in pair order, and in the order the sizer holds them.
    std::vector<wxWindow*> PairPanels() const;
    std::vector<wxWindow*> SizerPanels() const;

    std::function<void()> onPopup;
    int popupRequests = 0;
    int removals = 0;
    int relayouts = 0;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnRowButton(wxCommandEvent& event);

    wxBoxSizer* rows;
    FilterParamList_cls* list = nullptr;
    std::vector<std::pair<FilterBase_cls*, wxWindow*>> pairs;
};

} // namespace vxtest
