/*
 * Exercises a form item against controls on a test panel, checking how a value travels between the
 * variable bound to the item and the control that shows it. Most tests bind a variable, optionally
 * set a range, and let Build create the control and fill it. From then on UpdateControl carries
 * the variable to the control, TransferFromControl carries the control back, IsModified tells
 * whether the two differ, and CommitControl settles an entry within its limits before it is
 * transferred. Later tests cover colours, sizes, focus and tab chains, and the last ones use items
 * without any control to check missing variables and wrong types.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/sizer.h>

#include "support/ControlSizes.h"
#include "support/RecordingPresenter.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/ButtonColour.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"
#include "widgets/NumericalInputItem.h"
#include "widgets/SliderInt.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetFixture.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

using Item = NumericalInputItem_cls;

// Gives each test a panel with a vertical sizer to which Build adds one row per item, so a test
// can place several items below one another.
class InputItem : public vxtest::WidgetTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because frame and panel are used right after it.
        // Without a frame there is nothing to lay out, and mainSizer stays null.
        vxtest::WidgetTest::SetUp();
        if (!frame) return;
        mainSizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(mainSizer);
    }

    // What the form builder does for one item, then the first refresh.
    void Build(Item& item)
    {
        // The item must be bound, and have its range, icons, width and style set, before it gets
        // here, since the control is created from them. The row comes first because the control is
        // placed in it, and ApplyRange follows the control because it hands the item's settings on
        // to it.
        wxBoxSizer* row = item.CreateRow(panel);
        item.CreateControl(row, panel, 90);
        item.ApplyRange();
        if (!item.enabled) item.Disable();
        mainSizer->Add(row, item.GetRowFlags());
        panel->Layout();
        // Forced, so that the control shows the variable in the item's own format whatever it held
        // after creation. An unforced update may leave existing text alone, as
        // UnforcedUpdateLeavesAnEqualFieldAsTyped shows.
        item.UpdateControl(true);
    }

    // Owned by the panel once SetSizer has taken it, so the fixture must not delete it. The rows
    // added to it are owned by it in turn.
    wxBoxSizer* mainSizer = nullptr;
};

// ---- numbers

TEST_F(InputItem, IntItemsUpdateCompareTransferAndCommit)
{
    // Pairs a control type with its own way of going past the limit, because each control class is
    // filled through a different call and the slider ends at another value than the rest.
    struct Case {
        int32_t type;
        // Puts 25 into the control past its range 0..10 and answers what a
        // commit leaves in it.
        std::function<int32_t(wxWindow*)> overRange;
    };
    const Case cases[] = {
        {Item::kInt, [](wxWindow* w) { static_cast<AtoiTextCtrl_cls*>(w)->ChangeValue("25"); return 10; }},
        {Item::kInt2, [](wxWindow* w) { static_cast<AtoiTextCtrl_cls*>(w)->ChangeValue("25"); return 10; }},
        {Item::kSliderInt,
         [](wxWindow* w) {
             // The native range is 0..10 from creation; the bounds are narrowed to 2..6.
             auto* slider = static_cast<SliderInt_cls*>(w);
             // The qualified SetValue below goes to the native slider and so passes by the class's
             // own bounds. Position 9 fits the native 0..10 but lies above 6, so the commit has to
             // bring it down to 6.
             slider->SetRange(2, 6);
             slider->wxSlider::SetValue(9);
             return 6;
         }},
        {Item::kSpin, [](wxWindow* w) { static_cast<AtoiSpinCtrl_cls*>(w)->SetValue(25); return 10; }},
        {Item::kSpinNoTab, [](wxWindow* w) { static_cast<AtoiSpinCtrl_cls*>(w)->SetValue(25); return 10; }},
    };
    // Every type goes through the same steps: equal after Build, variable ahead of the control,
    // control ahead of the variable, and finally an entry beyond the range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        int32_t value = 3;
        Item item;
        item.SetBinding(c.type, &value, "Value", true, 0, nullptr, 0, 0);
        item.SetRange(0, 10, 1);
        Build(item);
        ASSERT_NE(item.GetWindow(), nullptr);
        EXPECT_EQ(item.id, item.GetWindow()->GetId());
        EXPECT_FALSE(item.IsModified());
        // The result tells whether the variable changed, not whether the transfer worked: control
        // and variable both hold 3 here, so the answer is false.
        EXPECT_FALSE(item.TransferFromControl());

        // The variable runs ahead: it holds 7 while the control still shows 3. The update brings
        // the control to 7, and the difference is gone.
        value = 7;
        EXPECT_TRUE(item.IsModified());
        item.UpdateControl(false);
        EXPECT_FALSE(item.IsModified());
        // Now the other way round: the control keeps 7 while the variable is set back to 3, so the
        // transfer stores 7 and reports a change.
        value = 3;
        EXPECT_TRUE(item.TransferFromControl());
        EXPECT_EQ(value, 7);
        EXPECT_EQ(item.GetValueInt(), 7);

        // The variable still holds 7 from the step before. Both possible results, 10 and 6, differ
        // from it, so the transfer has to report a change for each type.
        const int32_t committed = c.overRange(item.control);
        item.CommitControl();
        EXPECT_TRUE(item.TransferFromControl());
        EXPECT_EQ(value, committed);
    }
}

// An unforced update compares numbers, not text. "7.0" reads as 7 and equals the variable, so what
// the user typed stays, while a forced update writes the number afresh as "7".
TEST_F(InputItem, UnforcedUpdateLeavesAnEqualFieldAsTyped)
{
    int32_t value = 7;
    Item item;
    item.SetBinding(Item::kInt, &value, "Int", true, 0, nullptr, 0, 0);
    Build(item);
    auto* field = static_cast<AtoiTextCtrl_cls*>(item.control);
    field->ChangeValue("7.0");
    item.UpdateControl(false);
    // The qualified call reads the raw text; the comparison is about how the number is written,
    // not about its value.
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "7.0");
    item.UpdateControl(true);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "7");
}

// Compares floats with exact equality on purpose. The slider values 0.25, 0.5 and 0.75 have exact
// binary forms, and 0.1f has none but must still count as unchanged after being shown as text.
TEST_F(InputItem, FloatItemsMatchTheirVariableExactly)
{
    float plain = 0.1f;
    float sliderValue = 0.25f;
    Item field, slider;
    field.SetBinding(Item::kFloat, &plain, "Float", true, 0, nullptr, 0, 0);
    field.SetRange(0, 1, 1);
    slider.SetBinding(Item::kSliderFloat, &sliderValue, "Slide", true, 0, nullptr, 0, 0);
    // The third argument is the number of steps per unit: 0..1 at 100 gives positions 0 to 100, so
    // 0.25 stands at position 25.
    slider.SetRange(0, 1, 100);
    Build(field);
    Build(slider);
    auto* floatSlider = static_cast<SliderFloat_cls*>(slider.control);
    EXPECT_EQ(floatSlider->GetValue(), 0.25f);
    EXPECT_EQ(floatSlider->GetMax(), 100); // positions: 0..1 at 100 per unit
    EXPECT_EQ(floatSlider->GetStepsPerUnit(), 100);
    for (Item* item : {&field, &slider}) {
        EXPECT_FALSE(item->IsModified());
        EXPECT_FALSE(item->TransferFromControl());
    }

    static_cast<AtofTextCtrl_cls*>(field.control)->ChangeValue("2.5");
    field.CommitControl(); // clamps into 0..1
    // The commit changes the control alone: it now holds 1 while the variable is still 0.1, and
    // the transfer closes that gap.
    EXPECT_TRUE(field.IsModified());
    EXPECT_TRUE(field.TransferFromControl());
    EXPECT_EQ(plain, 1.0f);
    EXPECT_EQ(field.GetValueFloat(), 1.0f);

    // Moves the native thumb: position 75 at 100 steps per unit reads back as 0.75.
    floatSlider->wxSlider::SetValue(75);
    EXPECT_TRUE(slider.TransferFromControl());
    EXPECT_EQ(sliderValue, 0.75f);
    slider.SetValueFloat(0.5);
    EXPECT_EQ(sliderValue, 0.5f);
    EXPECT_EQ(floatSlider->GetValue(), 0.75f); // the control follows only at the next update
    slider.UpdateControl(false);
    EXPECT_EQ(floatSlider->GetValue(), 0.5f);
}

TEST_F(InputItem, UntouchedNumberFieldsKeepTheirVariablesExactly)
{
    // The fields show "%g" (six digits), which reads back as another number;
    // a field nobody typed into must not write that number back.
    struct Case {
        int32_t type;
        double value;
        // Both limits at 0 mean no range: 1234567.891 goes through a commit with 0..0 without
        // being clamped.
        double lower, upper; // a range makes every commit rewrite the text
        const char* shown;
    };
    // "1.23457e+06" would read back as 1234570, more than 2 away from the variable. The double 0.1
    // looks harmless since its text is exact, but a trip through a 32-bit float would turn it into
    // about 0.1000000015.
    const Case cases[] = {
        {Item::kDouble, 1234567.891, 0, 0, "1.23457e+06"}, {Item::kDouble, 0.123456789, 0, 0, "0.123457"},
        {Item::kDouble, 0.1, 0, 0, "0.1"},                 {Item::kDouble, 1234567.891, -1e9, 1e9, "1.23457e+06"},
        {Item::kFloat, 1234567.891, 0, 0, "1.23457e+06"},  {Item::kFloat, 0.123456789, -1, 1, "0.123457"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value << " range " << c.lower << ".." << c.upper);
        // Both variables are filled though only one gets bound. The other one keeps its start
        // value, so the checks after the transfers can look at both without asking for the type.
        double asDouble = c.value;
        float asFloat = static_cast<float>(c.value);
        void* var = c.type == Item::kDouble ? static_cast<void*>(&asDouble) : static_cast<void*>(&asFloat);
        Item item;
        item.SetBinding(c.type, var, "N", true, 0, nullptr, 0, 0);
        item.SetRange(c.lower, c.upper, 1);
        Build(item);
        auto* field = static_cast<AtofTextCtrl_cls*>(item.control);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), c.shown);
        EXPECT_FALSE(item.IsModified());
        // A commit without typing must leave no trace: the text stays the same, the item does not
        // count as modified, and neither this transfer nor the one after an unforced update writes
        // the shown digits back.
        item.CommitControl();
        EXPECT_EQ(field->wxTextCtrl::GetValue(), c.shown);
        EXPECT_FALSE(item.IsModified());
        EXPECT_FALSE(item.TransferFromControl());
        item.UpdateControl(false);
        EXPECT_FALSE(item.TransferFromControl());
        EXPECT_EQ(asDouble, c.value);
        EXPECT_EQ(asFloat, static_cast<float>(c.value));

        // Typed text still passes through a 32-bit float.
        field->ChangeValue("0.2");
        // Real typing ends that protection. The double receives 0.2f widened, about 0.200000003
        // rather than 0.2, which is why the expected value is written as a cast from float.
        EXPECT_TRUE(item.IsModified());
        EXPECT_TRUE(item.TransferFromControl());
        if (c.type == Item::kDouble) EXPECT_EQ(asDouble, static_cast<double>(0.2f));
        else EXPECT_EQ(asFloat, 0.2f);
        // Although the double now differs from the decimal 0.2, field and variable count as equal,
        // so a further transfer would have nothing to store.
        EXPECT_FALSE(item.IsModified());
    }
}

// For these three types the result of TransferFromControl is false even when it has stored
// something. Code that needs to know about a change must ask IsModified before the transfer.
TEST_F(InputItem, DoubleSliderAndStringsStoreButNeverReportAChange)
{
    double sliderValue = 0.5;
    wxString text = "one";
    wxString path = "/tmp/a.df3";
    Item slider, field, pathItem;
    slider.SetBinding(Item::kSliderDouble, &sliderValue, "D", true, 0, nullptr, 0, 0);
    // With 10 steps per unit the range 0..2 covers positions 0 to 20, so 0.5 stands at 5 and
    // position 15 means 1.5.
    slider.SetRange(0, 2, 10);
    field.SetBinding(Item::kString, &text, "S", true, 0, nullptr, 0, 0);
    pathItem.SetBinding(Item::kPath, &path, "P", true, 0, nullptr, 0, 0);
    for (Item* item : {&slider, &field, &pathItem}) Build(*item);
    EXPECT_EQ(static_cast<SliderDouble_cls*>(slider.control)->wxSlider::GetValue(), 5);
    EXPECT_EQ(static_cast<AtoWXSTextCtrl_cls*>(field.control)->GetValue(), "one");
    EXPECT_EQ(static_cast<AtoWXSTextPathCtrl_cls*>(pathItem.control)->GetValue(), "/tmp/a.df3");

    static_cast<SliderDouble_cls*>(slider.control)->wxSlider::SetValue(15);
    static_cast<AtoWXSTextCtrl_cls*>(field.control)->ChangeValue("two");
    static_cast<AtoWXSTextPathCtrl_cls*>(pathItem.control)->SetValue("/tmp/b.df3");
    for (Item* item : {&slider, &field, &pathItem}) {
        // The order matters: the first check sees the difference, the transfer stores the value
        // while answering false, and the second check proves that it was stored.
        EXPECT_TRUE(item->IsModified());
        EXPECT_FALSE(item->TransferFromControl());
        EXPECT_FALSE(item->IsModified());
    }
    EXPECT_EQ(sliderValue, 1.5);
    EXPECT_EQ(text, "two");
    EXPECT_EQ(field.GetValeuWXStr(), "two");
    EXPECT_EQ(path, "/tmp/b.df3");

    // The string field's space flag follows the item: a blank is text
    // unless the item asks for the space key to commit.
    field.ApplyRange();
    pathItem.ApplyRange();
    EXPECT_FALSE(static_cast<AtoWXSTextCtrl_cls*>(field.control)->spaceSelectsAll);
    EXPECT_FALSE(static_cast<AtoWXSTextPathCtrl_cls*>(pathItem.control)->GetTextField()->spaceSelectsAll);
    // Setting the flag on the item does not touch the existing field. ApplyRange passes it on, so
    // each change of the flag has to be followed by that call.
    field.spaceSelectsAll = true;
    field.ApplyRange();
    EXPECT_TRUE(static_cast<AtoWXSTextCtrl_cls*>(field.control)->spaceSelectsAll);
    field.ClearSpaceSelectsAll();
    field.ApplyRange();
    EXPECT_FALSE(static_cast<AtoWXSTextCtrl_cls*>(field.control)->spaceSelectsAll);
}

TEST_F(InputItem, DualSliderExchangesBothEnds)
{
    // The item is bound to the array itself: element 0 is the lower end and element 1 the upper
    // end, so both must lie next to each other in memory.
    double ends[2] = {0.25, 0.75};
    Item item;
    item.SetBinding(Item::kDualSlider, ends, "Range", true, 0, nullptr, 0, 0);
    item.SetRange(0, 1, 100);
    Build(item);
    auto* slider = static_cast<DualSlider_cls*>(item.control);
    EXPECT_EQ(slider->GetPosition(0), 25);
    EXPECT_EQ(slider->GetPosition(1), 75);
    EXPECT_FALSE(item.IsModified());

    // One differing end is enough to make the item modified. The transfer then puts back the
    // slider's upper end, 75 / 100 = 0.75.
    ends[1] = 0.5;
    EXPECT_TRUE(item.IsModified());
    EXPECT_TRUE(item.TransferFromControl());
    EXPECT_EQ(ends[1], 0.75);
    // 0.125 at 100 steps per unit is 12.5, which the slider can't show and places at 12. The
    // variable keeps 0.125 exactly, because SetValueFloat writes it without going through a
    // position.
    item.SetValueFloat(0.125, 0.5);
    EXPECT_EQ(item.GetValueDouble(0), 0.125);
    EXPECT_EQ(item.GetValueDouble(1), 0.5);
    item.UpdateControl(false);
    EXPECT_EQ(slider->GetPosition(0), 12);
    EXPECT_EQ(slider->GetPosition(1), 50);
}

// ---- flags, choices, icons, labels

TEST_F(InputItem, CheckBoxFollowsItsVariableBothWays)
{
    bool flag = true;
    Item item;
    item.SetBinding(Item::kBool, &flag, "Flag", true, 0, nullptr, 0, 0);
    Build(item);
    auto* box = static_cast<wxCheckBoxEX*>(item.control);
    EXPECT_EQ(box->GetName(), "checkBox");
    EXPECT_EQ(box->GetLabel(), ""); // the row's label stands in front of it
    EXPECT_TRUE(box->GetValue());
    box->SetValue(false);
    EXPECT_TRUE(item.IsModified());
    EXPECT_TRUE(item.TransferFromControl());
    EXPECT_FALSE(flag);
    // Writes the variable alone; the box follows with the update after it.
    item.SetValueBool(true);
    item.UpdateControl(false);
    EXPECT_TRUE(box->GetValue());

    // Re-bound to another flag: a click writes the new one through the validator.
    bool other = false;
    // The control already exists, so this second binding has to redirect the box as well;
    // otherwise the click would still write to the first flag.
    item.SetBinding(Item::kBool, &other, "Flag", true, 0, nullptr, 0, 0);
    // wxCheckBox::SetValue sends no event, so the click is built by hand and sent through the
    // box's own handlers. No transfer is called, which leaves the event as the way the value
    // reaches the variable.
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    box->HandleWindowEvent(click);
    EXPECT_TRUE(other);
}

// A choice stores its index plus the first value, the last binding argument. With a first value of
// 1, the texts "one", "two" and "three" stand for 1, 2 and 3, and the start value 3 picks index 2.
TEST_F(InputItem, ChoiceMapsIndicesFromItsFirstValueAndRebinds)
{
    const wxString texts[] = {"one", "two", "three"};
    int32_t value = 3;
    Item item;
    item.SetBinding(Item::kChoice, &value, "Choice", true, 3, texts, 3, 1);
    Build(item);
    auto* box = static_cast<AtoiComboCtrl_cls*>(item.control);
    EXPECT_EQ(item.max, 3);
    EXPECT_EQ(item.GetInitStr(), "three");
    EXPECT_EQ(box->wxComboBox::GetValue(), "three");
    for (int index = 0; index < 3; ++index) {
        box->SetSelection(index);
        item.TransferFromControl();
        EXPECT_EQ(value, index + 1);
    }
    // The loop left both the box and the variable at 3, so setting 2 makes the box lag behind
    // until the update.
    value = 2;
    EXPECT_TRUE(item.IsModified());
    item.UpdateControl(false);
    EXPECT_EQ(box->wxComboBox::GetValue(), "two");

    // Re-bound without a variable: the old variable stays, the rest is new;
    // the box now has two choices, so its value 2 still fits.
    const wxString fewer[] = {"alpha", "beta"};
    // Binding again refills the existing box at once, without another Build. A null variable means
    // that the item keeps the one it has, so that variable must still be alive.
    item.SetBinding(Item::kChoice, nullptr, "Other", false, 2, fewer, 1, 1);
    EXPECT_EQ(item.var, &value);
    EXPECT_EQ(item.label, "Other");
    EXPECT_FALSE(item.enabled);
    EXPECT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetString(1), "beta");
    EXPECT_EQ(value, 2);

    // A value outside the new choices falls back to the first value, stored.
    value = 3;
    box->SetValue(3);
    const wxString single[] = {"only"};
    // With one choice and a first value of 1, only 1 is valid. The binding itself replaces the 3
    // in the variable, so binding again can change the user's value without any transfer.
    item.SetBinding(Item::kChoice, nullptr, "Other", true, 1, single, 1, 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(box->wxComboBox::GetValue(), "only");

    // Not built: GetInitStr works from the binding alone. A start value of 7 with a first value of
    // 1 would be index 6, beyond the three texts, so an error text comes back instead of a read
    // past the array.
    Item outOfRange;
    outOfRange.SetBinding(Item::kChoice, &value, "Bad", true, 3, texts, 7, 1);
    outOfRange.max = 3;
    EXPECT_EQ(outOfRange.GetInitStr(), "Error in GetInitStr()");
}

TEST_F(InputItem, IconSelectorAndLabelFollowTheirVariables)
{
    // The item keeps a pointer to this list rather than a copy, so the list is declared ahead of
    // the item and outlives it.
    const InputIconList icons(3, wxBitmap(16, 16));
    int32_t selection = 1;
    Item iconItem;
    iconItem.SetBinding(Item::kIcons, &selection, "Icon", true, 0, nullptr, 0, 0);
    // Icons and count are not part of the binding. They are set before Build so that the selector
    // has its three cells from the start.
    iconItem.icons = &icons;
    iconItem.max = 3;
    Build(iconItem);
    auto* selector = static_cast<IconSelector_cls*>(iconItem.control);
    EXPECT_EQ(selector->GetCellCount(), 3);
    EXPECT_EQ(selector->GetSelection(), 1);
    selector->SetSelection(2);
    EXPECT_TRUE(iconItem.IsModified());
    EXPECT_TRUE(iconItem.TransferFromControl());
    EXPECT_EQ(selection, 2);
    EXPECT_FALSE(iconItem.IsFocusable());

    wxString shown = "first";
    // A label bound to a string shows that string and follows it on update; one without a variable
    // shows the item's own label text.
    Item textItem, fixedItem;
    textItem.SetBinding(Item::kLabel, &shown, "Label", true, 0, nullptr, 0, 0);
    fixedItem.SetBinding(Item::kLabel, nullptr, "Fixed", true, 0, nullptr, 0, 0);
    Build(textItem);
    Build(fixedItem);
    EXPECT_EQ(textItem.sizerMode, 0);
    EXPECT_EQ(static_cast<wxStaticTextEX*>(textItem.control)->GetLabel(), "first");
    EXPECT_EQ(static_cast<wxStaticTextEX*>(fixedItem.control)->GetLabel(), "Fixed");
    shown = "second";
    textItem.UpdateControl(false);
    EXPECT_EQ(static_cast<wxStaticTextEX*>(textItem.control)->GetLabel(), "second");
    // A label has a control but offers no window to callers, and nothing can be read back from it,
    // so the transfer answers false.
    EXPECT_EQ(textItem.GetWindow(), nullptr);
    EXPECT_FALSE(textItem.TransferFromControl());
}

// ---- buttons

TEST(InputItemColours, ButtonColourTable)
{
    // One call of the colour function: channels from 0 to 1 and the enabled state go in, button
    // background and text colour come out.
    struct Case {
        float rgb[3];
        bool enabled;
        wxColour background;
        wxColour text;
    };
    // Channels are scaled by 255 and cut, not rounded: 0.25 gives 63.75 and becomes 63, 0.5 gives
    // 127.5 and becomes 127. Dark backgrounds get white text. The last row repeats the first one's
    // channels but disabled, and gets the grey 196 with white text.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.1f}, true, wxColour(127, 127, 25), *wxBLACK},
        {{0.2f, 0.3f, 0.4f}, true, wxColour(51, 76, 102), *wxWHITE},
        {{0.5f, 0.25f, 0.25f}, true, wxColour(127, 63, 63), *wxBLACK},
        {{1.0f, 1.0f, 1.0f}, true, wxColour(255, 255, 255), *wxBLACK},
        {{0.5f, 0.5f, 0.1f}, false, wxColour(196, 196, 196), *wxWHITE},
    };
    for (const Case& c : cases) {
        wxColour background, text;
        Item::ButtonColoursOf(c.rgb, c.enabled, background, text);
        EXPECT_EQ(background, c.background) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        EXPECT_EQ(text, c.text) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }
}

TEST_F(InputItem, ButtonShowsItsLabelAndColourAndTakesItsOwnIdWhenAskedTo)
{
    const float swatch[3] = {0.2f, 0.3f, 0.4f};
    Item item;
    // An id of -1 asks the button to use its own window id, which the item then keeps in first. A
    // given id such as 6031 below stays as it is. The last argument chooses between a plain and a
    // highlighted button.
    item.SetButtonBinding(-1, "Colour", true, false);
    // A pointer to the three floats is stored, so the array must live as long as the item may
    // redraw its button.
    item.colour = swatch;
    Build(item);
    auto* button = static_cast<wxButtonEX*>(item.control);
    EXPECT_EQ(item.type, Item::kButton);
    EXPECT_EQ(item.first, button->GetId());
    EXPECT_EQ(button->GetName(), "button");
    EXPECT_EQ(item.labelWindow, nullptr); // buttons carry their label themselves
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(51, 76, 102));
    EXPECT_EQ(button->GetForegroundColour(), *wxWHITE);
    // GTK draws no button background: the colour shows as the button's picture.
    const wxImage picture = button->GetBitmap().ConvertToImage();
    ASSERT_TRUE(picture.IsOk());
    // Two sample pixels: the one at 2,2 shows the background colour, the one at 6,6 the white that
    // is also the text colour.
    EXPECT_EQ(wxColour(picture.GetRed(2, 2), picture.GetGreen(2, 2), picture.GetBlue(2, 2)), wxColour(51, 76, 102));
    EXPECT_EQ(wxColour(picture.GetRed(6, 6), picture.GetGreen(6, 6), picture.GetBlue(6, 6)), *wxWHITE);

    item.label = "Renamed";
    // Disables the window directly and leaves the item's enabled flag alone, so the grey that
    // follows shows that an update looks at the state of the button itself. The same unforced
    // update also brings the new label.
    button->Disable();
    item.UpdateControl(false);
    EXPECT_EQ(button->GetLabel(), "Renamed");
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(196, 196, 196));
    EXPECT_EQ(button->GetForegroundColour(), *wxWHITE);

    ClearButtonColours(button);
    EXPECT_NE(button->GetBackgroundColour(), wxColour(196, 196, 196));
    const wxImage blank = button->GetBitmap().ConvertToImage();
    // Checked first because wxImage::GetAlpha may only be called on an image with an alpha
    // channel. The cleared button still has a picture, but a transparent one.
    ASSERT_TRUE(blank.HasAlpha());
    EXPECT_EQ(blank.GetAlpha(6, 6), 0);

    Item command;
    command.SetButtonBinding(6031, "Go", true, true);
    command.bordered = false;
    Build(command);
    EXPECT_EQ(command.type, Item::kHighlightButton);
    EXPECT_EQ(command.first, 6031);
    EXPECT_TRUE(command.IsButton());
    EXPECT_FALSE(command.IsFocusable());
}

// ---- layout and state

TEST_F(InputItem, WidthsDecideStretchingAndFieldSizes)
{
    // Three cases side by side: an int field with a width, an int field without one, and a float
    // field with widths for both field and label.
    int32_t a = 0, b = 0;
    float c = 0;
    Item fixedInt, stretchInt, wideFloat;
    fixedInt.SetBinding(Item::kInt, &a, "A", true, 0, nullptr, 0, 0);
    fixedInt.width = 100;
    stretchInt.SetBinding(Item::kInt, &b, "B", true, 0, nullptr, 0, 0);
    wideFloat.SetBinding(Item::kFloat, &c, "C", true, 0, nullptr, 0, 0);
    wideFloat.width = 100;
    wideFloat.labelWidth = 60;
    for (Item* item : {&fixedInt, &stretchInt, &wideFloat}) Build(*item);

    // An int field is 40 wide whatever the width, or as wide as it needs to
    // show a number whole where that is more; a width stops stretching.
    EXPECT_EQ(fixedInt.control->GetMinSize().x, std::max(40, fixedInt.control->GetBestSize().x));
    // Subtracting 1 turns "greater than" into "at least" for whole pixels: a field exactly as wide
    // as the text needs passes.
    EXPECT_GT(fixedInt.control->GetMinSize().x,
              dynamic_cast<wxTextCtrl*>(fixedInt.control)->GetSizeFromTextSize(
                  fixedInt.control->GetTextExtent(wxT("-0.123456")).x).x - 1)
        << "a number of a float's digits shows whole";
    EXPECT_EQ(fixedInt.sizerMode, 0);
    EXPECT_EQ(stretchInt.sizerMode, 1);
    EXPECT_EQ(wideFloat.control->GetMinSize().x, 100);
    EXPECT_EQ(wideFloat.labelWindow->GetMinSize().x, 60);
    EXPECT_EQ(wideFloat.labelWindow->GetName(), "staticText");
    // A label with a fixed width takes no share of the spare room, while the label of the
    // stretching item, which has none, takes a proportion of 1.
    EXPECT_EQ(wideFloat.GetLabelFlags().GetProportion(), 0);
    EXPECT_EQ(stretchInt.GetLabelFlags().GetProportion(), 1);
    EXPECT_EQ(stretchInt.GetControlFlags(2).GetProportion(), 1);
    // Aligning right gives up stretching: the proportion of the control drops from 1 to 0 and the
    // row carries the right flag. The flag is masked out below because the row's flags may hold
    // other bits too.
    stretchInt.SetAlignRight();
    EXPECT_EQ(stretchInt.GetControlFlags(2).GetProportion(), 0);
    EXPECT_EQ(stretchInt.GetRowFlags().GetFlags() & wxALIGN_RIGHT, wxALIGN_RIGHT);
}

TEST_F(InputItem, MultiLineStringBreaksLinesOnEnter)
{
    // More lines than the field shows: it shows its scroll bar.
    wxString text = wxT("one\ntwo\nthree\nfour");
    Item item;
    item.SetBinding(Item::kString, &text, "Memo", true, 0, nullptr, 0, 0);
    // Set before Build, since the style decides what kind of text field is created.
    item.textStyle = Item::kMultiLineStyle;
    item.width = 120;
    Build(item);
    auto* field = static_cast<AtoWXSTextCtrl_cls*>(item.control);
    EXPECT_TRUE(field->IsMultiLine());
    EXPECT_FALSE(field->enterMovesOn);
    // 44 high, or as high as GTK draws its frame and scroll bar whole.
    EXPECT_EQ(field->GetMinSize().x, 120);
    EXPECT_GE(field->GetMinSize().y, 44);
    // Kept outside the lambda so that a timeout can print the controls that were still cut at the
    // last try.
    std::vector<std::string> cut;
    // Sizes and scroll bars settle only while events are handled, so the check is repeated until
    // the field is on screen and nothing is cut, instead of being made once.
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        cut = vxtest::ControlsCutIn(frame);
        return field->IsShownOnScreen() && cut.empty();
    })) << testing::PrintToString(cut);
}

TEST_F(InputItem, WindowsFocusAndTabChainsByType)
{
    int32_t number = 0;
    wxString path;
    int32_t groupSize = 2;
    Item intItem, pathItem, separator, group, owned;
    intItem.SetBinding(Item::kInt, &number, "N", true, 0, nullptr, 0, 0);
    pathItem.SetBinding(Item::kPath, &path, "P", true, 0, nullptr, 0, 0);
    separator.SetBinding(Item::kSeparator, nullptr, "", true, 0, nullptr, 0, 0);
    // The bound "variable" of this type is the window itself. It is a child of the panel, which
    // destroys it, so the test does not delete it.
    auto* ownWindow = new wxWindow(panel, wxID_ANY);
    owned.SetBinding(Item::kWindow, ownWindow, "", true, 0, nullptr, 0, 0);
    for (Item* item : {&intItem, &pathItem, &separator, &owned}) Build(*item);
    group.SetBinding(Item::kGroup, &groupSize, "Group", true, 0, nullptr, 0, 0);
    // A group does not go through Build: it adds its label row straight to the main sizer and
    // returns the id of the label window, or -1 when the label is empty and no such id exists.
    const int labelId = group.CreateGroupRow(mainSizer, panel);
    ASSERT_NE(group.labelWindow, nullptr);
    EXPECT_EQ(labelId, group.labelWindow->GetId());
    Item bareGroup;
    bareGroup.SetBinding(Item::kGroup, &groupSize, "", true, 0, nullptr, 0, 0);
    EXPECT_EQ(bareGroup.CreateGroupRow(mainSizer, panel), -1);

    // The separator does have a control, a static line, but GetWindow withholds it, as it does for
    // the group.
    EXPECT_EQ(separator.GetWindow(), nullptr);
    EXPECT_EQ(separator.control->GetName(), "staticLine");
    EXPECT_EQ(group.GetWindow(), nullptr);
    EXPECT_EQ(owned.GetWindow(), ownWindow);
    EXPECT_TRUE(intItem.IsFocusable());
    EXPECT_TRUE(pathItem.IsFocusable());
    EXPECT_FALSE(owned.IsFocusable());
    // Focusability depends on the state as well as on the type: the same int item could take the
    // focus two lines earlier.
    intItem.Enable(false);
    EXPECT_FALSE(intItem.IsFocusable());
    EXPECT_FALSE(intItem.control->IsEnabled());
    group.Enable(false);
    EXPECT_FALSE(group.labelWindow->IsEnabled());

    // The tab lists hold windows, not items. For a path item they belong to the text field inside
    // the control, while the whole path control is what other fields list as their target.
    intItem.AddTabForward(pathItem.control);
    intItem.AddTabBackward(separator.control);
    pathItem.AddTabForward(intItem.control);
    separator.AddTabForward(intItem.control); // nothing to chain
    auto* intField = static_cast<AtoiTextCtrl_cls*>(intItem.control);
    EXPECT_EQ(intField->ForwardList(), std::vector<wxWindow*>{pathItem.control});
    EXPECT_EQ(intField->BackwardList(), std::vector<wxWindow*>{separator.control});
    auto* pathField = static_cast<AtoWXSTextPathCtrl_cls*>(pathItem.control)->GetTextField();
    EXPECT_EQ(pathField->ForwardList(), std::vector<wxWindow*>{intItem.control});

    intItem.Show(false);
    EXPECT_FALSE(intItem.control->IsShown());
    EXPECT_FALSE(intItem.labelWindow->IsShown());
    intItem.label = "Renamed";
    // Assigning the label changes only the item's text; RefreshLabel carries it to the label
    // window, even while that is hidden.
    intItem.RefreshLabel();
    EXPECT_EQ(intItem.labelWindow->GetLabel(), "Renamed");
}

// ---- misuse

TEST(InputItemMisuse, SettersWithoutVariableReportAndReturn)
{
    // None of these items is built, because what matters here is the missing variable. Getters
    // answer with zero or false, and setters report and return without writing.
    Item intItem, floatItem, boolItem;
    intItem.SetBinding(Item::kInt, nullptr, "", true, 0, nullptr, 0, 0);
    floatItem.SetBinding(Item::kFloat, nullptr, "", true, 0, nullptr, 0, 0);
    boolItem.SetBinding(Item::kBool, nullptr, "", true, 0, nullptr, 0, 0);
    EXPECT_EQ(intItem.GetValueInt(), 0);
    EXPECT_EQ(floatItem.GetValueFloat(), 0.0f);
    EXPECT_FALSE(boolItem.GetValueBool());
    intItem.SetValueInt(1);
    floatItem.SetValueFloat(1.0);
    boolItem.SetValueBool(true);
    const auto messages = vxtest::Ui().Messages();
    // Exactly three messages, one for each setter, so the getters before them reported nothing.
    // The size is asserted because the lines after it index the list.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].caption, "SetValueInt() for NULL member");
    EXPECT_EQ(messages[1].caption, "Called SetValueFloat() for NULL member");
    EXPECT_EQ(messages[2].caption, "SetValueBool() for NULL member");
    for (const auto& message : messages) EXPECT_EQ(message.text, "Error");
}

// EXPECT_EXIT runs each call in a child process, so the test program goes on and number keeps its
// 0. A normal exit with code 1 is expected; ending by a signal would fail. Suites named DeathTest
// are run by GoogleTest before the others.
TEST(InputItemMisuseDeathTest, WrongTypeEndsTheProgram)
{
    int32_t number = 0;
    Item spinNoTab;
    spinNoTab.SetBinding(Item::kSpinNoTab, &number, "", true, 0, nullptr, 0, 0);
    // The getter accepts this type while SetValueInt, on the next line, ends the program for it:
    // the two do not cover the same set of types.
    EXPECT_EQ(spinNoTab.GetValueInt(), 0);
    EXPECT_EXIT(spinNoTab.SetValueInt(1), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(spinNoTab.GetValueFloat(), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(spinNoTab.GetValueDouble(0), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(spinNoTab.GetValueBool(), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(spinNoTab.GetValeuWXStr(), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(spinNoTab.SetValueBool(true), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(spinNoTab.SetValueFloat(1.0), testing::ExitedWithCode(1), "");
}

} // namespace
