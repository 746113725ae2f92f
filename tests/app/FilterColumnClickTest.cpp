// A field low in the scrolled filter column, clicked and typed into with the
// real mouse and keys: the column stays where it was, the clicked field
// keeps the focus and takes the typed value, and its neighbours keep theirs.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanelPain.h"
#include "core/CommandIds.h"
#include "filters/LevelAndGamma.h"
#include "support/RealInput.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;

constexpr uint32_t kColumnVolumeSize = 8;

class FilterColumnClick : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("grey000.df3", kColumnVolumeSize, [](uint32_t, uint32_t, uint32_t) { return 100u; });
    }
};

TEST_F(FilterColumnClick, AFieldCutByTheColumnsEdgeTakesTheClickAndTheTypingInPlace)
{
    // Rows enough to overflow the column.
    std::vector<LevelAndGamma_cls*> levels;
    FilterPanelPain_cls* column = frame->GetControlArea();
    for (int i = 0; i < 8 && column->GetVirtualSize().y <= column->GetClientSize().y + 200; ++i) {
        const int before = column->GetVirtualSize().y;
        levels.push_back(AddFromMenu<LevelAndGamma_cls>(cmd::AddLevelAndGamma));
        ASSERT_NE(levels.back(), nullptr);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return column->GetVirtualSize().y > before; }))
            << "the new row lengthens the column";
    }
    ASSERT_GT(column->GetVirtualSize().y, column->GetClientSize().y + 200) << "the column scrolls";
    LevelAndGamma_cls* last = levels.back();
    auto& row = static_cast<LevelAndGammaGUI_cls&>(*last->GetRow());
    MultiNumericalInputsPanel_cls& inputs = *row.GetInputs();
    // The gamma field, and the offset field beside it.
    const int32_t gammaItem = row.GetFirstValueItem() + 8;
    auto* gammaField = dynamic_cast<wxTextCtrl*>(inputs.GetItemWindow(gammaItem));
    auto* offset = dynamic_cast<wxTextCtrl*>(inputs.GetItemWindow(gammaItem + 1));
    ASSERT_NE(gammaField, nullptr);
    ASSERT_NE(offset, nullptr);

    // Scrolled so that the lower part of the field lies below the column's
    // bottom edge, as when the user scrolled down to just that row.
    int stepX = 0;
    int stepY = 0;
    column->GetScrollPixelsPerUnit(&stepX, &stepY);
    ASSERT_GT(stepY, 0);
    const int fieldTop = column->ScreenToClient(gammaField->GetScreenPosition()).y;
    const int wantedTop = column->GetClientSize().y - gammaField->GetSize().y / 3;
    int startX = 0;
    int startY = 0;
    column->GetViewStart(&startX, &startY);
    column->Scroll(0, startY + (fieldTop - wantedTop) / stepY);
    ASSERT_TRUE(vxtest::WaitUntil(
        [&] { return column->ScreenToClient(gammaField->GetScreenPosition()).y != fieldTop; }))
        << "the column scrolled";
    const int top = column->ScreenToClient(gammaField->GetScreenPosition()).y;
    ASSERT_LT(top, column->GetClientSize().y) << "the field shows";
    ASSERT_GT(top + gammaField->GetSize().y, column->GetClientSize().y) << "cut by the column's edge";
    column->GetViewStart(&startX, &startY);

    // A click on the field's visible part, then "0.5" and Enter.
    vxtest::ClickAt(gammaField, wxPoint(gammaField->GetSize().x / 2, (column->GetClientSize().y - top) / 2));
    ASSERT_TRUE(vxtest::YieldUntil([gammaField] { return gammaField->HasFocus(); })) << "the clicked field has the focus";
    int afterX = 0;
    int afterY = 0;
    column->GetViewStart(&afterX, &afterY);
    EXPECT_EQ(afterY, startY) << "the column stays where it was";
    EXPECT_EQ(column->ScreenToClient(gammaField->GetScreenPosition()).y, top) << "the field stays where it was clicked";
    vxtest::TypeKey('A', wxMOD_CONTROL);
    vxtest::TypeText(wxT("0.5"));
    vxtest::TypeKey(WXK_RETURN);
    const double* value = last->GetParameter()->GetValue();
    EXPECT_TRUE(vxtest::YieldUntil(
        [value] {
            Flush();
            return value[4] == 0.5;
        },
        1000))
        << "gamma " << value[4];
    EXPECT_EQ(value[5], 0.0) << "the offset beside it";
    for (LevelAndGamma_cls* level : levels)
        if (level != last) EXPECT_EQ(level->GetParameter()->GetValue()[4], 1.0) << "another row's gamma";
}

} // namespace
