/*
 * Runs four data slots as one unit: a call for a single slot is held to a valid index and passed
 * on, while a call for the whole scene loops over the slots and merges their answers. The scene
 * time turns scene frames into data frames; playback, preparation and drawing then work on the
 * frame each slot has at that time. Slots call back into the controller for limits, opacity and
 * the frames to draw together, so it must outlive them. The active slot is shared state: the
 * project writer moves it while walking the slots, and the project reader uses it to route each
 * line.
 */
#include "core/DF3SeqCtrl.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/utils.h>

#include "core/DownSize.h"
#include "core/SceneTime.h"
#include "core/UserPresenter.h"

namespace {

constexpr int kStopPlaybackCommand = 6022;

// Set by the constructor and cleared by the destructor, so it is null outside a controller's
// lifetime. If a second controller is made, the pointer moves to that one.
DF3SeqCtrl_cls* programController = nullptr;

// Out-of-range indices land on the nearest slot instead of failing: -1 gives 0 and 7 gives 3.
int32_t ClampSlot(int32_t index) { return std::clamp(index, 0, DF3SeqCtrl_cls::kSlotCount - 1); }

// Restores the active slot when a writer that walks the slots is done.
class ActiveSlotGuard {
public:
    // Keeps a reference to the item and a copy of its value, so the item must outlive the guard.
    // The value comes back however the scope is left, an exception included.
    explicit ActiveSlotGuard(ConfItemINT_cls& item) : item_(item), saved_(item.value) {}
    ~ActiveSlotGuard() { item_.value = saved_; }
    ActiveSlotGuard(const ActiveSlotGuard&) = delete;
    ActiveSlotGuard& operator=(const ActiveSlotGuard&) = delete;

private:
    ConfItemINT_cls& item_;
    int32_t saved_;
};

} // namespace

DF3SeqCtrl_cls* GetDF3SeqCtrl() { return programController; }

DF3SeqCtrl_cls::DF3SeqCtrl_cls(wxWindow* main, wxWindow* owner, SceneTime_cls* time)
    : mainWindow(main), baseAlpha(1, wxT("BaseAlpha")), ownerWindow(owner), sceneTime(time)
{
    const double opacity = 32.0;
    baseAlpha.ClearKeys(&opacity);
    activeSlot.Init(wxT("ActiveDataSlot="), wxT("0"));
    programController = this;
    sceneTime->SetFrameReadiness(this);
    // The array position and the index given to the slot must agree, because drawing order, file
    // names and project text all address slots by this number.
    for (int32_t i = 0; i < kSlotCount; ++i) slots[static_cast<size_t>(i)] = std::make_unique<DF3Seq_cls>(i, this, sceneTime);
    // The lists work on the addresses of these fields, so a parsed line changes the field itself
    // and GetMemoryFigures returns the new limit at its next call. The last argument is the
    // default, in MB.
    memoryLimits.Add(&textureLimit, wxT("DF3CritTexMemoryMB="), wxT("100"));
    memoryLimits.Add(&xyLimit, wxT("DF3CritXYMemoryMB="), wxT("200"));
    memoryLimits.Add(&xyzLimit, wxT("DF3CritXYZMemoryMB="), wxT("400"));
    appendTypeList.Add(&appendType, wxT("DF3SequenceAppendType="), wxT("0"));
    // Sized once and not grown later: GetFileCheck hands out references into this vector, and a
    // resize would leave them dangling.
    fileChecks.resize(static_cast<size_t>(kFileCheckCount));
}

DF3SeqCtrl_cls::~DF3SeqCtrl_cls()
{
    fileChecks.clear();
    // The slots hold a pointer to this controller, so they go while its other members still exist.
    // Left to the implicit member destruction, they would go after the fields declared below them,
    // such as the active slot and the memory limits.
    for (auto& slot : slots) slot.reset();
    // The scene time lives longer than the controller and would otherwise keep asking a destroyed
    // object whether frames are ready.
    sceneTime->SetFrameReadiness(nullptr);
    while (busyDepth > 0) SetBusy(false);
    // The test keeps a controller made later reachable when an older one is destroyed.
    if (programController == this) programController = nullptr;
}

DataCtrlLinks_cls& DF3SeqCtrl_cls::Links()
{
    // One shared object stands in while no links are set, so callers need no null test; its
    // GetBoxSize answers false.
    static DataCtrlLinks_cls defaults;
    return ctrlLinks ? *ctrlLinks : defaults;
}

// ---- what the slots ask

uint32_t DF3SeqCtrl_cls::GetAppendType() { return appendType.value == 1 ? 1u : 0u; }

wxWindow* DF3SeqCtrl_cls::GetMainWindow() { return mainWindow ? mainWindow : SlotController_cls::GetMainWindow(); }

// Calls nest, and the depth counts the busy cursors begun here and not yet ended. After two calls
// with true and one with false the depth is 1 and the cursor stays busy. The destructor ends what
// is left over.
void DF3SeqCtrl_cls::SetBusy(bool busy)
{
    // Only a controller of a real main window has a cursor to change.
    if (!mainWindow) return;
    if (busy) {
        ++busyDepth;
        wxBeginBusyCursor();
    } else if (busyDepth > 0) {
        // A false without a matching true is ignored, so a busy cursor begun elsewhere in the
        // program is not ended from here.
        --busyDepth;
        wxEndBusyCursor();
    }
}

double DF3SeqCtrl_cls::GetBaseAlpha(double time) { return baseAlpha.Evaluate(time)[0]; }

// Fills two parallel lists, one weight per frame. With a hiding mode other than 0 they hold just
// the asking slot's frame; with mode 0 they hold one frame from each slot in slot order, and the
// frame argument is not used.
void DF3SeqCtrl_cls::CollectDrawFrames(DF3Seq_cls& slot, int32_t frame, std::vector<DF3Frame_cls*>& frames,
                                       std::vector<double>& weights)
{
    frames.clear();
    weights.clear();
    auto add = [&](DF3Seq_cls& owner, int32_t index) {
        SlotFilterList_cls& list = owner.GetFilterList();
        frames.push_back(&owner.GetFrame(index));
        // Coefficient 2 counts half: with coefficients 0.6 and 0.2 the weight is 0.6 + 0.5 * 0.2 =
        // 0.7.
        weights.push_back(list.GetVolumeCoefficient(0) + 0.5 * list.GetVolumeCoefficient(2));
    };
    if (GetVolumeDrawer().GetHidingMode() != 0) {
        add(slot, frame);
        return;
    }
    // Quick Show takes the nearest frame that is ready, while otherwise each slot gives its frame
    // for the current scene frame, which -1 stands for.
    for (auto& each : slots) add(*each, IsQuickShow() ? each->FindNearestReadyFrame() : each->GetFrameIndex(-1));
}

wxString DF3SeqCtrl_cls::GetSlotCurrentFileName(int32_t index) { return GetSlot(index).GetCurrentFileName(); }

void DF3SeqCtrl_cls::GetPrefetchWindow(int32_t& start, int32_t& end)
{
    start = prefetchStart;
    end = prefetchEnd;
}

SlotMemoryFigures DF3SeqCtrl_cls::GetMemoryFigures()
{
    SlotMemoryFigures figures;
    figures.total[TextureMemory] = textureTotalMB;
    figures.total[XYMemory] = xyTotalMB;
    figures.total[XYZMemory] = xyzTotalMB;
    figures.limit[TextureMemory] = textureLimit.value;
    figures.limit[XYMemory] = xyLimit.value;
    figures.limit[XYZMemory] = xyzLimit.value;
    return figures;
}

// ---- slots and frames

DF3Seq_cls& DF3SeqCtrl_cls::GetSlot(int32_t index) { return *slots[static_cast<size_t>(ClampSlot(index))]; }

// Rejects a bad index where GetSlot would clamp it; ParseConfigLine relies on the false to put the
// old slot back.
bool DF3SeqCtrl_cls::SetActiveSlotIndex(int32_t index)
{
    if (index < 0 || index >= kSlotCount) return false;
    activeSlot.value = index;
    return true;
}

uint32_t DF3SeqCtrl_cls::GetFrameDim(int axis, int32_t slot)
{
    if (axis < 0 || axis > 2) return 0;
    return GetSlot(slot).GetCurrentFrame().GetDataDim(axis);
}

std::array<wxString, DF3SeqCtrl_cls::kSlotCount> DF3SeqCtrl_cls::GetCurrentFileNames()
{
    std::array<wxString, kSlotCount> names;
    for (int32_t i = 0; i < kSlotCount; ++i) names[static_cast<size_t>(i)] = GetSlot(i).GetCurrentFileName();
    return names;
}

// The first factor is widened to 64 bits before multiplying, since the product can pass 32 bits:
// 2048 in each direction already makes 8,589,934,592 voxels.
uint64_t DF3SeqCtrl_cls::GetTotalVoxelCount()
{
    uint64_t count = 0;
    // Of the data open now: the shown frame's, or while it is not read (or
    // cannot be) the slot's first frame read.
    for (auto& slot : slots) count += uint64_t{slot->GetDim(0)} * slot->GetDim(1) * slot->GetDim(2);
    return count;
}

// Slot 0 is not examined, because 0 is the answer whether or not it holds a sequence.
int32_t DF3SeqCtrl_cls::GetLastUsedSlot()
{
    for (int32_t i = kSlotCount - 1; i >= 1; --i)
        if (!GetSlot(i).GetSequences().empty()) return i;
    return 0;
}

bool DF3SeqCtrl_cls::NoImageSequenceLoaded() { return FindImageSequenceSlot() < 0; }

int32_t DF3SeqCtrl_cls::FindImageSequenceSlot()
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const DF3Frame_cls& frame = GetSlot(i).GetCurrentFrame();
        if (frame.sourceKind == 1 && frame.HasVolume()) return i;
    }
    return -1;
}

void DF3SeqCtrl_cls::InvalidateAllFrames()
{
    for (auto& slot : slots) slot->InvalidateFrames();
}

// Any negative slot addresses all slots, while one above 3 is clamped to slot 3. The same frame
// index is used in each slot.
void DF3SeqCtrl_cls::FreeFrame(int32_t slot, int32_t frame, uint32_t flags, bool keepCurrent)
{
    if (slot >= 0) {
        GetSlot(slot).FreeFrame(frame, flags, keepCurrent);
        return;
    }
    for (auto& each : slots) each->FreeFrame(frame, flags, keepCurrent);
}

void DF3SeqCtrl_cls::FreeAllFrames(uint32_t flags, bool keepCurrent)
{
    for (auto& slot : slots) slot->FreeAllFrames(flags, keepCurrent);
    // The answers of every frame may be about data that is now replaced.
    for (FileCheckEntry& entry : fileChecks) FileExistCache_cls::DeleteTree(entry);
}

// Data frames past the end of the table share its last entry, and negative indices get entry 0.
FileCheckEntry& DF3SeqCtrl_cls::GetFileCheck(int32_t index)
{
    return fileChecks[static_cast<size_t>(std::clamp(index, 0, kFileCheckCount - 1))];
}

FileCheckEntry& DF3SeqCtrl_cls::GetCurrentFileCheck() { return GetFileCheck(GetFrameIndex(-1, -1)); }

// Only -1 means the current frame; another negative index goes through GetFileCheck and deletes
// the tree of entry 0.
void DF3SeqCtrl_cls::ForgetFileCheck(int32_t index)
{
    FileExistCache_cls::DeleteTree(index == -1 ? GetCurrentFileCheck() : GetFileCheck(index));
}

// ---- time and playback

int32_t DF3SeqCtrl_cls::GetSceneLength() { return sceneTime->GetSceneLength(); }

int32_t DF3SeqCtrl_cls::GetCurrentStep() { return sceneTime->GetCurrentFrame(); }

// Keeps the fraction that time remapping can give, but caps it at the slot's last frame: a data
// frame of 7.5 in a slot whose last index is 5 gives 5.0.
double DF3SeqCtrl_cls::GetFramePosition(int32_t slot, int32_t sceneFrame)
{
    return std::min(sceneTime->GetDataFrame(sceneFrame), static_cast<double>(GetSlot(slot).GetLastFrameIndex()));
}

int32_t DF3SeqCtrl_cls::GetFrameIndex(int32_t slot, int32_t sceneFrame)
{
    if (slot == -1) return sceneTime->GetDataFrameIndex(sceneFrame);
    return GetSlot(slot).GetFrameIndex(sceneFrame);
}

bool DF3SeqCtrl_cls::IsFrameReady(int32_t sceneFrame)
{
    bool ready = true;
    // The call stands left of && so that every slot is asked even after one has said no; swapped,
    // the loop would skip the remaining slots.
    for (auto& slot : slots) ready = slot->IsFrameReady(sceneFrame) && ready;
    return ready;
}

bool DF3SeqCtrl_cls::PlayStep()
{
    // Every value other than 1 plays backwards.
    const int32_t direction = sceneTime->playDirection == 1 ? 1 : -1;
    const int32_t next = sceneTime->StepFrame(direction, true, true);
    // A step that leads back to the current frame means there is nowhere to go, so playback ends
    // there just as it does at a frame that is not ready.
    if (next == sceneTime->GetCurrentFrame() || !IsFrameReady(next)) {
        StopPlayback();
        return false;
    }
    sceneTime->SetFrame(direction, true);
    // Looks one step past the new frame. A false here does not stop playback; the next PlayStep
    // finds the frame still not ready and stops, or goes on if it has become ready.
    return IsFrameReady(sceneTime->StepFrame(direction, true, true));
}

void DF3SeqCtrl_cls::StopPlayback()
{
    PostCommandToMain(kStopPlaybackCommand);
    // Cleared before Update, so that whatever reads the flag during the update sees a stopped
    // scene.
    sceneTime->playing = 0;
    sceneTime->Update(false);
}

// ---- preparation

bool DF3SeqCtrl_cls::PrepareFrame(int32_t slot, int32_t frame, bool blocking, bool skipTextures)
{
    DF3Seq_cls& target = GetSlot(slot);
    const int answer = target.PrepareFrame(frame, blocking, skipTextures);
    // The answer is a set of bits and only the one worth 2 says complete: 3 counts as complete, 1
    // does not. A slot without a valid volume counts as complete whatever the bits, so it cannot
    // hold the others back.
    return (answer & 2) != 0 || !target.GetFilterList().IsVolumeValid();
}

bool DF3SeqCtrl_cls::PrepareCurrentFrames()
{
    bool complete = true;
    // PrepareFrame stands left of && so that one incomplete slot does not keep the later ones from
    // being prepared.
    for (int32_t i = 0; i < kSlotCount; ++i) complete = PrepareFrame(i, GetFrameIndex(i, -1), true, false) && complete;
    if (sceneTime->IsTimeRemapOn()) {
        for (int32_t i = 0; i < kSlotCount; ++i) {
            const int32_t current = GetFrameIndex(i, -1);
            // Only a position between two frames needs a second one. At position 3.4 with current
            // frame 3 the difference is 0.4 and frame 4 is prepared too; at exactly 3.0 nothing
            // more is read. A position capped at the slot's last frame also gives 0.
            if (GetFramePosition(i, -1) - current == 0.0) continue;
            // The next frame's voxels are blended into the shown one.
            const int32_t next = std::min(current + 1, GetSlot(i).GetLastFrameIndex());
            complete = PrepareFrame(i, next, true, true) && complete;
        }
    }
    // Comes after the loading so that the memory totals take in the frames just prepared.
    Housekeep(-1, true);
    return complete;
}

bool DF3SeqCtrl_cls::ApplyFiltersToCurrentFrames()
{
    double min[3];
    double max[3];
    // The half extents must be set before the filters run, as these work with them. A box from -2
    // to 6 along an axis gives 4. Without a box, nothing is sent.
    if (Links().GetBoxSize(min, max)) {
        const double half[3] = {(max[0] - min[0]) / 2, (max[1] - min[1]) / 2, (max[2] - min[2]) / 2};
        Links().SetFilterHalfExtents(half);
    }
    bool applied = false;
    // ApplyFilters stands left of || so that it runs for each slot, even after an earlier one has
    // reported true.
    for (auto& slot : slots) applied = slot->GetCurrentFrame().ApplyFilters() || applied;
    Links().ClearFilterApplyRequest();
    return applied;
}

bool DF3SeqCtrl_cls::IsFilterChanged(int32_t slot, bool upToVolume)
{
    SlotFilterList_cls& list = GetSlotParams(slot);
    const int32_t frame = GetFrameIndex(slot, -1);
    // Passed along with the frame index because under time remapping the position can move while
    // the index stays the same.
    const double position = GetFramePosition(slot, -1);
    return upToVolume ? list.IsChangedUpToVolume(frame, position) : list.IsChanged(frame, position);
}

// ---- drawing

void DF3SeqCtrl_cls::BeginVolumeDraw() { GetVolumeDrawer().BeginVolumeDraw(); }

void DF3SeqCtrl_cls::EndVolumeDraw() { GetVolumeDrawer().EndVolumeDraw(); }

int32_t DF3SeqCtrl_cls::GetMaxColorLayers()
{
    int32_t layers = 1;
    for (auto& slot : slots) layers = std::max(layers, slot->GetColorLayerCount());
    return layers;
}

void DF3SeqCtrl_cls::SetColorLayer(int32_t n)
{
    for (auto& slot : slots) slot->SetColorLayer(n);
}

void DF3SeqCtrl_cls::DrawVolumes(const VolumeDrawArgs& args)
{
    const int32_t mode = GetVolumeDrawer().GetHidingMode();
    if (mode == 1 || mode == 2) {
        for (int32_t k = 0; k < kSlotCount; ++k) {
            // Mode 1 draws slots 0 to 3 and mode 2 draws 3 down to 0, so with mode 2 and k = 0
            // slot 3 comes first.
            DF3Seq_cls& slot = GetSlot(mode == 1 ? k : kSlotCount - 1 - k);
            if (!slot.GetFilterList().IsVolumeValid()) continue;
            const VolumeDrawArgs own = args;
            slot.DrawVolume(own);
        }
        return;
    }
    // Mutual hide: the first slot that draws has drawn all four volumes together.
    for (auto& slot : slots) {
        const VolumeDrawArgs own = args;
        if (slot->DrawVolume(own)) break;
    }
}

void DF3SeqCtrl_cls::DrawObjectsGL(double time, const VolumeDrawArgs& args, bool userObjects,
                                   bool differenceObjects, ObjectPass pass)
{
    for (auto& slot : slots)
        slot->GetFilterList().DrawPovObjectsGL(time, args, userObjects, differenceObjects, pass);
}

void DF3SeqCtrl_cls::DrawFilterObjectsGL(const VolumeDrawArgs& args, ObjectPass pass)
{
    for (auto& slot : slots) slot->GetFilterList().DrawObjectsGL(args, pass);
}

bool DF3SeqCtrl_cls::DrawsSeeThroughInVolume()
{
    bool volume = false;
    bool seeThrough = false;
    for (auto& slot : slots) {
        volume = volume || slot->GetFilterList().IsVolumeValid();
        seeThrough = seeThrough || slot->GetFilterList().HasSeeThroughEntries();
    }
    return volume && seeThrough;
}


// ---- settings and project text

bool DF3SeqCtrl_cls::ParseMemoryLimitLine(const wxString& line) { return memoryLimits.ParseLine(line.ToStdWstring()); }

bool DF3SeqCtrl_cls::ParseAppendTypeLine(const wxString& line) { return appendTypeList.ParseLine(line.ToStdWstring()); }

// Writes an active-slot line ahead of each slot's text, which is how ParseConfigLine knows where
// the lines after it belong. The inner block ends before the last line is added, so the guard has
// already put the user's slot back: with slot 2 active, the walk writes 0, 1, 2, 3 and the text
// closes with 2.
wxString DF3SeqCtrl_cls::ToConfigText()
{
    wxString text = DownSizeLayer().ToLine() + DownSizeSRC().ToLine();
    {
        // Code called from a slot's writer that asks for the active slot sees that slot.
        ActiveSlotGuard restore(activeSlot);
        for (int32_t i = 0; i < kSlotCount; ++i) {
            activeSlot.value = i;
            text += activeSlot.ToLine();
            text += GetSlot(i).ToConfigText();
            text += GetSlot(i).GetFilterList().GetSettingsText();
        }
    }
    // A reader of the text ends with the same active slot.
    text += activeSlot.ToLine();
    return text;
}

void DF3SeqCtrl_cls::ParseConfigLine(std::istream& stream, const wxString& line)
{
    const std::wstring wide = line.ToStdWstring();
    ParseDownSizeLine(wide);
    // Parse overwrites the value before its range is checked, so the old one is saved first. A
    // line giving slot 7 is parsed, refused by SetActiveSlotIndex, and the previous slot returns.
    const int32_t previous = activeSlot.value;
    if (activeSlot.Parse(wide) && !SetActiveSlotIndex(activeSlot.value)) activeSlot.value = previous;
    // Looked up after the parse, so a line that switches slots already goes to the new slot's
    // readers, as do the lines after it.
    DF3Seq_cls& slot = GetActiveSlot();
    slot.ReadConfig(stream, line);
    slot.GetFilterList().ReadConfig(stream, line);
}

// ---- queries and broadcasts over the four filter lists

FilterGUI_cls* DF3SeqCtrl_cls::FindInSlots(wxWindow* panel)
{
    for (auto& slot : slots)
        if (FilterGUI_cls* found = slot->GetFilterList().FindGUIByPanel(panel)) return found;
    return nullptr;
}

void DF3SeqCtrl_cls::DeselectAllFilters()
{
    for (auto& slot : slots) slot->GetFilterList().DeselectByName(wxT("all"));
}

// Slots are searched from 0 upwards, so the lowest slot wins if two hold a match; null means no
// slot has one.
FilterBase_cls* DF3SeqCtrl_cls::FindFilterByName(const wxString& fullName)
{
    for (auto& slot : slots)
        if (FilterBase_cls* found = slot->GetFilterList().FindByName(fullName)) return found;
    return nullptr;
}

bool DF3SeqCtrl_cls::IsFilterNameUsed(const wxString& name, const FilterBase_cls* ignore)
{
    for (auto& slot : slots)
        if (slot->GetFilterList().IsNameTaken(name, ignore)) return true;
    return false;
}

double DF3SeqCtrl_cls::GetFogByName(float colour[3], const wxString& target)
{
    for (auto& slot : slots) {
        const double distance = slot->GetFilterList().GetFogForTarget(colour, target);
        // -1.0 is the marker for no fog, not a computed distance, so comparing it exactly is
        // sound. The first slot with an answer ends the search.
        if (distance != -1.0) return distance;
    }
    return -1.0;
}

void DF3SeqCtrl_cls::GetClipping(double min[3], double max[3], const wxString& target, const wxString& name)
{
    // Targets arrive as the choices show them, translated.
    if (target != wxGetTranslation(wxT("Volume"))) {
        // Targets other than the volume concern the active slot alone, so this is a single call
        // with no walk to stop.
        GetActiveSlotParams().GetClipRange(target, min, max, true, name, nullptr);
        return;
    }
    // For the volume, the slots work in turn on the same min and max. Only slot 0 gets true as the
    // fourth argument, marking the start of the walk, and a slot can end the walk early by setting
    // stop.
    bool stop = false;
    for (int32_t i = 0; i < kSlotCount && !stop; ++i)
        GetSlotParams(i).GetClipRange(target, min, max, i == 0, name, &stop);
}

bool DF3SeqCtrl_cls::HasVolumeObject()
{
    for (auto& slot : slots)
        if (slot->GetFilterList().UsesVolumeMedia()) return true;
    return false;
}

bool DF3SeqCtrl_cls::HasFilterOfType(int32_t kind)
{
    for (auto& slot : slots)
        if (slot->GetFilterList().HasValidOfType(kind)) return true;
    return false;
}

bool DF3SeqCtrl_cls::HasShownFilterOfType(int32_t kind)
{
    for (auto& slot : slots)
        if (slot->GetFilterList().HasShownOfType(kind)) return true;
    return false;
}

// Returns the data from the lowest slot that has some of this kind, or null when none has.
FilterData_cls* DF3SeqCtrl_cls::FindFilterDataOfType(int32_t kind)
{
    for (auto& slot : slots)
        if (FilterData_cls* found = slot->GetFilterList().GetDataOfType(kind)) return found;
    return nullptr;
}

void DF3SeqCtrl_cls::ClearFilterCaches()
{
    for (auto& slot : slots) slot->GetFilterList().ClearTextCaches();
}

void DF3SeqCtrl_cls::UpdateOpenFilterPanels()
{
    for (auto& slot : slots) slot->GetFilterList().RefillTargetChoices();
}

void DF3SeqCtrl_cls::RestoreTargetNames()
{
    for (auto& slot : slots) slot->GetFilterList().RestoreTargetChoices();
}

// Empties the filter lists only; the slots themselves and the active slot index stay as they are.
void DF3SeqCtrl_cls::RemoveAllFilters()
{
    for (auto& slot : slots) slot->GetFilterList().RemoveAll();
}

void DF3SeqCtrl_cls::RefreshObjectPanels()
{
    for (auto& slot : slots) slot->GetFilterList().RefreshObjectGUIs();
}

void DF3SeqCtrl_cls::RefreshColorBars()
{
    for (auto& slot : slots) slot->GetFilterList().RefreshColorBars();
}

void DF3SeqCtrl_cls::EvaluateFilterParams(double time)
{
    for (auto& slot : slots) slot->GetFilterList().EvaluateParameters(time);
}
