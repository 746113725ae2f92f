/*
 * Writes a file by way of a temporary sibling and a rename, in two layers. The lower one does the
 * file work and only returns a result; the upper one turns a failed result into a message box and
 * a bool.
 */
#include "core/SaveFileReplacing.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <wx/translation.h>

#include "core/FrameServices.h"
#include "core/MessageBox.h"

namespace {

// A name in the target's folder that no other save of this process uses;
// O_EXCL settles clashes with anything else.
std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "a/b.txt" in process 12 the first name is "a/.b.txt.tmp12-0"; the counter moves on with
    // each call, so a retry gets a fresh name.
    return folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

bool WriteAll(int descriptor, std::string_view bytes)
{
    // A write may take only part of the bytes, so the loop drops what was taken and offers the
    // rest. Empty input succeeds without a write.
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

SaveFileResult WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = TemporaryName(path);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is worth another try; any other error would meet the next name as
        // well.
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) return SaveFileResult::CannotCreate;
    bool ok = WriteAll(descriptor, bytes);
    // The close stands on the left of && so that the descriptor is released even after a failed
    // write. Its own result counts too, as some write errors are first reported there.
    ok = (::close(descriptor) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return SaveFileResult::WriteFailed;
    }
    return SaveFileResult::Saved;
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
