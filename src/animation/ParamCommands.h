#pragma once
// The undo commands of parameter keys.
//
// Each command only calls one direct key operation of its target parameter;
// the editing operations of Parameter_cls decide what to do, build a do and
// an undo command that restore the exact previous keys, and push the pair.
//
// Partner chaining: every command answers ContinueWithPartner. A partner's
// pair is always pushed just before its lead's pair, so an undo that starts
// at the lead's command goes on to the partner's and stops there, and a redo
// that starts at the partner's goes on to the lead's and stops there.
//
// Commands on a parameter named "Color" carry the flag bits that make the
// main window refresh the colour tables after the step (not the clearing and
// type commands, which the colour windows never issue).
//
// A key of another dimension is refused where a command is built; should one
// still meet a command (a parameter reshaped under it), the command reports
// it and changes nothing instead of ending the program.
#include <cstdint>
#include <vector>

#include "animation/KeyFrame.h"
#include "animation/Parameter.h"
#include "core/CommandHistory.h"

class ComParamBase_cls {
public:
    explicit ComParamBase_cls(Parameter_cls* paramTarget) : target(paramTarget) {}

    // Undoing: whether the target has a partner; redoing: whether it is one.
    bool ContinueWithPartner(bool undo) const;

    Parameter_cls* target;
};

// The whole state of a parameter: the source's, or the target's own when no
// source is given.
class ComParamMemento_cls : public CommandItem_cls, public ComParamBase_cls {
public:
    ComParamMemento_cls(Parameter_cls* paramTarget, const Parameter_cls* source = nullptr);
    bool Execute(bool undo) override;

    Parameter_cls snapshot;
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
