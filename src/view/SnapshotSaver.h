#pragma once
// The one image writer of the program: one-shot snapshots of a view, the
// frames of a recorded image sequence, the clipboard, and the height-field
// images a POV-Ray scene refers to (as the side-image writer).
//
// Reading a picture back must happen on the GUI thread with the view's
// context current; encoding and writing a file is slow, so every file is
// written by a worker thread of a ring of four (ThreadSave_cls). The ring
// never searches for a free slot: the fifth request in a row waits until the
// writer started four requests earlier has ended, which keeps at most four
// pictures in memory and the files in the order they were asked for.
//
// A writer encodes the whole image in memory (type by the name's extension,
// PNG appended to a name without one; JPEG at snapshotJpegQuality) and
// replaces the file only when every byte was written, so a failed write
// leaves the old file and no half-written one. Every result is kept:
// - a failed snapshot is reported by name, on the GUI thread, once its
//   writer has ended;
// - failed sequence frames are counted for the run's end;
// - failed side images are answered by WaitForBuffers, which the scene
//   export waits on before it reports success or starts POV-Ray.
// A writer joined when its slot is reused has its result collected then;
// Shutdown (and the destructor) join every writer, so no file is cut short.
//
// Requests come from the GUI thread only; the writers share nothing with it
// but lastWritten (guarded) and the failure counter.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

#include "core/SideImageWriter.h"
#include "view/ViewHost.h"

class SnapshotSaver;

// What a writer writes for; decides how its failure is reported.
enum class SnapshotKind { SideImage, Snapshot, SequenceFrame };

class ThreadSave_cls : public wxThread {
public:
    ThreadSave_cls();

    // Stores the job and creates the thread (it does not run yet); false
    // when the system made no thread. `pixels` holds width x height pixels,
    // bottom row first: RGB, or BGRA as a view reads them when `bgra` (the
    // writer converts them, off the GUI thread).
    bool Prepare(SnapshotSaver* saver, int32_t width, int32_t height, const wxString& fileName,
                 std::vector<uint8_t> pixels, SnapshotKind kind, bool bgra = false);
    ExitCode Entry() override;

    // Valid once the thread was joined.
    bool Succeeded() const { return succeeded; }
    SnapshotKind GetKind() const { return kind; }
    const wxString& GetFileName() const { return fileName; }

private:
    SnapshotSaver* saver = nullptr;
    std::vector<uint8_t> data;
    int32_t width = 0;
    int32_t height = 0;
    wxString fileName;
    SnapshotKind kind = SnapshotKind::Snapshot;
    bool bgra = false;
    bool succeeded = false;
};

class SnapshotSaver : public SideImageWriter_cls {
public:
    static constexpr int kRingSize = 4;
    // Writes one encoded file; answers whether it was written. Tests slow it
    // down or make it fail; the default is WriteSideImageFile.
    using FileWriter = std::function<bool(int32_t width, int32_t height, const std::filesystem::path& file,
                                          const std::vector<uint8_t>& rgb)>;

    SnapshotSaver();
    ~SnapshotSaver() override;
    SnapshotSaver(const SnapshotSaver&) = delete;
    SnapshotSaver& operator=(const SnapshotSaver&) = delete;

    // Asks for a file name with the shared file dialog, proposing `name`
    // (its folder and file name) when given; true when confirmed (then in
    // chosenName). A call made while the dialog is up answers false.
    bool ChooseFile(const wxString& name);
    // The picture name a snapshot proposes: the last picture's, else the
    // data file's name with ".png" beside it, numbered ("_1", "_2", ...) past
    // pictures that exist already; without either, none. Never a data file:
    // the shared dialog would otherwise offer the name of its last use.
    static wxString ProposeName(const wxString& lastPicture, const wxString& dataFile);
    // Eye 1 gives the chosen name's base an "L", eye 2 an "R", replacing an
    // "L" or "R" it ends in; any other eye only drops that letter.
    void SetEyeSuffix(int eye);

    // The region (x, y, width, height; lower-left origin) of a picture read
    // back from a view, its width cut to a multiple of 8, to a writer. False,
    // and nothing queued, for a region that does not lie inside the picture.
    bool SaveFrameBuffer(const ViewImage& image, const wxString& fileName, int x, int y, int width, int height,
                         SnapshotKind kind = SnapshotKind::Snapshot);
    // The whole picture under chosenName.
    bool SaveToChosenFile(const ViewImage& image);
    // Puts the picture (width cut to a multiple of 8) on the clipboard.
    bool CopyToClipboard(const ViewImage& image);

    // ---- SideImageWriter_cls
    bool SaveBuffer(int32_t width, int32_t height, const std::filesystem::path& file,
                    std::vector<uint8_t> rgb) override;
    std::vector<std::filesystem::path> WaitForBuffers() override;

    // Joins every writer still held; their results are kept as above.
    void Shutdown();
    // Sequence frames that failed since the last call, after every writer
    // has ended; `firstFailure` (when given) receives the first one's file
    // and why it failed.
    int32_t TakeSequenceFailures(wxString* firstFailure = nullptr);

    wxString GetLastWritten() const;
    int GetPosition() const { return position; }
    // Tests: replaces the file writing (empty restores the real one).
    void SetFileWriter(FileWriter writer);

    wxString chosenName;

private:
    friend class ThreadSave_cls;
    bool StartWriter(int32_t width, int32_t height, const wxString& fileName, std::vector<uint8_t> pixels,
                     SnapshotKind kind, bool bgra);
    void JoinSlot(int slot);
    void NoteWritten(const wxString& fileName);
    void NoteSequenceFailure(const wxString& what);
    bool WriteFile(int32_t width, int32_t height, const std::filesystem::path& file, const std::vector<uint8_t>& rgb);

    int position = 0;
    bool busy[kRingSize] = {};
    ThreadSave_cls* writers[kRingSize] = {};
    std::vector<std::filesystem::path> failedSideImages;
    std::atomic<int32_t> failedSequenceFrames{0};
    mutable std::mutex lastWrittenLock;
    wxString lastWritten;
    wxString firstSequenceFailure;
    // Set before a writer runs and read by it only.
    FileWriter fileWriter;
};

// The name a writer saves under: ".png" appended when the name has none.
wxString SnapshotFileName(const wxString& fileName);
// The name with its base's trailing "L" or "R" replaced by the eye's letter.
wxString EyeSuffixedName(const wxString& name, int eye);
