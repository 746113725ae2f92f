// The photons page's panel and which of its rows show.
#include <wx/intl.h>

#include "povray/PovPhotonPage.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

int32_t pairSize = 2;

} // namespace

void BuildPhotonPage(PovPhotonPage_cls& page, wxWindow* parent)
{
    page.HoldChoices();
    CreateInputsPanel(&page.panel, parent, 0);
    MultiNumericalInputsPanel_cls& panel = *page.panel;
    PovPhotonPage_cls::Rows& rows = page.rows;
    panel.labelWidth = -1;
    panel.comboWidth = 108;
    panel.minWidth = 320;

    static const wxString types[] = {_("No Photons"), _("Use Photons")};
    // The choice binds a 32-bit int; the unsigned item shares its size.
    rows.type = panel.AddChoiceItem(reinterpret_cast<int32_t*>(&page.type.value), 2, types, _("Photon Mapping"));

    rows.count = panel.AddGroup(&pairSize, _("photon (x1000)"));
    panel.AddItem(Item::kSliderInt, &page.count.value, wxString());
    panel.SetRange(2, 2500);
    panel.AddItem(Item::kSpin, &page.count.value, wxString());
    panel.SetRange(2, 2500);

    rows.maxTrace = panel.AddGroup(&pairSize, wxT("max_trace_level"));
    panel.AddItem(Item::kSliderInt, &page.maxTrace.value, wxString());
    panel.SetRange(2, 10);
    panel.AddItem(Item::kSpin, &page.maxTrace.value, wxString());
    panel.SetRange(2, 10);

    panel.Realize(nullptr);
    panel.AddCallback(
        [&page](void*, void* event) {
            if (event) page.OnChoice(static_cast<wxCommandEvent*>(event)->GetId());
        },
        Inputs::kChoiceSelected);
    page.UpdateVisibility();
}

void PovPhotonPage_cls::UpdateVisibility()
{
    if (!panel)
        return;
    HoldChoices();
    BeginUpdate();
    panel->ShowItems(rows.count, 3, IsOn());
    panel->ShowItems(rows.maxTrace, 3, IsOn());
    EndUpdate();
}

void PovPhotonPage_cls::OnChoice(int controlId)
{
    if (!panel || controlId != panel->GetItemId(rows.type))
        return;
    UpdateVisibility();
    Relayout();
}
