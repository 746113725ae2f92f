#include "core/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

#include "core/FrameServices.h"
#include "core/MessageBox.h"
#include "core/TextCodec.h"

namespace {

// Longest file name most Linux file systems take, in bytes.
constexpr std::size_t kNameMax = 255;
constexpr char kTemporaryTag[] = ".tmp";

// The temporary's name is "." + stem + ".tmp" + pid + "-" + counter. The stem
// is the target's name when that leaves room for the rest; a longer name is
// cut (on a UTF-8 boundary) and a hash of the whole name is put after it, so
// that the temporaries of two long names that start alike stay apart.
std::string TemporaryStem(const std::string& name)
{
    constexpr std::size_t kSuffixRoom = 1 + sizeof kTemporaryTag + 10 + 1 + 10;
    if (name.size() + kSuffixRoom <= kNameMax) return name;
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    std::size_t keep = kNameMax - kSuffixRoom - 1 - 16;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + "~" + hex;
}

std::string TemporaryPrefix(const std::filesystem::path& target)
{
    return "." + TemporaryStem(target.filename().string()) + kTemporaryTag;
}

std::filesystem::path InFolderOf(const std::filesystem::path& target, const std::string& name)
{
    return target.has_parent_path() ? target.parent_path() / name : std::filesystem::path(name);
}

// A hidden name in the target's folder that no other save of this process
// uses; O_EXCL settles clashes with anything else.
std::filesystem::path TemporaryName(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    return InFolderOf(target, TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

// A symbolic link is kept: the file it leads to is the one replaced. A
// dangling link is followed as far as it goes, so the save creates the file
// the link names; a loop ends where the system would give up. A relative
// link is read from the folder the link really lies in, as the system reads
// it: that folder is resolved through its own links first, because "../" in
// the link leaves that real folder, not the folder as the target was typed
// (cleaning "A/../B" as text would name another file when A is a link).
std::filesystem::path FollowLinks(std::filesystem::path target)
{
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) return target;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) return target;
        if (next.is_absolute()) {
            target = next;
            continue;
        }
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        const std::filesystem::path realFolder = std::filesystem::canonical(folder, error);
        // The link is there, so its folder resolves; should it not (it was
        // moved meanwhile), the joined path is left to the system as it is.
        target = error ? folder / next : realFolder / next;
    }
    return target;
}

// Temporaries left by a save that was killed between creating and renaming
// them: those of this target whose process is gone. Our own process may be
// writing one right now on another thread, so its are left alone.
void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = TemporaryPrefix(target);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) continue;
        if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        struct stat info;
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        ::unlink(entry.path().c_str());
    }
}

void SetReason(std::string* reason, const char* what, int& failure)
{
    failure = errno;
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

void FailWritesBeyondTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

SaveFileResult WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, std::string* reason,
                                  bool syncToDisk)
{
    const std::filesystem::path target = FollowLinks(path);
    // The replacement keeps the permissions of the file it replaces (a
    // private file stays private).
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::filesystem::path temporary;
    int descriptor = -1;
    int failure = 0;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = TemporaryName(target);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        SetReason(reason, "cannot create a temporary file", failure);
        errno = failure;
        return SaveFileResult::CannotCreate;
    }
    bool ok = true;
    if (replacing && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
        SetReason(reason, "cannot keep the file's permissions", failure);
        ok = false;
    }
    if (ok && !WriteAll(descriptor, bytes)) {
        SetReason(reason, "cannot write", failure);
        ok = false;
    }
    if (ok && syncToDisk && ::fsync(descriptor) != 0) {
        SetReason(reason, "cannot flush", failure);
        ok = false;
    }
    if (::close(descriptor) != 0 && ok) {
        SetReason(reason, "cannot close", failure);
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        SetReason(reason, "cannot replace the file", failure);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = failure;
        return SaveFileResult::WriteFailed;
    }
    RemoveStaleTemporaries(target);
    return SaveFileResult::Saved;
}

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::string* reason)
{
    return WriteFileReplacing(target, bytes, reason) == SaveFileResult::Saved;
}

SaveFileResult WriteTextReplacing(const std::filesystem::path& target, const wxString& text, std::string* reason)
{
    std::string bytes;
    if (!EncodeUtf8(text, bytes)) {
        if (reason) *reason = "a character of the text cannot be written as UTF-8";
        errno = EILSEQ;
        return SaveFileResult::WriteFailed;
    }
    return WriteFileReplacing(target, bytes, reason);
}

wxString WriteFailureReason(const std::filesystem::path& target, int error)
{
    std::error_code ignored;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::exists(folder, ignored))
        return wxString::Format(wxGetTranslation(wxT("The folder %s does not exist; no file was written.")),
                                wxString::FromUTF8(folder.string()));
    // The writers replace a file only by a whole one: a file that is there
    // now is the old one, untouched.
    const bool kept = std::filesystem::is_regular_file(FollowLinks(target), ignored);
    if (error == 0)
        return kept ? wxGetTranslation(wxT("The old file is kept where it is."))
                    : wxGetTranslation(wxT("No file was written."));
    const wxString why = error == EILSEQ ? wxGetTranslation(wxT("A character cannot be written as UTF-8"))
                                         : wxString(std::strerror(error), wxConvLibc);
    return wxString::Format(kept ? wxGetTranslation(wxT("%s; the old file is kept where it is."))
                                 : wxGetTranslation(wxT("%s; no file was written.")),
                            why);
}

wxString MissingFolderFailure(const wxString& target)
{
    const std::filesystem::path file(target.utf8_string());
    std::error_code ignored;
    if (!file.has_parent_path() || std::filesystem::is_directory(file.parent_path(), ignored)) return wxString();
    return target + wxT("\n") + WriteFailureReason(file, ENOENT);
}

bool SaveFileReplacing(const std::string& path, std::string_view bytes)
{
    const SaveFileResult result = WriteFileReplacing(path, bytes);
    if (result == SaveFileResult::Saved) return true;
    const int error = errno;
    const wxString name = wxString::FromUTF8(path.c_str());
    const wxString text = result == SaveFileResult::CannotCreate
                              ? wxString::Format(wxGetTranslation(wxT("%s can not open")), name)
                              : wxString::Format(wxGetTranslation(wxT("%s write failed")), name);
    ShowMessageBox(GetTopLevelWindow(), text + wxT("\n") + WriteFailureReason(path, error),
                   wxGetTranslation(wxT("Write Error")));
    return false;
}
