// The focal blur page's panel and which of its rows show.
#include <wx/intl.h>

#include "povray/PovFocalBlurPage.h"
#include "povray/PovPageRows.h"
#include "povray/PovSceneLink.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

} // namespace

// Rows are added top to bottom and their indices kept in page.rows, which UpdateVisibility needs
// at the end. Choices are held in range first because the choice rows are bound to them. The
// choice callback keeps the page by reference, so the page must outlive it.
void BuildFocalBlurPage(PovFocalBlurPage_cls& page, wxWindow* parent)
{
    page.HoldChoices();
    CreateInputsPanel(&page.panel, parent, 0);
    MultiNumericalInputsPanel_cls& panel = *page.panel;
    PovFocalBlurPage_cls::Rows& rows = page.rows;
    panel.labelWidth = -1;
    panel.comboWidth = 108;
    panel.minWidth = 320;

    // The position in the list is the stored value: Distance is 3 and Numeric is 4, the numbers
    // UpdateVisibility and FocalSample test for.
    static const wxString blurs[] = {_("No Focal Blur"), _("Use Focal Blur")};
    static const wxString locations[] = {_("Origin"), _("Anchor Pos"), _("Stereo Focus"), _("Distance"),
                                         _("Numeric")};

    rows.blur = panel.AddChoiceItem(PovChoiceVar(page.blur), 2, blurs, _("Focal Blur"));
    rows.scale = AddPovFloatSliderRow(panel, &page.scale.value, wxT("scale"), 0.0, 0.5, 1000, 0.0, 500.0);
    rows.quality = AddPovIntSliderRow(panel, &page.quality.value, _("Quality"), 0, PovFocalBlurPage_cls::kMaxQuality);
    rows.locationType = panel.AddChoiceItem(PovChoiceVar(page.locationType), 5, locations, _("Focus location"));
    rows.distance = AddPovFloatSliderRow(panel, &page.distance.value, wxT("distance"), 0.0, 10.0, 100, 0.0, 1000.0);
    rows.location = panel.AddGroup(PovTripleRow(), wxT("location"));
    for (int axis = 0; axis < 3; ++axis) panel.AddItem(Item::kFloat, &page.location.values[axis], wxString());

    FinishPovPagePanel(panel, page.bounds, [&page](int controlId) { page.OnChoice(controlId); });
    // Views drawing a camera ensemble preview this blur: they draw again now,
    // not at the camera's next move.
    panel.AddCallback([](void*, void*) { GetPovSceneLink().FocalBlurChanged(); },
                      MultiNumericalInputsBase_cls::kValueChanged);
    page.UpdateVisibility();
}

// Shows the rows the current values call for, in one batch between BeginUpdate and EndUpdate. With
// blur off just the blur choice stays; with blur on and location type 4, the location group and
// its three axis fields appear (four items) while the distance row hides.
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
    if (!panel || !IsPovRowControl(*panel, controlId, {rows.blur, rows.locationType}))
        return;
    // Visibility has to change first, so that the layout is done for the new set of rows.
    UpdateVisibility();
    Relayout();
}
