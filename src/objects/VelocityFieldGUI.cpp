/*
 * Builds the controls of a velocity-field entry's row and its advanced dialog, with the inputs
 * bound by address to fields of the entry's settings record, so no copying step stands between
 * widget and setting. BuildRow names the record as target first, then adds groups and items,
 * realizes the panel, and last hooks up the button and the handlers. A press of the button comes
 * back through OnSetComponents.
 */
#include "objects/VelocityFieldGUI.h"

#include <wx/intl.h>

#include "filters/FilterParamList.h"
#include "objects/VelocityField.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int kArrowComponentsCommand = FilterGUI_cls::kFirstButtonCommand; // button 0
constexpr int32_t kArrowAdvancedButtons = 2;                                 // Cancel, then OK

} // namespace

PovVelFieldGUI_cls::PovVelFieldGUI_cls(PovVelField_cls* owner) : FilterWithTextureGUI_cls(owner), field(owner) {}

void PovVelFieldGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovVelFieldData_cls& data = field->FieldData();
    SetTarget(&data, field->GetList(), field->GetFullName());
    panel->labelWidth = 75;
    panel->comboWidth = 70;
    panel->controlWidth = -1;

    // The panel is given the address of the group's size, so the sizes are members of this object
    // and not locals of this call. This group holds two items, the colour choice and the colour
    // bar.
    panel->AddGroup(&firstGroupSize, wxString());
    // The colour type is stored unsigned; the choice writes the same 32 bits.
    AddColorModeChoice(panel, reinterpret_cast<int32_t*>(&data.material.colorType.value));
    AddColorBar(panel);

    panel->AddGroup(&lengthGroupSize, _("Length"));
    // Slider and number field edit the same float. They have separate ranges: the slider ends at
    // kMostArrowLength, the field at 2.0.
    lengthSliderItem = panel->AddItem(Item::kSliderFloat, &data.arrowLength.value, wxString());
    panel->SetRange(0.0, PovVelFieldData_cls::kMostArrowLength, Inputs::kLast, 100);
    lengthItem = panel->AddItem(Item::kFloat, &data.arrowLength.value, wxString());
    panel->SetRange(0.0, 2.0);

    const int32_t componentsItem = panel->AddButtonItem(kArrowComponentsCommand, _("Set VxVyVz"));

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    // The item index from AddButtonItem is turned into a control only here, after Realize has laid
    // the panel out.
    SetButton(0, panel->items[componentsItem].control);
    FillColorModeChoice();

    BindTextureHandlers(panel);
    // The handler captures nothing and looks the row up from the window it is called with; when no
    // row belongs to that window, it does nothing.
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
    UpdateControls();
}

void PovVelFieldGUI_cls::UpdateControls() { RelayoutPanel(); }

void PovVelFieldGUI_cls::OnSetComponents()
{
    wxWindow* panel = GetPanel();
    if (!panel) return;
    // Only OK asks for a redraw; any other way out of the dialog leaves the views alone.
    if (OpenComponentDialog(panel) == wxID_OK) field->PostRefresh();
}

// ---- the entry's parts that need the widgets

void PovVelField_cls::ShowAdvancedSetting(wxWindow* parent)
{
    PovVelFieldData_cls& data = FieldData();
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, wxT("Advanced Setting"), kArrowAdvancedButtons);
    dialog->labelWidth = 100;
    dialog->comboWidth = 70;
    // The group headers keep pointers to their sizes.
    static int32_t three = 3;
    // Shared by the width and head size groups, each a slider plus a number field on one value.
    // Static storage keeps it alive after this function returns.
    static int32_t two = 2;
    dialog->AddGroup(&three, _("Arrow Number"));
    for (int axis = 0; axis < 3; ++axis) {
        dialog->AddItem(Item::kSpin, &data.arrowNumber.values[axis], wxString());
        dialog->SetRange(0.0, PovVelFieldData_cls::kMaxArrowsPerAxis);
    }
    dialog->AddGroup(&two, _("Arrow Width"));
    dialog->AddItem(Item::kSliderFloat, &data.arrowWidth.value, wxString());
    dialog->SetRange(0.0, PovVelFieldData_cls::kMostArrowWidth, Inputs::kLast, 10);
    dialog->AddItem(Item::kFloat, &data.arrowWidth.value, wxString());
    dialog->SetRange(0.0, 5.0);
    dialog->AddGroup(&two, _("Arrow Head Size"));
    dialog->AddItem(Item::kSliderFloat, &data.arrowHeadSize.value, wxString());
    dialog->SetRange(0.0, PovVelFieldData_cls::kMostArrowHead, Inputs::kLast, 10);
    dialog->AddItem(Item::kFloat, &data.arrowHeadSize.value, wxString());
    dialog->SetRange(0.0, 4.0);
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}
