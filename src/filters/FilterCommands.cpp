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
    settings->CreateFilter(index, *list);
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
