/*
 * Runs the edits of a filter list as undo and redo commands. Commands come in pairs: an add and
 * its remove share one memo, which the remove refills just before it deletes the entry, so the add
 * can rebuild it. Value and record commands look their entry up by full name each time they run,
 * because the entry may have been deleted and made again since. PushMenuAdd has the history run
 * the add, while PushRecordEdit steps past an edit that is already in place.
 */
#include "filters/FilterCommands.h"

#include <algorithm>
#include <typeinfo>

#include <wx/arrstr.h>

#include "core/UserPresenter.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTargetGUI.h"

ComFilterParamBase_cls::ComFilterParamBase_cls(FilterParamList_cls* target, int32_t at,
                                               std::unique_ptr<FilterData_cls> record)
    : list(target), index(at)
{
    // Without a record the memo stays null, as for swaps and unpaired removes.
    if (!record) return;
    memo = std::make_shared<FilterEntryMemo>();
    memo->settings = std::move(record);
}

bool ComFilterParamBase_cls::Execute(bool)
{
    // Index equal to the count is accepted as the end: a list of 3 entries takes -1 to 3.
    if (!list || !memo || !memo->settings || index < -1 || index > list->GetCount()) return false;
    FilterData_cls& record = *memo->settings;
    // Names given by the user are kept as they were, unless another entry
    // took the name while this one was away.
    if (record.GetName() != wxT("NONE")) record.SetName(list->MakeNameUnique(record.GetName(), nullptr));
    // The wish must be set before CreateFilter, which builds the entry that may use it.
    if (!memo->id.empty()) list->PreferIdOnce(memo->kind, memo->id);
    FilterBase_cls* made = record.CreateFilter(index, *list);
    // A kind that did not ask for an id leaves no wish for the next one.
    list->PreferIdOnce(-1, wxString());
    for (const auto& [fullName, label] : memo->otherTargets) {
        FilterBase_cls* other = list->FindByName(fullName);
        auto* row = other && other != made ? dynamic_cast<FilterWithTargetGUI_cls*>(other->GetRow()) : nullptr;
        if (row && row->GetPanel()) row->SetTarget(label);
    }
    return false;
}

ComFilterParamRemove_cls::ComFilterParamRemove_cls(FilterParamList_cls* target, int32_t at,
                                                   std::shared_ptr<FilterEntryMemo> partnerMemo)
    : ComFilterParamBase_cls(target, at)
{
    // Set here because the base constructor, given no record, leaves the memo null.
    memo = std::move(partnerMemo);
}

bool ComFilterParamRemove_cls::Execute(bool)
{
    // Stricter than the add: -1 and the count itself name no entry to delete.
    if (!list || index < 0 || index >= list->GetCount()) return false;
    // Has to come before RemoveAt, while the entry and the targets shown by the other rows still
    // exist.
    if (memo) KeepForTheAdd(*list->GetAt(index));
    list->RemoveAt(index);
    return false;
}

void ComFilterParamRemove_cls::KeepForTheAdd(FilterBase_cls& entry)
{
    // Brings the record's target up to date before the record is copied below.
    entry.StoreTargetName();
    // The kind's own add command is the one place that copies its record
    // with everything it holds (a bound kind's parameter index too).
    std::unique_ptr<ComFilterParamBase_cls> copy = entry.GetData()->MakeAddCommand(*list, index);
    const FilterData_cls* kept = memo->settings.get();
    // If another kind now stands at the index, or it has no add command, the memo keeps its former
    // contents. The add command casts its settings to one fixed type, so the type must not change.
    if (!copy || !copy->GetMemo() || (kept && typeid(*copy->GetMemo()->settings) != typeid(*kept))) return;
    memo->settings = std::move(copy->GetMemo()->settings);
    memo->kind = entry.GetKind();
    memo->id = entry.GetIdSuffix();
    memo->otherTargets.clear();
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        FilterBase_cls* other = list->GetAt(i);
        if (other != &entry && other->hasTargetChoice && other->GetRow())
            memo->otherTargets.emplace_back(other->GetFullName(), other->GetTargetName());
    }
}

ComFilterParamSwap_cls::ComFilterParamSwap_cls(FilterParamList_cls* target, int32_t at, int32_t towards)
    : ComFilterParamBase_cls(target, at), direction(towards)
{
}

bool ComFilterParamSwap_cls::Execute(bool)
{
    // Moving the first entry with direction -1 gives other = -1, so nothing happens.
    if (!list) return false;
    const int32_t other = index + direction;
    if ((direction == -1 || direction == 1) && index >= 0 && index < list->GetCount() && other >= 0 &&
        other < list->GetCount())
        list->SwapAndRefresh(index, direction);
    return false;
}

namespace {
// These overloads pick the list's setter by value type, which lets one template body serve all
// four commands.
void SetConf(FilterParamList_cls& list, const wxString& name, int32_t item, bool value)
{
    list.SetConfBool(name, item, value);
}
void SetConf(FilterParamList_cls& list, const wxString& name, int32_t item, int32_t value)
{
    list.SetConfInt(name, item, value);
}
void SetConf(FilterParamList_cls& list, const wxString& name, int32_t item, float value)
{
    list.SetConfFloat(name, item, value);
}
void SetConf(FilterParamList_cls& list, const wxString& name, int32_t item, const wxString& value)
{
    list.SetConfString(name, item, value);
}
} // namespace

template <typename Value> bool ComFilterConfChange_cls<Value>::Execute(bool)
{
    if (list) SetConf(*list, entryName, item, value);
    return false;
}

// Execute is defined in this source file, so a new value type needs its own line here and in the
// header, or linking fails.
template class ComFilterConfChange_cls<bool>;
template class ComFilterConfChange_cls<int32_t>;
template class ComFilterConfChange_cls<float>;
template class ComFilterConfChange_cls<wxString>;

void PushMenuAdd(CommandHistory_cls& history, FilterParamList_cls& list,
                 std::unique_ptr<ComFilterParamBase_cls> addCommand)
{
    // The count is read before the add runs: with 3 entries the new one lands at index 3, which is
    // what the remove deletes. The memo is also fetched before addCommand is moved away.
    auto removeCommand = std::make_unique<ComFilterParamRemove_cls>(&list, list.GetCount(), addCommand->GetMemo());
    history.Push(std::move(addCommand), std::move(removeCommand));
    // Lowered on every way out: later redos of the same add must not see it.
    struct FreshAdd {
        FreshAdd() { FreshAddFlag = true; }
        ~FreshAdd() { FreshAddFlag = false; }
    } fresh;
    history.Redo();
}

bool ComFilterRecordChange_cls::Execute(bool)
{
    // Comes before the lookup, so a missing entry does not stop it.
    if (putShared) putShared();
    FilterBase_cls* entry = list ? list->FindByName(entryName) : nullptr;
    if (!entry || !entry->GetData()) {
        if (putShared) PostCommandToMain(6103);
        return false;
    }
    // Goes straight to the items, so ReadParameter and ClampChoices do not run for these lines.
    for (const wxString& line : lines) entry->GetData()->items.ParseLine(line.ToStdWstring());
    if (FilterGUI_cls* row = entry->GetRow()) {
        row->UpdateAllControls(true);
        row->UpdateControls();
    }
    entry->PostRefresh();
    return false;
}

void PushRecordEdit(CommandHistory_cls& history, FilterParamList_cls& list, const wxString& fullName,
                    const wxString& before, const wxString& after, const SharedValuesEdit& shared)
{
    // The '\0' switches off wxSplit's escape character, so a backslash in a value, as in a path,
    // is kept.
    const wxArrayString oldLines = wxSplit(before, wxT('\n'), wxT('\0'));
    const wxArrayString newLines = wxSplit(after, wxT('\n'), wxT('\0'));
    std::vector<wxString> undoLines;
    std::vector<wxString> redoLines;
    const size_t count = std::min(oldLines.size(), newLines.size());
    // Lines are paired by position, so both texts must come from the same record with the same
    // item order.
    for (size_t i = 0; i < count; ++i) {
        if (oldLines[i] == newLines[i]) continue;
        undoLines.push_back(oldLines[i]);
        redoLines.push_back(newLines[i]);
    }
    // An edit that changed just the shared values is still recorded.
    if (redoLines.empty() && !shared.redo) return;
    history.Push(std::make_unique<ComFilterRecordChange_cls>(&list, fullName, std::move(redoLines), shared.redo),
                 std::make_unique<ComFilterRecordChange_cls>(&list, fullName, std::move(undoLines), shared.undo));
    history.Advance();
}
