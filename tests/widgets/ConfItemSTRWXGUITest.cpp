/*
 * These tests cover a configuration item that holds a key and a string value, prints them as one
 * line, and can build a caption control and a text field for editing the value. Text moves between
 * item and field only on explicit calls: TransferFromControl takes it from the field, UpdateText
 * and UpdateControls push it back. The remaining cases check who owns the controls, by counting
 * the panel's children and looking for null getters after a rebuild, a copy or the loss of the
 * parent, and how the pair is laid out in sizers.
 */
#include <memory>

#include <wx/sizer.h>

#include "WidgetFixture.h"
#include "widgets/ConfItemSTRWXGUI.h"

namespace {

using vxtest::Flush;
using StringItem = vxtest::WidgetTest;

// Collects the toolkit's assertion messages (a sizer flag it would ignore is
// one) instead of letting them open a dialog.
class AssertRecorder {
public:
    // The handler is swapped before the list is emptied, so each recorder starts with no messages
    // from an earlier one. The previous handler is kept because the destructor has to put it back.
    AssertRecorder() : previous_(wxSetAssertHandler(&AssertRecorder::Record)) { Messages().clear(); }
    ~AssertRecorder() { wxSetAssertHandler(previous_); }
    // An assert handler is a plain function that carries no object, so the messages live in a
    // static list shared by all recorders.
    static std::vector<wxString>& Messages()
    {
        static std::vector<wxString> messages;
        return messages;
    }

private:
    static void Record(const wxString&, int, const wxString&, const wxString& condition, const wxString&)
    {
        Messages().push_back(condition);
    }
    wxAssertHandler_t previous_;
};

// The height of -1 leaves that dimension to the control. The width of 100 matters to the sizer
// test, where a field wider than 200 proves that it stretched.
const wxSize kFieldSize(100, -1);

void MakeControls(ConfItemSTRWXGUI_cls& item, wxWindow* parent, const wxString& caption, const wxString& value,
                  int32_t buttonMode = 0)
{
    // The key is the same for every caller, so expected lines begin with WORKING_DIR= whatever the
    // caption says.
    item.CreateControls(parent, caption, "WORKING_DIR=", value, kFieldSize, buttonMode, -1);
}

TEST_F(StringItem, TypingChangesTheLineOnlyOnTransfer)
{
    VX_REQUIRE_GUI();
    ConfItemSTRWXGUI_cls item;
    MakeControls(item, panel, "Work Dir=", "/data/old");
    EXPECT_EQ(item.ToLine(), "WORKING_DIR=/data/old\n");
    ASSERT_NE(item.GetTextField(), nullptr);
    EXPECT_EQ(item.GetTextField()->GetValue(), "/data/old");

    // Typing, then the field's own commit on focus loss: the field tells its
    // parent, but the item is not touched.
    item.GetTextField()->SetValue("/data/new\nsecond");
    wxFocusEvent lost = vxtest::MakeFocus(wxEVT_KILL_FOCUS, item.GetTextField());
    item.GetTextField()->HandleWindowEvent(lost);
    Flush();
    EXPECT_EQ(item.ToLine(), "WORKING_DIR=/data/old\n");

    // The event is blank: the new value can only come from the field itself.
    wxCommandEvent unused;
    item.TransferFromControl(unused);
    EXPECT_EQ(item.GetValue(), "/data/new\nsecond");
    // The value holds a real line break, but the printed line holds a backslash and an n; the only
    // real break is the one ending the line.
    EXPECT_EQ(item.ToLine(), "WORKING_DIR=/data/new\\nsecond\n") << "still one line";

    // Parsing goes to the item; the field follows only when asked.
    EXPECT_TRUE(item.Parse(L"WORKING_DIR=/parsed"));
    EXPECT_EQ(item.GetTextField()->GetValue(), "/data/new\nsecond");
    item.UpdateText();
    EXPECT_EQ(item.GetTextField()->GetValue(), "/parsed");
}

TEST_F(StringItem, CreatingAgainReplacesTheControls)
{
    VX_REQUIRE_GUI();
    ConfItemSTRWXGUI_cls item;
    MakeControls(item, panel, "Pov-Ray Path=", "/usr/bin/povray");
    MakeControls(item, panel, "Work Dir=", "/tmp");
    // Controls left over from the first call would make this four.
    EXPECT_EQ(panel->GetChildren().size(), 2u) << "one label and one field";
    ASSERT_NE(item.GetLabel(), nullptr);
    EXPECT_EQ(item.GetLabel()->GetLabel(), "Work Dir=");
    EXPECT_EQ(item.GetLabel()->GetName(), "staticText");
    EXPECT_EQ(item.GetTextField()->GetValue(), "/tmp");
    EXPECT_EQ(item.GetButton(), nullptr);

    MakeControls(item, panel, "Browse", "/tmp", 1);
    EXPECT_EQ(panel->GetChildren().size(), 2u) << "one button and one field";
    EXPECT_EQ(item.GetLabel(), nullptr);
    ASSERT_NE(item.GetButton(), nullptr);
    EXPECT_EQ(item.GetButton()->GetName(), "button");

    item.DestroyControls();
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_EQ(item.GetTextField(), nullptr);
    EXPECT_EQ(item.ToLine(), "WORKING_DIR=/tmp\n") << "the item lives on without controls";
}

TEST_F(StringItem, EmptyValueStaysEmptyAndPrintsTheKeyAlone)
{
    VX_REQUIRE_GUI();
    ConfItemSTRWXGUI_cls item;
    EXPECT_EQ(item.ToLine(), "NONENONE\n") << "a new item is a default string item";
    item.CreateControls(panel, "Pov-Ray Path=", "POVRAY_PATH=", "", kFieldSize, 0, -1);
    EXPECT_EQ(item.GetValue(), "");
    EXPECT_EQ(item.ToLine(), "POVRAY_PATH=\n");
    EXPECT_EQ(item.GetTextField()->GetValue(), "");
}

TEST_F(StringItem, UpdateControlsRestoresTheLabelButNotTheButton)
{
    VX_REQUIRE_GUI();
    struct Case {
        int32_t buttonMode;
        const char* captionAfterUpdate;
    };
    // Mode 0 makes a label, whose caption is set back; mode 1 makes a button, which keeps
    // "renamed".
    const Case cases[] = {{0, "Work Dir="}, {1, "renamed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonMode);
        ConfItemSTRWXGUI_cls item;
        MakeControls(item, panel, "Work Dir=", "/a", c.buttonMode);
        // The cast gives both branches a common type, since a button pointer and a label pointer
        // don't convert to each other.
        wxControl* caption = c.buttonMode ? static_cast<wxControl*>(item.GetButton()) : item.GetLabel();
        caption->SetLabel("renamed");
        int textEvents = 0;
        // Bound after creation, so the initial text isn't counted, and Skip lets the field's own
        // handling continue.
        item.GetTextField()->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
            ++textEvents;
            e.Skip();
        });
        ASSERT_TRUE(item.Parse(L"WORKING_DIR=/b"));
        item.UpdateControls();
        EXPECT_EQ(caption->GetLabel(), c.captionAfterUpdate);
        EXPECT_EQ(item.GetTextField()->GetValue(), "/b");
        EXPECT_EQ(textEvents, 1) << "the field's handlers hear of the new text";
    }
}

TEST_F(StringItem, ControlsGoWithTheItemAndSurviveTheirParentGoingFirst)
{
    VX_REQUIRE_GUI();
    {
        ConfItemSTRWXGUI_cls item;
        MakeControls(item, panel, "Work Dir=", "/a");
        // If a copy took the control pointers too, two items would try to destroy the same
        // windows. Assignment is checked separately below.
        ConfItemSTRWXGUI_cls copy(item);
        EXPECT_EQ(copy.ToLine(), item.ToLine());
        EXPECT_EQ(copy.GetCaption(), "Work Dir=");
        EXPECT_EQ(copy.GetTextField(), nullptr) << "the controls stay with the item that made them";
        copy = item;
        EXPECT_EQ(copy.GetTextField(), nullptr);
    }
    EXPECT_TRUE(panel->GetChildren().empty()) << "no field left bound to a dead item";

    // A dialog that destroys its children before calling DestroyControls.
    auto* dialogPanel = new wxPanel(panel);
    ConfItemSTRWXGUI_cls item;
    MakeControls(item, dialogPanel, "Work Dir=", "/a");
    // Deleting the panel deletes its child windows, so the item must forget them, or
    // DestroyControls would delete them again.
    delete dialogPanel;
    EXPECT_EQ(item.GetTextField(), nullptr);
    EXPECT_EQ(item.GetLabel(), nullptr);
    item.DestroyControls();
    wxCommandEvent unused;
    // With no field to read, the value stays "/a".
    item.TransferFromControl(unused);
    EXPECT_EQ(item.ToLine(), "WORKING_DIR=/a\n");
}

TEST_F(StringItem, AddToSizerPutsTheLabelThenTheStretchingField)
{
    VX_REQUIRE_GUI();
    ConfItemSTRWXGUI_cls item;
    MakeControls(item, panel, "Work Dir=", "/a");
    {
        // Box sizers ignore some of the grid row's flags and would assert.
        AssertRecorder asserts;
        for (const int orientation : {wxHORIZONTAL, wxVERTICAL}) {
            wxBoxSizer box(orientation);
            item.AddToSizer(&box);
            EXPECT_EQ(box.GetItemCount(), 2u);
            EXPECT_EQ(box.GetItem(size_t{1})->GetFlag() & wxEXPAND, wxEXPAND);
            // Passing false releases the controls without deleting them, so the next orientation
            // can add the same pair; a window belongs to one sizer at a time.
            box.Clear(false);
        }
        // The streamed message is evaluated only on failure, when the list has a first entry.
        EXPECT_TRUE(asserts.Messages().empty()) << asserts.Messages().front();
    }
    auto* grid = new wxFlexGridSizer(2);
    // Columns count from zero, so this is the field's column; without it the extra width would go
    // unused.
    grid->AddGrowableCol(1);
    item.AddToSizer(grid);
    panel->SetSizer(grid);
    ASSERT_EQ(grid->GetItemCount(), 2u);
    EXPECT_EQ(grid->GetItem(size_t{0})->GetWindow(), item.GetLabel());
    EXPECT_EQ(grid->GetItem(size_t{0})->GetProportion(), 0);
    EXPECT_EQ(grid->GetItem(size_t{0})->GetFlag(), wxALIGN_CENTER_VERTICAL);
    EXPECT_EQ(grid->GetItem(size_t{1})->GetWindow(), item.GetTextField());
    EXPECT_EQ(grid->GetItem(size_t{1})->GetProportion(), 1);
    EXPECT_EQ(grid->GetItem(size_t{1})->GetFlag(), wxEXPAND | wxALIGN_CENTER_VERTICAL);
    panel->SetSize(400, 60);
    panel->Layout();
    EXPECT_GT(item.GetTextField()->GetSize().x, 200) << "the field takes the rest of the row";
    item.DestroyControls();
    // A window being destroyed detaches itself from its sizer, while the grid still belongs to the
    // panel.
    EXPECT_EQ(grid->GetItemCount(), 0u) << "deleted controls leave the sizer";
}

} // namespace
