#pragma once
// Undo commands that add, remove and move the entries of a filter list and
// set the values typed into their rows.
//
// An add command owns the settings of the entry it makes: a fresh record of
// the kind's defaults, copied from the given settings when there are any
// (the caller keeps those). Running it makes a new entry from the settings
// at its index (-1 appends), so undoing a deletion brings the entry back
// where it was with the settings it had. The remove command deletes the
// entry at its index. Both check the index when they run: an index the list
// no longer has does nothing. Neither chains with the next command.
//
// A remove paired with an add shares the add's memo: when the remove runs it
// writes into it what it takes away, as it is at that moment (the record
// with its name and target, the id suffix, and the target every other row
// showed), and the add gives all of it back. So a rename or a target chosen
// after the add survives an undo and redo of it, and a target another row
// lost to the removal comes back with the entry. A name the entry had that
// another entry bears by then gets the "@" a rename would give it.
//
// So far the kinds that exist have add commands: Volume, Fog, Gauss Blur,
// Clipping, Fix Position, Level Gamma, Density Curve, Inverse Diffuse, Data
// Rotate, Morph Filter, CenterOfMass and Box Copy. An add command asks for the id suffix its memo
// holds, so the full name (the key of value commands and time-line rows)
// comes back when no entry of the kind has taken it meanwhile.
//
// The swap command moves the entry at its index by one place; the value
// commands find their entry by full name and write item n of its row. None
// points to an entry, and each checks what it holds when it runs.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/CommandHistory.h"
#include "filters/BlurGauss.h"
#include "filters/BoxCopy.h"
#include "filters/DataRotate.h"
#include "filters/FilterCenterOfMass.h"
#include "filters/FilterClipping.h"
#include "filters/FilterFixPosition.h"
#include "filters/InvDiffuse.h"
#include "filters/LayerColorCurve.h"
#include "filters/LevelAndGamma.h"
#include "filters/MorphOpenClose.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"

class FilterBase_cls;
class FilterData_cls;
class FilterParamList_cls;

// What an add command makes its entry from; a paired remove refreshes it.
struct FilterEntryMemo {
    std::unique_ptr<FilterData_cls> settings;
    int32_t kind = -1;
    // The id suffix to ask for; empty: the first free one.
    wxString id;
    // Full name and shown target label of every other row with a target.
    std::vector<std::pair<wxString, wxString>> otherTargets;
};

class ComFilterParamBase_cls : public CommandItem_cls {
public:
    ComFilterParamBase_cls(FilterParamList_cls* list, int32_t index, std::unique_ptr<FilterData_cls> settings = nullptr);
    // Makes an entry from the settings at the index.
    bool Execute(bool undo) override;
    // The id suffix the new entry asks for first.
    void SetFormerId(int32_t kind, const wxString& id)
    {
        if (!memo) return;
        memo->kind = kind;
        memo->id = id;
    }
    const std::shared_ptr<FilterEntryMemo>& GetMemo() const { return memo; }

protected:
    FilterData_cls& Settings() { return *memo->settings; }

    FilterParamList_cls* list;
    std::shared_ptr<FilterEntryMemo> memo;
    int32_t index;
};

template <typename Data> class ComPlainParamAdd_cls : public ComFilterParamBase_cls {
public:
    ComPlainParamAdd_cls(FilterParamList_cls* target, int32_t at, const Data* given)
        : ComFilterParamBase_cls(target, at, std::make_unique<Data>())
    {
        if (given) static_cast<Data&>(Settings()) = *given;
    }
};

using ComFogParamAdd_cls = ComPlainParamAdd_cls<PovFogData_cls>;
using ComVolumeParamAdd_cls = ComPlainParamAdd_cls<PovVolumeData_cls>;
using ComBlurGaussParamAdd_cls = ComPlainParamAdd_cls<BlurGaussData_cls>;
using ComMorphOpenCloseParamAdd_cls = ComPlainParamAdd_cls<MorphOpenCloseData_cls>;
using ComInvDiffuseParamAdd_cls = ComPlainParamAdd_cls<InvDiffuseData_cls>;
using ComCenterOfMassParamAdd_cls = ComPlainParamAdd_cls<FilterCenterOfMassData_cls>;
using ComBoxCopyParamAdd_cls = ComPlainParamAdd_cls<BoxCopyData_cls>;

// The add command of a parameter-bound kind. Without given settings it
// reserves a fresh parameter once, when it is built, so every redo makes the
// entry again on that same parameter; with given settings (undoing a
// deletion) the copy shares theirs.
template <typename Data> class ComBoundParamAdd_cls : public ComFilterParamBase_cls {
public:
    ComBoundParamAdd_cls(FilterParamList_cls* target, int32_t at, const Data* given)
        : ComFilterParamBase_cls(target, at, std::make_unique<Data>(target, given == nullptr))
    {
        if (given) static_cast<Data&>(Settings()) = *given;
    }
};

using ComClippingParamAdd_cls = ComBoundParamAdd_cls<FilterClippingData_cls>;
using ComFixPositionParamAdd_cls = ComBoundParamAdd_cls<FilterFixPositionData_cls>;
using ComLevelAndGammaParamAdd_cls = ComBoundParamAdd_cls<LevelAndGammaData_cls>;
using ComLayerColorCurveParamAdd_cls = ComBoundParamAdd_cls<LayerColorCurveData_cls>;
using ComDataRotateParamAdd_cls = ComBoundParamAdd_cls<DataRotateData_cls>;

class ComFilterParamRemove_cls : public ComFilterParamBase_cls {
public:
    // With the memo of the add it pairs with, it keeps there what it removes.
    ComFilterParamRemove_cls(FilterParamList_cls* list, int32_t index,
                             std::shared_ptr<FilterEntryMemo> partnerMemo = nullptr);
    bool Execute(bool undo) override;

private:
    void KeepForTheAdd(FilterBase_cls& entry);
};

class ComFilterParamSwap_cls : public ComFilterParamBase_cls {
public:
    ComFilterParamSwap_cls(FilterParamList_cls* list, int32_t index, int32_t direction);
    bool Execute(bool undo) override;

private:
    int32_t direction;
};

// Sets item n of the named entry's row to the value.
template <typename Value> class ComFilterConfChange_cls : public CommandItem_cls {
public:
    ComFilterConfChange_cls(FilterParamList_cls* target, const wxString& fullName, int32_t itemIndex, Value newValue)
        : list(target), entryName(fullName), item(itemIndex), value(newValue)
    {
    }
    bool Execute(bool undo) override;

private:
    FilterParamList_cls* list;
    wxString entryName;
    int32_t item;
    Value value;
};

using ComFilterConfChangeBOOL = ComFilterConfChange_cls<bool>;
using ComFilterConfChangeINT = ComFilterConfChange_cls<int32_t>;
using ComFilterConfChangeFLOAT = ComFilterConfChange_cls<float>;
// Text, path and font fields.
using ComFilterConfChangeSTR = ComFilterConfChange_cls<wxString>;
extern template class ComFilterConfChange_cls<bool>;
extern template class ComFilterConfChange_cls<int32_t>;
extern template class ComFilterConfChange_cls<float>;
extern template class ComFilterConfChange_cls<wxString>;

// Records an edit a row control has already made: pushes (new value, old
// value) and moves past the pair without running it. An edit that changed
// nothing pushes nothing.
template <typename Value>
void PushValueEdit(CommandHistory_cls& history, FilterParamList_cls& list, const wxString& fullName, int32_t item,
                   Value before, Value after)
{
    if (before == after) return;
    history.Push(std::make_unique<ComFilterConfChange_cls<Value>>(&list, fullName, item, after),
                 std::make_unique<ComFilterConfChange_cls<Value>>(&list, fullName, item, before));
    history.Advance();
}

// Puts lines of settings ("Key=value", as the record writes them) back into
// the named entry's record, refreshes its row and asks for the full refresh.
// Serves the edits that no single row item holds: a colour chosen in a
// dialog, the settings of an advanced dialog closed by OK. The values the
// dialog shares with the kind's other entries, when it changed them, are put
// back by `putShared` even when the entry has gone.
class ComFilterRecordChange_cls : public CommandItem_cls {
public:
    ComFilterRecordChange_cls(FilterParamList_cls* target, const wxString& fullName, std::vector<wxString> settings,
                              std::function<void()> sharedValues = {})
        : list(target), entryName(fullName), lines(std::move(settings)), putShared(std::move(sharedValues))
    {
    }
    bool Execute(bool undo) override;

private:
    FilterParamList_cls* list;
    wxString entryName;
    std::vector<wxString> lines;
    std::function<void()> putShared;
};

// The shared values around an advanced dialog's edit: what undo and redo put
// back; both empty when the dialog left them as they were.
struct SharedValuesEdit {
    std::function<void()> undo;
    std::function<void()> redo;
};

// Records an edit of the entry's record already made: `before` and `after`
// are the record's item texts (ConfItemList_cls::ToText) around it, `shared`
// the edit of the kind's shared values made with it. Only the lines that
// differ travel, so a later edit of another setting is never undone with
// this one; an edit that changed nothing pushes nothing.
void PushRecordEdit(CommandHistory_cls& history, FilterParamList_cls& list, const wxString& fullName,
                    const wxString& before, const wxString& after, const SharedValuesEdit& shared = {});

// The menu's add: pushes (add at the end, remove it again) on the history and
// runs it once with FreshAddFlag raised, so first-use defaults apply.
void PushMenuAdd(CommandHistory_cls& history, FilterParamList_cls& list,
                 std::unique_ptr<ComFilterParamBase_cls> addCommand);
