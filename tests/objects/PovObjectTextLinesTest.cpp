/*
 * Checks how a text is split into blocks with an offset and a scale, and what scene text the tree
 * plug-in writes. The block tests feed source strings through ExpectBlocks, which compares each
 * parsed block with a table entry, including under a locale with a decimal comma. The plug-in
 * tests first compare the written strings, then render them in POV-Ray with small substitute
 * include files and read back a debug marker and two pixels.
 */
#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/PovObject.h"
#include "objects/PovObjectPlugin.h"
#include "support/PovRayCheck.h"

namespace {

struct ExpectedBlock {
    const char* text;
    float offset[3];
    float scale[3];
};

struct TextCase {
    const char* name;
    const char* source;
    // An empty list means that the source must give no block at all.
    std::vector<ExpectedBlock> blocks;
};

void ExpectBlocks(const TextCase& c)
{
    const std::vector<PovObjectTextLine> blocks = PovObject_cls::ParseTextLines(wxString::FromUTF8(c.source));
    // A fatal assertion, so the loop below never indexes past the shorter list. It leaves only
    // this helper, and the caller goes on with its next case.
    ASSERT_EQ(blocks.size(), c.blocks.size()) << c.name;
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].text.utf8_string(), c.blocks[i].text) << c.name << " block " << i;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(blocks[i].offset[axis], c.blocks[i].offset[axis]) << c.name << " block " << i;
            EXPECT_FLOAT_EQ(blocks[i].scale[axis], c.blocks[i].scale[axis]) << c.name << " block " << i;
        }
    }
}

const std::vector<TextCase>& TextCases()
{
    // Lines gather until one has numbers after its first bar, which closes the block with that
    // offset and scale; what is left at the end forms a block with the defaults 0 and 1. Numbers
    // fill the axes from x on, so "X|7|2" gives offset 7,0,0 and scale 2,1,1.
    static const std::vector<TextCase> cases = {
        {"empty text", "", {}},
        {"plain line", "Text", {{"Text", {0, 0, 0}, {1, 1, 1}}}},
        {"barred line then plain line",
         "A |0,0,0 |1,1,1\nB",
         {{"A", {0, 0, 0}, {1, 1, 1}}, {"B", {0, 0, 0}, {1, 1, 1}}}},
        {"bar right after the text", "Hello|1,2,3|4,5,6", {{"Hello", {1, 2, 3}, {4, 5, 6}}}},
        {"blank before each bar", "Hello |1,2,3 |4,5,6", {{"Hello", {1, 2, 3}, {4, 5, 6}}}},
        {"offset alone keeps scale 1", "Hi|0.5 -0.25 2", {{"Hi", {0.5f, -0.25f, 2}, {1, 1, 1}}}},
        {"lines gather into the barred block",
         "one\ntwo\nthree|0,1,0\nfour",
         {{"one\ntwo\nthree", {0, 1, 0}, {1, 1, 1}}, {"four", {0, 0, 0}, {1, 1, 1}}}},
        {"bars only", "||", {}},
        {"empty offset part gathers", "A|\nB|1,1,1", {{"A\nB", {1, 1, 1}, {1, 1, 1}}}},
        {"missing numbers keep their default", "X|7|2", {{"X", {7, 0, 0}, {2, 1, 1}}}},
        {"reading stops at a non-number", "X|1,q,3", {{"X", {1, 0, 0}, {1, 1, 1}}}},
        {"carriage returns are blanks", "A |1,2,3\r\nB\r", {{"A", {1, 2, 3}, {1, 1, 1}}, {"B", {0, 0, 0}, {1, 1, 1}}}},
        {"trailing line feed adds no line", "A\n", {{"A", {0, 0, 0}, {1, 1, 1}}}},
        {"empty line inside a block", "A\n\nB|0,0,1", {{"A\n\nB", {0, 0, 1}, {1, 1, 1}}}},
    };
    return cases;
}

TEST(PovObjectTextLines, BlocksFromTheText)
{
    for (const TextCase& c : TextCases()) ExpectBlocks(c);
}

TEST(PovObjectTextLines, NumbersIgnoreACommaDecimalLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale returns null and leaves the locale as it was, so the skip has nothing to
    // restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    // A reader that followed the locale would stop at the point and take 0.5 as 0. The offset is
    // split by commas and the scale by blanks, so both separators are covered.
    ExpectBlocks({"point decimals", "T|0.5,1.5,2.5|0.25 0.75 1", {{"T", {0.5f, 1.5f, 2.5f}, {0.25f, 0.75f, 1}}}});
    // Reached even when the helper's assertion fails, so later tests don't inherit the comma
    // locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(PovObjectTextLines, LineCountCountsLineFeeds)
{
    const std::vector<PovObjectTextLine> blocks = PovObject_cls::ParseTextLines(wxT("a\nb\nc|0,0,0\nd"));
    ASSERT_EQ(blocks.size(), 2u);
    // Two line feeds separate three lines, so the count is the line feeds plus one.
    EXPECT_EQ(blocks[0].CountLines(), 3);
    EXPECT_EQ(blocks[1].CountLines(), 1);
}

// ---- the tree plug-in's scene text

struct TreeIncludeCase {
    uint32_t tree;
    // 0 selects the _LQ file, 1 the one without the suffix.
    uint32_t quality;
    const char* first;
};

TEST(PovObjectPluginText, TreesIncludeTheirFileThenTheCommonOne)
{
    const TreeIncludeCase cases[] = {
        {0, 0, "#include \"TomTree/BIRCH_LQ.inc\"\n"}, {0, 1, "#include \"TomTree/BIRCH.inc\"\n"},
        {1, 0, "#include \"TomTree/OLIVE_LQ.inc\"\n"}, {1, 1, "#include \"TomTree/OLIVE.inc\"\n"},
        {2, 0, "#include \"TomTree/PALM_LQ.inc\"\n"},  {2, 1, "#include \"TomTree/PALM.inc\"\n"},
    };
    for (const TreeIncludeCase& c : cases)
        EXPECT_EQ(PovObjectPlugin_cls::WriteDeclarations(0, c.tree, c.quality),
                  std::string(c.first) + "#include \"TomTree/TOMTREE.inc\"\n")
            << "tree " << c.tree << " quality " << c.quality;
}

TEST(PovObjectPluginText, OtherPluginTypesWriteNothing)
{
    for (uint32_t type : {1u, 2u, 99u}) {
        EXPECT_EQ(PovObjectPlugin_cls::WriteDeclarations(type, 0, 0), "") << type;
        EXPECT_EQ(PovObjectPlugin_cls::WriteGeometry(type, 0), "") << type;
    }
}

// Stand-in TomTree files: each tree file declares a tree-specific marker, the
// common file builds TREE from it, as the real set builds its tree.
vxtest::PovRayRunOptions TomTreeStandIns()
{
    vxtest::PovRayRunOptions options;
    // The paths must match the written #include lines exactly, and TREE_FILE records which file
    // was really read.
    for (const char* name : {"BIRCH_LQ", "BIRCH", "OLIVE_LQ", "OLIVE", "PALM_LQ", "PALM"})
        options.files.push_back({std::string("TomTree/") + name + ".inc",
                                 std::string("#declare TREE_COLOUR = rgb <0, 1, 0>;\n#declare TREE_FILE = \"") + name +
                                     "\";\n"});
    // Uses TREE_COLOUR and TREE_FILE while it is parsed, so it only works when included after a
    // tree file. Ambient 1 with diffuse 0 shows the pure colour although the scene has no light.
    options.files.push_back({"TomTree/TOMTREE.inc",
                             "#declare TREE = union { cylinder { <0, 0, 0>, <0, 1, 0>, 0.5 "
                             "pigment { TREE_COLOUR } finish { ambient 1 diffuse 0 } } }\n"
                             "#debug concat(\"<<\", TREE_FILE, \">>\\n\")\n"});
    return options;
}

TEST(PovObjectPluginText, BothTextsParseAndDrawTheTreeInPovRay)
{
    struct Case {
        uint32_t tree;
        uint32_t quality;
        const char* file;
    };
    for (const Case& c : {Case{0, 0, "BIRCH_LQ"}, Case{2, 1, "PALM"}}) {
        // The object's own lines close the light group the geometry opened.
        const std::string scene = "global_settings { assumed_gamma 1.0 }\n"
                                  "camera { orthographic location <0, 0, -10> look_at <0, 0, 0> right x * 4 up y * 4 }\n"
                                  "background { rgb <0, 0, 0> }\n" +
                                  PovObjectPlugin_cls::WriteDeclarations(0, c.tree, c.quality) +
                                  "#declare POVOBJ_GEOM_T = " + PovObjectPlugin_cls::WriteGeometry(0, c.tree) +
                                  "}\nobject { POVOBJ_GEOM_T }\n";
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, TomTreeStandIns());
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        EXPECT_EQ(run.Between("<<", ">>"), c.file);
        // TREE turned upright by 90 degrees about x and scaled 1.5: the
        // cylinder now runs along z towards the camera, a green disc in the middle.
        EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{0, 255, 0})) << scene;
        // The disc's radius is 0.5 * 1.5 = 0.75, while the view reaches 2 units from its middle,
        // so the corner shows the background.
        EXPECT_EQ(run.Pixel(1, 1), (vxtest::Rgb{0, 0, 0}));
    }
}

} // namespace
