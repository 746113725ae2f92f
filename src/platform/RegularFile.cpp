/*
 * Finds out what a path stands for, opens it when it is a regular file and reads it whole.
 * ReadRegularFile takes its descriptor from OpenRegularFile, which starts from KindOfFile; the
 * kind is reported through the same optional pointer all the way, and a read that fails leaves the
 * string empty.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileKind KindOfFile(const char* path)
{
    struct stat info {};
    if (!path || !*path || ::stat(path, &info) != 0) return FileKind::Missing;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

int OpenRegularFile(const char* path, FileKind* kind)
{
    FileKind found = KindOfFile(path);
    int descriptor = -1;
    if (found == FileKind::Regular) {
        // O_NOCTTY: a terminal named here must not become the program's own.
        descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat info {};
        if (descriptor < 0) {
            found = FileKind::Missing;
        } else if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(descriptor);
            descriptor = -1;
            found = FileKind::Other;
        } else {
            const int flags = ::fcntl(descriptor, F_GETFL);
            if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        }
    }
    if (kind) *kind = found;
    return descriptor;
}

bool ReadRegularFile(const char* path, std::string& bytes, std::uintmax_t maxBytes, FileKind* kind)
{
    bytes.clear();
    const int descriptor = OpenRegularFile(path, kind);
    if (descriptor < 0) return false;
    struct stat info {};
    // An oversized file is turned down before memory is reserved for it. The size is just a first
    // estimate: files under /proc report 0 yet yield data, so the loop counts the bytes as well.
    bool complete = ::fstat(descriptor, &info) == 0 && info.st_size >= 0 &&
                    static_cast<std::uintmax_t>(info.st_size) <= maxBytes;
    try {
        if (complete) bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        while (complete) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) complete = false;
            if (got <= 0) break;
            // The limit is inclusive: with maxBytes 10, a tenth byte is kept and an eleventh fails
            // the whole read.
            if (bytes.size() + static_cast<size_t>(got) > maxBytes) complete = false;
            else bytes.append(buffer, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        complete = false;
    }
    ::close(descriptor);
    if (!complete) bytes.clear();
    return complete;
}

} // namespace platform
