/*
 * Writes pictures read back from a view, and finished RGB buffers, to image files on worker
 * threads; file naming, the save dialog and the clipboard copy are here too. SaveFrameBuffer and
 * SaveBuffer check their input and hand it to StartWriter, which puts a ThreadSave_cls into the
 * ring slot at position. Its Entry converts, writes and reports; JoinSlot later waits for it,
 * collects a failed side image and deletes it. position is the next slot to fill, and walking the
 * ring from it meets older writers first. What workers report back is guarded by lastWrittenLock.
 */
#include "view/SnapshotSaver.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"
#include "core/UserPresenter.h"
#include "widgets/FileDialogEX.h"

namespace {

const wxChar* const kSnapshotWildcard =
    wxT("image(*.png;*.jpg;*.tiff)|*.png;*.jpg;*.tiff|png (*.png)|*.png|jpg (*.jpg)|*.jpg|tiff (*.tiff)|*.tiff");

// A dialog already up must not be opened a second time from a paint that
// its own modal loop let through.
bool choosingFile = false;

// The picture's region, still BGRA, bottom row first: a copy of whole rows
// is all the GUI thread does.
std::vector<uint8_t> RegionBgra(const ViewImage& image, int x, int y, int width, int height)
{
    // No bounds are checked here; the caller tests RegionInside first. A pixel's offset is (row *
    // image width + column) * 4: in a picture 10 wide, a region at x 2, y 1 starts at byte (10 +
    // 2) * 4 = 48.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bgra(rowBytes * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        std::copy_n(image.pixels.data() +
                        (static_cast<size_t>(y + row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4,
                    rowBytes, bgra.data() + rowBytes * static_cast<size_t>(row));
    return bgra;
}

std::vector<uint8_t> BgraToRgb(const std::vector<uint8_t>& bgra)
{
    // Four bytes in give three out, alpha being dropped: 16 bytes make 12. Testing i + 3 keeps an
    // incomplete last pixel from being read.
    std::vector<uint8_t> rgb(bgra.size() / 4 * 3);
    uint8_t* out = rgb.data();
    for (size_t i = 0; i + 3 < bgra.size(); i += 4, out += 3) {
        out[0] = bgra[i + 2];
        out[1] = bgra[i + 1];
        out[2] = bgra[i];
    }
    return rgb;
}

// The picture's region as RGB, bottom row first; the picture is BGRA.
std::vector<uint8_t> RegionRgb(const ViewImage& image, int x, int y, int width, int height)
{
    // The same walk as RegionBgra, but converting on the calling thread, because the clipboard
    // copy has no worker to leave that to.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t* out = rgb.data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = image.pixels.data() +
                            (static_cast<size_t>(y + row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
        for (int column = 0; column < width; ++column, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rgb;
}

bool RegionInside(const ViewImage& image, int x, int y, int width, int height)
{
    // The buffer size is tested along with the edges, since the copy loops rely on the image's
    // width and height for their offsets.
    return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= image.width && y + height <= image.height &&
           image.pixels.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

} // namespace

wxString SnapshotFileName(const wxString& fileName)
{
    if (PathParts_cls(fileName).extension.empty()) return fileName + wxT(".png");
    return fileName;
}

wxString EyeSuffixedName(const wxString& name, int eye)
{
    const PathParts_cls parts(name);
    wxString base = parts.base;
    // One letter at most comes off before the new one goes on, so switching eyes piles nothing up:
    // "viewL.png" with eye 2 gives "viewR.png". A name's own last letter is dropped as well:
    // "MODEL.png" with eye 0 becomes "MODE.png".
    if (base.EndsWith(wxT("L")) || base.EndsWith(wxT("R"))) base.RemoveLast();
    if (eye == 1) base += wxT("L");
    if (eye == 2) base += wxT("R");
    // A name without a folder must stay relative; a leading "/" would move it to the root.
    if (parts.separator < 0) return base + parts.extension;
    return parts.directory + wxT("/") + base + parts.extension;
}

// ---- writer

ThreadSave_cls::ThreadSave_cls() : wxThread(wxTHREAD_JOINABLE) {}

bool ThreadSave_cls::Prepare(SnapshotSaver* saverIn, int32_t widthIn, int32_t heightIn, const wxString& name,
                             std::vector<uint8_t> pixels, SnapshotKind kindIn, bool bgraIn)
{
    bgra = bgraIn;
    saver = saverIn;
    width = widthIn;
    height = heightIn;
    fileName = name;
    kind = kindIn;
    // The job owns its pixels from here on, so the picture they came from may change or go away
    // while the writer runs.
    data = std::move(pixels);
    return Create() == wxTHREAD_NO_ERROR;
}

wxThread::ExitCode ThreadSave_cls::Entry()
{
    // Runs on the worker thread. The name gets its final form first, so that GetFileName and the
    // failure texts name the file actually written.
    fileName = SnapshotFileName(fileName);
    const std::filesystem::path file(fileName.utf8_string());
    if (bgra) data = BgraToRgb(data);
    // The writer leaves the system's reason of a failed write in errno (an
    // image that could not be encoded leaves none).
    errno = 0;
    succeeded = saver->WriteFile(width, height, file, data);
    const int error = succeeded ? 0 : errno;
    // The object stays in the ring until its slot is joined, perhaps much later, so the pixels are
    // released now.
    data.clear();
    data.shrink_to_fit();
    // A failed side image has no branch here: JoinSlot finds it through Succeeded and adds it to
    // failedSideImages.
    if (succeeded) {
        saver->NoteWritten(fileName);
    } else if (kind == SnapshotKind::SequenceFrame) {
        saver->NoteSequenceFailure(fileName + wxT("\n") + WriteFailureReason(file, error));
    } else if (kind == SnapshotKind::Snapshot) {
        const wxString text = wxGetTranslation(wxT("The snapshot could not be written:")) + wxT("\n") + fileName +
                              wxT("\n") + WriteFailureReason(file, error);
        ShowMessageBoxLater(nullptr, text, wxGetTranslation(wxT("Snapshot")));
    }
    return nullptr;
}

// ---- saver

SnapshotSaver::SnapshotSaver() = default;

SnapshotSaver::~SnapshotSaver() { Shutdown(); }

void SnapshotSaver::SetFileWriter(FileWriter writer)
{
    // Running writers call fileWriter without a lock, so all of them must have ended before it is
    // replaced.
    Shutdown();
    fileWriter = std::move(writer);
}

bool SnapshotSaver::WriteFile(int32_t width, int32_t height, const std::filesystem::path& file,
                              const std::vector<uint8_t>& rgb)
{
    if (fileWriter) return fileWriter(width, height, file, rgb);
    return WriteSideImageFile(width, height, file, rgb);
}

void SnapshotSaver::NoteWritten(const wxString& fileName)
{
    std::lock_guard<std::mutex> hold(lastWrittenLock);
    lastWritten = fileName;
}

wxString SnapshotSaver::GetLastWritten() const
{
    std::lock_guard<std::mutex> hold(lastWrittenLock);
    return lastWritten;
}

void SnapshotSaver::JoinSlot(int slot)
{
    ThreadSave_cls* writer = writers[slot];
    if (!busy[slot] || !writer) return;
    // Wait comes first because it ends the worker's use of the object; only then may its results
    // be read and the object deleted. failedSideImages is filled on the joining thread, not by the
    // worker, and so needs no lock.
    writer->Wait();
    if (writer->GetKind() == SnapshotKind::SideImage && !writer->Succeeded())
        failedSideImages.emplace_back(writer->GetFileName().utf8_string());
    delete writer;
    writers[slot] = nullptr;
    busy[slot] = false;
}

bool SnapshotSaver::StartWriter(int32_t width, int32_t height, const wxString& fileName, std::vector<uint8_t> pixels,
                                SnapshotKind kind, bool bgra)
{
    const int slot = position;
    // Blocks while the slot's previous writer still runs. Without this join that writer's pointer
    // would be overwritten and its failure lost.
    JoinSlot(slot);
    auto* writer = new ThreadSave_cls;
    if (!writer->Prepare(this, width, height, fileName, std::move(pixels), kind, bgra)) {
        delete writer;
        FatalErrorExit(nullptr, "Error!", "Can't create thread");
    }
    writers[slot] = writer;
    busy[slot] = true;
    writer->Run();
    position = (slot + 1) % kRingSize;
    // True means that the writer was started; whether the file was written is known only later.
    return true;
}

bool SnapshotSaver::SaveFrameBuffer(const ViewImage& image, const wxString& fileName, int x, int y, int width,
                                    int height, SnapshotKind kind)
{
    // Whole groups of eight columns keep every row a multiple of 24 bytes.
    width -= width % 8;
    // A width of 1023 arrives here as 1016, and one below 8 as 0, which RegionInside refuses.
    if (!RegionInside(image, x, y, width, height)) return false;
    return StartWriter(width, height, fileName, RegionBgra(image, x, y, width, height), kind, true);
}

bool SnapshotSaver::SaveToChosenFile(const ViewImage& image)
{
    return SaveFrameBuffer(image, chosenName, 0, 0, image.width, image.height);
}

bool SnapshotSaver::SaveBuffer(int32_t width, int32_t height, const std::filesystem::path& file,
                               std::vector<uint8_t> rgb)
{
    // A buffer longer than needed is accepted; one too short is refused before a writer could read
    // past its end.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    return StartWriter(width, height, wxString::FromUTF8(file.string()), std::move(rgb), SnapshotKind::SideImage, false);
}

std::vector<std::filesystem::path> SnapshotSaver::WaitForBuffers()
{
    // From the oldest writer on, so failures come in the order handed over.
    for (int i = 0; i < kRingSize; ++i) JoinSlot((position + i) % kRingSize);
    std::vector<std::filesystem::path> failed;
    // Swapping empties the list, so each failure is answered once. Failures collected when a slot
    // was reused are already in it, ahead of those found now.
    failed.swap(failedSideImages);
    return failed;
}

void SnapshotSaver::Shutdown()
{
    // May be called repeatedly, since JoinSlot skips empty slots. Unlike WaitForBuffers, it leaves
    // failedSideImages in place for a later call to answer.
    for (int i = 0; i < kRingSize; ++i) JoinSlot((position + i) % kRingSize);
}

int32_t SnapshotSaver::TakeSequenceFailures(wxString* firstFailure)
{
    // With every writer joined, no frame can fail between taking the text and resetting the
    // counter, so the two belong together.
    Shutdown();
    {
        std::lock_guard<std::mutex> hold(lastWrittenLock);
        if (firstFailure) *firstFailure = firstSequenceFailure;
        firstSequenceFailure.clear();
    }
    return failedSequenceFrames.exchange(0);
}

void SnapshotSaver::NoteSequenceFailure(const wxString& what)
{
    std::lock_guard<std::mutex> hold(lastWrittenLock);
    // Only the failure that raises the counter from 0 to 1 stores its text. It is the first one
    // noted, which need not be the earliest frame, as writers run side by side.
    if (failedSequenceFrames++ == 0) firstSequenceFailure = what;
}

bool SnapshotSaver::ChooseFile(const wxString& name)
{
    if (choosingFile) {
        choosingFile = false;
        return false;
    }
    FileDialogEX* files = GetFileDialogEX();
    if (!files) return false;
    choosingFile = true;
    files->SetMessage(wxGetTranslation(wxT("Select a image file to save")));
    files->SetWildcard(kSnapshotWildcard);
    files->SetStyle(FileDialogEX::kStyleSaveWriterAsks);
    if (!name.empty()) {
        const PathParts_cls parts(name);
        files->SetPath(parts.directory, parts.GetPart(12));
    }
    const bool confirmed = files->ShowModal() == wxID_OK;
    // A cancelled dialog leaves chosenName as it was.
    if (confirmed) chosenName = files->GetPath();
    choosingFile = false;
    return confirmed;
}

wxString SnapshotSaver::ProposeName(const wxString& lastPicture, const wxString& dataFile)
{
    // The last picture's name is returned unchanged even when that file exists; only names made
    // from the data file are numbered.
    if (!lastPicture.empty()) return lastPicture;
    if (dataFile.empty()) return wxString();
    const PathParts_cls data(dataFile);
    const wxString stem = data.directory.empty() ? data.base : data.directory + wxT("/") + data.base;
    wxString proposal = stem + wxT(".png");
    // Each try starts from stem, not from the previous proposal: with run.png and run_1.png
    // present, run_2.png is proposed.
    for (int number = 1; wxFileExists(proposal); ++number) proposal = wxString::Format(wxT("%s_%d.png"), stem, number);
    return proposal;
}

void SnapshotSaver::SetEyeSuffix(int eye) { chosenName = EyeSuffixedName(chosenName, eye); }

bool SnapshotSaver::CopyToClipboard(const ViewImage& image)
{
    const int width = image.width - image.width % 8;
    if (!RegionInside(image, 0, 0, width, image.height)) return true;
    std::vector<uint8_t> rgb = RegionRgb(image, 0, 0, width, image.height);
    // The memory is left uncleared because the loop below fills every row. wxImage keeps its top
    // row first and the picture its bottom row first, so with a height of 3, rows 0, 1, 2 are
    // taken from rows 2, 1, 0.
    wxImage picture(width, image.height, false);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int row = 0; row < image.height; ++row)
        std::copy_n(rgb.data() + rowBytes * static_cast<size_t>(image.height - 1 - row), rowBytes,
                    picture.GetData() + rowBytes * static_cast<size_t>(row));
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
        wxTheClipboard->Close();
    }
    return true;
}
