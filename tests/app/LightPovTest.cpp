// The lights' scene text: the exact lines, and what the real POV-Ray makes
// of them (lit sides, shadows, spots, object lights, the sphere macro).
#include <functional>

#include "povray/LightSphereText.h"
#include "app/LightFixture.h"
#include "support/PovRayCheck.h"

namespace {

// Looks along -z from z = 5 with an orthographic camera that spans -2..2:
// image x runs with world x, image y (from the top) against world y.
const std::string kCamera = "camera { orthographic location <0,0,5> direction <0,0,-1> right <4,0,0> up <0,4,0> }\n"
                            "background { rgb 0 }\n";
// With no ambient part, a surface that no light reaches comes out black. That is what lets the
// tests read a value near 0 as shadow.
const std::string kMatte = "pigment { rgb 1 } finish { ambient 0 diffuse 1 }";

// The sum runs from 0 to 765, the scale of the thresholds in the render tests.
int Brightness(const vxtest::Rgb& p) { return p[0] + p[1] + p[2]; }

// The pixel of the 32 x 32 picture at world (x, y).
vxtest::Rgb At(const vxtest::PovRayRun& run, double x, double y)
{
    // A world unit is 8 pixels: (0.8, 0.8) gives column 22 and row 9. Points must lie below 2 in x
    // and above -2 in y, since the far edge itself would give 32, one past the picture.
    return run.Pixel(static_cast<int>((x + 2.0) / 4.0 * 32.0), static_cast<int>((2.0 - y) / 4.0 * 32.0));
}

int Total(const vxtest::PovRayRun& run)
{
    int sum = 0;
    for (int y = 0; y < run.height; ++y)
        for (int x = 0; x < run.width; ++x) sum += Brightness(run.Pixel(x, y));
    return sum;
}

// Render puts the lights' text before the objects, because POV-Ray must have read the
// LIGHTSRC_SPHERE macro before an object uses it. The tests then look at single pixels of the
// small picture.
class LightPov : public vxtest::LightListTest {
protected:
    vxtest::PovRayRun Render(const std::string& objects)
    {
        const std::string scene = lights->WritePov(0.0) + kCamera + objects;
        return vxtest::RenderWithPovRay(scene);
    }
};

TEST_F(LightPov, TheTextIsExactAlsoUnderACommaLocale)
{
    EXPECT_EQ(lights->WritePov(0.0), "");
    Add();
    // The position goes through a float and is written with eight decimals, so 1.2 shows as
    // 1.20000005. The colour is white times the intensity 1.2, with three decimals.
    const std::string expected =
        "#macro LIGHTSRC_SPHERE()\nunion{\n\tsphere { <1.20000005,1.20000005,1.20000005>,0.0075}\n}\n#end\n"
        "\nlight_source{\n\t<1.20000005,1.20000005,1.20000005>\n\tcolor rgb <1.200,1.200,1.200>\n}\n";
    EXPECT_EQ(lights->WritePov(0.0), expected);
    // LightSphereText takes no light and no time; the tests read it after WritePov, whose macro
    // holds the same sphere line.
    EXPECT_EQ(LightSphereText(), "\tsphere { <1.20000005,1.20000005,1.20000005>,0.0075}\n");
    // With a decimal comma 1.2 would become 1,2, which POV-Ray reads as two numbers.
    vxtest::WithCommaLocale([&] { EXPECT_EQ(lights->WritePov(0.0), expected); });

    struct Case {
        const char* name;
        std::function<void(LightSourceItem_cls&)> set;
        std::string lines;
    };
    // The spot's radius is two thirds of its falloff: 35 * 2 / 3 = 23.333334. An area quality of 5
    // gives a 5 by 5 grid with adaptive 1, and 6 gives adaptive 2.
    const std::vector<Case> cases = {
        {"spot", [](LightSourceItem_cls& l) { l.type.value = 1; },
         "\tspotlight\n\tpoint_at <0.00000000,0.00000000,0.00000000>\n\tfalloff 35.000000\n\tradius 23.333334\n"},
        {"cylinder aimed at numbers", [](LightSourceItem_cls& l) {
             l.type.value = 2;
             l.spotTarget.value = 2;
             l.spotPosition.values[0] = 0.5f;
         },
         "\tcylinder\n\tpoint_at <0.50000000,0.00000000,0.00000000>\n\tfalloff 1.000000\n\tradius 0.75\n"},
        {"area of quality 5", [](LightSourceItem_cls& l) { l.area.flag = true; },
         "\tarea_light \tx * 0.2, y * 0.2,5,5\n\tcircular orient\n\tadaptive 1\n"},
        {"area of quality 6 with jitter", [](LightSourceItem_cls& l) {
             l.area.flag = true;
             l.areaQuality.value = 6;
             l.areaJitter.flag = true;
         },
         "\tarea_light \tx * 0.2, y * 0.2,6,6\n\tcircular orient\n\tadaptive 2\n\tjitter\n"},
        {"fade", [](LightSourceItem_cls& l) { l.fadeType.value = 2; },
         "\tfade_power 2\n\tfade_distance 0.100000\n"},
        {"object", [](LightSourceItem_cls& l) { l.object.flag = true; },
         "\tlooks_like {\n\t\tsphere { <0, 0, 0>,0.01}\n\t\tfinish { ambient 0 diffuse 0 emission 1}\n"
         "\t\tpigment { aoi pigment_map {\n\t\t\t[0.5 rgb 0.5 * <1.200,1.200,1.200>] [0.6 rgb 1 * "
         "<1.200,1.200,1.200>] [1.0 rgb 2 * <1.200,1.200,1.200>] } }\n\n\t}\n"},
        {"shadowless", [](LightSourceItem_cls& l) { l.shadow.flag = false; }, "\tshadowless\n"},
    };
    for (const Case& c : cases) {
        LightSourceItem_cls& light = lights->GetRecord(0);
        // The record goes back to its defaults so that the cases do not add up. The position and
        // intensity are held by the light's parameter and stay at 1.2.
        light = LightSourceItem_cls();
        c.set(light);
        const std::string text = lights->WritePov(0.0);
        // The searched text runs from the colour line to the closing brace, so an extra line in
        // between fails as well as a missing one.
        EXPECT_NE(text.find("\tcolor rgb <1.200,1.200,1.200>\n" + c.lines + "}\n"), std::string::npos)
            << c.name << "\n" << text;
    }

    lights->GetRecord(0) = LightSourceItem_cls();
    lights->GetRecord(0).type.value = LightSourceItem_cls::kParallel;
    Place(0, 0, 0, 2, 1);
    const std::string parallel = lights->WritePov(0.0);
    // A parallel light is moved far out along its own direction, from (0,0,2) to z = 500000, and
    // aims at the origin. There is no macro in front of it either.
    EXPECT_EQ(parallel, "\nlight_source{\n\t<0.00000000,0.00000000,500000.00000000>\n\tcolor rgb <1.000,1.000,1.000>\n"
                        "\tparallel\n\tpoint_at <0, 0, 0>\n}\n");
    EXPECT_EQ(LightSphereText(), "") << "parallel lights have no sphere";

    Place(0, 1, 1, 1, 0);
    EXPECT_EQ(lights->WritePov(0.0), "") << "intensity 0 writes nothing";
    EXPECT_EQ(LightSphereText(), "");
}

TEST_F(LightPov, TheSceneIsWrittenAtItsOwnTimeNotTheLastEvaluated)
{
    Add();
    Parameter_cls& light = *lights->GetLightParameter(0);
    light.SetTimeDependentFlag(true);
    SetCurrentTime(1.0);
    light.GetValue()[0] = 5.0;
    ASSERT_TRUE(light.CommitValue(1.0));
    // This takes the current value back to time 0, so the 5 can reach the text only if WritePov
    // evaluates the light at the time it is given.
    light.Evaluate(0.0);
    const std::string text = lights->WritePov(1.0);
    EXPECT_NE(text.find("\t<5.00000000,1.20000005,1.20000005>\n"), std::string::npos) << text;
}

TEST_F(LightPov, POVRayLightsTheSideTowardTheLight)
{
    Add();
    const vxtest::PovRayRun run = Render("sphere { 0, 1.5 " + kMatte + " }\n");
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // Seen from +z, the upper right of the sphere faces (1.2, 1.2, 1.2).
    EXPECT_GT(Brightness(At(run, 0.8, 0.8)), 150);
    // At this point the sphere's surface is turned away from the light, so the light does not
    // reach it.
    EXPECT_LT(Brightness(At(run, -0.8, -0.8)), 10);
}

TEST_F(LightPov, AnOccluderCastsAShadowUnlessShadowless)
{
    Add();
    Place(0, 3, 0, 3, 1);
    const std::string objects = "plane { z, -1 " + kMatte + " }\nsphere { 0, 0.4 " + kMatte + " }\n";
    // The light's ray through the sphere's centre meets the wall at x = -1.
    const vxtest::PovRayRun shadowed = Render(objects);
    ASSERT_TRUE(shadowed.Succeeded()) << shadowed.Describe();
    // The camera is orthographic and the sphere reaches only to x = -0.4, so this pixel shows the
    // wall and not the sphere.
    EXPECT_LT(Brightness(At(shadowed, -1.0, 0.0)), 20);
    // On the wall the shadow reaches about 0.53 up and down, from 0.4 * 4 / 3, so y = 1.5 is well
    // outside it.
    EXPECT_GT(Brightness(At(shadowed, -1.0, 1.5)), 60);

    lights->GetRecord(0).shadow.flag = false;
    const vxtest::PovRayRun open = Render(objects);
    ASSERT_TRUE(open.Succeeded()) << open.Describe();
    EXPECT_GT(Brightness(At(open, -1.0, 0.0)), 60);
}

TEST_F(LightPov, ASpotLightsLessThanAPointLight)
{
    Add();
    Place(0, 0, 0, 3, 1);
    const std::string wall = "plane { z, -1 " + kMatte + " }\n";
    const vxtest::PovRayRun point = Render(wall);
    lights->GetRecord(0).type.value = LightSourceItem_cls::kSpot;
    lights->GetRecord(0).spotAngle.value = 10.0f;
    const vxtest::PovRayRun spot = Render(wall);
    ASSERT_TRUE(point.Succeeded()) << point.Describe();
    ASSERT_TRUE(spot.Succeeded()) << spot.Describe();
    // The light is 4 from the wall, so a spot of 10 degrees lights a circle of about 4 * tan 10 =
    // 0.7. The picture spans 4 by 4, and the rest of it stays dark.
    EXPECT_LT(Total(spot), Total(point) / 2);
    EXPECT_GT(Brightness(At(spot, 0, 0)), 60) << "the spot lights its centre";
    EXPECT_LT(Brightness(At(spot, 1.8, 1.8)), 5) << "and not the corners";
}

TEST_F(LightPov, AnObjectLightShowsItsSphereAndTheSphereMacroParses)
{
    Add();
    Place(0, 0, 0, 0, 1);
    lights->GetRecord(0).objectSize.value = 0.5f;
    const vxtest::PovRayRun plain = Render("");
    ASSERT_TRUE(plain.Succeeded()) << plain.Describe();
    // The background is black and nothing else is in the scene, so brightness in the next picture
    // can only come from the object's sphere.
    EXPECT_EQ(Brightness(At(plain, 0, 0)), 0) << "a light alone is not seen";

    lights->GetRecord(0).object.flag = true;
    const vxtest::PovRayRun object = Render("");
    ASSERT_TRUE(object.Succeeded()) << object.Describe();
    EXPECT_GT(Brightness(At(object, 0, 0)), 100);
    EXPECT_EQ(Brightness(At(object, 1.5, 1.5)), 0);

    // The light's own sphere is switched off again, so what shows at (1, 1) comes from the macro
    // alone.
    lights->GetRecord(0).object.flag = false;
    Place(0, 1, 1, 1, 1);
    // The light sits inside this sphere and cannot light its outside, so the emission makes it
    // visible. The object size of 0.5 still holds here; a pixel is 0.125 wide, and a sphere as
    // small as the default 0.0075 could fall between the samples.
    const vxtest::PovRayRun macro =
        Render("object { LIGHTSRC_SPHERE() pigment { rgb 1 } finish { emission 1 } no_shadow }\n");
    ASSERT_TRUE(macro.Succeeded()) << macro.Describe();
    EXPECT_GT(Brightness(At(macro, 1, 1)), 100) << "the sphere stands at the light";
    EXPECT_EQ(Brightness(At(macro, -1, -1)), 0);
}

} // namespace
