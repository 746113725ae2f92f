/*
 * Builds the tree's scene text from the arguments alone; WriteShape emits the includes first,
 * since the geometry names the TREE they define.
 */
#include "objects/PovObjectPlugin.h"

namespace {

const char* TreeFileName(uint32_t tree)
{
    static const char* const names[] = {"BIRCH", "OLIVE", "PALM"};
    // Tree 3 with quality 0 gives "TomTree/_LQ.inc".
    return tree < 3 ? names[tree] : "";
}

} // namespace

std::string PovObjectPlugin_cls::WriteDeclarations(uint32_t type, uint32_t tree, uint32_t quality)
{
    if (type != kTypeTree) return {};
    std::string text = "#include \"TomTree/";
    text += TreeFileName(tree);
    if (quality == 0) text += "_LQ";
    text += ".inc\"\n";
    text += "#include \"TomTree/TOMTREE.inc\"\n";
    return text;
}

std::string PovObjectPlugin_cls::WriteGeometry(uint32_t type, uint32_t)
{
    if (type != kTypeTree) return {};
    // Leaves light_group open; under clipping, WriteShape closes it before the clip box.
    return "\nlight_group {\n"
           "light_source { <0, 0, 10> color rgb <1.5, 1.5, 1.5> shadowless }\n"
           "\tobject { TREE rotate <90, 0, 0> scale 1.5 double_illuminate }\n";
}
