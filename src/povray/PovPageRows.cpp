/*
 * Builds the slider rows of the settings panels and ties each panel to its page. A page adds its
 * rows first and keeps the header indices it gets back, then calls FinishPovPagePanel, which sets
 * the field limits, realises the panel and registers the choice callback. When a selection
 * arrives, the page passes the control id and those indices to IsPovRowControl to learn whether
 * its layout must change.
 */
#include "povray/PovPageRows.h"

#include <wx/event.h>

#include "povray/PovValueBounds.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

// Rows in different panels point at this one variable, so changing it would affect them all.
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
    // With low 0.01, high 2.0 and 100 ticks the slider moves in steps of 0.01.
    panel.SetRange(low, high, Inputs::kLast, ticks);
    panel.AddItem(Item::kFloat, value, wxString());
    if (fieldLow != 0.0 || fieldHigh != 0.0)
        panel.SetRange(fieldLow, fieldHigh);
    return header;
}

void ApplyPovBounds(MultiNumericalInputsBase_cls& inputs, const PovValueBounds_cls& bounds)
{
    for (NumericalInputItem_cls& item : inputs.items) {
        const bool field = item.type == Item::kInt || item.type == Item::kInt2 || item.type == Item::kFloat ||
                           item.type == Item::kSpin || item.type == Item::kSpinNoTab;
        if (!field) continue;
        // The lookup goes by the address of the bound variable, so the bounds must be registered
        // on the same object the row edits. Ticks are passed back unchanged.
        if (const PovValueBound* bound = bounds.Find(item.var)) item.SetRange(bound->low, bound->high, item.ticks);
    }
}

void FinishPovPagePanel(MultiNumericalInputsPanel_cls& panel, const PovValueBounds_cls& bounds,
                        std::function<void(int controlId)> onChoice)
{
    ApplyPovBounds(panel, bounds);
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
    // Row indices are -1 until a panel is built; such rows are skipped before GetItemId is asked.
    for (int32_t row : rows)
        if (row >= 0 && controlId == panel.GetItemId(row))
            return true;
    return false;
}
