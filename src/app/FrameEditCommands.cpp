// The main window's edit commands: undo and redo with the refreshes their
// steps ask for, the commands that add an entry to the active slot's filter
// list, and the rescale of the data box to the data's proportions.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/PreviewPanel.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/SceneTimeLinks.h"
#include "filters/FilterCommands.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "objects/PovCrossSection.h"
#include "objects/PovDiffObject.h"
#include "objects/PovObject.h"
#include "objects/PovThreeView.h"
#include "objects/StreamLine.h"
#include "objects/VelocityField.h"
#include "render/CustomColor.h"

namespace {

// The refresh bits of a step's entries; the block markers' bits tell nothing.
constexpr int32_t kRefreshBits = CommandItem_cls::kColourRefresh | CommandItem_cls::kReloadCustomColour;

// The commands whose kind this program builds. The others keep their menu
// items, greyed out, until their kind comes.
bool AddsABuiltKind(int id)
{
    switch (id) {
    case cmd::AddVolume:
    case cmd::AddFog:
    case cmd::AddGaussBlur:
    case cmd::AddClipping:
    case cmd::AddFixPosition:
    case cmd::AddLevelAndGamma:
    case cmd::AddDensityCurve:
    case cmd::AddInverseDiffuse:
    case cmd::AddDataRotate:
    case cmd::AddCenterOfMass:
    case cmd::AddBoxCopy:
    case cmd::AddMorphologicalFilter:
    case cmd::AddStreamLine:
    case cmd::AddVelocityField:
    case cmd::AddCrossSection:
    case cmd::AddThreeView:
    case cmd::AddDiffObject:
    case cmd::AddIsosurface: return true;
    default: return id >= cmd::AddPrimitiveFirst && id <= cmd::AddPrimitiveLast;
    }
}

} // namespace

// ---- undo and redo

// A step runs a whole block (or a parameter with its partner); any of its
// entries may ask for the colours to be rebuilt, not only the last one, so
// the flags of every entry it ran count.
void FrameMain_cls::OnUndo(wxCommandEvent&)
{
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t before = history.GetPosition();
    // Undo moves back over entries whose flags are out of reach afterwards.
    std::vector<int32_t> flagsBehind(static_cast<size_t>(before));
    for (int32_t n = 1; n <= before; ++n)
        flagsBehind[static_cast<size_t>(n - 1)] = history.GetUndoFlags(n) | history.GetDoFlags(n);
    if (!history.Undo()) return;
    const int32_t undone = std::clamp(before - history.GetPosition(), 0, before);
    int32_t flags = 0;
    for (int32_t i = 0; i < undone; ++i) flags |= flagsBehind[static_cast<size_t>(i)];
    RefreshAfterHistoryStep(flags & kRefreshBits);
}

void FrameMain_cls::OnRedo(wxCommandEvent&)
{
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t before = history.GetPosition();
    history.Redo();
    const int32_t redone = history.GetPosition() - before;
    if (redone <= 0) return;
    int32_t flags = 0;
    for (int32_t n = 1; n <= redone; ++n) flags |= history.GetDoFlags(n) | history.GetUndoFlags(n);
    RefreshAfterHistoryStep(flags & kRefreshBits);
}

void FrameMain_cls::RefreshAfterHistoryStep(int32_t flags)
{
    TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI();
    if (timeLine) timeLine->RefreshParameterPanels();
    // Every setting comes to the current time and the open dialogs show it
    // now, not only at the views' next render: a view showing its memo draws
    // nothing, and its fields would show the step undone while a save writes
    // the keys. A paint also compares the filter lists' signatures before
    // its render evaluates them: an undone key of a voxel filter would reach
    // the picture one paint late unless the entries hold the current time's
    // values now.
    dialogRefreshCount = std::max(dialogRefreshCount, 1);
    ApplySettings();
    RefreshCanvas(-1, true);
    if (previewPanel) previewPanel->Layout();
    GetSceneTime().Update(false);
    if (timeLinePane) timeLinePane->SendSizeEvent();

    if (flags & CommandItem_cls::kReloadCustomColour) {
        if (CustomColor_cls* colours = core->GetCustomColours())
            if (CustomColorView_cls* view = colours->GetView()) view->UpdateFromData(false);
    }
    if (flags & CommandItem_cls::kColourRefresh) PostCommandEvent(this, cmd::ReloadTextures);
}

// ---- the data box

void FrameMain_cls::OnAutoRescale(wxCommandEvent&)
{
    DF3Seq_cls& slot = dataController->GetSlot(0);
    // The shown frame's sizes, or while it is not read the slot's first frame
    // read; never those of data opened before.
    const auto size = [&](int axis) { return static_cast<double>(slot.GetDim(axis)); };
    const double sizes[3] = {size(0), size(1), size(2)};
    const double largest = std::max({sizes[0], sizes[1], sizes[2]});
    if (largest <= 0.0) return;
    bool mirrors[3];
    GetBoxCopyMirrors(mirrors);

    Parameter_cls& box = core->GetBoxSizeParam();
    double* corners = box.GetValue();
    for (int axis = 0; axis < 3; ++axis) {
        const double half = sizes[axis] / largest;
        // A mirrored axis doubles the data: the box grows into the positive side.
        corners[axis] = mirrors[axis] ? 0.0 : -half;
        corners[axis + 3] = mirrors[axis] ? 2.0 * half : half;
    }
    // One step, and none when the box already has these proportions.
    box.CommitValue();
    RefreshSettingsDialogs();
    RefreshCanvas(-1, true);
}

// ---- adding entries

bool FrameMain_cls::IsAddCommandAvailable(int id)
{
    switch (id) {
    // Sub-menus: open when one of their items is.
    case cmd::ObjectFilterMenu:
    case cmd::BoxFilterMenu:
    case cmd::DataFilterMenu:
    case cmd::AnalizerMenu:
    case cmd::VelocityFieldMenu: return true;
    case cmd::AddPrimitiveMenu: return true;
    default: return AddsABuiltKind(id);
    }
}

void FrameMain_cls::OnUpdateAddCommand(wxUpdateUIEvent& event)
{
    // While a run goes on, the run's hold greys the items again as soon as
    // the menu enables them (RunWindowHold.h).
    event.Enable(IsAddCommandAvailable(event.GetId()));
}

void FrameMain_cls::OnAddFilterEntry(wxCommandEvent& event)
{
    auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetActiveSlotParams());
    if (!list) return;
    // A key can still reach a greyed-out command: it adds nothing.
    std::unique_ptr<ComFilterParamBase_cls> add;
    switch (event.GetId()) {
    case cmd::AddFog: add = std::make_unique<ComFogParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddVolume: add = std::make_unique<ComVolumeParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddGaussBlur: add = std::make_unique<ComBlurGaussParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddClipping: add = std::make_unique<ComClippingParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddFixPosition: add = std::make_unique<ComFixPositionParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddLevelAndGamma: add = std::make_unique<ComLevelAndGammaParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddDensityCurve: add = std::make_unique<ComLayerColorCurveParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddMorphologicalFilter:
        add = std::make_unique<ComMorphOpenCloseParamAdd_cls>(list, -1, nullptr);
        break;
    case cmd::AddInverseDiffuse: add = std::make_unique<ComInvDiffuseParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddDataRotate: add = std::make_unique<ComDataRotateParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddCenterOfMass: add = std::make_unique<ComCenterOfMassParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddBoxCopy: add = std::make_unique<ComBoxCopyParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddStreamLine: add = std::make_unique<ComPovStreamLineParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddVelocityField: add = std::make_unique<ComPovVelFieldParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddDiffObject: add = std::make_unique<ComPovDiffObjectParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddIsosurface: add = std::make_unique<ComIsosurfaceParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddCrossSection: add = std::make_unique<ComCrossSectionParamAdd_cls>(list, -1, nullptr); break;
    case cmd::AddThreeView: add = std::make_unique<ComThreeViewParamAdd_cls>(list, -1, nullptr); break;
    default: return;
    }
    PushMenuAdd(GetCommandHistory(), *list, std::move(add));
    // The chain changed: the slot's frames are filtered and textured again.
    PostCommandEvent(this, cmd::ReloadTextures);
}

uint32_t FrameMain_cls::GetPrimitiveKind(int id)
{
    // The menu lists the wired box third, after the box, while its kind
    // number follows the arrow and text.
    static const uint32_t kKinds[] = {0, 1, 6, 2, 3, 4, 5, 7, 8};
    const int n = std::clamp(id - cmd::AddPrimitiveFirst, 0, cmd::AddPrimitiveLast - cmd::AddPrimitiveFirst);
    return kKinds[n];
}

void FrameMain_cls::OnAddPrimitive(wxCommandEvent& event)
{
    auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetActiveSlotParams());
    const int id = event.GetId();
    if (!list || id < cmd::AddPrimitiveFirst || id > cmd::AddPrimitiveLast || IsPovExportBusy()) return;
    PushObjectAdd(GetCommandHistory(), *list, GetPrimitiveKind(id));
    PostCommandEvent(this, cmd::ReloadTextures);
}
