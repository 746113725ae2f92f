#pragma once
// What a volume frame asks of the parts around it.
//
// A frame belongs to a data slot; the slot knows its index, its filter list,
// the scene time (time remap and the fractional frame position) and whether
// the slot is shown through its filtered block. The slot implements
// FrameOwner_cls; a frame without an owner uses the defaults below, which show
// the volume unfiltered, so a frame also works on its own (tests, tools).
//
// The texture part of a frame (names, uploads, deletion) belongs to the volume
// renderer, which installs a FrameTextureBackend_cls. Without one, texture
// steps complete at once without touching OpenGL.
//
// Messages of the data parts have the top-level window as parent; the
// application shell registers it here.
#include <cstdint>

class DF3Frame_cls;
class DF3FrameBase_cls;
class wxWindow;

class FrameOwner_cls {
public:
    virtual ~FrameOwner_cls() = default;

    virtual int GetSlotIndex() const { return 0; }
    // The number of the first slice image of the stack at the frame: slice k
    // of the stack is member (first + k) of its slice pattern. Each stack
    // keeps the number it was opened with.
    virtual uint32_t GetFirstSliceNumber(int32_t frameIndex) const
    {
        (void)frameIndex;
        return 0;
    }
    // True when the slot is shown and exported through its filtered block.
    virtual bool UsesFilteredData() { return false; }
    // Whether the filter signature of the slot at the current frame changed
    // since it was last asked (the stored signature is updated).
    virtual bool IsFilterChanged() { return false; }
    virtual bool IsTimeRemapOn() { return false; }
    // Fractional part of the current data frame, the blend weight of the next frame.
    virtual double GetFramePhase() { return 0.0; }
    // The frame whose voxels are blended into frame `frameIndex`, as the
    // scene time shows it (read now when it is not held), and its weight;
    // null with weight 0 when nothing is blended. The blend follows from the
    // time remap alone: it never depends on which frames happen to be held.
    virtual const DF3FrameBase_cls* GetBlendPartner(int32_t frameIndex, double& weight)
    {
        (void)frameIndex;
        weight = 0.0;
        return nullptr;
    }
    // The identity of the slot's data: a number that every open, append,
    // reload or change of the sizes advances. A frame whose voxels were read
    // under another number holds data that is no longer the slot's.
    virtual uint64_t GetDataGeneration() const { return 0; }
    // Whether the entries of the filter list that keep something of the
    // shown frame (a mesh, a slice, a measure) were last handed the voxels of
    // this frame; a frame whose filtered block is still valid is filtered
    // again when they were not.
    virtual bool ReadersHold(int32_t frameIndex) { return true; }
    // Runs the slot's filter list: `output` must hold the filtered volume
    // afterwards. `next` is the blend partner's volume of the same sizes, or null.
    // The default copies the input.
    virtual void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                              bool blend, double blendWeight, const uint8_t* next);
};

// The frames' default owner.
FrameOwner_cls& DefaultFrameOwner();

class FrameTextureBackend_cls {
public:
    virtual ~FrameTextureBackend_cls() = default;
    // Each answers true when its work is complete, false when the slice ended first.
    virtual bool GenTexturesStep(DF3Frame_cls& frame, bool blocking, bool currentFrame) = 0;
    virtual bool UploadTexturesStep(DF3Frame_cls& frame, bool blocking) = 0;
    virtual bool DeleteTexturesStep(DF3Frame_cls& frame, bool blocking, bool currentFrame) = 0;
    // True when volumes are shown as one 3D texture rather than slice stacks.
    virtual bool Uses3DTexture() const { return false; }
    // False while the steps cannot reach OpenGL (no view is shown to lend its
    // context): they would answer "not done" and change nothing.
    virtual bool CanMakeTextures() const { return true; }
};

// The installed backend (not owned), or null.
FrameTextureBackend_cls* GetFrameTextureBackend();
void SetFrameTextureBackend(FrameTextureBackend_cls* backend);

// The parent of the data parts' messages (the main window), or null.
wxWindow* GetTopLevelWindow();
void SetTopLevelWindow(wxWindow* window);
