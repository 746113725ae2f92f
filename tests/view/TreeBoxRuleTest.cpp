/*
 * Checks the tree rule and the drawing box settings without their dialog: the text they save and
 * read back, the limits on values read, the alias rewriting of file names and the geometry of the
 * nested box. Texts are split into lines and fed back one at a time, the way a settings reader
 * would do it. The data slot text and the volume box material lie outside the rule and settings
 * objects and are shared by all of them, so round-trip tests must overwrite both between writing
 * and reading.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingBoxFixture.h"

namespace {

using boxtest::DrawingBoxTest;

std::string RuleText(const wxString& text) { return text.ToStdString(); }

// getline drops the line feed and yields no extra entry for one at the very end, so the result
// holds just the lines written.
std::vector<std::string> RuleLines(const wxString& text)
{
    std::vector<std::string> lines;
    std::istringstream in(RuleText(text));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cuts each line after its first equals sign and keeps lines without one whole, so section marks
// such as "--END" can be compared along with the keys.
std::vector<std::string> Keys(const wxString& text)
{
    std::vector<std::string> keys;
    for (const std::string& line : RuleLines(text)) {
        const size_t equals = line.find('=');
        keys.push_back(equals == std::string::npos ? line : line.substr(0, equals + 1));
    }
    return keys;
}

// Serves names from two plain lists that a test fills in. Slots index the lists directly without a
// check, so they must lie in 0 to 3.
class FixedNames : public TreeFileNameSource_cls {
public:
    wxString GetSlotFrameFileName(int32_t slot) override { return current[static_cast<size_t>(slot)]; }
    wxString GetSlotNextFrameFileName(int32_t slot) override { return next[static_cast<size_t>(slot)]; }
    wxString GetActiveFrameFileName() override { return current[static_cast<size_t>(active)]; }
    std::vector<wxString> current = {"", "", "", ""};
    std::vector<wxString> next = {"", "", "", ""};
    int active = 0;
};

TEST_F(DrawingBoxTest, RuleSavesEighteenItemsThenTheDataSlots)
{
    // Comparing whole vectors pins the order and the number format as well as the defaults: the
    // nest values have six decimals, the depths and the crit scale none.
    const std::vector<std::string> expected = {
        "TreeType=0",          "TreeNestScale=0.500000", "TreeNestOffset=0.000000 0.000000 0.000000",
        "TreeNestRoundCurve=0.000000", "TreeFocusType=0", "AliasRuleUse=0", "AliasRuleBaseFrom=from",
        "AliasRuleBaseTo=to",  "TreeScanFile=0",         "TreeDepthMax=3", "TreeDepthMin=0", "TreeCritScale=1",
        "TreeVolumeQuality=0", "TreeDepthParam0=1",      "TreeDepthParam1=1", "TreeDepthParam2=1",
        "TreeDepthParam3=1",   "TreeDepthParam4=1",      "TreeBoxDataSlot=0123",
    };
    EXPECT_EQ(RuleLines(rule->WriteConfig()), expected);
}

TEST_F(DrawingBoxTest, RuleAndBoxTextsReadBackUnchanged)
{
    rule->treeType.value = 1;
    rule->nestScale.value = 0.25f;
    rule->nestOffset.values[2] = -0.125f;
    rule->nestRoundCurve.value = 0.3f;
    rule->focusType.value = 2;
    rule->aliasUse.value = 1;
    rule->aliasFrom.SetValue(wxT("C:\\pre dir"));
    // The equals sign and the line feed test the quoting of values: a raw line feed would split
    // the item in two, and the second half, "line", would match no key below.
    rule->aliasTo.SetValue(wxT("/full=\nline"));
    rule->scanFile.flag = true;
    rule->depthMax.value = 7;
    rule->depthMin.value = 2;
    rule->critScale.value = 2.5;
    rule->volumeQuality.value = 4;
    rule->depthParams[3].value = 0.75;
    TreeBoxDataSlot().SetValue(wxT("13"));
    const wxString ruleText = rule->WriteConfig();

    TreeBoxRule_cls other(nullptr);
    // The slot text is shared by both rules, so it is set back here; otherwise "13" would still be
    // there and the comparison would pass without anything being read.
    TreeBoxDataSlot().SetValue(wxT("0123"));
    for (const std::string& line : RuleLines(ruleText)) EXPECT_TRUE(other.ReadConfig(wxString::FromUTF8(line))) << line;
    EXPECT_EQ(RuleText(other.WriteConfig()), RuleText(ruleText));
    EXPECT_EQ(RuleText(other.aliasTo.GetValue()), "/full=\nline");

    settings.useTree.flag = true;
    settings.minimum[2].value = -0.5;
    settings.maximum[0].value = 2.25;
    GetDrawingBoxTreeState().volumeBoxMaterial->lines = {"TexColorSpecular=0", "TexTransmitType=1"};
    const wxString boxText = settings.WriteConfig();
    EXPECT_EQ(Keys(boxText),
              (std::vector<std::string>{"DrawingBoxUse8TRee=", "DrawingBoxUse8TReeForCopy=", "DrawingBoxMinX=",
                                        "DrawingBoxMaxX=", "DrawingBoxMinY=", "DrawingBoxMaxY=", "DrawingBoxMinZ=",
                                        "DrawingBoxMaxZ=", "--TextureForVolumeBox", "TexColorSpecular=",
                                        "TexTransmitType=", "--END"}));

    DrawingBoxSettings_cls read;
    // The material is shared too. With a stale line in it, the final comparison holds only if
    // reading the section replaces the contents.
    GetDrawingBoxTreeState().volumeBoxMaterial->lines = {"stale"};
    std::istringstream in(RuleText(boxText));
    for (std::string line; std::getline(in, line);) {
        const wxString text = wxString::FromUTF8(line);
        read.ReadItems(text);
        // Gets every line but acts only on the section's opening mark, after which it takes the
        // following lines from the same stream itself. The loop then goes on behind "--END".
        read.ReadTextureSection(in, text);
    }
    EXPECT_EQ(RuleText(read.WriteConfig()), RuleText(boxText));
}

TEST_F(DrawingBoxTest, KeysMatchOnlyAtTheStartOfALine)
{
    EXPECT_FALSE(rule->ReadConfig(wxT("MyTreeType=1")));
    // The line may well be accepted as an alias name; what must not happen is that the key inside
    // its value sets the tree type.
    EXPECT_FALSE(rule->ReadConfig(wxT("AliasRuleBaseFrom=TreeType=1")) && rule->treeType.value == 1);
    EXPECT_EQ(rule->treeType.value, 0u);
    EXPECT_FALSE(settings.ReadItems(wxT("XDrawingBoxUse8TRee=1")));
    EXPECT_TRUE(settings.ReadItems(wxT("  DrawingBoxUse8TRee=1")));
    EXPECT_TRUE(settings.useTree.flag);
}

TEST_F(DrawingBoxTest, ChoicesAndDepthsStayInBounds)
{
    // Each case pairs a line with a function that fetches the field after the line was read. The
    // casts bring signed and unsigned fields to one type for the comparison with 0.
    const std::pair<const char*, std::function<int64_t()>> cases[] = {
        {"TreeType=7", [&] { return static_cast<int64_t>(rule->treeType.value); }},
        {"TreeFocusType=3", [&] { return static_cast<int64_t>(rule->focusType.value); }},
        {"TreeVolumeQuality=5", [&] { return static_cast<int64_t>(rule->volumeQuality.value); }},
        {"AliasRuleUse=2", [&] { return static_cast<int64_t>(rule->aliasUse.value); }},
        {"TreeDepthMin=-3", [&] { return static_cast<int64_t>(rule->depthMin.value); }},
    };
    for (const auto& [line, value] : cases) {
        rule->ReadConfig(line);
        EXPECT_EQ(value(), 0) << line;
    }
    // Depths are clamped to the nearest bound, so 16 becomes 15, while the choices above end at 0
    // when they are out of their list.
    rule->ReadConfig(wxT("TreeDepthMax=16"));
    EXPECT_EQ(rule->depthMax.value, 15);
    rule->ReadConfig(wxT("TreeFocusType=2"));
    EXPECT_EQ(rule->focusType.value, 2u) << "values in the list stay";
}

TEST_F(DrawingBoxTest, TextureSectionEndsAtEndOrAtTheEndOfTheFile)
{
    VolumeBoxMaterial_cls& material = *GetDrawingBoxTreeState().volumeBoxMaterial;
    // There is no end mark here, so the section runs to the end of the stream. The carriage return
    // of the first line must not end up in the stored text.
    std::istringstream cut("TexA=1\r\nTexB=2\n");
    settings.ReadTextureSection(cut, wxT("--TextureForVolumeBox"));
    EXPECT_EQ(material.lines, (std::vector<wxString>{"TexA=1", "TexB=2"}));

    // Blanks and a carriage return around the marks are tolerated, and the new section replaces
    // the two lines stored before instead of adding to them.
    std::istringstream ended("TexC=3\n  --END \r\nOther=4\n");
    settings.ReadTextureSection(ended, wxT("--TextureForVolumeBox\r"));
    EXPECT_EQ(material.lines, std::vector<wxString>{"TexC=3"});
    std::string rest;
    std::getline(ended, rest);
    EXPECT_EQ(rest, "Other=4") << "the line after the section is left to the other readers";

    // A longer word that merely begins with the opening mark is no section, so the material keeps
    // what it had.
    std::istringstream untouched("TexD=5\n");
    settings.ReadTextureSection(untouched, wxT("--TextureForVolumeBoxes"));
    EXPECT_EQ(material.lines, std::vector<wxString>{"TexC=3"});
}

TEST_F(DrawingBoxTest, AliasRewritesRenderNamesAndPreview)
{
    FixedNames names;
    names.current = {"pre/vol/pre.df3", "", "x/pre_0.df3", ""};
    names.next = {"pre/vol/pre1.df3", "", "", "pre"};
    rule->SetFileNameSource(&names);
    struct Case {
        const char* what;
        uint32_t use;
        const char* from;
        const char* to;
        std::vector<std::string> render;
        const char* preview;
    };
    // The render names come as the four current slots followed by the four next ones, with every
    // match replaced. The preview changes only the first match in the active name, so
    // "pre/vol/pre.df3" becomes "full/vol/pre.df3". With an empty search text the preview gets the
    // replacement put in front.
    const Case cases[] = {
        {"alias on", 1, "pre", "full",
         {"full/vol/full.df3", "", "x/full_0.df3", "", "full/vol/full1.df3", "", "", "full"}, "full/vol/pre.df3"},
        {"alias off", 0, "pre", "full",
         {"pre/vol/pre.df3", "", "x/pre_0.df3", "", "pre/vol/pre1.df3", "", "", "pre"}, "pre/vol/pre.df3"},
        {"empty from changes only the preview", 1, "", "full",
         {"pre/vol/pre.df3", "", "x/pre_0.df3", "", "pre/vol/pre1.df3", "", "", "pre"}, "fullpre/vol/pre.df3"},
        {"the replacement is not scanned again", 1, "pre", "prepre",
         {"prepre/vol/prepre.df3", "", "x/prepre_0.df3", "", "prepre/vol/prepre1.df3", "", "", "prepre"},
         "prepre/vol/pre.df3"},
    };
    for (const Case& c : cases) {
        rule->aliasUse.value = c.use;
        rule->aliasFrom.SetValue(c.from);
        rule->aliasTo.SetValue(c.to);
        std::vector<std::string> render;
        for (const wxString& name : rule->GetRenderFileNames()) render.push_back(RuleText(name));
        EXPECT_EQ(render, c.render) << c.what;
        EXPECT_EQ(RuleText(rule->ApplyAliasRule()), c.preview) << c.what;
    }
    // The four letters hold two separate matches, each giving one "a". Scanning the result again
    // would shrink it further to "a".
    EXPECT_EQ(RuleText(TreeBoxRule_cls::ReplaceAll("aaaa", "aa", "a")), "aa");
    // The names object is local to this test while the rule belongs to the fixture, so the pointer
    // has to be cleared before the object goes. Without a source the eight names are still
    // returned, all empty.
    rule->SetFileNameSource(nullptr);
    EXPECT_EQ(rule->GetRenderFileNames(), std::vector<wxString>(8));
}

TEST_F(DrawingBoxTest, NestBoxAndTransformFollowScaleAndOffset)
{
    rule->nestScale.value = 0.5f;
    rule->nestOffset.values[0] = 0.1f;
    float lower[3], upper[3], scale[3], offset[3];
    rule->GetNestBox(lower, upper);
    rule->GetNestTransform(scale, offset);
    // The box is centred at 0.5 plus the offset and is as wide as the scale: on x 0.6 - 0.25 =
    // 0.35 and 0.6 + 0.25 = 0.85, on y, with no offset, 0.5 - 0.25 = 0.25.
    EXPECT_FLOAT_EQ(lower[0], 0.35f);
    EXPECT_FLOAT_EQ(upper[0], 0.85f);
    EXPECT_FLOAT_EQ(lower[1], 0.25f);
    // The transform's scale is the inverse of the nest scale, 1 / 0.5 = 2, and its offset is the
    // nest offset less 0.5, which gives 0.1 - 0.5 = -0.4 on x.
    EXPECT_FLOAT_EQ(scale[1], 2.0f);
    EXPECT_FLOAT_EQ(offset[0], -0.4f);
    EXPECT_FLOAT_EQ(offset[2], -0.5f);
}

} // namespace
