#pragma once
// Reading a stack of numbered slice images as one volume: one image per z
// slice, one colour channel.
//
// An image-stack frame has two names: its file name (the first slice image,
// which gives the x and y sizes) and its source pattern, a member name of the
// slices' numbered sequence. Slice k is the sequence's member f + k, f being
// the slot's first slice number; z is the number of consecutive slices found
// on disk from there on. A frame without a source pattern (one of a set of
// numbered images that are frames of their own) is its one image: z is 1.
// Voxel (x, y, z) is channel c (0 red, 1 green, 2 blue; anything else read
// from a file counts as the nearest of them) of pixel (x, y) of slice z, the
// top image row being y = 0. Alpha is not read.
//
// The body is read one slice per unit in 25 ms steps (sampled at (i*fx, j*fy)
// of every fz-th slice with "DownSizeSRC=" factors above 1), or, without
// reduction and with more than one reader thread in the preferences, by up to
// three threads at once in one call, each decoding its own consecutive range
// of slices into its own part of the volume, so nothing is shared but the
// done flags. Both paths give the same bytes.
//
// Every slice must have the size of the first: a slice of another size fails
// the frame with a message, and nothing is read outside an image. A reader
// thread that fails ends, and its message is shown on the GUI thread; the
// frame is then not usable, as on the single-slice path.
#include <atomic>
#include <cstdint>
#include <thread>

#include <wx/string.h>

#include "core/FileSequence.h"
#include "core/ResumableProgress.h"

class wxWindow;

// The decoders of slice images, chosen by the exact extension: ".bmp"/".BMP",
// ".png"/".PNG", ".tif"/".tiff"/".TIF"/".TIFF".
enum class ImageDecoder { None, Bmp, Png, Tiff };

ImageDecoder ImageTypeOfName(const wxString& fileName);
// True when the image decodes with the decoder its name asks for; when the
// loader refused it before decoding, `problem` says why.
bool ImageDecodes(const wxString& fileName, wxString* problem = nullptr);
// True when the image's own decoder takes its header and the claim holds
// (ImageDecode.h), without a pixel decoded.
bool ImageMeasures(const wxString& fileName, wxString* problem = nullptr);

class ReadBodyImgSeq_cls : public FrameJob_cls {
public:
    // Counts the slices and takes the sizes from the frame's file; an
    // unreadable file is reported, also without a parent window, unless the
    // caller asks quietly.
    bool ReadHeader(wxWindow* parent, bool quiet);
    // One resumable step of reading slices into the frame's allocated volume
    // (the threaded path reads everything at once); false on an error.
    bool ReadBody(bool blocking, wxWindow* parent);

    bool ReadSlice(uint32_t z, uint32_t firstSlice);
    bool ReadSliceReduced(uint32_t z, uint32_t firstSlice);
    bool ReadAllThreaded(wxWindow* parent, uint32_t firstSlice, int threadCount);
    // The whole body read by up to `threadCount` reader threads, callable
    // off the GUI thread: nothing is shown. The rows decoded are counted in
    // `rowsDone`; a set `stop` ends the decoding early. False with the text
    // naming the slice in `failure` (empty for a stop); true with the body
    // read, as ReadBody leaves it.
    bool ReadAllQuietly(int threadCount, std::atomic<uint64_t>& rowsDone, const std::atomic<bool>& stop,
                        wxString& failure);

    // The channel read, within 0..2.
    int GetChannel() const { return channel < 0 ? 0 : channel > 2 ? 2 : channel; }

    int32_t channel = 0; // 0 red, 1 green, 2 blue
};

// One reader thread of ReadBodyImgSeq_cls::ReadAllThreaded: slices
// [firstZ, endZ) into the volume, then the done flag. Waited for by the
// reading step (and by the destructor), so it never outlives its frame.
class ThreadReaderOneImage {
public:
    ThreadReaderOneImage() = default;
    ThreadReaderOneImage(const ThreadReaderOneImage&) = delete;
    ThreadReaderOneImage& operator=(const ThreadReaderOneImage&) = delete;
    ~ThreadReaderOneImage();

    // Stores the fields, copies the pattern and starts the thread; a thread
    // that cannot be created ends the program.
    void Init(std::atomic<uint8_t>* doneFlag, ReadBodyImgSeq_cls* job, wxWindow* parent, uint32_t firstZ,
              uint32_t endZ, uint32_t firstSlice, ImageDecoder decoder, const FileSequence_cls& pattern);
    // Before Init: the failure is kept for FailureText instead of shown,
    // rows are counted and a stop is heeded.
    void Quietly(std::atomic<uint64_t>* rows, const std::atomic<bool>* stopAsked);
    void Entry();
    void Wait();
    bool Failed() const { return failed.load() != 0; }
    // After Wait: the first failure's text, when quiet.
    wxString FailureText() const { return failureText; }

private:
    std::atomic<uint8_t>* done = nullptr;
    ReadBodyImgSeq_cls* reader = nullptr;
    wxWindow* parentWindow = nullptr;
    uint32_t first = 0;
    uint32_t end = 0;
    uint32_t firstSliceNumber = 0;
    ImageDecoder imageDecoder = ImageDecoder::None;
    FileSequence_cls slices;
    std::atomic<uint8_t> failed{0};
    bool quiet = false;
    std::atomic<uint64_t>* rowsDone = nullptr;
    const std::atomic<bool>* stop = nullptr;
    wxString failureText;
    std::thread worker;
};
