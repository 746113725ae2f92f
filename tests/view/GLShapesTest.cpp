/*
 * Draws cones and geodesic spheres, from display lists or at once, and examines the polygons that
 * feedback returns. The fixture supplies a window and a tilted view in which no face collapses to
 * a line, because triangles are counted by their area on screen. The cone tests compare counts for
 * side and caps with numbers worked out from segments and stacks, then bound each corner by the
 * cone's profile. The sphere test adds texture coordinates, with special care for the seam and the
 * poles.
 */
#include <algorithm>
#include <memory>
#include <cmath>
#include <string>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ViewGLTestKit.h"
#include "support/TestEnv.h"
#include "view/GLShapes.h"

namespace {

using viewtest::LookFlat;
using viewtest::ObjectPoint;
using viewtest::Vec3;
using vxtest::CaptureFeedback;
using vxtest::FeedbackPrimitive;

// The triangles that cover something on screen: a polygon of n corners
// fills n - 2, one without area (the apex of a cone) none.
size_t Triangles(const std::vector<FeedbackPrimitive>& primitives)
{
    // The shoelace sum over window coordinates gives twice the signed area; its sign depends on
    // the winding, so only the magnitude is compared.
    size_t triangles = 0;
    for (const FeedbackPrimitive& p : primitives) {
        EXPECT_EQ(p.kind, static_cast<GLenum>(GL_POLYGON_TOKEN));
        double twiceArea = 0.0;
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            const auto& a = p.vertices[i];
            const auto& b = p.vertices[(i + 1) % p.vertices.size()];
            twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        if (p.vertices.size() >= 3 && std::abs(twiceArea) > 1e-9) triangles += p.vertices.size() - 2;
    }
    return triangles;
}

// Polygons whose corners all lie on the plane z = height.
size_t OnPlane(const std::vector<FeedbackPrimitive>& primitives, double height)
{
    // Counts polygons, not triangles, so it matches the cap numbers below only while caps arrive
    // as single triangles. The margin absorbs the rounding of the way back from window
    // coordinates.
    return static_cast<size_t>(std::count_if(primitives.begin(), primitives.end(), [height](const auto& p) {
        return std::all_of(p.vertices.begin(), p.vertices.end(),
                           [height](const auto& v) { return std::abs(ObjectPoint(v)[2] - height) < 1e-4; });
    }));
}

// The window is made in SetUp and not in a constructor, so that a run without a display skips
// before any GL call.
class GLShapes : public testing::Test {
protected:
    void SetUp() override
    {
        if (!vxtest::HasGui()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        window = std::make_unique<vxtest::GLTestWindow>(64, 64);
        ASSERT_TRUE(window->IsReady());
        LookFlat(1.5, 1.5);
        glRotated(35, 1, 1, 0); // no face is seen edge on
        // Culled faces never reach the feedback buffer, so with culling on the far side would be
        // missing from the counts.
        glDisable(GL_CULL_FACE);
    }

    std::unique_ptr<vxtest::GLTestWindow> window;
};

TEST_F(GLShapes, ConeStripsRunFromZeroToThreeHundredSixtyDegrees)
{
    struct Case {
        int segments, stacks;
        double top;
        bool noCaps;
        size_t side, topCap, bottomCap; // triangles on each
    };
    // A side has segments * stacks quads of two triangles: 90 * 4 * 2 = 720. A cap is a ring of
    // single triangles round the centre, then quads for each further stack: 90 + 3 * 2 * 90 = 630.
    const Case cases[] = {
        // 12 segments: 13 points per strip, 0 and 360 degrees both, so 12 quads.
        {12, 1, 1.0, true, 24, 0, 0},
        {12, 2, 1.0, false, 48, 12 + 2 * 12, 12 + 2 * 12},
        // A cone: half of each side quad has no area; no top cap.
        {12, 1, 0.0, false, 12, 0, 12},
        {90, 4, 0.5, false, 720, 90 + 3 * 2 * 90, 90 + 3 * 2 * 90},
        {7, 1, 1.0, true, 14, 0, 0}, // 51-degree steps stop at 357
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.segments) + " x " + std::to_string(c.stacks) + " top " +
                                 std::to_string(c.top) + (c.noCaps ? " open" : "");
        const GLuint list = MakeConeList(c.segments, c.stacks, c.top, c.noCaps, GL_COMPILE);
        ASSERT_NE(list, 0u) << what;
        const auto polygons = CaptureFeedback([list] { glCallList(list); });
        EXPECT_EQ(Triangles(polygons), c.side + c.topCap + c.bottomCap) << what;
        EXPECT_EQ(OnPlane(polygons, 1.0), c.topCap) << what << ": top cap";
        EXPECT_EQ(OnPlane(polygons, -1.0), c.bottomCap) << what << ": bottom cap";
        for (const auto& p : polygons) {
            for (const auto& v : p.vertices) {
                const Vec3 point = ObjectPoint(v);
                const double z = point[2];
                // The allowed radius falls linearly from 1 at z = -1 to top at z = 1; with top 0.5
                // it is 0.75 at z = 0. It is an upper bound because cap points also lie further
                // in.
                ASSERT_LE(std::hypot(point[0], point[1]), 1.0 - (1.0 - c.top) * (z + 1.0) / 2.0 + 1e-4) << what;
            }
        }
        glDeleteLists(list, 1);
    }
}

TEST_F(GLShapes, ListModesRecordOrDrawAtOnce)
{
    // Mode 0 returns no list name, so there is nothing to delete.
    EXPECT_FALSE(CaptureFeedback([] { EXPECT_EQ(MakeConeList(12, 1, 1.0, true, 0), 0u); }).empty())
        << "any other mode draws";
    EXPECT_TRUE(CaptureFeedback([] {
                    const GLuint list = MakeConeList(12, 1, 1.0, true, GL_COMPILE);
                    EXPECT_NE(list, 0u);
                    glDeleteLists(list, 1);
                }).empty())
        << "compiling draws nothing";
    GLuint executed = 0;
    EXPECT_FALSE(CaptureFeedback([&executed] { executed = MakeGeodesicSphereList(0, GL_COMPILE_AND_EXECUTE); }).empty());
    EXPECT_EQ(glIsList(executed), GL_TRUE);
    glDeleteLists(executed, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShapes, SphereListIsUnitTrianglesWithSeamlessTextureCoordinates)
{
    const GLuint list = MakeGeodesicSphereList(3, GL_COMPILE);
    const auto triangles = CaptureFeedback([list] { glCallList(list); }, true);
    // Each level splits a triangle into four: 20 * 4 * 4 * 4 = 1280.
    ASSERT_EQ(Triangles(triangles), 20u * 64u);
    size_t poles = 0;
    for (const auto& triangle : triangles) {
        ASSERT_EQ(triangle.vertices.size(), 3u);
        // Start values beyond any expected coordinate, so the first corner replaces both.
        float uMin = 10, uMax = -10;
        for (const auto& v : triangle.vertices) {
            const Vec3 p = ObjectPoint(v);
            ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-4);
            uMin = std::min(uMin, v.texture[0]);
            uMax = std::max(uMax, v.texture[0]);
            EXPECT_GE(v.texture[1], -1e-6f);
            EXPECT_LE(v.texture[1], 1.0f + 1e-6f);
        }
        // Corners at 0.95 and 0.05 would span 0.9 and smear the texture backwards; 0.95 and 1.05
        // span 0.1 and pass.
        EXPECT_LT(uMax - uMin, 0.5f) << "no triangle runs back across the texture";
        for (size_t k = 0; k < 3; ++k) {
            const auto& pole = triangle.vertices[k];
            // Only corners at the top or bottom edge of the texture count as poles. Longitude has
            // no meaning there, so each triangle needs its own value.
            if (pole.texture[1] < 0.99f && pole.texture[1] > 0.01f) continue;
            ++poles;
            const float others = triangle.vertices[(k + 1) % 3].texture[0] + triangle.vertices[(k + 2) % 3].texture[0];
            EXPECT_NEAR(pole.texture[0], others / 2, 1e-5) << "a pole takes the middle longitude of the other two";
        }
    }
    EXPECT_EQ(poles, 10u) << "one triangle at each pole of the five faces round it";
    glDeleteLists(list, 1);
}

} // namespace
