/*
 * Builds and runs the modeless dialog that edits the tree rule. The panels bind most rows directly
 * to the rule's values, while the three string settings go through buffers that LoadBuffers fills
 * and StoreBuffers writes back. A choice, a transfer or a check box click runs a panel callback,
 * which ends in NotifyEdited once the settings are up to date. In the other direction the rule
 * calls UpdateAllControls, which reloads the buffers and shows the rows that fit the new values.
 */
#include "view/TreeBoxRuleGUI.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "povray/PovVolumeCommon.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"
#include "widgets/FieldCommit.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

constexpr int32_t kRuleLabelWidth = 140;
constexpr long kPreviewStyle = wxTE_RIGHT | wxTE_READONLY;

using Item = NumericalInputItem_cls;

// A choice bound to an unsigned setting: the same bits read as a signed
// index, which the choice keeps within its list.
int32_t* ChoiceVariable(ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); }

} // namespace

void InstallTreeBoxRuleDialog()
{
    SetTreeBoxRuleViewFactory([](TreeBoxRule_cls& owner, wxWindow* parent) -> TreeBoxRuleView_cls* {
        const wxRect rect = owner.GetSavedRect();
        auto* dialog = new TreeBoxRuleGUI_cls(owner, parent, rect.GetPosition(), rect.GetSize());
        dialog->SetRectStore(owner.GetRectStore());
        return dialog;
    });
}

wxBEGIN_EVENT_TABLE(TreeBoxRuleGUI_cls, wxDialogEXKey)
    EVT_BUTTON(wxID_CANCEL, TreeBoxRuleGUI_cls::OnClose)
wxEND_EVENT_TABLE()

TreeBoxRuleGUI_cls::TreeBoxRuleGUI_cls(TreeBoxRule_cls& rule, wxWindow* parent, const wxPoint& position,
                                       const wxSize& size)
    : wxDialogEXKey(parent, wxID_ANY, _("Tree Configure"), position, size, wxT("wxART_CAMERA"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxT("dialogBox")),
      owner(&rule)
{
    LoadBuffers();
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    BuildAliasPanel();
    BuildTreePanel();
    aliasPanel->Realize(column);
    treePanel->Realize(column);

    // Both panels get the same width, the largest of the three: a dialog 400 wide with panels of
    // 350 and 420 compares 392, 350 and 420 and takes 420.
    const int32_t width =
        std::max({GetSize().GetWidth() - 8, aliasPanel->GetMaxWidth(0), treePanel->GetMaxWidth(0)});
    aliasPanel->SetMinWidth(width);
    treePanel->SetMinWidth(width);
    UpdateControls();
}

TreeBoxRuleGUI_cls::~TreeBoxRuleGUI_cls()
{
    // The toolkit may destroy the dialog with its parent: the rule must not
    // reach it afterwards.
    if (owner) owner->ForgetView(this);
}

void TreeBoxRuleGUI_cls::DestroyDialog()
{
    // The pointer is cleared first because Destroy may delete the dialog only later, when the rule
    // no longer exists; the destructor then skips ForgetView.
    owner = nullptr;
    Destroy();
}

void TreeBoxRuleGUI_cls::BuildAliasPanel()
{
    CreateInputsPanel(&aliasPanel, this, 0);
    aliasPanel->labelWidth = kRuleLabelWidth;
    static const wxString aliasChoices[] = {_("Not use alias"), _("Use alias file")};
    aliasPanel->AddChoiceItem(ChoiceVariable(owner->aliasUse), 2, aliasChoices, _("Alias"));
    aliasPanel->AddItem(Item::kString, &fromBuffer, _("replace from"));
    aliasPanel->AddItem(Item::kString, &toBuffer, _("replace to"));
    aliasPanel->AddItem(Item::kString, &previewPath, wxString(), false);
    aliasPanel->GetLastItem().textStyle = kPreviewStyle;
    aliasPanel->AddItem(Item::kString, &previewAlias, wxString(), false);
    aliasPanel->GetLastItem().textStyle = kPreviewStyle;

    aliasPanel->AddCallback(
        [this](void*, void*) {
            UpdateControls();
            UpdateAliasPreview();
            owner->NotifyEdited();
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);
    aliasPanel->AddCallback(
        [this](void*, void*) {
            // The buffers are stored first because ApplyAliasRule reads the rule's items; a
            // preview made earlier would show the old texts.
            StoreBuffers();
            UpdateAliasPreview();
            owner->NotifyEdited();
        },
        MultiNumericalInputsBase_cls::kTransferred);
}

void TreeBoxRuleGUI_cls::BuildTreePanel()
{
    CreateInputsPanel(&treePanel, this, 0);
    treePanel->labelWidth = kRuleLabelWidth;
    TreeBoxRule_cls& rule = *owner;
    DrawingBoxSettings_cls* box = GetDrawingBoxTreeState().settingsNode;

    static const wxString typeChoices[] = {_("Octo Tree"), _("Nested Grid")};
    // Rows count in the order they are added, and TreeRow must match: type 0, depth group 1 with
    // its fields 2 and 3, focus 4. A slider takes three rows, so "rounded corner" at 10 puts
    // "Critical Factor" at 13. A row inserted here shifts every later index.
    treePanel->AddChoiceItem(ChoiceVariable(rule.treeType), 2, typeChoices, _("Tree Type"));
    treePanel->AddGroup(&depthGroupSize, _("Min / Max "));
    treePanel->AddItem(Item::kInt, &rule.depthMin.value, wxString());
    treePanel->AddItem(Item::kInt, &rule.depthMax.value, wxString());
    static const wxString focusChoices[] = {_("Camera Position"), _("Stereo Focus"), _("Anchor Pos")};
    treePanel->AddChoiceItem(ChoiceVariable(rule.focusType), 3, focusChoices, _("Tree Focus"));
    treePanel->AddItem(Item::kFloat, &rule.nestScale.value, _("Nest Scale"));
    treePanel->AddGroup(&offsetGroupSize, _("Nest Offset"));
    for (int axis = 0; axis < 3; ++axis) treePanel->AddItem(Item::kFloat, &rule.nestOffset.values[axis], wxString());
    // The slider ranges are given in values; the slider counts ticks per unit.
    treePanel->AddSliderItem(2, &rule.nestRoundCurve.value, _("rounded corner"), -2, -2);
    // kLastTwo aims at the rows just added, so each SetRange must directly follow its slider. At
    // 100 ticks per unit, 0 to 0.49 makes 49 steps of 0.01; ClampValues holds the same upper end.
    treePanel->SetRange(0.0, TreeBoxRule_cls::kMostRoundCurve, MultiNumericalInputsBase_cls::kLastTwo, 100);
    treePanel->AddSliderItem(3, &rule.critScale.value, _("Critical Factor"), -2, -2);
    treePanel->SetRange(0.0, TreeBoxRule_cls::kMostCritScale, MultiNumericalInputsBase_cls::kLastTwo, 20);
    treePanel->AddGroup(&useTreeGroupSize, _("Use Tree"));
    // Without a settings node both rows still exist, bound to the spare flags, so the row indices
    // after them stay right. The choice is made once, when the panel is built.
    treePanel->AddItem(Item::kBool, box ? &box->useTree.flag : &spareFlags[0], _("Main Box"));
    treePanel->AddItem(Item::kBool, box ? &box->useTreeForCopy.flag : &spareFlags[1], _("Copied Boxes"));
    treePanel->AddGroup(&scanGroupSize, _("Scan Files"));
    treePanel->AddItem(Item::kBool, &rule.scanFile.flag, _("Real Time"));
    // The empty label takes the second place of this group, whose size is 2, and keeps "Split Box"
    // at row 22.
    treePanel->AddItem(Item::kLabel, nullptr, wxString());
    treePanel->AddSliderItem(2, &SplitBoxValue(), _("Split Box"), -2, -2);
    treePanel->SetRange(PovVolumeCommon_cls::kFinestSplit, PovVolumeCommon_cls::kCoarsestSplit,
                        MultiNumericalInputsBase_cls::kLastTwo, 10);
    treePanel->AddItem(Item::kString, &dataSlotBuffer, _("Data Slot with Tree"));
    static const wxString qualityChoices[] = {_("Constant for world coordinate"), _("deminish factor 1.75"),
                                              _("deminish factor 1.5"), _("deminish factor 1.25"),
                                              _("Constant for nesting box")};
    // The list length goes with the limit in ClampValues: five entries, last index 4. An entry
    // added only here would be set back to 0 at the next clamp.
    treePanel->AddChoiceItem(ChoiceVariable(rule.volumeQuality), 5, qualityChoices, _("Volume Quality"));

    treePanel->AddCallback(
        [this](void*, void*) {
            UpdateControls();
            UpdateAliasPreview();
            owner->NotifyEdited();
        },
        MultiNumericalInputsBase_cls::kChoiceSelected);
    treePanel->AddCallback(
        [this](void*, void*) {
            StoreBuffers();
            // Typed depth limits stay within the levels piece names can have.
            const int32_t min = owner->depthMin.value;
            const int32_t max = owner->depthMax.value;
            owner->ClampValues();
            // The fields still show what was typed, so a corrected limit must be written back to
            // them: 20 typed as the maximum becomes 15, and rows 2 and 3 are refreshed by force.
            if (min != owner->depthMin.value || max != owner->depthMax.value)
                for (int32_t row = kDepthGroup + 1; row <= kDepthGroup + 2; ++row)
                    treePanel->UpdateControls(row, MultiNumericalInputsBase_cls::kNoId, true);
            owner->NotifyEdited();
        },
        MultiNumericalInputsBase_cls::kTransferred);
    // A click has already written its flag ("Use Tree", "Scan Files"); the
    // views show it at once, as they do a typed value.
    treePanel->AddCallback([this](void*, void*) { owner->NotifyEdited(); },
                           MultiNumericalInputsBase_cls::kPanelCheckBox);
}

void TreeBoxRuleGUI_cls::LoadBuffers()
{
    fromBuffer = owner->aliasFrom.GetValue();
    toBuffer = owner->aliasTo.GetValue();
    dataSlotBuffer = TreeBoxDataSlot().GetValue();
}

void TreeBoxRuleGUI_cls::StoreBuffers()
{
    // A transfer in either panel writes all three buffers. One left stale would overwrite a newer
    // setting, which is why UpdateAllControls calls LoadBuffers before anything else.
    owner->aliasFrom.SetValue(fromBuffer);
    owner->aliasTo.SetValue(toBuffer);
    TreeBoxDataSlot().SetValue(dataSlotBuffer);
}

void TreeBoxRuleGUI_cls::UpdateAllControls(bool force)
{
    LoadBuffers();
    if (aliasPanel) aliasPanel->UpdateAllControls(force);
    if (treePanel) treePanel->UpdateAllControls(force);
    // A project may bring another alias use or grid: the rows they call for.
    if (aliasPanel && treePanel) UpdateControls();
}

void TreeBoxRuleGUI_cls::UpdateControls()
{
    const bool alias = owner->aliasUse.value == 1;
    for (int32_t row = kAliasFrom; row <= kPreviewAlias; ++row) aliasPanel->ShowItem(row, alias);
    aliasPanel->Layout();

    const bool nested = owner->IsNestedGrid();
    treePanel->ShowItem(kFocus, !nested);
    treePanel->ShowItem(kCritScale, !nested);
    treePanel->ShowItem(kNestScale, nested);
    treePanel->ShowItem(kNestOffset, nested);
    treePanel->ShowItem(kRoundCurve, nested);

    UpdateAliasPreview();
    // Layout runs from the inside out: the panels settle with their shown rows first, then the
    // dialog arranges them and takes the size they need.
    treePanel->Layout();
    Layout();
    FitWindowToSizer(this);
}

void TreeBoxRuleGUI_cls::UpdateAliasPreview()
{
    // The preview rows are bound to these two strings; assigning them does not redraw anything, so
    // the panel is refreshed afterwards.
    previewPath = owner->GetActiveFileName();
    previewAlias = owner->ApplyAliasRule();
    if (aliasPanel) aliasPanel->UpdateAllControls(false);
}

void TreeBoxRuleGUI_cls::OnClose(wxCommandEvent&)
{
    DropTypedText(this);
    // This comes back through the rule to UpdateAllControls, which reloads the buffers from the
    // settings. The dialog is only hidden, so it would otherwise show outdated text when it opens
    // again.
    if (owner) owner->UpdateGUI(false);
    CloseDialog(wxID_CANCEL);
}
