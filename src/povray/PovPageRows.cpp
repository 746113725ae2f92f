#include "povray/PovPageRows.h"

#include <wx/event.h>

#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

int32_t pairSize = 2;
int32_t tripleSize = 3;

} // namespace

int32_t* PovPairRow() { return &pairSize; }

int32_t* PovTripleRow() { return &tripleSize; }

int32_t* PovChoiceVar(ConfItemUINT_cls& item) { return reinterpret_cast<int32_t*>(&item.value); }

int32_t AddPovIntSliderRow(MultiNumericalInputsPanel_cls& panel, int32_t* value, const wxString& label, int32_t low,
                           int32_t high)
{
    const int32_t header = panel.AddGroup(&pairSize, label);
    panel.AddItem(Item::kSliderInt, value, wxString());
    panel.SetRange(low, high);
    panel.AddItem(Item::kSpin, value, wxString());
    panel.SetRange(low, high);
    return header;
}

int32_t AddPovFloatSliderRow(MultiNumericalInputsPanel_cls& panel, float* value, const wxString& label, double low,
                             double high, int32_t ticks, double fieldLow, double fieldHigh)
{
    const int32_t header = panel.AddGroup(&pairSize, label);
    panel.AddItem(Item::kSliderFloat, value, wxString());
    panel.SetRange(low, high, Inputs::kLast, ticks);
    panel.AddItem(Item::kFloat, value, wxString());
    if (fieldLow != 0.0 || fieldHigh != 0.0)
        panel.SetRange(fieldLow, fieldHigh);
    return header;
}

void FinishPovPagePanel(MultiNumericalInputsPanel_cls& panel, std::function<void(int controlId)> onChoice)
{
    panel.Realize(nullptr);
    panel.AddCallback(
        [onChoice = std::move(onChoice)](void*, void* event) {
            if (event)
                onChoice(static_cast<wxCommandEvent*>(event)->GetId());
        },
        Inputs::kChoiceSelected);
}

bool IsPovRowControl(const MultiNumericalInputsPanel_cls& panel, int controlId, std::initializer_list<int32_t> rows)
{
    for (int32_t row : rows)
        if (row >= 0 && controlId == panel.GetItemId(row))
            return true;
    return false;
}
