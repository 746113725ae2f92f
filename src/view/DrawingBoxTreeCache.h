#pragma once
// The built drawing-box tree, kept while what it is built from stays the same.
//
// Every paint of every view asked for a fresh tree, and a tree near the node
// limit is a hundred thousand nodes. The cache
// keeps one tree for the views and one for the scene export (which checks the
// pieces' files and drops pieces without them, so its tree differs), each
// with a key of everything a build reads: the settings node's use-tree flags,
// corners and copy state, the render file names, the file-existence cache in
// use (and whether it was forgotten since), the first valid Box Copy entry,
// the focus, depth limits and detail factor, "BoxRotate" now, the tree rule's
// saved text (kind, nesting, data slots) and what the hot spots depend on.
//
// What differs between users of one tree is not built in: each view sets its
// display flags, measures and culls the shared roots before it draws them,
// and orders its own list of references to them; the export culls its tree
// with the scene camera. Every paint sets these again, so no view sees
// another's. A new build bumps the generation a view keeps in its render
// state, so a changed tree is drawn anew and an unchanged one reused.
//
// GUI thread only, as the tree.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "view/DrawingBoxNode.h"

class DrawingBoxTreeCache_cls {
public:
    // The kept tree for these inputs, built anew when any of them changed.
    DrawingBoxTree_cls& Get(DrawingBoxSettings_cls& settings, const std::vector<wxString>& fileNames,
                            FileCheckEntry* fileCheck, bool requireFiles);
    // Counts the builds of the views' tree (without file requirement); a
    // view's picture is old when the count moved.
    int64_t GetGeneration() const { return slots[0].generation; }
    // Builds made so far over both trees.
    int64_t GetBuildCount() const { return builds; }
    // The build of the tree last returned stopped at the node limit.
    bool LimitReached(bool requireFiles) const { return slots[requireFiles ? 1 : 0].limitReached; }
    // Drops both trees; the next request builds.
    void Clear();

private:
    struct Key {
        std::vector<double> numbers;
        std::vector<wxString> texts;
        const void* fileCheck = nullptr;
        const void* fileCheckRoot = nullptr;
        bool operator==(const Key& other) const = default;
    };
    struct Slot {
        bool built = false;
        bool limitReached = false;
        int64_t generation = 0;
        Key key;
        DrawingBoxTree_cls roots;
    };

    static Key MakeKey(const DrawingBoxSettings_cls& settings, const std::vector<wxString>& fileNames,
                       FileCheckEntry* fileCheck);

    Slot slots[2];
    int64_t builds = 0;
};

// The program's one cache, which the views and the scene export share.
DrawingBoxTreeCache_cls& GetDrawingBoxTreeCache();
