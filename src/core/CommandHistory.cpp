/*
 * Keeps do and undo commands in two parallel lists, with position_ counting the pairs already
 * done; pairs from there on can be redone. Push and Append only store a pair, and Redo or Advance
 * then moves the position over it. Blocks are pairs of marker commands that change the block depth
 * when executed, and Redo and Undo keep going while that depth is above 0. BeginBlock sets the
 * redo tail aside, and EndBlock puts it back if the block stayed empty.
 */
#include "core/CommandHistory.h"

#include <cassert>
#include <utility>

ComBlockOpen::ComBlockOpen(CommandHistory_cls& history) : history_(history) { flags = kBlockOpener; }

bool ComBlockOpen::Execute(bool)
{
    history_.RaiseBlockDepth();
    // Not chained: the raised depth alone keeps the walk going until the matching closer.
    return false;
}

ComBlockClose::ComBlockClose(CommandHistory_cls& history) : history_(history) { flags = kBlockCloser; }

bool ComBlockClose::Execute(bool)
{
    history_.LowerBlockDepth();
    return false;
}

CommandHistory_cls::~CommandHistory_cls() { DeleteAll(); }

void CommandHistory_cls::DeletePair(size_t index)
{
    doList_[index].reset();
    undoList_[index].reset();
}

void CommandHistory_cls::DropFrom(size_t index)
{
    // Commands are destroyed one by one in list order; the resize then removes only empty slots.
    for (size_t i = index; i < doList_.size(); ++i) DeletePair(i);
    doList_.resize(index);
    undoList_.resize(index);
}

void CommandHistory_cls::DropSetAside()
{
    for (size_t i = 0; i < asideDo_.size(); ++i) {
        asideDo_[i].reset();
        asideUndo_[i].reset();
    }
    asideDo_.clear();
    asideUndo_.clear();
    // No position is ever -1, so this matches no block.
    asideOpener_ = -1;
}

void CommandHistory_cls::Push(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand)
{
    DropSetAside();
    DropFrom(static_cast<size_t>(position_));
    AppendPair(std::move(doCommand), std::move(undoCommand));
}

void CommandHistory_cls::Append(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand)
{
    DropSetAside();
    AppendPair(std::move(doCommand), std::move(undoCommand));
}

void CommandHistory_cls::AppendPair(std::unique_ptr<CommandItem_cls> doCommand, std::unique_ptr<CommandItem_cls> undoCommand)
{
    // Execute and the flag reads use both halves without a null check.
    assert(doCommand && undoCommand);
    doList_.push_back(std::move(doCommand));
    undoList_.push_back(std::move(undoCommand));
}

void CommandHistory_cls::Redo()
{
    while (position_ < GetLength()) {
        const bool chained = doList_[static_cast<size_t>(position_)]->Execute(false);
        ++position_;
        // For opener, A, closer the depth goes 1, 1, 0, so one call moves the position by 3.
        if (!chained && blockDepth_ <= 0) break;
    }
}

bool CommandHistory_cls::Undo()
{
    if (position_ <= 0) return false;
    while (position_ > 0) {
        --position_;
        const bool chained = undoList_[static_cast<size_t>(position_)]->Execute(true);
        if (!chained && blockDepth_ <= 0) break;
    }
    return true;
}

// Moves over pairs without executing them. The depth therefore cannot change here: one step
// outside a block, up to the end of the list inside one.
void CommandHistory_cls::Advance()
{
    do {
        if (position_ >= GetLength()) break;
        ++position_;
    } while (blockDepth_ > 0);
}

void CommandHistory_cls::BeginBlock()
{
    const auto at = static_cast<size_t>(position_);
    if (at < doList_.size()) {
        // Only an edit inside the block may cost the user the redo tail.
        DropSetAside();
        for (size_t i = at; i < doList_.size(); ++i) {
            asideDo_.push_back(std::move(doList_[i]));
            asideUndo_.push_back(std::move(undoList_[i]));
        }
        doList_.resize(at);
        undoList_.resize(at);
        // The index the opener is about to take, by which EndBlock recognises its own tail.
        asideOpener_ = position_;
    }
    // A nested opener over an empty outer block keeps the outer block's tail.
    AppendPair(std::make_unique<ComBlockOpen>(*this), std::make_unique<ComBlockClose>(*this));
    Redo();
}

void CommandHistory_cls::EndBlock()
{
    // Read before the closer is added. An empty inner block has already been removed, so an outer
    // block holding nothing else is found empty too.
    const int32_t lastFlags = GetDoFlags(1);
    DropFrom(static_cast<size_t>(position_));
    AppendPair(std::make_unique<ComBlockClose>(*this), std::make_unique<ComBlockOpen>(*this));
    Redo();
    if (lastFlags == CommandItem_cls::kBlockOpener) {
        // Nothing happened inside: step back over both markers so the empty
        // group costs no undo step. Depth 0 keeps the undo to exactly them.
        const int32_t depth = blockDepth_;
        blockDepth_ = 0;
        // From depth 0 the closer's undo raises it to 1 and the opener's undo lowers it to 0,
        // which ends the walk after two steps.
        Undo();
        blockDepth_ = depth;
        DropFrom(static_cast<size_t>(position_));
        if (asideOpener_ == position_) {
            for (size_t i = 0; i < asideDo_.size(); ++i) {
                doList_.push_back(std::move(asideDo_[i]));
                undoList_.push_back(std::move(asideUndo_[i]));
            }
            asideDo_.clear();
            asideUndo_.clear();
            asideOpener_ = -1;
        }
    }
}

int32_t CommandHistory_cls::GetDoFlags(int32_t n) const
{
    if (n < 1 || n > position_) return 0;
    // n = 1 is the pair done last.
    return doList_[static_cast<size_t>(position_ - n)]->flags;
}

int32_t CommandHistory_cls::GetUndoFlags(int32_t n) const
{
    if (n < 1 || n > position_) return 0;
    return undoList_[static_cast<size_t>(position_ - n)]->flags;
}

void CommandHistory_cls::Clear()
{
    DropFrom(0);
    DropSetAside();
    position_ = 0;
}

void CommandHistory_cls::DeleteAll()
{
    Clear();
    doList_.shrink_to_fit();
    undoList_.shrink_to_fit();
    asideDo_.shrink_to_fit();
    asideUndo_.shrink_to_fit();
}
