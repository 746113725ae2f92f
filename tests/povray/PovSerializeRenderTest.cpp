// The formatter's text as POV-Ray itself reads it.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "povray/PovSerialize.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"

namespace {

using P = PovSerialize_cls;

// A 2 x 2 x 2 DF3 volume of full density (big-endian 16-bit sizes, then 8-bit voxels).
std::string FullDf3() { return std::string("\0\2\0\2\0\2", 6) + std::string(8, '\xff'); }

// An orthographic view of the square -1..1 x -1..1 of the plane z = 0: on a
// 32 x 32 picture each unit is 16 pixels and (0, 0) lies at pixel (16, 16).
std::string SceneHead(float blue = 1.0f)
{
    const float location[3] = {0.0f, 0.0f, -5.0f};
    const double right[3] = {2.0, 0.0, 0.0};
    const double up[3] = {0.0, 2.0, 0.0};
    const float background[4] = {0.0f, 0.0f, blue, 1.0f};
    std::string text = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
    text += "camera { orthographic " + P::AppendVec3fN("location ", location, 3) + P::Vec3dText(" right ", right, 3) +
            P::Vec3dText(" up ", up, 3) + " look_at <0,0,0> }\n";
    text += "background { " + P::ColorText(background, 3, 1, 0) + " }\n";
    return text;
}

TEST(PovSerializeRender, SceneOfFormatterTextRendersTheExpectedColours)
{
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float redQuarter[4] = {1.0f, 0.0f, 0.0f, 0.25f};
    const float greenHalf[4] = {0.0f, 1.0f, 0.0f, 0.5f};
    const float barLow[3] = {-0.45f, -0.1f, 0.0f};
    const float barHigh[3] = {0.45f, 0.1f, 0.5f};
    const double quarterTurn[4] = {0.0, 0.0, 0.0, 90.0};
    const float topLeft[3] = {-0.5f, 0.5f, 0.0f};
    const double topRight[3] = {0.5, 0.5, 0.0};
    const double bottomLeft[3] = {-0.5, -0.5, 0.0};
    const float bottomRight[3] = {0.5f, -0.5f, 0.0f};
    const std::string glow = " finish { emission 1 ambient 0 diffuse 0 }";

    std::string scene = SceneHead();
    // A flat bar along x, turned upright about z and moved into the top-left quarter.
    scene += "box { " + P::AppendVec3fN("", barLow, 4) + ", " + P::AppendVec3fTrimmed("", barHigh, 4) +
             "\n\tpigment { " + P::ColorText(orange, 3, 1, 0) + " }" + glow + "\n" + P::RotateText("\t", quarterTurn) +
             "\t" + P::AppendVec3fN("translate ", topLeft, 3) + "\n}\n";
    // One transmitting surface over the blue background.
    scene += "disc { " + P::Vec3dText("", topRight, 3) + ", -z, 0.4 pigment { " + P::ColorText(redQuarter, 3, 1, 0) +
             " }" + glow + " }\n";
    scene += "#declare FilterAlpha = 1;\n";
    scene += "disc { " + P::AppendVec3dN("", bottomLeft, 3) + ", -z, 0.4 pigment { " +
             P::ColorText(greenHalf, 3, 1, 1) + " }" + glow + " }\n";
    std::string imageMap;
    ASSERT_TRUE(P::AppendImageMap(imageMap, "tex dir\\yellow.png", 1.0f, 1.0f));
    scene += "box { -0.3, 0.3 pigment { " + imageMap + " }" + glow + " " + P::AppendVec3fN("translate ", bottomRight, 3) +
             " }\n";

    vxtest::PovRayRunOptions options;
    options.files = {{"tex dir\\yellow.png", vxtest::SolidPngBytes(255, 255, 0)}};
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;

    const auto near = [&](int x, int y, vxtest::Rgb expected) {
        const vxtest::Rgb got = run.Pixel(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], expected[c], 3) << "pixel " << x << "," << y << " channel " << c;
    };
    near(0, 0, {0, 0, 255});      // background
    near(8, 3, {255, 128, 0});    // inside the upright bar
    near(13, 8, {0, 0, 255});     // where the bar would lie had it not turned
    near(24, 8, {64, 0, 191});    // a quarter red, three quarters background
    near(8, 24, {0, 128, 128});   // 1-0.5*FilterAlpha transmits half
    near(24, 24, {255, 255, 0});  // the image map
}

TEST(PovSerializeRender, TextWithQuotesAndBackslashesComesBackFromDebug)
{
    const std::string text = "say \"hi\" to C:\\new\\table\\ and \\\\ twice";
    const std::string scene = SceneHead() + "#debug " + P::StringLiteral("<<" + text + ">>") + "\n#debug \"\\n\"\n";
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Between("<<", ">>"), text) << run.Describe();
}

TEST(PovSerializeRender, DensityFileNamesWithBlankAndBackslashAreReadAsTheyStand)
{
    const std::string name = "my data\\new.df3";
    std::string literal;
    ASSERT_TRUE(P::FileNameLiteral(name, literal));
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Emitting media adds to what lies behind it: a black background keeps the colour pure.
    const std::string scene = SceneHead(0.0f) + "box { -0.5, 0.5 pigment { rgbt 1 } hollow interior { media { emission 2\n"
                                            "\tdensity { density_file df3 " +
                              literal + " interpolate 0 color_map { [0 rgb 0] [1 " + P::ColorText(green, 3, 1, 0) +
                              "] } translate -0.5 } } } }\n";

    vxtest::PovRayRunOptions options;
    options.files = {{name, FullDf3()}};
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;
    EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{0, 255, 0}));
    EXPECT_EQ(run.Pixel(1, 1), (vxtest::Rgb{0, 0, 0}));

    // The same volume under a name with a quote never reaches a scene.
    EXPECT_FALSE(P::FileNameLiteral("my \"data\".df3", literal));
    EXPECT_EQ(literal, "");
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

TEST(PovRayCheck, ReportsParseErrorsAndTheirMessages)
{
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(SceneHead() + "sphere { <0,0,0> 1 pigment { rgb \n");
    EXPECT_TRUE(run.process.started) << run.Describe();
    EXPECT_NE(run.ExitCode(), 0);
    EXPECT_FALSE(run.Succeeded());
    EXPECT_NE(run.messages.find("Parse Error"), std::string::npos) << run.messages;
}

} // namespace
