/*
 * Measures how far the volume moves from one frame to the next and turns that into keys of a
 * three-value position parameter. Track searches each new frame against the one before and stores
 * the offset per frame; CopyResult turns the stored offsets into STEP keys; GetMeanShift adds up
 * the parameter's values to give the total shift at a frame. Tracked offsets therefore have no
 * effect on GetMeanShift until CopyResult has run. The row offers the calculation switch, the copy
 * button and the position fields.
 */
#include "filters/FilterFixPosition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/intl.h>
#include <wx/window.h>

#include "core/CFormat.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FilterThreadCount.h"
#include "core/SceneTime.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kFixPositionLabelWidth = 100;
constexpr int32_t kDialogMinWidth = 300;
constexpr int32_t kFixPositionButtons = 3;
constexpr int kCopyResultCommand = FilterGUI_cls::kFirstButtonCommand;

// Compares exactly, without a tolerance, and looks at keys and the time-dependent flag but not at
// the parameter's other state.
bool SameKeys(const Parameter_cls& a, const Parameter_cls& b)
{
    if (a.IsTimeDependent() != b.IsTimeDependent() || a.GetKeyCount() != b.GetKeyCount()) return false;
    for (int32_t i = 0; i < a.GetKeyCount(); ++i) {
        const KeyFrame_cls& x = *a.GetKey(i);
        const KeyFrame_cls& y = *b.GetKey(i);
        if (x.time != y.time || x.type != y.type || x.values != y.values || x.tangent1 != y.tangent1 ||
            x.tangent2 != y.tangent2)
            return false;
    }
    return true;
}

// A data frame counts when the scene frame shows it whole, not a blend.
bool IsWholeDataFrame(double dataFrame) { return std::fmod(dataFrame + 1e-5, 1.0) < 2e-5; }

} // namespace

// ---- settings

FilterFixPositionData_cls::FilterFixPositionData_cls(FilterParamList_cls* owner, bool useDefaults)
    : FilterWithParameterData_cls(owner, kKindFixPosition)
{
    // Registered while the list still applies defaults, which sets all three axes on; with the
    // flag off afterwards, a later registration keeps the values. The call is made here because a
    // base constructor cannot reach this override.
    RegisterItems();
    items.useDefaults = false;
    if (useDefaults) ReserveParameter();
}

void FilterFixPositionData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&trackingAxis, wxT("TrackingAxisOnOff="), wxT("1 1 1"));
}

FilterBase_cls* FilterFixPositionData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The list takes ownership of the entry and hands back a plain pointer to it.
    return list.Insert(index, std::make_unique<FilterFixPosition_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> FilterFixPositionData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                                int32_t index) const
{
    return std::make_unique<ComFixPositionParamAdd_cls>(&list, index, this);
}

// ---- entry

FilterFixPosition_cls::FilterFixPosition_cls(FilterParamList_cls* owner, const FilterFixPositionData_cls* given)
    : FilterWithParameter_cls(owner)
{
    // A parameter is reserved just for an entry made from nothing. With given settings the
    // assignment below brings theirs, and reserving here would take one more.
    auto record = std::make_unique<FilterFixPositionData_cls>(owner, given == nullptr);
    if (given) *record = *given;
    SetSettings(std::move(record));
    InitName(owner, GetFilterDisplayName(kKindFixPosition), kKindFixPosition);
    SetRow(std::make_unique<FilterFixPositionGUI_cls>(this));
}

void FilterFixPosition_cls::ReserveStatic(int32_t slot)
{
    FilterWithParameterData_cls::ReserveStatic(kKindFixPosition, slot);
}

void FilterFixPosition_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    FilterWithParameter_cls::CreateGUI(sizer, panels, index);
    AddToTimeLine();
}

wxString FilterFixPosition_cls::GetSignature()
{
    // Validity is all that goes in, so a changed axis switch or position leaves the signature as
    // it was.
    return wxString::FromUTF8(FormatC("FixPosition::%d", IsValid() ? 1 : 0));
}

// The list's own sequence comes first; the global controller is asked when there is none. The
// result is at least 1, so CopyResult can divide by it.
int32_t FilterFixPosition_cls::SceneLength()
{
    int32_t length = 0;
    if (list && list->GetSequence()) {
        length = list->GetSequence()->GetSceneTime().GetSceneLength();
    } else if (DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController) {
        length = controller->GetSceneLength();
    }
    // A scene of length 0 has no frame times to place keys at.
    return std::max(length, 1);
}

// Makes the frame usable as an index: frame 5 needs 6 slots. New slots hold zero shift, and the
// store is not shortened here.
void FilterFixPosition_cls::GrowShifts(int32_t frame)
{
    if (frame < 0) return;
    const size_t wanted = static_cast<size_t>(frame) + 1;
    if (shifts.size() < wanted) shifts.resize(wanted, {0.0, 0.0, 0.0});
}

std::array<double, 3> FilterFixPosition_cls::GetShift(int32_t frame) const
{
    // A frame that was not reached counts as unmoved.
    if (frame < 0 || static_cast<size_t>(frame) >= shifts.size()) return {0.0, 0.0, 0.0};
    return shifts[static_cast<size_t>(frame)];
}

// Expects frames in rising order, one call each. The stored shift is relative to the previous
// frame, not to the first. A first, skipped or repeated frame just becomes the new reference.
void FilterFixPosition_cls::Track(int32_t frame, const uint8_t* volume, const uint32_t dims[3])
{
    if (!IsValid() || !volume) return;
    FilterBusyScope busy;
    const uint64_t count = static_cast<uint64_t>(dims[0]) * dims[1] * dims[2];
    // One byte per voxel. The copy is needed because the data must outlive this call as the next
    // reference.
    std::vector<uint8_t> current(volume, volume + count);
    const bool sameSize =
        hasReference && std::equal(dims, dims + 3, referenceDims) && reference.size() == current.size();
    // After frame 4, frame 5 is searched, but frame 7 is not, since its offset would span several
    // steps.
    if (doCalc && sameSize && frame >= 0 && frame == lastTrackedFrame + 1) {
        double min[3] = {0.0, 0.0, 0.0};
        double max[3] = {1.0, 1.0, 1.0};
        GetClipRange(min, max, GetFilterName());
        const std::array<int32_t, 3> p =
            search.Search(current.data(), reference.data(), dims, min, max, GetFilterBatchSize());
        GrowShifts(frame);
        // Axes that are switched off store 0, though the printed line below still shows what the
        // search found.
        for (int32_t axis = 0; axis < 3; ++axis)
            shifts[static_cast<size_t>(frame)][static_cast<size_t>(axis)] =
                FixData().IsAxisTracked(axis) ? p[static_cast<size_t>(axis)] : 0.0;
        std::printf("offset= %d %d %d\n", p[0], p[1], p[2]);
        std::fflush(stdout);
    }
    // Done even when the calculation is off, so switching it on during a run finds the previous
    // frame ready. Swapping saves a second copy, and must follow the search, which needs the old
    // reference.
    reference.swap(current);
    std::copy(dims, dims + 3, referenceDims);
    hasReference = true;
    lastTrackedFrame = frame;
}

// Builds the new keys in a separate parameter and assigns it in one go, so the whole copy is a
// single undoable change.
void FilterFixPosition_cls::CopyResult()
{
    Parameter_cls* parameter = GetParameter();
    if (!parameter) return;
    const int32_t n = SceneLength();
    // The loop reads shifts[n], so n + 1 slots must exist even if tracking stopped early.
    GrowShifts(n);
    // The result keeps the parameter's own flags and colours; only its keys
    // are made anew.
    Parameter_cls result(3, wxT("FixPosition"));
    result.AssignState(*parameter);
    const double zeros[3] = {0.0, 0.0, 0.0};
    result.ClearKeys(zeros);
    KeyFrame_cls first(3);
    first.Set(0.0, KeyFrameType::STEP, zeros, zeros, zeros, false);
    result.OverwriteKey(0, first);
    result.SetTimeDependentFlag(true);
    // Frame i lies at time i / n. A key is set where the shift differs from the frame before,
    // relying on STEP holding a value until the next key. With n = 4 and shifts 0, 2, 2, 0, 0 on
    // one axis, keys stand at 0 (0), 0.25 (2) and 0.75 (0).
    for (int32_t i = 1; i <= n; ++i) {
        const auto& shift = shifts[static_cast<size_t>(i)];
        if (shift != shifts[static_cast<size_t>(i) - 1])
            result.InsertKey(static_cast<double>(i) / n, shift.data(), KeyFrameType::STEP, zeros, zeros);
    }
    // Pressing the button again with equal keys adds no undo step.
    if (!SameKeys(*parameter, result)) parameter->AssignUndoable(result);
    if (row) row->UpdateAllControls(true);
    PostRefresh();
}

// Despite the name this is a sum, given as a fraction of the volume's size: values 2 and 3 up to
// the current frame on an axis of 100 voxels give 0.05. Without a parameter, or with an empty
// axis, the result is zero.
void FilterFixPosition_cls::GetMeanShift(double out[3], int32_t current, int32_t length, const uint32_t dims[3])
{
    std::fill(out, out + 3, 0.0);
    Parameter_cls* parameter = GetParameter();
    if (!parameter || dims[0] == 0 || dims[1] == 0 || dims[2] == 0) return;
    const int32_t frames = std::max(length, 1);
    SceneTime_cls* sceneTime = list && list->GetSequence() ? &list->GetSequence()->GetSceneTime() : nullptr;
    for (int32_t i = 0; i <= current; ++i) {
        const double dataFrame = sceneTime ? sceneTime->GetDataFrame(i) : static_cast<double>(i);
        // Blended frames add nothing. The small tolerance lets 2.999995 pass as whole, while 2.5
        // is skipped.
        if (!IsWholeDataFrame(dataFrame)) continue;
        // Uses the same frame-to-time rule as CopyResult, so length must be the scene length the
        // keys were made with.
        const double* value = parameter->Evaluate(static_cast<double>(i) / frames);
        for (int axis = 0; axis < 3; ++axis) out[axis] += value[axis];
    }
    for (int axis = 0; axis < 3; ++axis) out[axis] /= dims[axis];
}

void FilterFixPosition_cls::ShowAdvancedSetting(wxWindow* parent)
{
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&advancedInputs, parent, _("Advanced Setting"), kFixPositionButtons);
    dialog->labelWidth = kFixPositionLabelWidth;
    dialog->minWidth = kDialogMinWidth;
    dialog->AddGroup(&axisGroupSize, _("Track On/Off"));
    // The dialog gets pointers to the record's own flags, so the record has to outlive it.
    bool* flags = FixData().trackingAxis.flags;
    dialog->AddItem(Item::kBool, &flags[0], _("X axis"));
    dialog->AddItem(Item::kBool, &flags[1], _("Y axis"));
    dialog->AddItem(Item::kBool, &flags[2], _("Z axis"));
    dialog->ShowInputs(false, false, true);
    advancedDialog = dialog;
}

// ---- row

FilterFixPositionGUI_cls::FilterFixPositionGUI_cls(FilterFixPosition_cls* owner)
    : FilterGUI_cls(owner), fixPosition(owner)
{
}

// Fills the row's panel, then hooks up the button and the edit callbacks. The position fields
// point into the parameter's value array, and are left out when there is no parameter.
void FilterFixPositionGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    panel->AddGroup(&firstGroupSize, wxString());
    doCalcItem = panel->AddItem(Item::kBool, fixPosition->DoCalcFlag(), _("Do Calc"));
    const int32_t copyItem = panel->AddButtonItem(kCopyResultCommand, _("Copy Result"));
    // Stays -1 without a parameter, which makes the callback below ignore position edits.
    firstPosItem = -1;
    if (Parameter_cls* parameter = fixPosition->GetParameter()) {
        panel->AddGroup(&posGroupSize, _("Pos"));
        double* value = parameter->GetValue();
        firstPosItem = panel->AddItem(Item::kDouble, &value[0], wxString());
        panel->AddItem(Item::kDouble, &value[1], wxString());
        panel->AddItem(Item::kDouble, &value[2], wxString());
    }
    panel->Realize(rowSizer, true, index);
    // Controls are looked up after Realize, and may still be null.
    if (wxWindow* box = panel->items[doCalcItem].control) box->SetToolTip(_("calc on retexture"));
    if (wxWindow* button = panel->items[copyItem].control) {
        button->SetToolTip(_("copy to TimeLine"));
        SetButton(0, button);
    }
    // A transfer of the position fields keys the edited value at the current
    // time; the check box's edit is recorded like every row value.
    const int32_t posItem = firstPosItem;
    // Captures just a number and finds the row again through the panel, so it holds no pointer to
    // a row or entry that could have gone.
    panel->AddCallback(
        [posItem](void* first, void* item) {
            auto* form = static_cast<MultiNumericalInputsPanel_cls*>(first);
            FilterGUI_cls* row = form ? FilterGUI_cls::FindByPanel(form) : nullptr;
            auto* owner = row ? dynamic_cast<FilterFixPosition_cls*>(row->GetEntry()) : nullptr;
            auto* inputs = row ? row->GetInputs() : nullptr;
            if (owner && inputs && posItem >= 0 && item) {
                const auto* edited = static_cast<NumericalInputItem_cls*>(item);
                // The item's distance from the start of the array is its index. If posItem is 3,
                // items 3, 4 and 5 are the x, y and z fields.
                const auto at = edited - inputs->items.data();
                if (at >= posItem && at < posItem + 3) owner->CommitParameter(-1.0);
            }
        },
        MultiNumericalInputsBase_cls::kTransferred);
    // The fold and the full refresh after a transfer, as every row has them.
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}

// Button 0 is the one BuildRow registered with SetButton.
void FilterFixPositionGUI_cls::OnButton0() { fixPosition->CopyResult(); }
