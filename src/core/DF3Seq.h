#pragma once
// One data slot: a volume sequence of up to 2400 frames.
//
// Files become frames in two stages. AddFileSequence turns one chosen name
// into a numbered sequence (FileSequence.h) and counts its members on disk:
// a numbered DF3 file gives one frame per existing file; numbered images in
// one directory give one image-stack frame when the user takes them as one
// volume, else one frame per image; images numbered by directory give one
// image-stack frame per directory. AssignFrames then hands the names to the
// frames in sequence order. Names beyond the 2400th frame are dropped with a
// message, so no frame index above 2399 is ever used.
//
// The frame shown at a scene frame is the scene time's data frame (through
// the time-remap curve when it is on), capped at the slot's last frame.
//
// PrepareFrame takes one frame from a file name to uploaded textures. Not
// blocking, each call makes at most one kind of step, each step bounded by
// the 25 ms slice of the frame's jobs, and answers by bits: value 2 means the
// frame is complete after the call, value 1 that a step other than an
// unfinished upload was made:
//   0  an upload step ran and the upload is not complete
//   1  a header, allocation, body, copy, texture-deletion or texture-name
//      step ran, or a step failed (the frame is then not usable)
//   2  nothing to do: complete, no file, not usable, or quick show is on
//   3  an upload step ran and completed the frame
// Blocking, it does everything that is left in one call and answers 2 (or 0
// when the upload could not complete). The order is: free a stale volume,
// header and allocation, body, ordered copies (2D slice textures only), old
// textures, texture names, upload.
//
// FreeFrame with flag 1 deletes textures (the frame goes back to the state
// without texture names); with flag 2 also the copies and voxels, and the
// frame becomes usable again.
//
// Data generation. Every open, append, close, reload (FreeAllFrames with
// flag 2) and change of the sizes (InvalidateFrames) advances the slot's
// data generation. A frame remembers the generation it was read under, so a
// frame read before is stale wherever its voxels are asked for, even when
// its file name did not change; the entries of the filter list key what
// they derive from the voxels on the generation and the frame.
//
// The project block is "DF3SequenceNumber=" and two lines per sequence:
// "<first number> <channel> <first slice number>" and the chosen name. The
// reader trusts neither the count nor the names: the block ends at the first
// line that is not three unsigned numbers, and that line is left to the other
// readers. A name with a line break or another control character is refused
// with a message whenever a sequence is added, so it never splits a block.
// Reading a block never moves key frames: the keys of a project already
// refer to the length it stored.
//
// The slot owns its frames, its filter list and copies of its sequences. It
// reaches the data controller, the dialogs and the renderer through the links
// of SlotServices.h. GUI thread only; the worker threads of a step end
// before the step returns.
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/DF3Frame.h"
#include "core/FileSequence.h"
#include "core/FrameServices.h"
#include "core/SlotServices.h"

class SceneTime_cls;

// The eviction step's search for the oldest frame: the first of equal values
// wins and a value of 0 is never picked.
struct MaxPick {
    void Offer(int32_t candidate, uint32_t candidateValue)
    {
        if (candidateValue > value) {
            value = candidateValue;
            index = candidate;
        }
    }
    uint32_t value = 0;
    int32_t index = -1;
};

class DF3Seq_cls : public FrameOwner_cls {
public:
    static constexpr int32_t kMaxFrames = 2400;

    // The controller and scene time are not owned; a null controller uses
    // the defaults of SlotController_cls. The scene time must outlive the slot.
    DF3Seq_cls(int32_t slotIndex, SlotController_cls* controller, SceneTime_cls* sceneTime);
    DF3Seq_cls(const DF3Seq_cls&) = delete;
    DF3Seq_cls& operator=(const DF3Seq_cls&) = delete;
    ~DF3Seq_cls() override;

    // ---- what its frames ask of the slot
    int GetSlotIndex() const override { return slotIndex; }
    // The second number of the sequence that holds the frame.
    uint32_t GetFirstSliceNumber(int32_t frameIndex) const override;
    bool UsesFilteredData() override;
    bool IsFilterChanged() override;
    bool IsTimeRemapOn() override;
    double GetFramePhase() override;
    // Under time remap the shown frame blends the next data frame at the
    // phase of the scene time; the next frame is read for it when needed.
    const DF3FrameBase_cls* GetBlendPartner(int32_t frameIndex, double& weight) override;
    // While set, every frame (the shown one too) is filtered as the data
    // frame it is, blending none: an export of data frames writes each as
    // itself, whatever scene frame the view shows.
    bool filterDataFramesAlone = false;
    uint64_t GetDataGeneration() const override { return dataGeneration; }
    bool ReadersHold(int32_t frameIndex) override;
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                      bool blend, double blendWeight, const uint8_t* next) override;

    // ---- frames
    // The data frame at scene frame f (-1: the current one), capped at the last frame.
    int32_t GetFrameIndex(int32_t sceneFrame = -1);
    // Frame i, with i held within 0..2399.
    DF3Frame_cls& GetFrame(int32_t i);
    DF3Frame_cls& GetCurrentFrame() { return GetFrame(GetFrameIndex(-1)); }
    wxString GetCurrentFileName() { return GetCurrentFrame().GetFileName(); }
    int32_t GetLastFrameIndex() const { return lastFrameIndex; }
    void SetLength(int32_t last);

    // ---- sequences
    // One chosen name as a numbered sequence, with the user's answers: one
    // volume or a frame per image, and the colour channel.
    struct SequenceChoice {
        FileSequence_cls sequence;
        bool oneImageEach = false;
    };
    // True when the sequence was added (then call AssignFrames). With the
    // append type 1 the key times are rescaled to the longer sequence.
    bool AddFileSequence(const wxString& fileName, bool askChannel, bool noQuestion);
    // The questions of adding a name, asked before anything of the slot
    // changes, so that an open the user cancels keeps the data the slot
    // holds: false when the user cancelled a question, the name cannot be
    // used or no file of the sequence is there. The sequence starts at
    // `startNumber` (0: the name's own number) with `firstSlice` as the first
    // slice number of its stacks.
    bool ChooseFileSequence(const wxString& fileName, bool askChannel, bool noQuestion, uint32_t startNumber,
                            uint32_t firstSlice, SequenceChoice& choice);
    // Adds what ChooseFileSequence chose, as AddFileSequence does.
    bool AddChosenSequence(const SequenceChoice& choice, bool rescaleKeys = true);
    // Whether the first member of the sequence the name starts (numbered
    // from `startNumber` when it is not 0) can be read as this slot's data:
    // a DF3 whose header fits its length, or an image that decodes. A file
    // that cannot is reported in one message naming it; nothing changes.
    bool CheckFirstMember(const wxString& fileName, uint32_t startNumber) const;
    void AssignFrames();
    void Clear();
    // The slot's data are not what they were: every frame read before is
    // stale, and whatever was derived from the voxels is made again.
    void AdvanceDataGeneration() { ++dataGeneration; }
    const std::vector<FileSequence_cls>& GetSequences() const { return sequences; }

    // ---- preparation and freeing
    int PrepareFrame(int32_t f, bool blocking, bool withoutTextures);
    void FreeFrame(int32_t f, uint32_t flags, bool keepCurrent);
    void FreeAllFrames(uint32_t flags, bool keepCurrent);
    void InvalidateFrames();

    // ---- sizes and POV-Ray scale
    // The sizes of the data open now: the shown frame's, else the first frame
    // read under that data; 0 when none is.
    uint32_t GetDim(int axis);
    float GetVoxelScale(int axis, bool on);
    wxString GetPovStrVoxelScale(bool on);

    // ---- showing
    int32_t FindNearestReadyFrame();
    bool DrawVolume(const VolumeDrawArgs& args);
    int32_t GetColorLayerCount();
    void SetColorLayer(int32_t n);
    // One flag per frame: 1 for the frames playback reaches.
    void BuildPlayList();

    // ---- memory policy (DF3SeqMemory.cpp)
    // Whether the slot can show the scene frame in the scene's play mode.
    bool IsFrameReady(int32_t sceneFrame);
    // Ages every frame after the current frame changed: frames playback does
    // not reach age six times faster, frames it has passed three times faster;
    // play-list frames strictly inside the prefetch window stay at 0.
    void UpdateAges();
    // Frees, for each memory kind over its limit (plus 8, 16, 24 MB with
    // margins), that kind of the oldest frame other than the current one.
    // True when anything was freed.
    bool EvictStep(bool margins);
    // One preparation step on the nearest play-list frame of the work area
    // inside the prefetch window: the current frame, then ahead, then behind.
    bool PrefetchStep();

    // ---- project text
    wxString ToConfigText();
    // Reads the slot's block when the line is its "DF3SequenceNumber=" line;
    // the further lines come from the stream.
    void ReadConfig(std::istream& stream, const wxString& line);
    // The sequences a project named for the slot that could not be opened
    // (moved, missing, no sequence at all). While there are any, the slot
    // writes back the whole block the project held, in its order, with the
    // data added since after it: a save never drops the data the project
    // names because they were not there when it was opened. Opening other
    // data in the slot (or closing it) ends this.
    const std::vector<wxString>& GetUnreadNames() const { return unreadNames; }
    // Whether the first frame of the chosen sequence can be had in memory:
    // its volume is not above the size limit, and its blocks can be
    // allocated. When not, a box says so and nothing of the slot changes.
    // An image's frame is read whole here, on reader threads while the
    // window answers (SlotDialogs_cls::WaitForWork), so that a picture that
    // does not decode, or whose decoding cannot get its memory, is told
    // before the slot changes; the frame the sequence then starts with takes
    // that volume (AssignFrames) instead of decoding the pictures again.
    bool FirstFrameFits(const SequenceChoice& choice);

    SlotFilterList_cls& GetFilterList() { return *filterList; }
    SceneTime_cls& GetSceneTime() { return *sceneTime; }
    SlotController_cls& Controller();

    int32_t slotIndex;
    int32_t lastEvictedFrame = 0;
    std::unique_ptr<SlotFilterList_cls> filterList;
    std::vector<uint8_t> playList;
    std::vector<double> layerAlphas;
    int32_t lastFrameIndex = 0;
    std::deque<DF3Frame_cls> frames;
    float layerWeight = 1.0f;
    float layerColour[3] = {1.0f, 1.0f, 1.0f};
    std::vector<FileSequence_cls> sequences;
    // One flag per sequence: 1 when each of its numbered images is a frame of
    // its own (the user did not take them as one volume).
    std::vector<uint8_t> imagePerFrame;
    ConfItemUINT_cls sequenceCount;
    // The two numbers of "Edit path" as the user left them for this slot:
    // the first file number and the first slice number of the sequence it
    // opens by name (and of a sequence the project reader adds). A plain
    // open starts at the chosen file and slice 0; each sequence keeps its
    // own numbers once added.
    uint32_t startNumberOverride = 0;
    uint32_t firstSliceNumber = 0;
    uint32_t nextChannel = 0;
    // The last eviction step's picks: texture, copy and block frame (-1 none)
    // and how many of them were freed.
    int32_t evictionPicks[4] = {0, 0, 0, 0};

private:
    struct ReadAhead;
    // The first frame FirstFrameFits read, until AssignFrames hands it on.
    std::unique_ptr<ReadAhead> readAhead;

    bool AddSequence(const wxString& fileName, bool askChannel, bool noQuestion, bool rescaleKeys);

    // One sequence of the block as the project wrote it.
    struct NamedSequence {
        uint32_t numbers[3] = {0, 0, 0};
        wxString name;
    };
    // The block as read, while some of it could not be opened (see
    // GetUnreadNames); empty otherwise.
    std::vector<NamedSequence> namedBlock;
    std::vector<wxString> unreadNames;

    SlotController_cls* controller;
    SceneTime_cls* sceneTime;
    uint64_t dataGeneration = 1;
    // The frame and data generation whose voxels the list's readers were
    // handed last (-1: none).
    int32_t readersFrame = -1;
    uint64_t readersGeneration = 0;
};
