/*
 * Captures the operands of a parameter key edit in a constructor and applies them later in
 * Execute, through one direct key operation of the target. The undo argument does not reverse
 * anything: a command does the same edit either way, and the argument only picks which partner
 * link decides the returned chaining answer. Operations that take whole keys or component arrays
 * go through RunGuarded, which turns a KeyDimensionError into a message. The target is a plain
 * pointer, so it must outlive the command.
 */
#include "animation/ParamCommands.h"

#include <algorithm>
#include <utility>

#include <wx/translation.h>

#include "core/MessageBox.h"

namespace {

// Tested once, at construction, by exact name: renaming the parameter later leaves the flags as
// they were.
void MarkColourCommand(CommandItem_cls& command, const Parameter_cls* target)
{
    if (target && target->GetName() == wxT("Color"))
        command.flags |= CommandItem_cls::kColourRefresh | CommandItem_cls::kReloadCustomColour;
}

// The length comes from the target's dimension now, not from the source, which must hold at least
// that many doubles. With dimension 3, a null source gives three zeros.
std::vector<double> CopyComponents(const Parameter_cls* target, const double* source)
{
    // Clamped before use, since a negative dimension cast to size_t would ask for a huge vector.
    std::vector<double> copy(static_cast<size_t>(target->GetDimension() > 0 ? target->GetDimension() : 0), 0.0);
    if (source) std::copy(source, source + copy.size(), copy.begin());
    return copy;
}

// Runs a key operation that may meet a key of another size; the step goes on
// chaining as usual, so one bad command never splits an undo step.
template <typename Operation>
bool RunGuarded(const ComParamBase_cls& command, bool undo, Operation operation)
{
    try {
        operation();
    } catch (const KeyDimensionError&) {
        ReportDimensionDiscrepancy(*command.target);
    }
    // Read after the operation, because a memento's Assign also copies the partner links: the
    // answer follows the restored ones.
    return command.ContinueWithPartner(undo);
}

} // namespace

void ReportDimensionDiscrepancy(const Parameter_cls& parameter)
{
    ShowMessageBox(nullptr, _("dimension discrepancy"), parameter.GetName());
}

bool ComParamBase_cls::ContinueWithPartner(bool undo) const
{
    // A false answer ends the chain; a parameter with neither link gets it in both directions.
    if (!target) return false;
    return undo ? target->GetPartner() != nullptr : target->GetPartnerOf() != nullptr;
}

ComParamMemento_cls::ComParamMemento_cls(Parameter_cls* paramTarget, const Parameter_cls* source)
    : ComParamBase_cls(paramTarget),
      snapshot((source ? source : paramTarget)->GetDimension(), wxT("Untitled"))
{
    // Filled by Assign rather than copy-constructed, as the copy constructor would take over the
    // source's partner links and its entry in the all-parameters list.
    snapshot.Assign(source ? *source : *paramTarget);
    MarkColourCommand(*this, paramTarget);
}

bool ComParamMemento_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->Assign(snapshot); });
}

ComParamSetTimeDependent_cls::ComParamSetTimeDependent_cls(Parameter_cls* paramTarget, bool b)
    : ComParamBase_cls(paramTarget), flag(b ? 1 : 0)
{
}

bool ComParamSetTimeDependent_cls::Execute(bool undo)
{
    target->SetTimeDependentFlag(flag != 0);
    return ContinueWithPartner(undo);
}

ComParamClearKey_cls::ComParamClearKey_cls(Parameter_cls* paramTarget, const double* newValues)
    : ComParamBase_cls(paramTarget), values(CopyComponents(paramTarget, newValues))
{
}

bool ComParamClearKey_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] {
        // The parameter may have been reshaped since; never hand it fewer values than it reads.
        if (values.size() != static_cast<size_t>(target->GetDimension())) throw KeyDimensionError();
        target->ClearKeys(values.data());
    });
}

// The shorter vector sets the count: 5 indices with 3 types change 3 keys. count is declared
// before the vectors, so it is computed before the moves empty the arguments.
ComParamSetKeyTypeMulti_cls::ComParamSetKeyTypeMulti_cls(Parameter_cls* paramTarget, std::vector<int32_t> keyIndices,
                                                         std::vector<KeyFrameType> keyTypes)
    : ComParamBase_cls(paramTarget),
      count(static_cast<int32_t>(std::min(keyIndices.size(), keyTypes.size()))),
      indices(std::move(keyIndices)),
      types(std::move(keyTypes))
{
}

bool ComParamSetKeyTypeMulti_cls::Execute(bool undo)
{
    target->SetKeyTypes(count, indices.data(), types.data());
    return ContinueWithPartner(undo);
}

ComParamMoveKey_cls::ComParamMoveKey_cls(Parameter_cls* paramTarget, double fromTime, double toTime, double tol)
    : ComParamBase_cls(paramTarget), from(fromTime), to(toTime), tolerance(tol)
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamMoveKey_cls::Execute(bool undo)
{
    target->MoveKeyTime(from, to, tolerance);
    return ContinueWithPartner(undo);
}

ComParamOvwtKeyC_cls::ComParamOvwtKeyC_cls(Parameter_cls* paramTarget, int32_t keyIndex, KeyFrame_cls newKey)
    : ComParamBase_cls(paramTarget), index(keyIndex), key(std::move(newKey))
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamOvwtKeyC_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->OverwriteKey(index, key); });
}

ComParamDelKey_cls::ComParamDelKey_cls(Parameter_cls* paramTarget, int32_t keyIndex)
    : ComParamBase_cls(paramTarget), index(keyIndex)
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamDelKey_cls::Execute(bool undo)
{
    // The index refers to the key order at execution, so steps must be replayed in sequence to hit
    // the intended key.
    target->DeleteKeyIndex(index);
    return ContinueWithPartner(undo);
}

ComParamSetKeyC_cls::ComParamSetKeyC_cls(Parameter_cls* paramTarget, KeyFrame_cls newKey)
    : ComParamBase_cls(paramTarget), key(std::move(newKey))
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamSetKeyC_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->AddKey(key); });
}

ComParamSetKey_cls::ComParamSetKey_cls(Parameter_cls* paramTarget, double keyTime, const double* newValues,
                                       const double* newTangent1, const double* newTangent2, KeyFrameType keyType)
    : ComParamBase_cls(paramTarget),
      time(keyTime),
      values(CopyComponents(paramTarget, newValues)),
      tangent1(CopyComponents(paramTarget, newTangent1)),
      tangent2(CopyComponents(paramTarget, newTangent2)),
      type(keyType)
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamSetKey_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] {
        // Raw pointers carry no length. This one check covers the tangents too, as all three
        // arrays were sized together: built at 3 and run at 4, it throws before InsertKey reads a
        // fourth component.
        if (values.size() != static_cast<size_t>(target->GetDimension())) throw KeyDimensionError();
        target->InsertKey(time, values.data(), type, tangent1.data(), tangent2.data());
    });
}
