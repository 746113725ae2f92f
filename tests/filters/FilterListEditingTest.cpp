// Recorded edits of a filter list: every add, delete, move and value edit is
// one step of the history that undoes and redoes, with the entries reached
// by position or full name when the command runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "filters/BlurGauss.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"

namespace {

// A blur row without windows: item 3 is the kernel type, item 4 the width,
// as the settings' order has them.
class BlurRow : public FilterGUI_cls {
public:
    explicit BlurRow(FilterBase_cls* owner) : FilterGUI_cls(owner) {}
    // The cast is unchecked. It holds because this row is registered only under kKindBlurGauss, so
    // the entry it is built for has to be a BlurGauss_cls.
    BlurGaussData_cls& Data() { return static_cast<BlurGauss_cls*>(entry)->GetBlurData(); }
    // Writes straight into the entry's settings, so a test can read there what a replayed edit
    // did. Items other than 3 fall through without effect.
    void SetItemInt(int32_t item, int32_t value) override
    {
        if (item == 3) Data().kernelType.value = static_cast<uint32_t>(value);
    }
    void SetItemFloat(int32_t item, float value) override
    {
        if (item == 4) Data().kernelSize.value = value;
    }
    void SetHeaderLabel(const wxString& name) override { header = name; }
    // Counting the refreshes separates recording an edit, which leaves the count at 0, from undo
    // and redo, which add one each.
    void UpdateControls() override { ++updates; }
    wxString header;
    int updates = 0;
};

// Takes the place of the time line without any windows: no panel is made, and the labels passed to
// select and relabel calls are kept in call order.
struct TimeLineRecorder : FilterTimeLine_cls {
    ParametersPanel_cls* AddPanel(Parameter_cls&, const wxString&) override { return nullptr; }
    void RemovePanel(const wxString&) override {}
    void ConnectRowEvents() override {}
    // Claims exactly one label that belongs to no entry of the list, so the rename test can
    // collide with a foreign row.
    bool HasRow(const wxString& label) override { return label == wxT("[Light]0"); }
    void SelectFilterRow(const wxString& label, bool) override { selected.push_back(label); }
    void RelabelFilterRow(const wxString& from, const wxString& to) override { relabels.push_back(from + wxT(">") + to); }
    std::vector<wxString> selected;
    std::vector<wxString> relabels;
};

class FilterListEditing : public ::testing::Test {
protected:
    // History, row factory and time line are shared by the whole process, so each is put into a
    // known state before a list exists. The row factory must be registered before the first
    // AddBlur, since the tests cast GetRow() to BlurRow.
    void SetUp() override
    {
        GetCommandHistory().Clear();
        RegisterFilterRowFactory(kKindBlurGauss, [](FilterBase_cls& entry) {
            return std::unique_ptr<FilterGUI_cls>(std::make_unique<BlurRow>(&entry));
        });
        savedTimeLine = GetFilterGlobals().timeLine;
        GetFilterGlobals().timeLine = &timeLine;
    }
    // Runs after the test body, when the lists the commands point to are already destroyed. The
    // history is therefore cleared and not undone, and the old time line goes back before the
    // recorder dies with the fixture.
    void TearDown() override
    {
        GetFilterGlobals().timeLine = savedTimeLine;
        RegisterFilterRowFactory(kKindBlurGauss, nullptr);
        GetCommandHistory().Clear();
    }
    // Checks neither index nor kind, so it fits only lists that hold nothing but blur entries and
    // an index below GetCount().
    static BlurGauss_cls* Blur(FilterParamList_cls& list, int32_t index)
    {
        return static_cast<BlurGauss_cls*>(list.GetAt(index));
    }
    // Adds through the history, so each call is one undoable step. Index -1 appends. The settings
    // are a local that is gone by the time a redo runs, so the "add" case also covers that the
    // width outlives them.
    static void AddBlur(FilterParamList_cls& list, float width)
    {
        BlurGaussData_cls settings;
        settings.kernelSize.value = width;
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComBlurGaussParamAdd_cls>(&list, -1, &settings));
    }
    // One comparison of this vector checks count, order and width of the entries together.
    static std::vector<float> Widths(FilterParamList_cls& list)
    {
        std::vector<float> widths;
        for (int32_t i = 0; i < list.GetCount(); ++i) widths.push_back(Blur(list, i)->GetBlurData().kernelSize.value);
        return widths;
    }

    TimeLineRecorder timeLine;
    FilterTimeLine_cls* savedTimeLine = nullptr;
};

} // namespace

// The cases share one list and one history. Each makes its edit, undoes, redoes and undoes again,
// so the next one starts from the same three entries at position 3.
TEST_F(FilterListEditing, EveryCommandUndoesAndRedoesAsOneStep)
{
    FilterParamList_cls list(nullptr, 1);
    CommandHistory_cls& history = GetCommandHistory();
    AddBlur(list, 1.0f);
    AddBlur(list, 2.0f);
    AddBlur(list, 3.0f);
    ASSERT_EQ(history.GetPosition(), 3);

    // The edit lambdas hold the list by reference and run inside the loop. The optional check sees
    // the state right after the edit, not after the redo.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::vector<float> after;
        std::function<void()> check; // on the state after the edit
    };
    const std::vector<float> start = {1.0f, 2.0f, 3.0f};
    std::vector<Case> cases = {
        {"add", [&] { AddBlur(list, 4.0f); }, {1.0f, 2.0f, 3.0f, 4.0f}, nullptr},
        {"delete keeps settings", [&] {
             // Written directly and not recorded, so the case still counts as one step. The value
             // 1 marks the entry, so an undo that rebuilt it from defaults would show 0.
             Blur(list, 1)->GetBlurData().kernelType.value = 1;
             list.DeleteEntry(list.GetAt(1));
         }, {1.0f, 3.0f}, nullptr},
        {"move back", [&] {
             // MoveBy works on the selection, so the entry is selected first; selecting must not
             // add a step of its own. Entry 0 moved by 1 gives 2, 1, 3, and the selection follows
             // it to index 1.
             list.SelectByName(list.GetAt(0)->GetFullName(), true, true);
             list.MoveBy(1);
         }, {2.0f, 1.0f, 3.0f}, [&] { EXPECT_EQ(list.GetSelectedIndex(), 1); }},
        {"move front", [&] {
             list.SelectByName(list.GetAt(2)->GetFullName(), true, true);
             list.MoveBy(-1);
         }, {1.0f, 3.0f, 2.0f}, nullptr},
        {"float edit", [&] {
             // The new width is in place before the push, as with a real control; the command gets
             // both the old 3 and the new 9.
             Blur(list, 2)->GetBlurData().kernelSize.value = 9.0f;
             PushValueEdit(history, list, list.GetAt(2)->GetFullName(), 4, 3.0f, 9.0f);
         }, {1.0f, 2.0f, 9.0f}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = history.GetPosition();
        c.edit();
        EXPECT_EQ(history.GetPosition(), before + 1);
        // Also shows that a new edit drops the redo tail: from the second case on, the history
        // enters with position 3 and length 4, and must leave with length 4, not 5.
        EXPECT_EQ(history.GetLength(), before + 1);
        EXPECT_EQ(Widths(list), c.after);
        if (c.check) c.check();
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(history.GetPosition(), before);
        EXPECT_EQ(Widths(list), start);
        history.Redo();
        EXPECT_EQ(history.GetPosition(), before + 1);
        EXPECT_EQ(Widths(list), c.after);
        // Puts the shared list back to its start; the undone command stays as redo tail until the
        // next case pushes over it.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Widths(list), start);
        // The deleted entry came back with everything it had.
        EXPECT_EQ(Blur(list, 1)->GetBlurData().kernelType.value, c.what == std::string("delete keeps settings") ? 1u : 0u);
        // Clears the mark of the delete case, since the later cases expect 0 here.
        Blur(list, 1)->GetBlurData().kernelType.value = 0;
    }
}

TEST_F(FilterListEditing, FlagAndIntegerEditsAdvanceWithoutRunningAndNoChangePushesNothing)
{
    FilterParamList_cls list(nullptr, 0);
    CommandHistory_cls& history = GetCommandHistory();
    AddBlur(list, 1.0f);
    // Entry and row pointers stay usable below because the undos never go under position 1, the
    // step that added the entry.
    BlurGauss_cls* blur = Blur(list, 0);
    auto* row = static_cast<BlurRow*>(blur->GetRow());
    const wxString name = blur->GetFullName();

    // The control already wrote the value; recording must not write it again.
    blur->GetData()->SetValid(false);
    PushValueEdit(history, list, name, FilterGUI_cls::kValidItem, true, false);
    EXPECT_EQ(history.GetPosition(), 2);
    // No refresh yet: pushing only advanced the position and did not run the command.
    EXPECT_EQ(row->updates, 0);
    history.Undo();
    EXPECT_TRUE(blur->IsValid());
    EXPECT_EQ(history.GetPosition(), 1);
    history.Redo();
    EXPECT_FALSE(blur->IsValid());
    // One refresh for the undo and one for the redo.
    EXPECT_EQ(row->updates, 2);

    blur->GetBlurData().kernelType.value = 1;
    PushValueEdit<int32_t>(history, list, name, 3, 0, 1);
    history.Undo();
    EXPECT_EQ(blur->GetBlurData().kernelType.value, 0u);
    history.Redo();
    EXPECT_EQ(blur->GetBlurData().kernelType.value, 1u);

    // An edit that changed nothing keeps the redo tail.
    history.Undo();
    // Three steps at position 2: the add, the flag edit and the undone integer edit. A push of
    // equal values must not cut off that third one.
    const int32_t length = history.GetLength();
    PushValueEdit<int32_t>(history, list, name, 3, 0, 0);
    PushValueEdit(history, list, name, 4, 1.0f, 1.0f);
    EXPECT_EQ(history.GetLength(), length);

    // Moving past either end or without a selection pushes nothing.
    AddBlur(list, 2.0f);
    // Still 3, because this add took the place of the integer edit in the redo tail.
    const int32_t pushed = history.GetLength();
    // Nothing is selected here. The next two tries select the first entry and move it forward,
    // then the last and move it back; each target lies outside the list.
    list.MoveBy(-1);
    list.SelectByName(list.GetAt(0)->GetFullName(), true, true);
    list.MoveBy(-1);
    list.SelectByName(list.GetAt(1)->GetFullName(), true, true);
    list.MoveBy(1);
    EXPECT_EQ(history.GetLength(), pushed);
    EXPECT_EQ(Widths(list), (std::vector<float>{1.0f, 2.0f}));
}

// The commands are built on the stack and executed directly, past the history, against a list
// whose only valid index is 0.
TEST_F(FilterListEditing, CommandsCheckTheirIndexAndNameWhenTheyRun)
{
    FilterParamList_cls list(nullptr, 0);
    AddBlur(list, 1.0f);
    ComFilterParamRemove_cls(&list, 5).Execute(false);
    ComFilterParamRemove_cls(&list, -1).Execute(false);
    // Both swaps name at least one entry that is not there.
    ComFilterParamSwap_cls(&list, 0, 1).Execute(false);
    ComFilterParamSwap_cls(&list, 3, -1).Execute(false);
    ComFilterConfChangeFLOAT(&list, wxT("nobody"), 4, 7.0f).Execute(false);
    // Index 9 lies past the end and must add nothing, unlike -1, which appends.
    ComBlurGaussParamAdd_cls(&list, 9, nullptr).Execute(false);
    EXPECT_EQ(Widths(list), (std::vector<float>{1.0f}));
}

// An id suffix is the slot number followed by the entry's number, so slot 2 starts with "20" and
// "21".
TEST_F(FilterListEditing, IdsAreSmallestFreeAndDeletedEntriesGetTheirsBack)
{
    FilterParamList_cls list(nullptr, 2);
    CommandHistory_cls& history = GetCommandHistory();
    AddBlur(list, 1.0f);
    AddBlur(list, 2.0f);
    EXPECT_EQ(list.GetAt(0)->GetIdSuffix(), wxT("20"));
    EXPECT_EQ(list.GetAt(1)->GetIdSuffix(), wxT("21"));
    // Frees "20". The next add is appended at index 1 but still gets "20", as the smallest free
    // number. The two undos then remove that entry before the deleted one returns and needs its
    // id.
    list.DeleteEntry(list.GetAt(0));
    AddBlur(list, 3.0f);
    EXPECT_EQ(list.GetAt(1)->GetIdSuffix(), wxT("20"));
    history.Undo();
    history.Undo();
    ASSERT_EQ(Widths(list), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(list.GetAt(0)->GetIdSuffix(), wxT("20"));

    // Edit the first, delete both, restore both: the undone edit must reach
    // the entry it was made on, not the one that would take the first free id.
    const wxString first = list.GetAt(0)->GetFullName();
    Blur(list, 0)->GetBlurData().kernelSize.value = 5.0f;
    PushValueEdit(history, list, first, 4, 1.0f, 5.0f);
    list.DeleteEntry(list.GetAt(0));
    // Index 0 again, since the second entry moved up after the first delete.
    list.DeleteEntry(list.GetAt(0));
    ASSERT_EQ(list.GetCount(), 0);
    // Undo restores the 2.0 entry first, while both ids are free. If it took the smallest one it
    // would become "20", and the undone width edit, which looks up its entry by full name, would
    // change the wrong entry.
    history.Undo();
    history.Undo();
    ASSERT_EQ(Widths(list), (std::vector<float>{5.0f, 2.0f}));
    EXPECT_EQ(list.GetAt(0)->GetFullName(), first);
    history.Undo();
    EXPECT_EQ(Widths(list), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(FilterListEditing, RenameMakesTheNameUniqueAndKeepsTheFullName)
{
    FilterParamList_cls list(nullptr, 0);
    AddBlur(list, 1.0f);
    AddBlur(list, 2.0f);
    FilterBase_cls* first = list.GetAt(0);
    FilterBase_cls* second = list.GetAt(1);
    const wxString fullName = first->GetFullName();
    auto* row = static_cast<BlurRow*>(first->GetRow());

    struct Case {
        wxString answer;
        wxString expected;
    };
    second->GetData()->SetName(wxT("Taken"));
    // Run in order on the same entry: the refused answers expect "Fresh" because the first case
    // set it. An entry's full name stays reserved even when it shows another name.
    const Case cases[] = {
        {wxT("Fresh"), wxT("Fresh")},
        {wxT(""), wxT("Fresh")},
        // A name that could not be written and read back as one name.
        {wxT("two\nlines"), wxT("Fresh")},
        {wxT("tab\there"), wxT("Fresh")},
        {wxT("Taken"), wxT("Taken@")},
        {second->GetFullName(), second->GetFullName() + wxT("@")},
        {wxT("[Light]0"), wxT("[Light]0@")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.ToStdString());
        list.RenameEntry(first, c.answer);
        EXPECT_EQ(first->GetFilterName(), c.expected);
        EXPECT_EQ(first->GetFullName(), fullName);
        if (!c.answer.empty()) EXPECT_EQ(row->header, c.expected);
    }
    // "@" twice when the first candidate is taken too.
    second->GetData()->SetName(wxT("Twice@"));
    first->GetData()->SetName(wxT("Old"));
    AddBlur(list, 3.0f);
    list.GetAt(2)->GetData()->SetName(wxT("Twice"));
    // "Twice" belongs to the third entry and "Twice@" to the second, so the second suffix is
    // needed.
    list.RenameEntry(first, wxT("Twice"));
    EXPECT_EQ(first->GetFilterName(), wxT("Twice@@"));

    // The time line selects the row that bears the entry's label.
    list.SelectByName(fullName, true, false);
    ASSERT_FALSE(timeLine.selected.empty());
    EXPECT_EQ(timeLine.selected.back(), wxT("Twice@@"));
    EXPECT_EQ(list.GetSelected(), first);
}

TEST_F(FilterListEditing, DeleteActsOnlyOnTheSelectionOfItsOwnList)
{
    FilterParamList_cls here(nullptr, 0);
    FilterParamList_cls there(nullptr, 1);
    AddBlur(here, 1.0f);
    AddBlur(there, 2.0f);
    // Both lists hold an entry at index 0, so a selection shared between lists would make the next
    // delete hit the wrong one.
    there.SelectByName(there.GetAt(0)->GetFullName(), true, true);
    here.DeleteSelected();
    EXPECT_EQ(here.GetCount(), 1);
    EXPECT_EQ(there.GetCount(), 1);
    there.DeleteSelected();
    EXPECT_EQ(there.GetCount(), 0);
    // The history serves both lists, and its last step is the delete in the second one.
    GetCommandHistory().Undo();
    EXPECT_EQ(there.GetCount(), 1);
}
