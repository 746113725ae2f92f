#pragma once
// Undo commands that add entries to and remove them from a filter list.
//
// An add command owns the settings of the entry it makes: a fresh record of
// the kind's defaults, copied from the given settings when there are any
// (the caller keeps those). Running it makes a new entry from the settings
// at its index (-1 appends), so undoing a deletion brings the entry back
// where it was with the settings it had. The remove command deletes the
// entry at its index. Both check the index when they run: an index the list
// no longer has does nothing. Neither chains with the next command.
//
// So far the plain kinds that exist have add commands: Volume, Fog and Gauss
// Blur. GUI thread only.
#include <cstdint>
#include <memory>

#include "core/CommandHistory.h"
#include "filters/BlurGauss.h"
#include "objects/PovFog.h"
#include "objects/PovVolume.h"

class FilterData_cls;
class FilterParamList_cls;

class ComFilterParamBase_cls : public CommandItem_cls {
public:
    ComFilterParamBase_cls(FilterParamList_cls* list, int32_t index, std::unique_ptr<FilterData_cls> settings = nullptr);
    // Makes an entry from the settings at the index.
    bool Execute(bool undo) override;

protected:
    FilterParamList_cls* list;
    std::unique_ptr<FilterData_cls> settings;
    int32_t index;
};

template <typename Data> class ComPlainParamAdd_cls : public ComFilterParamBase_cls {
public:
    ComPlainParamAdd_cls(FilterParamList_cls* target, int32_t at, const Data* given)
        : ComFilterParamBase_cls(target, at, std::make_unique<Data>())
    {
        if (given) static_cast<Data&>(*settings) = *given;
    }
};

using ComFogParamAdd_cls = ComPlainParamAdd_cls<PovFogData_cls>;
using ComVolumeParamAdd_cls = ComPlainParamAdd_cls<PovVolumeData_cls>;
using ComBlurGaussParamAdd_cls = ComPlainParamAdd_cls<BlurGaussData_cls>;

class ComFilterParamRemove_cls : public ComFilterParamBase_cls {
public:
    ComFilterParamRemove_cls(FilterParamList_cls* list, int32_t index);
    bool Execute(bool undo) override;
};

// The menu's add: pushes (add at the end, remove it again) on the history and
// runs it once with FreshAddFlag raised, so first-use defaults apply.
void PushMenuAdd(CommandHistory_cls& history, FilterParamList_cls& list,
                 std::unique_ptr<ComFilterParamBase_cls> addCommand);
