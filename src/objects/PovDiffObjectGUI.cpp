/*
 * Builds the settings row of a difference object and keeps its shape slider in step with the
 * chosen type. BuildRow binds the controls straight to the object's own settings and stores the
 * item indices the panel hands back. A change of type returns through a callback that finds the
 * row by its panel and calls UpdateControls, which shows or hides the slider group by those
 * indices.
 */
#include "objects/PovDiffObjectGUI.h"

#include <wx/intl.h>
#include <wx/window.h>

#include "objects/PovDiffObject.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Inputs = MultiNumericalInputsBase_cls;

constexpr int32_t kDiffRowLabelWidth = 65;
constexpr int32_t kDiffChoiceWidth = 108;
// The slider runs in hundredths: 0 to 2 in steps of 0.02.
constexpr double kShapeSliderTop = 200.0;
constexpr int32_t kShapeSliderSteps = 100;

void OnDiffObjectTypeChanged(wxWindow* panel)
{
    // The callback carries only a window, so the row is looked up from it; when none is found the
    // change is passed over.
    if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel)) row->UpdateControls();
}

} // namespace

PovDiffObjectGUI_cls::PovDiffObjectGUI_cls(PovDiffObject_cls* owner) : FilterGUI_cls(owner), object(owner) {}

void PovDiffObjectGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    // The choice keeps the pointer; the shape names are the same in every language.
    static const wxString types[PovDiffObjectData_cls::kTypeCount] = {wxT("Plane"), wxT("Box"), wxT("Sphere"),
                                                                     wxT("Cylinder/Cone")};
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovDiffObjectData_cls& data = object->DiffData();
    panel->labelWidth = kDiffRowLabelWidth;
    panel->comboWidth = kDiffChoiceWidth;

    // The type is stored unsigned; the choice writes the same 32 bits.
    typeItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.type.value),
                                    static_cast<int32_t>(PovDiffObjectData_cls::kTypeCount), types, wxT("Object Type"));
    shapeGroup = panel->AddSliderItem(2, &data.shapeParameter.value, wxT("Shape Param"), -2, -2);
    // shapeGroup is the header's index, so the range goes to the item after it.
    panel->SetRange(0.0, kShapeSliderTop, shapeGroup + 1, kShapeSliderSteps);
    hideWireItem = panel->AddItem(NumericalInputItem_cls::kBool, &data.hideWire.flag, _("Hide Wire"));

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    panel->AddCallback([](void* window, void*) { OnDiffObjectTypeChanged(static_cast<wxWindow*>(window)); },
                       Inputs::kChoiceChanged);
    BindPanelHandlers(panel, OnDiffObjectTypeChanged);
    // Must follow AddSliderItem: UpdateControls returns early while shapeGroup is still -1.
    UpdateControls();
}

void PovDiffObjectGUI_cls::UpdateControls()
{
    if (!inputs || IsFolded() || shapeGroup < 0) return;
    // The group header and its slider and field.
    inputs->ShowItems(shapeGroup, 3, object->DiffData().GetShapeType() == PovObjectCommon_cls::kKindCylinder);
    RelayoutPanel();
}
