/*
 * Sends key and mouse events to small control subclasses placed on the fixture's panel, then
 * checks what the panel's log received and under which window id. Most tests build an event, hand
 * it straight to the control with HandleWindowEvent and call Flush before reading the log, because
 * passed-on events arrive later through the event loop. WatchPanel has to come before the events
 * that are to be logged. The Tab test and the real click test go through the display instead, so
 * they first wait until the window can take input.
 */
#include <wx/uiaction.h>
#include <wx/valgen.h>

#include "WidgetFixture.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxListCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using vxtest::Flush;
using vxtest::MakeKey;
using KeyForwardControls = vxtest::WidgetTest;

// A wxMouseEvent built from a type alone has id 0 and no event object. Both are filled in from the
// source here, since the tests compare the id that reaches the panel.
wxMouseEvent MakeMouse(wxEventType type, wxWindow* source)
{
    wxMouseEvent mouse(type);
    mouse.SetId(source->GetId());
    mouse.SetEventObject(source);
    return mouse;
}

TEST_F(KeyForwardControls, ButtonsPassKeysOnAsTheParentAndKeepThem)
{
    wxBitmap picture(16, 16);
    wxWindow* buttons[] = {new wxButtonEX(panel, 31, "b"), new wxBitmapButtonEX(panel, 32, picture)};
    WatchPanel();
    for (wxWindow* button : buttons) {
        SCOPED_TRACE(button->GetId());
        log.Clear();
        wxKeyEvent key = MakeKey(wxEVT_KEY_DOWN, 'K', button);
        // True means a handler took the key without skipping it, so the button's default handling
        // never gets it.
        EXPECT_TRUE(button->HandleWindowEvent(key)) << "the button must not act on the key";
        Flush();
        const auto keys = log.Of(wxEVT_KEY_DOWN);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].id, kPanelId);
        EXPECT_EQ(keys[0].keyCode, 'K');

        wxMouseEvent right = MakeMouse(wxEVT_RIGHT_DOWN, button);
        // The right press follows the opposite rule: false means it was skipped and default
        // handling goes on, while a copy still reaches the log with id 31 or 32 instead of
        // kPanelId.
        EXPECT_FALSE(button->HandleWindowEvent(right)) << "the button keeps its own handling of the press";
        Flush();
        const auto presses = log.Of(wxEVT_RIGHT_DOWN);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].id, button->GetId()) << "the right press keeps the button's id";
    }
}

TEST_F(KeyForwardControls, TabIsPassedOnAndStillMovesTheFocus)
{
    auto* button = new wxButtonEX(panel, 37, "first", wxPoint(0, 0));
    auto* next = new wxButton(panel, 38, "next", wxPoint(0, 50));
    WatchPanel();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return button->IsShownOnScreen(); }));
    button->SetFocus();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return button->HasFocus(); })) << "no keyboard focus under this display";
    {
        // A window manager gives the frame the keyboard some time after it
        // was shown: a Tab typed before then goes nowhere.
        ASSERT_TRUE(vxtest::WaitUntil([this] { return vxtest::KeyboardGrab(frame).IsHeld(); }));
        // The grab inside the wait is a temporary that ends with each poll. This one is taken anew
        // and lasts to the end of the block, so the keyboard is still held while Tab travels.
        const vxtest::KeyboardGrab grab(frame);
        ASSERT_TRUE(grab.IsHeld());
        wxUIActionSimulator keys;
        keys.Char(WXK_TAB);
        EXPECT_TRUE(vxtest::YieldUntil([&] { return next->HasFocus(); })) << "a consumed Tab would trap the focus";
    }
    Flush();
    const auto seen = log.Of(wxEVT_KEY_DOWN);
    // Must come before the index below; only the first key is checked, so later ones do no harm.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].keyCode, WXK_TAB);
    EXPECT_EQ(seen[0].id, kPanelId);
}

TEST_F(KeyForwardControls, CheckBoxWritesItsFlagBeforeTheParentSeesTheClick)
{
    bool flag = false;
    auto* box = new wxCheckBoxEX(panel, 33, "flag", wxGenericValidator(&flag));
    std::vector<bool> seenByParent;
    // Records the flag as it stands when the parent's handler runs. Were it written after that
    // handler, the first entry would still be false.
    panel->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { seenByParent.push_back(flag); });

    box->SetValue(true);
    // SetValue sends no wxEVT_CHECKBOX, so each click is built by hand after the box has its new
    // state.
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(1);
    box->HandleWindowEvent(click);
    box->SetValue(false);
    click.SetInt(0);
    box->HandleWindowEvent(click);
    EXPECT_EQ(seenByParent, (std::vector<bool>{true, false}));

    WatchPanel();
    wxKeyEvent key = MakeKey(wxEVT_KEY_DOWN, WXK_SPACE, box);
    EXPECT_TRUE(box->HandleWindowEvent(key));
    Flush();
    ASSERT_EQ(log.Of(wxEVT_KEY_DOWN).size(), 1u);
    EXPECT_EQ(log.Of(wxEVT_KEY_DOWN)[0].id, kPanelId);
}

TEST_F(KeyForwardControls, StaticTextPassesClicksWithItsOwnId)
{
    auto* label = new wxStaticTextEX(panel, 34, "label");
    WatchPanel();
    const wxEventType kinds[] = {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK};
    for (const wxEventType kind : kinds) {
        wxMouseEvent mouse = MakeMouse(kind, label);
        label->HandleWindowEvent(mouse);
    }
    // A left release is not among the passed-on kinds; if it were, the log would hold five events
    // instead of four.
    wxMouseEvent ignored = MakeMouse(wxEVT_LEFT_UP, label);
    label->HandleWindowEvent(ignored);
    // Checked before Flush: the copies are posted, not handled during the call.
    EXPECT_TRUE(log.events.empty());
    Flush();
    ASSERT_EQ(log.events.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log.events[i].type, kinds[i]);
        EXPECT_EQ(log.events[i].id, 34);
    }
}

TEST_F(KeyForwardControls, StaticTextReceivesRealClicks)
{
    // A native GTK label has no window of its own and would never see a click.
    auto* label = new wxStaticTextEX(panel, 35, "click me", wxPoint(10, 10), wxSize(80, 20));
    WatchPanel();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return label->IsShownOnScreen() && vxtest::IsRealized(label); }));
    vxtest::ClickAt(label, wxPoint(20, 10));
    EXPECT_TRUE(vxtest::WaitUntil([&] { return !log.Of(wxEVT_LEFT_DOWN).empty(); })) << "no click arrived";
    for (const auto& e : log.Of(wxEVT_LEFT_DOWN)) EXPECT_EQ(e.id, 35);
}

wxArrayString Texts(std::initializer_list<const char*> items)
{
    wxArrayString texts;
    for (const char* item : items) texts.Add(item);
    return texts;
}

TEST_F(KeyForwardControls, ListInsertsBeforeTheSelectionOrAppends)
{
    auto* list = new wxListCtrlEX(panel, 36, wxDefaultPosition, wxSize(200, 150), wxLC_REPORT);
    list->AppendColumn("a");
    list->AppendColumn("b");
    for (const char* name : {"r0", "r1", "r2"}) list->InsertRow(-1, Texts({name, "x"}));
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2), "r2") << "nothing selected: appended";

    // With row 2 selected, -1 means "before row 2": the new row becomes 2 and "r2" moves to 3.
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->InsertRow(-1, Texts({"new", "second column"}));
    EXPECT_EQ(list->GetItemText(2), "new");
    EXPECT_EQ(list->GetItemText(2, 1), "second column");
    EXPECT_EQ(list->GetItemText(3), "r2");
    EXPECT_EQ(list->GetItemData(2), 0);

    // An explicit index ignores the selection. One text is enough for a two-column row, and "r0"
    // moves to row 1, which SetRow overwrites next.
    list->InsertRow(0, Texts({"first"}));
    EXPECT_EQ(list->GetItemText(0), "first");

    list->SetRow(1, Texts({"R0", "y"}));
    EXPECT_EQ(list->GetItemText(1), "R0");
    EXPECT_EQ(list->GetItemText(1, 1), "y");

    WatchPanel();
    wxMouseEvent up = MakeMouse(wxEVT_RIGHT_UP, list);
    // Unlike the buttons' right press, the list's right release counts as handled, yet it too
    // keeps the control's own id.
    EXPECT_TRUE(list->HandleWindowEvent(up));
    Flush();
    ASSERT_EQ(log.Of(wxEVT_RIGHT_UP).size(), 1u);
    EXPECT_EQ(log.Of(wxEVT_RIGHT_UP)[0].id, 36);
}

} // namespace
