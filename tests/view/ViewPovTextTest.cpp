// A view's camera texts for the POV-Ray scene: exact texts, and POV-Ray
// rendering them.
#include <string>

#include <gtest/gtest.h>

#include "core/CameraRecord.h"
#include "support/PovRayCheck.h"
#include "view/ViewPovCamera.h"

namespace {

// Position (1, 2, 3), direction (0, 0, -1), up (0, 1, 0) and side (1, 0, 0), in that order. Three
// different coordinates make a swapped axis visible.
CameraRecord_cls LookingDownZ() { return CameraRecord_cls(1, 2, 3, 0, 0, -1, 0, 1, 0, 1, 0, 0); }

// Ends every line with a newline, the last one included, so the writers' texts must end with one
// too.
std::string JoinedLines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

} // namespace

TEST(ViewPovCamera, VectorsStandDirectlyBehindTheirKeywords)
{
    // look_at is the position plus the direction, so its z is 3 - 1 = 2. Tabs and the twelve
    // decimals are part of the comparison.
    EXPECT_EQ(WriteViewPovCamera(LookingDownZ()),
              JoinedLines({"\tlocation<1.000000000000,2.000000000000,3.000000000000>",
                     "\tlook_at<1.000000000000,2.000000000000,2.000000000000>",
                     "\tsky<0.000000000000,1.000000000000,0.000000000000>"}));
}

TEST(ViewPovCamera, MatrixMapsLocalAxesToDirectionSideAndUp)
{
    // A POV-Ray matrix lists the images of the x, y and z axes as its rows, here direction, side
    // and up. The last row is zero, so the macro only turns and each object adds its own
    // translation.
    EXPECT_EQ(WriteViewPovCameraMatrix(LookingDownZ(), 2.5),
              JoinedLines({"#macro MatrixYZ2Cam()", "matrix < 0,0,-1,", "\t1,0,0,", "\t0,1,0,", "0, 0, 0>", "#end",
                     "#declare SCALE=2.5;"}));
}

TEST(ViewPovCamera, RowMaskOpeningSpansTheChosenRows)
{
    struct Case {
        int first;
        int last;
        int height;
        double angle;
        const char* argumentsLine;
        const char* openingLine;
    };
    // At 90 degrees the picture spans z from 1 at the top to -1 at the bottom. The opening runs
    // from 1 - 2 * (first - 1) / height down to 1 - 2 * last / height: rows 51 to 100 give 0 and
    // -1. Rows 1 to 50 end at the same 0, so neighbouring strips meet without a gap.
    const Case cases[] = {
        {1, 100, 100, 90.0, "//1,100,100,90", "\t<0,-2,-1>,<0,2,-1>,<0,2,1>,<0,-2,1>,<0,-2,-1>"},
        {1, 50, 100, 90.0, "//1,50,100,90", "\t<0,-2,0>,<0,2,0>,<0,2,1>,<0,-2,1>,<0,-2,0>"},
        {51, 100, 100, 90.0, "//51,100,100,90", "\t<0,-2,-1>,<0,2,-1>,<0,2,0>,<0,-2,0>,<0,-2,-1>"},
    };
    for (const Case& c : cases) {
        const std::string mask = WriteViewPovRowMask(LookingDownZ(), c.first, c.last, c.height, c.angle);
        const std::string expected =
            JoinedLines({c.argumentsLine, "/*", "polygon {",
                   "\t10, <0, -3, -2>, <0, 3, -2>, <0, 3, 2>, <0, -3, 2>, <0, -3, -2>,", c.openingLine, "\thollow",
                   "\ttexture { pigment { color rgb <0, 0, 0> } }", "\tMatrixYZ2Cam()", "\tscale 0.00001",
                   "\ttranslate<1.000000000000,2.000000000000,2.999990000000>", "}", "", "plane {", "\t-x, 0",
                   "\tMatrixYZ2Cam()", "\ttranslate<1.000000000000,2.000000000000,2.999980000000>", "}", "", "*/"});
        EXPECT_EQ(mask, expected) << c.argumentsLine;
    }
}

// The camera looks at a small red sphere placed at its look_at point; the row
// mask, being a comment, changes nothing, and the matrix macro parses.
TEST(ViewPovCamera, RenderedCameraSeesTheSphereAtItsLookAtPoint)
{
    // Position (3, 1, 2) with direction (-1, 0, 0) gives the look_at point (2, 1, 2), where the
    // sphere sits. Its radius 0.1 * SCALE / 4 is 0.1 only if SCALE was declared as 4.
    CameraRecord_cls record(3, 1, 2, -1, 0, 0, 0, 0, 1, 0, 1, 0);
    const std::string scene = "global_settings { assumed_gamma 1.0 }\n"
                              "background { rgb <0,0,1> }\n"
                              "camera {\n" +
                              WriteViewPovCamera(record) + "\tangle 30\n}\n" +
                              WriteViewPovCameraMatrix(record, 4.0) +
                              WriteViewPovRowMask(record, 1, 16, 32, 30.0) +
                              "sphere { <2,1,2>, 0.1 * SCALE / 4\n"
                              "\tpigment { rgb <1,0,0> } finish { ambient 1 diffuse 0 }\n}\n"
                              "object { box { <0,-0.01,-0.01>, <0.001,0.01,0.01> } MatrixYZ2Cam() "
                              "pigment { rgb <1,0,0> } no_image }\n";
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // Seen from a distance of 1, the sphere reaches about 5.7 degrees from the centre, well inside
    // the 15 degrees of half the view, so the other two pixels show background.
    EXPECT_EQ(run.Pixel(16, 16), (vxtest::Rgb{255, 0, 0}));
    EXPECT_EQ(run.Pixel(1, 1), (vxtest::Rgb{0, 0, 255})) << "the mask is only a comment";
    // This pixel lies outside rows 1 to 16, which the mask leaves open; a mask in effect would
    // turn it black.
    EXPECT_EQ(run.Pixel(16, 30), (vxtest::Rgb{0, 0, 255}));
}

// With the comment marks removed the mask is still valid POV-Ray text.
TEST(ViewPovCamera, UncommentedRowMaskParses)
{
    CameraRecord_cls record(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    std::string mask = WriteViewPovRowMask(record, 1, 16, 32, 30.0);
    // If a mark is missing, find returns npos and replace throws, so the test fails instead of
    // rendering a mask that is still commented out.
    mask.replace(mask.find("/*"), 2, "");
    mask.replace(mask.find("*/"), 2, "");
    const std::string scene = "global_settings { assumed_gamma 1.0 }\n"
                              "background { rgb <1,1,1> }\n"
                              "camera {\n" +
                              WriteViewPovCamera(record) + "\tangle 30\n\tright x\n}\n" +
                              WriteViewPovCameraMatrix(record, 5.0) + mask;
    // The matrix text has to stand before the mask, which calls its macro. Only a successful run
    // is required; no pixel is checked.
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
}
