/*
 * Drives typed number, text, spin, combo and path controls with hand-made events, and in places
 * with real keys and clicks, then checks the value kept, the text shown and what the parent hears.
 * A text field's usual path is new text, a focus loss that commits it, and a wxEVT_CHAR carrying
 * WXK_RETURN that reaches the panel once Flush has run. The fixture's panel and log are shared by
 * the steps of a case, so WatchPanel must come before the events to be recorded, and log.Clear
 * separates one step's notices from the next.
 */
#include <cmath>
#include <functional>

#include <wx/uiaction.h>

#include "WidgetFixture.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

using vxtest::Flush;
using vxtest::MakeFocus;
using vxtest::MakeKey;
using TypedFields = vxtest::WidgetTest;

// Types the text (no events) and takes the focus away, as the user would.
void TypeAndLeave(wxTextCtrl* field, const wxString& text)
{
    // ChangeValue sends no wxEVT_TEXT. Writing back the very text already shown counts as no
    // typing, and the silent commits in the tests below rely on that.
    field->ChangeValue(text);
    wxFocusEvent leave = MakeFocus(wxEVT_KILL_FOCUS, field);
    // The handlers run inside this call, so the committed value can be read as soon as it returns.
    // The notice to the parent still needs a Flush.
    field->HandleWindowEvent(leave);
}

// A commit reads the number, clamps it, rewrites the text and notifies once. With the range
// 2.5..7, "9" becomes 7, the field shows "7" and the parent gets one WXK_RETURN.
TEST_F(TypedFields, FloatFieldClampsShowsWhatItTookAndNotifiesWhenTyped)
{
    struct Case {
        // Two zeros mean no range. A pair with just one zero, such as -1..0, still clamps: 5
        // becomes 0.
        double lower, upper;
        const char* typed;
        const char* textAfter;
        // A float, because the field keeps 32 bits. The checks widen it to double, so "0.10" is
        // compared with 0.1f and not with the double 0.1.
        float value;
    };
    const Case cases[] = {
        {0, 0, "1234567", "1.23457e+06", 1234567.f}, // no range, no clamp: it shows what it took
        {0, 0, "12abc", "12", 12.f},
        {0, 0, "abc", "0", 0.f},
        {0, 0, "", "0", 0.f},
        {-1, 0, "5", "0", 0.f},                   // -1..0 is a range
        {-1e9, 1e9, "1234567", "1.23457e+06", 1234567.f},
        {-1e9, 1e9, "0.10", "0.1", 0.1f},
        {2.5, 7, "-3", "2.5", 2.5f},
        {2.5, 7, "9", "7", 7.f},
    };
    WatchPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The start value 99 matches no typed text in the table, so each row is a real change and
        // must notify.
        auto* field = new AtofTextCtrl_cls(panel, 40, 99.0f);
        field->SetRange(c.lower, c.upper);
        log.Clear();
        TypeAndLeave(field, c.typed);
        // The qualified call reads the text on screen; the field's own GetValue returns the
        // number.
        EXPECT_EQ(field->wxTextCtrl::GetValue(), c.textAfter);
        EXPECT_EQ(field->GetLastCommitted(), static_cast<double>(c.value));
        Flush();
        ASSERT_EQ(log.Of(wxEVT_CHAR).size(), 1u) << "a typed value notifies once";
        EXPECT_EQ(log.Of(wxEVT_CHAR)[0].keyCode, WXK_RETURN);
        EXPECT_EQ(log.Of(wxEVT_CHAR)[0].id, 40) << "the notice carries the field's id";

        log.Clear();
        // Commits the text the field itself wrote. Taking it for typing would both notify again
        // and read the rounded text back as a new value.
        TypeAndLeave(field, field->wxTextCtrl::GetValue());
        Flush();
        // Also after a rewrite: the field keeps the value it wrote, although
        // "1.23457e+06" alone would read as 1234570.
        EXPECT_TRUE(CharsAtPanel().empty()) << "a focus loss without typing is silent";
        EXPECT_EQ(field->GetValue(), c.value);
        delete field;
    }
}

// Covers the start value, the 32-bit storage and reading a number from text that was never
// committed.
TEST_F(TypedFields, FloatFieldHoldsA32BitValueAndStartsFromItsStartValue)
{
    auto* field = new AtofTextCtrl_cls(panel, 41, 0.5f);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "0.5");
    WatchPanel();
    // The same text the constructor put there, so nothing was typed.
    TypeAndLeave(field, "0.5");
    Flush();
    EXPECT_TRUE(CharsAtPanel().empty()) << "an unedited first commit is silent";

    TypeAndLeave(field, "0.1");
    EXPECT_EQ(field->GetLastCommitted(), static_cast<double>(0.1f));
    // 0.1f widened to double is about 0.1000000015, so a field that kept the double it parsed
    // would fail here.
    EXPECT_NE(field->GetLastCommitted(), 0.1);
    // Its owner takes the commit's news before the program writes again.
    Flush();

    field->SetValue(2.25);
    EXPECT_EQ(field->GetValue(), 2.25f);
    field->ChangeValue("3.5\n7");
    EXPECT_EQ(field->GetValue(), 3.5f) << "only the first line counts";
}

// Non-finite text is refused, not clamped and not turned into 0 as "abc" is. The field goes back
// to the last finite value it held.
TEST_F(TypedFields, FloatFieldFallsBackToItsLastGoodValueOnNonFiniteText)
{
    struct Case {
        double lower, upper;
        const char* typed;
    };
    // NaN passes every range test; infinity passes no range at all, and
    // 1e39 becomes infinite as a 32-bit float.
    const Case cases[] = {{0, 1, "nan"}, {0, 1, "-nan"}, {0, 0, "nan"},     {0, 0, "inf"},
                          {0, 0, "-inf"}, {0, 0, "1e999"}, {0, 0, "1e39"}, {0, 1, "infinity"}};
    WatchPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* field = new AtofTextCtrl_cls(panel, 44, 0.25f);
        field->SetRange(c.lower, c.upper);
        // Differs from the start value 0.25, so the checks can tell the last value written from
        // the one the field was built with. It also lies inside 0..1, so clamping cannot alter it.
        field->SetValue(0.75);
        field->ChangeValue(c.typed);
        // GetValue has to refuse the text by itself here, since no commit has rewritten it yet.
        EXPECT_EQ(field->GetValue(), 0.75f) << "read before any commit";
        log.Clear();
        TypeAndLeave(field, c.typed);
        EXPECT_EQ(field->GetValue(), 0.75f);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), "0.75") << "the text shows the value kept";
        EXPECT_TRUE(std::isfinite(field->GetLastCommitted()));
        delete field;
    }
}

// The C library's number functions follow the locale: with a decimal comma they would stop at the
// point, read "1.5" as 1, and print 1.5 as "1,5".
TEST_F(TypedFields, FloatFieldReadsPointDecimalsUnderACommaLocale)
{
    auto* field = new AtofTextCtrl_cls(panel, 42, 0.f);
    field->SetRange(-10, 10);
    vxtest::WithCommaLocale([&] {
        TypeAndLeave(field, "1.5");
        // 1.5 is exact in 32 bits, so no cast to float is needed, unlike with 0.1.
        EXPECT_EQ(field->GetLastCommitted(), 1.5);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), "1.5");
    });
}

// Reading stops at the first character that cannot continue the integer: "-17x" gives -17, "3.9"
// gives 3 without rounding, and a lone "-" gives 0. The clamp comes after: in 1..10, "0" becomes 1
// and "11" becomes 10.
TEST_F(TypedFields, IntFieldTakesTheLeadingInteger)
{
    struct Case {
        int lower, upper;
        const char* typed;
        const char* textAfter;
        int value;
    };
    const Case cases[] = {
        {0, 0, "3.9", "3", 3},     {0, 0, "-", "0", 0},     {0, 0, "-17x", "-17", -17},
        {1, 10, "3.9", "3", 3},    {1, 10, "0", "1", 1},    {1, 10, "11", "10", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // No row ends at 1000, so a commit that did nothing would show.
        auto* field = new AtoiTextCtrl_cls(panel, 43, 1000);
        field->SetRange(c.lower, c.upper);
        TypeAndLeave(field, c.typed);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), c.textAfter);
        EXPECT_EQ(field->GetLastCommitted(), c.value);
        delete field;
    }
}

// Three commits, two notices: the second repeats the text. The third differs only after the line
// break, so comparing first lines alone would miss it.
TEST_F(TypedFields, StringFieldNotifiesWhenTheWholeTextChanged)
{
    auto* field = new AtoWXSTextCtrl_cls(panel, 44, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    WatchPanel();
    TypeAndLeave(field, "line one\nline two");
    TypeAndLeave(field, "line one\nline two");
    TypeAndLeave(field, "line one\nline 2");
    Flush();
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN, WXK_RETURN}));
}

// The field cannot know what its owner holds: a program's write, an Undo or
// a project read may have moved it since the last commit, and a form builds
// its number fields with 0. So a typed value is passed on whatever came
// before (the last commit, the start value, a program's write), typed over
// the same text too; the owner compares it with its model. A focus loss
// without typing tells nothing.
TEST_F(TypedFields, ATypedValueIsPassedOnWhateverCameBefore)
{
    struct Case {
        const char* what;
        std::function<TextCtrlEX_cls*()> make;
        std::function<void(TextCtrlEX_cls*)> before; // commits and program writes
        const char* typed;
    };
    // The factories return the base pointer, so the static_casts in the table hold only while each
    // row pairs its factory with the matching field type.
    const auto floatField = [this] { return new AtofTextCtrl_cls(panel, 60, 0.0f); };
    const auto intField = [this] { return new AtoiTextCtrl_cls(panel, 60, 0); };
    const auto textField = [this] { return new AtoWXSTextCtrl_cls(panel, 60, wxString()); };
    // In the second row 5 is committed, the program writes 7, then "5" is typed. It equals the
    // last commit, yet the owner now holds 7, so the notice must still go out.
    const Case cases[] = {
        {"the start value after a program's write", floatField,
         [](TextCtrlEX_cls* f) { static_cast<AtofTextCtrl_cls*>(f)->SetValue(1.0); }, "0"},
        {"the last commit after a program's write", floatField,
         [](TextCtrlEX_cls* f) {
             TypeAndLeave(f, "5");
             // The owner takes the commit's news before a program's write
             // (an Undo) comes; a write before it would take it first.
             Flush();
             static_cast<AtofTextCtrl_cls*>(f)->SetValue(7.0);
         },
         "5"},
        {"an int's start value after a program's write", intField,
         [](TextCtrlEX_cls* f) { static_cast<AtoiTextCtrl_cls*>(f)->SetValue(1); }, "0"},
        {"a text's last commit after an Undo wrote the old one", textField,
         [](TextCtrlEX_cls* f) {
             TypeAndLeave(f, "Zq7");
             Flush();
             static_cast<AtoWXSTextCtrl_cls*>(f)->SetValue("Text");
         },
         "Zq7"},
    };
    WatchPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextCtrlEX_cls* field = c.make();
        c.before(field);
        // Some rows commit in their before step. Their notices are delivered here and then
        // cleared, so the single WXK_RETURN expected below belongs to the typed text.
        Flush();
        log.Clear();
        TypeAndLeave(field, c.typed);
        Flush();
        EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN}));
        log.Clear();
        // Sent without TypeAndLeave, so the text is not touched at all.
        wxFocusEvent leave = MakeFocus(wxEVT_KILL_FOCUS, field);
        field->HandleWindowEvent(leave);
        Flush();
        EXPECT_TRUE(CharsAtPanel().empty()) << "a focus loss without typing";
        delete field;
    }

    // Typed through the X server over the same text: GTK replaces the
    // selection with what is typed, and that is typing.
    auto* field = new AtofTextCtrl_cls(panel, 61, 0.0f, wxPoint(0, 0), wxSize(80, -1));
    // The field now shows "1", and "1" is what gets typed over it. Comparing texts would see no
    // change, so the field has to note the typing itself.
    field->SetValue(1.0);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return field->IsShownOnScreen(); }));
    field->SetFocus();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return field->HasFocus(); })) << "no keyboard focus under this display";
    EXPECT_FALSE(field->IsTyped());
    {
        // A window manager maps the frame some time after it was shown, and
        // gives it the keyboard when it decides to.
        ASSERT_TRUE(vxtest::WaitUntil([this] { return vxtest::KeyboardGrab(frame).IsHeld(); }));
        // The grabs in the wait above are temporaries. This one lives to the end of the block and
        // so covers both the keystrokes and the wait for their effect.
        const vxtest::KeyboardGrab grab(frame);
        ASSERT_TRUE(grab.IsHeld());
        wxUIActionSimulator keys;
        // Selects the old text so that the next key replaces it; without this the field would end
        // up with two digits.
        keys.Char('A', wxMOD_CONTROL);
        keys.Text("1");
        // Simulated keys come back through the X server, so the event loop must run before the
        // field can know of them.
        EXPECT_TRUE(vxtest::YieldUntil([&] { return field->IsTyped(); }));
    }
    log.Clear();
    field->CommitValue();
    Flush();
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN}));
    // The commit takes the typed mark back, which keeps a later focus loss silent.
    EXPECT_FALSE(field->IsTyped());
}

// A blank in a number field acts as a command: the field commits, selects its text and then passes
// the blank on. The parent must get WXK_RETURN before WXK_SPACE, so that the new value is
// announced first.
TEST_F(TypedFields, SpaceCommitsSelectsAllAndGoesToTheParent)
{
    auto* field = new AtoiTextCtrl_cls(panel, 45, 0);
    WatchPanel();
    field->ChangeValue("42");
    wxKeyEvent space = MakeKey(wxEVT_CHAR, WXK_SPACE, field);
    // True means the handler did not skip the event, so GTK never gets to insert the blank.
    EXPECT_TRUE(field->HandleWindowEvent(space)) << "the blank is not typed";
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "42");
    EXPECT_EQ(field->GetLastCommitted(), 42);
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    Flush();
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN, WXK_SPACE}));

    // With this off, the blank is no longer passed to the parent either.
    field->SetSpaceSelectsAll(false);
    log.Clear();
    space = MakeKey(wxEVT_CHAR, WXK_SPACE, field);
    field->HandleWindowEvent(space);
    Flush();
    EXPECT_TRUE(CharsAtPanel().empty());

    // In a string field a blank is text: it goes on to be typed.
    auto* text = new AtoWXSTextCtrl_cls(panel, 46, "run");
    EXPECT_FALSE(text->spaceSelectsAll);
    space = MakeKey(wxEVT_CHAR, WXK_SPACE, text);
    EXPECT_FALSE(text->HandleWindowEvent(space)) << "the blank goes on to the text control";
    Flush();
    EXPECT_TRUE(CharsAtPanel().empty()) << "and commits nothing";
}

// Enter notifies even though the text was never edited, unlike a focus loss. The bound command
// fires on Enter and on the Tab key-down, but that key-down sends the parent no character.
TEST_F(TypedFields, EnterReachesTheParentAndFiresTheBoundCommand)
{
    auto* field = new AtofTextCtrl_cls(panel, 46, 0.f);
    auto* target = new wxPanel(panel, 47);
    field->BindEnterCommand(target, wxEVT_BUTTON, 6527);
    WatchPanel();
    log.Watch(target, {wxEVT_BUTTON});

    wxKeyEvent enter = MakeKey(wxEVT_CHAR, WXK_RETURN, field);
    EXPECT_TRUE(field->HandleWindowEvent(enter));
    wxKeyEvent tabDown = MakeKey(wxEVT_KEY_DOWN, WXK_TAB, field);
    EXPECT_FALSE(field->HandleWindowEvent(tabDown)) << "key-downs go on to the toolkit";
    Flush();
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN})) << "the Enter key, unchanged value or not";
    int commands = 0;
    // A button command travels up from target to the watched panel and may be logged there too.
    // Counting by receiver takes each firing once.
    for (const auto& e : log.Of(wxEVT_BUTTON))
        if (e.receiver == target && e.id == 6527) ++commands;
    EXPECT_EQ(commands, 2) << "one from Enter, one from the Tab key-down";
}

TEST_F(TypedFields, EnterInAFieldThatKeepsItBreaksTheLine)
{
    auto* field = new AtoWXSTextCtrl_cls(panel, 48, "", wxPoint(0, 0), wxSize(200, 80), wxTE_MULTILINE);
    // Turned off so that Enter stays in the field as text instead of committing.
    field->enterMovesOn = false;
    WatchPanel();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return field->IsShownOnScreen(); }));
    field->SetFocus();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return field->HasFocus(); })) << "no keyboard focus under this display";
    field->ChangeValue("ab");
    field->SetInsertionPointEnd();
    // A hand-made wxKeyEvent would run the handlers but insert nothing; the line break needs a
    // keystroke that goes through GTK.
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return field->wxTextCtrl::GetValue().Contains("\n"); }));
    Flush();
    // The line break is text being typed: the parent hears of the field only
    // when it commits (a focus loss, which may follow here).
    EXPECT_TRUE(CharsAtPanel().empty() || !field->HasFocus()) << "the parent took the Enter key as a commit";
}

// Tab commits, then goes to the first visible window of the field's chain, or to the toolkit's
// next control if there is none. The chain is first {hidden}, which leads to next, and later
// {hidden, far}, which leads to far.
TEST_F(TypedFields, TabCommitsThenFollowsTheChainOrTheToolkitOrder)
{
    auto* field = new AtoiTextCtrl_cls(panel, 49, 0, wxPoint(0, 0));
    auto* next = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 40));
    auto* hidden = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 80));
    auto* far = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 120));
    hidden->Hide();
    field->AddForward(hidden);
    WatchPanel();

    // GTK moves the focus along its own chain only in an active window.
    ASSERT_TRUE(vxtest::YieldUntil([&] { return field->IsShownOnScreen(); }));
    field->SetFocus();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return field->HasFocus(); })) << "no keyboard focus under this display";
    field->ChangeValue("5");
    wxKeyEvent tab = MakeKey(wxEVT_CHAR, WXK_TAB, field);
    EXPECT_TRUE(field->HandleWindowEvent(tab));
    EXPECT_EQ(field->GetLastCommitted(), 5);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return wxWindow::FindFocus() == next; }))
        << "a chain of hidden windows falls back to the toolkit's order";

    field->AddForward(far);
    // The first Tab moved the focus to next, so it has to come back before the second one.
    field->SetFocus();
    tab = MakeKey(wxEVT_CHAR, WXK_TAB, field);
    field->HandleWindowEvent(tab);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return wxWindow::FindFocus() == far; }));

    field->commitOnTab = false;
    field->ChangeValue("6");
    tab = MakeKey(wxEVT_CHAR, WXK_TAB, field);
    field->HandleWindowEvent(tab);
    // The focus already sits in far, so no focus loss commits the "6" behind this check.
    EXPECT_EQ(field->GetLastCommitted(), 5);
    Flush();
    // The single notice is the commit of "5". The second Tab found nothing newly typed.
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN})) << "Tab itself is not passed on";
}

// Unlike the text fields, the spin field notifies on a focus loss even when nothing changed, so
// its owner must cope with repeated values.
TEST_F(TypedFields, SpinFieldNotifiesOnEveryFocusLossAndEveryButtonStep)
{
    auto* spin = new AtoiSpinCtrl_cls(panel, 50, 12, wxPoint(10, 10), wxSize(40, -1));
    EXPECT_EQ(spin->GetValue(), 12);
    EXPECT_GE(spin->GetSize().x, spin->GetSizeFromTextSize(0).x) << "no narrower than GTK draws it";
    spin->SetRange(0, 20);
    EXPECT_EQ(spin->GetLower(), 0);
    EXPECT_EQ(spin->GetUpper(), 20);
    // Cut to 20, which is also where the mouse click at the end starts: one step down gives 19.
    spin->SetValue(25);
    EXPECT_EQ(spin->GetValue(), 20) << "the spin control keeps its own range";
    WatchPanel();

    for (int i = 0; i < 2; ++i) {
        wxFocusEvent leave = MakeFocus(wxEVT_KILL_FOCUS, spin);
        spin->HandleWindowEvent(leave);
    }
    Flush();
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN, WXK_RETURN}));

    log.Clear();
    wxKeyEvent space = MakeKey(wxEVT_CHAR, WXK_SPACE, spin);
    EXPECT_TRUE(spin->HandleWindowEvent(space));
    // The activation event yields a lone WXK_RETURN, while the blank before it yields WXK_RETURN
    // and then WXK_SPACE.
    wxCommandEvent activate(wxEVT_TEXT_ENTER, spin->GetId());
    activate.SetEventObject(spin);
    spin->HandleWindowEvent(activate);
    Flush();
    EXPECT_EQ(CharsAtPanel(), (std::vector<int>{WXK_RETURN, WXK_SPACE, WXK_RETURN}));
    for (const auto& e : log.Of(wxEVT_CHAR)) EXPECT_EQ(e.id, 50);

    // The "-" clicked with the real mouse: a step, and the owner hears of it
    // (the focus it takes may leave again, which notifies too).
    log.Clear();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return spin->IsShownOnScreen(); }));
    vxtest::ClickSpinButton(spin, false);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return spin->GetValue() == 19; }));
    Flush();
    // Stops the case here, because front() on an empty vector is undefined.
    ASSERT_FALSE(CharsAtPanel().empty()) << "the step notifies";
    EXPECT_EQ(CharsAtPanel().front(), WXK_RETURN);
}

// A choice's value is the first value plus its index: here 10 for the first "low", 11 for "mid",
// 12 for the second "low" and 13 for "high". GetValue looks the shown text up, while
// GetCurrentValue gives the value kept, so the two can differ for a duplicate text.
TEST_F(TypedFields, ComboMapsTextsToValuesWithTheLaterDuplicateWinning)
{
    const wxString choices[] = {"low", "mid", "low", "high"};
    auto* combo = new AtoiComboCtrl_cls(panel, 51, "mid", 4, choices, 10);
    EXPECT_EQ(combo->GetCurrentValue(), 11) << "taken from the start text";

    combo->SetSelection(0);
    EXPECT_EQ(combo->GetValue(), 12) << "two equal texts: the later one's value";
    combo->SetValue(13);
    EXPECT_EQ(combo->wxComboBox::GetValue(), "high");

    combo->SetSelection(1);
    WatchPanel();
    // SetSelection sends no event, so the user's choice has to be imitated for the combo to take
    // the value over.
    wxCommandEvent selected(wxEVT_COMBOBOX, combo->GetId());
    selected.SetEventObject(combo);
    combo->HandleWindowEvent(selected);
    EXPECT_EQ(combo->GetCurrentValue(), 11);
    EXPECT_EQ(log.Of(wxEVT_COMBOBOX).size(), 1u) << "the selection travels on to the parent";

    struct Case {
        int32_t value;
        bool reset;
        int32_t after;
    };
    // Valid values run from 10 to 13. ValidateValue returns true when it had to reset: 9 and 14
    // fall just outside and go back to 10.
    const Case cases[] = {{9, true, 10}, {14, true, 10}, {13, false, 13}, {10, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        combo->SetValue(c.value);
        EXPECT_EQ(combo->ValidateValue(), c.reset);
        EXPECT_EQ(combo->GetCurrentValue(), c.after);
        EXPECT_EQ(combo->wxComboBox::GetValue(), choices[c.after - 10]) << "the shown text follows the value";
    }

    combo->Clear();
    EXPECT_EQ(combo->GetValue(), 10) << "no choice matches: the first value";
    // Numbering starts again after Clear, so this choice gets 10.
    combo->Append("only");
    combo->SetValue(10);
    EXPECT_EQ(combo->wxComboBox::GetValue(), "only");
    EXPECT_EQ(combo->GetCount(), 1u);
}

// A false result means the key goes on to the combo after the parent was told; true means it ends
// there. Ctrl+Z must not reach the combo as well, or one keystroke could act twice.
TEST_F(TypedFields, ComboPassesKeysToTheParentAndKeepsModifiedOnes)
{
    const wxString choices[] = {"a", "b"};
    auto* combo = new AtoiComboCtrl_cls(panel, 52, "a", 2, choices, 0);
    WatchPanel();
    wxKeyEvent plain = MakeKey(wxEVT_KEY_DOWN, WXK_DOWN, combo);
    EXPECT_FALSE(combo->HandleWindowEvent(plain)) << "a plain key also reaches the combo";
    wxKeyEvent ctrlZ = MakeKey(wxEVT_KEY_DOWN, 'Z', combo, false, true);
    EXPECT_TRUE(combo->HandleWindowEvent(ctrlZ)) << "a shortcut ends with the parent";
    wxKeyEvent tab = MakeKey(wxEVT_KEY_DOWN, WXK_TAB, combo, true);
    EXPECT_FALSE(combo->HandleWindowEvent(tab));
    Flush();
    const auto keys = log.Of(wxEVT_KEY_DOWN);
    ASSERT_EQ(keys.size(), 2u) << "Tab is not posted";
    EXPECT_EQ(keys[0].keyCode, WXK_DOWN);
    EXPECT_EQ(keys[1].keyCode, 'Z');
    EXPECT_EQ(keys[1].id, 52);
}

// Browsing opens at the field's own file if it exists, otherwise at the defaults. The injected
// chooser stands in for the dialog, records what it was given and answers from local variables.
TEST_F(TypedFields, PathBrowserStartsAtTheFieldsFileOrTheDefaults)
{
    vxtest::TempDir dir;
    const wxString existing = wxString((dir / "scene.df3").string());
    vxtest::WriteFileBytes(dir / "scene.df3", "x");
    const wxString defaultDir = "/defaults";

    auto* path = new AtoWXSTextPathCtrl_cls(panel, 53, existing + ".missing");
    // The control keeps a pointer, so the string must outlive any browse that reads it.
    path->defaultDirectory = &defaultDir;
    path->defaultFileName = "start.df3";
    wxString seenDir, seenName, answer;
    bool accept = false;
    // Captures by reference, so changing accept and answer between two browses changes what the
    // chooser does. Returning false is a cancel.
    path->SetFileChooser([&](AtoWXSTextPathCtrl_cls& owner, const wxString& directory, const wxString& name,
                             wxString& chosen) {
        EXPECT_EQ(&owner, path);
        seenDir = directory;
        seenName = name;
        chosen = answer;
        return accept;
    });
    WatchPanel();
    auto browse = [&] {
        wxCommandEvent click(wxEVT_BUTTON, path->GetBrowseButton()->GetId());
        click.SetEventObject(path->GetBrowseButton());
        // Sent to the button itself, so the click takes the same route as a user's; Flush then
        // delivers what the path panel posts to its owner.
        path->GetBrowseButton()->HandleWindowEvent(click);
        Flush();
    };

    browse();
    EXPECT_EQ(seenDir, "/defaults");
    EXPECT_EQ(seenName, "start.df3");
    EXPECT_EQ(path->GetValue(), existing + ".missing") << "cancelling leaves the field";
    EXPECT_TRUE(log.Of(wxEVT_BUTTON).empty()) << "and posts nothing";

    path->SetValue(existing);
    accept = true;
    answer = "/chosen/file.df3";
    browse();
    // The existing path is split: its folder goes in as the directory and "scene.df3" as the name,
    // in place of both defaults.
    EXPECT_EQ(seenDir, wxString(dir.Path().string()));
    EXPECT_EQ(seenName, "scene.df3");
    EXPECT_EQ(path->GetValue(), answer);
    const auto clicks = log.Of(wxEVT_BUTTON);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].id, 53) << "the owner hears the panel's id";

    log.Clear();
    path->CommitValue();
    Flush();
    EXPECT_TRUE(CharsAtPanel().empty()) << "the field's notice goes to the path panel, not past it";
}

} // namespace
