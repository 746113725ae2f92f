#include "core/DF3Frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <wx/translation.h>

#include "core/DownSize.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/ThreadConstructX.h"
#include "core/WriteDF3File.h"
#include "core/WriteImageSlices.h"

namespace {

VoxelBlock DuplicateBlock(const VoxelBlock& block, uint64_t count)
{
    if (!block) return nullptr;
    VoxelBlock copy = AllocateVoxelBlock(count);
    if (copy && count) std::memcpy(copy.get(), block.get(), count);
    return copy;
}

// The file comes first: on a 32-bit system a large volume can fail here, and
// the user has to know which one it was.
void ShowAllocationError(const wxString& file, const wxString& reason, uint32_t x, uint32_t y, uint32_t z,
                         uint64_t count)
{
    const wxString text =
        wxString::Format(wxT("%s\n%s\n\nsize: %dx%dx%d = %lld byte\n"), file, reason, static_cast<int>(x),
                         static_cast<int>(y), static_cast<int>(z), static_cast<long long>(count));
    ShowMessageBox(GetTopLevelWindow(), text, wxGetTranslation(wxT("Allocation Error")));
}

} // namespace

DF3FrameBase_cls::DF3FrameBase_cls(FrameOwner_cls* owner) : owner(owner) {}

DF3FrameBase_cls::DF3FrameBase_cls(const DF3FrameBase_cls& other)
    : frameIndex(other.frameIndex), sourceKind(other.sourceKind), nextFrame(other.nextFrame),
      fileName(other.fileName), sourcePattern(other.sourcePattern), loadedName(other.loadedName),
      copyJobs{other.copyJobs[0], other.copyJobs[1]}, copyBlocking(other.copyBlocking.load()), df3Job(other.df3Job),
      imgJob(other.imgJob), owner(other.owner), hasCopies(other.hasCopies), hasVolume(other.hasVolume),
      filteredAllocated(other.filteredAllocated), allocatedCount(other.allocatedCount),
      filteredValid(other.filteredValid), loadedGeneration(other.loadedGeneration),
      filteredGeneration(other.filteredGeneration), filteredPartner(other.filteredPartner),
      filteredWeight(other.filteredWeight), dataChanged(other.dataChanged.load()), usable(other.usable),
      memoryAge(other.memoryAge), histogram(other.histogram), failedName(other.failedName),
      failedStamp(other.failedStamp), failedMembers(other.failedMembers), failedGeneration(other.failedGeneration)
{
    std::memcpy(srcSize, other.srcSize, sizeof srcSize);
    std::memcpy(dim, other.dim, sizeof dim);
    std::memcpy(reduction, other.reduction, sizeof reduction);
    const uint64_t count = other.allocatedCount;
    xOrdered = DuplicateBlock(other.xOrdered, count);
    yOrdered = DuplicateBlock(other.yOrdered, count);
    volume = DuplicateBlock(other.volume, count);
    filtered = DuplicateBlock(other.filtered, count);
    if ((other.volume && !volume) || (other.filtered && !filtered)) {
        volume.reset();
        filtered.reset();
        hasVolume = filteredAllocated = 0;
        usable = 0;
    }
    if ((other.xOrdered && !xOrdered) || (other.yOrdered && !yOrdered)) {
        xOrdered.reset();
        yOrdered.reset();
        hasCopies = 0;
    }
}

DF3FrameBase_cls::~DF3FrameBase_cls()
{
    if (hasVolume) FreeVolume();
}

void DF3FrameBase_cls::AttachJobs(DF3Frame_cls* self)
{
    copyJobs[0].frame = copyJobs[1].frame = self;
    df3Job.frame = self;
    imgJob.frame = self;
    histogram.frame = self;
}

uint64_t DF3FrameBase_cls::GetSourceVoxelCount() const
{
    return static_cast<uint64_t>(static_cast<uint32_t>(srcSize[0])) * static_cast<uint32_t>(srcSize[1]) *
           static_cast<uint32_t>(srcSize[2]);
}

uint32_t DF3FrameBase_cls::GetSourceSliceWidth(int axis) const
{
    return static_cast<uint32_t>(axis == 0 ? srcSize[1] : srcSize[0]);
}

uint32_t DF3FrameBase_cls::GetSourceSliceHeight(int axis) const
{
    return static_cast<uint32_t>(axis == 2 ? srcSize[1] : srcSize[2]);
}

const uint8_t* DF3FrameBase_cls::GetSliceBlock(int axis) const
{
    return axis == 0 ? xOrdered.get() : axis == 1 ? yOrdered.get() : volume.get();
}

uint64_t DF3FrameBase_cls::GetMemoryKB() const
{
    if (!hasVolume) return 0;
    const uint64_t count = GetVoxelCount();
    return count / 1024 + count / 1024 + (hasCopies ? count / 512 : 0);
}

uint64_t DF3FrameBase_cls::GetXYMemoryKB() const { return hasCopies ? GetVoxelCount() / 512 : 0; }

void DF3FrameBase_cls::SetStale()
{
    if (!loadedName.empty()) loadedName = wxT(".");
}

void DF3FrameBase_cls::DropStaleVolume()
{
    if (IsStale()) FreeVolume();
}

bool DF3FrameBase_cls::HoldsCurrentVoxels() const
{
    return hasVolume && volume && usable && IsBodyRead() && allocatedCount == GetVoxelCount() && !IsStale();
}

void DF3FrameBase_cls::SetSource(const wxString& name, const wxString& pattern, int32_t channel)
{
    sourceKind = ImageTypeOfName(name) != ImageDecoder::None ? 1 : 0;
    fileName = name;
    // A frame emptied of its file and volume has no size left to show.
    if (name.empty() && !hasVolume) {
        for (int axis = 0; axis < 3; ++axis) {
            srcSize[axis] = 0;
            dim[axis] = 0;
        }
    }
    sourcePattern = pattern;
    imgJob.channel = channel;
}

bool DF3FrameBase_cls::ReadHeader(wxWindow* parent, bool quiet)
{
    DropStaleVolume();
    const auto readHeader = [&](bool quietly) {
        return sourceKind == 0 ? df3Job.ReadHeader(parent, quietly) : imgJob.ReadHeader(parent, quietly);
    };
    bool ok = readHeader(true);
    // A quiet query that fails leaves the frame usable, so that the read that
    // prepares it meets the failure again and reports it.
    if (ok || !quiet) usable = ok ? 1 : 0;
    // Reported once the frame is marked: the message box runs its own loop,
    // whose paints and idle steps would prepare a frame still usable again,
    // each with a box of its own.
    if (!ok && !quiet) {
        ok = readHeader(false);
        usable = ok ? 1 : 0;
    }
    if (ok) {
        loadedName = fileName;
        loadedGeneration = Owner().GetDataGeneration();
    }
    return ok;
}

std::vector<FileStamp> DF3FrameBase_cls::MemberStamps() const
{
    // A stack's slices after the first, and the name one past its last (a
    // slice added there makes it longer): any of them may be the one that
    // failed. A single file has none.
    std::vector<FileStamp> stamps;
    if (sourcePattern.empty()) return stamps;
    const FileSequence_cls slices(sourcePattern);
    if (FileSequence_cls::CountNumberFields(slices.GetPattern()) == 0) return stamps;
    const int64_t firstSlice = Owner().GetFirstSliceNumber(frameIndex);
    for (int64_t z = 1; z <= std::max(srcSize[2], 0); ++z)
        stamps.push_back(FileStamp::Of(slices.GetFileName(firstSlice + z, 0, true)));
    return stamps;
}

void DF3FrameBase_cls::NoteFailedPreparation()
{
    failedName = fileName;
    failedStamp = FileStamp::Of(fileName);
    failedMembers = MemberStamps();
    failedGeneration = Owner().GetDataGeneration();
}

bool DF3FrameBase_cls::FailedBeforeAsItIs() const
{
    if (failedName.empty() || failedName != fileName || failedGeneration != Owner().GetDataGeneration()) return false;
    return FileStamp::Of(fileName) == failedStamp && MemberStamps() == failedMembers;
}

bool DF3FrameBase_cls::AllocVolume()
{
    for (int axis = 0; axis < 3; ++axis) {
        reduction[axis] = GetSourceReduction(axis);
        dim[axis] = static_cast<uint32_t>(srcSize[axis]) / reduction[axis];
    }
    const uint64_t count = GetVoxelCount();

    // Copies of an older volume would no longer match it.
    FreeXY();
    volume.reset();
    filtered.reset();
    hasVolume = filteredAllocated = 0;
    allocatedCount = 0;

    bool ok = false;
    if (count > kMaxFrameVoxels) {
        ShowAllocationError(fileName, wxGetTranslation(wxT("Too big data size (2GB limit is set)")), dim[0], dim[1],
                            dim[2], count);
    } else {
        volume = AllocateVoxelBlock(count);
        filtered = AllocateVoxelBlock(count);
        ok = volume && filtered;
        if (!ok) {
            volume.reset();
            filtered.reset();
            ShowAllocationError(fileName, wxGetTranslation(wxT("Not enough memory for the volume")), dim[0], dim[1],
                                dim[2], count);
        }
    }
    if (ok) {
        filteredAllocated = 1;
        filteredValid = 0;
        allocatedCount = count;
        hasVolume = 1;
    } else {
        usable = 0;
    }
    df3Job.Reset();
    imgJob.Reset();
    return ok;
}

bool DF3FrameBase_cls::ReadBodyStep(bool blocking, wxWindow* parent)
{
    usable = 0;
    if (IsBodyRead()) {
        usable = 1;
        return false;
    }
    const bool ok = sourceKind == 0 ? df3Job.ReadBody(blocking, parent) : imgJob.ReadBody(blocking, parent);
    usable = ok ? 1 : 0;
    // A block that was not read holds nothing of the file: nothing may show,
    // filter or export it, and its memory goes back at once.
    if (!ok) FreeVolume();
    return ok;
}

bool DF3FrameBase_cls::AllocXY()
{
    const uint64_t count = GetVoxelCount();
    xOrdered = AllocateVoxelBlock(count);
    yOrdered = AllocateVoxelBlock(count);
    copyJobs[0].Reset();
    copyJobs[1].Reset();
    if (!xOrdered || !yOrdered) {
        xOrdered.reset();
        yOrdered.reset();
        hasCopies = 0;
        usable = 0;
        ShowAllocationError(fileName, wxGetTranslation(wxT("Not enough memory for the slice copies")), dim[0], dim[1],
                            dim[2], count);
        return false;
    }
    hasCopies = 1;
    return true;
}

bool DF3FrameBase_cls::ConstructXY(bool blocking)
{
    memoryAge = 5;
    copyBlocking.store(blocking ? 1 : 0);
    // Without both blocks there is nothing to copy from or into.
    if (!hasVolume || !hasCopies || allocatedCount != GetVoxelCount()) return false;

    {
        ThreadConstructX_cls byX(this, 0);
        ThreadConstructX_cls byY(this, 1);
        byX.Run();
        byY.Run();
        byX.Wait();
        byY.Wait();
    }
    if (IsXYDone()) {
        copyJobs[0].Finish();
        copyJobs[1].Finish();
        return true;
    }
    return false;
}

bool DF3FrameBase_cls::ApplyFilters()
{
    FrameOwner_cls& slot = Owner();
    const uint64_t generation = slot.GetDataGeneration();
    // A frame without voxels has nothing to filter; answering true would make
    // every view redraw its scene at every paint while a slot stays empty.
    // Voxels of a file opened before, or not wholly read, would be handed
    // to the readers as the slot's data now.
    const bool filterable = hasVolume && filtered && !IsStale() && IsBodyRead();
    // The partner is asked for before the block is judged: a block blended
    // with other voxels, or at another weight, than the scene time asks for
    // now is no longer this frame's.
    double weight = 0.0;
    const DF3FrameBase_cls* partner = filterable ? slot.GetBlendPartner(frameIndex, weight) : nullptr;
    // Blending another frame makes sense only voxel for voxel; a partner of
    // other sizes would be read out of bounds.
    if (partner && !(partner->HoldsCurrentVoxels() && partner->dim[0] == dim[0] && partner->dim[1] == dim[1] &&
                     partner->dim[2] == dim[2]))
        partner = nullptr;
    if (!partner) weight = 0.0;
    const int32_t partnerIndex = partner ? partner->frameIndex : -1;
    // A valid block of older data, or of this frame while the readers of the
    // list hold another frame's products (the frame was shown before and is
    // shown again), is filtered again.
    if (filteredValid && !slot.IsFilterChanged() && filteredGeneration == generation &&
        filteredPartner == partnerIndex && filteredWeight == weight && slot.ReadersHold(frameIndex))
        return false;
    if (!filterable) return false;
    texelJob.Stop();
    filteredValid = 1;
    filteredGeneration = generation;
    filteredPartner = partnerIndex;
    filteredWeight = weight;
    slot.ApplyFilters(filtered.get(), volume.get(), dim[0], dim[1], dim[2], partner != nullptr, weight,
                      partner ? partner->volume.get() : nullptr);
    return true;
}

void DF3FrameBase_cls::FreeXY()
{
    xOrdered.reset();
    yOrdered.reset();
    hasCopies = 0;
    copyJobs[0].Reset();
    copyJobs[1].Reset();
}

void DF3FrameBase_cls::FreeVolume()
{
    texelJob.Stop();
    if (hasCopies) FreeXY();
    volume.reset();
    filtered.reset();
    hasVolume = 0;
    filteredAllocated = 0;
    filteredValid = 0;
    allocatedCount = 0;
    df3Job.Reset();
    imgJob.Reset();
    histogram.Free();
    loadedName.clear();
}

void DF3FrameBase_cls::TakeVolumeOf(DF3FrameBase_cls& read)
{
    FreeVolume();
    for (int axis = 0; axis < 3; ++axis) {
        srcSize[axis] = read.srcSize[axis];
        dim[axis] = read.dim[axis];
        reduction[axis] = read.reduction[axis];
    }
    volume = std::move(read.volume);
    filtered = std::move(read.filtered);
    allocatedCount = read.allocatedCount;
    hasVolume = 1;
    filteredAllocated = 1;
    filteredValid = 0;
    usable = 1;
    memoryAge = 10;
    loadedName = fileName;
    loadedGeneration = Owner().GetDataGeneration();
    imgJob.step = read.imgJob.step;
    imgJob.total = read.imgJob.total;
    imgJob.finished = read.imgJob.finished;
    imgJob.running = 0;
    failedName.clear();
    dataChanged.store(1);
    read.FreeVolume();
}

// ---- DF3Frame_cls: voxel export ------------------------------------------

DF3Frame_cls::DF3Frame_cls(FrameOwner_cls* owner) : DF3FrameBase_cls(owner) { AttachJobs(); }

bool DF3FrameBase_cls::LoadVoxels(wxWindow* parent, bool& loadedHere)
{
    DropStaleVolume();
    loadedHere = !(hasVolume && IsBodyRead());
    if (!hasVolume && (!ReadHeader(parent) || !AllocVolume())) return false;
    if (!IsBodyRead()) ReadBodyStep(true, parent);
    // A body that could not be read completely must not be used as if it were.
    return IsBodyRead() && usable;
}

bool DF3Frame_cls::ExportDF3(const wxString& name, const uint8_t mirror[3], bool replaceExisting)
{
    bool loadedHere = false;
    bool ok = LoadVoxels(GetTopLevelWindow(), loadedHere);
    if (ok) ok = WriteDF3File(*this, name, mirror, replaceExisting);
    if (loadedHere) FreeVolume();
    return ok;
}

bool DF3Frame_cls::ExportImageSlices(const FileSequence_cls& names, wxStatusBar* statusBar)
{
    return WriteImageSlices(*this, FileSequence_cls(names), statusBar);
}
