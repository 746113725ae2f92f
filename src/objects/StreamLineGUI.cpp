/*
 * Builds the stream lines' row and their advanced dialog, and turns edits into undoable commands.
 * The controls are given the addresses of the data's own fields. For an undoable edit a
 * StreamLineEditable copy is taken before the change; CommitEditable compares it with the data
 * afterwards and pushes a pair of commands, one for each state. Executing a command writes its
 * copy back and then refreshes the row, if there is one. The item and group numbers that BuildRow
 * stores are what the later callbacks use to recognise an edited field or to fold a group.
 */
#include "objects/StreamLineGUI.h"

#include <array>
#include <cmath>
#include <memory>

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;
using Inputs = MultiNumericalInputsBase_cls;

constexpr int kConstructCommand = 6509;
constexpr int kPointColourCommand = 6510;
constexpr int kComponentsCommand = 6511;
constexpr int32_t kAdvancedButtons = 2; // Cancel, then OK

// The order must match the table in PovStreamLine_cls::SpacingOfIntensity, since the chosen index
// is the level: the first label draws every line, the last none. The labels are translated once,
// on the first call.
const wxString* IntensityLabels()
{
    // The choice keeps the pointer.
    static const wxString labels[PovStreamLineData_cls::kIntensityLevels] = {
        _("Very High"),  _("High"),     _("Middle High"), _("Middle"),  _("Middle Low"),
        _("Low"),        _("Very Low"), _("Verry Low"),   _("No Line")};
    return labels;
}

// The point colour as the swatch and the dialog show it: each component
// times 255, truncated; a colour a file put outside 0..1 is held at its end.
wxColour PointColourOf(const PovStreamLineData_cls& data)
{
    unsigned char rgb[3];
    for (int i = 0; i < 3; ++i) {
        const float c = data.pointColour.values[i];
        // The comparisons also send a NaN to 0, which a bare cast would not do reliably. A
        // component of 0.5 gives 127.5 and is stored as 127.
        rgb[i] = static_cast<unsigned char>(c >= 1.0f ? 255.0f : c > 0.0f ? c * 255.0f : 0.0f);
    }
    return wxColour(rgb[0], rgb[1], rgb[2], 255);
}

PovStreamLineGUI_cls* StreamRowOf(wxWindow* panel)
{
    // The result is null for a window that belongs to no row and for a row of another kind, so
    // callers test it.
    return dynamic_cast<PovStreamLineGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

} // namespace

PovStreamLineGUI_cls::PovStreamLineGUI_cls(PovStreamLine_cls* owner) : FilterWithTextureGUI_cls(owner), stream(owner)
{
}

// Adds the groups in display order, lets Realize lay them out, and then connects buttons and
// callbacks. The numbers returned by the Add calls are indices into panel->items and are kept for
// later use.
void PovStreamLineGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    PovStreamLineData_cls& data = stream->StreamData();
    SetTarget(&data, stream->GetList(), stream->GetFullName());

    panel->AddGroup(&firstGroupSize, wxString());
    // The colour type is stored unsigned; the choice writes the same 32 bits.
    AddColorModeChoice(panel, reinterpret_cast<int32_t*>(&data.material.colorType.value));
    AddColorBar(panel);

    panel->AddGroup(&intensityGroupSize, _("Line Intensity"));
    // The choice writes its index as the intensity level, with the same 32 bits behind both types.
    intensityItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.intensity.value),
                                         static_cast<int32_t>(PovStreamLineData_cls::kIntensityLevels),
                                         IntensityLabels(), wxString());
    panel->AddItem(Item::kFloat, &data.lineWidth.value, wxString());

    // The row shows the parameter as its keys give it at the current time.
    Parameter_cls* parameter = stream->GetParameter();
    if (parameter) parameter->Evaluate(GetCurrentTime());
    double* value = parameter ? parameter->GetValue() : nullptr;

    panel->AddGroup(&pointSizeGroupSize, _("Point Size"));
    showPointsItem = panel->AddItem(Item::kBool, &data.showPoints.flag, _("Show Points"));
    // The field edits the parameter's own value in place; OnParameterEdit then commits it.
    if (value) pointSizeItem = panel->AddItem(Item::kDouble, &value[2], wxString());

    pointColourGroup = panel->AddGroup(&pointColourGroupSize, _("Point Color"));
    const int32_t colourItem = panel->AddButtonItem(kPointColourCommand, _("Color"));
    if (value) {
        pointOpacityItem = panel->AddItem(Item::kDouble, &value[1], wxString());
        panel->SetRange(0.0, 100.0);
    } else {
        // Without a parameter there is no opacity field, so the group holds just the colour
        // button. The size is corrected before Realize, and UpdateControls counts with it later.
        pointColourGroupSize = 1;
    }

    pointDensityGroup = panel->AddGroup(&pointDensityGroupSize, _("Point Dens."));
    // The slider and the number field below edit the same integer, so both get the same range.
    panel->AddItem(Item::kSliderInt, &data.pointNumber.value, wxString());
    panel->SetRange(0.0, PovStreamLineData_cls::kMostPointNumber);
    panel->AddItem(Item::kInt, &data.pointNumber.value, wxString());
    panel->SetRange(0.0, PovStreamLineData_cls::kMostPointNumber);

    panel->AddGroup(&buttonGroupSize, wxString());
    const int32_t componentsItem = panel->AddButtonItem(kComponentsCommand, _("Set VxVyVz"));
    const int32_t constructItem = panel->AddButtonItem(kConstructCommand, _("Construct Streamlines"));

    panel->Realize(rowSizer, true, index);
    panel->UpdateAllControls(true);
    // The buttons' controls are fetched after Realize. Slot 1 has to be the colour button, because
    // ShowPointColour paints whatever GetButton(1) returns.
    SetButton(0, panel->items[constructItem].control);
    SetButton(1, panel->items[colourItem].control);
    SetButton(2, panel->items[componentsItem].control);
    ShowPointColour();
    FillColorModeChoice();

    // The callback captures nothing and receives the panel as a bare pointer, so the row is looked
    // up again on each call and may be absent.
    panel->AddCallback(
        [](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            if (PovStreamLineGUI_cls* row = form ? StreamRowOf(form) : nullptr)
                row->OnParameterEdit(static_cast<const NumericalInputItem_cls*>(item));
        },
        Inputs::kTransferred);
    BindTextureHandlers(panel);
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
    // The check box of "Show Points" folds its groups at once.
    panel->AddCallback(
        [](void* first, void*) {
            if (PovStreamLineGUI_cls* row = StreamRowOf(static_cast<wxWindow*>(first))) row->UpdateControls();
        },
        Inputs::kPanelCheckBox);
    // Brings the point groups in line with the stored "Show Points" flag from the start.
    UpdateControls();
}

// The swatch comes before the early return, so a folded row keeps its colour up to date as well.
void PovStreamLineGUI_cls::UpdateControls()
{
    ShowPointColour();
    if (!inputs || IsFolded() || pointColourGroup < 0) return;
    const bool shown = stream->StreamData().showPoints.flag;
    // One is added for the group's own heading item: a colour group with just its button is shown
    // or hidden as two items.
    inputs->ShowItems(pointDensityGroup, pointDensityGroupSize + 1, shown);
    inputs->ShowItems(pointColourGroup, pointColourGroupSize + 1, shown);
    RelayoutPanel();
}

void PovStreamLineGUI_cls::OnParameterEdit(const NumericalInputItem_cls* item)
{
    if (!inputs || !item) return;
    // The difference of the two pointers is the item's index, so the item must be an element of
    // inputs->items.
    const auto at = item - inputs->items.data();
    // The size and opacity belong to the parameter and need a commit. Other fields are ignored
    // here, and the tests for >= 0 skip an item that was never added.
    if ((pointSizeItem >= 0 && at == pointSizeItem) || (pointOpacityItem >= 0 && at == pointOpacityItem)) {
        stream->CommitParameter(-1.0);
        stream->PostRefresh();
    }
}

void PovStreamLineGUI_cls::OnConstruct() { stream->ConstructStreams(); }

// Shows the dialog on the stored colour and, if another one is chosen, records the change as a
// single undo step. The controls and swatch are refreshed after Cancel too.
void PovStreamLineGUI_cls::OnPointColor()
{
    PovStreamLineData_cls& data = stream->StreamData();
    // The program's one colour dialog, so its custom colours are the user's
    // everywhere; a row without the main window gets its own.
    std::unique_ptr<ColourDialogEX> own;
    ColourDialogEX* dialog = GetColourDialogEX();
    if (!dialog) {
        own = std::make_unique<ColourDialogEX>(GetPanel(), *wxBLACK, true);
        dialog = own.get();
    }
    const wxColour shown = PointColourOf(data);
    dialog->SetColour(shown);
    // OK on the colour it showed keeps the stored one: its 8 bits would
    // turn 0.5 into 0.498, a change the user never made.
    if (dialog->ShowModal() == wxID_OK && wxColour(static_cast<unsigned char>(dialog->GetRed()),
                                                   static_cast<unsigned char>(dialog->GetGreen()),
                                                   static_cast<unsigned char>(dialog->GetBlue()), 255) != shown) {
        // The copy has to be taken before the colour is written, as CommitEditable finds the
        // change by comparing the two states.
        const StreamLineEditable before = data.GetEditable();
        const std::array<float, 3>& rgb = dialog->GetRGB();
        for (int i = 0; i < 3; ++i) data.pointColour.values[i] = rgb[static_cast<size_t>(i)];
        stream->CommitEditable(before);
    }
    UpdateAllControls(true);
    ShowPointColour();
    stream->PostRefresh();
}

// Does nothing while the button does not exist, and skips the repaint when the swatch has the
// colour already.
void PovStreamLineGUI_cls::ShowPointColour()
{
    wxWindow* swatch = GetButton(1);
    if (!swatch) return;
    const wxColour colour = PointColourOf(stream->StreamData());
    if (swatch->GetBackgroundColour() == colour) return;
    swatch->SetBackgroundColour(colour);
    swatch->Refresh();
}

void PovStreamLineGUI_cls::OnSetComponents()
{
    if (wxWindow* panel = GetPanel()) OpenComponentDialog(panel);
}

// ---- the entry's parts that need the widgets

void PovStreamLine_cls::ShowAdvancedSetting(wxWindow* parent)
{
    // Fills the dialog with controls on the data's fields. Where a slider and a number field share
    // one value they form a group of two.
    PovStreamLineData_cls& data = StreamData();
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kAdvancedButtons);
    // The labels and group sizes are static because the dialog is handed their addresses, which
    // must stay valid after this method returns.
    static const wxString placements[2] = {_("Orderly"), _("Random")};
    static const wxString animations[2] = {_("No Animation"), _("Stream Line Anim")};
    static const wxString pointTypes[3] = {_("Consant size"), _("Constant in view"), _("mixed")};
    static int32_t three = 3;
    static int32_t two = 2;
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.random.value), 2, placements, _("Start Point"));
    dialog->AddGroup(&three, _("Stream Number"));
    for (int axis = 0; axis < 3; ++axis) {
        dialog->AddItem(Item::kSpin, &data.seedsPerAxis.values[axis], wxString());
        dialog->SetRange(0.0, kMaxStreamSeedsPerAxis);
    }
    dialog->AddGroup(&two, _("Stream Length"));
    dialog->AddItem(Item::kSliderInt, &data.length.value, wxString());
    dialog->SetRange(0.0, kMaxStreamLength);
    dialog->AddItem(Item::kInt, &data.length.value, wxString());
    dialog->SetRange(0.0, kMaxStreamLength);
    dialog->AddGroup(&two, _("integration step"));
    dialog->AddItem(Item::kSliderFloat, &data.stepFactor.value, wxString());
    dialog->SetRange(0.0, 300.0, Inputs::kLast, 10000);
    dialog->AddItem(Item::kFloat, &data.stepFactor.value, wxString());
    dialog->SetRange(0.0, 0.1);
    dialog->AddGroup(&two, _("color step"));
    dialog->AddItem(Item::kSliderInt, &data.colourStep.value, wxString());
    dialog->SetRange(0.0, 200.0);
    dialog->AddItem(Item::kSpin, &data.colourStep.value, wxString());
    dialog->SetRange(0.0, 200.0);
    dialog->AddGroup(&two, _("Line Animation"));
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.animation.value), 2, animations, wxString());
    // This is the frame at which the growth starts: DrawGL subtracts it from the scene frame to
    // get the number of points shown.
    dialog->AddItem(Item::kSpin, &data.initAnimation.value, wxString());
    dialog->SetRange(0.0, 9999.0);
    dialog->AddItem(Item::kSpin, &data.skip.value, _("Skip in .pov"));
    dialog->SetRange(1.0, 8.0);
    dialog->AddChoiceItem(reinterpret_cast<int32_t*>(&data.pointType.value), 3, pointTypes, _("Point size"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

// Call this after the data has been changed, with the copy taken beforehand. The values are
// clamped before the comparison, so an edit that is clamped back to the old value leaves no
// history entry.
void PovStreamLine_cls::CommitEditable(const StreamLineEditable& before)
{
    PovStreamLineData_cls& data = StreamData();
    data.ClampValues();
    const StreamLineEditable after = data.GetEditable();
    if (after == before) return;
    CommandHistory_cls& history = GetCommandHistory();
    // The first command holds the new state and the second the old one. Each has a full copy of
    // the editable fields, and names the entry instead of pointing to it.
    history.Push(std::make_unique<ComStreamLineEdit_cls>(GetList(), GetFullName(), after),
                 std::make_unique<ComStreamLineEdit_cls>(GetList(), GetFullName(), before));
    history.Advance();
    PostRefresh();
}

// Looks the entry up by name on each run, so a command whose entry is gone, or is now of another
// kind, does nothing. The result is false either way.
bool ComStreamLineEdit_cls::Execute(bool)
{
    FilterBase_cls* entry = list ? list->FindByName(entryName) : nullptr;
    if (auto* stream = dynamic_cast<PovStreamLine_cls*>(entry)) {
        // The data is written first, since the row's controls are then refreshed from it.
        stream->StreamData().SetEditable(values);
        if (FilterGUI_cls* row = stream->GetRow()) {
            row->UpdateAllControls(true);
            // The colour button's swatch and the point groups follow too.
            row->UpdateControls();
        }
        stream->PostRefresh();
    }
    return false;
}

// Has to list the same fields as SetEditable: one missing from either side would not be restored
// by undo. Intensity, line width, point number and the "Show Points" flag are not in the copy, so
// these commands leave them alone.
StreamLineEditable PovStreamLineData_cls::GetEditable() const
{
    StreamLineEditable v;
    for (int i = 0; i < 3; ++i) {
        v.pointColour[i] = pointColour.values[i];
        v.seedsPerAxis[i] = seedsPerAxis.values[i];
    }
    v.random = random.value;
    v.length = length.value;
    v.stepFactor = stepFactor.value;
    v.colourStep = colourStep.value;
    v.animation = animation.value;
    v.initAnimation = initAnimation.value;
    v.skip = skip.value;
    v.pointType = pointType.value;
    return v;
}

// Writes the copy back as it stands, without clamping, and neither redraws nor touches the
// controls; Execute does both afterwards.
void PovStreamLineData_cls::SetEditable(const StreamLineEditable& v)
{
    for (int i = 0; i < 3; ++i) {
        pointColour.values[i] = v.pointColour[i];
        seedsPerAxis.values[i] = v.seedsPerAxis[i];
    }
    random.value = v.random;
    length.value = v.length;
    stepFactor.value = v.stepFactor;
    colourStep.value = v.colourStep;
    animation.value = v.animation;
    initAnimation.value = v.initAnimation;
    skip.value = v.skip;
    pointType.value = v.pointType;
}
