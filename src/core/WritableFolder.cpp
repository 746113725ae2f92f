#include "core/WritableFolder.h"

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/ReplaceFile.h"

namespace {

// Enough for the file system to need a block of its own for the data.
constexpr size_t kProbeBytes = 4096;

// 0 when the probe could be made, written, flushed and closed; else errno.
int ProbeFolder(const std::filesystem::path& folder)
{
    std::string pattern = (folder / ".voxlume-write-test-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    const std::string bytes(kProbeBytes, '\0');
    int error = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        done += static_cast<size_t>(written);
    }
    // Some file systems find out only when the data goes to the disk.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(pattern.c_str());
    return error;
}

} // namespace

wxString FolderWriteFailure(const wxString& target)
{
    if (const wxString missing = MissingFolderFailure(target); !missing.empty()) return missing;
    const std::filesystem::path file(target.utf8_string());
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int error = ProbeFolder(folder);
    if (error == 0) return wxString();
    return target + wxT("\n") + WriteFailureReason(file, error);
}
