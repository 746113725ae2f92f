#pragma once
// The one controller of the program's four data slots.
//
// The main window creates it while it builds itself; a program-wide pointer
// (GetDF3SeqCtrl) reaches it from the rest of the program. It owns the four
// slots and keeps what concerns all of them together:
//  - the active slot ("ActiveDataSlot="), which menus, panels and the project
//    reader address; a value outside 0..3 read from a file is ignored;
//  - the key-framed base opacity "BaseAlpha" that scales every drawn volume;
//  - the memory limits ("DF3CritTexMemoryMB=", "DF3CritXYMemoryMB=",
//    "DF3CritXYZMemoryMB=", in MB), the totals and the prefetch window of the
//    memory policy (DF3SeqCtrlMemory.cpp, with the slots' part in
//    DF3SeqMemory.cpp), and the append type ("DF3SequenceAppendType=");
//  - the Prefetch and Quick Show switches of the play controls;
//  - one file-existence cache tree per data-frame index for the drawing-box
//    tree (FileExistCache.h).
// Most operations are loops over the four slots: the data frame shown at a
// scene frame, one playback step, blocking preparation of what is shown, the
// drawing order of the volumes, the slots' project text and the queries and
// broadcasts over the slots' filter lists.
//
// Playback. The main window's idle handler calls PlayStep while the scene
// plays; it moves one step only when every slot is ready for it in the play
// mode, else it stops playback by posting command 6022. When nothing plays
// the idle handler calls Housekeep (all slots, no margins) and, when that
// freed nothing, PrefetchStep.
//
// The controller answers the scene time's readiness question and the slots'
// questions (SlotServices.h). The time-line window, which comes with its own
// part of the program, is reached through TimeLineLink_cls; the core object's
// box and the filter stack's shared state through DataCtrlLinks_cls.
// GUI thread only.
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/DF3Seq.h"
#include "core/FileExistCache.h"
#include "core/Parameter.h"
#include "core/SceneTimeLinks.h"
#include "core/SlotServices.h"

class CameraRecord_cls;
class DrawingBoxNode_cls;
class SceneTime_cls;
class wxWindow;

// What the controller asks of the parts that hold the scene's box and the
// filter stack's shared state. The defaults know no box.
class DataCtrlLinks_cls {
public:
    virtual ~DataCtrlLinks_cls() = default;
    // The corners of the global "BoxSize" parameter at the current time; false without one.
    virtual bool GetBoxSize(double min[3], double max[3]) { return false; }
    // Half the box extents per axis, which the filters work with.
    virtual void SetFilterHalfExtents(const double half[3]) {}
    // Clears the program-wide request to apply the filters again.
    virtual void ClearFilterApplyRequest() {}
};

class DF3SeqCtrl_cls : public SlotController_cls, public FrameReadiness_cls {
public:
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kFileCheckCount = DF3Seq_cls::kMaxFrames;
    enum MemoryKind { TextureMemory = 0, XYMemory = 1, XYZMemory = 2 };

    // The windows are not owned and may be null (tests, tools); the scene time
    // must outlive the controller. Installs itself as the scene time's
    // readiness answer and as the program-wide controller.
    DF3SeqCtrl_cls(wxWindow* mainWindow, wxWindow* ownerWindow, SceneTime_cls* sceneTime);
    DF3SeqCtrl_cls(const DF3SeqCtrl_cls&) = delete;
    DF3SeqCtrl_cls& operator=(const DF3SeqCtrl_cls&) = delete;
    ~DF3SeqCtrl_cls() override;

    // ---- links (not owned; null restores the defaults)
    void SetTimeLineGUI(TimeLineLink_cls* panel) { sequencePanel = panel; }
    TimeLineLink_cls* GetTimeLineGUI() const { return sequencePanel; }
    wxWindow* GetOwnerWindow() const { return ownerWindow; }
    void SetLinks(DataCtrlLinks_cls* links) { ctrlLinks = links; }
    // The corners of "BoxSize" now, as the links give them; false without a box.
    bool GetBoxSize(double min[3], double max[3]) { return Links().GetBoxSize(min, max); }

    // ---- what the slots ask
    uint32_t GetAppendType() override;
    bool IsQuickShow() override { return quickShow != 0; }
    wxWindow* GetMainWindow() override;
    void SetBusy(bool busy) override;
    double GetBaseAlpha(double time) override;
    void CollectDrawFrames(DF3Seq_cls& slot, int32_t frame, std::vector<DF3Frame_cls*>& frames,
                           std::vector<double>& weights) override;
    wxString GetSlotCurrentFileName(int32_t index) override;
    bool IsPrefetchOn() override { return prefetch != 0; }
    void GetPrefetchWindow(int32_t& start, int32_t& end) override;
    SlotMemoryFigures GetMemoryFigures() override;

    // ---- slots and frames (slot indices are held within 0..3)
    DF3Seq_cls& GetSlot(int32_t index);
    SlotFilterList_cls& GetSlotParams(int32_t index) { return GetSlot(index).GetFilterList(); }
    int32_t GetActiveSlotIndex() const { return activeSlot.value; }
    // False (nothing changed) for an index outside 0..3.
    bool SetActiveSlotIndex(int32_t index);
    DF3Seq_cls& GetActiveSlot() { return GetSlot(activeSlot.value); }
    SlotFilterList_cls& GetActiveSlotParams() { return GetActiveSlot().GetFilterList(); }
    DF3Frame_cls& GetActiveFrame() { return GetActiveSlot().GetCurrentFrame(); }
    uint32_t GetFrameDim(int axis, int32_t slot);
    std::array<wxString, kSlotCount> GetCurrentFileNames();
    uint64_t GetTotalVoxelCount();
    // The highest of slots 3, 2, 1 holding a sequence; 0 otherwise.
    int32_t GetLastUsedSlot();
    bool NoImageSequenceLoaded();
    // The first slot whose current frame is made of image slices; -1 when none.
    int32_t FindImageSequenceSlot();
    void InvalidateAllFrames();
    // Slot -1 frees the frame in each slot.
    void FreeFrame(int32_t slot, int32_t frame, uint32_t flags, bool keepCurrent);
    // Also forgets the file-existence answers of every data frame.
    void FreeAllFrames(uint32_t flags, bool keepCurrent);
    // The file-existence entry of the current data frame (capped at the table).
    FileCheckEntry& GetCurrentFileCheck();
    // Deletes the tree of that data frame; -1 the current one.
    void ForgetFileCheck(int32_t index);
    FileCheckEntry& GetFileCheck(int32_t index);

    // ---- time and playback (scene frame -1 is the current one)
    int32_t GetSceneLength();
    int32_t GetCurrentStep();
    double GetFramePosition(int32_t slot, int32_t sceneFrame);
    // Slot -1: the scene time's data frame, uncapped; else capped at the slot's last frame.
    int32_t GetFrameIndex(int32_t slot, int32_t sceneFrame);
    bool IsFrameReady(int32_t sceneFrame) override;
    // One playback step; true when the step after it is ready as well.
    bool PlayStep();
    void StopPlayback();

    // ---- preparation and memory
    // True when the frame is complete after the call, or the slot shows no volume.
    bool PrepareFrame(int32_t slot, int32_t frame, bool blocking, bool skipTextures);
    bool PrepareCurrentFrames();
    bool ApplyFiltersToCurrentFrames();
    bool IsFilterChanged(int32_t slot, bool upToVolume);
    void UpdateMemoryUsage();
    // Texture MB that one step of the four current frames needs; at least 1
    // while any current frame has voxels.
    uint64_t GetStepMemoryMB();
    void UpdatePrefetchWindow(uint64_t stepMB);
    // Totals, window and one eviction step for one slot or, with -1, all four.
    bool Housekeep(int32_t slot, bool margins);
    bool PrefetchStep();

    // ---- drawing
    void BeginVolumeDraw();
    void EndVolumeDraw();
    int32_t GetMaxColorLayers();
    void SetColorLayer(int32_t n);
    void DrawVolumes(const VolumeDrawArgs& args);
    // The object entries of the kinds asked for, in every slot.
    void DrawObjectsGL(double time, const VolumeDrawArgs& args, bool userObjects, bool differenceObjects,
                       ObjectPass pass = ObjectPass::kAll);
    // The isosurface, cross-section, marker, three-view, stream-line and
    // velocity entries of every slot, in the data box the view has set up.
    void DrawFilterObjectsGL(const VolumeDrawArgs& args, ObjectPass pass = ObjectPass::kAll);
    // Whether some slot shows its volume while some entry of any slot lets
    // light through: the view then draws the two among each other.
    bool DrawsSeeThroughInVolume();

    // ---- settings and project text
    wxString GetMemoryLimitText() { return memoryLimits.ToText(); }
    wxString GetAppendTypeText() { return appendTypeList.ToText(); }
    bool ParseMemoryLimitLine(const wxString& line);
    bool ParseAppendTypeLine(const wxString& line);
    wxString ToConfigText();
    void ParseConfigLine(std::istream& stream, const wxString& line);

    // ---- queries and broadcasts over the four filter lists
    FilterGUI_cls* FindInSlots(wxWindow* panel);
    void DeselectAllFilters();
    FilterBase_cls* FindFilterByName(const wxString& fullName);
    bool IsFilterNameUsed(const wxString& name, const FilterBase_cls* ignore);
    double GetFogByName(float colour[3], const wxString& target);
    void GetClipping(double min[3], double max[3], const wxString& target, const wxString& name);
    bool HasVolumeObject();
    bool HasFilterOfType(int32_t kind);
    // A valid entry of the kind in some slot that the views draw
    // (SlotFilterList_cls::HasShownOfType).
    bool HasShownFilterOfType(int32_t kind);
    FilterData_cls* FindFilterDataOfType(int32_t kind);
    void ClearFilterCaches();

    // ---- POV-Ray text of the four slots (DF3SeqCtrlPov.cpp). Text is UTF-8.
    // The scene frame the text being written is for; the scene writer sets it.
    void SetPovSceneFrame(int32_t frame) { povSceneFrame = frame; }
    int32_t GetPovSceneFrame() const { return povSceneFrame; }
    std::string GetPovStrFogMedia();
    std::string GetPovStrColorMaps();
    std::string GetPovStrObjectDeclarations(const std::string& boxName, const CameraRecord_cls& camera,
                                            const std::vector<wxString>& fileNames);
    std::string GetPovStrObjectUnions(std::span<const DrawingBoxNode_cls> nodes);
    // Writes one drawing-box node's density containers.
    void GetPovStrDensityBox(std::ostream& out, const std::string& name, const std::vector<wxString>& fileNames,
                             const wxString& voxelScale, DrawingBoxNode_cls& node, const CameraRecord_cls& camera,
                             int32_t option);
    void UpdateOpenFilterPanels();
    void RestoreTargetNames();
    void RemoveAllFilters();
    void RefreshObjectPanels();
    void RefreshColorBars();
    void EvaluateFilterParams(double time);

    SceneTime_cls& GetSceneTime() { return *sceneTime; }
    Parameter_cls& GetBaseAlphaParameter() { return baseAlpha; }

    // Fields, in the order of the controller record.
    wxWindow* mainWindow;
    TimeLineLink_cls* sequencePanel = nullptr;
    std::array<std::unique_ptr<DF3Seq_cls>, kSlotCount> slots;
    Parameter_cls baseAlpha;
    ConfItemINT_cls activeSlot;
    uint64_t textureTotalMB = 0;
    uint64_t xyTotalMB = 0;
    uint64_t xyzTotalMB = 0;
    ConfItemList_cls memoryLimits;
    ConfItemUINT_cls textureLimit;
    ConfItemUINT_cls xyLimit;
    ConfItemUINT_cls xyzLimit;
    ConfItemList_cls appendTypeList;
    ConfItemINT_cls appendType;
    uint8_t prefetch = 0;
    uint8_t quickShow = 0;
    int32_t prefetchStart = 0;
    int32_t prefetchEnd = 0;
    uint8_t sliceStacks[3] = {1, 1, 1};
    std::vector<FileCheckEntry> fileChecks;

private:
    DataCtrlLinks_cls& Links();

    wxWindow* ownerWindow;
    SceneTime_cls* sceneTime;
    DataCtrlLinks_cls* ctrlLinks = nullptr;
    int busyDepth = 0;
    int32_t povSceneFrame = 0;
};

// The program's controller, or null before the main window made one.
DF3SeqCtrl_cls* GetDF3SeqCtrl();
