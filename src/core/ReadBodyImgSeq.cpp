#include "core/ReadBodyImgSeq.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>
#include <system_error>
#include <vector>

#include <wx/translation.h>

#include "core/DF3Frame.h"
#include "core/ImageFile.h"
#include "core/ImageReaderThreadCount.h"
#include "core/MessageBox.h"
#include "core/UserPresenter.h"
#include "platform/Clock.h"

namespace {

constexpr int kThreadPollMs = 3;

enum class SliceResult { Ok, NoDecoder, CannotOpen, NoMemory, Refused, WrongSize, Stopped };

// Where one decoded slice goes: the volume, the source sizes every image must
// have, the effective sizes and the sampling steps across x and y.
struct SliceTarget {
    uint8_t* volume;
    uint64_t sourceX, sourceY;
    uint64_t sizeX, sizeY;
    uint64_t stepX, stepY;
    int channel;
    // Rows decoded so far, counted for a progress box, and a request to stop
    // decoding; null where nobody waits on them.
    std::atomic<uint64_t>* rowsDone = nullptr;
    const std::atomic<bool>* stop = nullptr;
};

SliceTarget TargetOf(DF3Frame_cls& frame, int channel, std::atomic<uint64_t>* rowsDone = nullptr,
                     const std::atomic<bool>* stop = nullptr)
{
    return {frame.volume.get(),
            static_cast<uint32_t>(frame.srcSize[0]),
            static_cast<uint32_t>(frame.srcSize[1]),
            frame.dim[0],
            frame.dim[1],
            frame.reduction[0],
            frame.reduction[1],
            channel,
            rowsDone,
            stop};
}

ImageFormat SliceFormatOf(ImageDecoder decoder)
{
    switch (decoder) {
    case ImageDecoder::Bmp: return ImageFormat::Bmp;
    case ImageDecoder::Png: return ImageFormat::Png;
    default: return ImageFormat::Tiff;
    }
}

// Every Step-th sample from `in` on, `count` of them.
template <uint64_t Step>
void TakeEvery(const uint8_t* in, uint8_t* out, uint64_t count)
{
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4, in += 4 * Step) {
        out[i] = in[0];
        out[i + 1] = in[Step];
        out[i + 2] = in[2 * Step];
        out[i + 3] = in[3 * Step];
    }
    for (; i < count; ++i, in += Step) out[i] = *in;
}

// One slice's rows straight into its slice of the volume: the channel read
// (a grey picture's one sample for every channel), sampled at every
// stepX-th pixel of every stepY-th row. A picture of another size than the
// stack's is refused before a row is decoded.
class SliceRows final : public ImageRowTarget {
public:
    SliceRows(const SliceTarget& target, uint64_t z) : target_(target), z_(z) {}

    bool Begin(uint32_t width, uint32_t height, int channels, bool bottomUp) override
    {
        width_ = width;
        height_ = height;
        if (target_.volume && (width != target_.sourceX || height != target_.sourceY)) {
            wrongSize_ = true;
            return false;
        }
        channels_ = static_cast<uint64_t>(channels);
        sample_ = channels >= 3 ? static_cast<uint64_t>(target_.channel) : 0;
        bottomUp_ = bottomUp;
        return true;
    }

    bool Row(uint32_t y, const uint8_t* samples) override
    {
        if (target_.rowsDone) target_.rowsDone->fetch_add(1, std::memory_order_relaxed);
        if (target_.stop && target_.stop->load(std::memory_order_relaxed)) {
            stopped_ = true;
            return false;
        }
        if (!target_.volume) return true;
        const uint64_t row = bottomUp_ ? height_ - 1 - uint64_t{y} : y;
        if (row % target_.stepY != 0 || row / target_.stepY >= target_.sizeY) return true;
        uint8_t* out = target_.volume + (z_ * target_.sizeY + row / target_.stepY) * target_.sizeX;
        const uint64_t step = target_.stepX * channels_;
        const uint8_t* in = samples + sample_;
        // One channel of RGB rows is the common case: a stride the compiler
        // knows, four samples a turn.
        switch (step) {
        case 1: std::memcpy(out, in, target_.sizeX); break;
        case 2: TakeEvery<2>(in, out, target_.sizeX); break;
        case 3: TakeEvery<3>(in, out, target_.sizeX); break;
        case 4: TakeEvery<4>(in, out, target_.sizeX); break;
        default:
            for (uint64_t i = 0; i < target_.sizeX; ++i, in += step) out[i] = *in;
            break;
        }
        return true;
    }

    bool WrongSize() const { return wrongSize_; }
    bool Stopped() const { return stopped_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }

private:
    const SliceTarget& target_;
    uint64_t z_;
    uint32_t width_ = 0, height_ = 0;
    uint64_t channels_ = 3, sample_ = 0;
    bool bottomUp_ = false;
    bool wrongSize_ = false;
    bool stopped_ = false;
};

// Decodes slice image `name` into its rows target. `problem` gets the
// refusal's text for SliceResult::Refused.
SliceResult DecodeSlice(const wxString& name, ImageDecoder decoder, SliceRows& rows, wxString& problem)
{
    problem.clear();
    if (decoder == ImageDecoder::None) return SliceResult::NoDecoder;
    // The file is read whole and decoded from that buffer (ImageFile.h): a
    // pipe is never opened, and a read past the end ends at once.
    std::string bytes;
    // A file the memory cannot hold is no file that cannot be opened.
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(name.fn_str().data(), error);
    try {
        if (!error) bytes.reserve(static_cast<size_t>(fileBytes));
    } catch (const std::exception&) {
        return SliceResult::NoMemory;
    }
    if (!ReadImageFileBytes(name, bytes) || bytes.empty()) return SliceResult::CannotOpen;
    const ImageCheck check = DecodeImageRows(bytes, SliceFormatOf(decoder), &rows);
    if (check.verdict == ImageVerdict::Decoded) return SliceResult::Ok;
    if (rows.Stopped()) return SliceResult::Stopped;
    if (rows.WrongSize()) return SliceResult::WrongSize;
    problem = ImageRefusalText(check, bytes.size());
    return problem.empty() ? SliceResult::CannotOpen : SliceResult::Refused;
}

// Decodes slice image `name` into effective slice z of the target. Called by
// the GUI thread and by reader threads alike; it touches nothing but its own
// slice of the volume.
SliceResult ReadSliceInto(const wxString& name, ImageDecoder decoder, const SliceTarget& target, uint64_t z,
                          wxString& problem)
{
    SliceRows rows(target, z);
    return DecodeSlice(name, decoder, rows, problem);
}

wxString SliceErrorText(const wxString& name, SliceResult result, const wxString& problem)
{
    if (result == SliceResult::Refused) return name + wxT("\n") + problem;
    if (result == SliceResult::NoMemory)
        return name + wxT("\n") + wxGetTranslation(wxT("There is not enough memory to read it."));
    return result == SliceResult::WrongSize ? name + wxGetTranslation(wxT(" differs in size from the first slice"))
                                            : name + CannotOpenText(name);
}

// The single-slice path reports without a parent window; a decoder missing
// for the extension is no reportable failure of its own.
bool ReportSliceResult(const wxString& name, SliceResult result, const wxString& problem)
{
    if (result == SliceResult::Ok) return true;
    if (result != SliceResult::NoDecoder)
        ShowMessageBox(nullptr, SliceErrorText(name, result, problem), wxGetTranslation(wxT("read error thread")));
    return false;
}

// The names of a frame's slices. A frame without a source pattern is its one
// image: a sequence without a number field names that file for every index.
FileSequence_cls SlicesOf(const DF3FrameBase_cls& frame)
{
    if (!frame.GetSourcePattern().empty()) return FileSequence_cls(frame.GetSourcePattern());
    FileSequence_cls single;
    single.name = single.pattern = frame.GetFileName();
    single.extension = PathParts_cls(single.name).extension;
    return single;
}

} // namespace

ImageDecoder ImageTypeOfName(const wxString& fileName)
{
    const wxString extension = PathParts_cls(fileName).extension;
    if (extension == wxT(".bmp") || extension == wxT(".BMP")) return ImageDecoder::Bmp;
    if (extension == wxT(".png") || extension == wxT(".PNG")) return ImageDecoder::Png;
    if (extension == wxT(".tif") || extension == wxT(".tiff") || extension == wxT(".TIF") ||
        extension == wxT(".TIFF"))
        return ImageDecoder::Tiff;
    return ImageDecoder::None;
}

namespace {

// The image's size as its own decoder reads it from the header, and what the
// check finds against the claim, without a pixel decoded: the pixels are
// decoded once, into the volume.
bool MeasuresWithSize(const wxString& fileName, ImageDecoder decoder, wxString* problem, uint32_t& width,
                      uint32_t& height)
{
    if (problem) problem->clear();
    width = height = 0;
    if (decoder == ImageDecoder::None) return false;
    std::string bytes;
    if (!ReadImageFileBytes(fileName, bytes) || bytes.empty()) return false;
    const ImageCheck check = DecodeImageRows(bytes, SliceFormatOf(decoder), nullptr);
    if (check.verdict != ImageVerdict::Decoded || check.claim.width > UINT32_MAX || check.claim.height > UINT32_MAX) {
        if (problem) *problem = ImageRefusalText(check, bytes.size());
        return false;
    }
    width = static_cast<uint32_t>(check.claim.width);
    height = static_cast<uint32_t>(check.claim.height);
    return true;
}

// Decodes the image whole, keeping none of its rows; its size when it decodes.
bool DecodesWithSize(const wxString& fileName, ImageDecoder decoder, wxString* problem, uint32_t& width,
                     uint32_t& height)
{
    const SliceTarget nowhere{};
    SliceRows rows(nowhere, 0);
    wxString text;
    const SliceResult result = DecodeSlice(fileName, decoder, rows, text);
    if (problem) *problem = text;
    width = rows.Width();
    height = rows.Height();
    return result == SliceResult::Ok;
}

} // namespace

bool ImageDecodes(const wxString& fileName, wxString* problem)
{
    uint32_t width = 0, height = 0;
    return DecodesWithSize(fileName, ImageTypeOfName(fileName), problem, width, height);
}

bool ImageMeasures(const wxString& fileName, wxString* problem)
{
    uint32_t width = 0, height = 0;
    return MeasuresWithSize(fileName, ImageTypeOfName(fileName), problem, width, height);
}

bool ReadBodyImgSeq_cls::ReadHeader(wxWindow* parent, bool quiet)
{
    DF3Frame_cls& target = *frame;
    const FileSequence_cls slices = SlicesOf(target);
    const uint32_t firstSlice = target.Owner().GetFirstSliceNumber(target.frameIndex);

    int32_t sliceCount = 0;
    if (FileSequence_cls::CountNumberFields(slices.GetPattern()) == 0) {
        // Without a number every slice would have the same name; counting
        // them would never end. Such a stack is its one image.
        sliceCount = CanOpenForReading(slices.GetFileName(0)) ? 1 : 0;
    } else {
        while (sliceCount < INT32_MAX &&
               CanOpenForReading(slices.GetFileName(int64_t{firstSlice} + sliceCount, 0, true)))
            ++sliceCount;
    }
    target.srcSize[2] = sliceCount;

    wxString problem;
    const wxString name = target.GetFileName();
    uint32_t width = 0, height = 0;
    if (!MeasuresWithSize(name, ImageTypeOfName(slices.GetFileName(0, 0, true)), &problem, width, height)) {
        if (!quiet)
            ShowMessageBox(parent, problem.empty() ? name + CannotOpenText(name) : name + wxT("\n") + problem,
                           wxGetTranslation(wxT("read error Header Info Image")));
        return false;
    }
    target.srcSize[0] = static_cast<int32_t>(width);
    target.srcSize[1] = static_cast<int32_t>(height);
    return true;
}

bool ReadBodyImgSeq_cls::ReadBody(bool blocking, wxWindow* parent)
{
    DF3Frame_cls& target = *frame;
    const int threadCount = GetImageReaderThreadCount();
    Start(target.dim[2]);
    target.memoryAge = 10;
    const uint32_t firstSlice = target.Owner().GetFirstSliceNumber(target.frameIndex);

    // Reading into a volume that was never allocated, or allocated for other
    // sizes, would write outside it.
    if (!target.volume || target.allocatedCount != target.GetVoxelCount()) return false;

    const bool reduced = target.reduction[0] > 1 || target.reduction[1] > 1 || target.reduction[2] > 1;
    if (!reduced && threadCount > 1) {
        if (!IsDone()) {
            if (!ReadAllThreaded(parent, firstSlice, threadCount)) return false;
            step = total;
        }
    } else {
        for (uint32_t s = step; s < total;) {
            if (!(reduced ? ReadSliceReduced(s, firstSlice) : ReadSlice(s, firstSlice))) return false;
            step = ++s;
            if (IsTimeUp(blocking)) break;
        }
    }

    if (IsDone()) {
        Finish();
        target.dataChanged.store(1);
    }
    return true;
}

bool ReadBodyImgSeq_cls::ReadSlice(uint32_t z, uint32_t firstSlice)
{
    const FileSequence_cls slices = SlicesOf(*frame);
    const wxString name = slices.GetFileName(int64_t{firstSlice} + z, 0, true);
    wxString problem;
    const SliceResult result = ReadSliceInto(name, ImageTypeOfName(name), TargetOf(*frame, GetChannel()), z, problem);
    return ReportSliceResult(name, result, problem);
}

bool ReadBodyImgSeq_cls::ReadSliceReduced(uint32_t z, uint32_t firstSlice)
{
    const FileSequence_cls slices = SlicesOf(*frame);
    const wxString name = slices.GetFileName(int64_t{firstSlice} + int64_t{z} * frame->reduction[2], 0, true);
    wxString problem;
    const SliceResult result = ReadSliceInto(name, ImageTypeOfName(name), TargetOf(*frame, GetChannel()), z, problem);
    return ReportSliceResult(name, result, problem);
}

bool ReadBodyImgSeq_cls::ReadAllQuietly(int threadCount, std::atomic<uint64_t>& rowsDone, const std::atomic<bool>& stop,
                                        wxString& failure)
{
    failure.clear();
    DF3Frame_cls& target = *frame;
    if (!target.volume || target.allocatedCount != target.GetVoxelCount()) return false;
    const FileSequence_cls slices = SlicesOf(target);
    const ImageDecoder decoder = ImageTypeOfName(slices.GetFileName(0, 0, true));
    if (decoder == ImageDecoder::None) return false;
    const uint32_t firstSlice = target.Owner().GetFirstSliceNumber(target.frameIndex);
    const uint32_t sliceCount = target.dim[2];
    const int threads = static_cast<int>(std::clamp<uint32_t>(static_cast<uint32_t>(std::max(threadCount, 1)), 1,
                                                              std::max<uint32_t>(sliceCount, 1)));
    const uint32_t perThread = sliceCount / static_cast<uint32_t>(threads);
    std::unique_ptr<std::atomic<uint8_t>[]> doneFlags(new std::atomic<uint8_t>[threads]);
    std::vector<std::unique_ptr<ThreadReaderOneImage>> readers;
    for (int t = 0; t < threads; ++t) {
        const uint32_t firstZ = perThread * static_cast<uint32_t>(t);
        const uint32_t endZ = t == threads - 1 ? sliceCount : perThread * static_cast<uint32_t>(t + 1);
        doneFlags[t].store(0);
        readers.push_back(std::make_unique<ThreadReaderOneImage>());
        readers.back()->Quietly(&rowsDone, &stop);
        readers.back()->Init(&doneFlags[t], this, nullptr, firstZ, endZ, firstSlice, decoder, slices);
    }
    bool ok = true;
    for (auto& reader : readers) {
        reader->Wait();
        ok = ok && !reader->Failed();
        if (failure.empty()) failure = reader->FailureText();
    }
    // A stop asked for is no failure to tell.
    if (stop.load()) failure.clear();
    if (!ok) return false;
    Start(target.dim[2]);
    step = total;
    Finish();
    target.memoryAge = 10;
    target.dataChanged.store(1);
    return true;
}

bool ReadBodyImgSeq_cls::ReadAllThreaded(wxWindow* parent, uint32_t firstSlice, int threadCount)
{
    const FileSequence_cls slices = SlicesOf(*frame);
    const ImageDecoder decoder = ImageTypeOfName(slices.GetFileName(0, 0, true));
    if (decoder == ImageDecoder::None || threadCount < 1) return false;

    const uint32_t sliceCount = frame->dim[2];
    const uint32_t perThread = sliceCount / static_cast<uint32_t>(threadCount);
    std::unique_ptr<std::atomic<uint8_t>[]> doneFlags(new std::atomic<uint8_t>[threadCount]);
    std::vector<std::unique_ptr<ThreadReaderOneImage>> readers;
    for (int t = 0; t < threadCount; ++t) {
        const uint32_t firstZ = perThread * static_cast<uint32_t>(t);
        const uint32_t endZ = t == threadCount - 1 ? sliceCount : perThread * static_cast<uint32_t>(t + 1);
        doneFlags[t].store(0);
        readers.push_back(std::make_unique<ThreadReaderOneImage>());
        readers.back()->Init(&doneFlags[t], this, parent, firstZ, endZ, firstSlice, decoder, slices);
    }

    for (;;) {
        bool allDone = true;
        for (int t = 0; t < threadCount; ++t) allDone = allDone && doneFlags[t].load() != 0;
        if (allDone) break;
        platform::SleepMs(kThreadPollMs);
    }
    bool ok = true;
    for (auto& reader : readers) {
        reader->Wait();
        ok = ok && !reader->Failed();
    }
    return ok;
}

// ---- ThreadReaderOneImage --------------------------------------------------

ThreadReaderOneImage::~ThreadReaderOneImage() { Wait(); }

void ThreadReaderOneImage::Init(std::atomic<uint8_t>* doneFlag, ReadBodyImgSeq_cls* job, wxWindow* parent,
                                uint32_t firstZ, uint32_t endZ, uint32_t firstSlice, ImageDecoder decoder,
                                const FileSequence_cls& pattern)
{
    done = doneFlag;
    reader = job;
    parentWindow = parent;
    first = firstZ;
    end = endZ;
    firstSliceNumber = firstSlice;
    imageDecoder = decoder;
    slices = pattern;
    try {
        worker = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        FatalErrorExit(parent, "Error!", "Can't create thread");
    }
}

void ThreadReaderOneImage::Quietly(std::atomic<uint64_t>* rows, const std::atomic<bool>* stopAsked)
{
    quiet = true;
    rowsDone = rows;
    stop = stopAsked;
}

void ThreadReaderOneImage::Entry()
{
    const SliceTarget target = TargetOf(*reader->frame, reader->GetChannel(), rowsDone, stop);
    // A reduced stack takes every n-th slice.
    const int64_t every = std::max<uint32_t>(reader->frame->reduction[2], 1);
    for (uint32_t z = first; z < end; ++z) {
        const wxString name = slices.GetFileName(int64_t{firstSliceNumber} + z * every, 0, true);
        wxString problem;
        const SliceResult result = ReadSliceInto(name, imageDecoder, target, z, problem);
        if (result == SliceResult::Ok) continue;
        failed.store(1);
        if (quiet) {
            if (result != SliceResult::Stopped) failureText = SliceErrorText(name, result, problem);
            break;
        }
        // Message boxes belong to the GUI thread; the text is made there too.
        wxWindow* parent = parentWindow;
        CallAfterOnGui([parent, name, result, problem] {
            ShowMessageBox(parent, SliceErrorText(name, result, problem), wxGetTranslation(wxT("read error thread")));
        });
        break;
    }
    done->store(1);
}

void ThreadReaderOneImage::Wait()
{
    if (worker.joinable()) worker.join();
}
