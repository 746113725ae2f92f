#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "animation/MultiParameters.h"
#include "core/TextCodec.h"
#include "support/RecordingPresenter.h"

namespace {

// The time-line rows as a list of (label, bound parameter, shown).
class RecordingRows : public MultiParameterRows_cls {
public:
    struct Row {
        wxString label;
        // Not owned. Tests compare this address with that of a list item to see which item the row
        // is bound to.
        Parameter_cls* parameter;
        // Copied from the parameter when the row is added; after that it changes only through
        // HideSelectedPanels, not when the parameter's own flag changes.
        bool shown;
        bool selected;
    };
    std::vector<Row> rows;

    // Returns the first row with the label, or nullptr. The pointer goes into the vector, so it is
    // good only until a row is added or removed.
    Row* Find(const wxString& label)
    {
        for (Row& row : rows) {
            if (row.label == label) return &row;
        }
        return nullptr;
    }
    void ClearSelection(bool) override
    {
        for (Row& row : rows) row.selected = false;
    }
    void AddPanel(Parameter_cls& parameter, const wxString& label) override
    {
        // A label that is already there is not refused: a second row would be added and Find would
        // keep returning the first, so row counts in the tests also reveal doubled rows.
        rows.push_back({label, &parameter, parameter.IsShown(), false});
    }
    void RemovePanel(const wxString& label) override
    {
        std::erase_if(rows, [&](const Row& row) { return row.label == label; });
    }
    void SetPanelParameter(const wxString& label, Parameter_cls& parameter) override
    {
        // Rebinding touches the pointer alone; the row keeps its shown and selected flags. An
        // unknown label is ignored.
        if (Row* row = Find(label)) row->parameter = &parameter;
    }
    void RenamePanel(const wxString& oldLabel, const wxString& newLabel) override
    {
        if (Row* row = Find(oldLabel)) row->label = newLabel;
    }
    void SelectPanel(const wxString& label) override
    {
        if (Row* row = Find(label)) row->selected = true;
    }
    void HideSelectedPanels() override
    {
        // A hidden row stays in the vector. The number of rows therefore still equals the number
        // of items, and a test can look the row up and read its flag.
        for (Row& row : rows) {
            if (row.selected) row.shown = false;
        }
    }
    void ConnectRowEvents() override {}
    void RelayoutRows() override {}
};

// A concrete list with five components per key. It counts the calls of the three hooks and does
// nothing else in them, so the tests see the behaviour of the base class.
class PointList : public MultiParameters_cls {
public:
    PointList(const wxString& key, const wxString& name, bool rows) : MultiParameters_cls(key, name, 5, rows) {}
    // Replaces the base hook, which posts a message when it is not overridden, as
    // BaseOnReadComplains shows.
    void OnRead() override { ++reads; }
    void OnItemInserted() override { ++inserted; }
    void OnItemRemoved() override { ++removed; }
    int reads = 0, inserted = 0, removed = 0;
};

class MultiParametersTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        SetTimeLineGUI(&rows);
    }
    void TearDown() override
    {
        // The GUI pointer refers to a member of this fixture, so it is cleared before the fixture
        // is destroyed.
        SetTimeLineGUI(nullptr);
        AnimationTest::TearDown();
    }
    // Item i gets one key at 0 holding (i, 10 i, ...) and a second at 0.5.
    static void FillDistinct(PointList& list, int n)
    {
        // The list must be empty on entry, because GetItem(i) is taken to be the item just added.
        // For i = 2 the keys are (2, 20, 1, 2, 3) at 0 and (2.5, 1, 1, 1, 1) at 0.5. ClearKeys and
        // InsertKey bypass the history, so an item contributes just its add.
        for (int i = 0; i < n; ++i) {
            list.AddNewItem();
            Parameter_cls& item = list.GetItem(i);
            const double a[5] = {double(i), 10.0 * i, 1, 2, 3};
            const double b[5] = {double(i) + 0.5, 1, 1, 1, 1};
            item.ClearKeys(a);
            item.InsertKey(0.5, b, KeyFrameType::LINEAR, nullptr, nullptr);
        }
    }
    RecordingRows rows;
};

TEST_F(MultiParametersTest, AddNewItemMakesOneDefaultKeyAndARowUndoneAndRedoneAsOneStep)
{
    PointList list(wxT("HOTSPOT_NUM="), wxT("HSpot"), true);
    const double defaults[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
    list.SetDefaultValues(defaults);
    list.AddNewItem();
    // With one item in the list the only valid index is 0, which is what the check below expects.
    list.ClampCurrent();

    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    Parameter_cls& item = list.GetItem(0);
    EXPECT_EQ(item.GetName(), wxT("HSpot"));
    ASSERT_EQ(item.GetKeyCount(), 1);
    EXPECT_EQ(item.GetKeyTime(0), 0.0);
    EXPECT_EQ(std::vector<double>(item.GetKeyValues(0), item.GetKeyValues(0) + 5),
              std::vector<double>(defaults, defaults + 5));
    ASSERT_EQ(rows.rows.size(), 1u);
    // A label is the list's name in brackets followed by the item's index, counted from 0. It
    // names a position, not a particular item, which matters once items are removed.
    EXPECT_EQ(rows.rows[0].label, wxT("[HSpot]0"));
    EXPECT_EQ(rows.rows[0].parameter, &item);

    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetCurrentKeyCount(), 0);

    GetCommandHistory().Redo();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0).GetKeyCount(), 1);
    ASSERT_EQ(rows.rows.size(), 1u);
    // The item is asked for again, because the reference taken before the undo need not name the
    // item that redo made.
    EXPECT_EQ(rows.rows[0].parameter, &list.GetItem(0));
}

TEST_F(MultiParametersTest, RemovingAMiddleItemShiftsRowsAndUndoPutsBackAFullCopy)
{
    PointList list(wxT("HOTSPOT_NUM="), wxT("HSpot"), true);
    FillDistinct(list, 3);
    // Snapshots by value. They stay usable after the items themselves have been overwritten or
    // dropped.
    const KeyState middle = StateOf(list.GetItem(1));
    const KeyState last = StateOf(list.GetItem(2));
    Parameter_cls* addresses[3] = {&list.GetItem(0), &list.GetItem(1), &list.GetItem(2)};

    // Removing item 1 of 3 moves the contents of item 2 into slot 1 and drops the last slot. So it
    // is row 2 that disappears, and row 1 stays bound to the same address while showing other
    // keys.
    list.SetCurrentIndex(1);
    list.RemoveCurrentItem();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(StateOf(list.GetItem(1)), last);
    EXPECT_EQ(&list.GetItem(1), addresses[1]) << "items stay where they are";
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.Find(wxT("[HSpot]2")), nullptr);
    ASSERT_NE(rows.Find(wxT("[HSpot]1")), nullptr);
    EXPECT_EQ(rows.Find(wxT("[HSpot]1"))->parameter, addresses[1]);

    ASSERT_TRUE(GetCommandHistory().Undo());
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(StateOf(list.GetItem(1)), middle);
    EXPECT_EQ(StateOf(list.GetItem(2)), last);
    for (int i = 0; i < 3; ++i) {
        // The addresses were noted before the removal, so this also asks that the third item comes
        // back at its former address.
        const RecordingRows::Row* row = rows.Find(list.RowLabel(i));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->parameter, addresses[i]) << i;
    }
}

TEST_F(MultiParametersTest, RemovingTheLastItemLeavesCurrentIndexZero)
{
    PointList list(wxT("HOTSPOT_NUM="), wxT("HSpot"), false);
    list.AddNewItem();
    list.ClampCurrent();
    list.RemoveCurrentItem();
    EXPECT_EQ(list.GetCount(), 0);
    // The index stays 0 on an empty list instead of going to -1, and the second removal below
    // relies on that being harmless.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    list.RemoveCurrentItem(); // an empty list has nothing to remove
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(MultiParametersTest, TextRoundTripKeepsItemsInOrderAndHidesUnshownRows)
{
    PointList source(wxT("HOTSPOT_NUM="), wxT("HSpot"), false);
    FillDistinct(source, 2);
    // Only item 1 is hidden, so the flag has to travel in the text with the right item.
    source.GetItem(1).SetShown(false);
    const wxString text = source.WriteConfig();
    EXPECT_TRUE(text.StartsWith(wxT("--MultiParameter:HSpot\nHOTSPOT_NUM=2\nParameter_HSpot\n"))) << text;

    PointList target(wxT("HOTSPOT_NUM="), wxT("HSpot"), true);
    // Three items with rows are there before two are read, so reading must both overwrite items
    // and drop the surplus one with its row.
    FillDistinct(target, 3);
    const int32_t historyLength = GetCommandHistory().GetLength();
    // ReadConfig expects its caller to have taken the first line off the stream already; it gets
    // that line as text and continues from the next one.
    std::istringstream stream(EncodeUtf8(text));
    std::string first;
    std::getline(stream, first);
    target.ReadConfig(stream, DecodeLenient(first));

    ASSERT_EQ(target.GetCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(StateOf(target.GetItem(i)), StateOf(source.GetItem(i))) << i;
    EXPECT_EQ(target.reads, 1);
    EXPECT_EQ(GetCommandHistory().GetLength(), historyLength) << "reading is not undoable";
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_TRUE(rows.Find(wxT("[HSpot]0"))->shown);
    EXPECT_FALSE(rows.Find(wxT("[HSpot]1"))->shown) << "the row of an unshown item stays, hidden";
    // Writing what was read gives the same text again, so nothing in the section is lost or
    // reformatted on the way.
    EXPECT_EQ(target.WriteConfig(), text);
}

TEST_F(MultiParametersTest, ReadingSectionsOfOtherListsOrBadCountsChangesNothing)
{
    struct Case {
        const char* name;
        std::string text;
        // The items expected after reading into a list of two: 2 means the list was left alone, 0
        // that its old items are gone.
        int count;
    };
    const Case cases[] = {
        {"count zero empties", "--MultiParameter:HSpot\nHOTSPOT_NUM=0\n", 0},
        {"other list's header", "--MultiParameter:Color\nCUSTOMCOLOR_NUM=0\n", 2},
        {"count line missing", "--MultiParameter:HSpot\nsomething else\n", 2},
        {"truncated section keeps what was read", "--MultiParameter:HSpot\nHOTSPOT_NUM=5\n", 0},
    };
    for (const Case& c : cases) {
        PointList list(wxT("HOTSPOT_NUM="), wxT("HSpot"), true);
        FillDistinct(list, 2);
        std::istringstream stream(c.text);
        std::string first;
        std::getline(stream, first);
        list.ReadConfig(stream, DecodeLenient(first));
        EXPECT_EQ(list.GetCount(), c.count) << c.name;
        EXPECT_EQ(rows.rows.size(), static_cast<size_t>(c.count)) << c.name;
        // The hook runs once whether the section was taken or refused.
        EXPECT_EQ(list.reads, 1) << c.name;
        // The rows belong to the fixture and outlive the round, so they are emptied by hand;
        // otherwise the next round's row count would include these.
        rows.rows.clear();
        AnimationContext::Get().Reset();
    }
}

// A re-read list replaces every item the history's commands were made for:
// those commands (list commands and key commands of the old items) do
// nothing afterwards, neither undone nor redone.
TEST_F(MultiParametersTest, CommandsOfAReReadListDoNothing)
{
    struct Case {
        const char* name;
        int keyedItem; // -1: no key edit
    };
    const Case cases[] = {
        {"three adds", -1},
        {"three adds and a key on the first item", 0},
        {"three adds and a key on the last item", 2},
    };
    // Supplies a text with a single item. Reading it into a list of three leaves commands whose
    // items no longer exist as well as commands for an index that does.
    PointList source(wxT("HOTSPOT_NUM="), wxT("HSpot"), false);
    source.AddNewItem();
    const double values[5] = {9, 8, 7, 6, 5};
    source.GetItem(0).ClearKeys(values);
    const std::string text = EncodeUtf8(source.WriteConfig());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        rows.rows.clear();
        PointList list(wxT("HOTSPOT_NUM="), wxT("HSpot"), true);
        for (int i = 0; i < 3; ++i) list.AddNewItem();
        if (c.keyedItem >= 0) {
            const double keyed[5] = {1, 1, 1, 1, 1};
            // This pushes a key command made for that very item. Item 0 still has a successor at
            // its index after the reading, while item 2 has none.
            list.GetItem(c.keyedItem).SetKeyAt(0.5, keyed);
        }
        std::istringstream stream(text);
        std::string first;
        std::getline(stream, first);
        list.ReadConfig(stream, DecodeLenient(first));
        ASSERT_EQ(list.GetCount(), 1);
        const KeyState read = StateOf(list.GetItem(0));
        // An ASSERT in here leaves the lambda only, and the test goes on with the next check.
        auto checkUnchanged = [&](const char* when) {
            SCOPED_TRACE(when);
            ASSERT_EQ(list.GetCount(), 1);
            EXPECT_EQ(StateOf(list.GetItem(0)), read);
            ASSERT_EQ(rows.rows.size(), 1u);
            EXPECT_EQ(rows.rows[0].parameter, &list.GetItem(0));
        };

        CommandHistory_cls& history = GetCommandHistory();
        // Undo still reports a step taken: the outdated commands remain in the history and are
        // passed over one at a time without effect.
        ASSERT_TRUE(history.Undo());
        checkUnchanged("after one undo");
        while (history.Undo()) {
        }
        checkUnchanged("after every undo");
        history.Redo();
        checkUnchanged("after one redo");
        while (history.GetPosition() < history.GetLength()) history.Redo();
        checkUnchanged("after every redo");

        // The list's own commands made after the reading work as ever.
        list.AddNewItem();
        // One item was read and one is added, so a new command works on the list even with the
        // outdated ones before it in the history.
        EXPECT_EQ(list.GetCount(), 2);
        ASSERT_TRUE(history.Undo());
        checkUnchanged("after undoing a new add");
    }
}

// A section header is the whole trimmed line, and the line after it is taken
// only when it is the count line; anything else stays for the other readers.
TEST_F(MultiParametersTest, SectionHeaderIsTheWholeLineAndTheCountLineIsTakenOnlyWhenItCounts)
{
    struct Case {
        const char* name;
        std::string text;
        int count;
        // The text that must still be in the stream after ReadConfig returns.
        std::string rest;
    };
    const Case cases[] = {
        {"a filter name holding the header", "FilterName=scan--MultiParameter:Color\nCUSTOMCOLOR_NUM=0\n", 2,
         "CUSTOMCOLOR_NUM=0\n"},
        {"a longer item name", "--MultiParameter:Colors\nCUSTOMCOLOR_NUM=0\n", 2, "CUSTOMCOLOR_NUM=0\n"},
        {"a header without its count line", "--MultiParameter:Color\nFilterName=scan\n", 2, "FilterName=scan\n"},
        {"blanks around the header", "  --MultiParameter:Color \r\nCUSTOMCOLOR_NUM=0\r\nAfter=1\n", 0, "After=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        PointList list(wxT("CUSTOMCOLOR_NUM="), wxT("Color"), false);
        FillDistinct(list, 2);
        std::istringstream stream(c.text);
        std::string first;
        std::getline(stream, first);
        // Only the first line is cleaned here. In the last case the count line still ends in a
        // carriage return when the list reads it, so the list has to cope with that itself.
        StripTrailingCR(first);
        list.ReadConfig(stream, DecodeLenient(first));
        EXPECT_EQ(list.GetCount(), c.count);
        // Whatever the list did not take is collected line by line. A line it looked at and did
        // not want must appear here again.
        std::string rest, line;
        while (std::getline(stream, line)) rest += line + "\n";
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(list.reads, 1);
    }
}

// The count is what the file claims, not what it holds: the items end at
// the first line that is not an item's block, and that line and all after it
// stay for the other readers.
TEST_F(MultiParametersTest, AnOverLongCountTakesOnlyTheItemsThatAreThere)
{
    AnimationContext::Get().Reset();
    PointList source(wxT("CUSTOMCOLOR_NUM="), wxT("Color"), false);
    FillDistinct(source, 2);
    const std::string items = EncodeUtf8(source.WriteConfig());
    // Cuts off the header and the count line, so that the cases can put a count of their own
    // before the same two item blocks.
    const std::string body = items.substr(items.find("Parameter_Color"));
    // Ends with a line that looks like the start of an item block. It must stay too, since the
    // items have already ended at the FilterName line.
    const std::string after = "FilterName=scan\nMemoString=kept\nParameter_Color\n";

    struct Case {
        const char* name;
        std::string text;
        int count;
    };
    const Case cases[] = {
        {"a million claimed, two there", "--MultiParameter:Color\nCUSTOMCOLOR_NUM=1000000\n" + body + after, 2},
        {"three claimed, none there", "--MultiParameter:Color\nCUSTOMCOLOR_NUM=3\n" + after, 0},
        {"an item block of another list", "--MultiParameter:Color\nCUSTOMCOLOR_NUM=5\n" + body +
                                              "Parameter_HSpot\n" + after, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationContext::Get().Reset();
        PointList list(wxT("CUSTOMCOLOR_NUM="), wxT("Color"), false);
        std::istringstream stream(c.text);
        std::string first;
        std::getline(stream, first);
        list.ReadConfig(stream, DecodeLenient(first));
        EXPECT_EQ(list.GetCount(), c.count);
        std::string rest, line;
        while (std::getline(stream, line)) rest += line + "\n";
        // Compares the end only, because in the last case the foreign block's header line stands
        // before this text.
        EXPECT_TRUE(rest.ends_with(after)) << rest;
        // The written count is the number of items held, so a claim of 1000000 comes out as 2 and
        // the text equals the source's.
        if (c.count == 2) EXPECT_EQ(EncodeUtf8(list.WriteConfig()), items) << "what was there reads back whole";
    }
}

TEST_F(MultiParametersTest, BaseOnReadComplains)
{
    // Leaves OnRead to the base class. The section given is not even this list's, yet the hook
    // runs and its message is posted.
    class Plain : public MultiParameters_cls {
    public:
        Plain() : MultiParameters_cls(wxT("X_NUM="), wxT("X"), 1, false) {}
        void OnItemInserted() override {}
        void OnItemRemoved() override {}
    } list;
    std::istringstream stream("");
    list.ReadConfig(stream, wxT("unrelated"));
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
}

} // namespace
