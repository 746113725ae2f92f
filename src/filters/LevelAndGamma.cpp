/*
 * Remaps the densities of a frame through a key-framed level curve and gives that curve an
 * editable row. The settings record holds the ramp flag and the parameter; GetCurve joins both
 * into a LevelCurve, from which the signature, the byte table and single mapped values are made.
 * In the row, the fields point into the parameter's value array, and each transfer ends in
 * OnParameterEdit, which commits the values. A slider drag wraps its commits in one undo block:
 * the first track event opens it, the change event marks its end, and the commit that follows
 * closes it.
 */
#include "filters/LevelAndGamma.h"

#include <cstring>

#include <wx/event.h>
#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/CommandHistory.h"
#include "core/FilterThreadCount.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "render/PreviewProperty.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kLevelRowLabelWidth = 50;
constexpr int32_t kLevelFieldWidth = 25;
constexpr int32_t kSliderTicks = 100;
constexpr int32_t kLevelDialogLabelWidth = 100;
constexpr int32_t kLevelOkCancelButtons = 3;
// With the linear ramp this curve leaves a density in 0..1 as it is: 0.25 crosses the window at
// 0.25, and gamma 1 and offset 0 keep it there.
const double kDefaultCurve[6] = {0.0, 1.0, 0.0, 1.0, 1.0, 0.0};

// Null when the panel has no row or a row of another kind. The event handlers look the row up at
// each event instead of keeping a pointer to it, so they must test the result.
LevelAndGammaGUI_cls* LevelRowOf(wxWindow* panel)
{
    return dynamic_cast<LevelAndGammaGUI_cls*>(FilterGUI_cls::FindByPanel(panel));
}

} // namespace

// ---- settings

LevelAndGammaData_cls::LevelAndGammaData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindLevelAndGamma)
{
    // A virtual call from a base constructor cannot reach this override, so the ramp flag has to
    // be registered from here.
    RegisterItems();
    items.useDefaults = false;
    if (useDefaults) ReserveParameter(kDefaultCurve);
}

void LevelAndGammaData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&smooth, wxT("FilterLevelSmooth"), wxT("0"));
}

FilterBase_cls* LevelAndGammaData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The new entry copies this record, so the two do not share their settings object. The list
    // receives ownership, and the pointer returned is only for the caller's use.
    return list.Insert(index, std::make_unique<LevelAndGamma_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> LevelAndGammaData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                            int32_t index) const
{
    return std::make_unique<ComLevelAndGammaParamAdd_cls>(&list, index, this);
}

// ---- entry

LevelAndGamma_cls::LevelAndGamma_cls(FilterParamList_cls* owner, const LevelAndGammaData_cls* given)
    : FilterWithParameter_cls(owner)
{
    // Only an entry without a source reserves a parameter of its own; otherwise the assignment
    // below brings the settings over.
    auto record = std::make_unique<LevelAndGammaData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    // LevelData() casts the settings statically to LevelAndGammaData_cls, so no other record type
    // may be set here.
    SetSettings(std::move(record));
    modifiesVoxels = true;
    InitName(owner, GetFilterDisplayName(kKindLevelAndGamma), kKindLevelAndGamma);
    SetRow(std::make_unique<LevelAndGammaGUI_cls>(this));
}

void LevelAndGamma_cls::ReserveStatic(int32_t slot)
{
    FilterWithParameterData_cls::ReserveStatic(kKindLevelAndGamma, slot);
}

void LevelAndGamma_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
    PostRefresh();
}

LevelCurve LevelAndGamma_cls::GetCurve()
{
    // A null result is allowed: FromValues then keeps the default window, gamma and offset and
    // takes only the ramp flag.
    const double* values = GetFilterParameterValues(LevelData());
    return LevelCurve::FromValues(values, LevelData().smooth.flag);
}

wxString LevelAndGamma_cls::GetSignature()
{
    std::string text = FormatC("LevelAndGamma::%d", IsValid() ? 1 : 0);
    // A switched-off entry signs as "LevelAndGamma::0::" without its values, so editing them does
    // not change the signature. With the defaults, a valid entry gives
    // "LevelAndGamma::1:0:1:0:1:1:0::FilterLevelSmooth0".
    if (!IsValid()) return wxString::FromUTF8(text + "::");
    const LevelCurve curve = GetCurve();
    text += FormatC(":%g:%g:%g:%g:%g:%g::", curve.inMin, curve.inMax, curve.outMin, curve.outMax, curve.gamma,
                    curve.offset);
    text += FormatC("FilterLevelSmooth%d", curve.smooth ? 1 : 0);
    return wxString::FromUTF8(text);
}

double LevelAndGamma_cls::MapValue(double value)
{
    if (!IsValid()) return value;
    // This takes the curve itself, not the byte table, so the result is neither truncated nor
    // saturated. With an offset of 0.5 and the other defaults, a density of 1 gives 1.5 here,
    // while its table entry is 255.
    return LevelCurveValue(GetCurve(), value);
}

void LevelAndGamma_cls::BuildTable(uint8_t table[256]) { BuildLevelTable(GetCurve(), table); }

bool LevelAndGamma_cls::Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    const uint64_t count = static_cast<uint64_t>(dims[0]) * dims[1] * dims[2];
    if (!IsValid()) {
        if (count != 0 && output != input) std::memcpy(output, input, static_cast<size_t>(count));
        return false;
    }
    uint8_t table[256];
    BuildTable(table);
    // Read once, so that the choice of branch here and the one inside ApplyLevelTable rest on the
    // same number. The busy scope covers just the threaded call.
    const int threads = GetFilterThreadCount();
    if (threads < 2) {
        ApplyLevelTable(output, input, count, table, threads);
    } else {
        FilterBusyScope busy;
        ApplyLevelTable(output, input, count, table, threads);
    }
    return true;
}

void LevelAndGamma_cls::ShowAdvancedSetting(wxWindow* parent)
{
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kLevelOkCancelButtons);
    dialog->labelWidth = kLevelDialogLabelWidth;
    // The dialog item gets the address of the flag, so the settings record must stay in place
    // while the dialog can write to it.
    dialog->AddItem(Item::kBool, &LevelData().smooth.flag, _("Smooth"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

// ---- row

LevelAndGammaGUI_cls::LevelAndGammaGUI_cls(LevelAndGamma_cls* owner) : FilterGUI_cls(owner), level(owner) {}

LevelAndGammaGUI_cls::~LevelAndGammaGUI_cls() { EndDragBlock(); }

void LevelAndGammaGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    panel->labelWidth = kLevelRowLabelWidth;
    // Without a parameter the indices stay at -1, and the slider loop below skips them.
    firstValueItem = inSliderItem = outSliderItem = -1;
    if (Parameter_cls* parameter = level->GetParameter()) {
        // The row shows the curve at the current time. Writing the defaults
        // here instead would let a transfer before the next evaluation key
        // them over the curve a project brought.
        parameter->Evaluate(GetCurrentTime());
        // The fields are bound to the parameter's own array, so a transfer changes the current
        // value in place and the commit afterwards has nothing to copy from the row.
        double* value = parameter->GetValue();
        auto addWindow = [&](int32_t* groupSize, const wxString& label, double* low, double* high) {
            // Each window is a header followed by three items, which is the size its group starts
            // with. The width is set right after AddItem because GetLastItem refers to the newest
            // item.
            panel->AddGroup(groupSize, label);
            const int32_t first = panel->AddItem(Item::kDouble, low, wxString());
            panel->GetLastItem().width = kLevelFieldWidth;
            const int32_t slider = panel->AddItem(Item::kDualSlider, low, wxString());
            panel->SetRange(0.0, 1.0, slider, kSliderTicks);
            panel->AddItem(Item::kDouble, high, wxString());
            panel->GetLastItem().width = kLevelFieldWidth;
            return std::make_pair(first, slider);
        };
        // The IN label is the same in every language.
        const auto in = addWindow(&inGroupSize, wxT("IN"), &value[0], &value[1]);
        firstValueItem = in.first;
        inSliderItem = in.second;
        outSliderItem = addWindow(&outGroupSize, _("OUT"), &value[2], &value[3]).second;
        panel->AddGroup(&gammaGroupSize, _("Gamma"));
        panel->AddItem(Item::kDouble, &value[4], wxString());
        panel->AddItem(Item::kDouble, &value[5], wxString());
    }
    panel->Realize(rowSizer, true, index);
    panel->AddCallback(
        [](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            if (LevelAndGammaGUI_cls* row = form ? LevelRowOf(form) : nullptr)
                row->OnParameterEdit(static_cast<const NumericalInputItem_cls*>(item));
        },
        MultiNumericalInputsBase_cls::kTransferred);
    // Bound after the panel's own handlers, so these run first: the drag's
    // step is inside the undo block before the panel transfers it, and the
    // end is known before the last transfer.
    for (int32_t slider : {inSliderItem, outSliderItem}) {
        if (slider < 0) continue;
        const int id = panel->GetItemId(slider);
        panel->Bind(
            wxEVT_SCROLL_THUMBTRACK,
            [panel](wxScrollEvent& event) {
                if (LevelAndGammaGUI_cls* row = LevelRowOf(panel)) row->OnSliderTrack();
                // Skipping passes the event on to the panel's own handlers, which would otherwise
                // never see it and would not transfer the slider's values.
                event.Skip();
            },
            id);
        panel->Bind(
            wxEVT_SCROLL_CHANGED,
            [panel](wxScrollEvent& event) {
                if (LevelAndGammaGUI_cls* row = LevelRowOf(panel)) row->OnSliderChanged();
                event.Skip();
            },
            id);
    }
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}

void LevelAndGammaGUI_cls::OnSliderTrack()
{
    // Track events arrive for every step of a drag, but only the first may open a block.
    if (dragBlockOpen) return;
    GetCommandHistory().BeginBlock();
    dragBlockOpen = true;
}

void LevelAndGammaGUI_cls::OnSliderChanged()
{
    // The block is not closed yet, because the last value is still to be transferred; closing it
    // here would leave that commit as a second undo step. A change without a preceding track event
    // has no block, and its commit stands alone.
    if (dragBlockOpen) dragEnding = true;
}

void LevelAndGammaGUI_cls::EndDragBlock()
{
    dragEnding = false;
    if (!dragBlockOpen) return;
    // The flag falls before the block is closed, so a further call, such as the destructor's,
    // cannot end the same block twice.
    dragBlockOpen = false;
    GetCommandHistory().EndBlock();
}

void LevelAndGammaGUI_cls::OnParameterEdit(const NumericalInputItem_cls* item)
{
    if (inputs && item) {
        // The subtraction gives the item's index, which requires the item to be an element of this
        // row's own list. A null item skips the test and commits everything.
        const auto at = item - inputs->items.data();
        // The header's check box is no value of the curve.
        if (at < firstValueItem) return;
    }
    level->CommitParameter(-1.0);
    // This has to follow the commit, so that the drag's final values still fall inside its undo
    // block.
    if (dragEnding) EndDragBlock();
    if (PreviewProperty_cls* preview = GetFilterGlobals().previewSettings) preview->UpdateGUI(false);
}
