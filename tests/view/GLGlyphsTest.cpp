/*
 * Checks the line glyphs and the numbered primitive lists in three ways. Pixels read from a small
 * window show where lines land on screen, feedback capture gives the exact number of lines and
 * their vertices, and selection mode shows that the glyphs can be picked. Each test opens its own
 * window, must find it ready before any GL call, and then sets scale and matrices with LookFlat;
 * rotations come after that. Vertices are compared in object coordinates, so the rotation does not
 * change the expected numbers.
 */
#include <cmath>
#include <string>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ViewGLTestKit.h"
#include "core/ParameterGizmo.h"
#include "support/TestEnv.h"
#include "view/GLGlyphs.h"

namespace {

using viewtest::IsLit;
using viewtest::LookFlat;
using viewtest::ObjectPoint;
using vxtest::CaptureFeedback;
using vxtest::CountFeedback;

TEST(GLGlyphs, PerspectiveCameraGlyphSpansItsOpening)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(200, 200);
    ASSERT_TRUE(window.IsReady());
    // Ten pixels per unit, seen from above (+y): the glyph looks along -z,
    // which is up the screen, so its opening square is a line across.
    LookFlat(10.0);
    glRotated(90, 1, 0, 0);
    DrawCameraGlyph(0, 5.0, 45.0);

    const double depth = 10.0 * 5.0 * std::cos(22.5 * 3.14159 / 180.0); // 46.19 pixels ahead
    const double reach = 10.0 * 5.0 * std::sin(22.5 * 3.14159 / 180.0); // 19.13 pixels either side
    // The origin is at pixel 100, so the edge is expected in row 146, lit from column 81 to 118.
    // The dark probes at column 122 and row 149 keep three pixels away, because BrightestNear also
    // looks at the neighbours of its pixel.
    const int row = static_cast<int>(100 + depth);
    EXPECT_TRUE(IsLit(window.BrightestNear(100, row))) << "the square's edge";
    EXPECT_TRUE(IsLit(window.BrightestNear(static_cast<int>(100 + reach) - 1, row)));
    EXPECT_TRUE(IsLit(window.BrightestNear(static_cast<int>(100 - reach) + 1, row)));
    EXPECT_FALSE(IsLit(window.BrightestNear(static_cast<int>(100 + reach) + 3, row))) << "no wider than the opening";
    EXPECT_FALSE(IsLit(window.BrightestNear(100, row + 3))) << "no deeper than cos 22.5";
    // Half way along the ray: column 109, row 123.
    EXPECT_TRUE(IsLit(window.BrightestNear(static_cast<int>(100 + reach / 2), static_cast<int>(100 + depth / 2))))
        << "a ray from the origin to a corner";
    // The half side is 0.5 units, or 5 pixels, so the cube's edge is at column 105. It ends at row
    // 95, which leaves row 80 below dark.
    EXPECT_TRUE(IsLit(window.BrightestNear(105, 100))) << "the small cube of half side 0.1 x 5";
    EXPECT_FALSE(IsLit(window.BrightestNear(100, 80))) << "nothing behind the eye";

    // Seen from the side, the roof on the top edge shows which way is up.
    LookFlat(10.0);
    // This turn maps -z to +x and leaves y upright, so the square is now a vertical line at column
    // 146.
    glRotated(-90, 0, 1, 0);
    DrawCameraGlyph(0, 5.0, 45.0);
    const int column = static_cast<int>(100 + depth);
    // The square ends 19.13 pixels above the centre, so a probe 28.7 pixels up, in row 128, can
    // only meet the roof; its mirror in row 71 must be dark.
    EXPECT_TRUE(IsLit(window.BrightestNear(column, static_cast<int>(100 + 1.5 * reach)))) << "roof above the square";
    EXPECT_FALSE(IsLit(window.BrightestNear(column, static_cast<int>(100 - 1.5 * reach)))) << "nothing below it";
    glLoadIdentity();
}

TEST(GLGlyphs, GlyphTypesDrawTheirLines)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookFlat(2.0, 2.0); // a shallow depth range keeps unprojected points precise
    struct Case {
        int type;
        double angle;
        size_t lines;
    };
    // Cube 12, square 4, rays 4, roof 2 / cube 12, circle 36, two arcs of
    // 18, four rays or one / the axis cross 3.
    const Case cases[] = {{0, 45, 22}, {0, 120, 22}, {1, 60, 88}, {1, 89.9, 88}, {1, 90, 85}, {1, 180, 85},
                          {2, 35, 3},  {7, 45, 0}};
    for (const Case& c : cases) {
        const auto lines = CaptureFeedback([&] { DrawCameraGlyph(c.type, 0.5, c.angle); });
        EXPECT_EQ(CountFeedback(lines, GL_LINE_TOKEN), c.lines) << "type " << c.type << " angle " << c.angle;
        // The capture holds every primitive, so equal totals mean that no point or polygon was
        // drawn beside the lines.
        EXPECT_EQ(lines.size(), c.lines) << "lines only";
    }

    // A fish-eye glyph of 90 degrees or more draws its one ray along the view.
    const auto wide = CaptureFeedback([] { DrawCameraGlyph(1, 1.0, 120.0); });
    ASSERT_EQ(wide.size(), 85u);
    // The ray is drawn last, so it is the last captured line; its vertices run from the eye
    // outwards.
    const auto& ray = wide.back().vertices;
    ASSERT_EQ(ray.size(), 2u);
    const viewtest::Vec3 from = ObjectPoint(ray[0]), to = ObjectPoint(ray[1]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(from[i], 0.0, 1e-5);
    EXPECT_NEAR(to[0], 0.0, 1e-5);
    EXPECT_NEAR(to[1], 0.0, 1e-5);
    EXPECT_NEAR(to[2], -1.0, 1e-5) << "along -z, the record's direction";

    // The arcs span the opening: 120 degrees reach +-60 across.
    double widest = 0.0;
    for (const auto& line : wide)
        for (const auto& vertex : line.vertices) widest = std::max(widest, std::abs(ObjectPoint(vertex)[0]));
    // Half of 120 degrees is 60, and with size 1 the arcs reach sin 60 = 0.866 to the side.
    EXPECT_NEAR(widest, std::sin(60 * 3.14159 / 180), 1e-5);

    GLint depth = 0;
    // An untouched modelview stack has depth 1; a push without its pop would leave a larger number
    // and in time overflow the stack.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "the glyph pops what it pushed";
}

TEST(GLGlyphs, PrimitiveListsZeroToTwoAreEmptyAndThreeToFiveAreTheGlyphs)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookFlat(1.0, 2.0);
    glLineWidth(3.0f);
    // Besides the empty lists 0 to 2, the indices just outside the range, -1 and 6, must draw
    // nothing and raise no GL error.
    for (const int index : {0, 1, 2, -1, 6}) {
        CallPrimitiveList(index);
        for (int y = 0; y < 64; y += 4)
            for (int x = 0; x < 64; x += 4)
                ASSERT_FALSE(IsLit(window.Pixel(x, y))) << "list " << index << " drew at " << x << "," << y;
        // The pixel grid looks at every fourth pixel only; the feedback capture also catches what
        // would fall between.
        EXPECT_TRUE(CaptureFeedback([index] { CallPrimitiveList(index); }).empty()) << index;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Case {
        int index;
        size_t lines;
        double extent; // largest |coordinate| drawn
    };
    // The cross has 3 lines and the cube 12 edges, both reaching 0.5 from the centre; the ring has
    // 18 dashes and 36 circle segments and reaches 1.0.
    const Case cases[] = {{3, 3, 0.5}, {4, 12, 0.5}, {5, 18 + 36, 1.0}};
    glRotated(30, 1, 1, 0); // so that no line is seen end on
    for (const Case& c : cases) {
        const auto lines = CaptureFeedback([&c] { CallPrimitiveList(c.index); });
        EXPECT_EQ(CountFeedback(lines, GL_LINE_TOKEN), c.lines) << "list " << c.index;
        double extent = 0.0;
        for (const auto& line : lines)
            for (const auto& vertex : line.vertices)
                for (const double v : ObjectPoint(vertex)) extent = std::max(extent, std::abs(v));
        EXPECT_NEAR(extent, c.extent, 1e-5) << "list " << c.index;
    }

    // The ring glyph: dashes on the unit circle, a solid circle of 0.7, in the xy plane.
    glLoadIdentity();
    const auto ring = CaptureFeedback([] { CallPrimitiveList(5); });
    for (size_t i = 0; i < ring.size(); ++i) {
        const viewtest::Vec3 p = ObjectPoint(ring[i].vertices[0]);
        EXPECT_NEAR(std::hypot(p[0], p[1]), i < 18 ? 1.0 : 0.7, 1e-5) << "line " << i;
        EXPECT_NEAR(p[2], 0.0, 1e-5);
    }
}

TEST(GLGlyphs, GlyphsArePickedInSelectionMode)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookFlat(2.0, 2.0);
    glRotated(30, 1, 1, 0);
    // A hit with one name takes four entries: the name count, the nearest and farthest depth, and
    // the name. Six hits need 24 of the 100.
    GLuint buffer[100] = {};
    glSelectBuffer(100, buffer);
    glRenderMode(GL_SELECT);
    // GL ignores name stack calls outside selection mode, so these follow the switch to GL_SELECT.
    // The push is needed because glLoadName fails on an empty stack.
    glInitNames();
    glPushName(0);
    GLuint name = 0;
    for (const int type : {0, 1, 2}) {
        // Each drawing gets its own name, 1 to 6. Loading a new name closes the hit record of the
        // one before, so hits do not merge.
        glLoadName(++name);
        DrawCameraGlyph(type, 0.5, 60.0);
    }
    for (const int index : {3, 4, 5}) {
        glLoadName(++name);
        CallPrimitiveList(index);
    }
    // Leaving selection mode returns the number of hit records, or -1 if the buffer was too small.
    const GLint hits = glRenderMode(GL_RENDER);
    ASSERT_EQ(hits, 6) << "every glyph and list is hit once";
    for (GLint h = 0; h < hits; ++h) {
        EXPECT_EQ(buffer[4 * h], 1u) << "one name per hit";
        // Hits come in drawing order: the third one, h = 2, has its name in buffer[11], which must
        // be 3.
        EXPECT_EQ(buffer[4 * h + 3], static_cast<GLuint>(h + 1));
    }
}

TEST(GLGlyphs, KeyMarkersOfParametersDrawThroughThePrimitiveLists)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookFlat(1.0);
    glRotated(30, 1, 1, 0);
    // The installed caller outlives a single test, so it is cleared first to start from a known
    // state, and again at the end.
    SetViewPrimitiveCaller(nullptr);
    EXPECT_TRUE(CaptureFeedback([] { DrawViewPrimitive(kViewPrimitiveCross); }).empty())
        << "nothing before a view installs its lists";
    InstallPrimitiveListCaller();
    EXPECT_EQ(CountFeedback(CaptureFeedback([] { DrawViewPrimitive(kViewPrimitiveCross); }), GL_LINE_TOKEN), 3u);
    // The index is passed on unchanged: 4 draws the 12 edges of the cube in primitive list 4.
    EXPECT_EQ(CountFeedback(CaptureFeedback([] { DrawViewPrimitive(4); }), GL_LINE_TOKEN), 12u);
    SetViewPrimitiveCaller(nullptr);
}

} // namespace
