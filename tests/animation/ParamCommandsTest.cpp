/*
 * Checks that edits of an animated parameter's keys reach the command history as whole steps, for
 * a parameter alone and for a linked pair. The usual path is to set the frame count, fill in keys
 * with calls that bypass the history, take a snapshot with StateOf, run an edit, then undo and
 * redo it and compare snapshots. The frame count decides what counts as the same frame, so each
 * test's key times have to be read together with it. Tables of named edits share one checking
 * loop, which resets the animation context before each case so that the history starts empty.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AnimationFixture.h"
#include "core/ParamCommands.h"
#include "support/RecordingPresenter.h"

namespace {

using ParamCommands = AnimationTest;

// Three keys at frames 0, 3 and 6 of 10 on a three-component parameter,
// keys 1 and 2 selected, time-dependent.
void FillThreeKeys(Parameter_cls& p, double offset)
{
    p.SetTimeDependentFlag(true);
    for (int k = 0; k < 3; ++k) {
        // With offset 1 the keys hold (1, 1, 0), (2, -1, 1) and (3, -3, 2). No two keys are alike,
        // so a swapped or lost key shows up in a snapshot.
        const double values[3] = {offset + k, offset - 2.0 * k, offset * k};
        p.InsertKey(0.3 * k, values, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    }
    // Gives the edits that work on selected keys something to do; key 0 stays unselected so that
    // it can serve as a target.
    p.SetKeySelected(1, true);
    p.SetKeySelected(2, true);
}

// An edit under test. It is run on the lead parameter only, and a partner is reached solely
// through the link between the two.
struct Edit {
    const char* name;
    std::function<void(Parameter_cls&)> run;
};

std::vector<Edit> AllEdits()
{
    // Static, so that the lambdas below can use it without capturing it and it is still there when
    // they run after this function has returned.
    static const double kValues[3] = {7.0, 8.0, 9.0};
    // The times are chosen against keys on frames 0, 3 and 6. SetKeyAt(0.5) meets a free frame and
    // SetKeyAt(0.3) an existing key. MoveKey(1, 0.1) goes from frame 3 to the free frame 4 and
    // returns 1, while MoveKey(1, 0.3) lands on frame 6 and returns 3 for a merge.
    // MoveSelectedKeys(-0.3) sends frame 3 onto frame 0.
    return {
        {"SetKeyAt adds", [](Parameter_cls& p) { p.SetKeyAt(0.5, kValues); }},
        {"SetKeyAt overwrites", [](Parameter_cls& p) { p.SetKeyAt(0.3, kValues); }},
        {"SetKeyAt from the curve", [](Parameter_cls& p) { p.SetKeyAt(0.8); }},
        {"CommitValue",
         [](Parameter_cls& p) {
             // CommitValue without arguments stores at the current time. The value is evaluated
             // there first and then changed in one component, because an unchanged value would not
             // be stored.
             SetCurrentTime(0.9);
             p.Evaluate(0.9);
             p.GetValue()[1] += 5.0;
             ASSERT_TRUE(p.CommitValue());
         }},
        {"ReplaceKey with a partner key",
         [](Parameter_cls& p) {
             KeyFrame_cls key(3);
             key.Set(0.4, KeyFrameType::LINEAR, kValues, nullptr, nullptr, false);
             KeyFrame_cls partnerKey;
             // Without a partner the second key stays default-constructed, which stands for no
             // partner key.
             if (p.GetPartner()) partnerKey = key;
             p.ReplaceKey(key, partnerKey);
         }},
        {"DeleteKeyAt", [](Parameter_cls& p) { ASSERT_TRUE(p.DeleteKeyAt(0.3)); }},
        {"DeleteSelectedKeys", [](Parameter_cls& p) { ASSERT_TRUE(p.DeleteSelectedKeys()); }},
        {"MoveKey to a free frame", [](Parameter_cls& p) { ASSERT_EQ(p.MoveKey(1, 0.1), 1); }},
        {"MoveKey merging", [](Parameter_cls& p) { ASSERT_EQ(p.MoveKey(1, 0.3), 3); }},
        {"MoveSelectedKeys forward", [](Parameter_cls& p) { ASSERT_TRUE(p.MoveSelectedKeys(0.2)); }},
        {"MoveSelectedKeys back with a merge", [](Parameter_cls& p) { ASSERT_TRUE(p.MoveSelectedKeys(-0.3)); }},
        // Each key moves as its own step; the scene time brackets the rows.
        {"RescaleKeyTimes up in the caller's block",
         [](Parameter_cls& p) {
             // The caller's block binds the separate moves together. It must be closed again
             // within the edit, since the check that follows expects a block depth of 0.
             GetCommandHistory().BeginBlock();
             p.RescaleKeyTimes(1.5);
             GetCommandHistory().EndBlock();
         }},
        {"RescaleKeyTimes down in the caller's block",
         [](Parameter_cls& p) {
             GetCommandHistory().BeginBlock();
             p.RescaleKeyTimes(0.5);
             GetCommandHistory().EndBlock();
         }},
        {"SetConstant", [](Parameter_cls& p) { p.SetConstant(kValues); }},
        {"SetTimeDependent off",
         [](Parameter_cls& p) {
             // Evaluated first, so that the parameter holds a value from between two keys when the
             // switch is made.
             p.Evaluate(0.4);
             p.SetTimeDependent(false);
         }},
        {"AssignUndoable",
         [](Parameter_cls& p) {
             // The source is destroyed at the end of this lambda, before undo and redo run, so the
             // history has to hold copies of its keys and not refer to it.
             Parameter_cls source(3, p.GetName());
             FillThreeKeys(source, 40.0);
             p.AssignUndoable(source);
         }},
        {"SetSelectedKeysType", [](Parameter_cls& p) { p.SetSelectedKeysType(KeyFrameType::STEP); }},
        {"ApplyGizmoToSelectedKeys",
         [](Parameter_cls& p) {
             // A scale of 1 in all components leaves the displacement as the sole change.
             const double move[3] = {0.5, 0.25, -1.0};
             const double scale[3] = {1.0, 1.0, 1.0};
             p.ApplyGizmoToSelectedKeys(move, scale, 1);
         }},
        {"PasteKeysText",
         [](Parameter_cls& p) {
             // The text starts with the name of the parameter it is meant for, so it is built from
             // the name of the one being edited.
             p.PasteKeysText(wxT("Parameter_") + p.GetName() + wxT("\ndimension 3\nitemnum 2\n") +
                                 wxT("0.1 3 0 1 2 3 0 0 0 0 0 0\n0.2 3 4 4 5 6 0 0 0 0 0 0\n"),
                             0.6);
         }},
    };
}

// Every edit is one step: one undo restores the exact keys it found (of both
// parameters when there is a partner), one redo brings its result back.
void CheckOneStepEach(bool withPartner)
{
    for (const Edit& edit : AllEdits()) {
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        // Fresh parameters for each edit, so that no edit starts from what the previous one left
        // behind.
        Parameter_cls lead(3, wxT("CamPos"));
        Parameter_cls top(3, wxT("CamTop"));
        FillThreeKeys(lead, 1.0);
        // The other offset gives the second parameter values of its own, such as (10, 10, 0) for
        // key 0 against (1, 1, 0). Keys restored into the wrong one of the two would be noticed.
        FillThreeKeys(top, 10.0);
        if (withPartner) Parameter_cls::LinkPartner(lead, top);

        const KeyState leadBefore = StateOf(lead);
        const KeyState topBefore = StateOf(top);
        edit.run(lead);
        const KeyState leadAfter = StateOf(lead);
        const KeyState topAfter = StateOf(top);
        CommandHistory_cls& history = GetCommandHistory();
        SCOPED_TRACE(std::string(edit.name) + (withPartner ? " with a partner" : " alone"));
        // Guards the checks below: an edit that did nothing would pass all comparisons of before
        // and after.
        ASSERT_NE(leadAfter, leadBefore) << "the edit changed nothing";
        // Without a link the second parameter must not be touched, even though it has keys at the
        // same times.
        if (!withPartner) EXPECT_EQ(topAfter, topBefore);
        // Compared with the length instead of 1, because an edit may consist of several commands
        // in a block.
        EXPECT_EQ(history.GetPosition(), history.GetLength());
        EXPECT_EQ(history.GetBlockDepth(), 0);

        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(history.GetPosition(), 0) << "one undo takes the whole edit";
        EXPECT_EQ(StateOf(lead), leadBefore);
        EXPECT_EQ(StateOf(top), topBefore);

        history.Redo();
        EXPECT_EQ(history.GetPosition(), history.GetLength()) << "one redo takes the whole edit";
        EXPECT_EQ(StateOf(lead), leadAfter);
        EXPECT_EQ(StateOf(top), topAfter);
        EXPECT_EQ(history.GetBlockDepth(), 0);
        // The edits are all valid ones, so none of the runs, backwards or forwards, may report a
        // problem.
        EXPECT_TRUE(vxtest::Ui().Messages().empty());
    }
}

TEST_F(ParamCommands, EveryEditIsOneUndoAndOneRedoStep) { CheckOneStepEach(false); }

TEST_F(ParamCommands, EveryEditOfAPartneredParameterIsOneStepForBoth) { CheckOneStepEach(true); }

TEST_F(ParamCommands, SetKeyAtAddsOrOverwritesWithinHalfAFrame)
{
    // Ten frames make a step of 0.1, so half a frame is 0.05. The time 0.2 is free, while 0.54
    // lies 0.04 from the key at 0.5 and counts as that key.
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.5, 5.0}}, KeyFrameType::LINEAR);
    p.SetTimeDependentFlag(true);

    const double added = 2.0;
    p.SetKeyAt(0.2, &added);
    ASSERT_EQ(p.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.2);
    EXPECT_EQ(p.GetKey(1)->type, KeyFrameType::LINEAR) << "the new key takes the type governing its time";
    GetCommandHistory().Undo();
    EXPECT_EQ(p.GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.5) << "undo removed exactly the new key";
    GetCommandHistory().Redo();
    EXPECT_DOUBLE_EQ(p.GetKeyValues(1)[0], 2.0);

    // Index 2 is the key at 0.5, as the redone key at 0.2 stands before it.
    p.SetKeySelected(2, true);
    const double replaced = 9.0;
    p.SetKeyAt(0.54, &replaced);
    ASSERT_EQ(p.GetKeyCount(), 3) << "a key within half a frame is overwritten";
    EXPECT_DOUBLE_EQ(p.GetKeyValues(2)[0], 9.0);
    GetCommandHistory().Undo();
    EXPECT_DOUBLE_EQ(p.GetKeyValues(2)[0], 5.0);
    EXPECT_DOUBLE_EQ(p.GetKeyTime(2), 0.5);
    EXPECT_TRUE(p.GetKey(2)->selected) << "the old key comes back with its selection";
}

TEST_F(ParamCommands, CommitValueStoresOnlyAChangedValueAndKeepsTheSelection)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {1.0, 10.0}}, KeyFrameType::LINEAR);
    p.SetTimeDependentFlag(true);
    p.SetKeySelected(1, true);
    SetCurrentTime(0.5);

    // Puts the curve's value at 0.5, which is 5, into the current value, so there is no difference
    // to commit.
    p.Evaluate(0.5);
    EXPECT_FALSE(p.CommitValue()) << "an unchanged value stores nothing";
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
    // A negative time stands for the current time, here 0.5. With force on, the unchanged 5
    // becomes a key between the other two.
    EXPECT_TRUE(p.CommitValue(-1.0, true));
    EXPECT_EQ(p.GetKeyCount(), 3) << "force stores the curve's value";

    // Changes the current value at 0.5 but commits it to 1.0. The key at 1.0 is then overwritten,
    // so there are still three keys and index 2 is the one to look at.
    p.GetValue()[0] = 42.0;
    EXPECT_TRUE(p.CommitValue(1.0));
    EXPECT_DOUBLE_EQ(p.GetKeyValues(2)[0], 42.0);
    EXPECT_TRUE(p.GetKey(2)->selected);
    EXPECT_DOUBLE_EQ(p.GetValue()[0], 42.0) << "the value is evaluated again afterwards";

    // Time dependence was never switched on here, so the 0.7 passed below is not used as the key's
    // time.
    Parameter_cls constant(1, wxT("C"));
    const double one = 1.0;
    constant.ClearKeys(&one);
    constant.GetValue()[0] = 3.0;
    EXPECT_TRUE(constant.CommitValue(0.7)) << "a constant parameter is keyed at time 0";
    ASSERT_EQ(constant.GetKeyCount(), 1);
    EXPECT_EQ(constant.GetKeyTime(0), 0.0);
    EXPECT_DOUBLE_EQ(constant.GetKeyValues(0)[0], 3.0);
}

TEST_F(ParamCommands, DeletingTheOnlyKeyMovesItToTimeZero)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.4, 1.0}}, KeyFrameType::LINEAR);
    // The result is false although the parameter changed: a parameter always keeps a key, so this
    // one goes to time 0 instead of away.
    EXPECT_FALSE(p.DeleteKeyAt(0.4));
    ASSERT_EQ(p.GetKeyCount(), 1);
    EXPECT_EQ(p.GetKeyTime(0), 0.0);
    EXPECT_EQ(GetCommandHistory().GetLength(), 1) << "the move is an undo step of its own";
    EXPECT_FALSE(p.DeleteKeyAt(0.9)) << "no key there";
    EXPECT_FALSE(p.DeleteKeyAt(0.0));
    EXPECT_EQ(GetCommandHistory().GetLength(), 1) << "a key already at 0 changes nothing";
}

// Every key change is a command: when the last key is left it moves to time 0
// within the same step, so one undo brings back every key where it stood.
TEST_F(ParamCommands, DeletingEveryKeyIsUndoneAndRedoneWhole)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> keys; // time, value; all selected
        // Its result is ignored by the loop, since deleting the only key reports false even though
        // it moves that key.
        std::function<bool(Parameter_cls&)> erase;
        // The last key is the one that survives. Of the keys at 0.2 and 0.6 the one at 0.6
        // remains, now at time 0 and still with its value 6.
        double remainingValue;
    };
    const Case cases[] = {
        {"delete selected keys, every key selected", {{0.2, 2.0}, {0.6, 6.0}},
         [](Parameter_cls& p) { return p.DeleteSelectedKeys(); }, 6.0},
        {"delete the only key", {{0.4, 4.0}}, [](Parameter_cls& p) { return p.DeleteKeyAt(0.4); }, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        Parameter_cls p(1, wxT("P"));
        p.SetTimeDependentFlag(true);
        for (const auto& [time, value] : c.keys) p.InsertKey(time, &value, KeyFrameType::LINEAR, nullptr, nullptr);
        for (int32_t i = 0; i < p.GetKeyCount(); ++i) p.SetKeySelected(i, true);
        // Taken after the selection was made, so the undo has to bring back the selected flags as
        // well as times and values.
        const KeyState before = StateOf(p);

        c.erase(p);
        ASSERT_EQ(p.GetKeyCount(), 1);
        EXPECT_EQ(p.GetKeyTime(0), 0.0);
        EXPECT_EQ(p.GetKeyValues(0)[0], c.remainingValue);
        ExpectOneStepBothWays(p, before, StateOf(p));
        // The helper leaves the edit undone, so position 0 means that nothing of it remains before
        // the current point.
        EXPECT_EQ(GetCommandHistory().GetPosition(), 0) << "one step";
    }
}

// A partnered edit is one step even when only one of the two parameters has
// something to change: undo and redo stop at the user's steps on either side.
TEST_F(ParamCommands, PartneredEditNeverRunsIntoTheNeighbouringSteps)
{
    // The cases are lopsided on purpose: in several of them one of the linked parameters has
    // nothing to change. The step must still have a definite beginning and end, or an undo would
    // run on into a neighbouring step or stop halfway.
    struct Case {
        const char* name;
        std::vector<double> leadKeys, topKeys; // times, each key's value ten times its time
        int leadSelected, topSelected;         // -1: none
        std::function<void(Parameter_cls& lead, Parameter_cls& top)> edit;
    };
    const Case cases[] = {
        {"DeleteKeyAt where only the lead has the key", {0.0, 0.5}, {0.0}, -1, -1,
         [](Parameter_cls& lead, Parameter_cls&) { EXPECT_TRUE(lead.DeleteKeyAt(0.5)); }},
        {"DeleteKeyAt where only the partner has the key", {0.0, 0.8}, {0.0, 0.3}, -1, -1,
         [](Parameter_cls& lead, Parameter_cls&) { lead.DeleteKeyAt(0.3); }},
        {"SetSelectedKeysType where the partner lacks the selected key", {0.0, 0.5, 0.8}, {0.0, 0.5}, 2, -1,
         [](Parameter_cls& lead, Parameter_cls&) { lead.SetSelectedKeysType(KeyFrameType::STEP); }},
        {"SetSelectedKeysType where only the partner has a selected key", {0.0, 0.5}, {0.0, 0.5, 0.9}, -1, 2,
         [](Parameter_cls& lead, Parameter_cls&) { lead.SetSelectedKeysType(KeyFrameType::STEP); }},
        {"the top vector keyed on its own", {0.0, 0.5}, {0.0, 0.5}, -1, -1,
         [](Parameter_cls&, Parameter_cls& top) {
             const double value = 3.0;
             top.SetKeyAt(0.7, &value);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        Parameter_cls lead(1, wxT("CamPos"));
        Parameter_cls top(1, wxT("CamTop"));
        Parameter_cls other(1, wxT("Other"));
        Parameter_cls::LinkPartner(lead, top);
        // Times and values are tied together: a key at 0.5 holds 5 and one at 0.8 holds 8. The
        // keys go in without a trace in the history.
        for (auto [parameter, times] : {std::pair{&lead, &c.leadKeys}, std::pair{&top, &c.topKeys}}) {
            for (double time : *times) {
                const double value = time * 10;
                parameter->InsertKey(time, &value, KeyFrameType::LINEAR, nullptr, nullptr);
            }
        }
        // An index of -1 is passed on as it is and is expected to select nothing.
        lead.SetKeySelected(c.leadSelected, true);
        top.SetKeySelected(c.topSelected, true);
        const double zero = 0.0;
        other.ClearKeys(&zero);
        CommandHistory_cls& history = GetCommandHistory();

        const double one = 1.0;
        // A step on an unlinked parameter before the edit, matched by another at 0.9 after it.
        // They enclose the edit, so an undo or redo that goes too far changes this parameter and
        // is seen.
        other.SetKeyAt(0.1, &one);
        // Taken after the first step, not before it: this is how the parameter must look while the
        // edit is being undone and redone.
        const KeyState otherBefore = StateOf(other);
        const KeyState leadBefore = StateOf(lead);
        const KeyState topBefore = StateOf(top);
        c.edit(lead, top);
        const KeyState leadAfter = StateOf(lead);
        const KeyState topAfter = StateOf(top);
        ASSERT_TRUE(leadAfter != leadBefore || topAfter != topBefore) << "the edit changed nothing";
        other.SetKeyAt(0.9, &one);
        const KeyState otherAfter = StateOf(other);

        // The first undo may take back just the key at 0.9; the edit itself has to wait for the
        // second.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(StateOf(other), otherBefore);
        EXPECT_EQ(StateOf(lead), leadAfter) << "the later step alone";
        EXPECT_EQ(StateOf(top), topAfter);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(StateOf(lead), leadBefore);
        EXPECT_EQ(StateOf(top), topBefore);
        EXPECT_EQ(StateOf(other), otherBefore) << "the step before stays";
        // Moving forward must stop after the edit too. The key at 0.9 returns with the next redo,
        // not with this one.
        history.Redo();
        EXPECT_EQ(StateOf(lead), leadAfter);
        EXPECT_EQ(StateOf(top), topAfter);
        EXPECT_EQ(StateOf(other), otherBefore) << "the step after stays undone";
        history.Redo();
        EXPECT_EQ(StateOf(other), otherAfter);
        EXPECT_EQ(history.GetPosition(), history.GetLength());
    }
}

// The undo of an added key deletes the key that was added, also when another
// key stands exactly half a frame from it (where the half-open lookups meet).
TEST_F(ParamCommands, UndoOfANewKeyRemovesTheKeyWhereItLanded)
{
    struct Case {
        const char* name;
        double neighbour;
    };
    // Four frames: 0.5 +- 0.125 are exact in binary, so the neighbour lies
    // exactly half a frame away.
    const Case cases[] = {
        {"a key half a frame later", 0.625},
        {"a key half a frame earlier", 0.375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        SetFrameCount(4);
        Parameter_cls p(1, wxT("P"));
        // The neighbour's value 5 differs from the 3 that is added at 0.5. If undo picked the
        // wrong one of the two, the snapshot taken before would not match.
        AddKeys(p, {{0.0, 0.0}, {c.neighbour, 5.0}, {1.0, 10.0}}, KeyFrameType::LINEAR);
        p.SetTimeDependentFlag(true);
        const KeyState before = StateOf(p);

        const double added = 3.0;
        p.SetKeyAt(0.5, &added);
        ASSERT_EQ(p.GetKeyCount(), 4) << "half a frame away is no longer the same frame";
        ExpectOneStepBothWays(p, before, StateOf(p));
    }
}

// An edit that finds nothing to change pushes nothing, so the step the user
// undid before can still be redone.
TEST_F(ParamCommands, EditsThatChangeNothingKeepTheRedoHistory)
{
    struct Case {
        const char* name;
        std::function<void(Parameter_cls& lead)> edit;
    };
    // Captured by reference in the gizmo case, so it has to be declared before the table and live
    // as long as it.
    const double still[3] = {0.0, 0.0, 0.0};
    // Why they change nothing: the pasted text has dimension 2 for a parameter of three
    // components, 0.45 is more than half a frame (0.05) from the keys at 0.3 and 0.6, and a move
    // by 0.01 is less than half a frame.
    const Case cases[] = {
        {"DeleteSelectedKeys with nothing selected", [](Parameter_cls& lead) { EXPECT_FALSE(lead.DeleteSelectedKeys()); }},
        {"PasteKeysText whose keys are all skipped",
         [](Parameter_cls& lead) {
             lead.PasteKeysText(wxT("Parameter_CamPos\ndimension 2\nitemnum 2\n0.2 2 0 1 2 0 0 0 0\n"
                                    "0.2 2 0 1 2 0 0 0 0\nnonsense\nnonsense\n"),
                                0.5);
         }},
        {"ApplyGizmoToSelectedKeys with nothing selected",
         [&still](Parameter_cls& lead) { lead.ApplyGizmoToSelectedKeys(still, still, 1); }},
        {"DeleteKeyAt where neither has a key", [](Parameter_cls& lead) { EXPECT_FALSE(lead.DeleteKeyAt(0.45)); }},
        {"SetSelectedKeysType with nothing selected",
         [](Parameter_cls& lead) { lead.SetSelectedKeysType(KeyFrameType::STEP); }},
        {"MoveKey within its frame", [](Parameter_cls& lead) { EXPECT_EQ(lead.MoveKey(1, 0.01), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        Parameter_cls lead(3, wxT("CamPos"));
        Parameter_cls top(3, wxT("CamTop"));
        Parameter_cls::LinkPartner(lead, top);
        FillThreeKeys(lead, 1.0);
        FillThreeKeys(top, 10.0);
        // FillThreeKeys selects keys 1 and 2. They are deselected here, or the cases with nothing
        // selected would find something to edit.
        for (int32_t i = 0; i < 3; ++i) {
            lead.SetKeySelected(i, false);
            top.SetKeySelected(i, false);
        }
        Parameter_cls other(1, wxT("Other"));
        const double zero = 0.0;
        other.ClearKeys(&zero);
        // This step is undone below to leave a redo tail. Pushing any command after that would
        // discard the tail, which is how an edit that should have pushed nothing gives itself
        // away.
        other.SetKeyAt(0.5);
        const KeyState otherEdited = StateOf(other);
        CommandHistory_cls& history = GetCommandHistory();
        ASSERT_TRUE(history.Undo());
        const int32_t length = history.GetLength();
        const KeyState leadBefore = StateOf(lead);
        const KeyState topBefore = StateOf(top);

        c.edit(lead);
        EXPECT_EQ(StateOf(lead), leadBefore);
        EXPECT_EQ(StateOf(top), topBefore);
        // Position and length are both checked: an empty command pushed here would move the
        // position, and it would replace the tail even if the length came out the same.
        EXPECT_EQ(history.GetPosition(), 0);
        EXPECT_EQ(history.GetLength(), length) << "the redo tail is untouched";
        history.Redo();
        EXPECT_EQ(StateOf(other), otherEdited);
    }
}

TEST_F(ParamCommands, DeletedKeyOffTheFrameGridComesBackAtItsOwnTime)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.33, 3.0}}, KeyFrameType::LINEAR);
    // The key at 0.33 is found from 0.3, because 0.03 is less than half a frame. Undo must use the
    // key's own time and not the one asked for.
    ASSERT_TRUE(p.DeleteKeyAt(0.3));
    GetCommandHistory().Undo();
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.33);
}

TEST_F(ParamCommands, MoveKeyOntoAnotherKeyMergesIntoItsExactTime)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.2, 1.0}, {0.502, 2.0}}, KeyFrameType::LINEAR);
    const KeyState before = StateOf(p);

    // 0.2 + 0.3 gives 0.5, which is 0.002 from the key at 0.502 and so on the same frame. The
    // return value 3 marks the merge, against 1 for a plain move and 0 for none.
    EXPECT_EQ(p.MoveKey(1, 0.3), 3);
    ASSERT_EQ(p.GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.502) << "the merged key takes the other key's exact time";
    EXPECT_DOUBLE_EQ(p.GetKeyValues(1)[0], 1.0) << "and the moved key's values";
    EXPECT_TRUE(p.GetKey(1)->selected);

    GetCommandHistory().Undo();
    EXPECT_EQ(StateOf(p), before);
}

TEST_F(ParamCommands, MoveKeyThatStaysOnItsFramePushesNothing)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.3, 1.0}, {1.0, 2.0}}, KeyFrameType::LINEAR);
    EXPECT_EQ(p.MoveKey(1, 0.04), 0) << "less than half a frame";
    // 1.0 + 0.5 is held at 1.0, the end of the scene, so the key would land where it already
    // stands.
    EXPECT_EQ(p.MoveKey(2, 0.5), 0) << "past the end onto its own time";
    EXPECT_EQ(p.MoveKey(7, 0.5), 0) << "no such key";
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
}

TEST_F(ParamCommands, MovingAKeyOffTheGridOntoItsOwnFrameKeepsIt)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.53, 1.0}}, KeyFrameType::LINEAR);
    // The target 0.53 - 0.03 = 0.5 lies within half a frame of the moving key itself. The search
    // for a key to merge with has to leave that one out, or the key would be lost.
    EXPECT_EQ(p.MoveKey(1, -0.03), 1);
    ASSERT_EQ(p.GetKeyCount(), 2) << "a key never merges with itself";
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.5);
    GetCommandHistory().Undo();
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.53);
}

TEST_F(ParamCommands, MoveKeyMovesThePartnersKeyAtTheSameTimeOnly)
{
    SetFrameCount(10);
    Parameter_cls lead(1, wxT("CamPos"));
    Parameter_cls top(1, wxT("CamTop"));
    Parameter_cls::LinkPartner(lead, top);
    AddKeys(lead, {{0.0, 0.0}, {0.2, 1.0}, {0.4, 2.0}}, KeyFrameType::LINEAR);
    AddKeys(top, {{0.0, 0.0}, {0.4, 5.0}}, KeyFrameType::LINEAR);

    // The partner's key is found by its time, 0.4, and not by the index 2, which the partner does
    // not have. Both go to 0.7.
    EXPECT_EQ(lead.MoveKey(2, 0.3), 1);
    EXPECT_DOUBLE_EQ(top.GetKeyTime(1), 0.7) << "the partner's key at 0.4 went along";
    EXPECT_DOUBLE_EQ(top.GetKeyTime(0), 0.0);

    const KeyState topBefore = StateOf(top);
    // Moves the lead's key from 0.2 to 0.3. The partner now has keys at 0 and 0.7, neither of them
    // near 0.2.
    EXPECT_EQ(lead.MoveKey(1, 0.1), 1);
    EXPECT_EQ(StateOf(top), topBefore) << "the partner has no key at 0.2: nothing of it moves";
    GetCommandHistory().Undo();
    EXPECT_DOUBLE_EQ(lead.GetKeyTime(1), 0.2);
}

TEST_F(ParamCommands, MoveSelectedKeysThatCannotMoveLeaveTheHistoryAlone)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {1.0, 1.0}}, KeyFrameType::LINEAR);
    const double edited = 5.0;
    p.SetKeyAt(0.5, &edited);
    GetCommandHistory().Undo(); // leaves a redo tail that must survive

    EXPECT_FALSE(p.MoveSelectedKeys(0.3)) << "nothing selected";
    p.SetKeySelected(1, true);
    // 1.0 + 0.3 is held at 1.0, so the selection has no room to move and nothing may be pushed.
    EXPECT_FALSE(p.MoveSelectedKeys(0.3)) << "the selected key already stands at 1";
    EXPECT_FALSE(p.MoveSelectedKeys(0.04)) << "less than half a frame";
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);
    GetCommandHistory().Redo();
    EXPECT_EQ(p.GetKeyCount(), 3) << "the redo tail is still there";
}

TEST_F(ParamCommands, RescaleKeyTimesSnapsToFramesAndKeepsTimeZero)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.2, 1.0}, {0.4, 2.0}}, KeyFrameType::LINEAR);
    // Doubling sends the key at 0.2 to 0.4, where the next key stands until it has gone on to 0.8.
    // The later key has to move first, or the two would merge and three keys would become two.
    p.RescaleKeyTimes(2.0);
    EXPECT_EQ(StateOf(p).times, (std::vector<double>{0.0, 0.4, 0.8}));
    // Back down, 0.4 becomes 0.1 and 0.8 becomes 0.2. Key 0 stays at 0, as any factor leaves it
    // there.
    p.RescaleKeyTimes(0.25);
    ASSERT_EQ(p.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(p.GetKeyTime(1), 0.1);
    EXPECT_DOUBLE_EQ(p.GetKeyTime(2), 0.2);
}

TEST_F(ParamCommands, SetTimeDependentKeepsTheShownValueAsTheOneKey)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0.0}, {0.2, 2.0}, {0.4, 4.0}, {0.6, 6.0}, {0.8, 8.0}}, KeyFrameType::LINEAR);
    const KeyState before = StateOf(p);
    ASSERT_FALSE(p.IsTimeDependent());
    p.Evaluate(0.5); // with time dependence off the first key shows
    // The curve would give 5 at 0.5, but the value shown is that of the first key, 0. That shown
    // value is what must survive as the single key.
    p.SetTimeDependent(true);
    ASSERT_EQ(p.GetKeyCount(), 1);
    EXPECT_EQ(p.GetKeyTime(0), 0.0);
    EXPECT_DOUBLE_EQ(p.GetKeyValues(0)[0], 0.0);
    EXPECT_TRUE(p.IsTimeDependent());

    GetCommandHistory().Undo();
    EXPECT_EQ(StateOf(p), before) << "five keys back, time dependence off";
    GetCommandHistory().Redo();
    // The keys and the time-dependence flag change together, so undo and redo have to carry both
    // in one step.
    EXPECT_TRUE(p.IsTimeDependent());
    EXPECT_EQ(p.GetKeyCount(), 1);
}

// A state restored by undo or redo never brings back a link to a parameter
// that is gone: the camera's top vector of a closed scene is freed while the
// history still holds the snapshot taken with it.
TEST_F(ParamCommands, StateRestoredAfterThePartnerDiedLinksToNothing)
{
    SetFrameCount(10);
    Parameter_cls lead(3, wxT("CamPos"));
    const double values[3] = {1, 2, 3};
    lead.ClearKeys(values);
    lead.SetTimeDependentFlag(true);
    {
        // Lives only to the end of this block, while the history goes on holding the step made in
        // it.
        Parameter_cls top(3, wxT("CamTop"));
        top.ClearKeys(values);
        Parameter_cls::LinkPartner(lead, top);
        const double moved[3] = {4, 5, 6};
        // Pushed while the two are linked, so the state kept for undo was taken from a parameter
        // with a partner.
        lead.SetConstant(moved);
    }
    ASSERT_EQ(lead.GetPartner(), nullptr);
    CommandHistory_cls& history = GetCommandHistory();

    // The lead's values must come back, from 4 to 1 in the first component, but the link that
    // belonged to that state must not.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(lead.GetKeyValues(0)[0], 1.0);
    EXPECT_EQ(lead.GetPartner(), nullptr) << "undo restored a link to a freed parameter";
    history.Redo();
    EXPECT_EQ(lead.GetKeyValues(0)[0], 4.0);
    EXPECT_EQ(lead.GetPartner(), nullptr);
    lead.SetKeyAt(0.5); // would key the freed partner's curve
    // The keys at 0 and 0.5. The new key was stored on the lead alone.
    EXPECT_EQ(lead.GetKeyCount(), 2);
}

// Replacing a parameter's whole state by another's keeps each end of every
// pairing pointing at the other, whichever of the two has a partner.
TEST_F(ParamCommands, AssignUndoableKeepsBothEndsOfEveryPairing)
{
    struct Case {
        const char* name;
        bool targetPaired, sourcePaired;
    };
    const Case cases[] = {
        {"both paired", true, true},
        {"only the source paired", false, true},
        {"only the target paired", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        // The targets and sources have the same names and dimensions but different offsets, so the
        // values show whose keys were taken over, and the addresses show whose links.
        Parameter_cls target(3, wxT("CamPos")), targetTop(3, wxT("CamTop"));
        Parameter_cls source(3, wxT("CamPos")), sourceTop(3, wxT("CamTop"));
        FillThreeKeys(target, 1.0);
        FillThreeKeys(targetTop, 10.0);
        FillThreeKeys(source, 40.0);
        FillThreeKeys(sourceTop, 50.0);
        if (c.targetPaired) Parameter_cls::LinkPartner(target, targetTop);
        if (c.sourcePaired) Parameter_cls::LinkPartner(source, sourceTop);
        // Links are looked at from both ends: GetPartner on the lead and GetPartnerOf on the top
        // parameter. The expected answer is the same after the edit, after undo and after redo, as
        // assigning a state transfers keys and not pairings.
        auto checkLinks = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(target.GetPartner(), c.targetPaired ? &targetTop : nullptr);
            EXPECT_EQ(targetTop.GetPartnerOf(), c.targetPaired ? &target : nullptr);
            EXPECT_EQ(source.GetPartner(), c.sourcePaired ? &sourceTop : nullptr);
            EXPECT_EQ(sourceTop.GetPartnerOf(), c.sourcePaired ? &source : nullptr);
        };
        const KeyState before = StateOf(target);

        target.AssignUndoable(source);
        EXPECT_EQ(StateOf(target).values, StateOf(source).values);
        checkLinks("after the edit");
        const KeyState after = StateOf(target);
        CommandHistory_cls& history = GetCommandHistory();
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(StateOf(target), before);
        checkLinks("after undo");
        history.Redo();
        EXPECT_EQ(StateOf(target), after);
        checkLinks("after redo");
        // The first undo left from the state the edit made, this one leaves from the state redo
        // made; the links must hold on both ways.
        ASSERT_TRUE(history.Undo());
        checkLinks("after a second undo");
    }
}

TEST_F(ParamCommands, ColourRefreshBitsOnlyOnColourKeyCommands)
{
    Parameter_cls colour(4, wxT("Color"));
    // Has the same dimension and gets the same values as the colour parameter, which leaves the
    // name as what decides the refresh bits.
    Parameter_cls light(4, wxT("Light"));
    const double values[4] = {1, 2, 3, 4};
    constexpr int32_t kBits = CommandItem_cls::kColourRefresh | CommandItem_cls::kReloadCustomColour;
    // The commands are built just to read their flags and are dropped again without going into the
    // history.
    EXPECT_EQ(ComParamSetKey_cls(&colour, 0.5, values, nullptr, nullptr, KeyFrameType::LINEAR).flags, kBits);
    EXPECT_EQ(ComParamSetKey_cls(&light, 0.5, values, nullptr, nullptr, KeyFrameType::LINEAR).flags, 0);
    // Not every command on the colour parameter carries the bits: clearing the keys and switching
    // time dependence have none.
    EXPECT_EQ(ComParamClearKey_cls(&colour, values).flags, 0);
    EXPECT_EQ(ComParamDelKey_cls(&colour, 0).flags, kBits);
    EXPECT_EQ(ComParamMemento_cls(&colour).flags, kBits);
    EXPECT_EQ(ComParamSetTimeDependent_cls(&colour, true).flags, 0);
}

TEST_F(ParamCommands, KeyOfAnotherDimensionIsReportedNeverThrown)
{
    SetFrameCount(10);
    Parameter_cls p(3, wxT("P"));
    const double values[3] = {1, 2, 3};
    p.ClearKeys(values);
    const KeyState before = StateOf(p);

    // Two components for a parameter of three. Copying it as it is would leave the third component
    // without a value.
    KeyFrame_cls small(2);
    small.time = 0.5;
    EXPECT_NO_THROW(p.ReplaceKey(small, KeyFrame_cls()));
    EXPECT_EQ(GetCommandHistory().GetLength(), 0) << "refused before any command was built";
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].text, wxT("dimension discrepancy"));

    // A command that still meets one reports it and the history goes on.
    GetCommandHistory().Push(std::make_unique<ComParamOvwtKeyC_cls>(&p, 0, small),
                             std::make_unique<ComParamOvwtKeyC_cls>(&p, 0, small));
    EXPECT_NO_THROW(GetCommandHistory().Redo());
    EXPECT_NO_THROW(GetCommandHistory().Undo());
    // One message from the refused ReplaceKey, one from the redo command and one from the undo
    // command. The parameter is as before after all three.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 3u);
    EXPECT_EQ(StateOf(p), before);

    Parameter_cls lead(3, wxT("CamPos"));
    Parameter_cls top(2, wxT("CamTop"));
    Parameter_cls::LinkPartner(lead, top);
    // This key fits the lead, and the partner key passed below has three components where the top
    // has two. Both sizes are checked before anything is stored, so the lead gets no key either.
    KeyFrame_cls key(3);
    EXPECT_NO_THROW(lead.ReplaceKey(key, KeyFrame_cls(3)));
    EXPECT_EQ(lead.GetKeyCount(), 0);
    EXPECT_EQ(top.GetKeyCount(), 0) << "a partner key of the wrong size stops both";
}

} // namespace

namespace {

// A row of four frames (a step of 0.25) whose keys at 0.55 and 0.6 lie
// within half a frame of each other and of 0.5, as a shortened scene leaves
// them: key values 0, 11 and 12 (and their negatives, and twice them).
void FillCloseKeys(Parameter_cls& p, double scale)
{
    p.SetTimeDependentFlag(true);
    // Half a step is 0.125; the key at 0.55 is 0.05 from 0.5 and the one at 0.6 is 0.1 from it. A
    // search by time at 0.5 therefore has two candidates.
    for (const auto& [time, value] : {std::pair{0.0, 0.0}, std::pair{0.55, 11.0}, std::pair{0.6, 12.0}}) {
        const double values[3] = {scale * value, -scale * value, 2.0 * scale * value};
        // InsertKey stores at the exact time and does not merge with a key on the same frame,
        // which is what makes this row possible.
        p.InsertKey(time, values, KeyFrameType::LINEAR, nullptr, nullptr);
    }
}

using Keys = std::vector<std::pair<double, double>>;

// The keys of a row as (time, first component).
Keys TimesAndValues(const Parameter_cls& p)
{
    Keys keys;
    // One component is enough to tell the keys apart here. The test compares the rest through
    // StateOf snapshots.
    for (const KeyFrame_cls& key : p.GetKeys()) keys.emplace_back(key.time, key.values[0]);
    return keys;
}

KeyFrame_cls KeyOfFive(double time)
{
    static const double kFive[3] = {5.0, -5.0, 10.0};
    KeyFrame_cls key(3);
    key.Set(time, KeyFrameType::LINEAR, kFive, nullptr, nullptr, false);
    return key;
}

} // namespace

// When two keys fit the edited time, the edit, its undo and its redo must all mean the same one.
// The expected keys pin down which key the edit took, and two rounds of undo and redo show that
// the commands keep to it.
TEST_F(ParamCommands, KeyEditsAmongKeysWithinHalfAFrameUndoAndRedoExactly)
{
    struct Case {
        const char* what;
        bool partnered;
        std::function<void(Parameter_cls&)> edit;
        Keys leadAfter; // the keys the edit leaves on the edited row
    };
    static const double kFive[3] = {5.0, -5.0, 10.0};
    // What a store at 0.5 leaves: of the two keys within half a frame the later one, at 0.6, is
    // replaced. The new key sorts before the one at 0.55, so it takes index 1 although it replaced
    // index 2.
    const Keys overwriteLater = {{0.0, 0.0}, {0.5, 5.0}, {0.55, 11.0}};
    // Edits that go by time take the key at 0.6, and those that name a key take that one.
    // ReplaceKey with a final 1 replaces the key at 0.55, and the gizmo follows the selection and
    // raises its 11 to 12. MoveKey(2, 0.25) aims at 0.85, which is 3.4 steps of 0.25, and so lands
    // on frame 3 at 0.75.
    const Case cases[] = {
        {"Set Key at 0.5 takes the last key within half a frame", false,
         [](Parameter_cls& p) { p.SetKeyAt(0.5, kFive); }, overwriteLater},
        {"an overwrite by a key of its own time", false, [](Parameter_cls& p) { p.ReplaceKey(KeyOfFive(0.5), {}); },
         overwriteLater},
        {"the light dialog's commit at the current time", false,
         [](Parameter_cls& p) {
             // Writes straight into the current value, as a dialog or a manipulator does, so the
             // commit finds it different from the curve and stores it.
             std::copy(kFive, kFive + 3, p.GetValue());
             ASSERT_TRUE(p.CommitValue(0.5, false));
         },
         overwriteLater},
        {"the manipulator's commit of the current value", false,
         [](Parameter_cls& p) {
             SetCurrentTime(0.5);
             p.Evaluate(0.5);
             std::copy(kFive, kFive + 3, p.GetValue());
             ASSERT_TRUE(p.CommitValue(-1.0, false));
         },
         overwriteLater},
        {"the manipulator's drag of the selected key at 0.55", false,
         [](Parameter_cls& p) {
             p.SetKeySelected(1, true);
             const double move[3] = {1.0, 0.0, 0.0};
             const double scale[3] = {1.0, 1.0, 1.0};
             p.ApplyGizmoToSelectedKeys(move, scale, 1);
         },
         {{0.0, 0.0}, {0.55, 12.0}, {0.6, 12.0}}},
        {"the key dialog's OK on the key at 0.55 shown as frame 2", false,
         [](Parameter_cls& p) { p.ReplaceKey(KeyOfFive(0.5), {}, 0.0, 1); },
         {{0.0, 0.0}, {0.5, 5.0}, {0.6, 12.0}}},
        {"a move of the key at 0.6 by one frame", false, [](Parameter_cls& p) { ASSERT_EQ(p.MoveKey(2, 0.25), 1); },
         {{0.0, 0.0}, {0.55, 11.0}, {0.75, 12.0}}},
        {"Set Key on a row with a partner", true, [](Parameter_cls& p) { p.SetKeyAt(0.5, kFive); }, overwriteLater},
        {"an overwrite with the partner's key", true,
         [](Parameter_cls& p) { p.ReplaceKey(KeyOfFive(0.5), KeyOfFive(0.5)); }, overwriteLater},
        {"the key dialog's OK on a row with a partner", true,
         [](Parameter_cls& p) { p.ReplaceKey(KeyOfFive(0.5), {}, 0.0, 1); }, {{0.0, 0.0}, {0.5, 5.0}, {0.6, 12.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationContext::Get().Reset();
        SetFrameCount(4);
        Parameter_cls lead(3, wxT("Light"));
        Parameter_cls partner(3, wxT("Top"));
        FillCloseKeys(lead, 1.0);
        // The same key times with values ten times as large, so a key restored from the wrong row
        // would be noticed.
        FillCloseKeys(partner, 10.0);
        if (c.partnered) Parameter_cls::LinkPartner(lead, partner);
        const KeyState leadBefore = StateOf(lead), partnerBefore = StateOf(partner);

        c.edit(lead);
        EXPECT_EQ(TimesAndValues(lead), c.leadAfter);
        const KeyState leadAfter = StateOf(lead), partnerAfter = StateOf(partner);
        if (c.partnered) {
            // The partner's key of the edited key's time went with it, no other.
            EXPECT_EQ(partnerAfter.times, leadAfter.times);
        } else {
            EXPECT_EQ(partnerAfter, partnerBefore);
        }

        CommandHistory_cls& history = GetCommandHistory();
        // The second round starts from the state redo made, so it also shows that redo left keys
        // the undo command can find again.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(history.Undo());
            EXPECT_EQ(history.GetPosition(), 0) << "one undo step";
            EXPECT_EQ(StateOf(lead), leadBefore) << "round " << round;
            EXPECT_EQ(StateOf(partner), partnerBefore) << "round " << round;
            history.Redo();
            EXPECT_EQ(history.GetPosition(), history.GetLength()) << "one redo step";
            EXPECT_EQ(StateOf(lead), leadAfter) << "round " << round;
            EXPECT_EQ(StateOf(partner), partnerAfter) << "round " << round;
        }
    }
}

TEST_F(ParamCommands, AtSceneLengthZeroKeysStoredAtFrameZeroDoNotPileUp)
{
    // Without frames the step is the whole scene: every key lies within half
    // a step of time 0, yet a store at 0 takes the key standing there.
    SetFrameCount(0);
    Parameter_cls p(3, wxT("Light"));
    FillCloseKeys(p, 1.0);
    const double early[3] = {3.0, 3.0, 3.0};
    // A fourth key, at 0.3. The row is now 0, 0.3, 0.55 and 0.6, with all the later keys inside
    // the tolerance of a store at 0.
    p.InsertKey(0.3, early, KeyFrameType::LINEAR, nullptr, nullptr);
    const Keys before = TimesAndValues(p);
    for (double value : {7.0, 8.0, 9.0}) {
        const double values[3] = {value, value, value};
        p.SetKeyAt(0.0, values);
        std::copy(values, values + 3, p.GetValue());
        // Makes the value differ from the key just stored, since CommitValue without force stores
        // only a change and would return false.
        p.GetValue()[0] += 1.0;
        ASSERT_TRUE(p.CommitValue(0.0, false));
    }
    Keys expected = before;
    // The last round stores 9 and then commits 9 + 1. All six stores went to the same key at time
    // 0, so the first value is 10 and the other three keys are untouched.
    expected[0].second = 10.0;
    EXPECT_EQ(TimesAndValues(p), expected) << "one key at time 0, the others where they were";
}
