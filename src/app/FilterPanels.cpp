/*
 * Keeps the rows of one filter list in list order and turns keys, menu choices and row buttons
 * into calls on that list. The list adds, moves and removes rows through the pair vector; a move
 * changes that vector alone, and the sizer follows when it is rebuilt from it. Handlers that act
 * on an entry first ask whether a filter is running, and if so leave a copy of the event in a
 * queue that is later posted back to the same handlers. A menu delete takes a longer path: it
 * posts a button command to the panel, and that command's handler does the deleting.
 */
#include "app/FilterPanels.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "app/FrameMain.h"
#include "app/FrameViews.h"
#include "filters/FilterBase.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/RelayoutPanel.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FilterPanels_cls, wxPanel)
    EVT_BUTTON(FilterPanels_cls::kDeleteEntryCommand, FilterPanels_cls::OnDeleteEntry)
    EVT_COMMAND_RANGE(FilterPanels_cls::kRowButtonFirst, FilterPanels_cls::kRowButtonLast, wxEVT_BUTTON,
                      FilterPanels_cls::OnRowButton)
    EVT_MOUSE_EVENTS(FilterPanels_cls::OnMouse)
    EVT_MENU_RANGE(FilterPanels_cls::kMenuUp, FilterPanels_cls::kMenuDown, FilterPanels_cls::OnMenuMove)
    EVT_MENU(FilterPanels_cls::kMenuRename, FilterPanels_cls::OnMenuRename)
    EVT_MENU(FilterPanels_cls::kMenuAdvancedSetting, FilterPanels_cls::OnMenuAdvancedSetting)
    EVT_MENU(FilterPanels_cls::kMenuDelete, FilterPanels_cls::OnMenuDelete)
    EVT_KEY_DOWN(FilterPanels_cls::OnKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

FilterPanels_cls::FilterPanels_cls(wxWindow* parent, FrameMain_cls* frameIn)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      frame(frameIn),
      contextMenu(std::make_unique<wxMenu>())
{
    // SetSizer below gives the panel ownership of this sizer, and GetRowSizer hands the same one
    // to the list for its rows.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The minimum width is the sizer's own, not a spacer item: rows are
    // inserted at the index their entry has in the list, and a spacer before
    // them would shift every such row one place up.
    sizer->SetMinSize(wxSize(kMinimumWidth, 0));

    contextMenu->Append(kMenuUp, wxT("Up"));
    contextMenu->Append(kMenuDown, wxT("Down"));
    contextMenu->Append(kMenuAdvancedSetting, wxT("Filter Advanced Setting"));
    contextMenu->AppendSeparator();
    contextMenu->Append(kMenuRename, wxGetTranslation(wxT("Rename")));
    contextMenu->AppendSeparator();
    contextMenu->Append(kMenuDelete, wxGetTranslation(wxT("Delete")));

    SetSizer(sizer);
}

// The row windows belong to their entries and the toolkit; the stored events
// go with their owners.
FilterPanels_cls::~FilterPanels_cls() = default;

// ---- the rows

size_t FilterPanels_cls::PairIndexFor(FilterBase_cls* entry) const
{
    // Counts the paired entries that stand before this one in the list. With the list A, B, C and
    // pairs for A and C, B has place 1, only A lies before it, and the result is 1, between the
    // two. Paired entries the list does not hold give a negative index and are not counted.
    if (!filterList) return pairs.size();
    const int32_t place = filterList->IndexOf(entry);
    if (place < 0) return pairs.size();
    size_t before = 0;
    for (const Pair& pair : pairs) {
        const int32_t other = filterList->IndexOf(pair.first);
        if (other >= 0 && other < place) ++before;
    }
    return before;
}

void FilterPanels_cls::AddPanel(FilterBase_cls* entry, wxWindow* rowPanel)
{
    size_t index = PairIndexFor(entry);
    // An entry that comes after all paired ones also gets the end index, so the sizer is consulted
    // for it too.
    if (index == pairs.size() && GetSizer()) {
        // The entry is not in the list yet: the row already stands where the
        // list will put it, so the pair goes among the rows before it there.
        size_t before = 0;
        bool found = false;
        for (wxSizerItem* item : GetSizer()->GetChildren()) {
            wxWindow* window = item->GetWindow();
            if (window == rowPanel) {
                found = true;
                break;
            }
            // Spacers have no window and unpaired windows have no place in the vector, so neither
            // counts. A sizer holding spacer, A, new row, B gives 1.
            if (window && HasPanel(window)) ++before;
        }
        // A row that is not in the sizer keeps the end index.
        if (found) index = before;
    }
    pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(index), Pair(entry, rowPanel));
}

bool FilterPanels_cls::HasPanel(wxWindow* rowPanel) const
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const Pair& pair) { return pair.second == rowPanel; });
}

void FilterPanels_cls::RemovePanel(wxWindow* rowPanel)
{
    const auto found =
        std::find_if(pairs.begin(), pairs.end(), [&](const Pair& pair) { return pair.second == rowPanel; });
    if (found != pairs.end()) {
        // Detach only takes the window out of the layout; the row window itself is not destroyed
        // here.
        if (GetSizer()) GetSizer()->Detach(rowPanel);
        pairs.erase(found);
    }
    if (frame)
        PostCommandEvent(frame, kRowRemovedCommand);
    else
        PostCommandEventToTop(this, kRowRemovedCommand);
}

// Swaps a pair with its neighbour: index 1 and direction -1 turn A, B, C into B, A, C. An index
// past the end means the last pair, a negative one is ignored, and a move beyond either end
// changes nothing. The sizer keeps its old order until RebuildSizer runs.
void FilterPanels_cls::MovePanel(int32_t index, int32_t direction)
{
    if (pairs.empty() || index < 0) return;
    const size_t at = std::min(static_cast<size_t>(index), pairs.size() - 1);
    if (direction < 0 && at > 0) std::swap(pairs[at], pairs[at - 1]);
    if (direction > 0 && at + 1 < pairs.size()) std::swap(pairs[at], pairs[at + 1]);
}

void FilterPanels_cls::RebuildSizer()
{
    wxSizer* sizer = GetSizer();
    if (!sizer) return;
    // False keeps the row windows alive while their sizer items go; true would destroy the windows
    // that the pairs still point to.
    sizer->Clear(false);
    for (const Pair& pair : pairs) AddWindowToSizer(pair.second, sizer, -1);
}

std::vector<wxWindow*> FilterPanels_cls::GetRowPanels() const
{
    std::vector<wxWindow*> panels;
    for (const Pair& pair : pairs) panels.push_back(pair.second);
    return panels;
}

void FilterPanels_cls::ShowPopupMenu() { PopupMenu(contextMenu.get()); }

void FilterPanels_cls::RelayoutRows() { RelayoutPanel(this); }

// ---- deferral

bool FilterPanels_cls::DeferIfBusy(wxEvent& event)
{
    if (!FilterBusyFlag.load()) return false;
    // The event belongs to the dispatch in progress and ends with it, so a heap copy is kept.
    deferred.emplace_back(event.Clone());
    return true;
}

bool FilterPanels_cls::FlushDeferredEvents()
{
    if (deferred.empty() || FilterBusyFlag.load()) return false;
    std::vector<std::unique_ptr<wxEvent>> replay;
    // The member is emptied before anything is queued, so an event deferred again starts a fresh
    // list and is not mixed with this batch.
    replay.swap(deferred);
    // QueueEvent takes ownership, hence the release. The handlers run later from the event loop,
    // not inside this call.
    for (std::unique_ptr<wxEvent>& event : replay) GetEventHandler()->QueueEvent(event.release());
    return true;
}

// ---- handlers

bool FilterPanels_cls::TakesKey(const wxKeyEvent& event) const
{
    // Modifiers are not looked at, so Ctrl+Delete counts as Delete. OnKeyDown uses this same test,
    // which keeps the two in agreement.
    const int key = event.GetKeyCode();
    return key == WXK_DELETE || key == WXK_F2;
}

void FilterPanels_cls::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (!TakesKey(event)) {
        // The panel holds the focus after a click on its free area, and GTK
        // gives it the focus at start; a key it kept would reach neither the
        // shortcuts, which live in the main window, nor the menus'
        // accelerators. The main window skips what it does not take, and a
        // skipped key goes on to the accelerators.
        wxWindow* top = wxGetTopLevelParent(this);
        if (!top || top == this || !top->GetEventHandler()->ProcessEvent(event)) event.Skip();
        return;
    }
    // The busy test comes first, so a key pressed during a run is stored even when no list is set.
    if (DeferIfBusy(event) || !filterList) return;
    if (key == WXK_DELETE) {
        filterList->DeleteSelected();
        RelayoutPanel(this);
    } else {
        filterList->RenameSelected();
    }
}

void FilterPanels_cls::OnMenuDelete(wxCommandEvent&)
{
    // No busy test is needed here, since OnDeleteEntry makes it when the command arrives. With
    // nothing selected the name stays empty and no entry is deleted.
    wxCommandEvent remove(wxEVT_BUTTON, kDeleteEntryCommand);
    FilterBase_cls* selected = filterList ? filterList->GetSelected() : nullptr;
    if (selected) remove.SetString(selected->GetFullName());
    remove.SetEventObject(this);
    // wxPostEvent queues a copy, so the local event may go out of scope.
    wxPostEvent(GetEventHandler(), remove);
}

void FilterPanels_cls::OnDeleteEntry(wxCommandEvent& event)
{
    if (DeferIfBusy(event)) return;
    const wxString name = event.GetString();
    FilterBase_cls* entry = nullptr;
    if (!name.empty()) {
        for (const Pair& pair : pairs)
            if (pair.first && pair.first->GetFullName() == name) entry = pair.first;
    }
    if (entry && filterList) filterList->DeleteEntry(entry);
    RelayoutPanel(this);
}

void FilterPanels_cls::OnRowButton(wxCommandEvent& event)
{
    if (DeferIfBusy(event) || !filterList) return;
    // The list gets the button's offset from the first id: 6511 arrives as 2.
    filterList->OnGUIButton(static_cast<wxWindow*>(event.GetEventObject()), event.GetId() - kRowButtonFirst);
}

void FilterPanels_cls::OnMenuMove(wxCommandEvent& event)
{
    if (DeferIfBusy(event)) return;
    // The panel does not move the row itself; the top-level window receives the command under the
    // same id.
    PostCommandEventToTop(this, event.GetId() == kMenuDown ? kMenuDown : kMenuUp);
}

void FilterPanels_cls::OnMenuRename(wxCommandEvent& event)
{
    if (DeferIfBusy(event) || !filterList) return;
    filterList->RenameSelected();
}

void FilterPanels_cls::OnMenuAdvancedSetting(wxCommandEvent& event)
{
    if (DeferIfBusy(event) || !filterList) return;
    filterList->OpenSelected();
}

void FilterPanels_cls::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.RightDown() && event.GetId() == GetId()) PopupFilterMenu(this, frame);
}

namespace {

FilterMenuPopup& FilterMenuPopupOverride()
{
    // An empty function, the initial state, selects the toolkit's popup. The one static is shared
    // by every panel and by the column around them.
    static FilterMenuPopup popup;
    return popup;
}

} // namespace

void PopupFilterMenu(wxWindow* window, FrameMain_cls* frame)
{
    const wxMenu* filters = frame ? frame->GetFilterMenu() : nullptr;
    if (!window || !filters) return;
    // The copy lives only until this function returns, so a replacement popup must not keep the
    // reference it is given. PopupMenu returns once the menu is closed.
    std::unique_ptr<wxMenu> popup = FrameViews_cls::CopyMenuItems(*filters);
    if (FilterMenuPopupOverride())
        FilterMenuPopupOverride()(window, *popup);
    else
        window->PopupMenu(popup.get());
}

void SetFilterMenuPopup(FilterMenuPopup popup) { FilterMenuPopupOverride() = std::move(popup); }
