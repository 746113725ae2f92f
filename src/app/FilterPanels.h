#pragma once
// The filter panel of one data slot: the page "DataN" of the control column,
// holding one row of controls per entry of the slot's filter list.
//
// The list drives the rows (it builds, removes and moves them through the
// operations below); the panel turns what the user does on it into
// operations of the list: the Delete key and F2, the context menu ("Up",
// "Down", "Filter Advanced Setting", "Rename", "Delete") and the rows' five
// buttons (6509-6513). A right click on the panel's free area pops up the
// main window's Filter menu.
//
// Pairs. The panel keeps (entry, row panel) pairs in the order of the list:
// a row added while the list inserts at an index gets its pair at that
// index, so moves and rebuilds, which work on pair order, put every row where
// the list has its entry. A row is detached from the sizer by its window,
// never by position, since the sizer may hold a spacer before the rows.
//
// Deferral. The window keeps handling events while a filter pass or an
// isosurface computation runs (FilterBusyFlag), and no entry may be deleted,
// renamed, moved, opened or have its buttons act during one. While the flag
// is set every command of the panel (keys, menu, buttons, the posted delete)
// is stored as a copy instead; FlushDeferredEvents, called by the main
// window's idle housekeeping once the flag is clear, queues them to the panel
// again in the order the user made them. A replayed command that meets the
// flag again is stored again.
//
// The posted delete (6508) names its entry by full name: by the time it runs
// the entry may be gone, and a pointer could name another one.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/panel.h>

#include "filters/FilterPanelHost.h"
#include "widgets/FocusKeys.h"
#include "widgets/WidgetCommon.h"

class FilterBase_cls;
class FilterParamList_cls;
class FrameMain_cls;
class wxMenu;

class FilterPanels_cls : public wxPanel, public FilterPanelHost_cls, public WidgetCommon_cls, public KeyTaker_cls {
public:
    static constexpr int kDeleteEntryCommand = 6508;
    static constexpr int kRowButtonFirst = 6509;
    static constexpr int kRowButtonLast = 6513;
    static constexpr int kMenuDelete = 6578;
    static constexpr int kMenuUp = 6579;
    static constexpr int kMenuDown = 6580;
    static constexpr int kMenuRename = 6581;
    static constexpr int kMenuAdvancedSetting = 6582;
    // Posted to the main window after a row went away.
    static constexpr int kRowRemovedCommand = 6114;
    // Keeps the rows' column at least this wide.
    static constexpr int kMinimumWidth = 228;

    FilterPanels_cls(wxWindow* parent, FrameMain_cls* frame);
    ~FilterPanels_cls() override;

    // ---- FilterPanelHost_cls
    wxWindow* GetRowParent() override { return this; }
    wxSizer* GetRowSizer() override { return GetSizer(); }
    void SetFilterList(FilterParamList_cls* list) override { filterList = list; }
    void AddPanel(FilterBase_cls* entry, wxWindow* rowPanel) override;
    bool HasPanel(wxWindow* rowPanel) const override;
    void RemovePanel(wxWindow* rowPanel) override;
    void MovePanel(int32_t index, int32_t direction) override;
    void RebuildSizer() override;
    void ShowPopupMenu() override;
    void RelayoutRows() override;

    FilterParamList_cls* GetFilterList() const { return filterList; }
    // The row panels in pair order.
    std::vector<wxWindow*> GetRowPanels() const;
    // Stores a copy of the event when a filter runs; true when it did.
    bool DeferIfBusy(wxEvent& event);
    // Queues the stored events to the panel, first made first; nothing while
    // a filter runs. True when there were any.
    bool FlushDeferredEvents();
    size_t GetDeferredCount() const { return deferred.size(); }

    // ---- event handlers
    void OnDeleteEntry(wxCommandEvent& event);
    void OnRowButton(wxCommandEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMenuMove(wxCommandEvent& event);
    void OnMenuRename(wxCommandEvent& event);
    void OnMenuAdvancedSetting(wxCommandEvent& event);
    void OnMenuDelete(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Delete and F2 act on the selected entry.
    bool TakesKey(const wxKeyEvent& event) const override;

private:
    using Pair = std::pair<FilterBase_cls*, wxWindow*>;

    // Where the list holds the entry, counted among the entries that have a
    // pair; the end when the list does not hold it.
    size_t PairIndexFor(FilterBase_cls* entry) const;

    FrameMain_cls* frame;
    FilterParamList_cls* filterList = nullptr;
    std::unique_ptr<wxMenu> contextMenu;
    std::vector<Pair> pairs;
    std::vector<std::unique_ptr<wxEvent>> deferred;

    wxDECLARE_EVENT_TABLE();
};

// Pops up a copy of the main window's Filter menu (a menu of the menu bar
// cannot pop up itself) at the mouse position over the window.
void PopupFilterMenu(wxWindow* window, FrameMain_cls* frame);
// What pops the copy up; tests record the request instead of entering the
// menu's own loop. Null restores the toolkit's popup.
using FilterMenuPopup = std::function<void(wxWindow* window, wxMenu& menu)>;
void SetFilterMenuPopup(FilterMenuPopup popup);
