#pragma once
// The undo commands of parameter keys.
//
// Each command only calls one direct key operation of its target parameter;
// the editing operations of Parameter_cls decide what to do, build a do and
// an undo command that restore the exact previous keys, and push the pair.
//
// One edit, one step: an edit of a parameter and its partner, or of several
// keys, pushes its pairs inside a ParamEditBlock, which the history moves as
// one step. No command chains on by itself: a partner may have nothing to
// change where its lead has (and the top vector is edited on its own row
// too), so a chain would run into the user's neighbouring step.
//
// A command names its target by address and by identity: it does nothing
// when the parameter it was made for is gone, even if another now stands at
// the same address (the items of a re-read list).
//
// Commands on a parameter named "Color" carry the flag bits that make the
// main window refresh the colour tables after the step (not the clearing and
// type commands, which the colour windows never issue).
//
// A key of another dimension is refused where a command is built; should one
// still meet a command (a parameter reshaped under it), the command reports
// it and changes nothing instead of ending the program.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CommandHistory.h"
#include "core/KeyFrame.h"
#include "core/Parameter.h"

class ComParamBase_cls {
public:
    explicit ComParamBase_cls(Parameter_cls* paramTarget);

    // The answer of every parameter command: never go on, see above.
    bool ContinueWithPartner(bool undo) const;
    // Whether the parameter the command was made for still exists.
    bool TargetIsHere() const;

    Parameter_cls* target;
    uint64_t targetIdentity;
};

// Opens a block of the history for one edit, but only once the edit pushes
// its first pair (through PushParamEdit or AppendParamEdit): an edit that
// finds nothing to change pushes nothing, so the redo tail survives. Blocks
// nest; one made with wanted false is no block at all (an edit nested in its
// caller's block).
class ParamEditBlock {
public:
    explicit ParamEditBlock(bool wanted = true);
    ~ParamEditBlock();
    ParamEditBlock(const ParamEditBlock&) = delete;
    ParamEditBlock& operator=(const ParamEditBlock&) = delete;

    // Opens every pending block from the outermost in.
    static void OpenPending();

private:
    bool wanted_;
    bool opened_ = false;
    ParamEditBlock* outer_ = nullptr;
};

// Push and then Redo; Append and then Redo. Both open the pending blocks first.
void PushParamEdit(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand);
void AppendParamEdit(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand);

// The whole state of a parameter: the source's, or the target's own when no
// source is given. The partner links are not part of it: the target keeps
// the links it has, so both ends of a pairing agree and no link ever leads to
// a parameter that is gone.
class ComParamMemento_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamMemento_cls(Parameter_cls* paramTarget, const Parameter_cls* source = nullptr);
    bool Execute(bool undo) override;

    Parameter_cls snapshot;
};

// The keys of one row as they were: the undo of an edit whose key may have
// moved to another index (an overwrite that changes the key's time, a merge),
// where an index would name a neighbour by the time it runs.
class ComParamKeysMemento_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    explicit ComParamKeysMemento_cls(Parameter_cls* paramTarget);
    bool Execute(bool undo) override;

    std::vector<KeyFrame_cls> keys;
};

class ComParamSetTimeDependent_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamSetTimeDependent_cls(Parameter_cls* paramTarget, bool b);
    bool Execute(bool undo) override;

    int32_t flag;
};

class ComParamClearKey_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    // Copies the target's dimension of values.
    ComParamClearKey_cls(Parameter_cls* paramTarget, const double* newValues);
    bool Execute(bool undo) override;

    std::vector<double> values;
};

class ComParamSetKeyTypeMulti_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamSetKeyTypeMulti_cls(Parameter_cls* paramTarget, std::vector<int32_t> keyIndices,
                                std::vector<KeyFrameType> keyTypes);
    bool Execute(bool undo) override;

    int32_t count;
    std::vector<int32_t> indices;
    std::vector<KeyFrameType> types;
};

class ComParamMoveKey_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamMoveKey_cls(Parameter_cls* paramTarget, double fromTime, double toTime, double tol);
    bool Execute(bool undo) override;

    double from;
    double to;
    double tolerance;
};

class ComParamOvwtKeyC_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamOvwtKeyC_cls(Parameter_cls* paramTarget, int32_t keyIndex, KeyFrame_cls newKey);
    bool Execute(bool undo) override;

    int32_t index;
    KeyFrame_cls key;
};

class ComParamDelKey_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamDelKey_cls(Parameter_cls* paramTarget, int32_t keyIndex);
    bool Execute(bool undo) override;

    int32_t index;
};

class ComParamSetKeyC_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamSetKeyC_cls(Parameter_cls* paramTarget, KeyFrame_cls newKey);
    bool Execute(bool undo) override;

    KeyFrame_cls key;
};

class ComParamSetKey_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    // Copies the target's dimension of each array; null tangents are zeros.
    ComParamSetKey_cls(Parameter_cls* paramTarget, double keyTime, const double* newValues, const double* newTangent1,
                       const double* newTangent2, KeyFrameType keyType);
    bool Execute(bool undo) override;

    double time;
    std::vector<double> values;
    std::vector<double> tangent1;
    std::vector<double> tangent2;
    KeyFrameType type;
};

// Shows the refusal of a key of the wrong size, captioned with the parameter's name.
void ReportDimensionDiscrepancy(const Parameter_cls& parameter);
