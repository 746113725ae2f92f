// The photons page's panel and which of its rows show.
#include <wx/intl.h>

#include "povray/PovPageRows.h"
#include "povray/PovPhotonPage.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

void BuildPhotonPage(PovPhotonPage_cls& page, wxWindow* parent)
{
    // Done before the choice control binds the value, so that it starts on one of the two texts.
    page.HoldChoices();
    CreateInputsPanel(&page.panel, parent, 0);
    MultiNumericalInputsPanel_cls& panel = *page.panel;
    PovPhotonPage_cls::Rows& rows = page.rows;
    panel.labelWidth = -1;
    panel.comboWidth = 108;
    panel.minWidth = 320;

    // Translated once, when the first panel is built. Index 0 must stay the off choice, because
    // IsOn tests for nonzero.
    static const wxString types[] = {_("No Photons"), _("Use Photons")};
    rows.type = panel.AddChoiceItem(PovChoiceVar(page.type), 2, types, _("Photon Mapping"));
    rows.count = AddPovIntSliderRow(panel, &page.count.value, _("photon (x1000)"), 2, 2500);
    rows.maxTrace = AddPovIntSliderRow(panel, &page.maxTrace.value, wxT("max_trace_level"), 2, 10);

    // The callback holds a reference to the page, so the page must outlive the panel.
    FinishPovPagePanel(panel, page.bounds, [&page](int controlId) { page.OnChoice(controlId); });
    page.UpdateVisibility();
}

void PovPhotonPage_cls::UpdateVisibility()
{
    if (!panel)
        return;
    HoldChoices();
    BeginUpdate();
    // Three entries counted from the header index: the group header, the slider and the spin
    // control.
    panel->ShowItems(rows.count, 3, IsOn());
    panel->ShowItems(rows.maxTrace, 3, IsOn());
    EndUpdate();
}

void PovPhotonPage_cls::OnChoice(int controlId)
{
    if (!panel || !IsPovRowControl(*panel, controlId, {rows.type}))
        return;
    UpdateVisibility();
    Relayout();
}
