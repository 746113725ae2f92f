#pragma once
// What a file is now, as far as a product made from it cares: which file
// (device and inode), how long and when it was last written. Two stamps of
// one name differ when the file was written, replaced or removed in between;
// a derived product (a loaded mesh) is kept only while its files' stamps
// stay. A file that cannot be looked at gives the stamp of no file.
#include <cstdint>
#include <vector>

#include <wx/string.h>

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    static FileStamp Of(const wxString& name);
    // Whether the file was last written long enough ago that a write now
    // would give it another time. A file system's clock may tick coarsely
    // (in whole seconds, or two, on some), so a file rewritten within its
    // tick keeps its stamp when its length stays: an answer about a file
    // written since then is no answer about it for keeps.
    bool IsSettled() const;
    bool operator==(const FileStamp&) const = default;
    // The stamp as numbers for a picture's key (each in a double's exact range).
    void AppendTo(std::vector<double>& values) const;
};
