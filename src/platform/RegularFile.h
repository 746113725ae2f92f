#pragma once
// Opening files that a user or a project names, for reading.
//
// A name may stand for something that is no file: a named pipe, whose open
// waits until some other program opens it for writing (for ever, when none
// does), or a device, whose open may wait for a line or rewind a tape. Every
// reader of such names therefore opens through here: the name is looked up
// first and anything but a regular file (or a link to one) is refused before
// it is opened; the open itself does not wait (O_NONBLOCK), and the opened
// descriptor is checked again, since the name may have been replaced between
// the look-up and the open. Only then is the descriptor set back to ordinary
// blocking reads and handed out.
#include <cstdint>
#include <string>

namespace platform {

enum class FileKind {
    Missing, // not there, or not reachable
    Regular,
    Other, // a folder, a pipe, a device, a socket
};

// What the name stands for; links are followed.
FileKind KindOfFile(const char* path);
inline bool IsRegularFile(const char* path) { return KindOfFile(path) == FileKind::Regular; }

// A descriptor of the regular file opened for reading (close-on-exec), or -1;
// `kind` (when given) tells why not: Missing for a name that is not there or
// cannot be opened, Other for one that is no regular file.
int OpenRegularFile(const char* path, FileKind* kind = nullptr);

// The whole regular file, opened as above, in `bytes`; false when it is no
// regular file, cannot be opened or read, or holds more than `maxBytes` (a
// file that grows past that while it is read counts as holding more).
// `kind` as above.
bool ReadRegularFile(const char* path, std::string& bytes, std::uintmax_t maxBytes = UINTMAX_MAX,
                     FileKind* kind = nullptr);

} // namespace platform
