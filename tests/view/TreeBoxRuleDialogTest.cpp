/*
 * Drives the tree configuration dialog through its rule and checks that the two stay in step. The
 * fixture resets the shared tree state, installs the dialog factory and only then builds the rule,
 * whose GetGUI yields the dialog under test. The tests change a control, hand its value over, and
 * look at the rule's fields, the rows shown and the dialog's height. The factory and the tree
 * state are global, so they are put back after each test.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "DrawingBoxFixture.h"
#include "view/TreeBoxRuleGUI.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/InputFormDriver.h"
#include "widgets/WidgetFixture.h"

namespace {

using vxtest::IsRowShown;
using vxtest::SelectChoice;

using Tree = TreeBoxRuleGUI_cls;

// Gives the preview a path with "pre" in it twice, so a test can tell whether one or both are
// replaced.
class ActiveName : public TreeFileNameSource_cls {
public:
    wxString GetActiveFrameFileName() override { return wxT("pre/vol/pre.df3"); }
};

class TreeBoxRuleDialog : public vxtest::WidgetTest {
protected:
    void SetUp() override
    {
        vxtest::WidgetTest::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be asked for
        // here before any window is made.
        if (IsSkipped()) return;
        GetDrawingBoxTreeState() = DrawingBoxTreeState{};
        SetDrawingBoxSettingsNode(&box);
        // The factory must be in place before the rule is built, since the dialog is fetched from
        // the rule right afterwards.
        InstallTreeBoxRuleDialog();
        rule = std::make_unique<TreeBoxRule_cls>(frame);
        rule->SetFileNameSource(&names);
        dialog = dynamic_cast<TreeBoxRuleGUI_cls*>(rule->GetGUI());
    }
    void TearDown() override
    {
        // The rule goes first, while the factory and tree state it was built with still stand.
        // After a skipped set-up it is empty and the reset does nothing.
        rule.reset();
        SetTreeBoxRuleViewFactory({});
        GetDrawingBoxTreeState() = DrawingBoxTreeState{};
        vxtest::WidgetTest::TearDown();
    }


    DrawingBoxSettings_cls box;
    ActiveName names;
    std::unique_ptr<TreeBoxRule_cls> rule;
    TreeBoxRuleGUI_cls* dialog = nullptr;
};

TEST_F(TreeBoxRuleDialog, IsMadeHiddenWithTheRuleAndShownByShowGUI)
{
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Tree Configure");
    EXPECT_EQ(dialog->GetName(), "dialogBox");
    EXPECT_FALSE(dialog->IsShown());
    rule->ShowGUI(frame);
    EXPECT_TRUE(dialog->IsShown());
    // The event goes straight to the dialog's handler, so no mouse click has to be simulated.
    wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
    dialog->HandleWindowEvent(close);
    vxtest::Flush();
    EXPECT_FALSE(dialog->IsShown()) << "the close button hides the dialog";
    EXPECT_EQ(rule->GetGUI(), dialog) << "and keeps it";
}

TEST_F(TreeBoxRuleDialog, TreeTypeSwitchesItsRowsAndRefits)
{
    rule->ShowGUI(frame);
    MultiNumericalInputsPanel_cls* tree = dialog->GetTreePanel();
    const struct {
        int32_t row;
        bool octo;
    } rows[] = {{Tree::kFocus, true},      {Tree::kCritScale + 1, true},  {Tree::kNestScale, false},
                {Tree::kNestOffset + 1, false}, {Tree::kRoundCurve + 1, false}, {Tree::kDataSlots, true}};
    for (const auto& r : rows) EXPECT_EQ(IsRowShown(tree, r.row), r.octo) << "octo tree, row " << r.row;
    const int octoHeight = dialog->GetSize().GetHeight();

    SelectChoice(tree, Tree::kTreeType, 1);
    EXPECT_EQ(rule->treeType.value, TreeBoxRule_cls::kNestedGrid);
    // Each flag is inverted except for the data slots, which both tree types show: kFocus goes
    // from shown to hidden, kNestScale from hidden to shown.
    for (const auto& r : rows)
        EXPECT_EQ(IsRowShown(tree, r.row), !r.octo || r.row == Tree::kDataSlots) << "nested grid, row " << r.row;
    EXPECT_GT(dialog->GetSize().GetHeight(), octoHeight) << "three nest rows for two octo rows";

    SelectChoice(tree, Tree::kTreeType, 0);
    EXPECT_TRUE(IsRowShown(tree, Tree::kFocus));
    EXPECT_EQ(dialog->GetSize().GetHeight(), octoHeight);
}

TEST_F(TreeBoxRuleDialog, AliasRowsAndPreviewFollowTheAliasSwitch)
{
    rule->ShowGUI(frame);
    MultiNumericalInputsPanel_cls* alias = dialog->GetAliasPanel();
    for (int32_t row = Tree::kAliasFrom; row <= Tree::kPreviewAlias; ++row) EXPECT_FALSE(IsRowShown(alias, row));
    // These values are set on the rule directly, so UpdateGUI has to carry them to the controls
    // before the switch is used.
    rule->aliasFrom.SetValue(wxT("pre"));
    rule->aliasTo.SetValue(wxT("full"));
    rule->UpdateGUI(true);
    SelectChoice(alias, Tree::kAliasChoice, 1);
    EXPECT_EQ(rule->aliasUse.value, 1u);
    for (int32_t row = Tree::kAliasFrom; row <= Tree::kPreviewAlias; ++row) EXPECT_TRUE(IsRowShown(alias, row)) << row;
    EXPECT_EQ(static_cast<wxTextCtrl*>(alias->GetItemWindow(Tree::kPreviewPath))->GetValue(), "pre/vol/pre.df3");
    EXPECT_EQ(static_cast<wxTextCtrl*>(alias->GetItemWindow(Tree::kPreviewAlias))->GetValue(), "full/vol/pre.df3");

    // A typed from text reaches the rule and the preview.
    auto* from = static_cast<wxTextCtrl*>(alias->GetItemWindow(Tree::kAliasFrom));
    // ChangeValue sends no text event, so the transfer on the next line is what brings the text to
    // the rule.
    from->ChangeValue(wxT("vol"));
    alias->TransferFromControls(Tree::kAliasFrom);
    EXPECT_EQ(rule->aliasFrom.GetValue(), "vol");
    EXPECT_EQ(dialog->GetPreviewAlias(), "pre/full/pre.df3");
}

TEST_F(TreeBoxRuleDialog, TypedDepthsStayWithinThePieceLevels)
{
    rule->ShowGUI(frame);
    MultiNumericalInputsPanel_cls* tree = dialog->GetTreePanel();
    auto* maxField = static_cast<wxTextCtrl*>(tree->GetItemWindow(Tree::kDepthGroup + 2));
    maxField->ChangeValue(wxT("1000000"));
    tree->TransferFromControls(Tree::kDepthGroup + 2);
    // The value is capped in the rule and written back to the field, so the user sees 15 and not
    // the number typed.
    EXPECT_EQ(rule->depthMax.value, 15);
    EXPECT_EQ(maxField->GetValue(), "15");

    // The use-tree switches edit the drawing box's own settings.
    auto* mainBox = static_cast<wxCheckBox*>(tree->GetItemWindow(Tree::kUseTree + 1));
    // Setting a check box from code sends no event either, hence the explicit transfer.
    mainBox->SetValue(true);
    tree->TransferFromControls(Tree::kUseTree + 1);
    EXPECT_TRUE(box.useTree.flag);
}

} // namespace
