#include "platform/RegularFile.h"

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

} // namespace platform
