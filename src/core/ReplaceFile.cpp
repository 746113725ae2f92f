#include "core/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

void SetError(std::string* error, const std::string& what)
{
    if (error) *error = what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::string* error)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file");
        return false;
    }
    // mkstemp makes the file private; a replaced file should get the usual
    // permissions of a new one, so honour the umask as open() would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    bool ok = WriteAll(fd, bytes);
    if (!ok) SetError(error, "cannot write");
    if (ok && ::fsync(fd) != 0) {
        SetError(error, "cannot flush");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot close");
        ok = false;
    }
    if (ok && ::rename(name.data(), target.c_str()) != 0) {
        SetError(error, "cannot replace the file");
        ok = false;
    }
    if (!ok) ::unlink(name.data());
    return ok;
}
