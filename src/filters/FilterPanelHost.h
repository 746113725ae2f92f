#pragma once
// What the rows of a filter list need of the panel that shows them.
//
// Each data slot has one filter panel in the main window; every entry of the
// slot's list has one row panel in it, a child window of the panel's row
// parent, held by the panel's row sizer. The panel keeps its own list of
// (entry, row panel) pairs in the order of the list; the list keeps that order
// by moving pairs when it swaps entries and by removing a pair before it
// destroys the row.
//
// The filter list and its rows see the panel through this interface only, so
// that they need neither the main window nor its scrolled column: the
// program's filter panel implements it, and tests use a plain panel with a
// sizer. The interface is no window itself.
// GUI thread only.
#include <cstdint>

class FilterBase_cls;
class FilterParamList_cls;
class wxSizer;
class wxWindow;

class FilterPanelHost_cls {
public:
    virtual ~FilterPanelHost_cls() = default;

    // The window every row panel is a child of, and the sizer holding them.
    virtual wxWindow* GetRowParent() = 0;
    virtual wxSizer* GetRowSizer() = 0;
    // The list whose rows the panel shows (its key and menu commands act on it).
    virtual void SetFilterList(FilterParamList_cls* list) = 0;

    // Records the pair where the row panel stands in the sizer (appending
    // would leave a row put back in the middle out of order at the next
    // RebuildSizer); the row panel is already in the sizer.
    virtual void AddPanel(FilterBase_cls* entry, wxWindow* rowPanel) = 0;
    virtual bool HasPanel(wxWindow* rowPanel) const = 0;
    // Detaches the row panel from the sizer without destroying it, drops its
    // pair and tells the main window that a row went away.
    virtual void RemovePanel(wxWindow* rowPanel) = 0;
    // Exchanges the pair at the index with its neighbour before (-1) or after
    // (+1); nothing at either end.
    virtual void MovePanel(int32_t index, int32_t direction) = 0;
    // Empties the sizer without destroying windows and adds every row panel
    // again in pair order.
    virtual void RebuildSizer() = 0;
    // Pops up the panel's context menu at the mouse position.
    virtual void ShowPopupMenu() = 0;
    // Lays the rows out again after a row was shown, hidden, folded, added or
    // removed, and lets the enclosing scrolled column follow.
    virtual void RelayoutRows() = 0;
};
