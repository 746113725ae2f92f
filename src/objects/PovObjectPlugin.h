#pragma once
// The plug-in part of a user object of kind "PlugIn": an object that an
// outside POV-Ray include defines. The only plug-in type, 0, is a tree from
// the "TomTree" include set ("TomTree/TOMTREE.inc" and one file per tree),
// which the scene names but the program does not supply. For any other type
// the three operations give nothing: no text, no drawing.
//
// Trees: 0 Birch, 1 Olive, 2 Palm, included as "BIRCH", "OLIVE", "PALM";
// quality 0 adds "_LQ" (the low-quality file), 1 nothing. A tree value
// outside 0..2 names no tree file, so the include line still stands but
// POV-Ray reports the missing file rather than drawing the wrong tree.
//
// WriteGeometry opens a light group around the included TREE with its own
// shadowless light ten units above; the caller adds the object's placement
// and the closing brace. The included files bring their own materials, so a
// tree writes none.
//
// DrawGL stands in for the tree in the views with fixed grey and green
// materials, whatever the object's material: a thin trunk and a flattened
// crown in the shape of the chosen tree. It draws in the current matrix,
// inside the object's placement, with the shared unit sphere (installed by
// the views, see PovObjectDrawLinks).
#include <cstdint>
#include <string>

class PovObjectPlugin_cls {
public:
    static constexpr uint32_t kTypeTree = 0;

    // The include lines, each ending in "\n"; empty unless the type is a tree.
    static std::string WriteDeclarations(uint32_t type, uint32_t tree, uint32_t quality);
    // The object lines; empty unless the type is a tree.
    static std::string WriteGeometry(uint32_t type, uint32_t tree);
    // The stand-in shape; nothing unless the type is a tree.
    static void DrawGL(uint32_t type, uint32_t tree);
};
