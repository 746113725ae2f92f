/*
 * Exercises generated input forms, as modal dialogs and as panels, from the added items to the
 * variables they edit. A test binds variables with AddItem and its relatives, calls Realize or
 * ShowInputs, then acts as the user by changing controls and sending the events the toolkit would
 * send. It then checks the variables, the callbacks by kind, and the focus order. Forms are
 * created through a pointer slot that is cleared when the form is deleted, and the fixture relies
 * on this for its cleanup. Modal tests queue their actions first, since ShowInputs blocks until
 * the dialog ends.
 */
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/ChannelDialog.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SliderInt.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetFixture.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using vxtest::Flush;

// Labels of the choice items; a selection is an index into this array, so 2 is "Blue".
const wxString kColours[] = {"Red", "Green", "Blue"};

// Reads the captions of the button bar from left to right, skipping entries that are not windows.
// A form without a bar in the expected place gives an empty list.
std::vector<wxString> BarLabels(MultiNumericalInputsBase_cls& list)
{
    std::vector<wxString> labels;
    wxSizerItemList& rows = list.sizer->GetChildren();
    if (rows.size() < 2) return labels;
    // The bar sits just above the width spacer.
    wxSizer* bar = rows[rows.size() - 2]->GetSizer();
    if (!bar) return labels;
    for (wxSizerItem* entry : bar->GetChildren())
        if (entry->GetWindow()) labels.push_back(entry->GetWindow()->GetLabel());
    return labels;
}

// Delivers the button event at once, so the handler has run when this returns. Anything the
// handler posts still waits for the event loop.
void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

// SetSelection sends no event of its own in wxWidgets, so the one a user's pick would cause is
// built and sent by hand.
void Select(wxWindow* window, int selection)
{
    auto* combo = static_cast<AtoiComboCtrl_cls*>(window);
    combo->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(selection);
    combo->HandleWindowEvent(event);
}

class InputForms : public vxtest::WidgetTest {
protected:
    void TearDown() override
    {
        // Deleting a form clears its slot, so this does nothing for a test that already deleted
        // its dialog or never made one.
        delete dialog;
        vxtest::WidgetTest::TearDown();
    }
    // Runs the dialog modally, with `during` called inside the loop.
    int RunModal(std::function<void()> during)
    {
        // Queued before the loop starts, because ShowInputs does not return until the dialog is
        // ended; the event loop then picks the call up.
        wxTheApp->CallAfter(during);
        // Keeps a failing test from hanging: after ten seconds it records a failure and ends every
        // modal dialog, which lets ShowInputs return.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            ADD_FAILURE() << "the modal loop was not ended";
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal()) d->EndModal(wxID_ABORT);
        });
        guard.StartOnce(10000);
        const int result = dialog->ShowInputs(true, true, true);
        // Stopped as soon as the dialog has ended, so that the guard cannot fire into later code.
        guard.Stop();
        return result;
    }
    MultiNumericalInputs_cls* dialog = nullptr;
};

// Flags 2 put Cancel before OK, flags 3 put OK first, and flags 7 add Help at the front. The ids
// must be the standard ones in each case.
TEST_F(InputForms, ButtonBarOrderFollowsTheFlags)
{
    struct Case {
        int flags;
        std::vector<wxString> labels;
    };
    const Case cases[] = {{2, {"Cancel", "OK"}}, {3, {"OK", "Cancel"}}, {7, {"Help", "OK", "Cancel"}}};
    for (const Case& c : cases) {
        CreateInputsDialog(&dialog, frame, "form", c.flags);
        int32_t value = 1;
        dialog->AddItem(NumericalInputItem_cls::kInt, &value, "v");
        dialog->Realize();
        EXPECT_EQ(BarLabels(*dialog), c.labels) << "flags " << c.flags;
        EXPECT_EQ(dialog->okButton->GetId(), wxID_OK);
        EXPECT_EQ(dialog->cancelButton->GetId(), wxID_CANCEL);
        // Deleted inside the loop so that the next case can create its form in the same slot; the
        // cleared slot is checked right after.
        delete dialog;
        EXPECT_EQ(dialog, nullptr) << "the owner's slot is cleared";
    }
}

// Flags 4 ask for Help without the other buttons. No child of the panel may then be a button, and
// the button pointer must stay null.
TEST_F(InputForms, HelpAloneMakesNoBarInAPanel)
{
    MultiNumericalInputsPanel_cls* form = nullptr;
    CreateInputsPanel(&form, panel, 4);
    int32_t value = 1;
    form->AddItem(NumericalInputItem_cls::kInt, &value, "v");
    form->Realize();
    for (wxWindow* child : form->GetChildren()) EXPECT_EQ(dynamic_cast<wxButton*>(child), nullptr);
    EXPECT_EQ(form->helpButton, nullptr);
    delete form;
    EXPECT_EQ(form, nullptr);
}

// A choice writes its variable as soon as it is picked, whereas text waits for its field to
// commit. Cancel therefore leaves colour at 2, keeps size at 1 and puts the old number back into
// the field.
TEST_F(InputForms, CancelKeepsAChoiceButDropsUncommittedText)
{
    CreateInputsDialog(&dialog, frame, "form", 2);
    int32_t colour = 0;
    float size = 1.0f;
    dialog->AddChoiceItem(&colour, 3, kColours, "colour");
    dialog->AddItem(NumericalInputItem_cls::kFloat, &size, "size");
    const int result = RunModal([this] {
        Select(dialog->GetItemWindow(0), 2);
        static_cast<wxTextCtrl*>(dialog->GetItemWindow(1))->ChangeValue("5");
        Click(dialog->cancelButton);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(colour, 2);
    EXPECT_EQ(size, 1.0f);
    EXPECT_EQ(static_cast<AtofTextCtrl_cls*>(dialog->GetItemWindow(1))->GetValue(), 1.0f);
}

// Kind 0 is called for each selection, kind 5 when the value differs from before. Picking 1 while
// the variable holds 1 gives {0}; picking 2 then adds 0 and 5, in that order.
TEST_F(InputForms, ChoiceCallbacksTellSelectionFromChange)
{
    CreateInputsDialog(&dialog, frame, "form", 0);
    int32_t colour = 1;
    dialog->AddChoiceItem(&colour, 3, kColours, "colour");
    dialog->Realize();
    dialog->UpdateAllControls(true);
    std::vector<int> kinds;
    dialog->AddCallback([&](void*, void*) { kinds.push_back(0); }, 0);
    dialog->AddCallback([&](void*, void*) { kinds.push_back(5); }, 5);
    Select(dialog->GetItemWindow(0), 1);
    EXPECT_EQ(kinds, (std::vector<int>{0}));
    Select(dialog->GetItemWindow(0), 2);
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 5}));
    EXPECT_EQ(colour, 2);
}

// A slider item yields several entries: the slider is item 1 and its number field item 2, both
// bound to the same variable.
TEST_F(InputForms, EnterInASliderPairFieldMovesTheSlider)
{
    CreateInputsDialog(&dialog, frame, "form", 0);
    float level = 0.25f;
    dialog->AddSliderItem(2, &level, "level", 150, 50);
    // Covers the slider and its field with one call, so both work over the same range from 0 to 1.
    dialog->SetRange(0.0, 1.0, MultiNumericalInputsBase_cls::kLastTwo, 100);
    dialog->Realize();
    dialog->UpdateAllControls(true);
    auto* slider = static_cast<SliderFloat_cls*>(dialog->GetItemWindow(1));
    auto* field = static_cast<AtofTextCtrl_cls*>(dialog->GetItemWindow(2));
    EXPECT_EQ(dialog->items[1].width, 150);
    EXPECT_EQ(dialog->items[2].width, 50);
    EXPECT_EQ(slider->GetValue(), 0.25f);
    field->ChangeValue("0.5");
    // The key is posted, not handled here, and Flush lets the form process it. The values 0.25 and
    // 0.5 are exact in a float, which makes the plain comparisons below valid.
    PostEnterChar(dialog, field->GetId());
    Flush();
    EXPECT_EQ(level, 0.5f);
    EXPECT_EQ(slider->GetValue(), 0.5f);
}

// A path typed into a form's path field is taken when the field commits, as
// a typed number is: in a panel and in a dialog alike, with one transfer.
TEST_F(InputForms, ATypedPathIsTakenWhenItsFieldCommits)
{
    struct Case {
        const char* form;
        std::function<MultiNumericalInputsBase_cls*(wxString& path)> make;
    };
    // Declared outside the cases because the panel has to outlive the lambda that makes it. It is
    // deleted at the end of the test, the dialog in TearDown.
    MultiNumericalInputsPanel_cls* form = nullptr;
    const std::vector<Case> cases = {
        {"panel",
         [&](wxString& path) -> MultiNumericalInputsBase_cls* {
             CreateInputsPanel(&form, panel, 0);
             form->AddItem(NumericalInputItem_cls::kPath, &path, "file");
             form->Realize();
             return form;
         }},
        {"dialog",
         [&](wxString& path) -> MultiNumericalInputsBase_cls* {
             CreateInputsDialog(&dialog, frame, "form", 0);
             dialog->AddItem(NumericalInputItem_cls::kPath, &path, "file");
             dialog->Realize();
             return dialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        wxString path = "old.obj";
        MultiNumericalInputsBase_cls* list = c.make(path);
        list->UpdateAllControls(true);
        std::vector<void*> transfers;
        list->AddCallback([&](void*, void* item) { transfers.push_back(item); }, 2);
        auto* field = static_cast<AtoWXSTextPathCtrl_cls*>(list->GetItemWindow(0))->GetTextField();
        field->ChangeValue("/data/new.obj");
        // ChangeValue sends no text event, so the commit is what makes the form read the field.
        field->CommitValue();
        Flush();
        EXPECT_EQ(path, "/data/new.obj");
        // The callback's second argument is the address of the changed item, and a single entry
        // proves there was one transfer.
        EXPECT_EQ(transfers, (std::vector<void*>{&list->items[0]}));
        field->CommitValue();
        Flush();
        EXPECT_EQ(transfers.size(), 1u) << "the same text again is silent";
    }
    delete form;
}

// With two of three fields changed, kind 8 is called twice and kind 2 once, after them. The second
// argument differs by kind: kind 8 passes a pointer to an index, kind 2 the item, or null when
// everything was transferred.
TEST_F(InputForms, FullTransferCallsChangeCallbacksPerChangedItemThenOneTransferCallback)
{
    CreateInputsDialog(&dialog, frame, "form", 0);
    int32_t count = 3;
    float scale = 1.0f;
    double depth = 2.0;
    dialog->AddItem(NumericalInputItem_cls::kInt, &count, "count");
    dialog->AddItem(NumericalInputItem_cls::kFloat, &scale, "scale");
    dialog->AddItem(NumericalInputItem_cls::kDouble, &depth, "depth");
    dialog->Realize();
    dialog->UpdateAllControls(true);
    struct Call {
        int kind;
        void* first;
        int32_t index;
        void* item;
        int32_t previousInt;
    };
    std::vector<Call> calls;
    // previousInt is read inside the callback, where it holds the value from before the change: 3,
    // although the field now says 7.
    dialog->AddCallback(
        [&](void* first, void* second) {
            calls.push_back({8, first, *static_cast<int32_t*>(second), nullptr, dialog->previousInt});
        },
        8);
    dialog->AddCallback([&](void* first, void* second) { calls.push_back({2, first, 0, second, 0}); }, 2);
    static_cast<wxTextCtrl*>(dialog->GetItemWindow(0))->ChangeValue("7");
    static_cast<wxTextCtrl*>(dialog->GetItemWindow(1))->ChangeValue("4");
    dialog->modified = true;
    dialog->TransferFromControls(MultiNumericalInputsBase_cls::kAll);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, 8);
    // In a full transfer the index passed is -3 instead of the item's own; the single transfer
    // below passes 2.
    EXPECT_EQ(calls[0].index, -3);
    EXPECT_EQ(calls[0].previousInt, 3);
    EXPECT_EQ(calls[1].kind, 8);
    EXPECT_EQ(calls[1].index, -3);
    EXPECT_EQ(calls[2].kind, 2);
    EXPECT_EQ(calls[2].item, nullptr);
    for (const Call& call : calls) EXPECT_EQ(call.first, dialog);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(scale, 4.0f);
    // A full transfer also resets the modified mark.
    EXPECT_FALSE(dialog->modified);

    calls.clear();
    static_cast<wxTextCtrl*>(dialog->GetItemWindow(2))->ChangeValue("9");
    dialog->TransferFromControls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].index, 2);
    EXPECT_EQ(calls[1].item, &dialog->items[2]);
    EXPECT_EQ(depth, 9.0);
}

// Item 0 is added disabled and item 1 is a check box, so the search finds item 2 from either end.
// The starts -1 and 3 lie just outside the items, which lets the first step reach an end item.
TEST_F(InputForms, FocusSearchSkipsDisabledAndUnfocusableItems)
{
    MultiNumericalInputsPanel_cls* form = nullptr;
    CreateInputsPanel(&form, panel, 0);
    int32_t count = 0;
    bool flag = false;
    float scale = 0.0f;
    form->AddItem(NumericalInputItem_cls::kInt, &count, "count", false);
    form->AddItem(NumericalInputItem_cls::kBool, &flag, "flag");
    form->AddItem(NumericalInputItem_cls::kFloat, &scale, "scale");
    EXPECT_EQ(form->GetNextFocusable(-1, 1), 2);
    EXPECT_EQ(form->GetNextFocusable(3, -1), 2);
    MultiNumericalInputsPanel_cls* none = nullptr;
    CreateInputsPanel(&none, panel, 0);
    none->AddItem(NumericalInputItem_cls::kBool, &flag, "a");
    none->AddItem(NumericalInputItem_cls::kBool, &flag, "b");
    // With nothing to focus, the search ends with -1 instead of circling; a start of -1 going
    // backwards ends the same way.
    EXPECT_EQ(none->GetNextFocusable(-1, 1), -1);
    EXPECT_EQ(none->GetNextFocusable(2, -1), -1);
    EXPECT_EQ(none->GetNextFocusable(-1, -1), -1);
    delete none;
    delete form;
}

// Kind 3 passes a pointer to the new shown state. The second ShowPanel(true) changes nothing and
// must add no entry, so the list ends as {false, true}.
TEST_F(InputForms, PanelHideReportsTheShownStateOnlyOnChange)
{
    MultiNumericalInputsPanel_cls* form = nullptr;
    CreateInputsPanel(&form, panel, 1);
    int32_t value = 1;
    form->AddItem(NumericalInputItem_cls::kInt, &value, "v");
    form->Realize();
    std::vector<bool> shown;
    form->AddCallback([&](void* first, void* second) {
        EXPECT_EQ(first, form);
        shown.push_back(*static_cast<bool*>(second));
    }, 3);
    ASSERT_NE(form->cancelButton, nullptr);
    // With flags 1 a panel's cancel button reads "Hide".
    EXPECT_EQ(form->cancelButton->GetLabel(), "Hide");
    Click(form->cancelButton);
    Flush();
    EXPECT_EQ(shown, (std::vector<bool>{false}));
    form->ShowPanel(true);
    form->ShowPanel(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    delete form;
}

TEST_F(InputForms, ChannelQuestionAnswersTheChosenChannelOrKeepsItOnCancel)
{
    InstallChannelDialog();
    EXPECT_NE(dynamic_cast<ChannelDialog_cls*>(&GetSlotDialogs()), nullptr);
    // The installed dialogs are reached through free functions and would otherwise stay in place
    // for the tests that follow.
    SetSlotDialogs(nullptr);

    ChannelDialog_cls ask(frame);
    // AskChannel builds its own dialog and blocks, so the reply is queued beforehand and finds the
    // dialog by looking for a modal form among the top-level windows. The inner lambda copies its
    // values because it runs after this one has returned.
    auto answer = [](bool ok, int selection) {
        wxTheApp->CallAfter([ok, selection] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* form = dynamic_cast<MultiNumericalInputs_cls*>(top);
                if (!form || !form->IsModal()) continue;
                EXPECT_EQ(form->GetTitle(), "Select Color Channel");
                EXPECT_EQ(form->items[0].label, "channel");
                Select(form->GetItemWindow(0), selection);
                Click(ok ? form->okButton : form->cancelButton);
            }
        });
    };
    uint32_t channel = 0;
    answer(true, 2);
    EXPECT_TRUE(ask.AskChannel(channel));
    EXPECT_EQ(channel, 2u);

    // Starts from 1, which differs from the first choice, so a cancelled question that wrote a
    // default of 0 would be noticed.
    channel = 1;
    wxTheApp->CallAfter([] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* form = dynamic_cast<MultiNumericalInputs_cls*>(top); form && form->IsModal())
                Click(form->cancelButton);
    });
    EXPECT_FALSE(ask.AskChannel(channel));
    EXPECT_EQ(channel, 1u);
}

} // namespace

namespace {

// A field's lists name its targets in the order they are tried, and run around the ring. Form b
// has just a check box and contributes nothing, so going forward from a's last field leads to c
// and then to a's first field.
TEST_F(InputForms, TabChainsOfSeveralFormsMakeOneRing)
{
    MultiNumericalInputsPanel_cls* a = nullptr;
    MultiNumericalInputsPanel_cls* b = nullptr;
    MultiNumericalInputsPanel_cls* c = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    bool flag = false;
    CreateInputsPanel(&a, panel, 0);
    a->AddItem(NumericalInputItem_cls::kInt, &x, "x");
    a->AddItem(NumericalInputItem_cls::kInt, &y, "y");
    CreateInputsPanel(&b, panel, 0);
    b->AddItem(NumericalInputItem_cls::kBool, &flag, "none focusable");
    CreateInputsPanel(&c, panel, 0);
    c->AddItem(NumericalInputItem_cls::kInt, &x, "x");
    for (auto* form : {a, b, c}) form->Realize();
    LinkInputsTabChains({a, b, c});
    auto* aLast = dynamic_cast<TabCtrl_cls*>(a->GetItemWindow(1));
    auto* aFirst = dynamic_cast<TabCtrl_cls*>(a->GetItemWindow(0));
    ASSERT_NE(aLast, nullptr);
    ASSERT_NE(aFirst, nullptr);
    EXPECT_EQ(aLast->ForwardList(), (std::vector<wxWindow*>{c->GetItemWindow(0), a->GetItemWindow(0)}));
    EXPECT_EQ(aFirst->BackwardList(), (std::vector<wxWindow*>{c->GetItemWindow(0), a->GetItemWindow(1)}));
    delete a;
    delete b;
    delete c;
}

// Each field lists the other forms in turn and itself last. Deleting b must remove its field from
// the lists, as they would otherwise keep a pointer to a destroyed window.
TEST_F(InputForms, TabRingSkipsADestroyedFormAndRelinkingReplacesTargets)
{
    MultiNumericalInputsPanel_cls* a = nullptr;
    MultiNumericalInputsPanel_cls* b = nullptr;
    MultiNumericalInputsPanel_cls* c = nullptr;
    int32_t x = 0;
    for (auto** slot : {&a, &b, &c}) {
        CreateInputsPanel(slot, panel, 0);
        (*slot)->AddItem(NumericalInputItem_cls::kInt, &x, "x");
        (*slot)->Realize();
    }
    auto* aField = static_cast<AtoiTextCtrl_cls*>(a->GetItemWindow(0));
    auto* cField = c->GetItemWindow(0);
    LinkInputsTabChains({a, b, c});
    // The second identical call would double the lists if linking appended to them.
    LinkInputsTabChains({a, b, c});
    EXPECT_EQ(aField->ForwardList(), (std::vector<wxWindow*>{b->GetItemWindow(0), cField, aField}))
        << "linking again replaces the targets";

    delete b;
    EXPECT_EQ(aField->ForwardList(), (std::vector<wxWindow*>{cField, aField})) << "a destroyed target drops out";
    EXPECT_EQ(aField->BackwardList(), (std::vector<wxWindow*>{cField, aField}));
    aField->SetFocus();
    wxKeyEvent tab = vxtest::MakeKey(wxEVT_CHAR, WXK_TAB, aField);
    aField->HandleWindowEvent(tab);
    EXPECT_EQ(wxWindow::FindFocus(), cField) << "Tab goes on past the destroyed form";
    wxKeyEvent backTab = vxtest::MakeKey(wxEVT_CHAR, WXK_TAB, aField, true);
    // The Tab above moved the focus to cField, so it is set back before the reverse direction is
    // tried. With two forms left, both directions lead to the same field.
    aField->SetFocus();
    aField->HandleWindowEvent(backTab);
    EXPECT_EQ(wxWindow::FindFocus(), cField);

    LinkInputsTabChains({a, c});
    EXPECT_EQ(aField->ForwardList(), (std::vector<wxWindow*>{cField, aField}));
    delete a;
    delete c;
}

// Runs the dialog modally: types into the fields inside the loop, presses OK.
int TypeAndPressOK(MultiNumericalInputs_cls* dialog, std::vector<std::pair<int32_t, wxString>> typed)
{
    // The typed texts are copied into the queued call, which runs inside the modal loop started
    // below.
    wxTheApp->CallAfter([dialog, typed] {
        for (const auto& [index, text] : typed)
            static_cast<wxTextCtrl*>(dialog->GetItemWindow(index))->ChangeValue(text);
        Click(dialog->okButton);
    });
    return dialog->ShowInputs(true, true, true);
}

// Covers text that parses to something other than a finite number, with and without a range;
// "1e999" overflows a double to infinity. A NaN compares false with both bounds, so a range check
// by comparison does not stop it.
TEST_F(InputForms, NonFiniteTextNeverReachesAVariable)
{
    CreateInputsDialog(&dialog, frame, "form", 2);
    float clamped = 0.5f;
    float open = 2.0f;
    double wide = 3.0;
    dialog->AddItem(NumericalInputItem_cls::kFloat, &clamped, "clamped");
    dialog->SetRange(0.0, 1.0);
    dialog->AddItem(NumericalInputItem_cls::kFloat, &open, "open");
    dialog->AddItem(NumericalInputItem_cls::kDouble, &wide, "wide");
    // Queued ahead of the call made in TypeAndPressOK, so the fields are first filled from the
    // variables and then typed over. The other order would wipe out the typed text.
    wxTheApp->CallAfter([this] { dialog->UpdateAllControls(true); });
    EXPECT_EQ(TypeAndPressOK(dialog, {{0, "nan"}, {1, "inf"}, {2, "1e999"}}), wxID_OK);
    EXPECT_EQ(clamped, 0.5f);
    EXPECT_EQ(open, 2.0f);
    EXPECT_EQ(wide, 3.0);
    // The field drops the refused text and shows the variable's value again.
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog->GetItemWindow(0))->GetValue(), "0.5");

    // Enter in a field reads it at once, before any focus change.
    static_cast<wxTextCtrl*>(dialog->GetItemWindow(1))->ChangeValue("-inf");
    PostEnterChar(dialog, dialog->GetItemId(1));
    Flush();
    EXPECT_EQ(open, 2.0f);
}

// The fields show numbers as %g, with six digits, so 1234567.891 appears as 1.23457e+06. Reading
// that text back would store 1234570; a field nobody edited must therefore leave its variable
// alone.
TEST_F(InputForms, UntouchedFieldsLeaveExactValuesAndNoStar)
{
    double large = 1234567.891;
    double small = 0.123456789;
    float single = 1234567.891f;
    auto fill = [&](int flags) {
        CreateInputsDialog(&dialog, frame, "form", flags);
        dialog->AddItem(NumericalInputItem_cls::kDouble, &large, "large");
        dialog->AddItem(NumericalInputItem_cls::kDouble, &small, "small");
        dialog->AddItem(NumericalInputItem_cls::kFloat, &single, "single");
        dialog->SetRange(0.0, 2e6);
    };

    // With an Assign button: focusing each field marks nothing.
    fill(1);
    // With false as the second argument the call returns while the dialog stays open, so the test
    // can go on working with it.
    dialog->ShowInputs(true, false, true);
    for (int32_t index : {0, 1, 2}) {
        // Stands for the focus arriving in the field, which must not count as an edit: the title
        // stays "form", without a mark.
        wxChildFocusEvent focus(dialog->GetItemWindow(index));
        dialog->HandleWindowEvent(focus);
    }
    EXPECT_FALSE(dialog->modified);
    EXPECT_EQ(dialog->GetTitle(), "form");
    EXPECT_EQ(dialog->assignButton->GetLabel(), " Assign");
    Click(dialog->assignButton);
    EXPECT_EQ(large, 1234567.891);
    EXPECT_EQ(small, 0.123456789);
    EXPECT_EQ(single, 1234567.891f);
    // Clears the slot so that fill can create the second dialog in it.
    delete dialog;

    // OK with nothing typed.
    fill(2);
    wxTheApp->CallAfter([this] { dialog->UpdateAllControls(true); });
    EXPECT_EQ(TypeAndPressOK(dialog, {}), wxID_OK);
    EXPECT_EQ(large, 1234567.891);
    EXPECT_EQ(small, 0.123456789);
    EXPECT_EQ(single, 1234567.891f);
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog->GetItemWindow(0))->GetValue(), "1.23457e+06") << "still shown as %g";
}

// Labels must be at least as wide as their text in the font in use, which is measured here instead
// of being assumed.
TEST_F(InputForms, LabelsFitTheirTextAndTheBrowseButtonItsBestSize)
{
    CreateInputsDialog(&dialog, frame, "form", 2);
    int32_t number = 0;
    int32_t pairSize = 2;
    bool flag = false;
    float level = 0.0f;
    wxString path;
    dialog->AddItem(NumericalInputItem_cls::kInt, &number, "a rather long label");
    dialog->AddItem(NumericalInputItem_cls::kPath, &path, "file");
    dialog->AddGroup(&pairSize, "grouped settings");
    dialog->AddItem(NumericalInputItem_cls::kBool, &flag, "flag");
    dialog->AddItem(NumericalInputItem_cls::kFloat, &level, "");
    // Set between two AddItem calls, so the width applies to the item added next, which is item 5.
    dialog->labelWidth = 200;
    dialog->AddItem(NumericalInputItem_cls::kInt, &number, "wide");
    dialog->ShowInputs(true, false, true);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return dialog->IsShownOnScreen(); }));
    for (const NumericalInputItem_cls& item : dialog->items) {
        // Items without a label window have nothing to measure.
        if (!item.labelWindow) continue;
        SCOPED_TRACE(item.label);
        EXPECT_GE(item.labelWindow->GetSize().x, item.labelWindow->GetTextExtent(item.label).x);
    }
    EXPECT_EQ(dialog->items[5].labelWindow->GetSize().x, 200) << "a wider width set by the caller stays";
    wxWindow* browse = static_cast<AtoWXSTextPathCtrl_cls*>(dialog->GetItemWindow(1))->GetBrowseButton();
    EXPECT_GE(browse->GetSize().x, browse->GetBestSize().x);
    EXPECT_GE(browse->GetSize().y, browse->GetBestSize().y);

    // The channel question's one label.
    ChannelDialog_cls ask(frame);
    // The label exists while AskChannel is running, so it is measured inside the modal loop;
    // Cancel then ends the question and makes it return false.
    wxTheApp->CallAfter([] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* form = dynamic_cast<MultiNumericalInputs_cls*>(top);
            if (!form || !form->IsModal()) continue;
            wxWindow* label = form->items[0].labelWindow;
            EXPECT_GE(label->GetSize().x, label->GetTextExtent("channel").x);
            Click(form->cancelButton);
        }
    });
    uint32_t channel = 0;
    EXPECT_FALSE(ask.AskChannel(channel));
}

} // namespace
