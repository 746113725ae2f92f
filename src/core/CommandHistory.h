#pragma once
// The one undo/redo history of the program.
//
// Every undoable edit is a pair: a do command that carries it out and an undo
// command that reverses it. The editor builds both, pushes the pair and lets
// the history run the do command with Redo(); the history builds no commands
// of its own except the two block markers.
//
// Position: the pairs below it are in effect, the pairs at and after it form
// the redo tail, which the next Push drops.
//
// Chaining: Redo and Undo keep running entries in the same direction while
//  - the command just run answered true (a parameter and its partner move as
//    one step this way), or
//  - the block depth is above 0: a block opener raises it, a closer lowers it,
//    so a whole bracketed group (nested groups included) is one step.
// While a block is being built the lists end behind the newest pair, so every
// Redo inside it runs only its own pair although the depth is raised.
//
// An empty block (BeginBlock followed directly by EndBlock) is stepped back
// over at once, so it never costs the user an undo step, nor the redo tail:
// BeginBlock sets the tail aside instead of dropping it, an empty block puts it
// back, and the first pair pushed inside the block drops it for good.
//
// GUI thread only; no locking, no bound on the length.
#include <cstdint>
#include <memory>
#include <vector>

class CommandHistory_cls;

class CommandItem_cls {
public:
    // Bits of the flags word.
    static constexpr int32_t kKindMask = 3;
    static constexpr int32_t kBlockOpener = 1;
    static constexpr int32_t kBlockCloser = 2;
    static constexpr int32_t kColourRefresh = 4;      // main window posts 6107 after the step
    static constexpr int32_t kReloadCustomColour = 8; // custom colour window reloads its map

    CommandItem_cls() = default;
    CommandItem_cls(const CommandItem_cls&) = delete;
    CommandItem_cls& operator=(const CommandItem_cls&) = delete;
    virtual ~CommandItem_cls() = default;

    // undo is true while the history steps back. The answer true asks the
    // history to go on with the next entry in the same direction.
    virtual bool Execute(bool undo) = 0;

    int32_t flags = 0;
};

// The markers that bracket a group; they only move the history's block depth,
// whatever the direction, and never chain by themselves.
class ComBlockOpen : public CommandItem_cls {
public:
    explicit ComBlockOpen(CommandHistory_cls& history);
    bool Execute(bool undo) override;

private:
    CommandHistory_cls& history_;
};

class ComBlockClose : public CommandItem_cls {
public:
    explicit ComBlockClose(CommandHistory_cls& history);
    bool Execute(bool undo) override;

private:
    CommandHistory_cls& history_;
};

class CommandHistory_cls {
public:
    CommandHistory_cls() = default;
    CommandHistory_cls(const CommandHistory_cls&) = delete;
    CommandHistory_cls& operator=(const CommandHistory_cls&) = delete;
    ~CommandHistory_cls();

    // Drops the redo tail and appends the pair; runs nothing. The history
    // takes both commands over; neither may be null.
    void Push(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand);
    // Appends without dropping: a second pair of the same edit, pushed right
    // after the first one was redone.
    void Append(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand);

    void Redo();
    // False when there was nothing to undo.
    bool Undo();
    // Moves past a pair whose edit a control has already made; inside an open
    // block it moves to the end of the lists.
    void Advance();

    void BeginBlock();
    void EndBlock();

    // Flags of the command at position - n, 0 when n is not in 1..position.
    int32_t GetDoFlags(int32_t n) const;
    int32_t GetUndoFlags(int32_t n) const;

    // Empties the history (opening a project or data); keeps the block depth.
    void Clear();
    // The same at program exit, also releasing the lists' storage.
    void DeleteAll();

    int32_t GetPosition() const { return position_; }
    int32_t GetLength() const { return static_cast<int32_t>(doList_.size()); }
    int32_t GetBlockDepth() const { return blockDepth_; }
    void SetBlockDepth(int32_t depth) { blockDepth_ = depth; }
    void RaiseBlockDepth() { ++blockDepth_; }
    void LowerBlockDepth() { --blockDepth_; }

private:
    // Deletes the do command before the undo command, as editors that share
    // state between the two rely on.
    void DeletePair(size_t index);
    void DropFrom(size_t index);
    void DropSetAside();
    void AppendPair(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand);


    std::vector<std::unique_ptr<CommandItem_cls>> doList_;
    std::vector<std::unique_ptr<CommandItem_cls>> undoList_;
    int32_t position_ = 0;
    int32_t blockDepth_ = 0;

    // The redo tail BeginBlock set aside, and the list index of the opener it
    // belongs to (-1: none).
    std::vector<std::unique_ptr<CommandItem_cls>> asideDo_;
    std::vector<std::unique_ptr<CommandItem_cls>> asideUndo_;
    int32_t asideOpener_ = -1;
};
