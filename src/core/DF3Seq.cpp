#include "core/DF3Seq.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <wx/translation.h>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/DownSize.h"
#include "core/ImageReaderThreadCount.h"
#include "core/MessageBox.h"
#include "core/ReadBodyDF3.h"
#include "core/ReadBodyImgSeq.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"

namespace {

// Extensions (exact case) of the numbered images that may form one volume.
bool IsImageExtension(const wxString& extension)
{
    static const wxString kImageExtensions[] = {wxT(".bmp"), wxT(".BMP"), wxT(".png"),  wxT(".PNG"),
                                                wxT(".tif"), wxT(".TIF"), wxT(".tiff"), wxT(".TIFF")};
    for (const wxString& known : kImageExtensions)
        if (extension == known) return true;
    return false;
}

bool ReadTextLine(std::istream& stream, wxString& line)
{
    std::string bytes;
    if (!std::getline(stream, bytes)) return false;
    StripTrailingCR(bytes);
    line = DecodeLenient(bytes);
    return true;
}

// The numbers line of a sequence: exactly three blank-separated unsigned
// decimal numbers, each within 32 bits. Anything else is not the block's.
bool ParseNumbersLine(const wxString& line, uint32_t out[3])
{
    const std::string text = NarrowAscii(line.ToStdWstring());
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    };
    for (int k = 0; k < 3; ++k) {
        skipBlanks();
        const size_t start = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos == start || (pos < text.size() && text[pos] != ' ' && text[pos] != '\t')) return false;
        const std::string_view digits = std::string_view(text).substr(start, pos - start);
        if (digits.size() > 10 || (digits.size() == 10 && digits > "4294967295")) return false;
        out[k] = ParseUInt32C(digits);
    }
    skipBlanks();
    return pos == text.size();
}

// Ends the busy cursor at every answer of a blocking preparation.
class BusyGuard {
public:
    explicit BusyGuard(SlotController_cls& controller) : controller_(controller) { controller_.SetBusy(true); }
    ~BusyGuard() { controller_.SetBusy(false); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    SlotController_cls& controller_;
};

// Drops the frame's voxels but keeps the volume and filtered blocks when they
// fit the frame, so the current frame's next read needs no new memory.
void ReleaseVolume(DF3Frame_cls& frame)
{
    const uint64_t kept = frame.allocatedCount;
    const bool keep = kept != 0 && kept == frame.GetVoxelCount() && frame.volume && frame.filtered;
    VoxelBlock volume = keep ? std::move(frame.volume) : VoxelBlock();
    VoxelBlock filtered = keep ? std::move(frame.filtered) : VoxelBlock();
    frame.FreeVolume();
    if (keep) {
        frame.volume = std::move(volume);
        frame.filtered = std::move(filtered);
        frame.allocatedCount = kept;
        frame.filteredAllocated = 1;
    }
}

// The owner of a frame read before its sequence is the slot's: the slot's
// data and slot index, the chosen sequence's first slice number.
class ReadAheadOwner final : public FrameOwner_cls {
public:
    ReadAheadOwner(DF3Seq_cls& slot, uint32_t firstSlice) : slot_(slot), firstSlice_(firstSlice) {}
    int GetSlotIndex() const override { return slot_.GetSlotIndex(); }
    uint32_t GetFirstSliceNumber(int32_t) const override { return firstSlice_; }
    uint64_t GetDataGeneration() const override { return slot_.GetDataGeneration(); }

private:
    DF3Seq_cls& slot_;
    uint32_t firstSlice_;
};

} // namespace

struct DF3Seq_cls::ReadAhead {
    ReadAhead(DF3Seq_cls& slot, uint32_t firstSlice) : owner(slot, firstSlice), frame(&owner) {}
    ReadAheadOwner owner;
    DF3Frame_cls frame;
};

DF3Seq_cls::DF3Seq_cls(int32_t index, SlotController_cls* dataController, SceneTime_cls* time)
    : slotIndex(index), controller(dataController), sceneTime(time)
{
    // Copying a prototype also copies its job pointers, which the copy
    // constructor turns to the new frame; the index and next-frame link follow.
    const DF3Frame_cls prototype(this);
    for (int32_t i = 0; i < kMaxFrames; ++i) frames.emplace_back(prototype);
    for (int32_t i = 0; i < kMaxFrames; ++i) {
        DF3Frame_cls& frame = frames[static_cast<size_t>(i)];
        frame.SetFrameIndex(i);
        frame.AttachJobs();
        frame.SetNextFrame(&frames[static_cast<size_t>(std::min(i + 1, kMaxFrames - 1))]);
    }
    filterList = MakeSlotFilterList(*this);
    sequenceCount.Init(wxT("DF3SequenceNumber="), wxT("0"));
}

DF3Seq_cls::~DF3Seq_cls() = default;

SlotController_cls& DF3Seq_cls::Controller()
{
    static SlotController_cls defaults;
    return controller ? *controller : defaults;
}

// ---- what its frames ask of the slot

bool DF3Seq_cls::UsesFilteredData() { return GetVolumeDrawer().UsesFilteredData(slotIndex); }

bool DF3Seq_cls::IsFilterChanged() { return filterList->IsChanged(GetFrameIndex(-1), GetFramePhase()); }

bool DF3Seq_cls::IsTimeRemapOn() { return sceneTime->IsTimeRemapOn(); }

double DF3Seq_cls::GetFramePhase() { return sceneTime->GetDataFrame(-1) - GetFrameIndex(-1); }

const DF3FrameBase_cls* DF3Seq_cls::GetBlendPartner(int32_t frameIndex, double& weight)
{
    weight = 0.0;
    // The weight is the scene time's: it belongs to the frame shown now. A
    // frame filtered for its own sake (an export of data frames, a texture
    // made ahead) is filtered as it is.
    if (filterDataFramesAlone || !IsTimeRemapOn() || frameIndex != GetFrameIndex(-1) || frameIndex >= lastFrameIndex)
        return nullptr;
    const double phase = GetFramePhase();
    if (phase <= 0.0) return nullptr;
    DF3Frame_cls& next = frames[static_cast<size_t>(frameIndex) + 1];
    // Blending whatever happens to be held would make the frame's voxels
    // depend on what was shown before: the partner is read when it is not.
    if (!next.HoldsCurrentVoxels()) PrepareFrame(frameIndex + 1, true, true);
    if (!next.HoldsCurrentVoxels()) return nullptr;
    weight = phase;
    return &next;
}

bool DF3Seq_cls::ReadersHold(int32_t frameIndex)
{
    // Only the shown frame's products are kept; other frames are filtered
    // for their own sake (an export, a texture made ahead).
    if (frameIndex != GetFrameIndex(-1) || !filterList->HasFrameReaders()) return true;
    return readersFrame == frameIndex && readersGeneration == dataGeneration;
}

void DF3Seq_cls::ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                              bool blend, double blendWeight, const uint8_t* next)
{
    // The list hands its readers the voxels of the shown frame only.
    const DF3Frame_cls& shown = GetCurrentFrame();
    const bool toReaders = shown.volume && shown.volume.get() == input;
    filterList->ApplyFilters(output, input, sizeX, sizeY, sizeZ, blend, blendWeight, next);
    if (toReaders) {
        readersFrame = shown.frameIndex;
        readersGeneration = dataGeneration;
    }
}

// ---- frames

int32_t DF3Seq_cls::GetFrameIndex(int32_t sceneFrame)
{
    return std::min(sceneTime->GetDataFrameIndex(sceneFrame), lastFrameIndex);
}

DF3Frame_cls& DF3Seq_cls::GetFrame(int32_t i) { return frames[static_cast<size_t>(std::clamp(i, 0, kMaxFrames - 1))]; }

void DF3Seq_cls::SetLength(int32_t last)
{
    lastFrameIndex = std::clamp(last, 0, kMaxFrames - 1);
    sceneTime->SetSceneLength(lastFrameIndex);
    BuildPlayList();
}

// ---- sequences

bool DF3Seq_cls::AddFileSequence(const wxString& fileName, bool askChannel, bool noQuestion)
{
    return AddSequence(fileName, askChannel, noQuestion, true);
}

bool DF3Seq_cls::CheckFirstMember(const wxString& fileName, uint32_t startNumber) const
{
    FileSequence_cls sequence(fileName);
    if (startNumber != 0) sequence.start = static_cast<int32_t>(std::min<uint32_t>(startNumber, INT32_MAX));
    const wxString first = sequence.GetFileName(0, 0, true);
    wxString problem;
    bool readable = !HasControlCharacter(fileName);
    if (!readable) {
        problem = wxGetTranslation(wxT("A file name with a line break or another control character can not be used."));
    } else if (!CanOpenForReading(first)) {
        problem = ReadProblemOf(first);
        readable = false;
    } else if (ImageTypeOfName(first) != ImageDecoder::None) {
        // Measured only: the pixels are decoded once, on reader threads,
        // when the first frame is read (FirstFrameFits).
        readable = ImageMeasures(first, &problem);
        if (!readable && problem.empty()) problem = wxGetTranslation(wxT("is no image this program can read"));
    } else {
        readable = DF3FileFitsItsHeader(first, problem);
    }
    if (!readable)
        ShowMessageBox(GetTopLevelWindow(), first + wxT("\n") + problem, wxGetTranslation(wxT("Open Error")));
    return readable;
}

bool DF3Seq_cls::AddSequence(const wxString& fileName, bool askChannel, bool noQuestion, bool rescaleKeys)
{
    SequenceChoice choice;
    return ChooseFileSequence(fileName, askChannel, noQuestion, startNumberOverride, firstSliceNumber, choice) &&
           AddChosenSequence(choice, rescaleKeys);
}

bool DF3Seq_cls::ChooseFileSequence(const wxString& fileName, bool askChannel, bool noQuestion, uint32_t startNumber,
                                    uint32_t firstSlice, SequenceChoice& choice)
{
    if (HasControlCharacter(fileName)) {
        ShowMessageBox(GetTopLevelWindow(),
                       fileName + wxT("\n") +
                           wxGetTranslation(wxT("A file name with a line break or another control character can "
                                                "not be used.")),
                       wxGetTranslation(wxT("Open Error")));
        return false;
    }
    FileSequence_cls sequence;
    sequence.SetFileName(fileName);
    // The first number is written with "%d" and read back as unsigned: it
    // stays within both.
    if (startNumber != 0) sequence.start = static_cast<int32_t>(std::min<uint32_t>(startNumber, INT32_MAX));
    sequence.secondNumber = firstSlice;
    sequence.count = 0;
    // Set before the question so that it names the channel that will be read.
    if (!askChannel) sequence.channel = nextChannel;

    bool oneImageEach = false;
    if (IsImageExtension(sequence.GetExtension())) {
        const wxString first = sequence.GetFileName(0, 0, true);
        const wxString second = sequence.GetFileName(1, 0, true);
        if (PathParts_cls(first).GetPart(3) == PathParts_cls(second).GetPart(3)) {
            wxString text = first + wxT("\n");
            if (!askChannel)
                text += wxGetTranslation(wxT("Reading Channnel: ")) + sequence.GetChannelName() + wxT("\n");
            if (!noQuestion) {
                // A stack read from another slice than the chosen file says
                // so before the user takes it, naming the slice it starts at.
                if (firstSlice != 0)
                    text += wxString::Format(wxGetTranslation(wxT("As one volume its slices start at slice %u: %s")),
                                             firstSlice,
                                             FileSequence_cls(sequence.GetFileName(0, 0, false)).GetFileName(firstSlice)) +
                            wxT("\n");
                text += wxGetTranslation(wxT("Read ImgSequence for 1 data snap.")) + wxT("\n") +
                        wxGetTranslation(wxT("Yes: the images are the slices of one volume.\n"
                                             "No: each image is a frame of its own."));
                if (AskYesNo(Controller().GetMainWindow(), wxGetTranslation(wxT("Query")), text)) sequence.count = 1;
            }
            oneImageEach = sequence.count == 0;
        }
        if (askChannel && !GetSlotDialogs().AskChannel(sequence.channel)) return false;
    }

    if (sequence.count == 0) sequence.CalcMaxOffset();
    sequence.prefix = EscapeBackslashes(sequence.prefix);
    if (sequence.count <= 0) return false;
    choice.sequence = sequence;
    choice.oneImageEach = oneImageEach;
    return true;
}

bool DF3Seq_cls::AddChosenSequence(const SequenceChoice& choice, bool rescaleKeys)
{
    if (choice.sequence.count <= 0) return false;
    // Data added to a slot that keeps a project's unread block go after it.
    if (!unreadNames.empty())
        namedBlock.push_back({{static_cast<uint32_t>(choice.sequence.start), choice.sequence.channel,
                               choice.sequence.secondNumber},
                              choice.sequence.GetName()});
    sequences.push_back(choice.sequence);
    imagePerFrame.push_back(choice.oneImageEach ? 1 : 0);
    const int32_t old = lastFrameIndex;
    int64_t frameCount = 0;
    for (const FileSequence_cls& each : sequences) frameCount += std::max(each.count, 0);
    if (frameCount > kMaxFrames) {
        ShowMessageBox(GetTopLevelWindow(),
                       wxString::Format(wxGetTranslation(wxT("%lld files: a slot holds %d frames, the files after "
                                                             "frame %d are not used.")),
                                        static_cast<long long>(frameCount), kMaxFrames, kMaxFrames - 1),
                       wxGetTranslation(wxT("Too many files")));
        frameCount = kMaxFrames;
    }
    const int32_t total = static_cast<int32_t>(frameCount) - 1;
    AdvanceDataGeneration();
    SetLength(total);
    if (rescaleKeys && Controller().GetAppendType() == 1 && old != 0) RescaleAllKeyTimes(old, total);
    sceneTime->ResetAreas(total);
    sceneTime->Update(false);
    return true;
}

void DF3Seq_cls::AssignFrames()
{
    int32_t k = 0;
    for (size_t n = 0; n < sequences.size(); ++n) {
        const FileSequence_cls& sequence = sequences[n];
        // A frame of one image has no slice pattern: it is not the first
        // slice of a stack of the images after it.
        const bool single = n < imagePerFrame.size() && imagePerFrame[n] != 0;
        for (int32_t i = 0; i < sequence.count && k < kMaxFrames; ++i, ++k) {
            DF3Frame_cls& frame = frames[static_cast<size_t>(k)];
            frame.SetSource(sequence.GetFileName(i, 0, true), single ? wxString() : sequence.GetFileName(i, 0, false),
                            static_cast<int32_t>(sequence.channel));
            frame.usable = 1;
        }
    }
    // The first frame of the sequence added last, read whole before the
    // slot changed, takes that volume.
    if (std::unique_ptr<ReadAhead> read = std::move(readAhead); read && !sequences.empty()) {
        int64_t start = 0;
        for (size_t n = 0; n + 1 < sequences.size(); ++n) start += std::max(sequences[n].count, 0);
        DF3Frame_cls& first = frames[static_cast<size_t>(std::min<int64_t>(start, kMaxFrames - 1))];
        const bool same = start < kMaxFrames && first.GetFileName() == read->frame.GetFileName() &&
                          first.GetSourcePattern() == read->frame.GetSourcePattern() &&
                          first.imgJob.channel == read->frame.imgJob.channel;
        bool sameReduction = true;
        for (int axis = 0; axis < 3; ++axis) sameReduction = sameReduction && read->frame.reduction[axis] == GetSourceReduction(axis);
        const DF3Frame_cls& whole = read->frame;
        if (same && sameReduction && whole.HasVolume() && whole.volume && whole.IsBodyRead() &&
            whole.allocatedCount == whole.GetVoxelCount()) {
            if (first.HasTextureNames() || first.HasTextures() || first.IsGeneratingTextures())
                FreeFrame(static_cast<int32_t>(start), 1, false);
            first.TakeVolumeOf(read->frame);
        }
    }
    // The frames past the data hold what was read before into them (voxels,
    // copies, textures, sizes, a failure): nothing reads them again, and an
    // empty slot's frame 0 is shown as it is, so it all goes now.
    for (int32_t i = k; i < kMaxFrames; ++i) {
        DF3Frame_cls& frame = frames[static_cast<size_t>(i)];
        if (frame.HasVolume() || frame.HasXY() || frame.HasTextureNames() || frame.HasTextures() ||
            frame.IsGeneratingTextures())
            FreeFrame(i, 255, false);
        frame.SetSource(wxString(), wxString(), 0);
        frame.usable = 1;
        frame.failedName.clear();
    }
}

uint32_t DF3Seq_cls::GetFirstSliceNumber(int32_t frameIndex) const
{
    int64_t end = 0;
    for (const FileSequence_cls& sequence : sequences) {
        end += std::max(sequence.count, 0);
        if (frameIndex < end) return sequence.secondNumber;
    }
    return 0;
}

void DF3Seq_cls::Clear()
{
    for (int32_t i = 0; i <= lastFrameIndex; ++i) frames[static_cast<size_t>(i)].SetSource(wxString(), wxString(), 0);
    sequences.clear();
    imagePerFrame.clear();
    namedBlock.clear();
    unreadNames.clear();
    lastFrameIndex = 0;
    AdvanceDataGeneration();
}

// ---- preparation and freeing

int DF3Seq_cls::PrepareFrame(int32_t f, bool blocking, bool withoutTextures)
{
    f = std::clamp(f, 0, lastFrameIndex);
    DF3Frame_cls& frame = frames[static_cast<size_t>(f)];
    if (frame.GetFileName().empty() || !frame.IsUsable() || Controller().IsQuickShow()) return 2;
    // A frame freed since it failed (and so usable again) fails as before
    // while nothing changed: it is neither read nor reported again.
    if (frame.FailedBeforeAsItIs()) {
        frame.usable = 0;
        return 2;
    }
    const auto failed = [&frame] {
        frame.NoteFailedPreparation();
        return 1;
    };

    std::unique_ptr<BusyGuard> busy;
    if (blocking && !frame.HasVolume()) busy = std::make_unique<BusyGuard>(Controller());
    wxWindow* parent = GetTopLevelWindow();

    frame.DropStaleVolume();
    if (!frame.HasVolume()) {
        if (!frame.ReadHeader(parent) || !frame.AllocVolume()) return failed();
        if (!blocking) return 1;
    }
    if (frame.ReadBodyStep(blocking, parent)) {
        if (!blocking) return 1;
    } else if (!frame.IsUsable()) {
        return failed();
    }

    const FrameTextureBackend_cls* backend = GetFrameTextureBackend();
    if (!(backend && backend->Uses3DTexture())) {
        if (!frame.HasXY()) {
            // Without the copies no slice texture could be made; the frame is failed.
            if (!frame.AllocXY()) return failed();
            if (!blocking) return 1;
        }
        if (!frame.IsXYFinished()) {
            frame.ConstructXY(blocking);
            if (!blocking) return 1;
        }
    }
    if (withoutTextures) return 2;
    // Until a view can lend its OpenGL context the frame is as far as it can
    // get; asking again at every idle event would keep the program busy.
    if (backend && !backend->CanMakeTextures()) return 2;

    const bool current = f == GetFrameIndex(-1);
    if (frame.IsDataChanged() || frame.IsDeletingTextures()) {
        frame.DeleteTexturesStep(blocking, current);
        if (!blocking) return 1;
    }
    if (!frame.HasTextures()) {
        frame.GenTexturesStep(blocking, current);
        if (!blocking) return 1;
    }
    if (!frame.IsUploadDone()) {
        if (!frame.UploadTexturesStep(blocking)) return 0;
        if (!blocking) return 3;
    }
    return 2;
}

void DF3Seq_cls::FreeFrame(int32_t f, uint32_t flags, bool keepCurrent)
{
    DF3Frame_cls& frame = GetFrame(f);
    const bool current = frame.frameIndex == GetFrameIndex(-1);
    if (frame.HasTextureNames() || frame.HasTextures() || frame.IsGeneratingTextures())
        frame.DeleteTexturesStep(true, current);
    frame.filteredValid = 0;
    if (flags & 2) {
        if (frame.HasXY()) frame.FreeXY();
        if (frame.HasVolume()) {
            if (keepCurrent && current)
                ReleaseVolume(frame);
            else
                frame.FreeVolume();
        }
        frame.usable = 1;
    }
}

void DF3Seq_cls::FreeAllFrames(uint32_t flags, bool keepCurrent)
{
    for (int32_t i = 0; i <= lastFrameIndex; ++i) FreeFrame(i, flags, keepCurrent);
    // The voxels are read again from the files, which may have changed.
    if (flags & 2) AdvanceDataGeneration();
}

void DF3Seq_cls::InvalidateFrames()
{
    for (int32_t i = 0; i <= lastFrameIndex; ++i) frames[static_cast<size_t>(i)].SetStale();
    AdvanceDataGeneration();
}

// ---- sizes and POV-Ray scale

uint32_t DF3Seq_cls::GetDim(int axis)
{
    // The shown frame's own file first: what is drawn and written is of it,
    // and the frames of an appended sequence may have other sizes.
    if (const uint32_t shown = GetCurrentFrame().GetDataDim(axis)) return shown;
    for (int32_t i = 0; i <= lastFrameIndex; ++i) {
        const uint32_t size = frames[static_cast<size_t>(i)].GetDataDim(axis);
        if (size != 0) return size;
    }
    return 0;
}

float DF3Seq_cls::GetVoxelScale(int axis, bool on)
{
    if (!on) return 1.0f;
    DF3Frame_cls& frame = GetCurrentFrame();
    uint32_t n = frame.GetDataDim(axis);
    if (n == 0 && !frame.GetFileName().empty()) {
        // A query, not a read the user asked for: no message. A header that
        // cannot be read leaves the sizes of what the frame held before.
        if (frame.ReadHeader(nullptr, true))
            n = static_cast<uint32_t>(std::max(frame.srcSize[axis], 0)) / GetSourceReduction(axis);
    }
    // One voxel (or none) spans no voxel distance; the box is not stretched.
    if (n <= 1) return 1.0f;
    return static_cast<float>(n) / static_cast<float>(n - 1);
}

wxString DF3Seq_cls::GetPovStrVoxelScale(bool on)
{
    const std::string text = FormatC("<%g,%g,%g>", GetVoxelScale(0, on), GetVoxelScale(1, on), GetVoxelScale(2, on));
    return wxString::FromAscii(text.c_str());
}

// ---- showing

int32_t DF3Seq_cls::FindNearestReadyFrame()
{
    const int32_t c = sceneTime->GetCurrentFrame();
    for (int32_t s = c; s >= 0; --s) {
        const int32_t d = GetFrameIndex(s);
        if (frames[static_cast<size_t>(d)].IsUploadDone()) return d;
    }
    for (int32_t s = c; s <= sceneTime->GetSceneLength(); ++s) {
        const int32_t d = GetFrameIndex(s);
        if (frames[static_cast<size_t>(d)].IsUploadDone()) return d;
    }
    return GetFrameIndex(-1);
}

bool DF3Seq_cls::DrawVolume(const VolumeDrawArgs& args)
{
    SlotController_cls& dataController = Controller();
    const int32_t f = dataController.IsQuickShow() ? FindNearestReadyFrame() : GetFrameIndex(-1);
    std::vector<DF3Frame_cls*> drawFrames;
    std::vector<double> weights;
    dataController.CollectDrawFrames(*this, f, drawFrames, weights);
    const size_t g = std::min(drawFrames.size(), weights.size());
    if (g == 0) return false;

    layerAlphas.assign(g, 0.0);
    const double baseAlpha = dataController.GetBaseAlpha(sceneTime->GetTime(-1));
    for (size_t i = 0; i < g; ++i) {
        // With one entry it is this slot's; with all four listed, entry i is slot i's.
        const wxString name = g == 1 ? GetCurrentFileName()
                                     : dataController.GetSlotCurrentFileName(static_cast<int32_t>(i));
        layerAlphas[i] = name.empty() ? 0.0 : baseAlpha * layerWeight * weights[i];
    }
    GetVolumeDrawer().SetVolumeDrawExtent(args.extent);
    DF3Frame_cls& frame = frames[static_cast<size_t>(f)];
    if (!frame.HasVolume()) return false;
    VolumeDrawArgs withFrames = args;
    withFrames.frames = &drawFrames;
    GetVolumeDrawer().DrawVolumeAxis(frame, withFrames, layerAlphas);
    return true;
}

namespace {

// RGBA textures carry the colour map's colours themselves; slice stacks are
// alpha images whatever the format setting, so they draw a map in layers.
bool DrawsRGBATextures(VolumeDrawer_cls& drawer)
{
    const FrameTextureBackend_cls* backend = GetFrameTextureBackend();
    return drawer.GetTextureType() == 2 && (!backend || backend->Uses3DTexture());
}

} // namespace

int32_t DF3Seq_cls::GetColorLayerCount()
{
    VolumeDrawer_cls& drawer = GetVolumeDrawer();
    if (DrawsRGBATextures(drawer)) return 1;
    const int32_t mode = filterList->GetVolumeColorMode();
    if (mode < 0) return 0;
    if (mode == 0) return 1;
    return drawer.GetLayerCount(mode);
}

void DF3Seq_cls::SetColorLayer(int32_t n)
{
    VolumeDrawer_cls& drawer = GetVolumeDrawer();
    const int32_t mode = filterList->GetVolumeColorMode();
    if (mode < 0) {
        layerColour[0] = layerColour[1] = layerColour[2] = 1.0f;
        layerWeight = 1.0f;
        return;
    }
    if (mode == 0) {
        for (int c = 0; c < 3; ++c) layerColour[c] = filterList->GetVolumeMonoColor(c);
    } else {
        drawer.GetLayerColor(layerColour, n, mode);
    }
    layerWeight = drawer.GetLayerAlpha(n, mode);
    if (DrawsRGBATextures(drawer) && mode > 0) layerWeight *= 2.0f;
}

void DF3Seq_cls::BuildPlayList()
{
    playList.assign(static_cast<size_t>(lastFrameIndex) + 1, 0);
    const int32_t stride = sceneTime->GetStep();
    const int32_t length = sceneTime->GetSceneLength();
    for (int64_t t = 0; t <= length; t += stride) playList[static_cast<size_t>(GetFrameIndex(static_cast<int32_t>(t)))] = 1;
}

// ---- project text

wxString DF3Seq_cls::ToConfigText()
{
    if (!unreadNames.empty()) {
        // Written back as read: the data may be there again at the next open.
        sequenceCount.value = static_cast<uint32_t>(namedBlock.size());
        wxString text = sequenceCount.ToLine();
        for (const NamedSequence& sequence : namedBlock) {
            text += wxString::FromAscii(
                FormatC("%u %u %u\n", sequence.numbers[0], sequence.numbers[1], sequence.numbers[2]).c_str());
            text += sequence.name + wxT("\n");
        }
        return text;
    }
    sequenceCount.value = static_cast<uint32_t>(sequences.size());
    wxString text = sequenceCount.ToLine();
    for (const FileSequence_cls& sequence : sequences) {
        text += wxString::FromAscii(FormatC("%d %u %u\n", sequence.start, sequence.channel, sequence.secondNumber).c_str());
        text += sequence.GetName() + wxT("\n");
    }
    return text;
}

void DF3Seq_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (!sequenceCount.Parse(line.ToStdWstring())) return;
    Clear();
    wxString numbers;
    wxString name;
    std::vector<NamedSequence> named;
    std::vector<wxString> unread;
    for (uint32_t i = 0; i < sequenceCount.value; ++i) {
        const std::streampos start = stream.tellg();
        // A truncated block ends at end of file.
        if (!ReadTextLine(stream, numbers)) break;
        uint32_t fields[3] = {0, 0, 0};
        if (!ParseNumbersLine(numbers, fields)) {
            // A damaged count: the line belongs to the other readers.
            stream.clear();
            if (start != std::streampos(-1)) stream.seekg(start);
            break;
        }
        if (!ReadTextLine(stream, name)) break;
        startNumberOverride = fields[0];
        nextChannel = fields[1];
        firstSliceNumber = fields[2];
        named.push_back({{fields[0], fields[1], fields[2]}, name});
        // The stored key times already refer to the stored length.
        if (!AddSequence(name, false, false, false)) unread.push_back(name);
    }
    nextChannel = 0;
    AssignFrames();
    if (!unread.empty()) {
        namedBlock = std::move(named);
        unreadNames = std::move(unread);
    }
}

bool DF3Seq_cls::FirstFrameFits(const SequenceChoice& choice)
{
    readAhead.reset();
    const FileSequence_cls& sequence = choice.sequence;
    auto read = std::make_unique<ReadAhead>(*this, sequence.secondNumber);
    DF3Frame_cls& trial = read->frame;
    trial.SetSource(sequence.GetFileName(0, 0, true), choice.oneImageEach ? wxString() : sequence.GetFileName(0, 0, false),
                    static_cast<int32_t>(sequence.channel));
    // A header that cannot be read is told when the frame is read.
    if (!trial.ReadHeader(GetTopLevelWindow(), true)) return true;
    // Untouched blocks cost address space only, and go back to the cache
    // the frame's own allocation takes them from.
    if (!trial.AllocVolume()) return false;
    // A DF3 body is read in steps of the slot's preparation; a picture is
    // one decode that no step can split.
    if (trial.sourceKind != 1) return true;
    std::atomic<uint64_t> rowsDone{0};
    std::atomic<bool> stop{false}, done{false};
    wxString failure;
    bool whole = false;
    const uint64_t rows = static_cast<uint64_t>(std::max(trial.srcSize[1], 1)) * std::max<uint32_t>(trial.dim[2], 1);
    const int threads = GetImageReaderThreadCount();
    std::thread worker;
    try {
        worker = std::thread([&] {
            whole = trial.imgJob.ReadAllQuietly(threads, rowsDone, stop, failure);
            done.store(true);
        });
    } catch (const std::system_error&) {
        FatalErrorExit(GetTopLevelWindow(), "Error!", "Can't create thread");
    }
    GetSlotDialogs().WaitForWork(
        wxString::Format(wxGetTranslation(wxT("Reading %s")), trial.GetFileName()), [&] { return done.load(); },
        [&] { return static_cast<int>(std::min<uint64_t>(rowsDone.load() * 100 / rows, 100)); }, stop);
    worker.join();
    if (!whole) {
        trial.FreeVolume();
        if (!failure.empty()) ShowMessageBox(GetTopLevelWindow(), failure, wxGetTranslation(wxT("Open Error")));
        return false;
    }
    readAhead = std::move(read);
    return true;
}
