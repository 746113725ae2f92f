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

    // The window's own loop runs a while: new rows are laid out and drawn.
    static void LaidOut() { vxtest::RunLoopUntil([] { return false; }, 300, true); }
    static AtoiSpinCtrl_cls* Spin(MultiNumericalInputsBase_cls& inputs, int32_t item)
    {
        return dynamic_cast<AtoiSpinCtrl_cls*>(inputs.items[static_cast<size_t>(item)].control);
    }
    // Waits, running the loop, until the variable holds the value.
    static bool Holds(const int32_t& variable, int32_t value)
    {
        return vxtest::YieldUntil(
            [&] {
                Flush();
                return variable == value;
            },
            1000);
    }
    void Undo()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
    }
    // Every shown spin control of the inputs lies across its whole width
    // inside the window that holds them and inside `outer`, once the window's
    // loop has laid them out.
    static void ExpectSpinsWhole(MultiNumericalInputsBase_cls& inputs, wxWindow* holder, wxWindow* outer)
    {
        LaidOut();
        const auto across = [](wxWindow* window, bool client) {
            const int left = window->GetScreenPosition().x;
            return std::make_pair(left, left + (client ? window->GetClientSize().x : window->GetSize().x));
        };
        const auto [holderLeft, holderRight] = across(holder, true);
        const auto [outerLeft, outerRight] = across(outer, true);
        int spins = 0;
        for (NumericalInputItem_cls& item : inputs.items) {
            auto* spin = dynamic_cast<wxSpinCtrl*>(item.control);
            if (!spin || !spin->IsShown()) continue;
            ++spins;
            const auto [left, right] = across(spin, false);
            EXPECT_GE(left, std::max(holderLeft, outerLeft)) << "a spin control from x " << left << " to " << right;
            EXPECT_LE(right, std::min(holderRight, outerRight)) << "a spin control from x " << left << " to " << right;
            // GTK's own least width: narrower, the buttons spill out.
            EXPECT_GE(spin->GetSize().x, spin->GetSizeFromTextSize(0).x);
        }
        EXPECT_GT(spins, 0);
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

    LaidOut();
    vxtest::ClickSpinButton(spin, true);
    ASSERT_TRUE(Holds(iterations, 2)) << "the click reached the entry";
    EXPECT_EQ(history.GetPosition(), start + 1);

    // Three typed over the field's text, then Enter.
    vxtest::ClickAt(spin, wxPoint(8, spin->GetSize().y / 2));
    ASSERT_TRUE(vxtest::YieldUntil([spin] { return spin->HasFocus(); }));
    vxtest::TypeKey('A', wxMOD_CONTROL);
    vxtest::TypeText(wxT("3"));
    vxtest::TypeKey(WXK_RETURN);
    ASSERT_TRUE(Holds(iterations, 3));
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
    vxtest::ClickSpinButton(axis, false);
    ASSERT_TRUE(Holds(height, 1));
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
    dialog->Move(std::min(frame->GetScreenRect().GetRight() + 10, wxGetDisplaySize().x - dialog->GetSize().x), 0);
    vxtest::LetInputArrive(50);
    MultiNumericalInputsPanel_cls& inputs = *dialog->GetInputPanel();
    ExpectSpinsWhole(inputs, &inputs, dialog);

    AtoiSpinCtrl_cls* green = nullptr;
    for (size_t i = 0; i + 2 < inputs.items.size(); ++i)
        if (inputs.items[i].label == wxT("G")) green = dynamic_cast<AtoiSpinCtrl_cls*>(inputs.items[i + 2].control);
    ASSERT_NE(green, nullptr);
    const int before = green->GetValue();
    ASSERT_LT(before, 255);
    vxtest::ClickSpinButton(green, true);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return green->GetValue() == before + 1; }, 1000));
    dialog->Hide();
}

} // namespace
