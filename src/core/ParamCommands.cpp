/*
 * Turns parameter edits into pairs of do and undo commands and runs them through the command
 * history. A pair enters through PushParamEdit or AppendParamEdit, which first open the enclosing
 * ParamEditBlock scopes and then call Redo. Each Execute goes through RunGuarded, which skips a
 * target that is gone and reports a key of the wrong size. The undo argument does not change what
 * a command does: going back is the work of the pair's other command. The blocks are chained
 * through one shared pointer without a lock, so edits belong on one thread.
 */
#include "core/ParamCommands.h"

#include <algorithm>
#include <utility>

#include <wx/translation.h>

#include "core/AnimationContext.h"
#include "core/MessageBox.h"

namespace {

void MarkColourCommand(CommandItem_cls& command, const Parameter_cls* target)
{
    // The name must match exactly, capital letter included. The bits are added to the flags, so
    // those already set stay.
    if (target && target->GetName() == wxT("Color"))
        command.flags |= CommandItem_cls::kColourRefresh | CommandItem_cls::kReloadCustomColour;
}

std::vector<double> CopyComponents(const Parameter_cls* target, const double* source)
{
    // The target must not be null here. A negative dimension becomes 0, since the cast to size_t
    // would otherwise ask for a huge vector. With dimension 3 and no source the result is 0, 0, 0;
    // a given source must hold at least 3 values.
    std::vector<double> copy(static_cast<size_t>(target->GetDimension() > 0 ? target->GetDimension() : 0), 0.0);
    if (source) std::copy(source, source + copy.size(), copy.begin());
    return copy;
}

// Runs a key operation on a target that is still there; a key of another
// size is reported and the step goes on, so one bad command never splits it.
template <typename Operation>
bool RunGuarded(const ComParamBase_cls& command, bool undo, Operation operation)
{
    if (!command.TargetIsHere()) return command.ContinueWithPartner(undo);
    // Only KeyDimensionError is handled; other exceptions pass on to the caller of Execute.
    try {
        operation();
    } catch (const KeyDimensionError&) {
        ReportDimensionDiscrepancy(*command.target);
    }
    return command.ContinueWithPartner(undo);
}

// The innermost living block that was made with wanted true; outer_ links lead from it to the
// enclosing ones.
ParamEditBlock* innermostBlock = nullptr;

} // namespace

ParamEditBlock::ParamEditBlock(bool wanted) : wanted_(wanted)
{
    if (!wanted_) return;
    outer_ = innermostBlock;
    innermostBlock = this;
}

// Blocks must end in the reverse order of their making, as local objects do, or the chain would
// point at a dead block. One that was never opened has no BeginBlock to match, so it must not call
// EndBlock.
ParamEditBlock::~ParamEditBlock()
{
    if (!wanted_) return;
    if (opened_) GetCommandHistory().EndBlock();
    innermostBlock = outer_;
}

void ParamEditBlock::OpenPending()
{
    std::vector<ParamEditBlock*> pending;
    // The walk can stop at the first opened block, because whatever encloses it was opened before
    // it. With A open and B and C pending inside it, this collects C, B; the reversed loop below
    // then opens B before C, so the history nests them as the scopes do.
    for (ParamEditBlock* block = innermostBlock; block && !block->opened_; block = block->outer_)
        pending.push_back(block);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        GetCommandHistory().BeginBlock();
        (*it)->opened_ = true;
    }
}

void PushParamEdit(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand)
{
    // Comes before the push, so that the pair lands inside the blocks of its edit.
    ParamEditBlock::OpenPending();
    CommandHistory_cls& history = GetCommandHistory();
    history.Push(std::move(doCommand), std::move(undoCommand));
    history.Redo();
}

void AppendParamEdit(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand)
{
    ParamEditBlock::OpenPending();
    CommandHistory_cls& history = GetCommandHistory();
    history.Append(std::move(doCommand), std::move(undoCommand));
    history.Redo();
}

void ReportDimensionDiscrepancy(const Parameter_cls& parameter)
{
    ShowMessageBox(nullptr, _("dimension discrepancy"), parameter.GetName());
}

// A null target is accepted and gets identity 0.
ComParamBase_cls::ComParamBase_cls(Parameter_cls* paramTarget)
    : target(paramTarget), targetIdentity(paramTarget ? paramTarget->GetIdentity() : 0)
{
}

bool ComParamBase_cls::ContinueWithPartner(bool) const { return false; }

bool ComParamBase_cls::TargetIsHere() const
{
    // The order matters: IsAlive goes first, so that GetIdentity is not called through a pointer
    // to a destroyed parameter.
    return Parameter_cls::IsAlive(target) && target->GetIdentity() == targetIdentity;
}

// Target and source must not both be null. The snapshot is built with the dimension of the
// parameter it copies, which is the source when there is one, so it may differ from the target's.
ComParamMemento_cls::ComParamMemento_cls(Parameter_cls* paramTarget, const Parameter_cls* source)
    : ComParamBase_cls(paramTarget),
      snapshot((source ? source : paramTarget)->GetDimension(), wxT("Untitled"))
{
    snapshot.AssignState(source ? *source : *paramTarget);
    MarkColourCommand(*this, paramTarget);
}

bool ComParamMemento_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->AssignState(snapshot); });
}

// A null target gives an empty key list.
ComParamKeysMemento_cls::ComParamKeysMemento_cls(Parameter_cls* paramTarget)
    : ComParamBase_cls(paramTarget), keys(paramTarget ? paramTarget->GetKeys() : std::vector<KeyFrame_cls>())
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamKeysMemento_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->RestoreKeys(keys); });
}

ComParamSetTimeDependent_cls::ComParamSetTimeDependent_cls(Parameter_cls* paramTarget, bool b)
    : ComParamBase_cls(paramTarget), flag(b ? 1 : 0)
{
}

bool ComParamSetTimeDependent_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->SetTimeDependentFlag(flag != 0); });
}

ComParamClearKey_cls::ComParamClearKey_cls(Parameter_cls* paramTarget, const double* newValues)
    : ComParamBase_cls(paramTarget), values(CopyComponents(paramTarget, newValues))
{
}

// The exception is thrown inside the operation so that RunGuarded catches it: the mismatch is
// reported and the keys are left alone.
bool ComParamClearKey_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] {
        // The parameter may have been reshaped since; never hand it fewer values than it reads.
        if (values.size() != static_cast<size_t>(target->GetDimension())) throw KeyDimensionError();
        target->ClearKeys(values.data());
    });
}

// The class declares count before indices and types, so it is initialised first, while both
// arguments still hold their elements; declared after them it would measure vectors already moved
// from. The shorter list decides: 3 indices with 2 types give a count of 2, and the third index is
// not used.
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
    return RunGuarded(*this, undo, [this] { target->SetKeyTypes(count, indices.data(), types.data()); });
}

ComParamMoveKey_cls::ComParamMoveKey_cls(Parameter_cls* paramTarget, double fromTime, double toTime, double tol)
    : ComParamBase_cls(paramTarget), from(fromTime), to(toTime), tolerance(tol)
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamMoveKey_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->MoveKeyTime(from, to, tolerance); });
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

// The index counts in the row as it stands when Execute runs, so it fits only while the history
// replays the steps in order.
ComParamDelKey_cls::ComParamDelKey_cls(Parameter_cls* paramTarget, int32_t keyIndex)
    : ComParamBase_cls(paramTarget), index(keyIndex)
{
    MarkColourCommand(*this, paramTarget);
}

bool ComParamDelKey_cls::Execute(bool undo)
{
    return RunGuarded(*this, undo, [this] { target->DeleteKeyIndex(index); });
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

// Null values become zeros just as null tangents do. The three copies share one length, the
// target's dimension at this moment.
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
        // Checking values covers the tangents too, as all three have the same length. InsertKey
        // gets bare pointers without a size: copies made for dimension 3 would be read past their
        // end by a target that now has 4.
        if (values.size() != static_cast<size_t>(target->GetDimension())) throw KeyDimensionError();
        target->InsertKey(time, values.data(), type, tangent1.data(), tangent2.data());
    });
}
