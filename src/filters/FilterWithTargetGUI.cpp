/*
 * Keeps the target choice of a row in step with its entry list. The texts gathered for the row's
 * kind are held in targetTexts, and the choice item reads them through a raw pointer, so a change
 * to that vector has to be passed on to the item. AddTargetChoice must run first, since it sets
 * the item position that the other methods look up. After that a refill replaces the texts, and
 * SetTarget brings the control and targetSelection back into agreement.
 */
#include "filters/FilterWithTargetGUI.h"

#include <algorithm>

#include "filters/FilterBase.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

wxString Label(const wchar_t* name) { return FilterBase_cls::TargetNameToLabel(name); }

bool TargetKindIsOneOf(int32_t kind, std::initializer_list<int32_t> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

FilterWithTargetGUI_cls::FilterWithTargetGUI_cls(FilterBase_cls* owner) : FilterWithTextureGUI_cls(owner)
{
    if (owner) owner->hasTargetChoice = true;
}

std::vector<wxString> FilterWithTargetGUI_cls::CollectTargetTexts()
{
    std::vector<wxString> texts;
    switch (kind) {
    case kKindClipping: texts = {wxT("All"), Label(L"Volume"), Label(L"Object")}; break;
    case kKindFog: texts = {Label(L"Volume"), Label(L"Global")}; break;
    case kKindIsosurface: texts = {Label(L"Solid"), Label(L"Empty")}; break;
    // Leaving here for other kinds is what lets the last branch of the loop below stand for the
    // isosurface alone.
    default: return texts;
    }
    // Without an entry or a list the fixed texts are still offered.
    FilterParamList_cls* list = entry ? entry->GetList() : nullptr;
    if (!list) return texts;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        FilterBase_cls* other = list->GetAt(i);
        const int32_t otherKind = other->GetKind();
        if (kind == kKindClipping) {
            if (TargetKindIsOneOf(otherKind, {kKindIsosurface, kKindFixPosition, kKindCenterOfMass, kKindVelocityField})) {
                texts.push_back(other->GetFilterName());
            } else if (otherKind == kKindStreamLine) {
                // A stream line takes two positions: after one isosurface at 3, its texts stand at
                // 4 and 5.
                texts.push_back(other->GetFilterName() + wxT("_Root"));
                texts.push_back(other->GetFilterName() + wxT("_Clip"));
            }
        } else if (kind == kKindFog) {
            if (TargetKindIsOneOf(otherKind, {kKindIsosurface, kKindObject})) texts.push_back(other->GetFilterName());
        } else if (otherKind == kKindVolume) {
            texts.push_back(other->GetFullName());
        }
    }
    return texts;
}

AtoiComboCtrl_cls* FilterWithTargetGUI_cls::TargetControl() const
{
    // Position 0 stands for "no row added yet", so it is never accepted as the target item.
    if (!inputs || targetItem <= 0 || targetItem >= static_cast<int32_t>(inputs->items.size())) return nullptr;
    const NumericalInputItem_cls& item = inputs->items[targetItem];
    // The type is tested before the cast, because only a choice item is taken to hold this kind of
    // control.
    return item.type == NumericalInputItem_cls::kChoice ? static_cast<AtoiComboCtrl_cls*>(item.control) : nullptr;
}

int32_t FilterWithTargetGUI_cls::AddTargetChoice(MultiNumericalInputsPanel_cls* panel, const wxString& label)
{
    targetTexts.assign(1, Label(L"Volume"));
    targetItem = panel->AddChoiceItem(&targetSelection, 1, targetTexts.data(), label);
    return targetItem;
}

void FilterWithTargetGUI_cls::FillTargetChoice()
{
    // Replaced even when there are no controls, because SetTarget then searches these texts alone.
    targetTexts = CollectTargetTexts();
    if (!inputs || targetItem <= 0 || targetItem >= static_cast<int32_t>(inputs->items.size())) return;
    NumericalInputItem_cls& item = inputs->items[targetItem];
    // Count, limit and pointer change together before the refill; the old pointer may refer to
    // storage the assignment above has released.
    item.count = static_cast<int32_t>(targetTexts.size());
    item.max = item.count;
    item.choices = targetTexts.data();
    // Emptied and filled without a transfer: what the choice shows and the
    // selection are settled by whoever refills (RefreshTargetChoice, SetTarget).
    item.RefillChoices();
}

void FilterWithTargetGUI_cls::RefreshTargetChoice()
{
    // Read before the refill, which empties the control and would lose the text.
    const wxString shown = GetTarget();
    FillTargetChoice();
    if (!shown.empty() && std::find(targetTexts.begin(), targetTexts.end(), shown) != targetTexts.end()) {
        SetTarget(shown);
        return;
    }
    AtoiComboCtrl_cls* control = TargetControl();
    if (!control) return;
    control->SetValue(targetSelection);
    // A position the shorter list no longer has shows its first text rather
    // than none, so the row never silently targets nothing.
    control->ValidateValue();
    // Read back after the validation: a held position 5 in a list now of four texts becomes 0.
    targetSelection = control->GetCurrentValue();
}

wxString FilterWithTargetGUI_cls::GetTarget()
{
    AtoiComboCtrl_cls* control = TargetControl();
    // The base class is named on purpose: it yields the shown text, while the control's own
    // GetValue yields a number.
    return control ? control->wxComboBox::GetValue() : wxString();
}

void FilterWithTargetGUI_cls::SetTarget(const wxString& label)
{
    AtoiComboCtrl_cls* control = TargetControl();
    if (!control) {
        // Without controls the selection follows the texts alone.
        targetSelection = 0;
        // There is no early exit, so the last of several equal texts wins, as it does with a
        // control.
        for (size_t i = 0; i < targetTexts.size(); ++i)
            if (targetTexts[i] == label) targetSelection = static_cast<int32_t>(i);
        return;
    }
    const auto found = std::find(targetTexts.begin(), targetTexts.end(), label);
    if (found != targetTexts.end()) control->SetSelection(static_cast<int>(found - targetTexts.begin()));
    // Taken from the control rather than from the search, so the field also agrees with it when
    // the label was not offered.
    targetSelection = control->GetValue();
}

void FilterWithTargetGUI_cls::SetTargetFromName(const wxString& name)
{
    const wxString label = FilterBase_cls::TargetNameToLabel(name);
    const bool labelOffered = std::find(targetTexts.begin(), targetTexts.end(), label) != targetTexts.end();
    const bool nameOffered = std::find(targetTexts.begin(), targetTexts.end(), name) != targetTexts.end();
    // The label wins when both are offered. When neither is, the label goes through and the
    // control keeps its text, or without a control the selection becomes 0.
    SetTarget(!labelOffered && nameOffered ? name : label);
}
