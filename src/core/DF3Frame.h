#pragma once
// One volume of a data slot: one time step, read from a DF3 file or an image
// stack, kept as four 8-bit blocks of equal size.
//
// With X, Y, Z the effective sizes (the source sizes divided by the
// "DownSizeSRC=" factors) and n = X*Y*Z:
//   volume block     voxel (x, y, z) at x + X*(y + Y*z)   - DF3 order, z slices
//   X-ordered copy   voxel (x, y, z) at x*(Y*Z) + z*Y + y - one slice per x,
//                                                           Y wide, Z high
//   Y-ordered copy   voxel (x, y, z) at y*(X*Z) + z*X + x - one slice per y,
//                                                           X wide, Z high
//   filtered block   the volume after the slot's filter list, in volume order
// so slice s across any axis is one contiguous run of the slice area; the
// slice renderer uploads them as they are. The copies exist only for 2D
// slice textures and are built by two threads, one per axis, in resumable
// steps; each copies whole slices, so a slice is never half-built.
//
// A frame moves: empty -> header read (source sizes, loaded name) -> volume
// allocated -> body read in steps (data changed set) -> copies allocated ->
// copies built in steps. A failed header, body or allocation clears the
// usable flag, and the slot leaves the frame alone until it is given a file
// again, or (once freed) until its file or the slot's data change: a frame
// freed while nothing changed fails again without being read or reported.
// More than 2^31 voxels are refused with a message; memory that
// cannot be obtained gives a message and an unusable frame, never a crash.
//
// DF3FrameBase_cls is the voxel part; DF3Frame_cls adds the texture part
// whose work the volume renderer does through FrameTextureBackend_cls.
//
// The frame lives on the GUI thread. Its worker threads (the copy builders,
// the image readers) each write only their own part and are waited for
// before a step returns, so no other code sees a block while it is written.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/FileStamp.h"
#include "core/FrameHistogram.h"
#include "core/FrameServices.h"
#include "core/FrameTexelJob.h"
#include "core/ReadBodyDF3.h"
#include "core/ReadBodyImgSeq.h"
#include "core/ResumableProgress.h"
#include "core/VoxelBlock.h"

class FileSequence_cls;
class wxStatusBar;
class wxWindow;

// The largest volume a frame accepts, in voxels.
constexpr uint64_t kMaxFrameVoxels = uint64_t{1} << 31;

class DF3FrameBase_cls {
public:
    explicit DF3FrameBase_cls(FrameOwner_cls* owner = nullptr);
    // Copies every field; blocks are duplicated, never shared.
    DF3FrameBase_cls(const DF3FrameBase_cls& other);
    DF3FrameBase_cls& operator=(const DF3FrameBase_cls&) = delete;
    virtual ~DF3FrameBase_cls();

    // Sizes (axis 0 x, 1 y, 2 z) of the blocks the frame holds or held
    // last; the blocks and textures are laid out by them.
    uint32_t GetDim(int axis) const { return dim[axis]; }
    uint64_t GetVoxelCount() const { return uint64_t{dim[0]} * dim[1] * dim[2]; }
    // The sizes of the frame's file in the slot's data now: 0 until its
    // volume is allocated under that data. A frame not read since other data
    // were opened (or since a reload or a change of the reduction) keeps the
    // blocks and sizes of what it held before; they are nobody's sizes now.
    uint32_t GetDataDim(int axis) const { return hasVolume && !IsStale() ? dim[axis] : 0; }
    uint64_t GetSourceVoxelCount() const;
    uint32_t GetSliceWidth(int axis) const { return axis == 0 ? dim[1] : dim[0]; }
    uint32_t GetSliceHeight(int axis) const { return axis == 2 ? dim[1] : dim[2]; }
    uint64_t GetSliceArea(int axis) const { return uint64_t{GetSliceWidth(axis)} * GetSliceHeight(axis); }
    uint32_t GetSourceSliceWidth(int axis) const;
    uint32_t GetSourceSliceHeight(int axis) const;
    uint64_t GetSourceSliceArea(int axis) const { return uint64_t{GetSourceSliceWidth(axis)} * GetSourceSliceHeight(axis); }
    uint64_t GetVoxelIndex(uint32_t x, uint32_t y, uint32_t z) const
    {
        return x + uint64_t{dim[0]} * (y + uint64_t{dim[1]} * z);
    }
    // The block that holds slice s across the axis at s * slice area.
    const uint8_t* GetSliceBlock(int axis) const;

    // State.
    bool HasVolume() const { return hasVolume != 0; }
    bool HasXY() const { return hasCopies != 0; }
    bool IsUsable() const { return usable != 0; }
    bool IsBodyRead() const { return sourceKind == 0 ? df3Job.IsFinished() : imgJob.IsFinished(); }
    bool IsXYFinished() const { return copyJobs[0].IsFinished() && copyJobs[1].IsFinished(); }
    bool IsXYDone() { return copyJobs[0].IsDone() && copyJobs[1].IsDone(); }
    int GetXYPercent() const { return (copyJobs[0].GetPercent() + copyJobs[1].GetPercent()) / 2; }
    bool IsDataChanged() const { return dataChanged.load() != 0; }
    void ClearDataChanged() { dataChanged.store(0); }
    uint64_t GetMemoryKB() const;
    uint64_t GetXYMemoryKB() const;

    // Names.
    wxString GetFileName() const { return fileName; }
    wxString GetSourcePattern() const { return sourcePattern; }
    wxString GetLoadedName() const { return loadedName; }
    // The voxels (or the header) held are not those of the frame's file in
    // the slot's data now: another name, SetStale, or read before the slot's
    // data generation last advanced.
    bool IsStale() const { return fileName != loadedName || loadedGeneration != Owner().GetDataGeneration(); }
    void SetStale();
    // Frees the volume when it is stale, so that the next step reads the
    // file again; every path that reads a frame's voxels starts with it.
    void DropStaleVolume();
    // The volume block is whole and is the frame's file in the slot's data now.
    bool HoldsCurrentVoxels() const;
    void SetFrameIndex(int32_t index) { frameIndex = index; }
    // Source kind 1 (image stack) for the image extensions, matched with their
    // exact case; every other name, ".jpg" included, is read as DF3. An image
    // frame with an empty pattern is its one image, not a stack.
    void SetSource(const wxString& name, const wxString& pattern, int32_t channel);

    // Links the slot sets after building its frames.
    void SetOwner(FrameOwner_cls* slot) { owner = slot; }
    void SetNextFrame(DF3Frame_cls* next) { nextFrame = next; }
    FrameOwner_cls& Owner() const { return owner ? *owner : DefaultFrameOwner(); }

    // Steps, each driven by the slot's preparation or by an export.
    // A header that cannot be read is reported (with or without a parent
    // window) and makes the frame not usable, unless asked quietly, as the
    // voxel-scale query does: a quiet failure changes nothing. A stale volume
    // is dropped first: once the header is read the frame counts as its
    // file's, and the old blocks would pass for that file's voxels.
    bool ReadHeader(wxWindow* parent, bool quiet = false);
    // False (after a message) when the volume is too big or memory is short.
    bool AllocVolume();
    // True when a step was made; false when the body was already complete or
    // the step failed (the usable flag tells which).
    bool ReadBodyStep(bool blocking, wxWindow* parent);
    bool AllocXY();
    // Advances both copies by one time slice (or to the end when blocking);
    // true when both are complete.
    bool ConstructXY(bool blocking);
    // Rebuilds the filtered block when it is not valid or the slot's filters
    // changed; true when it did.
    bool ApplyFilters();
    // Brings the frame to a whole volume of its file in the slot's data now,
    // blocking: drops a stale volume, then reads what is missing. False
    // (after the readers' message) when it cannot; loadedHere tells whether
    // this call read the body, which the caller then frees again.
    bool LoadVoxels(wxWindow* parent, bool& loadedHere);
    void FreeXY();
    void FreeVolume();
    // Takes the whole volume another frame of the same file read (sizes,
    // blocks, the body done), as if this frame had read it under the slot's
    // data now; the other frame is left empty.
    void TakeVolumeOf(DF3FrameBase_cls& read);

    // The slot's preparation failed on this frame (header, allocation or
    // body): remembered with the file as it is now, so that a frame freed and
    // made usable again (a paint frees the current frame whenever its filter
    // list counts as changed) is not read, and reported, anew until its file,
    // its name or the slot's data change.
    void NoteFailedPreparation();
    bool FailedBeforeAsItIs() const;
    std::vector<FileStamp> MemberStamps() const;

    // Fields, in the order of the frame record.
    int32_t srcSize[3] = {0, 0, 0};
    uint32_t dim[3] = {0, 0, 0};
    int32_t frameIndex = -1;
    int32_t sourceKind = 0;
    DF3Frame_cls* nextFrame = nullptr;
    VoxelBlock xOrdered;
    VoxelBlock yOrdered;
    VoxelBlock volume;
    VoxelBlock filtered;
    wxString fileName;
    wxString sourcePattern;
    wxString loadedName;
    ConstructXY_cls copyJobs[2];
    std::atomic<uint8_t> copyBlocking{0};
    ReadBodyDF3_cls df3Job;
    ReadBodyImgSeq_cls imgJob;
    FrameOwner_cls* owner = nullptr;
    uint8_t hasCopies = 0;
    uint8_t hasVolume = 0;
    uint8_t filteredAllocated = 0;
    uint64_t allocatedCount = 0;
    uint8_t filteredValid = 0;
    // The slot's data generation when the header was read, and when the
    // filtered block was made.
    uint64_t loadedGeneration = 0;
    uint64_t filteredGeneration = 0;
    // The frame blended into the filtered block (-1: none) and its weight.
    int32_t filteredPartner = -1;
    double filteredWeight = 0.0;
    std::atomic<uint8_t> dataChanged{0};
    uint8_t usable = 1;
    int32_t memoryAge = 0;
    FrameHistogram_cls histogram;
    // The "DownSizeSRC=" factors the volume was allocated with; the body is
    // sampled with these, whatever the setting says by then.
    uint32_t reduction[3] = {1, 1, 1};
    // The failure NoteFailedPreparation remembers; an empty name for none.
    wxString failedName;
    FileStamp failedStamp;
    // The stamps of a stack's other slices then (MemberStamps): a damaged
    // slice written whole again is read again.
    std::vector<FileStamp> failedMembers;
    uint64_t failedGeneration = 0;
    // Texels of the 3D image made ahead from these voxels (the texture
    // backend starts it); stopped before the voxels are freed or refiltered.
    FrameTexelJob_cls texelJob;

protected:
    // Points every job and the histogram at the frame.
    void AttachJobs(DF3Frame_cls* self);
};

class DF3Frame_cls : public DF3FrameBase_cls {
public:
    explicit DF3Frame_cls(FrameOwner_cls* owner = nullptr);
    // The copy holds no textures: OpenGL names belong to one frame only.
    DF3Frame_cls(const DF3Frame_cls& other);
    DF3Frame_cls& operator=(const DF3Frame_cls&) = delete;
    ~DF3Frame_cls() override;

    // Points every job and the histogram at this frame (the slot calls it
    // after copying frames from a prototype).
    void AttachJobs();

    // Loads the frame when needed (blocking, a stale volume read again),
    // writes it as a new DF3 file (mirror flags x, y, z: 1 mirrors that axis)
    // and releases the volume again when this call loaded it.
    // replaceExisting: the user confirmed overwriting the file (WriteDF3File.h).
    bool ExportDF3(const wxString& name, const uint8_t mirror[3], bool replaceExisting = false);
    // Writes the z slices as numbered grey images (see WriteImageSlices.h);
    // a frame that does not hold the whole voxels of its file in the slot's
    // data now is refused.
    bool ExportImageSlices(const FileSequence_cls& names, wxStatusBar* statusBar);

    // Texture part.
    bool HasTextures() const;
    bool IsGeneratingTextures() const;
    bool IsDeletingTextures() const;
    bool IsUploadDone() const;
    bool HasTextureNames() const;
    bool GenTexturesStep(bool blocking, bool currentFrame);
    bool UploadTexturesStep(bool blocking);
    bool DeleteTexturesStep(bool blocking, bool currentFrame);
    uint64_t GetTextureMemoryKB() const;
    static int GetTextureProgress(const DF3Frame_cls& frame);

    // Set while a blocking deletion of the current frame kept its textures
    // (names and images) for the frame's next generation to take over.
    bool keepTextures = false;
    TexObjectGen_cls texGen[3];
    TexObjectBind_cls texBind[3];
    TexObjectDelete_cls texDelete[3];
    std::vector<uint32_t> sliceTextures[3];
    uint32_t texture3D = 0;
    // GL_TEXTURE_COMPRESSED of the 3D texture's level 0, as OpenGL reported it.
    int32_t compressed = 0;
    uint64_t textureSize = 0; // bytes of the 3D texture
    uint32_t textureAge = 0;
};
