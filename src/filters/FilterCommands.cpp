#include "filters/FilterCommands.h"

#include "filters/FilterData.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"

ComFilterParamBase_cls::ComFilterParamBase_cls(FilterParamList_cls* target, int32_t at,
                                               std::unique_ptr<FilterData_cls> record)
    : list(target), settings(std::move(record)), index(at)
{
}

bool ComFilterParamBase_cls::Execute(bool)
{
    if (!list || !settings || index < -1 || index > list->GetCount()) return false;
    if (!formerId.empty()) list->PreferIdOnce(formerKind, formerId);
    settings->CreateFilter(index, *list);
    // A kind that did not ask for an id leaves no wish for the next one.
    list->PreferIdOnce(-1, wxString());
    return false;
}

ComFilterParamRemove_cls::ComFilterParamRemove_cls(FilterParamList_cls* target, int32_t at)
    : ComFilterParamBase_cls(target, at)
{
}

bool ComFilterParamRemove_cls::Execute(bool)
{
    if (list && index >= 0 && index < list->GetCount()) list->RemoveAt(index);
    return false;
}

ComFilterParamSwap_cls::ComFilterParamSwap_cls(FilterParamList_cls* target, int32_t at, int32_t towards)
    : ComFilterParamBase_cls(target, at), direction(towards)
{
}

bool ComFilterParamSwap_cls::Execute(bool)
{
    if (!list) return false;
    const int32_t other = index + direction;
    if ((direction == -1 || direction == 1) && index >= 0 && index < list->GetCount() && other >= 0 &&
        other < list->GetCount())
        list->SwapAndRefresh(index, direction);
    return false;
}

namespace {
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
} // namespace

template <typename Value> bool ComFilterConfChange_cls<Value>::Execute(bool)
{
    if (list) SetConf(*list, entryName, item, value);
    return false;
}

template class ComFilterConfChange_cls<bool>;
template class ComFilterConfChange_cls<int32_t>;
template class ComFilterConfChange_cls<float>;

void PushMenuAdd(CommandHistory_cls& history, FilterParamList_cls& list,
                 std::unique_ptr<ComFilterParamBase_cls> addCommand)
{
    auto removeCommand = std::make_unique<ComFilterParamRemove_cls>(&list, list.GetCount());
    history.Push(std::move(addCommand), std::move(removeCommand));
    // Lowered on every way out: later redos of the same add must not see it.
    struct FreshAdd {
        FreshAdd() { FreshAddFlag = true; }
        ~FreshAdd() { FreshAddFlag = false; }
    } fresh;
    history.Redo();
}
