/*
 * Checks the grid drawings stroke by stroke, without looking at pixels. Each test opens a window,
 * sets a view, runs one draw call under feedback capture and turns the captured lines back into
 * object-space segments. The segments arrive in drawing order, so a test first asserts the total
 * count and then addresses circles, spokes or parallels by index. Changing the order or the number
 * of strokes in a grid therefore breaks these tests even if the picture stays the same.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ViewGLTestKit.h"
#include "support/TestEnv.h"
#include "view/GLGrids.h"

namespace {

using viewtest::LookFlat;
using viewtest::ObjectPoint;
using viewtest::Vec3;
using vxtest::CaptureFeedback;
using vxtest::FeedbackPrimitive;

struct Segment {
    Vec3 a, b;
};

// A primitive without exactly two vertices is dropped, so the caller's count assertion fails too.
// Convert right after the capture, before the view changes.
std::vector<Segment> Segments(const std::vector<FeedbackPrimitive>& lines)
{
    std::vector<Segment> segments;
    for (const FeedbackPrimitive& line : lines) {
        EXPECT_EQ(line.kind, static_cast<GLenum>(GL_LINE_TOKEN));
        if (line.vertices.size() == 2) segments.push_back({ObjectPoint(line.vertices[0]), ObjectPoint(line.vertices[1])});
    }
    return segments;
}

// The largest absolute coordinate of either end, not a length: (-1, 0.3, 0) to (1, 0.3, 0) gives
// 1.
double Extent(const Segment& s)
{
    double extent = 0.0;
    for (int i = 0; i < 3; ++i) extent = std::max({extent, std::abs(s.a[i]), std::abs(s.b[i])});
    return extent;
}

TEST(GLGrids, SquareGridDrawsEighteenLinesPerDirectionInsideAndTwentyOutside)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    // Feedback reports lines after clipping, so the view has to hold the outer grid whole; its
    // strokes may reach 110.
    LookFlat(130.0, 130.0);
    glRotated(20, 1, 0, 0); // the z axis is not seen end on
    const auto segments = Segments(CaptureFeedback([] { DrawSquareGrid(1.0); }));
    // Inner at 1, inner at 10, outer at 100: 36 + 4 arrow strokes, twice,
    // then 40 + 4 + the three axes.
    ASSERT_EQ(segments.size(), 40u + 40u + 47u);

    struct Group {
        size_t first, count;
        double scale;
        int gridLines; // per direction
    };
    const Group groups[] = {{0, 40, 1.0, 18}, {40, 40, 10.0, 18}, {80, 47, 100.0, 20}};
    for (const Group& g : groups) {
        const std::string what = "grid at scale " + std::to_string(g.scale);
        int alongX = 0, alongY = 0, arrows = 0, axes = 0;
        for (size_t i = g.first; i < g.first + g.count; ++i) {
            const Segment& s = segments[i];
            const double tolerance = 1e-3 * g.scale;
            ASSERT_LE(Extent(s), 1.1 * g.scale + tolerance) << what;
            const bool flat = std::abs(s.a[2]) < tolerance && std::abs(s.b[2]) < tolerance;
            // A stroke parallel to x or y across the whole grid: at scale 10, (-10, 3) to (10, 3)
            // gives 20 + 0 = 2 * 10.
            const bool full = std::abs(std::abs(s.a[0] - s.b[0]) + std::abs(s.a[1] - s.b[1]) - 2 * g.scale) < tolerance;
            const bool onAxis = (std::abs(s.a[0]) < tolerance && std::abs(s.b[0]) < tolerance) ||
                                (std::abs(s.a[1]) < tolerance && std::abs(s.b[1]) < tolerance);
            // The z axis leaves the plane; the x and y axes are full strokes through the centre. A
            // grid line at 0 would land here too, so expecting no axes in the inner groups also
            // proves that they leave their centre lines out.
            if (!flat || (full && onAxis)) {
                ++axes;
            } else if (full && std::abs(s.a[1] - s.b[1]) < tolerance) {
                ++alongX;
            } else if (full) {
                ++alongY;
            } else {
                ++arrows;
            }
        }
        EXPECT_EQ(alongX, g.gridLines) << what;
        EXPECT_EQ(alongY, g.gridLines) << what;
        EXPECT_EQ(arrows, 4) << what;
        EXPECT_EQ(axes, g.count == 47 ? 3 : 0) << what;
    }
    glLoadIdentity();
}

TEST(GLGrids, PolarGridCirclesAndStippledSpokesOffTheAxes)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookFlat(21.0, 2.0);
    const auto segments = Segments(CaptureFeedback([] { DrawPolarGrid(2.0); }));
    // Eleven circles of 120 strokes (radius 1 twice), then eight spokes.
    ASSERT_EQ(segments.size(), 11u * 120u + 8u);
    const double radii[11] = {0.5, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Stroke 120 * c is the first of circle c, and its start stands for the whole circle.
    for (int c = 0; c < 11; ++c)
        EXPECT_NEAR(std::hypot(segments[120 * c].a[0], segments[120 * c].a[1]), 2.0 * radii[c], 1e-3) << "circle " << c;
    for (size_t i = 11 * 120; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        EXPECT_NEAR(std::hypot(s.a[0], s.a[1]), 0.2, 1e-3);
        EXPECT_NEAR(std::hypot(s.b[0], s.b[1]), 20.0, 1e-3);
        // Spokes may stand at 30, 60, 120 degrees and so on: 60 leaves -30 against 90 and 0
        // against 30, while 90 leaves 0 against 90 and fails.
        const double degrees = std::atan2(s.b[1], s.b[0]) * 180.0 / M_PI;
        EXPECT_GT(std::abs(std::remainder(degrees, 90.0)), 29.0) << "spoke at " << degrees;
        EXPECT_NEAR(std::abs(std::remainder(degrees, 30.0)), 0.0, 1e-3) << "spoke at " << degrees;
    }
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE)) << "stipple is switched off after the spokes";
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // A stack holds one matrix at the start, so 1 means that pushes and pops balance.
    EXPECT_EQ(depth, 1);
}

TEST(GLGrids, SphereGridParallelsAndMeridians)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookFlat(4.0, 4.0);
    glRotated(30, 1, 0, 0);
    const auto segments = Segments(CaptureFeedback([] { DrawSphereGrid(3.0); }));
    // 17 parallels of 36 strokes, 37 meridians of 16.
    ASSERT_EQ(segments.size(), 17u * 36u + 37u * 16u);
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const double radius = std::sqrt(s.a[0] * s.a[0] + s.a[1] * s.a[1] + s.a[2] * s.a[2]);
        // The first 612 strokes are the parallels, drawn one percent outside the sphere: 3 * 1.01
        // = 3.03.
        ASSERT_NEAR(radius, i < 17 * 36 ? 3.03 : 3.0, 1e-3) << "stroke " << i;
    }
    // Parallels lie at constant height, -80 degrees first.
    EXPECT_NEAR(segments[0].a[2], 3.03 * std::sin(-80 * M_PI / 180), 1e-3);
    // The 36th stroke ends at the height where the first began.
    EXPECT_NEAR(segments[0].a[2], segments[35].b[2], 1e-3);
    glLoadIdentity();
}

} // namespace
