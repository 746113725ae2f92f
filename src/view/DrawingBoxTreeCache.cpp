/*
 * Hands out a built tree from one of two slots and rebuilds it only when a freshly made key
 * differs from the one stored at the last build. Get makes the key on each request, so a hit still
 * costs the reading of all inputs but no build. The returned reference points into the slot: a
 * later rebuild or Clear changes the tree behind it.
 */
#include "view/DrawingBoxTreeCache.h"

#include "view/TreeBoxRule.h"

DrawingBoxTreeCache_cls& GetDrawingBoxTreeCache()
{
    static DrawingBoxTreeCache_cls cache;
    return cache;
}

DrawingBoxTreeCache_cls::Key DrawingBoxTreeCache_cls::MakeKey(const DrawingBoxSettings_cls& settings,
                                                             const std::vector<wxString>& fileNames,
                                                             FileCheckEntry* fileCheck)
{
    DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    Key key;
    std::vector<double>& n = key.numbers;
    // The fixed part takes 3 + 15 + 3 + 4 + 12 = 37 numbers, which leaves room for 27 from the hot
    // spots before the vector grows.
    n.reserve(64);
    n.push_back(settings.useTree.flag);
    n.push_back(settings.useTreeForCopy.flag);
    n.push_back(settings.primary);
    for (int axis = 0; axis < 3; ++axis) {
        n.push_back(settings.boxMin[axis]);
        n.push_back(settings.boxMax[axis]);
        n.push_back(settings.mirror[axis]);
        n.push_back(settings.repeat[axis]);
        n.push_back(state.focus[axis]);
    }
    n.push_back(state.maxDepth);
    n.push_back(state.minDepth);
    n.push_back(state.detailFactor);
    double angles[4];
    GetBoxRotateNow(angles);
    n.insert(n.end(), angles, angles + 4);
    const BoxCopySettings copies = FindBoxCopySettings(state.dataController);
    for (int axis = 0; axis < 3; ++axis) {
        n.push_back(copies.mirror[axis]);
        n.push_back(copies.copy[axis]);
        n.push_back(copies.from[axis]);
        n.push_back(copies.to[axis]);
    }
    // Values are compared by position, so an input added to a build needs its own entry here, or a
    // change to it would return the old tree.
    state.hotSpots->AppendKey(n);

    key.texts = fileNames;
    // The rule's text comes last: two file names give three texts. Without a rule, a default data
    // slot's value stands in.
    key.texts.push_back(state.treeRule ? state.treeRule->WriteConfig() : TreeBoxDataSlot().GetValue());
    key.fileCheck = fileCheck;
    key.fileCheckRoot = fileCheck ? fileCheck->get() : nullptr;
    return key;
}

DrawingBoxTree_cls& DrawingBoxTreeCache_cls::Get(DrawingBoxSettings_cls& settings, const std::vector<wxString>& fileNames,
                                                FileCheckEntry* fileCheck, bool requireFiles)
{
    Slot& slot = slots[requireFiles ? 1 : 0];
    Key key = MakeKey(settings, fileNames, fileCheck);
    if (slot.built && key == slot.key) return slot.roots;

    DrawingBoxNode_cls::Build(settings, slot.roots, fileNames, fileCheck, requireFiles);
    ++builds;
    ++slot.generation;
    slot.built = true;
    // Copied into the slot because the shared state has one flag for both trees.
    slot.limitReached = GetDrawingBoxTreeState().nodeLimitReached;
    // A forgotten file check is made anew by the build: the key holds the
    // root the build left, so the next request finds it unchanged.
    key.fileCheckRoot = fileCheck ? fileCheck->get() : nullptr;
    slot.key = std::move(key);
    return slot.roots;
}

void DrawingBoxTreeCache_cls::Clear()
{
    for (Slot& slot : slots) {
        // The old key stays, but this flag alone keeps it from matching. With the rebuild that
        // follows, the generation moves by two.
        slot.built = false;
        slot.roots.Release();
        ++slot.generation;
    }
}
