#include "core/FileExistCache.h"

#include "core/FileSequence.h"

namespace {

// Characters after the first must each pick one of the eight children.
bool IsBoxKey(const wxString& key)
{
    for (size_t i = 1; i < key.length(); ++i) {
        const wxUniChar c = key[i];
        if (c < '0' || c > '7') return false;
    }
    return true;
}

} // namespace

void FileExistCache_cls::CreateChildren()
{
    children = std::make_unique<std::array<FileExistCache_cls, 8>>();
    for (FileExistCache_cls& child : *children) child.level = level + 1;
}

bool FileExistCache_cls::Lookup(const Names& askedNames, const wxString& key, const wxString& askedSelection)
{
    if (!IsBoxKey(key)) return false;
    FileExistCache_cls* node = this;
    for (size_t i = 1; i < key.length(); ++i) {
        if (!node->children) node->CreateChildren();
        node = &(*node->children)[static_cast<size_t>(key[i].GetValue() - '0')];
    }

    if (askedNames != node->names || askedSelection != node->selection) node->state = Unknown;
    if (node->state == AllExist) return true;
    if (node->state == SomeMissing) return false;

    bool ok = true;
    for (int j = 0; j < kNames; ++j) {
        const wxString& name = askedNames[static_cast<size_t>(j)];
        if (name.empty() || askedSelection.Find(wxUniChar('0' + j)) == wxNOT_FOUND) continue;
        // Only regular files count: a named pipe must not hold the look-up.
        if (!CanOpenForReading(name)) ok = false;
    }
    // All four are kept, tested or not: a name left out would differ at the
    // next question and the node would open its files every time.
    node->names = askedNames;
    node->selection = askedSelection;
    node->state = ok ? AllExist : SomeMissing;
    return ok;
}

bool FilesExistCached(FileCheckEntry& root, const FileExistCache_cls::Names& names, const wxString& key,
                      const wxString& selection)
{
    if (!root) root = std::make_unique<FileExistCache_cls>();
    return root->Lookup(names, key, selection);
}
