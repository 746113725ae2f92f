// The spin controls of the filter rows and of the Custom Color dialog, used
// with the real mouse: every control of a row is whole inside its panel,
// so its "+" and "-" can be clicked, and each click of them is one undo
// step, like a value typed and entered.
#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanelPain.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "filters/InvDiffuse.h"
#include "filters/MorphOpenClose.h"
#include "render/CustomColor.h"
#include "scene/CustomColorGUI.h"
#include "support/ComboChoice.h"
#include "support/RealInput.h"
#include "widgets/SpinCtrlEX.h"

namespace {

using apptest::Flush;

constexpr uint32_t kSpinVolumeSize = 16;

class SpinButtons : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("cube000.df3", kSpinVolumeSize,
                               [](uint32_t x, uint32_t y, uint32_t z) { return (x + y + z) % 7 == 0 ? 200u : 10u; });
        // Tall enough for the rows the tests add to show without scrolling.
        frame->SetSize(900, 980);
    }

    static AtoiSpinCtrl_cls* Spin(MultiNumericalInputsBase_cls& inputs, int32_t item)
    {
        return dynamic_cast<AtoiSpinCtrl_cls*>(inputs.items[static_cast<size_t>(item)].control);
    }
    // Waits, running the window's own loop, until the entry's value holds
    // `value`; a failure tells what the value and the field came to.
    static testing::AssertionResult Holds(const int32_t& variable, int32_t value, const wxSpinCtrl* field)
    {
        if (vxtest::WaitUntil([&] { return variable == value; })) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the value is " << variable << " and its field shows "
                                           << field->GetValue() << ", not " << value;
    }
    // A click on the spin's "+" or "-" through the X server.
    static testing::AssertionResult Clicked(wxSpinCtrl* spin, bool plus)
    {
        if (vxtest::ClickSpinButton(spin, plus)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the spin control never came under the pointer; it stands at "
                                           << spin->GetScreenPosition().x << ", " << spin->GetScreenPosition().y
                                           << (spin->IsShownOnScreen() ? "" : ", not shown");
    }
    void Undo()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
    }

    // Where each shown spin control of the inputs lies across the screen,
    // and GTK's least width for it (narrower, the buttons spill out).
    struct SpinSpan {
        int left, right, least;
    };
    static std::vector<SpinSpan> SpinSpans(MultiNumericalInputsBase_cls& inputs)
    {
        std::vector<SpinSpan> spans;
        for (NumericalInputItem_cls& item : inputs.items) {
            auto* spin = dynamic_cast<wxSpinCtrl*>(item.control);
            if (!spin || !spin->IsShown()) continue;
            const int left = spin->GetScreenPosition().x;
            spans.push_back({left, left + spin->GetSize().x, spin->GetSizeFromTextSize(0).x});
        }
        return spans;
    }
    static std::pair<int, int> ClientSpan(wxWindow* window)
    {
        const int left = window->GetScreenPosition().x;
        return {left, left + window->GetClientSize().x};
    }
    static bool SpinsWhole(MultiNumericalInputsBase_cls& inputs, wxWindow* holder, wxWindow* outer)
    {
        const auto [holderLeft, holderRight] = ClientSpan(holder);
        const auto [outerLeft, outerRight] = ClientSpan(outer);
        const std::vector<SpinSpan> spans = SpinSpans(inputs);
        return !spans.empty() && std::all_of(spans.begin(), spans.end(), [&](const SpinSpan& span) {
            return span.left >= std::max(holderLeft, outerLeft) && span.right <= std::min(holderRight, outerRight) &&
                   span.right - span.left >= span.least;
        });
    }
    // Every shown spin control of the inputs comes to lie across its whole
    // width inside the window that holds them and inside `outer`, once the
    // window's loop has laid them out; a failure tells where each lay.
    static void ExpectSpinsWhole(MultiNumericalInputsBase_cls& inputs, wxWindow* holder, wxWindow* outer)
    {
        if (vxtest::WaitUntil([&] { return SpinsWhole(inputs, holder, outer); })) return;
        const auto [holderLeft, holderRight] = ClientSpan(holder);
        const auto [outerLeft, outerRight] = ClientSpan(outer);
        testing::Message seen;
        seen << "the holder spans x " << holderLeft << ".." << holderRight << ", the outer window " << outerLeft
             << ".." << outerRight << "; the spin controls:";
        for (const SpinSpan& span : SpinSpans(inputs))
            seen << " " << span.left << ".." << span.right << " (least width " << span.least << ")";
        ADD_FAILURE() << "a spin control is not whole inside its windows: " << seen;
    }
};

// "+" on "Iteration" is a step of its own: Undo takes back that step, not
// the edit before it, and a typed value after it undoes to the stepped one.
TEST_F(SpinButtons, EachClickOfARowSpinButtonIsOneUndoStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* diffuse = AddFromMenu<InvDiffuse_cls>(cmd::AddInverseDiffuse);
    ASSERT_NE(diffuse, nullptr);
    auto& row = static_cast<InvDiffuseGUI_cls&>(*diffuse->GetRow());
    AtoiSpinCtrl_cls* spin = Spin(*row.GetInputs(), row.GetIterationItem());
    ASSERT_NE(spin, nullptr);
    const int32_t& iterations = diffuse->GetDiffuseData().iterations.value;
    ASSERT_EQ(iterations, 1);
    const int32_t start = history.GetPosition();

    ASSERT_EQ(spin->GetValue(), 1) << "the field shows the value";

    ASSERT_TRUE(Clicked(spin, true));
    ASSERT_TRUE(Holds(iterations, 2, spin)) << "one click, one step";
    EXPECT_EQ(history.GetPosition(), start + 1);

    // Three typed over the field's text, then Enter.
    vxtest::ClickAt(spin, wxPoint(8, spin->GetSize().y / 2));
    ASSERT_TRUE(vxtest::WaitUntil([spin] { return spin->HasFocus(); })) << "a click into the field focuses it";
    vxtest::TypeKey('A', wxMOD_CONTROL);
    vxtest::TypeText(wxT("3"));
    vxtest::TypeKey(WXK_RETURN);
    ASSERT_TRUE(Holds(iterations, 3, spin));
    EXPECT_EQ(history.GetPosition(), start + 2);

    Undo();
    EXPECT_EQ(iterations, 2) << "the typed edit undoes to the stepped value";
    Undo();
    EXPECT_EQ(iterations, 1) << "the step undoes on its own";
    EXPECT_EQ(history.GetPosition(), start);
    EXPECT_EQ(spin->GetValue(), 1);
}

// The morphology row with the ellipsoid kernel: its radius and three axis
// spins are whole inside the row and the panel, and an axis "-" is a step.
TEST_F(SpinButtons, MorphologySpinsAreWholeAndTheirMinusIsAStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* morph = AddFromMenu<MorphOpenClose_cls>(cmd::AddMorphologicalFilter);
    ASSERT_NE(morph, nullptr);
    auto& row = static_cast<MorphOpenCloseGUI_cls&>(*morph->GetRow());
    MultiNumericalInputsPanel_cls& inputs = *row.GetInputs();
    FilterPanelPain_cls* column = frame->GetControlArea();
    Flush();
    ExpectSpinsWhole(inputs, &inputs, column);

    auto* kernel = dynamic_cast<wxComboBox*>(inputs.items[static_cast<size_t>(row.GetRadiusItem() - 1)].control);
    ASSERT_NE(kernel, nullptr);
    vxtest::ChooseComboText(kernel, wxT("Ellipsoid"));
    Flush();
    ASSERT_TRUE(morph->GetMorphData().IsEllipsoid());
    ExpectSpinsWhole(inputs, &inputs, column);

    const int32_t start = history.GetPosition();
    AtoiSpinCtrl_cls* axis = Spin(inputs, row.GetAxisGroupItem() + 2);
    ASSERT_NE(axis, nullptr);
    ASSERT_TRUE(axis->IsShownOnScreen());
    const int32_t& height = morph->GetMorphData().asymSize.values[1];
    ASSERT_EQ(height, 2);
    ASSERT_EQ(axis->GetValue(), 2) << "the field shows the value";
    ASSERT_TRUE(Clicked(axis, false));
    ASSERT_TRUE(Holds(height, 1, axis)) << "one click, one step";
    EXPECT_EQ(history.GetPosition(), start + 1);
    Undo();
    EXPECT_EQ(height, 2);
    EXPECT_EQ(axis->GetValue(), 2);
}

// Custom Color's input spins are whole in their dialog: the "+" of "G" is
// where it is drawn and takes the click.
TEST_F(SpinButtons, CustomColorSpinsAreWholeInTheirDialog)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::CustomColor);
    Flush();
    auto* dialog = dynamic_cast<CustomColorGUI_cls*>(core->GetCustomColours()->GetGUI());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(vxtest::WaitRealized(dialog));
    // Beside the main window, where nothing lies over it.
    const wxPoint beside(std::min(frame->GetScreenRect().GetRight() + 10, wxGetDisplaySize().x - dialog->GetSize().x), 0);
    ASSERT_TRUE(vxtest::MoveWindowTo(dialog, beside))
        << "the dialog stands at " << dialog->GetScreenPosition().x << ", " << dialog->GetScreenPosition().y;
    MultiNumericalInputsPanel_cls& inputs = *dialog->GetInputPanel();
    ExpectSpinsWhole(inputs, &inputs, dialog);

    AtoiSpinCtrl_cls* green = nullptr;
    for (size_t i = 0; i + 2 < inputs.items.size(); ++i)
        if (inputs.items[i].label == wxT("G")) green = dynamic_cast<AtoiSpinCtrl_cls*>(inputs.items[i + 2].control);
    ASSERT_NE(green, nullptr);
    const int before = green->GetValue();
    ASSERT_LT(before, 255);
    ASSERT_TRUE(Clicked(green, true));
    EXPECT_TRUE(vxtest::WaitUntil([&] { return green->GetValue() == before + 1; }))
        << "one click, one step: G went from " << before << " to " << green->GetValue();
    dialog->Hide();
}

} // namespace
