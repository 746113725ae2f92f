// The focal blur page's panel and which of its rows show.
#include <wx/intl.h>

#include "povray/PovFocalBlurPage.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

int32_t pairSize = 2;
int32_t tripleSize = 3;

int32_t* ChoiceVar(ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); }

} // namespace

void BuildFocalBlurPage(PovFocalBlurPage_cls& page, wxWindow* parent)
{
    page.HoldChoices();
    CreateInputsPanel(&page.panel, parent, 0);
    MultiNumericalInputsPanel_cls& panel = *page.panel;
    PovFocalBlurPage_cls::Rows& rows = page.rows;
    panel.labelWidth = -1;
    panel.comboWidth = 108;
    panel.minWidth = 320;

    static const wxString blurs[] = {_("No Focal Blur"), _("Use Focal Blur")};
    static const wxString locations[] = {_("Origin"), _("Anchor Pos"), _("Stereo Focus"), _("Distance"),
                                         _("Numeric")};

    rows.blur = panel.AddChoiceItem(ChoiceVar(page.blur), 2, blurs, _("Focal Blur"));

    rows.scale = panel.AddGroup(&pairSize, wxT("scale"));
    panel.AddItem(Item::kSliderFloat, &page.scale.value, wxString());
    panel.SetRange(0.0, 0.5, Inputs::kLast, 1000);
    panel.AddItem(Item::kFloat, &page.scale.value, wxString());
    panel.SetRange(0.0, 500.0);

    rows.quality = panel.AddGroup(&pairSize, _("Quality"));
    panel.AddItem(Item::kSliderInt, &page.quality.value, wxString());
    panel.SetRange(0, PovFocalBlurPage_cls::kMaxQuality);
    panel.AddItem(Item::kSpin, &page.quality.value, wxString());
    panel.SetRange(0, PovFocalBlurPage_cls::kMaxQuality);

    rows.locationType = panel.AddChoiceItem(ChoiceVar(page.locationType), 5, locations, _("Focus location"));

    rows.distance = panel.AddGroup(&pairSize, wxT("distance"));
    panel.AddItem(Item::kSliderFloat, &page.distance.value, wxString());
    panel.SetRange(0.0, 10.0, Inputs::kLast, 100);
    panel.AddItem(Item::kFloat, &page.distance.value, wxString());
    panel.SetRange(0.0, 1000.0);

    rows.location = panel.AddGroup(&tripleSize, wxT("location"));
    for (int axis = 0; axis < 3; ++axis) panel.AddItem(Item::kFloat, &page.location.values[axis], wxString());

    panel.Realize(nullptr);
    panel.AddCallback(
        [&page](void*, void* event) {
            if (event) page.OnChoice(static_cast<wxCommandEvent*>(event)->GetId());
        },
        Inputs::kChoiceSelected);
    page.UpdateVisibility();
}

void PovFocalBlurPage_cls::UpdateVisibility()
{
    if (!panel)
        return;
    HoldChoices();
    BeginUpdate();
    const bool on = blur.value != 0;
    panel->ShowItems(rows.scale, 3, on);
    panel->ShowItems(rows.quality, 3, on);
    panel->ShowItems(rows.locationType, 1, on);
    panel->ShowItems(rows.distance, 3, on && locationType.value == 3);
    panel->ShowItems(rows.location, 4, on && locationType.value == 4);
    EndUpdate();
}

void PovFocalBlurPage_cls::OnChoice(int controlId)
{
    if (!panel)
        return;
    if (controlId != panel->GetItemId(rows.blur) && controlId != panel->GetItemId(rows.locationType))
        return;
    UpdateVisibility();
    Relayout();
}
