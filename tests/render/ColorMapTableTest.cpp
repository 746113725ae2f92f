/*
 * Tests how the colour table turns a map index, a layer and a position into a colour and then into
 * POV-Ray text, from one colour up to a whole macro, and at last has POV-Ray draw with two of
 * those macros. Low indices are presets, while index 10 + n reads custom map n from the colours
 * that InstallCustomColours puts in place, so a test installs and keys its maps before it asks the
 * table about them. Expected rows and short maps are compared character by character, so a change
 * of decimals, blanks or line breaks shows here.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/CFormat.h"
#include "support/PovRayCheck.h"

namespace {

// Counts by searching again one character past each hit, so overlapping hits count too. The tests
// give it the start of a row, "\t[", to get a map's number of entries.
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Cuts the text at its line feeds. A last piece without one is kept, but a text that ends in a
// line feed yields no empty line after it, which the line counts below rely on.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

TEST_F(ColourMapTest, PresetColoursAtBothEndsAndTheMiddleHaveUnitLength)
{
    const float s = 1.0f / std::sqrt(3.0f);
    // Preset colours are scaled to length 1. The middle of preset 1 has the parts 2, 1.25 and 0.25
    // and the length sqrt(5.625) = 2.372, which gives 0.843, 0.527 and 0.105, the same numbers as
    // in the map rows tested further down. The grey of index 12 is not scaled.
    const float mid = std::sqrt(2.0f * 2.0f + 1.25f * 1.25f + 0.25f * 0.25f);
    struct Case {
        int index;
        float x;
        float rgb[3];
    };
    const Case cases[] = {
        {0, 0.0f, {1, 1, 1}},           {0, 0.7f, {1, 1, 1}},
        {1, 0.0f, {1, 0, 0}},           {1, 1.0f, {s, s, s}},
        {1, 0.5f, {2 / mid, 1.25f / mid, 0.25f / mid}},
        {8, 0.0f, {0, 0, 1}},           {8, 0.5f, {0.25f / mid, 1.25f / mid, 2 / mid}},
        {12, 0.5f, {0.5f, 0.5f, 0.5f}}, // no custom maps: grey
    };
    const ColorMapTable_cls& table = GetColorMapTable();
    for (const Case& c : cases) {
        float rgb[3];
        table.GetColor(rgb, c.x, c.index, true);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], c.rgb[k], 1e-6) << c.index << " at " << c.x << " ch " << k;
    }
    EXPECT_EQ(&table.GetPreset(10), &table.GetPreset(0));
}

TEST_F(ColourMapTest, LayersAndTheirAlphas)
{
    const ColorMapTable_cls& table = GetColorMapTable();
    EXPECT_EQ(table.GetLayerCount(0), 1);
    EXPECT_EQ(table.GetLayerCount(5), 3);
    EXPECT_EQ(table.GetLayerCount(14), 3);
    // The arguments are the layer, then the map index. The alphas of preset 3 halve from layer to
    // layer, while those of a custom map are 1/2, 1/3 and 1/6 and add up to 1.
    EXPECT_EQ(table.GetLayerAlpha(0, -1), 1.0f);
    EXPECT_EQ(table.GetLayerAlpha(2, 0), 1.0f);
    EXPECT_EQ(table.GetLayerAlpha(0, 3), 1.0f);
    EXPECT_EQ(table.GetLayerAlpha(1, 3), 0.5f);
    EXPECT_EQ(table.GetLayerAlpha(2, 3), 0.25f);
    EXPECT_FLOAT_EQ(table.GetLayerAlpha(0, 10), 0.5f);
    EXPECT_FLOAT_EQ(table.GetLayerAlpha(1, 10), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(table.GetLayerAlpha(2, 10), 1.0f / 6.0f);

    float rgb[3];
    table.GetLayerColor(rgb, 1, 3); // cyan
    EXPECT_EQ(std::vector<float>(rgb, rgb + 3), (std::vector<float>{0, 1, 1}));
    table.GetLayerColor(rgb, 2, 0);
    EXPECT_EQ(std::vector<float>(rgb, rgb + 3), (std::vector<float>{1, 1, 1}));

    // Custom layers sum halved copies of the map's colour at (layer + 1) / 3.
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.ClampCurrent();
    SetMapKeys(colours, {{0, 0, 0, 0}, {1, 0.8, 0.4, 0.2}});
    // The sums 1, 1 + 1/2 and 1 + 1/2 + 1/4. Layer 2 is read at x = 1, where red must be 1.75 *
    // 0.8 = 1.4, so layer colours are not cut off at 1.
    const float factors[3] = {1.0f, 1.5f, 1.75f};
    for (int layer = 0; layer < 3; ++layer) {
        table.GetLayerColor(rgb, layer, 10);
        const float x = (layer + 1) / 3.0f;
        EXPECT_NEAR(rgb[0], factors[layer] * 0.8f * x, 1e-5) << layer;
        EXPECT_NEAR(rgb[2], factors[layer] * 0.2f * x, 1e-5) << layer;
    }
}

TEST_F(ColourMapTest, PovColourTextPicksKeywordAndDecimals)
{
    const ColorMapTable_cls& table = GetColorMapTable();
    // The last argument picks the keyword: 0 is rgb, 1 rgbt, 2 rgbf, and 7 here writes none. A
    // transmit of 0 falls back to plain rgb even for 2. Three components get three decimals, four
    // components get four.
    EXPECT_EQ(table.GetPovColor(1, 0.0f, 0.0f, 0), "color  rgb<1.000,0.000,0.000>");
    EXPECT_EQ(table.GetPovColor(1, 0.0f, 0.0f, 2), "color  rgb<1.000,0.000,0.000>");
    EXPECT_EQ(table.GetPovColor(1, 0.0f, 0.25f, 1), "color  rgbt<1.0000,0.0000,0.0000,0.2500>");
    EXPECT_EQ(table.GetPovColor(0, 0.3f, 0.5f, 2), "color  rgbf<1.0000,1.0000,1.0000,0.5000>");
    EXPECT_EQ(table.GetPovColor(0, 0.3f, 0.5f, 7), "color <1.0000,1.0000,1.0000,0.5000>");
    // Plain rgb takes three components whatever transmit is given: POV-Ray
    // would warn about a fourth and take it for a full filter.
    EXPECT_EQ(table.GetPovColor(1, 0.0f, 0.5f, 0), "color  rgb<1.000,0.000,0.000>");
}

TEST_F(ColourMapTest, EntryDecimalsGrowForDarkColours)
{
    const ColorMapTable_cls& table = GetColorMapTable();
    struct Case {
        float colour[3];
        float transmit;
        const char* line;
    };
    // The dimmer the colour, the more decimals: 0.5 is written with three, 0.05 with four and
    // 0.005 with five, where the -0.2 beside it does not bring the number back down. Black stays
    // at three, and a transmit adds one more decimal as well as a fourth component. The position
    // always has three in these rows.
    const Case cases[] = {
        {{0.5f, 0.25f, 0.0f}, 0.0f, "\t[0.400 rgb<0.500,0.250,0.000>]\n"},
        {{0.05f, 0.02f, 0.0f}, 0.0f, "\t[0.400 rgb<0.0500,0.0200,0.0000>]\n"},
        {{0.005f, -0.2f, 0.0f}, 0.0f, "\t[0.400 rgb<0.00500,-0.20000,0.00000>]\n"},
        {{0.0f, 0.0f, 0.0f}, 0.0f, "\t[0.400 rgb<0.000,0.000,0.000>]\n"},
        {{0.05f, 0.0f, 0.0f}, 0.5f, "\t[0.400 rgb<0.05000,0.00000,0.00000,0.50000>]\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetPovColorMapEntry(1, 0, 0.4f, false, 0, false, c.transmit, " rgb", false, false, false,
                                            c.colour),
                  c.line);
    }
    // The 26th sample of preset 1, as the sampled map computes it.
    float x = 0.0f;
    // Added up in float as the map does it, because 25 rounded additions need not give exactly
    // 0.5f.
    for (int i = 0; i < 25; ++i) x += 0.02f;
    EXPECT_EQ(table.GetPovColorMapEntry(1, 0, x, false, 0, false, 0, " rgb", false, false, false, nullptr),
              "\t[0.500 rgb<0.843,0.527,0.105>]\n");
    // Weighting scales by the value; an entry at 1 takes the colour of 0.
    EXPECT_EQ(table.GetPovColorMapEntry(1, 0, 0.5f, false, 0, true, 0, " rgb", false, false, false, nullptr),
              "\t[0.500 rgb<0.422,0.264,0.053>]\n");
    EXPECT_EQ(table.GetPovColorMapEntry(1, 0, 1.0f, false, 0, false, 0, " rgb", false, false, false, nullptr),
              "\t[1.000 rgb<1.000,0.000,0.000>]\n");
    // Shading towards the complementary hue at the same length, then darkened.
    EXPECT_EQ(table.GetPovColorMapEntry(1, 0, 0.0f, true, 1.0f, false, 0, " rgb", false, false, false, nullptr),
              "\t[0.000 rgb<0.000,0.707,0.707>]\n");
    // These are the numbers of an even mix of red with its complement: 0.5 * 1 = 0.500 and 0.5 *
    // 0.707 = 0.354. The first of the three flags moves the row from position 0 to 0.500.
    EXPECT_EQ(table.GetPovColorMapEntry(1, 0, 0.0f, true, 0.5f, false, 0, " rgb", true, false, true, nullptr),
              "\t[0.500 rgb<0.500,0.354,0.354>]\n");
}

TEST_F(ColourMapTest, SampledMapsHave51EntriesPlusAClosingOneWhenUnweighted)
{
    const ColorMapTable_cls& table = GetColorMapTable();
    const std::string weighted = table.GetPovColorMap(0, 1, false, 0, nullptr, true, 0, 0, 0, false, false, false);
    const std::string plain = table.GetPovColorMap(0, 1, false, 0, nullptr, false, 0, 0, 0, false, false, false);
    const std::string remapped = table.GetPovColorMap(0, 1, false, 0, nullptr, false, 0, 0, 0, true, false, false);
    EXPECT_EQ(CountOf(weighted, "\t["), 51);
    EXPECT_EQ(CountOf(plain, "\t["), 52);
    EXPECT_EQ(weighted.substr(0, 12), "color_map {\n");
    EXPECT_EQ(weighted.substr(weighted.size() - 2), "}\n");

    const std::vector<std::string> lines = Lines(plain);
    // One heading line, 52 entries and the closing brace. The asserted size also guards the fixed
    // indices used below. Entry 50 stands at 49 * 0.02 = 0.980; the 51st is written at 0.999
    // instead of 1.000 to leave that place to the closing entry, which repeats the colour of
    // position 0.
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[1].substr(0, 7), "\t[0.000");
    EXPECT_EQ(lines[50].substr(0, 7), "\t[0.980");
    EXPECT_EQ(lines[51].substr(0, 7), "\t[0.999");
    EXPECT_EQ(lines[52], "\t[1.000 rgb<1.000,0.000,0.000>]");
    EXPECT_EQ(CountOf(plain, "1.001"), 0);

    const std::vector<std::string> remappedLines = Lines(remapped);
    // Remapping squeezes the positions into the upper half, p to 0.5 + p / 2, so 0 becomes 0.500
    // and 1 stays 1.000.
    EXPECT_EQ(remappedLines[1].substr(0, 7), "\t[0.500");
    EXPECT_EQ(remappedLines[52].substr(0, 7), "\t[1.000");
}

TEST_F(ColourMapTest, CustomMapsOfTwoKeysWriteOnlyTheirKeysUnlessWeighted)
{
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.ClampCurrent();
    SetMapKeys(colours, {{0, 1, 0, 0}, {1, 1, 1, 0}});
    const ColorMapTable_cls& table = GetColorMapTable();

    const std::string keys = table.GetPovColorMap(0, 10, false, 0, nullptr, false, 0, 0, 0, false, false, true);
    // The key at 1 is written at 0.998 with the colour the curve has there, hence green 0.998.
    // Unlike a sampled map, this block ends without a line feed.
    EXPECT_EQ(keys, "color_map {\n\t[0.000 rgb<1.000,0.000,0.000>]\n\t[0.998 rgb<1.000,0.998,0.000>]\n}");
    // A transmit under plain rgb, as a material under "no transmit" hands
    // its own over, writes the same three components; rgbt and rgbf carry it.
    EXPECT_EQ(table.GetPovColorMap(0, 10, false, 0, nullptr, false, 0, 1.0f, 0, false, false, true), keys);
    EXPECT_EQ(table.GetPovColorMap(0, 10, false, 0, nullptr, false, 0, 0.25f, 1, false, false, true),
              "color_map {\n\t[0.000 rgbt<1.0000,0.0000,0.0000,0.2500>]\n\t[0.998 rgbt<1.0000,0.9980,0.0000,0.2500>]\n}");
    // Weighting overrides the keys-only flag, since the scaled colours are no longer straight
    // lines between two keys. At 0.5 the curve gives 1, 0.5, 0, and half of that is 0.500, 0.250,
    // 0.000.
    const std::string weighted = table.GetPovColorMap(0, 10, false, 0, nullptr, true, 0, 0, 0, false, false, true);
    EXPECT_EQ(CountOf(weighted, "\t["), 51);
    EXPECT_NE(weighted.find("\t[0.500 rgb<0.500,0.250,0.000>]"), std::string::npos) << weighted;

    // The density flag turns weighting off for the map, also past the 16th map.
    for (int i = 0; i < 20; ++i) colours.AddNewItem();
    colours.SetDensityFlag(20, false);
    EXPECT_TRUE(colours.GetDensityFlag(19));
    EXPECT_FALSE(colours.GetDensityFlag(20));
    const std::string unweighted =
        table.GetPovColorMap(0, 30, false, 0, nullptr, true, 0, 0, 0, false, false, false);
    EXPECT_NE(unweighted.find("\t[0.500 rgb<1.000,0.000,0.000>]"), std::string::npos) << unweighted;
}

TEST_F(ColourMapTest, MacroNamesAndHeader)
{
    CustomColor_cls& colours = InstallCustomColours();
    for (int i = 0; i < 3; ++i) colours.AddNewItem();
    const ColorMapTable_cls& table = GetColorMapTable();
    const std::string macro = table.GetPovColorMapMacro(0, 12, false, 0, nullptr, false, 0);
    const std::vector<std::string> lines = Lines(macro);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "// clrindex=012");
    // The name joins layer and index without a separator: layer 0 and index 12 give 012. Index 12
    // is the third custom map, hence the three maps added above.
    EXPECT_EQ(lines[1], "#macro CLRMAP012CLR()");
    EXPECT_EQ(lines[2], "color_map {");
    EXPECT_EQ(macro.substr(macro.size() - 6), "}#end\n") << "a keys-only block is closed without a line break";
    EXPECT_EQ(Lines(table.GetPovColorMapMacro(3, 5, true, 0.3f, nullptr, true, 1))[1], "#macro CLRMAP35SHADE()");
    EXPECT_EQ(CountOf(table.GetPovColorMapMacro(3, 5, false, 0, nullptr, true, 1), " rgb<"), 51);
}

TEST_F(ColourMapTest, MacrosWrittenByTheTableRenderInPovRay)
{
    CustomColor_cls& colours = InstallCustomColours();
    colours.AddNewItem();
    colours.ClampCurrent();
    SetMapKeys(colours, {{0, 1, 0, 0}, {1, 1, 1, 0}});
    const ColorMapTable_cls& table = GetColorMapTable();

    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
    // The macros must stand before the boxes that call them, as POV-Ray reads a scene from top to
    // bottom. The upper box shows preset 1, the lower one the custom map from red to yellow;
    // ambient 1 with diffuse 0 shows the pigment without any light source.
    scene += table.GetPovColorMapMacro(0, 1, false, 0, nullptr, false, 0);
    scene += table.GetPovColorMapMacro(1, 10, false, 0, nullptr, false, 0);
    scene += "camera { orthographic location <0.5,0.5,-1> look_at <0.5,0.5,0> right x up y }\n"
             "background { rgb <0,0,1> }\n"
             "box { <0,0.5,0>, <1,1,0.1> pigment { gradient x CLRMAP01CLR() } finish { ambient 1 diffuse 0 } }\n"
             "box { <0,0,0>, <1,0.5,0.1> pigment { gradient x CLRMAP110CLR() } finish { ambient 1 diffuse 0 } }\n";
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();

    for (int px : {1, 8, 16, 24, 30}) {
        // The centre of a pixel in a picture 32 wide that spans x from 0 to 1, so px 16 is x =
        // 0.516 and expects a green of about 131 in the lower box. A ray that missed the box would
        // bring the blue background and fail the last check.
        const float x = (px + 0.5f) / 32.0f;
        float preset[3];
        table.GetColor(preset, x, 1, true);
        const vxtest::Rgb top = run.Pixel(px, 4);
        const vxtest::Rgb bottom = run.Pixel(px, 27);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(top[c], 255.0f * preset[c], 4.0) << px << " channel " << c;
        EXPECT_NEAR(bottom[0], 255, 1) << px;
        EXPECT_NEAR(bottom[1], 255.0f * x, 4.0) << px;
        EXPECT_NEAR(bottom[2], 0, 1) << px;
    }
}

} // namespace
