/*
 * Checks an undo/redo history by the traces its commands leave. The fixture holds one shared log
 * and one history; commands append their name when they run and again when they are destroyed, so
 * one comparison shows execution order, direction and deletion together. Edit pushes a pair and
 * redoes it, which moves the position past it. TakeLog empties the log and belongs between the
 * setup and the step under test wherever the setup's own entries are not part of the expectation.
 * Positions and lengths count pairs, including the marker pairs around a filled block.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CommandHistory.h"

namespace {

// Writes what it does and when it dies into a shared log, and answers the
// chaining flag it was given.
class LoggedCommand : public CommandItem_cls {
public:
    LoggedCommand(std::vector<std::string>& log, std::string name, bool chain = false)
        : log_(log), name_(std::move(name)), chain_(chain)
    {
    }
    ~LoggedCommand() override { log_.push_back("~" + name_); }
    bool Execute(bool undo) override
    {
        log_.push_back(name_ + (undo ? "(u)" : "(r)"));
        // True lets the history go on to the next command in the same direction, false ends the
        // run after this one.
        return chain_;
    }

private:
    // Held by reference because the destructor writes here too, so the vector has to outlive the
    // command.
    std::vector<std::string>& log_;
    std::string name_;
    bool chain_;
};

class CommandHistoryTest : public testing::Test {
protected:
    std::unique_ptr<CommandItem_cls> Cmd(const std::string& name, bool chain = false)
    {
        return std::make_unique<LoggedCommand>(log, name, chain);
    }
    // The editors' usual pattern: push the pair, then let the history run it.
    void Edit(const std::string& name, bool doChains = false, bool undoChains = false)
    {
        // doChains is answered on redo and undoChains on undo, so a pair can chain in one
        // direction and stop in the other.
        history.Push(Cmd("do" + name, doChains), Cmd("undo" + name, undoChains));
        history.Redo();
    }
    std::vector<std::string> TakeLog()
    {
        // Swapping empties the log in the same step that hands the entries out, so the next
        // comparison starts from nothing.
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log; // declared first: commands log into it while the history dies
    CommandHistory_cls history;
};

using Log = std::vector<std::string>;

TEST_F(CommandHistoryTest, PushDropsTheRedoTailDoBeforeUndoLowerIndexFirst)
{
    Edit("1");
    Edit("2");
    Edit("3");
    ASSERT_TRUE(history.Undo());
    // The position falls from 3 to 1, which makes pairs 2 and 3 the redo tail.
    ASSERT_TRUE(history.Undo());
    TakeLog();

    history.Push(Cmd("do4"), Cmd("undo4"));
    EXPECT_EQ(TakeLog(), (Log{"~do2", "~undo2", "~do3", "~undo3"}));
    EXPECT_EQ(history.GetLength(), 2);
    EXPECT_EQ(history.GetPosition(), 1) << "Push runs nothing and keeps the position";

    history.Redo();
    // The position already equals the length of 2 here, so this call must add nothing to the log.
    history.Redo();
    EXPECT_EQ(TakeLog(), (Log{"do4(r)"})) << "nothing is left to redo beyond the new pair";
    EXPECT_EQ(history.GetPosition(), 2);
}

TEST_F(CommandHistoryTest, UndoAtStartAnswersFalseAndRedoAtEndDoesNothing)
{
    EXPECT_FALSE(history.Undo());
    history.Redo();
    Edit("1");
    TakeLog();
    history.Redo();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(history.Undo());
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo1(u)"}));
    EXPECT_EQ(history.GetPosition(), 0);
}

TEST_F(CommandHistoryTest, ClosedBlockIsUndoneAndRedoneAsOneStep)
{
    Edit("0");
    history.BeginBlock();
    Edit("1");
    Edit("2");
    Edit("3");
    history.EndBlock();
    EXPECT_EQ(history.GetBlockDepth(), 0);
    // Edit 0, the opener, three edits and the closer are one pair each: 1 + 1 + 3 + 1 = 6.
    EXPECT_EQ(history.GetPosition(), 6);
    TakeLog();

    ASSERT_TRUE(history.Undo());
    // The markers are passed silently, as only LoggedCommand writes to the log.
    EXPECT_EQ(TakeLog(), (Log{"undo3(u)", "undo2(u)", "undo1(u)"}));
    EXPECT_EQ(history.GetPosition(), 1) << "stops before the opener pair, the edit before the block stays";
    EXPECT_EQ(history.GetBlockDepth(), 0);

    history.Redo();
    EXPECT_EQ(TakeLog(), (Log{"do1(r)", "do2(r)", "do3(r)"}));
    EXPECT_EQ(history.GetPosition(), 6) << "stops behind the closer pair";
    EXPECT_EQ(history.GetBlockDepth(), 0);
}

TEST_F(CommandHistoryTest, NestedBlockMovesWithTheOuterBlock)
{
    history.BeginBlock();
    Edit("1");
    history.BeginBlock();
    Edit("2");
    Edit("3");
    history.EndBlock();
    Edit("4");
    history.EndBlock();
    TakeLog();

    // Eight pairs lie behind the position: two openers, two closers and four edits. The inner
    // opener met on the way back must not end the walk; only the outer one does.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo4(u)", "undo3(u)", "undo2(u)", "undo1(u)"}));
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_FALSE(history.Undo());

    history.Redo();
    EXPECT_EQ(TakeLog(), (Log{"do1(r)", "do2(r)", "do3(r)", "do4(r)"}));
    EXPECT_EQ(history.GetPosition(), history.GetLength());
    EXPECT_EQ(history.GetBlockDepth(), 0);
}

TEST_F(CommandHistoryTest, EmptyBlockLeavesThePositionWhereItWas)
{
    // At the very start, after an edit, and nested inside an open block.
    history.BeginBlock();
    // Nothing was pushed since BeginBlock, so the position returns to where the block began.
    history.EndBlock();
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_EQ(history.GetBlockDepth(), 0);
    EXPECT_FALSE(history.Undo()) << "the empty block is no undo step";

    Edit("1");
    history.BeginBlock();
    history.EndBlock();
    EXPECT_EQ(history.GetPosition(), 1);

    history.BeginBlock();
    Edit("2");
    history.BeginBlock();
    history.EndBlock();
    EXPECT_EQ(history.GetBlockDepth(), 1);
    history.EndBlock();
    EXPECT_EQ(history.GetBlockDepth(), 0);
    TakeLog();

    // The inner empty block added nothing to the position, so edit 1, the opener, edit 2 and the
    // closer make it 4, and this undo goes back to 1.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo2(u)"}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo1(u)"}));
    EXPECT_EQ(history.GetPosition(), 0);

    // The markers of the removed block sat in the redo tail; the next push drops them.
    Edit("3");
    EXPECT_EQ(history.GetLength(), 1);
}

TEST_F(CommandHistoryTest, AnEmptyBlockKeepsTheRedoTailAndAFilledOneDropsIt)
{
    Edit("1");
    Edit("2");
    Edit("3");
    history.Undo();
    history.Undo();
    TakeLog();

    // A dialog closed without a change, nested groups included.
    history.BeginBlock();
    history.BeginBlock();
    history.EndBlock();
    history.EndBlock();
    EXPECT_EQ(TakeLog(), Log{}) << "nothing of the tail is deleted";
    // The tail of two pairs is back behind the position, 1 + 2 = 3, so both redos below can still
    // run it.
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_EQ(history.GetLength(), 3);
    history.Redo();
    history.Redo();
    EXPECT_EQ(TakeLog(), (Log{"do2(r)", "do3(r)"}));

    history.Undo();
    history.Undo();
    history.BeginBlock();
    // The log is emptied after BeginBlock, so the deletions expected below must come from the push
    // inside Edit and not from opening the block.
    TakeLog();
    Edit("4");
    EXPECT_EQ(TakeLog(), (Log{"~do2", "~undo2", "~do3", "~undo3", "do4(r)"}));
    history.EndBlock();
    EXPECT_EQ(history.GetLength(), 4) << "do1, opener, do4, closer";
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo4(u)"}));
    EXPECT_EQ(history.GetPosition(), 1);
}

TEST_F(CommandHistoryTest, ChainingCommandsRunUntilOneAnswersFalse)
{
    Edit("0");
    // Undo answers: pair 1 ends the run, pairs 2 and 3 chain on; redo the other way round.
    Edit("1", true, false);
    // do2 answers true while it is the last pair, so the redo inside Edit must also stop when it
    // reaches the end of the history.
    Edit("2", true, true);
    Edit("3", false, true);
    TakeLog();

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo3(u)", "undo2(u)", "undo1(u)"}));
    // undo1 still runs before its false ends the walk, so the position goes from 4 to 1 and edit 0
    // stays done.
    EXPECT_EQ(history.GetPosition(), 1);

    history.Redo();
    EXPECT_EQ(TakeLog(), (Log{"do1(r)", "do2(r)", "do3(r)"}));
    EXPECT_EQ(history.GetPosition(), 4);
}

TEST_F(CommandHistoryTest, AppendKeepsTheTailAndRedoRunsOnlyTheNewPair)
{
    Edit("1");
    history.Append(Cmd("do2"), Cmd("undo2"));
    history.Redo();
    // The do1 entry comes from Edit, as the log was not emptied in between; Append itself neither
    // runs nor deletes a command.
    EXPECT_EQ(TakeLog(), (Log{"do1(r)", "do2(r)"}));
    EXPECT_EQ(history.GetLength(), 2);
    EXPECT_EQ(history.GetPosition(), 2);
}

TEST_F(CommandHistoryTest, AdvanceMovesWithoutExecuting)
{
    history.Push(Cmd("do1"), Cmd("undo1"));
    // Takes the place of Redo: the pair counts as done although do1 never ran.
    history.Advance();
    EXPECT_EQ(history.GetPosition(), 1);
    history.Advance();
    EXPECT_EQ(history.GetPosition(), 1) << "nothing to advance over";

    history.BeginBlock();
    history.Push(Cmd("do2"), Cmd("undo2"));
    history.Advance();
    EXPECT_EQ(history.GetPosition(), history.GetLength());
    history.EndBlock();
    EXPECT_TRUE(TakeLog().empty()) << "no edit command ran";

    // Pairs that were advanced over are undone like executed ones, and the block around pair 2 is
    // crossed in one step.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo2(u)"}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TakeLog(), (Log{"undo1(u)"}));
}

TEST_F(CommandHistoryTest, FlagsAreReadBehindThePosition)
{
    Edit("1");
    history.BeginBlock();
    // The argument counts back from the position: 1 is the pair just before it, here the opener,
    // and 2 is edit 1.
    EXPECT_EQ(history.GetDoFlags(1), CommandItem_cls::kBlockOpener);
    // Going backwards, the opener pair is where the block ends, so its undo side carries the
    // closer flag. The closer pair mirrors this further down.
    EXPECT_EQ(history.GetUndoFlags(1), CommandItem_cls::kBlockCloser);
    EXPECT_EQ(history.GetDoFlags(2), 0) << "an ordinary command";
    EXPECT_EQ(history.GetDoFlags(0), 0);
    EXPECT_EQ(history.GetDoFlags(3), 0) << "beyond the position";

    auto coloured = Cmd("do2");
    // The flags have to be set before Push, because the pointer is moved away there.
    coloured->flags = CommandItem_cls::kColourRefresh | CommandItem_cls::kReloadCustomColour;
    history.Push(std::move(coloured), Cmd("undo2"));
    history.Redo();
    history.EndBlock();
    EXPECT_EQ(history.GetDoFlags(1), CommandItem_cls::kBlockCloser);
    EXPECT_EQ(history.GetUndoFlags(1), CommandItem_cls::kBlockOpener);
    EXPECT_EQ(history.GetDoFlags(2), 12);
}

TEST_F(CommandHistoryTest, ClearDeletesEveryPairInOrderButKeepsTheBlockDepth)
{
    Edit("1");
    Edit("2");
    history.Undo();
    history.BeginBlock();
    TakeLog();

    history.Clear();
    EXPECT_EQ(TakeLog(), (Log{"~do1", "~undo1", "~do2", "~undo2"})) << "the open block set pair 2 aside";
    EXPECT_EQ(history.GetLength(), 0);
    EXPECT_EQ(history.GetPosition(), 0);
    // Only the pairs go; the EndBlock that answers the BeginBlock above is still outstanding.
    EXPECT_EQ(history.GetBlockDepth(), 1);
    EXPECT_FALSE(history.Undo());
}

TEST_F(CommandHistoryTest, DestroyingTheHistoryDeletesEveryCommand)
{
    {
        // The inner scope ends the history's life before the log is read, while the fixture's log
        // lives on and takes the destructor entries. Nothing was redone, so both pairs are deleted
        // from beyond the position.
        CommandHistory_cls local;
        local.Push(Cmd("do1"), Cmd("undo1"));
        local.Append(Cmd("do2"), Cmd("undo2"));
    }
    EXPECT_EQ(TakeLog(), (Log{"~do1", "~undo1", "~do2", "~undo2"}));
}

} // namespace
