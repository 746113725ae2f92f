// The background text: exact lines for the cases that matter, then POV-Ray
// itself reading and rendering every kind of background.
#include <string>

#include <gtest/gtest.h>

#include "povray/PovSkyPage.h"
#include "support/PovRayCheck.h"

namespace {

bool SkyContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void SetColour(ConfItemFLOATARRAY_cls& item, float r, float g, float b)
{
    // Writes into the values in place without resizing, so the item must already hold at least
    // three.
    item.values[0] = r;
    item.values[1] = g;
    item.values[2] = b;
}

// A scene around the background text: linear output, a pinhole at the
// origin looking along `look` with the sky along +z, and a narrow angle so
// that the whole picture sees nearly one direction.
std::string Scene(const std::string& background, const std::string& look)
{
    // The version line has to come first, and the background text goes in whole at the top level,
    // between the settings and the camera. No light source is added, so whatever shows in the
    // picture must glow by itself.
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n" + background +
           "camera { location <0,0,0> look_at " + look + " sky <0,0,1> angle 4 }\n";
}

// The outside package as far as the scene relies on it: the star macro file
// reports each star count, the object file defines the object and distance
// and reports what it was asked for.
vxtest::PovRayRunOptions GalaxyStubs()
{
    vxtest::PovRayRunOptions options;
    // POV-Ray runs an included file's text anew at each #include, so this one line prints the
    // star_count in force at that moment, once per star field. The #debug text comes back in the
    // run's messages.
    options.files.push_back({"galaxy/GALAXY.SF", "#debug concat(\"stars=\", str(star_count,0,0), \"\\n\")\n"});
    // Emission 1 with ambient and diffuse 0 gives the sphere its pigment colour exactly, without a
    // light. The << and >> marks let a test cut the reported name, scale and flattening out of the
    // other messages.
    options.files.push_back(
        {"galaxy/GALAXY.OBJ",
         "#declare galaxy_distance = 1000;\n"
         "#declare _GX_object = sphere { 0, 0.5 pigment { rgb galaxy_colour1 } finish { emission 1 ambient 0 "
         "diffuse 0 } }\n"
         "#debug concat(\"<<\", galaxy_object_name, \" \", str(galaxy_object_scale,0,3), \" \", "
         "str(galaxy_object_flatten,0,3), \">>\\n\")\n"});
    return options;
}

TEST(PovSkyText, DefaultsWriteABlackBackgroundAndOneEmptyLine)
{
    PovSkyPage_cls sky;
    EXPECT_EQ(sky.WriteBackground(false), "background { rgb<0.00000000,0.00000000,0.00000000>}\n\n");
    // The argument is the radiosity switch. It matters to the lighting of clouds, so a plain
    // background has to read the same with it on or off.
    EXPECT_EQ(sky.WriteBackground(true), sky.WriteBackground(false));
}

TEST(PovSkyText, SkySphereTakesTwoOrThreeStops)
{
    PovSkyPage_cls sky;
    SetColour(sky.bgColour0, 1.0f, 0.0f, 0.0f);
    SetColour(sky.bgColour1, 0.0f, 0.0f, 1.0f);
    const std::string red = "rgb<1.00000000,0.00000000,0.00000000>";
    const std::string blue = "rgb<0.00000000,0.00000000,1.00000000>";
    // The gradient runs from 0 to 1 along z; scale 2 and translate -1 spread it over z from -1 to
    // 1. A direction with height z therefore takes the map entry (z + 1) / 2: nadir 0, horizon
    // 0.5, zenith 1.
    const std::string tail = "\t\t}\n\t\tscale 2\n\t\ttranslate -1\n\t}\n}\n\n";
    const std::string head = "sky_sphere {\n\tpigment {\n\t\tgradient z\n\t\tcolor_map {\n";

    sky.skySphereType.value = 1;
    EXPECT_EQ(sky.WriteBackground(false), head + "\t\t\t[ 0.5 color " + red + "]\n\t\t\t[ 1.0 color " + blue +
                                              "]\n" + tail);
    // The full sphere adds a stop at 0.0 in the second colour, so the gradient below the horizon
    // mirrors the one above. With type 1 nothing is given below 0.5, and the first colour holds
    // down to the nadir.
    sky.skySphereType.value = 2;
    EXPECT_EQ(sky.WriteBackground(false), head + "\t\t\t[ 0.0 color " + blue + "]\n\t\t\t[ 0.5 color " + red +
                                              "]\n\t\t\t[ 1.0 color " + blue + "]\n" + tail);
}

TEST(PovSkyText, CloudThresholdsHeightsAndFade)
{
    PovSkyPage_cls sky;
    sky.bgType.value = 1;

    sky.cloudType.value = 0;
    std::string text = sky.WriteCloudLayers(false);
    EXPECT_TRUE(SkyContains(text, "\nCloudLayer(0, 0.500000)\n")) << text;
    EXPECT_TRUE(SkyContains(text, "\t\tfinish {ambient 1 diffuse 0} }\n"));
    // The second diffuse number is for the side of the surface turned away from the viewer, so
    // under radiosity the layer is lit from behind instead of glowing through ambient.
    EXPECT_TRUE(SkyContains(sky.WriteCloudLayers(true), "\t\tfinish {ambient 0 diffuse 0,1} }\n"));
    EXPECT_FALSE(SkyContains(text, "light_group"));

    sky.cloudType.value = 1;
    text = sky.WriteCloudLayers(false);
    // Each layer lies 4 higher than the last, and its threshold grows by 0.01 per unit of height:
    // the layer at 28 has 0.5 + 0.28 = 0.78.
    const char* const eight[] = {"\tCloudLayer(0,0.5)\n",   "\tCloudLayer(4,0.54)\n",  "\tCloudLayer(8,0.58)\n",
                                 "\tCloudLayer(12,0.62)\n", "\tCloudLayer(16,0.66)\n", "\tCloudLayer(20,0.7)\n",
                                 "\tCloudLayer(24,0.74)\n", "\tCloudLayer(28,0.78)\n"};
    for (const char* line : eight) EXPECT_TRUE(SkyContains(text, line)) << line;
    // The line checks above would let extra layers pass; the count does not.
    EXPECT_EQ(CountOf(text, "\tCloudLayer("), 8);
    EXPECT_TRUE(SkyContains(text, "\t\tcolor rgb < 1.2, 1.2, 1.2 >\n"));
    EXPECT_TRUE(SkyContains(text, "\t\tfinish {ambient 0 diffuse 0,2.000000} }\n"));
    EXPECT_TRUE(SkyContains(text, "\t\t\t[CloudCrit+0.1 rgbt <1,1,1,0.8>]} }\n"));
    // Radiosity doubles the cloud colour from 1.2 to 2.4 and lowers the diffuse amount for the far
    // side from 2.0 to 0.6.
    const std::string lit = sky.WriteCloudLayers(true);
    EXPECT_TRUE(SkyContains(lit, "\t\tcolor rgb < 2.4, 2.4, 2.4 >\n"));
    EXPECT_TRUE(SkyContains(lit, "\t\tfinish {ambient 0 diffuse 0,0.600000} }\n"));
    EXPECT_TRUE(SkyContains(lit, "\t\t\t[ CloudCrit rgbt<1.00000000,1.00000000,1.00000000,1.00000000>]\n"));

    sky.cloudType.value = 2;
    // The first threshold is 1 minus the cloudyness, here 0.7. Type 2 has twelve layers 3 apart
    // with the same 0.01 per unit of height, so the last, at 33, reaches 0.7 + 0.33 = 1.03: the
    // threshold is not held at 1.
    sky.cloudyness.value = 0.3f;
    text = sky.WriteCloudLayers(false);
    EXPECT_EQ(CountOf(text, "\tCloudLayer("), 12);
    EXPECT_TRUE(SkyContains(text, "\tCloudLayer(0,0.7)\n"));
    EXPECT_TRUE(SkyContains(text, "\tCloudLayer(3,0.73)\n"));
    EXPECT_TRUE(SkyContains(text, "\tCloudLayer(33,1.03)\n"));
    EXPECT_TRUE(SkyContains(text, "\t\t\t[CloudCrit+0.1 rgbt <1,1,1,0.85>]} }\n"));

    // The fade's distance factor: 0.01 (fade 1) or 0.02 (fade 2) times the scale.
    sky.cloudScale.value = 2.5f;
    // Fade 1 divides the noise, so it sinks towards 0 with distance and the clouds thin out: at
    // distance 40 the divisor is 0.025 * 40 + 1 = 2.
    sky.cloudFade.value = 1;
    EXPECT_TRUE(SkyContains(sky.WriteCloudLayers(false),
                         "#declare CloudFunction = function {f_bozo(x,y,z) / (0.025*sqrt(x*x + y*y)+1) }\n"));
    // Fade 2 divides the gap between the noise and 1 instead, so the sky closes towards the
    // horizon: at distance 20 the divisor is 0.05 * 20 + 1 = 2, and a noise of 0.6 becomes 0.8.
    sky.cloudFade.value = 2;
    EXPECT_TRUE(SkyContains(sky.WriteCloudLayers(false),
                         "function {1 - (1 - f_bozo(x,y,z)) / (0.05*sqrt(x*x + y*y)+1) }\n"));
    sky.cloudFade.value = 0;
    EXPECT_TRUE(SkyContains(sky.WriteCloudLayers(false), "function {f_bozo(x,y,z) }\n"));
}

TEST(PovSkyText, StarFieldsAndNebulaObject)
{
    PovSkyPage_cls sky;
    sky.bgType.value = 2;
    std::string text = sky.WriteStarField();
    EXPECT_TRUE(SkyContains(text, "#declare star_count = 2000;\n"));
    EXPECT_TRUE(SkyContains(text, "#declare star_count = 500;\n"));
    EXPECT_TRUE(SkyContains(text, "#declare star_count = 200;\n"));
    EXPECT_EQ(CountOf(text, "#include \"galaxy/GALAXY.SF\"\n"), 3);
    EXPECT_FALSE(SkyContains(text, "galaxy_object_name"));
    // The star text follows the plain background unchanged, so the background colour still shows
    // between the stars.
    EXPECT_EQ(sky.WriteBackground(false), "background { rgb<0.00000000,0.00000000,0.00000000>}\n\n" + text);

    sky.nebulaType.value = 15;
    text = sky.WriteStarField();
    // The factor 1.2 stays in the scene text for POV-Ray to multiply. The odd last digits are
    // those of single precision: 0.83 is held as 0.82999998.
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_colour1 = 1.2 * <1.00000000,0.82999998,0.91000003>;\n")) << text;
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_colour2 = <1.00000000,0.30000001,0.60000002>;\n"));
    EXPECT_FALSE(SkyContains(text, "galaxy_colour3"));
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_object_name = \"Meteor1\"\n"));
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_object_scale = 1.000000;\n"));
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_object_flatten = 0.200000;\n"));
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_cluster_name = \"\"\n#include \"galaxy/GALAXY.OBJ\"\n"));
    EXPECT_TRUE(SkyContains(text, "scale galaxy_distance rotate <0,0,0> rotate <0,90,0> }\n"));

    // A colour of all zeros leaves its declaration out altogether. Blackening colour 2 and filling
    // colour 3 checks both ways, and that the numbers in the names do not move up.
    SetColour(sky.nebulaColour2, 0.0f, 0.0f, 0.0f);
    SetColour(sky.nebulaColour3, 0.0f, 0.5f, 0.0f);
    sky.nebulaRotate.value = 30.0f;
    sky.nebulaDirection.value = 5;
    text = sky.WriteStarField();
    EXPECT_FALSE(SkyContains(text, "galaxy_colour2"));
    EXPECT_TRUE(SkyContains(text, "#declare galaxy_colour3 = <0.00000000,0.50000000,0.00000000>;\n"));
    // POV-Ray applies rotations in the order written: the object is first turned about z by its
    // own angle, then swung to the chosen direction. The other order would give another picture.
    EXPECT_TRUE(SkyContains(text, "rotate <0,0,30> rotate <180,0,0> }\n"));
}

TEST(PovSkyText, ChoicesFromAnEditedFileStayWithinTheirTables)
{
    PovSkyPage_cls sky;
    // Reading accepts numbers past the end of each table; 4294967295 is the largest a 32-bit
    // unsigned value holds, which would turn into -1 if taken as signed. The limit is applied when
    // the text is written, where each choice falls back to the last entry.
    for (const char* line : {"PovSkySphereType=9", "PovBGType=7", "PovBGCloudType=4", "PovBGCloudFade=8",
                             "PovBGNebulaType=40", "PovBGNebulaDirection=4294967295"})
        ASSERT_TRUE(sky.ReadConfig(wxString::FromUTF8(line))) << line;
    // Replaces the 7 read above, so that the text goes through the star branch.
    sky.bgType.value = 2;
    const std::string stars = sky.WriteBackground(false);
    EXPECT_TRUE(SkyContains(stars, "sky_sphere {")) << stars;
    EXPECT_TRUE(SkyContains(stars, "#declare galaxy_object_name = \"Meteor2\"\n"));
    EXPECT_TRUE(SkyContains(stars, " rotate <180,0,0> }\n"));
    // An empty object name would show as two quotes just before the scale line. The pattern takes
    // in that next line because the cluster name is rightly empty.
    EXPECT_FALSE(SkyContains(stars, "\"\"\n#declare galaxy_object_scale"));
    sky.bgType.value = 1;
    const std::string clouds = sky.WriteBackground(false);
    EXPECT_TRUE(SkyContains(clouds, "1 - (1 - f_bozo(x,y,z))"));
    EXPECT_EQ(CountOf(clouds, "\tCloudLayer("), 12);

    // Until now the written text was checked; after this call the stored values themselves must be
    // the last entries: 9 becomes 2, 40 becomes 16 and 4294967295 becomes 5.
    sky.HoldChoices();
    EXPECT_EQ(sky.skySphereType.value, 2u);
    EXPECT_EQ(sky.nebulaType.value, 16u);
    EXPECT_EQ(sky.nebulaDirection.value, 5u);
}

TEST(PovSkyRender, BackgroundColourAndSkySphereGradientReadBackAsPixels)
{
    PovSkyPage_cls sky;
    SetColour(sky.bgColour0, 0.25f, 0.5f, 0.75f);
    vxtest::PovRayRun run = vxtest::RenderWithPovRay(Scene(sky.WriteBackground(false), "<1,0,0>"));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    const vxtest::Rgb plain = run.Pixel(16, 16);
    // The output is linear, so a channel is the colour times 255: 0.25 gives 63.75, 0.5 gives
    // 127.5 and 0.75 gives 191.25. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(plain[0], 64, 1);
    EXPECT_NEAR(plain[1], 128, 1);
    EXPECT_NEAR(plain[2], 191, 1);

    // Horizon red, zenith blue; below the horizon the hemisphere stays at the
    // horizon colour while the full sphere turns blue again at the nadir.
    SetColour(sky.bgColour0, 1.0f, 0.0f, 0.0f);
    SetColour(sky.bgColour1, 0.0f, 0.0f, 1.0f);
    struct Case {
        uint32_t sphere;
        const char* look;
        vxtest::Rgb expected;
    };
    // The steep views lean by 0.01 because a direction exactly along z would be parallel to the
    // camera's sky vector and leave its roll undefined.
    const Case cases[] = {
        {1, "<1,0,0>", {255, 0, 0}},    {1, "<0.01,0,1>", {0, 0, 255}}, {1, "<0.01,0,-1>", {255, 0, 0}},
        {2, "<1,0,0>", {255, 0, 0}},    {2, "<0.01,0,1>", {0, 0, 255}}, {2, "<0.01,0,-1>", {0, 0, 255}},
    };
    for (const Case& c : cases) {
        sky.skySphereType.value = c.sphere;
        run = vxtest::RenderWithPovRay(Scene(sky.WriteBackground(false), c.look));
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        const vxtest::Rgb pixel = run.Pixel(16, 16);
        // The tolerance covers the gradient within the view: 2 degrees off the horizon the colour
        // has moved by sin(2°) * 255, about 9 levels.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixel[channel], c.expected[channel], 12) << "sphere " << c.sphere << " look " << c.look;
    }
}

TEST(PovSkyRender, EveryCloudTypeAndFadeRenders)
{
    // The scene header includes POV-Ray's "functions.inc" for f_bozo; this
    // machine's POV-Ray comes without the standard includes, so the run gets
    // the one declaration the clouds use, as the library declares it.
    vxtest::PovRayRunOptions options;
    options.files.push_back({"functions.inc", "#declare f_bozo = function { pattern { bozo } }\n"});
    PovSkyPage_cls sky;
    sky.bgType.value = 1;
    // A bare sky pixel is 0.4 * 255 = 102 in blue, the value the count of cloudy pixels compares
    // with.
    SetColour(sky.bgColour0, 0.0f, 0.0f, 0.4f);
    for (uint32_t type = 0; type < 3; ++type) {
        for (uint32_t fade = 0; fade < 3; ++fade) {
            // Radiosity changes only the lighting lines; one fade per type takes it.
            const bool radiosity = fade == 1;
            sky.cloudType.value = type;
            sky.cloudFade.value = fade;
            // Scene() is not used here: the include must come before the cloud functions that call
            // f_bozo, and a 4 degree view could fall wholly into a gap between clouds, where 120
            // degrees takes in much of the sky.
            const std::string scene =
                "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#include \"functions.inc\"\n" +
                sky.WriteBackground(radiosity) + "camera { location <0,0,0> look_at <0,0.2,1> angle 120 }\n";
            const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
            ASSERT_TRUE(run.Succeeded()) << "type " << type << " fade " << fade << "\n" << run.Describe();
            // Clouds cover part of the sky: the picture is not the bare background.
            int cloudy = 0;
            for (int y = 0; y < run.height; ++y)
                for (int x = 0; x < run.width; ++x) cloudy += run.Pixel(x, y) != vxtest::Rgb{0, 0, 102};
            EXPECT_GT(cloudy, 0) << "type " << type << " fade " << fade;
        }
    }
}

TEST(PovSkyRender, StarFieldsAndNebulaNeedTheGalaxyPackage)
{
    PovSkyPage_cls sky;
    sky.bgType.value = 2;
    const std::string stars = Scene(sky.WriteBackground(false), "<1,0,0>");
    vxtest::PovRayRun run = vxtest::RenderWithPovRay(stars, GalaxyStubs());
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_TRUE(SkyContains(run.messages, "stars=2000\n"));
    EXPECT_TRUE(SkyContains(run.messages, "stars=500\n"));
    EXPECT_TRUE(SkyContains(run.messages, "stars=200\n"));

    // The object lies along the chosen direction, in colour 1 times 1.2.
    sky.nebulaType.value = 1;
    sky.nebulaDirection.value = 0;
    run = vxtest::RenderWithPovRay(Scene(sky.WriteBackground(false), "<1,0,0>"), GalaxyStubs());
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Between("<<", ">>"), "Nebula1 1.000 0.200");
    // Colour 1 times 1.2 is <1.2, 0.996, 1.092>: red and blue are cut off at 255, and green gives
    // 0.996 * 255 = 254.
    EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{255, 254, 255}));
    sky.nebulaDirection.value = 1;
    run = vxtest::RenderWithPovRay(Scene(sky.WriteBackground(false), "<1,0,0>"), GalaxyStubs());
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // With another direction the same view holds only the black background, so the pixel before
    // did come from where the object was placed.
    EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{0, 0, 0}));

    // The program ships no package: without it POV-Ray stops at the include.
    run = vxtest::RenderWithPovRay(stars);
    // The scene is the very text that rendered above, so the stub files are the only difference.
    EXPECT_FALSE(run.Succeeded());
    EXPECT_NE(run.ExitCode(), 0) << run.Describe();
}

} // namespace
