#include "core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <wx/translation.h>

#include "core/FrameServices.h"
#include "core/MessageBox.h"

namespace {

// A hidden name in the target's folder that no other save of this process
// uses; O_EXCL settles clashes with anything else.
std::filesystem::path TemporaryName(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    return target.has_parent_path() ? target.parent_path() / name : std::filesystem::path(name);
}

void SetReason(std::string* reason, const char* what)
{
    if (reason) *reason = std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

SaveFileResult WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes, std::string* reason,
                                  bool syncToDisk)
{
    std::filesystem::path temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = TemporaryName(target);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        SetReason(reason, "cannot create a temporary file");
        return SaveFileResult::CannotCreate;
    }
    bool ok = WriteAll(descriptor, bytes);
    if (!ok) SetReason(reason, "cannot write");
    if (ok && syncToDisk && ::fsync(descriptor) != 0) {
        SetReason(reason, "cannot flush");
        ok = false;
    }
    if (::close(descriptor) != 0 && ok) {
        SetReason(reason, "cannot close");
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        SetReason(reason, "cannot replace the file");
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return SaveFileResult::WriteFailed;
    }
    return SaveFileResult::Saved;
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::string* reason)
{
    return WriteFileReplacing(target, bytes, reason) == SaveFileResult::Saved;
}

bool SaveFileReplacing(const std::string& path, std::string_view bytes)
{
    const SaveFileResult result = WriteFileReplacing(path, bytes);
    if (result == SaveFileResult::Saved) return true;
    const wxString name = wxString::FromUTF8(path.c_str());
    const wxString text = result == SaveFileResult::CannotCreate
                              ? wxString::Format(wxGetTranslation(wxT("%s can not open")), name)
                              : wxString::Format(wxGetTranslation(wxT("%s write failed")), name);
    ShowMessageBox(GetTopLevelWindow(), text, wxGetTranslation(wxT("Write Error")));
    return false;
}
