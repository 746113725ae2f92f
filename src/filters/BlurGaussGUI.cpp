/*
 * Builds the blur entry's controls directly on its stored settings and keeps their visibility in
 * step with the kernel choice. BuildRow must run first: it records the item positions that
 * UpdateControls uses, and a changed choice leads back there through the panel's row.
 */
#include "filters/BlurGaussGUI.h"

#include <wx/intl.h>

#include "filters/BlurGauss.h"
#include "filters/BlurGaussPasses.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

const wxString* KernelChoices()
{
    // The choice box keeps the pointer.
    static const wxString choices[2] = {wxGetTranslation(wxT("Sphere")), wxGetTranslation(wxT("Ellipsoid"))};
    return choices;
}

// A panel that belongs to no row is ignored.
void UpdateRowOfPanel(wxWindow* panel)
{
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

} // namespace

BlurGaussGUI_cls::BlurGaussGUI_cls(BlurGauss_cls* owner) : FilterGUI_cls(owner), blur(owner) {}

void BlurGaussGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    BlurGaussData_cls& data = blur->GetBlurData();
    panel->labelWidth = 60;
    panel->AddGroup(&kernelGroupSize, wxGetTranslation(wxT("Kernel")));
    // The kernel type is stored unsigned; the choice writes the same 32 bits.
    panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.kernelType.value), 2, KernelChoices(), wxString());
    // The position is kept because UpdateControls finds the field by it.
    widthItem = panel->AddItem(Item::kFloat, &data.kernelSize.value, wxString());
    panel->SetRange(0.0, kMaxBlurWidth);
    axisGroupItem = panel->AddGroup(&axisGroupSize, wxString());
    const wchar_t* axes[3] = {L"X", L"Y", L"Z"};
    for (int axis = 0; axis < 3; ++axis) {
        panel->AddItem(Item::kFloat, &data.assymSize.values[axis], axes[axis]);
        panel->SetRange(0.0, kMaxBlurWidth);
    }
    panel->Realize(rowSizer, true, index);
    // Kind 5 hands over the panel as a plain window.
    panel->AddCallback([](void* window, void*) { UpdateRowOfPanel(static_cast<wxWindow*>(window)); },
                       MultiNumericalInputsBase_cls::kChoiceChanged);
    BindPanelHandlers(panel, UpdateRowOfPanel);
    // Brings the new row in line with the stored kernel type before the user changes anything.
    UpdateControls();
}

void BlurGaussGUI_cls::UpdateControls()
{
    // Before BuildRow there is no panel and the group position is still -1, so there is nothing to
    // update.
    if (!inputs || IsFolded() || axisGroupItem < 0) return;
    const bool ellipsoid = blur->GetBlurData().IsEllipsoid();
    // Four items: the group header and the x, y and z widths after it.
    inputs->ShowItems(axisGroupItem, 4, ellipsoid);
    inputs->items[widthItem].Enable(!ellipsoid);
    RelayoutPanel();
}
