// The elementary editing operations and name look-ups of a filter list.
#include <algorithm>

#include <wx/window.h>

#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterPanelHost.h"
#include "filters/FilterParamList.h"

// Takes ownership of the entry and answers a plain pointer to it, which stays good only while the
// list holds the entry. A null entry changes nothing and answers null.
FilterBase_cls* FilterParamList_cls::Insert(int32_t index, std::unique_ptr<FilterBase_cls> entry)
{
    if (!entry) return nullptr;
    FilterBase_cls* inserted = entry.get();
    // Every index that means appending becomes -1 here, so the row and the entry get the same
    // place: with three entries, 3, 7 and -5 all append.
    if (index < 0 || index >= GetCount()) index = -1;
    // The row is opened before the entry joins the list, so look-ups made during this call do not
    // find it yet.
    inserted->OpenGUI(ownerPanel, index);
    if (index < 0) {
        entries.push_back(std::move(entry));
    } else {
        entries.insert(entries.begin() + index, std::move(entry));
    }
    // While the load counter is above zero the refill is skipped, here and in RemoveAt; the rows
    // are laid out again either way.
    if (GetFilterGlobals().loadCounter <= 0) RefillTargetChoices();
    RelayoutOwner();
    return inserted;
}

void FilterParamList_cls::RemoveAt(int32_t index)
{
    if (index < 0 || index >= GetCount()) return;
    // Out of the list before it goes, so nothing its destructor reaches
    // finds it half destroyed in the list.
    std::unique_ptr<FilterBase_cls> removed = std::move(entries[static_cast<size_t>(index)]);
    entries.erase(entries.begin() + index);
    // The row is reached through the entry, so its panel has to be taken out before CloseGUI and
    // the reset below.
    FilterGUI_cls* row = removed->GetRow();
    if (wxWindow* panel = row ? row->GetPanel() : nullptr; panel && ownerPanel) ownerPanel->RemovePanel(panel);
    removed->CloseGUI();
    // Destroyed here and not at the end of the scope, so the refill and the new layout run with
    // the entry already gone.
    removed.reset();
    if (GetFilterGlobals().loadCounter <= 0) RefillTargetChoices();
    RelayoutOwner();
}

void FilterParamList_cls::SwapNeighbour(int32_t index, int32_t direction)
{
    const int32_t other = index + direction;
    if ((direction != -1 && direction != 1) || index < 0 || index >= GetCount() || other < 0 || other >= GetCount())
        return;
    std::swap(entries[static_cast<size_t>(index)], entries[static_cast<size_t>(other)]);
}

void FilterParamList_cls::SwapAndRefresh(int32_t index, int32_t direction)
{
    // SwapNeighbour reports nothing, so the entry at the index is compared before and after; an
    // index outside the list gives null both times and counts as not moved.
    FilterBase_cls* moving = GetAt(index);
    SwapNeighbour(index, direction);
    // Nothing moved at either end, so neither do the rows.
    if (!ownerPanel || GetAt(index) == moving) return;
    ownerPanel->MovePanel(index, direction);
    ownerPanel->RebuildSizer();
    RelayoutOwner();
    if (wxWindow* parent = ownerPanel->GetRowParent()) parent->Refresh();
}

void FilterParamList_cls::RelayoutOwner()
{
    if (ownerPanel) ownerPanel->RelayoutRows();
}

void FilterParamList_cls::RemoveAll()
{
    // Each removal shifts the rest forward, so index 0 is the next entry until the count taken at
    // the start is used up.
    for (int32_t n = GetCount(); n > 0; --n) RemoveAt(0);
}

// Ids need to differ only within one kind, and gaps are filled again: in slot 1 with "10" and "12"
// borne, the answer is "11".
wxString FilterParamList_cls::MakeUniqueId(int32_t kind)
{
    const auto bears = [&](const wxString& candidate) {
        return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry->GetKind() == kind && entry->GetIdSuffix() == candidate;
        });
    };
    // The preference is used up by the first question for its kind, even when its id turns out to
    // be borne; questions for other kinds leave it waiting.
    if (preferredKind == kind) {
        const wxString wanted = preferredId;
        preferredKind = kNoKind;
        preferredId.clear();
        if (!wanted.empty() && !bears(wanted)) return wanted;
    }
    for (int32_t n = 0;; ++n) {
        const wxString candidate = wxString::Format(wxT("%d%d"), slotIndex, n);
        if (!bears(candidate)) return candidate;
    }
}

// The ignored entry is skipped so that its own names do not count against it; null skips none.
bool FilterParamList_cls::IsNameTaken(const wxString& name, const FilterBase_cls* ignore)
{
    for (auto& entry : entries) {
        if (entry.get() == ignore) continue;
        if (entry->GetFullName() == name || entry->GetFilterName() == name) return true;
    }
    return false;
}

FilterBase_cls* FilterParamList_cls::FindByName(const wxString& fullName)
{
    const int32_t index = IndexOfName(fullName);
    return index < 0 ? nullptr : entries[static_cast<size_t>(index)].get();
}

// Compares full names only, unlike IsNameTaken, so a name given by renaming is not found here.
int32_t FilterParamList_cls::IndexOfName(const wxString& fullName)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->GetFullName() == fullName) return static_cast<int32_t>(i);
    return -1;
}

int32_t FilterParamList_cls::IndexOf(const FilterBase_cls* entry)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == entry) return static_cast<int32_t>(i);
    return -1;
}

wxString FilterParamList_cls::GetIdOfName(const wxString& fullName)
{
    FilterBase_cls* entry = FindByName(fullName);
    return entry ? entry->GetIdSuffix() : wxString();
}

FilterBase_cls* FilterParamList_cls::GetAt(int32_t index)
{
    return index >= 0 && index < GetCount() ? entries[static_cast<size_t>(index)].get() : nullptr;
}

// A free name comes back as it is; with "Fog" and "Fog@" both in use, "Fog" becomes "Fog@@".
wxString FilterParamList_cls::MakeNameUnique(const wxString& name, const FilterBase_cls* ignore)
{
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine;
    const auto used = [&](const wxString& candidate) {
        // A list outside the controller (tools, tests) still checks itself.
        return IsNameTaken(candidate, ignore) || (controller && controller->IsFilterNameUsed(candidate, ignore)) ||
               (timeLine && timeLine->HasRow(candidate));
    };
    wxString unique = name;
    while (used(unique)) unique += wxT("@");
    return unique;
}
