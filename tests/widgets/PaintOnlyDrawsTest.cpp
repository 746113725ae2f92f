// A paint only draws: every write path of a control's value is seen when it
// runs inside a paint, the refreshes a paint asks for run after it, and a
// field written with the text it holds is left alone, caret and all.
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/tglbtn.h>
#include <wx/valgen.h>
#include <wx/dcclient.h>

#include "WidgetFixture.h"
#include "core/PaintGuard.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/ButtonColour.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/OutsidePaint.h"
#include "widgets/SliderInt.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/StatusBarEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxListCtrlEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using vxtest::Flush;
using PaintOnlyDraws = vxtest::WidgetTest;

// The handler is a plain function with no object to write to, so the notes live in one static list
// shared by the tests here.
std::vector<std::string>& Noted()
{
    static std::vector<std::string> noted;
    return noted;
}

void Note(const char* control) { Noted().push_back(control); }

// Collects the writes the guard sees instead of failing the test, for as
// long as it lives.
class NotedWrites {
public:
    // Installing the handler returns the one it replaces, which is kept for the destructor. The
    // list is emptied because it outlives a single test and may still hold notes from an earlier
    // one.
    NotedWrites() : previous(SetControlWriteInPaintHandler(Note)) { Noted().clear(); }
    ~NotedWrites() { SetControlWriteInPaintHandler(previous); }
    // Returns the shared list itself, not a copy: a later Noted().clear() also empties what a
    // caller sees here.
    const std::vector<std::string>& Seen() const { return Noted(); }

private:
    ControlWriteInPaintHandler previous;
};

// A window whose paint runs the work once, in the toolkit's own drawing pass.
class PaintProbe : public wxWindow {
public:
    // The parameter has the same name as the member, and it is moved from here. The handler below
    // therefore has to say this->work, since the bare name would mean the emptied parameter.
    PaintProbe(wxWindow* parent, std::function<void()> work)
        : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(40, 20)), work(std::move(work))
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            // A paint handler has to create a wxPaintDC even when it draws nothing; otherwise the
            // area can stay invalid and paint requests keep coming.
            wxPaintDC dc(this);
            // Counted before the early return, so PaintOnce also notices paints that have no work
            // left.
            ++paints;
            if (!this->work) return;
            insidePaint = IsPainting();
            std::function<void()> once;
            // The work is moved out before it is called. A later paint, or one started by the work
            // itself, then finds an empty function and does nothing.
            once.swap(this->work);
            once();
        });
    }
    // Asks for a real paint and runs the loop until it came.
    bool PaintOnce()
    {
        // The count is taken before Refresh and compared with "greater than", so several paints in
        // a row satisfy the wait as well as one. The result is false if none came in time.
        const int before = paints;
        Refresh();
        return vxtest::WaitUntil([&] { return paints > before; });
    }
    std::function<void()> work;
    int paints = 0;
    // Set only in the paint that runs the work, and stays false if that paint never came.
    bool insidePaint = false;
};

TEST_F(PaintOnlyDraws, AFieldWrittenInARealPaintIsSeenAndOneWrittenOutsideIsNot)
{
    // Starts at 1, so the later writes of 2 and 3 both change the field.
    auto* field = new AtoiTextCtrl_cls(panel, wxID_ANY, 1, wxPoint(0, 40));
    auto* probe = new PaintProbe(panel, [field] { field->SetValue(2); });
    // Created after the controls, so nothing their construction writes can be mistaken for a write
    // of the paint.
    const NotedWrites writes;
    ASSERT_TRUE(probe->PaintOnce());
    EXPECT_TRUE(probe->insidePaint) << "the application opens a paint scope around every paint handler";
    ASSERT_FALSE(writes.Seen().empty());
    // Only the first note is compared, which leaves room for one call to be noted more than once
    // on its way down.
    EXPECT_EQ(writes.Seen().front(), "text field");
    EXPECT_FALSE(IsPainting()) << "the scope ends with the handler";

    // Without this the note from the paint would still be in the list and the check below would
    // fail.
    Noted().clear();
    field->SetValue(3);
    EXPECT_TRUE(writes.Seen().empty()) << "outside a paint a write is no fault";
}

TEST_F(PaintOnlyDraws, EveryWritePathOfAControlIsSeenInsideAPaint)
{
    static const wxString choices[] = {"a", "b", "c"};
    std::vector<wxBitmap> icons(3, wxBitmap(8, 8));
    int32_t formValue = 1;
    MultiNumericalInputsPanel_cls* form = nullptr;
    CreateInputsPanel(&form, panel, 2);
    form->AddItem(NumericalInputItem_cls::kInt, &formValue, "v");
    form->Realize();
    // Changed after the item was added, so the forced UpdateControl in the case list has a new
    // value to bring to the field.
    formValue = 9;

    auto* floatField = new AtofTextCtrl_cls(panel, wxID_ANY, 1.0f);
    auto* intField = new AtoiTextCtrl_cls(panel, wxID_ANY, 1);
    auto* stringField = new AtoWXSTextCtrl_cls(panel, wxID_ANY, "x");
    auto* spin = new AtoiSpinCtrl_cls(panel, wxID_ANY, 1);
    auto* combo = new AtoiComboCtrl_cls(panel, wxID_ANY, "a", 3, choices, 0);
    auto* slider = new SliderInt_cls(panel, wxID_ANY, 1, 0, 10);
    auto* floatSlider = new SliderFloat_cls(panel, wxID_ANY, 10, 0, 100);
    // The float and double sliders are given a range of 0 to 1 over 100 steps, so the 0.5 and 0.25
    // written below lie inside it.
    floatSlider->SetRange(0, 1, 100);
    auto* doubleSlider = new SliderDouble_cls(panel, wxID_ANY, 10, 0, 100);
    doubleSlider->SetRange(0, 1, 100);
    auto* range = new DualSlider_cls(panel, wxID_ANY, 10, 90, 0, 100, wxPoint(0, 0), wxSize(110, 24));
    auto* selector = new IconSelector_cls(panel, wxID_ANY, 0, 3, icons);
    auto* box = new wxCheckBoxEX(panel, wxID_ANY, "box");
    auto* label = new wxStaticTextEX(panel, wxID_ANY, "label");
    auto* button = new wxButton(panel, wxID_ANY, "colour");

    // The control member is both the trace label and the exact name the guard must report.
    struct Case {
        const char* control;
        std::function<void()> write;
    };
    // Order matters for the last entry: intField already holds 7 from the second case, so that
    // write changes nothing and must be noted all the same.
    const std::vector<Case> cases = {
        {"text field", [&] { floatField->SetValue(2.5); }},
        {"text field", [&] { intField->SetValue(7); }},
        {"text field", [&] { stringField->SetValue("y"); }},
        {"spin field", [&] { spin->SetValue(5); }},
        {"choice box", [&] { combo->SetValue(2); }},
        {"slider", [&] { slider->SetValue(4); }},
        {"slider", [&] { floatSlider->SetValue(0.5f); }},
        {"slider", [&] { doubleSlider->SetValue(0.25); }},
        {"range slider", [&] { range->SetValues(0.2, 0.8); }},
        {"icon selector", [&] { selector->SetSelection(2); }},
        {"check box", [&] { box->SetValue(true); }},
        {"label", [&] { label->SetLabel("other"); }},
        {"colour button", [&] { PaintButtonColours(button, *wxRED, *wxWHITE); }},
        {"input item", [&] { form->items[0].UpdateControl(true); }},
        // Even when nothing differs: the next time something would.
        {"text field", [&] { intField->SetValue(7); }},
    };
    const NotedWrites writes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Noted().clear();
        {
            // Opens a paint scope without a real paint, which makes IsPainting true for this block
            // only. The scope must be closed before the second write.
            const PaintScope painting;
            c.write();
        }
        ASSERT_FALSE(writes.Seen().empty()) << "the write was not seen";
        EXPECT_EQ(writes.Seen().front(), c.control);
        Noted().clear();
        // The same write again, now outside the scope. It must leave no note, which shows that the
        // scope and not the write itself is what gets reported.
        c.write();
        EXPECT_TRUE(writes.Seen().empty()) << "outside a paint it is no fault";
    }
    // The test deletes the form itself, while formValue, whose address the form was given, is
    // still alive.
    delete form;
}

// A write of any control inside a paint is seen whichever call made it:
// wx's own (Enable, a combo box's Clear and Append, a validator's transfer)
// and plain wx controls reach GTK, which the tests watch, and the status bar
// and list rows, which wx draws itself, note their writes.
TEST_F(PaintOnlyDraws, AWriteThroughWxOrAPlainControlIsSeenInsideAPaint)
{
    auto* box = new wxCheckBox(panel, wxID_ANY, "box");
    auto* entry = new wxTextCtrl(panel, wxID_ANY, "a");
    auto* lines = new wxTextCtrl(panel, wxID_ANY, "a", wxDefaultPosition, wxSize(80, 44), wxTE_MULTILINE);
    const wxString texts[] = {"one", "two"};
    auto* combo = new wxComboBox(panel, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize, 2, texts, wxCB_READONLY);
    auto* choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, texts);
    auto* spin = new wxSpinCtrl(panel, wxID_ANY, "1");
    auto* slider = new wxSlider(panel, wxID_ANY, 1, 0, 10);
    auto* toggle = new wxToggleButton(panel, wxID_ANY, "t");
    auto* book = new wxNotebook(panel, wxID_ANY);
    book->AddPage(new wxPanel(book), "p1");
    book->AddPage(new wxPanel(book), "p2");
    auto* list = new wxListCtrlEX(panel, wxID_ANY, wxDefaultPosition, wxSize(100, 60));
    list->InsertColumn(0, "c");
    auto* bar = new StatusBarEX(frame, wxID_ANY, 0, "status");
    frame->SetStatusBar(bar);
    // Lets events left over from building the controls run before the handler is installed.
    Flush();

    // Here the text is only a trace label. The checks ask whether anything was noted, not under
    // which name.
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    bool flag = true;
    // Many writes derive the new value from the current one, so they change something on both
    // runs: the notebook goes from page 0 to 1 and back. The combo box cases build on each other:
    // it is emptied, then filled, and only then is there an entry 0 to select.
    const std::vector<Case> cases = {
        {"check box disabled", [&] { box->Enable(!box->IsEnabled()); }},
        {"check box ticked", [&] { box->SetValue(!box->GetValue()); }},
        {"check box ticked by its validator",
         [&] {
             // The flag is set to the opposite of the box, so the transfer has something to
             // change. SetValidator stores a clone, hence the transfer is called on the validator
             // fetched back from the box.
             flag = !box->GetValue();
             box->SetValidator(wxGenericValidator(&flag));
             box->GetValidator()->TransferToWindow();
         }},
        {"text entry", [&] { entry->ChangeValue(entry->GetValue() + "b"); }},
        {"multi-line text", [&] { lines->ChangeValue(lines->GetValue() + "b"); }},
        {"combo box emptied", [&] { combo->Clear(); }},
        {"combo box filled", [&] { combo->Append("three"); }},
        {"combo box selection", [&] { combo->SetSelection(0); }},
        {"choice selection", [&] { choice->SetSelection(1 - choice->GetSelection()); }},
        {"spin control", [&] { spin->SetValue(spin->GetValue() + 1); }},
        {"slider", [&] { slider->SetValue(slider->GetValue() + 1); }},
        {"toggle button", [&] { toggle->SetValue(!toggle->GetValue()); }},
        {"notebook page", [&] { book->SetSelection(1 - book->GetSelection()); }},
        {"list row", [&] { list->InsertRow(-1, wxArrayString(1, &texts[0])); }},
        {"status bar", [&] { bar->SetStatusText(bar->GetStatusText() + "x"); }},
    };
    const NotedWrites writes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Noted().clear();
        {
            const PaintScope painting;
            c.write();
        }
        EXPECT_FALSE(writes.Seen().empty()) << "the write was not seen";
        Noted().clear();
        c.write();
        EXPECT_TRUE(writes.Seen().empty()) << "outside a paint it is no fault";
    }
    // The frame must let go of the bar before it is deleted, or it would be left with a dangling
    // pointer.
    frame->SetStatusBar(nullptr);
    delete bar;
}

// A form asked to refresh inside a paint (an entry shows what a filter run
// by a view's paint found) waits until after the paint, then refreshes
// every control, forced when any request was.
TEST_F(PaintOnlyDraws, AFormRefreshedInAPaintFollowsRightAfterIt)
{
    int32_t count = 1;
    double exact = 0.1234567;
    MultiNumericalInputsPanel_cls* form = nullptr;
    CreateInputsPanel(&form, panel, 2);
    form->AddItem(NumericalInputItem_cls::kInt, &count, "count");
    form->AddItem(NumericalInputItem_cls::kDouble, &exact, "exact");
    form->Realize();
    // Brings both fields to the starting values first. The assertion below confirms that the
    // second holds all seven digits and not just the six it shows.
    form->UpdateAllControls(true);
    // The item indices follow the order of the AddItem calls, and the casts rely on it: kInt gives
    // the integer field, kDouble the floating-point one.
    auto* countField = static_cast<AtoiTextCtrl_cls*>(form->GetItemWindow(0));
    auto* exactField = static_cast<AtofTextCtrl_cls*>(form->GetItemWindow(1));
    ASSERT_EQ(exactField->GetDoubleValue(), 0.1234567);

    // Both variables change before the paint. Nothing is written to the fields until the form
    // refreshes them.
    count = 5;
    exact = 0.1234568; // the same six digits: only a forced refresh takes it
    const NotedWrites writes;
    auto* probe = new PaintProbe(panel, [&] {
        // Two requests in one paint, the first unforced and the second forced. Neither may write a
        // field on the spot, which the empty list of notes proves after the paint.
        form->UpdateControls(0, MultiNumericalInputsBase_cls::kNoId, false);
        form->UpdateControls(1, MultiNumericalInputsBase_cls::kNoId, true);
    });
    ASSERT_TRUE(probe->PaintOnce());
    // The streamed front() is evaluated only when the check fails, that is, when the list has at
    // least one entry.
    EXPECT_TRUE(writes.Seen().empty()) << writes.Seen().front();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return countField->GetValue() == 5; }));
    // Read without a further wait: once the count has arrived, the exact value must have come in
    // the same refresh.
    EXPECT_EQ(exactField->GetDoubleValue(), 0.1234568);
    delete form;
}

TEST_F(PaintOnlyDraws, ARefreshAskedInAPaintRunsOnceAfterItAndNotForAGoneWindow)
{
    int runs = 0;
    int lastWork = 0;
    // Only the address matters: it identifies the request, and the value 0 plays no part.
    const int key = 0;
    RunOutsidePaint(&key, panel, [&] { ++runs; });
    EXPECT_EQ(runs, 1) << "outside a paint the refresh runs at once";

    runs = 0;
    // Starts as true so that the check fails if the probe's work never ran at all.
    bool ranInside = true;
    auto* probe = new PaintProbe(panel, [&] {
        // Both requests use the same key, so the second replaces the work of the first instead of
        // queueing beside it.
        RunOutsidePaint(&key, panel, [&] { ++runs, lastWork = 1; });
        RunOutsidePaint(&key, panel, [&] { ++runs, lastWork = 2; });
        ranInside = runs != 0;
        EXPECT_TRUE(IsQueuedOutsidePaint(&key));
    });
    ASSERT_TRUE(probe->PaintOnce());
    EXPECT_FALSE(ranInside) << "queued, not run inside the paint";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return runs > 0; })) << "the refresh runs after the paint";
    // The wait above ends with the first run. This gives a wrongly queued second run the chance to
    // happen before the count is checked.
    Flush();
    EXPECT_EQ(runs, 1) << "asked twice, it runs once";
    EXPECT_EQ(lastWork, 2) << "with the work given last";
    EXPECT_FALSE(IsQueuedOutsidePaint(&key));

    // A window gone before the refresh came: its refresh is dropped.
    auto* doomed = new wxWindow(panel, wxID_ANY);
    bool doomedRan = false;
    {
        const PaintScope painting;
        // Queued inside the scope, with the window still alive. The delete has to come after the
        // scope and before Flush, so that the request is pending when its window goes.
        RunOutsidePaint(&key, doomed, [&] { doomedRan = true; });
    }
    delete doomed;
    Flush();
    EXPECT_FALSE(doomedRan);
    // The key is free again although the work never ran; a dropped request does not block a later
    // one.
    EXPECT_FALSE(IsQueuedOutsidePaint(&key));
}

TEST_F(PaintOnlyDraws, AFieldKeepsTextAndCaretWhenWrittenWithWhatItHolds)
{
    auto* lines = new AtoWXSTextCtrl_cls(panel, wxID_ANY, "", wxPoint(0, 0), wxSize(200, 44), wxTE_MULTILINE);
    auto* number = new AtofTextCtrl_cls(panel, wxID_ANY, 1.0f, wxPoint(0, 60));
    int texts = 0;
    // An initializer list needs one element type, so both fields are cast to their common base.
    for (wxWindow* field : {static_cast<wxWindow*>(lines), static_cast<wxWindow*>(number)})
        field->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
            // One counter serves both fields, which is why each part of the test resets it just
            // before the write it measures.
            ++texts;
            // Skipped so that the event goes on to other handlers, including any the field has
            // itself.
            event.Skip();
        });

    // The caret rule is the smaller of the old position and the new length: 4 stays 4 in the nine
    // characters of "AB\nCDEF\nG", but becomes 1 in "A".
    struct Case {
        const char* what;
        wxString before, written;
        long caretBefore, caretAfter;
        bool rewritten;
    };
    const Case cases[] = {
        {"the same text", "AB\nCD", "AB\nCD", 4, 4, false},
        {"a longer text", "AB\nCD", "AB\nCDEF\nG", 4, 4, true},
        {"a shorter text", "AB\nCD", "A", 4, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ChangeValue sends no text event. The counter is still reset after the setup, directly
        // before the write under test.
        lines->ChangeValue(c.before);
        lines->SetInsertionPoint(c.caretBefore);
        texts = 0;
        lines->SetValue(c.written);
        EXPECT_EQ(lines->GetValue(), c.written);
        // A rewrite must send exactly one event; clearing and refilling the field with an event
        // for each step would count 2.
        EXPECT_EQ(texts, c.rewritten ? 1 : 0);
        EXPECT_EQ(lines->GetInsertionPoint(), c.caretAfter);
    }

    // Two values of the same six digits: the text stays, the field holds
    // the exact value written last.
    number->SetValue(0.1234567);
    number->SetInsertionPoint(3);
    texts = 0;
    number->SetValue(0.1234568);
    EXPECT_EQ(texts, 0);
    // The qualified call reads the shown text through the base class. Both values round to
    // 0.123457, so the text cannot tell them apart and GetDoubleValue has to.
    EXPECT_EQ(number->wxTextCtrl::GetValue(), "0.123457");
    EXPECT_EQ(number->GetInsertionPoint(), 3);
    EXPECT_EQ(number->GetDoubleValue(), 0.1234568);
}

} // namespace
