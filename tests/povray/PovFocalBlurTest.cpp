// Focal blur: the camera statements at every quality, the jitter tables and
// the preview cameras swung about the focal point.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/CFormat.h"
#include "povray/PovFocalBlurPage.h"
#include "support/PovRayCheck.h"

namespace {

const double kOrigin[3] = {0.0, 0.0, 0.0};

// The radical inverse by reversing the digits, in double precision.
double ReferenceRadicalInverse(int n, int base)
{
    // Each pass takes the lowest digit of n and appends it to digits, so the number comes out
    // reversed, while scale grows to base to the power of the digit count. The quotient is
    // therefore at least 0 and below 1. With n = 7 and base 5, digits goes 2, then 2 * 5 + 1 = 11,
    // scale ends at 25, and the result is 11 / 25 = 0.44.
    double digits = 0.0;
    double scale = 1.0;
    for (; n > 0; n /= base) {
        digits = digits * base + n % base;
        scale *= base;
    }
    return digits / scale;
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Where the point lies as the camera sees it: along side, up and direction.
void InCameraSpace(const CameraRecord_cls& camera, const double point[3], double out[3])
{
    // The dot products are lengths in scene units only while side, up and direction are
    // perpendicular unit vectors. The preview test relies on that when it compares out[2] with a
    // depth.
    const double offset[3] = {point[0] - camera.position[0], point[1] - camera.position[1],
                              point[2] - camera.position[2]};
    out[0] = Dot(offset, camera.frame.side);
    out[1] = Dot(offset, camera.frame.up);
    out[2] = Dot(offset, camera.frame.direction);
}

// A camera at (0, 0, -5) looking along +z.
CameraRecord_cls FrontCamera()
{
    // The nine numbers after the position are three perpendicular unit axes, so a point at z has
    // depth z + 5 for this camera. The expected depths below are built on that.
    return CameraRecord_cls(0.0, 0.0, -5.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0);
}

TEST(PovFocalBlur, StatementsForEveryQuality)
{
    PovFocalBlurPage_cls page;
    // With blur off the text is empty, so a caller can put the result into a camera block without
    // asking first.
    EXPECT_EQ(page.WriteFocalBlur(kOrigin, 1.0), "");

    // Only the switch is changed here, so the text shows the defaults: aperture 0 and the 8
    // samples and 1/128 that belong to quality 1 in the table below.
    page.blur.value = 1;
    EXPECT_EQ(page.WriteFocalBlur(kOrigin, 1.0), "\taperture 0\n\tblur_samples 8\n\tconfidence 0.992188\n"
                                                 "\tvariance 1/128\n"
                                                 "\tfocal_point <0.000000000000,0.000000000000,0.000000000000>\n");
    struct Row {
        int quality;
        int samples;
        int variance;
        const char* confidence;
    };
    // The columns hang together: confidence is 1 minus the variance, as in 1 - 1/64 = 0.984375,
    // and from quality 1 on the samples are 8 times the square of the quality, as in 8 * 3 * 3 =
    // 72. A row changed in one column has to stay consistent in the others.
    const Row table[] = {{0, 3, 64, "0.984375"},    {1, 8, 128, "0.992188"},   {2, 32, 640, "0.998438"},
                         {3, 72, 1664, "0.999399"}, {4, 128, 3200, "0.999687"}, {5, 200, 5248, "0.999809"}};
    for (const Row& row : table) {
        page.quality.value = row.quality;
        const std::string text = page.WriteFocalBlur(kOrigin, 1.0);
        // The tab and the newline enclose the number, so that "blur_samples 3" cannot be found
        // inside "blur_samples 32".
        EXPECT_NE(text.find(FormatC("\tblur_samples %d\n", row.samples)), std::string::npos) << text;
        EXPECT_NE(text.find(FormatC("\tvariance 1/%d\n", row.variance)), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\tconfidence ") + row.confidence + "\n"), std::string::npos) << text;
    }
    // A quality from an edited file stays within 0..5.
    page.quality.value = 99;
    EXPECT_NE(page.WriteFocalBlur(kOrigin, 1.0).find("\tblur_samples 200\n"), std::string::npos);
    page.quality.value = -4;
    // The lower bound has to see -4 as negative. Taken as a large unsigned number it would end at
    // 5 and give 200 samples instead of 3.
    EXPECT_NE(page.WriteFocalBlur(kOrigin, 1.0).find("\tblur_samples 3\n"), std::string::npos);
}

TEST(PovFocalBlur, FocalPointAndApertureByLocation)
{
    PovFocalBlurPage_cls page;
    page.blur.value = 1;
    // 0.25, 1.5 and -2 are exact in binary, so the float fields print without stray digits in the
    // twelve decimals.
    page.scale.value = 0.25f;
    page.location.values[0] = 1.5f;
    page.location.values[2] = -2.0f;
    const double given[3] = {0.0, 0.0, 2.0};
    struct Case {
        uint32_t location;
        double factor;
        const char* aperture;
        const char* point;
    };
    // Location 0 ignores the caller's point and uses the origin, 1 to 3 take the caller's point,
    // and 4 takes the page's own location. The unknown 17 falls back to the origin. In the row for
    // location 2 the factor scales the aperture: 0.25 * 8 = 2.
    const Case cases[] = {
        {0, 1.0, "0.25", "<0.000000000000,0.000000000000,0.000000000000>"},
        {1, 1.0, "0.25", "<0.000000000000,0.000000000000,2.000000000000>"},
        {2, 8.0, "2", "<0.000000000000,0.000000000000,2.000000000000>"},
        {3, 1.0, "0.25", "<0.000000000000,0.000000000000,2.000000000000>"},
        {4, 1.0, "0.25", "<1.500000000000,0.000000000000,-2.000000000000>"},
        {17, 1.0, "0.25", "<0.000000000000,0.000000000000,0.000000000000>"},
    };
    for (const Case& c : cases) {
        page.locationType.value = c.location;
        const std::string text = page.WriteFocalBlur(given, c.factor);
        // Aperture has to be the first line. If the text had no newline, npos + 1 would wrap to 0
        // and the empty piece would fail the comparison.
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), std::string("\taperture ") + c.aperture + "\n");
        EXPECT_NE(text.find(std::string("\tfocal_point ") + c.point + "\n"), std::string::npos) << c.location;
    }
}

TEST(PovFocalBlur, JitterTablesAreCentredRadicalInverses)
{
    PovFocalBlurPage_cls page;
    for (int i = 0; i < PovFocalBlurPage_cls::kJitterCount; ++i) {
        // Entry i holds the inverse of i + 1, because the inverse of 0 is 0 and would put the
        // first sample in the corner at -0.5. Bases 5 and 7 share no factor, which keeps the U and
        // V values from repeating in step.
        EXPECT_NEAR(page.JitterU(i), ReferenceRadicalInverse(i + 1, 5) - 0.5, 1e-6) << i;
        EXPECT_NEAR(page.JitterV(i), ReferenceRadicalInverse(i + 1, 7) - 0.5, 1e-6) << i;
    }
    // Worked by hand: 1/5 - 0.5 = -0.3, 2/5 - 0.5 = -0.1 and, for V, 1/7 - 0.5 = -0.357143.
    EXPECT_FLOAT_EQ(page.JitterU(0), -0.3f);
    EXPECT_FLOAT_EQ(page.JitterU(1), -0.1f);
    EXPECT_NEAR(page.JitterV(0), -0.357143, 1e-6);
    // Pass numbers beyond the tables wrap around them.
    EXPECT_EQ(page.JitterU(256), page.JitterU(0));
    EXPECT_EQ(page.JitterV(300), page.JitterV(44));
    // A plain % would leave -1 negative and index before the table, so the wrap has to give a
    // remainder from 0 to 255.
    EXPECT_EQ(page.JitterU(-1), page.JitterU(255));
}

TEST(PovFocalBlur, PreviewCameraSwingsAboutTheFocalPoint)
{
    PovFocalBlurPage_cls page;
    const CameraRecord_cls camera = FrontCamera();
    const double anchor[3] = {0.0, 0.0, 0.0};

    // Blur off: the camera as it was.
    EXPECT_TRUE(page.FocalSample(camera, anchor, 3, 1.0).IsSame(camera));

    page.blur.value = 1;
    page.scale.value = 0.5f;
    page.distance.value = 2.0f;
    struct Case {
        uint32_t location;
        double stereo;
        double focus[3];
    };
    // The camera stands at z = -5 and looks along +z, so the stereo distance 4 puts the focus at
    // -5 + 4 = -1 and the page's distance 2 puts it at -5 + 2 = -3.
    const Case cases[] = {
        {0, 1.0, {0.0, 0.0, 0.0}},  // the origin
        {1, 1.0, {0.0, 0.0, 0.0}},  // the anchor, not the distance point
        {2, 4.0, {0.0, 0.0, -1.0}}, // the stereo distance along the view
        {3, 4.0, {0.0, 0.0, -3.0}}, // "PovFocusDistance=" along the view
    };
    for (const Case& c : cases) {
        page.locationType.value = c.location;
        for (int pass : {1, 2, 7, 300}) {
            const CameraRecord_cls moved = page.FocalSample(camera, anchor, pass, c.stereo);
            // A camera that had not moved would pass the three checks below as well, so the move
            // itself is checked first.
            EXPECT_FALSE(moved.SamePosition(camera)) << c.location << " pass " << pass;
            // The focal point stays in the middle of the view, at its distance.
            double seen[3];
            // The point is measured in the moved camera's own frame, so the zeros for side and up
            // hold only if the camera turned back towards the focus after moving sideways.
            InCameraSpace(moved, c.focus, seen);
            const double depth = 5.0 + c.focus[2];
            EXPECT_NEAR(seen[0], 0.0, 1e-9) << c.location;
            EXPECT_NEAR(seen[1], 0.0, 1e-9) << c.location;
            EXPECT_NEAR(seen[2], depth, 1e-9) << c.location;
        }
    }
    // Anchor focus with the anchor nearer than the distance point: the
    // distance point leaves the middle, the anchor does not.
    page.locationType.value = 1;
    // In the table above the anchor and the origin coincide. Here the anchor has depth 1 and the
    // distance point depth 2, which tells the two apart.
    const double nearAnchor[3] = {0.0, 0.0, -4.0};
    const CameraRecord_cls moved = page.FocalSample(camera, nearAnchor, 1, 1.0);
    double seen[3];
    InCameraSpace(moved, nearAnchor, seen);
    EXPECT_NEAR(seen[0], 0.0, 1e-9);
    const double distancePoint[3] = {0.0, 0.0, -3.0};
    InCameraSpace(moved, distancePoint, seen);
    // The jitter may shift the point along side, up or both, so the two offsets are added before
    // the comparison.
    EXPECT_GT(std::fabs(seen[0]) + std::fabs(seen[1]), 1e-4);
}

TEST(PovFocalBlurRender, EveryQualityRendersInTheCamera)
{
    PovFocalBlurPage_cls page;
    page.blur.value = 1;
    page.scale.value = 0.3f;
    page.locationType.value = 3;
    const double focus[3] = {0.0, 0.0, 0.0};
    for (int quality = 0; quality <= PovFocalBlurPage_cls::kMaxQuality; ++quality) {
        page.quality.value = quality;
        // The blur statements go inside the camera block, before its closing brace. Angle 30 shows
        // about 1.34 units to each side at distance 5, so a box reaching 0.5 covers the middle and
        // leaves the corners to the background. Its emission makes it pure red without a light.
        const std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                                  "background { rgb <0,0,1> }\n"
                                  "camera { perspective location <0,0,-5> look_at <0,0,0> angle 30\n" +
                                  page.WriteFocalBlur(focus, 1.0) +
                                  "}\n"
                                  "box { <-0.5,-0.5,-0.5>, <0.5,0.5,0.5> pigment { rgb <1,0,0> } "
                                  "finish { emission 1 ambient 0 diffuse 0 } }\n";
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
        ASSERT_TRUE(run.Succeeded()) << "quality " << quality << "\n" << run.Describe();
        // The box in focus stays red in the middle; the edge is background.
        const vxtest::Rgb middle = run.Pixel(16, 16);
        EXPECT_GT(middle[0], 200) << quality;
        EXPECT_LT(middle[2], 50) << quality;
        EXPECT_GT(run.Pixel(1, 1)[2], 200) << quality;
    }
}

} // namespace
