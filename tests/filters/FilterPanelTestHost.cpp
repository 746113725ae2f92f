/*
 * Stands in for a filter panel and keeps its rows in two orders, that of the pairs and that of the
 * sizer. AddPanel fits a new pair to the sizer's order, while MovePanel changes the pairs alone,
 * so RebuildSizer must follow before the sizer shows the move. Key and button events go on to the
 * shown list, if there is one.
 */
#include "filters/FilterPanelTestHost.h"

#include <algorithm>

#include <wx/sizer.h>

#include "filters/FilterParamList.h"

namespace vxtest {

FilterPanelTestHost::FilterPanelTestHost(wxWindow* parent)
    : wxPanel(parent, wxID_ANY), rows(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(rows);
    Bind(wxEVT_KEY_DOWN, &FilterPanelTestHost::OnKeyDown, this);
    Bind(wxEVT_BUTTON, &FilterPanelTestHost::OnRowButton, this, 6509, 6513);
}

void FilterPanelTestHost::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE && list) list->DeleteSelected();
}

void FilterPanelTestHost::OnRowButton(wxCommandEvent& event)
{
    // The five button ids become the numbers 0 to 4: 6511 gives 2.
    if (list) list->OnGUIButton(dynamic_cast<wxWindow*>(event.GetEventObject()), event.GetId() - 6509);
}

wxSizer* FilterPanelTestHost::GetRowSizer() { return rows; }

void FilterPanelTestHost::AddPanel(FilterBase_cls* entry, wxWindow* rowPanel)
{
    // Pairs keep the sizer's order: the panels before this one in the sizer
    // are the pairs before it.
    size_t before = 0;
    // With panels a, b and c in the sizer and pairs for a and c, adding b counts one and inserts
    // at 1.
    for (wxSizerItem* item : rows->GetChildren()) {
        if (item->GetWindow() == rowPanel) break;
        if (HasPanel(item->GetWindow())) ++before;
    }
    pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(std::min(before, pairs.size())), {entry, rowPanel});
}

bool FilterPanelTestHost::HasPanel(wxWindow* rowPanel) const
{
    return std::any_of(pairs.begin(), pairs.end(), [rowPanel](const auto& pair) { return pair.second == rowPanel; });
}

void FilterPanelTestHost::RemovePanel(wxWindow* rowPanel)
{
    // Detach takes the panel out of the sizer without destroying the window.
    rows->Detach(rowPanel);
    std::erase_if(pairs, [rowPanel](const auto& pair) { return pair.second == rowPanel; });
    ++removals;
}

void FilterPanelTestHost::MovePanel(int32_t index, int32_t direction)
{
    const int32_t other = index + direction;
    const int32_t count = static_cast<int32_t>(pairs.size());
    // A move past either end changes nothing.
    if (index < 0 || index >= count || other < 0 || other >= count) return;
    std::swap(pairs[index], pairs[other]);
}

void FilterPanelTestHost::RebuildSizer()
{
    // False keeps the windows alive, as the loop adds them again.
    rows->Clear(false);
    for (const auto& pair : pairs) rows->Add(pair.second, 0, wxEXPAND);
}

void FilterPanelTestHost::RelayoutRows()
{
    ++relayouts;
    Layout();
}

std::vector<wxWindow*> FilterPanelTestHost::PairPanels() const
{
    std::vector<wxWindow*> panels;
    for (const auto& pair : pairs) panels.push_back(pair.second);
    return panels;
}

std::vector<wxWindow*> FilterPanelTestHost::SizerPanels() const
{
    std::vector<wxWindow*> panels;
    for (wxSizerItem* item : rows->GetChildren())
        if (item->IsWindow()) panels.push_back(item->GetWindow());
    return panels;
}

} // namespace vxtest
