// A material's settings, its project lines and its POV-Ray text, exactly.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filters/FilterWithTextureData.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

using Material = FilterWithTextureData_cls;

// Splits on '\n', so a trailing line break adds no empty last element and empty text gives an
// empty vector. The tests index the result by position, so a setting with an empty value must
// still keep its own line.
std::vector<std::string> MaterialLines(const wxString& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text.utf8_string());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sets the shared mapping box with its low corner fixed at -1 on each axis, extents ex, ey, ez and
// no rotation. An extent of 2 puts the high corner at 1. The box outlives the call, so a test that
// changes it sets the unit box again at its end.
void SetBox(double ex, double ey, double ez)
{
    const double min[3] = {-1.0, -1.0, -1.0};
    const double max[3] = {-1.0 + ex, -1.0 + ey, -1.0 + ez};
    const double angles[4] = {0.0, 0.0, 0.0, 0.0};
    SetMappingBox(min, max, angles);
}

// Fixes every argument the cases don't vary, so the expected texts show only the finish name F,
// the opacity, the map text and the two colours. Unit scales and the pair true, -1 keep extra
// factors out of the numbers.
std::string Pigment(const Material& m, float opacity = 1.0f, const std::string& map = "",
                    const std::string& c0 = "", const std::string& c1 = "")
{
    return m.GetPovPigment(opacity, "F", map, 1.0f, 1.0f, 1.0f, true, -1, c0, c1, "");
}

// One row of the table: `setup` changes a default material, `text` calls the builder under test,
// and `expected` must match its result byte for byte. `name` only labels a failure.
struct TextCase {
    const char* name;
    std::function<void(Material&)> setup;
    std::function<std::string(const Material&)> text;
    std::string expected;
};

// Builds the table on the first call and hands out the same one afterwards, so both locale passes
// compare against identical expected texts.
const std::vector<TextCase>& TextCases()
{
    // The builders are called inside the lambdas, not while the table is built, so each text is
    // made under the locale of the running pass. In the opacity rows, 0.25 becomes a transmit part
    // of 1 - 0.25 = 0.75, while 2 multiplies the colour 1, 1, 0.5 to 2, 2, 1.
    static const std::vector<TextCase> cases = {
        {"default finish", [](Material&) {}, [](const Material& m) { return m.GetPovFinish(); },
         "\tambient rgb 0.200000*<1,1,1>\n\tspecular 0.100000\n\troughness 0.020000\n\tdiffuse 0.800000,0.000000\n"},
        {"mono pigment", [](Material&) {}, [](const Material& m) { return Pigment(m); },
         "\tpigment {color rgb<1.00000000,1.00000000,0.50000000> }\n\tfinish { F}\n"},
        {"transmit with opacity 0.25", [](Material& m) { m.transmitType.value = 1; },
         [](const Material& m) { return Pigment(m, 0.25f); },
         "\tpigment {color rgbt<1.00000000,1.00000000,0.50000000,0.75000000> }\n\tfinish { F}\n"},
        {"opacity 2 doubles the colour", [](Material& m) { m.transmitType.value = 1; },
         [](const Material& m) { return Pigment(m, 2.0f); },
         "\tpigment {color rgbt<2.00000000,2.00000000,1.00000000> }\n\tfinish { F}\n"},
        {"gradient z with warp, scale and translate",
         [](Material& m) {
             // Mapping type 1 selects a procedural pattern. The axis isn't set here, so the z in
             // the expected text comes from the default axis 2.
             m.mappingType.value = 1;
             m.patternType.value = 9;
             m.mappingTurb.value = 0.5f;
             m.mappingScale.value = 2.0f;
         },
         [](const Material& m) { return Pigment(m, 1.0f, "MAP\n"); },
         "\tpigment { gradient z MAP\n\t\twarp { turbulence 0.500000}\n\t}\n\tscale<2,2,2>\n"
         "\ttranslate<0.00000000,0.00000000,0.00000000>\n\tfinish { F}\n"},
        {"brick along x turns about z",
         [](Material& m) {
             // Brick takes the two colours A and B, and the map text passed in doesn't appear in
             // the result. Axis 0 adds the rotate line; the next case shows that axis 1 leaves it
             // out.
             m.mappingType.value = 1;
             m.patternType.value = 3;
             m.mappingAxis.value = 0;
         },
         [](const Material& m) { return Pigment(m, 1.0f, "MAP\n", "A", "B"); },
         "\tpigment { brick A,B\n\t}\n\tscale<1,1,1>\n\ttranslate<0.00000000,0.00000000,0.00000000>\n"
         "\trotate<0,0,90>\n\tfinish { F}\n"},
        {"brick along y is not turned",
         [](Material& m) {
             m.mappingType.value = 1;
             m.patternType.value = 3;
             m.mappingAxis.value = 1;
         },
         [](const Material& m) { return Pigment(m, 1.0f, "MAP\n", "A", "B"); },
         "\tpigment { brick A,B\n\t}\n\tscale<1,1,1>\n\ttranslate<0.00000000,0.00000000,0.00000000>\n"
         "\tfinish { F}\n"},
        {"gradient with an axis above z is a z gradient",
         [](Material& m) {
             // The axis is an unsigned index with 0 to 2 for x, y and z; a larger number such as 7
             // ends up as z instead of failing.
             m.mappingType.value = 1;
             m.patternType.value = 9;
             m.mappingAxis.value = 7;
         },
         [](const Material& m) { return m.GetPovPatternText("MAP", "", "", ""); }, "gradient z MAP"},
        {"planar image ends without a line break",
         [](Material& m) {
             // Mapping type 2 takes the colour from the image, so the map text is dropped. The
             // path contains a space to show that it is written whole inside quotes. The translate
             // by -0.5 centres the unit square that POV-Ray gives an image map.
             m.mappingType.value = 2;
             m.imagePath.SetValue(wxT("img dir/pic.png"));
         },
         [](const Material& m) { return Pigment(m, 1.0f, "MAP\n"); },
         "\tpigment {\n\t\timage_map { png \"img dir/pic.png\"\n\t\tgamma 1\n\t\tmap_type 0}\n\t}\n"
         "\ttranslate <-0.5, -0.5, 0>\tfinish { F}\n"},
        {"two normals are averaged",
         [](Material& m) {
             // Both slots are in use, which brings in the average block with one entry per slot.
             // The second scale argument is 2, so only y doubles, from 0.1 to 0.2. Pattern 11
             // still writes a normal, while 12 in a later case does not.
             m.normalPattern[0].value = 3;
             m.normalPattern[1].value = 11;
             m.normalDegree[1].value = 0.5f;
         },
         [](const Material& m) { return m.GetPovNormal(1.0f, 2.0f, 1.0f, true, -1); },
         "\tnormal {\n\t\taverage\n\t\t\tnormal_map {\n"
         "\t\t\t [ 1.00 bumps 0.200000 scale<0.10000000,0.20000000,0.10000000> turbulence 0.000000 ]\n"
         "\t\t\t [ 1.00 function { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) } 0.500000 "
         "scale<0.10000000,0.20000000,0.10000000> turbulence 0.000000 ]\n\t\t}\n\t}\n"},
        {"the second normal alone",
         [](Material& m) {
             // Slot 0 keeps its default and adds nothing, so slot 1 is written as a plain normal
             // without the average block.
             m.normalPattern[1].value = 2;
             m.normalTurbulence[1].value = 0.25f;
         },
         [](const Material& m) { return m.GetPovNormal(1.0f, 1.0f, 1.0f, true, -1); },
         "\tnormal {bozo 0.200000 scale<0.10000000,0.10000000,0.10000000> turbulence 0.250000 }\n"},
        {"a normal pattern above the list writes no normal", [](Material& m) { m.normalPattern[0].value = 12; },
         [](const Material& m) { return m.GetPovNormal(1.0f, 1.0f, 1.0f, true, -1); }, ""},
        {"normal scale relative to the box",
         [](Material& m) { m.normalPattern[0].value = 1; },
         [](const Material& m) {
             // With false the scale is divided by the box extents. For the last argument 0 the x
             // and y extents trade places: x is 0.1 / 4 = 0.025, y is 0.1 / 2 = 0.05 and z is 0.1
             // / 8 = 0.0125.
             SetBox(2.0, 4.0, 8.0);
             return m.GetPovNormal(1.0f, 1.0f, 1.0f, false, 0);
         },
         "\tnormal {agate 0.200000 scale<0.02500000,0.05000000,0.01250000> turbulence 0.000000 }\n"},
        {"an empty box extent counts as 1",
         [](Material& m) { m.normalPattern[0].value = 1; },
         [](const Material& m) {
             // The zero x extent is replaced by 1, so x stays 0.1 / 1 instead of dividing by zero.
             // With the last argument 1 the axes keep their places: y is 0.1 / 4 and z is 0.1 / 2.
             SetBox(0.0, 4.0, 2.0);
             return m.GetPovNormal(1.0f, 1.0f, 1.0f, false, 1);
         },
         "\tnormal {agate 0.200000 scale<0.10000000,0.02500000,0.05000000> turbulence 0.000000 }\n"},
        {"IOR, dispersion and fade",
         [](Material& m) {
             // The IOR has to differ from 1 for the dispersion to be written; the next case leaves
             // it at its default and gets an empty text.
             m.ior.value = 1.5f;
             m.dispersion.value = 1.25f;
             m.fadeDistance.value = 0.5f;
         },
         [](const Material& m) { return m.GetPovInterior(); },
         "ior 1.500000 dispersion 1.250000 fade_power 1 fade_distance 0.500000\n"
         "\t\t\tfade_color<0.50000000,1.00000000,1.00000000>"},
        {"an IOR of 1 hides the dispersion", [](Material& m) { m.dispersion.value = 2.0f; },
         [](const Material& m) { return m.GetPovInterior(); }, ""},
        {"reflection with metallic",
         [](Material& m) {
             // The expected text runs from the reflection line to the end of the finish, so this
             // also pins that nothing follows it. If the line were missing, substr would throw
             // std::out_of_range.
             m.reflectionType.value = 2;
             m.reflectionMin.value = 0.1f;
             m.reflectionMax.value = 0.5f;
         },
         [](const Material& m) { return m.GetPovFinish().substr(m.GetPovFinish().find("\treflection")); },
         "\treflection {0.100000,0.500000\tmetallic }\n"},
        {"reflection of nothing writes no line", [](Material& m) { m.reflectionType.value = 2; },
         [](const Material& m) { return std::to_string(m.GetPovFinish().find("reflection")); },
         std::to_string(std::string::npos)},
        {"the four flags",
         [](Material& m) { m.imageOn.flag = m.shadowOn.flag = m.radiosityOn.flag = m.reflectionOn.flag = false; },
         [](const Material& m) { return m.GetPovObjectFlags(); },
         "no_image no_shadow no_radiosity no_reflection "},
        {"grass with scale 2",
         [](Material& m) {
             m.mappingScale.value = 2.0f;
             m.mappingTurb.value = 0.5f;
         },
         [](const Material& m) {
             // The camera is turned into POV-Ray's axes as (x, z, -y), so (1, 2, 3) is written as
             // <1, 3, -2>.
             const double camera[3] = {1.0, 2.0, 3.0};
             return m.GetPovGrassDeclares(camera, "G", "FL", "GR");
         },
         "#include \"grasstex/grasstex.inc\"\n#declare camera_location=<1.00000000,3.00000000,-2.00000000>;\n"
         "#declare gt_height =0.15;\n#declare gt_scale =0.06;\n#declare gt_color =GR;\n"
         "#declare gt_flowercolor =FL;\n#declare gt_groundcolors = color_map {\n\t[1.0 G]\n}\n"
         "#declare gt_offset = 0.05;\n#declare gt_samples = 25;\n#declare gt_turb = 0.500000;\n"
         "#ifndef (gt_heightmap)\n#declare gt_heightmap=function {0.3 + 0.7 * f_bozo(x*5,y*5,z*5)}\n#end\n"},
    };
    return cases;
}

// Runs the whole table twice, because a decimal comma would split one number into two vector
// components in POV-Ray text. Every case starts from a new material, and EXPECT_EQ lets the
// remaining cases run after a failure.
TEST(MaterialText, BuildersWriteTheExactTextAlsoUnderACommaLocale)
{
    const auto check = [](const char* where) {
        for (const TextCase& c : TextCases()) {
            Material material;
            c.setup(material);
            EXPECT_EQ(c.text(material), c.expected) << c.name << " (" << where << ")";
        }
    };
    check("C locale");
    vxtest::WithCommaLocale([&] { check("comma locale"); });
    // The two box cases leave their extents behind in the shared mapping box, so the unit box is
    // put back for whatever runs next.
    SetBox(1.0, 1.0, 1.0);
}

// A quote inside a file name would end the quoted string early in the scene text, so such a name
// must never reach it.
TEST(MaterialText, RefusedImageNameFallsBackToTheMonoColour)
{
    // The presenter is shared between tests; clearing it first means a message found below was
    // raised by this test.
    vxtest::Ui().Reset();
    Material material;
    material.mappingType.value = 2;
    material.imagePath.SetValue(wxT("bad\"name.png"));
    EXPECT_EQ(Pigment(material, 1.0f, "MAP\n"),
              "\tpigment {color rgb<1.00000000,1.00000000,0.50000000> }\n\tfinish { F}\n");
    EXPECT_FALSE(vxtest::Ui().Messages().empty()) << "the refused name is reported";

    // The same rule for a density file: the map text is still written, but the refused name
    // appears nowhere in the pigment.
    material.mappingType.value = 0;
    material.SetDensityFile("bad\"name.df3");
    EXPECT_EQ(Pigment(material, 1.0f, "MAP\n"), "\tpigment {\nMAP\n}\n\tfinish { F}\n");
}

// Pins the number of lines and a few positions, counted from 0, so an added, removed or moved
// setting shows up here.
TEST(MaterialSettings, NewMaterialWritesFortyFiveDefaultLinesInOrder)
{
    Material material;
    const std::vector<std::string> lines = MaterialLines(material.WriteConfig());
    // An assertion rather than an expectation, since the indexing below would run past the end of
    // a shorter list.
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines.front(), "TexColorType=0");
    EXPECT_EQ(lines[1], "TexColorArray=1.000000 1.000000 0.500000");
    EXPECT_EQ(lines[9], "TexMappingAxis=2");
    EXPECT_EQ(lines[38], "TexImagePath=");
    EXPECT_EQ(lines.back(), "TexReflectionOn=1");
}

// Reads lines that differ from the defaults, writes them out and feeds the result line by line to
// a second material. Comparing the two full texts covers every written setting, not just the
// changed ones.
TEST(MaterialSettings, ChangedValuesSurviveWritingAndReadingBack)
{
    Material material;
    material.ReadConfig(wxT("TexMappingAxis=0"));
    material.ReadConfig(wxT("TexImagePath=C:\\maps\\a b.png"));
    // A known key with one character in front must be ignored, so the colour type stays 0.
    material.ReadConfig(wxT("XTexColorType=3"));
    const wxString text = material.WriteConfig();
    EXPECT_EQ(material.mappingAxis.value, 0u) << "writing re-keys without resetting";
    EXPECT_EQ(material.colorType.value, 0u) << "keys match at the start of a line only";

    Material other;
    for (const std::string& line : MaterialLines(text)) other.ReadConfig(wxString::FromUTF8(line));
    EXPECT_EQ(other.WriteConfig(), text);
    EXPECT_EQ(other.imagePath.GetValue(), wxT("C:\\maps\\a b.png"));

    Material copy;
    copy = other;
    // Changing the source after the assignment would show in the copy's text if the copy still
    // pointed at the source's items.
    other.mappingAxis.value = 1;
    EXPECT_EQ(copy.WriteConfig(), text) << "a copy owns its own items";
}

// Changes one setting each of a colour, an index and a path, then checks that the reset restores
// these three but leaves the alpha link and the density file name alone.
TEST(MaterialSettings, DefaultsKeepLinksAndDensityTexts)
{
    double linked = 0.25;
    Material material;
    material.LinkAlphaValue(&linked);
    material.SetDensityFile("vol.df3");
    material.ReadConfig(wxT("TexColorArray=0 0 1"));
    material.ReadConfig(wxT("TexMappingAxis=1"));
    material.ReadConfig(wxT("TexImagePath=x.png"));
    material.SetDefaults();
    EXPECT_EQ(MaterialLines(material.WriteConfig())[1], "TexColorArray=1.000000 1.000000 0.500000");
    EXPECT_EQ(material.mappingAxis.value, 2u);
    EXPECT_EQ(material.imagePath.GetValue(), wxString());
    EXPECT_EQ(material.GetAlphaLink(), &linked);
    EXPECT_EQ(material.GetDensityFile(), "vol.df3");
}

// The link works both ways: reading a TexAlpha line stores through the pointer, and writing takes
// the double's current value. A material without a link reports 0.
TEST(MaterialSettings, AlphaLineSetsOnlyALinkedDouble)
{
    Material none;
    EXPECT_EQ(none.GetAlpha(), 0.0);

    double linked = 0.0;
    Material material;
    material.LinkAlphaValue(&linked);
    material.ReadConfig(wxT("TexAlpha=0.75"));
    EXPECT_DOUBLE_EQ(linked, 0.75);
    // Set behind the material's back, so finding 0.5 rather than the 0.75 read earlier proves the
    // value is fetched at writing time. The search text is a prefix and also matches further
    // decimals.
    linked = 0.5;
    EXPECT_NE(material.WriteConfig().Find(wxT("TexAlpha=0.5")), wxNOT_FOUND);

    // An owner entry keeps its alpha in its parameter; the line only sets the item.
    Material owned;
    double untouched = 0.125;
    owned.LinkAlphaValue(&untouched);
    // Linking a parameter, even a null one, takes the earlier double out of use: the line changes
    // the item to 0.75 and the double keeps 0.125.
    owned.LinkAlphaParameter(nullptr, 2);
    owned.ReadConfig(wxT("TexAlpha=0.75"));
    EXPECT_DOUBLE_EQ(untouched, 0.125);
    EXPECT_FLOAT_EQ(owned.alpha.value, 0.75f);
}

// The colour 1, 1, 0.5 times the default ambient 0.2 gives 0.2, 0.2, 0.1, and the fourth component
// is the linked alpha.
TEST(MaterialSettings, AmbientOfTheMonoColourCarriesTheAlpha)
{
    double linked = 0.3;
    Material material;
    material.LinkAlphaValue(&linked);
    const std::array<float, 4> ambient = material.GetAmbient(0.5f);
    EXPECT_FLOAT_EQ(ambient[0], 0.2f);
    EXPECT_FLOAT_EQ(ambient[1], 0.2f);
    EXPECT_FLOAT_EQ(ambient[2], 0.1f);
    EXPECT_FLOAT_EQ(ambient[3], 0.3f);

    material.colorType.value = 1;
    EXPECT_FLOAT_EQ(material.GetDiffuse(0.5f)[3], 1.0f) << "a colour map is opaque";

    // Brick, number 3 in the text cases, is among the patterns that report no GL version. The
    // number is streamed so a failure names its pattern.
    for (uint32_t pattern : {1u, 3u, 4u, 6u, 13u}) {
        material.patternType.value = pattern;
        EXPECT_FALSE(material.HasGLPattern()) << pattern;
    }
}

// The box turns about its own centre, so the centre maps to 0.5 on each axis whatever the angles.
// The extents 4, 2 and 10 differ so that mixed-up axes can't cancel out.
TEST(MappingBox, CentreMapsToTheMiddleForAnyAngles)
{
    const double min[3] = {-1.0, 2.0, 0.0};
    const double max[3] = {3.0, 4.0, 10.0};
    const double centre[3] = {1.0, 3.0, 5.0};
    const double angleSets[][4] = {{0, 0, 0, 0}, {30, 0, 0, 0}, {0, 45, 0, 0}, {10, 20, 30, 40}, {-90, 180, 7, 0}};
    for (const auto& angles : angleSets) {
        SetMappingBox(min, max, angles);
        const std::array<double, 3> mapped = MapToBoxCoords(centre);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(mapped[i], 0.5, 1e-12) << angles[0] << " " << angles[1];
    }
    // Corners land on exactly 0 and 1 only without rotation, so the angles are cleared before they
    // are checked.
    const double straight[4] = {0, 0, 0, 0};
    SetMappingBox(min, max, straight);
    EXPECT_FALSE(IsMappingBoxRotated());
    const std::array<double, 3> low = MapToBoxCoords(min);
    const std::array<double, 3> high = ScaleToBoxCoords(max);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], 0.0, 1e-12);
        EXPECT_NEAR(high[i], 1.0, 1e-12);
    }
    // The high y equals the low y of 2, which makes that extent zero; the mapped y must still be
    // finite.
    const double flat[3] = {3.0, 2.0, 10.0};
    SetMappingBox(min, flat, straight);
    EXPECT_TRUE(std::isfinite(MapToBoxCoords(centre)[1])) << "an empty extent gives no infinity";
    SetBox(1.0, 1.0, 1.0);
}

} // namespace
