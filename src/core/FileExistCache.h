#pragma once
// Remembered answers to "do these files exist?" for the boxes of the
// drawing-box octree.
//
// Each box of the octree may carry its own files, one name per data slot.
// Opening them on every rebuild of the tree would be slow, so a cache tree of
// the same shape keeps the answers: one tree per data-frame index, held by the
// data controller. A node answers from memory while it is asked about the
// same four names; a different name at any position makes it test again.
//
// A box is named by a key of decimal digits: the first character stands for
// the root, each further one (0 to 7) picks a child, so "035" is child 5 of
// child 3 of the root. A key with any other character after the first names
// no box and is refused (answer false, nothing tested or stored).
//
// The selection names the slots whose files are tested, as a set of slot
// digits: "0123" tests all four, "2" only slot 2's file, "" none. An empty
// name is never tested. With nothing tested the answer is true. A node keeps
// the selection it answered for with the names: an answer for fewer slots
// says nothing about more, so another selection tests again.
//
// A file that cannot be opened is the answer false, not an error. GUI thread
// only; no locking.
#include <array>
#include <cstdint>
#include <memory>

#include <wx/string.h>

class FileExistCache_cls {
public:
    static constexpr int kNames = 4;
    using Names = std::array<wxString, kNames>;

    FileExistCache_cls() = default;
    FileExistCache_cls(const FileExistCache_cls&) = delete;
    FileExistCache_cls& operator=(const FileExistCache_cls&) = delete;

    bool Lookup(const Names& names, const wxString& key, const wxString& selection);
    // The eight children, all at once (level + 1, no names, state unknown).
    void CreateChildren();
    // Deletes the tree held by the root pointer, if any, and empties it.
    static void DeleteTree(std::unique_ptr<FileExistCache_cls>& root) { root.reset(); }

    FileExistCache_cls* GetChild(int index) const { return children ? &(*children)[static_cast<size_t>(index)] : nullptr; }

    enum State : uint32_t { Unknown = 0, AllExist = 1, SomeMissing = 2 };

    int32_t level = 0;
    Names names;
    wxString selection;
    uint32_t state = Unknown;
    std::unique_ptr<std::array<FileExistCache_cls, 8>> children;
};

// One table entry: the root of one data frame's cache tree, or empty.
using FileCheckEntry = std::unique_ptr<FileExistCache_cls>;

// Creates the root on first use, then looks up the box named by the key.
bool FilesExistCached(FileCheckEntry& root, const FileExistCache_cls::Names& names, const wxString& key,
                      const wxString& selection);
