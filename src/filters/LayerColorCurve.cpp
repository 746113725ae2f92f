/*
 * Puts a density curve layer into the filter list: settings with a composite mode, dither and two
 * densities, plus six point values held as a filter parameter. GetLayerSetup gathers the points,
 * the converted densities and the dither flag into one structure. Apply hands that structure and
 * the mode to ApplyDensityLayer, and GetSignature prints from it, so both read the points the same
 * way. The row edits only the plain settings and posts a texture reload when the mode changes.
 */
#include "filters/LayerColorCurve.h"

#include <algorithm>

#include <cstring>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/CommandIds.h"
#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "core/UserPresenter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/LayerColorCurvePasses.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kCurveRowLabelWidth = 60;
constexpr int32_t kCurveComboWidth = 48;
constexpr int32_t kCompositeModes = 4;
// GetLayerSetup reads the first three as the in point and the last three as the out point, so the
// defaults are (0, 0, 0) and (1, 1, 0).
const double kDefaultPoints[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 0.0};

// The strings are built on the first call and shared by every row, so the translations are those
// of the language active at that moment. Their number has to match kCompositeModes, which also
// bounds the mode in ClampChoices.
const wxString* CompositeChoices()
{
    // The choice box keeps the pointer.
    static const wxString choices[kCompositeModes] = {_("Add"), _("Substract"), _("Multiply"), _("Overwrite")};
    return choices;
}

} // namespace

// ---- settings

LayerColorCurveData_cls::LayerColorCurveData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindDensityCurve)
{
    RegisterItems();
    items.useDefaults = false;
    // Reserved only on request: a record about to be overwritten by a copy needs no default points
    // of its own.
    if (useDefaults) ReserveParameter(kDefaultPoints);
}

void LayerColorCurveData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&type, wxT("LayerColorCurveType="), wxT("0"));
    items.Add(&dither, wxT("LayerColorCurveDither="), wxT("1"));
    items.Add(&densityIn, wxT("LayerColorCurveDensityIn="), wxT("0"));
    items.Add(&densityOut, wxT("LayerColorCurveDensityOut="), wxT("0.1"));
}

// The mode is unsigned, so an upper bound is enough: 7 becomes 3, and so does a -1 stored as
// 4294967295.
void LayerColorCurveData_cls::ClampChoices()
{
    type.value = std::min<uint32_t>(type.value, kCompositeModes - 1);
    HoldFinite(densityIn.value, 0.0);
    HoldFinite(densityOut.value, 0.0);
}

// Passing this record sends the entry's constructor down its copying path, so no default points
// are reserved.
FilterBase_cls* LayerColorCurveData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<LayerColorCurve_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> LayerColorCurveData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                              int32_t index) const
{
    return std::make_unique<ComLayerColorCurveParamAdd_cls>(&list, index, this);
}

// ---- entry

LayerColorCurve_cls::LayerColorCurve_cls(FilterParamList_cls* owner, const LayerColorCurveData_cls* given)
    : FilterWithParameter_cls(owner)
{
    // With no given settings the record reserves the default points; otherwise it starts without
    // them and takes everything from the assignment below.
    auto record = std::make_unique<LayerColorCurveData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    // Ownership moves to the entry here, so record is empty afterwards and later code has to go
    // through CurveData.
    SetSettings(std::move(record));
    modifiesVoxels = true;
    InitName(owner, GetFilterDisplayName(kKindDensityCurve), kKindDensityCurve);
    SetRow(std::make_unique<LayerColorCurveGUI_cls>(this));
}

void LayerColorCurve_cls::ReserveStatic(int32_t slot)
{
    FilterWithParameterData_cls::ReserveStatic(kKindDensityCurve, slot);
}

void LayerColorCurve_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    // The row has no controls for the points, so the entry is also added to the time line once the
    // base class has built its part.
    AddToTimeLine();
}

DensityLayerSetup LayerColorCurve_cls::GetLayerSetup()
{
    DensityLayerSetup setup;
    // When no values are found, in and out keep what DensityLayerSetup starts with; the levels and
    // dither are still filled in.
    if (const double* points = GetFilterParameterValues(CurveData())) {
        for (int axis = 0; axis < 3; ++axis) {
            setup.in[axis] = points[axis];
            setup.out[axis] = points[axis + 3];
        }
    }
    setup.levelIn = DensityToLayerLevel(CurveData().densityIn.value);
    setup.levelOut = DensityToLayerLevel(CurveData().densityOut.value);
    setup.dither = CurveData().dither.flag;
    return setup;
}

// With mode 0, dither on, densities 0 and 0.1 and the default points, the text is
// "ColorCurve::1:0:1:0.000000:0.100000:0:0:0:1:1:0::"; when off it is "ColorCurve::0::". The
// densities are printed as entered, not as converted levels.
wxString LayerColorCurve_cls::GetSignature()
{
    LayerColorCurveData_cls& data = CurveData();
    std::string text = FormatC("ColorCurve::%d", IsValid() ? 1 : 0);
    if (!IsValid()) return wxString::FromUTF8(text + "::");
    text += FormatC(":%u:%d:%f:%f", data.type.value, data.dither.flag ? 1 : 0, data.densityIn.value,
                    data.densityOut.value);
    const DensityLayerSetup setup = GetLayerSetup();
    text += FormatC(":%g:%g:%g:%g:%g:%g::", setup.in[0], setup.in[1], setup.in[2], setup.out[0], setup.out[1],
                    setup.out[2]);
    return wxString::FromUTF8(text);
}

bool LayerColorCurve_cls::Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    const uint64_t count = static_cast<uint64_t>(dims[0]) * dims[1] * dims[2];
    auto passThrough = [&] {
        // Filtering in place needs no copy, and memcpy must not be given overlapping ranges.
        if (count != 0 && output != input) std::memcpy(output, input, static_cast<size_t>(count));
    };
    if (!IsValid()) {
        passThrough();
        return false;
    }
    // The setup is gathered once, before the work starts, so the whole volume is filtered with the
    // same points and levels.
    const DensityLayerSetup setup = GetLayerSetup();
    bool done;
    {
        // Leaving this block ends the busy scope before the message box below can open.
        FilterBusyScope busy;
        done = ApplyDensityLayer(output, input, dims, setup, CurveData().type.value, GetFilterBatchSize());
    }
    if (!done) {
        passThrough();
        ShowMessageBox(row ? row->GetPanel() : nullptr,
                       _("There is not enough memory for the density curve; the data pass through unchanged."),
                       _("Error!"));
    }
    return true;
}

// ---- row

LayerColorCurveGUI_cls::LayerColorCurveGUI_cls(LayerColorCurve_cls* owner) : FilterGUI_cls(owner), curve(owner) {}

void LayerColorCurveGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    // The items below receive addresses inside this record, so it must stay in place for as long
    // as the panel uses them.
    LayerColorCurveData_cls& data = curve->CurveData();
    panel->labelWidth = kCurveRowLabelWidth;
    panel->comboWidth = kCurveComboWidth;
    // The group labels read the same in every language.
    panel->AddGroup(&compositeGroupSize, wxT("Composite"));
    // The mode is stored unsigned; the choice writes the same 32 bits.
    modeItem = panel->AddChoiceItem(reinterpret_cast<int32_t*>(&data.type.value), kCompositeModes,
                                    CompositeChoices(), wxString());
    panel->AddItem(Item::kBool, &data.dither.flag, wxT("Dither"));
    panel->AddGroup(&inOutGroupSize, wxT("In/Out"));
    densityInItem = panel->AddItem(Item::kFloat, &data.densityIn.value, wxString());
    panel->AddItem(Item::kFloat, &data.densityOut.value, wxString());
    panel->Realize(rowSizer, true, index);
    // Registered for kChoiceChanged, so this callback covers the composite mode and not edits of
    // the densities. It posts a command and needs no captured state.
    panel->AddCallback([](void*, void*) { PostCommandToMain(cmd::ReloadTextures); },
                       MultiNumericalInputsBase_cls::kChoiceChanged);
    // The points are edited on the time line and in the 3D view, not here.
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}
