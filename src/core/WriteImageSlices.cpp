#include "core/WriteImageSlices.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/translation.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/DF3Frame.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"

namespace {

void ShowWriteError(const wxString& text) { ShowMessageBox(nullptr, text, wxGetTranslation(wxT("Write Error"))); }

wxString SaveFailedText(const wxString& name)
{
    wxString text = wxGetTranslation(wxT("%s save failed"));
    text.Replace(wxT("%s"), name, false);
    return text;
}

// Writes every byte to the descriptor; false with errno set on the first
// failed write.
bool WriteAllSliceBytes(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// Saves the image into a file that must not exist yet. The file is created
// in the same call that checks for it, so nothing that appears in between is
// overwritten; a file left half-written by a failed save is ours and removed.
// The image is encoded in memory first and its bytes written here, so a
// failed write is told once, in our box with the system's reason (the
// toolkit's file stream would show its own box first and leave errno to
// whatever ran after it).
bool SaveExclusive(const wxImage& image, const wxString& name)
{
    wxImageHandler* handler = wxImage::FindHandler(PathParts_cls(name).extension.Mid(1).Lower(), wxBITMAP_TYPE_ANY);
    const int fd = ::open(name.fn_str().data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const std::filesystem::path file(name.utf8_string());
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            ShowWriteError(name + wxGetTranslation(wxT("overwrite forbidden")));
        else
            ShowWriteError(SaveFailedText(name) + wxT("\n") + WriteFailureReason(file, error));
        return false;
    }
    wxMemoryOutputStream encoded;
    bool saved;
    {
        wxLogNull quiet;
        saved = handler && image.SaveFile(encoded, handler->GetType());
    }
    int error = 0;
    if (saved) {
        const wxStreamBuffer* buffer = encoded.GetOutputStreamBuffer();
        const char* bytes = static_cast<const char*>(buffer->GetBufferStart());
        saved = WriteAllSliceBytes(fd, bytes, static_cast<size_t>(encoded.GetLength()));
        if (!saved) error = errno;
    }
    if (::close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (!saved) {
        ::unlink(name.fn_str().data());
        ShowWriteError(SaveFailedText(name) + wxT("\n") + WriteFailureReason(file, error));
    }
    return saved;
}

} // namespace

bool WriteImageSlices(DF3Frame_cls& frame, const FileSequence_cls& names, wxStatusBar* statusBar)
{
    // A volume that is missing or only partly read would be written as if it
    // were the data, and so would the voxels of a file opened before.
    if (!frame.HoldsCurrentVoxels()) {
        ShowWriteError(wxGetTranslation(wxT("The frame has no volume data to export")));
        return false;
    }
    const uint32_t sizeX = frame.dim[0], sizeY = frame.dim[1], sizeZ = frame.dim[2];
    const bool filtered = frame.Owner().UsesFilteredData() && frame.filteredValid && frame.filtered;
    const uint8_t* source = filtered ? frame.filtered.get() : frame.volume.get();
    const uint64_t sliceVoxels = uint64_t{sizeX} * sizeY;

    for (uint32_t z = 0; z < sizeZ; ++z) {
        const wxString name = names.GetFileName(z, 0, true);
        if (CanOpenForReading(name)) {
            ShowWriteError(name + wxGetTranslation(wxT("overwrite forbidden")));
            return false;
        }
        wxImage image(static_cast<int>(sizeX), static_cast<int>(sizeY), false);
        if (!image.IsOk()) {
            ShowWriteError(SaveFailedText(name));
            return false;
        }
        uint8_t* rgb = image.GetData();
        const uint8_t* slice = source + z * sliceVoxels;
        for (uint64_t i = 0; i < sliceVoxels; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = slice[i];
        if (!SaveExclusive(image, name)) return false;

        if (statusBar) {
            statusBar->SetStatusText(wxString::Format(wxGetTranslation(wxT("export %d/%d")), static_cast<int>(z),
                                                      static_cast<int>(sizeZ)),
                                     0);
            statusBar->Refresh();
            statusBar->Update();
        }
    }
    return true;
}
