/*
 * Checks the generated sphere and cone meshes by their geometry instead of against stored data.
 * Each test lets a builder fill the flat arrays of a Mesh, compares the vertex and triangle counts
 * with closed formulas and then looks at positions and normals. A shared check covers what holds
 * for both shapes: matching arrays, indices in range, unit normals and outward winding. The
 * builders append to the arrays they are given, so a test that counts one shape needs an empty
 * Mesh.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ShapeMeshes.h"

namespace {

using Vec = std::array<double, 3>;

// Vertices and normals hold three floats per vertex, and the index arrays three entries per
// triangle. The accessors do no range checks, so sizes and indices have to be checked before they
// are used.
struct Mesh {
    std::vector<float> vertices, normals;
    std::vector<int32_t> indicesA, indicesB;

    size_t VertexCount() const { return vertices.size() / 3; }
    size_t TriangleCount() const { return indicesA.size() / 3; }
    Vec Vertex(size_t i) const { return {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; }
    Vec Normal(size_t i) const { return {normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]}; }
};

double MeshLength(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double MeshDot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What every mesh promises: the arrays agree, indices stay inside, normals
// are unit, and each triangle with an area winds counter-clockwise seen from
// the side its vertex normals point to.
void ExpectWellFormed(const Mesh& mesh, const std::string& what)
{
    // A failed ASSERT leaves only this function, and the calling test goes on. The size checks
    // come first because the loops below index the arrays by these counts.
    ASSERT_EQ(mesh.vertices.size(), mesh.normals.size()) << what;
    ASSERT_EQ(mesh.vertices.size() % 3, 0u) << what;
    ASSERT_EQ(mesh.indicesA.size() % 3, 0u) << what;
    EXPECT_EQ(mesh.indicesA, mesh.indicesB) << what << ": both index arrays hold the same triangles";
    for (size_t i = 0; i < mesh.VertexCount(); ++i)
        ASSERT_NEAR(MeshLength(mesh.Normal(i)), 1.0, 1e-6) << what << " normal " << i;
    size_t inverted = 0;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        int32_t index[3];
        for (int k = 0; k < 3; ++k) {
            index[k] = mesh.indicesA[3 * t + k];
            ASSERT_GE(index[k], 0) << what << " triangle " << t;
            ASSERT_LT(static_cast<size_t>(index[k]), mesh.VertexCount()) << what << " triangle " << t;
        }
        const Vec a = mesh.Vertex(index[0]), b = mesh.Vertex(index[1]), c = mesh.Vertex(index[2]);
        // The cross product points to the side from which a, b, c run counter-clockwise, and its
        // length is twice the area of the triangle.
        const Vec face = Cross(Sub(b, a), Sub(c, a));
        if (MeshLength(face) < 1e-9) continue; // the apex of a cone
        const Vec normal = mesh.Normal(index[0]);
        // Only the normal of the first corner is compared. Counting gives one failure per mesh
        // instead of one for each triangle.
        if (MeshDot(face, normal) <= 0.0) ++inverted;
    }
    EXPECT_EQ(inverted, 0u) << what << ": triangles facing inwards";
}

TEST(ShapeMeshes, GeodesicSphereCountsAndUnitVertices)
{
    for (const int depth : {0, 1, 5}) {
        const std::string what = "depth " + std::to_string(depth);
        Mesh mesh;
        BuildGeodesicSphereMesh(depth, mesh.vertices, mesh.normals, mesh.indicesA, mesh.indicesB);
        const size_t quarters = static_cast<size_t>(1) << (2 * depth); // 4^depth
        EXPECT_EQ(mesh.TriangleCount(), 20 * quarters) << what;
        // Each of the 20 faces brings three vertices of its own, and each split of a triangle adds
        // three more without sharing them. A face is split (4^depth - 1) / 3 times in all, so
        // depth 1 has 60 + 60 = 120 vertices and depth 5 has 20520.
        EXPECT_EQ(mesh.VertexCount(), 60 + 20 * 3 * (quarters - 1) / 3) << what;
        for (size_t i = 0; i < mesh.VertexCount(); ++i) {
            ASSERT_NEAR(MeshLength(mesh.Vertex(i)), 1.0, 1e-6) << what << " vertex " << i;
            // On a unit sphere around the origin a point is its own normal, so the two must match
            // exactly.
            ASSERT_EQ(mesh.Vertex(i), mesh.Normal(i)) << what << " vertex " << i;
        }
        ExpectWellFormed(mesh, what);
    }

    // The solid is regular: all thirty edges of equal length.
    Mesh solid;
    BuildGeodesicSphereMesh(0, solid.vertices, solid.normals, solid.indicesA, solid.indicesB);
    const double edge = MeshLength(Sub(solid.Vertex(0), solid.Vertex(1)));
    for (size_t t = 0; t < 20; ++t) {
        for (int k = 0; k < 3; ++k) {
            const Vec a = solid.Vertex(static_cast<size_t>(solid.indicesA[3 * t + k]));
            // The modulo closes the triangle, pairing corner 2 with corner 0. The faces give 60
            // sides, so each of the thirty edges is measured twice.
            const Vec b = solid.Vertex(static_cast<size_t>(solid.indicesA[3 * t + (k + 1) % 3]));
            EXPECT_NEAR(MeshLength(Sub(a, b)), edge, 1e-6) << "face " << t;
        }
    }
    EXPECT_NEAR(edge, 1.0514622, 1e-6);
    EXPECT_EQ(solid.Vertex(2), (Vec{0, 0, 1})) << "the third corner of face 0 is vertex 0, the top";
}

TEST(ShapeMeshes, ConeRowsCapsAndNormals)
{
    struct Case {
        int segments, stacks;
        double top;
        bool noCaps;
        int caps; // expected number of caps
    };
    // With a top radius of 0 there is no disc to close at the top, which leaves one cap; noCaps
    // drops both.
    const Case cases[] = {
        {12, 1, 0.0, false, 1}, {12, 3, 0.5, false, 2}, {120, 48, 1.0, false, 2}, {8, 2, 0.5, true, 0},
        {7, 4, 0.0, true, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.segments) + " x " + std::to_string(c.stacks) + " top " +
                                 std::to_string(c.top) + (c.noCaps ? " open" : "");
        Mesh mesh;
        BuildConeMesh(mesh.vertices, mesh.normals, mesh.indicesA, mesh.indicesB, c.segments, c.stacks, c.top,
                      c.noCaps);
        // A row has one point more than there are segments, because the seam is stored twice.
        const size_t row = static_cast<size_t>(c.segments) + 1;
        const size_t side = (static_cast<size_t>(c.stacks) + 1) * row;
        // A cap is one centre vertex plus as many rings as there are stacks. For 12 x 3 with top
        // 0.5, a row is 13, the side 52 and a cap 40, so the mesh has 52 + 2 * 40 = 132 vertices.
        const size_t perCap = 1 + static_cast<size_t>(c.stacks) * row;
        EXPECT_EQ(mesh.VertexCount(), side + c.caps * perCap) << what;
        const size_t sideTriangles = 2 * static_cast<size_t>(c.segments) * c.stacks;
        // The innermost ring counts segments + 1 triangles, and each further ring two per segment.
        // The 12 x 3 example gives 13 + 48 = 61 per cap and 72 + 2 * 61 = 194 in all.
        const size_t capTriangles = c.segments + 1 + 2 * static_cast<size_t>(c.segments) * (c.stacks - 1);
        EXPECT_EQ(mesh.TriangleCount(), sideTriangles + c.caps * capTriangles) << what;

        // Side rows: radius 1 - (1 - t) i / k at height 2 i / k - 1, the last
        // point of a row repeating its first.
        const double slope = std::atan2(1.0 - c.top, 2.0);
        // The side vertices come first, from the bottom row up, and the first point of a row has
        // its whole radius in x. In the 12 x 3 case row 1 has radius 0.8333 and height -0.3333.
        for (int i = 0; i <= c.stacks; ++i) {
            const Vec first = mesh.Vertex(i * row);
            const Vec last = mesh.Vertex(i * row + row - 1);
            EXPECT_NEAR(first[0], 1.0 - (1.0 - c.top) * i / c.stacks, 1e-6) << what << " row " << i;
            EXPECT_NEAR(first[2], 2.0 * i / c.stacks - 1.0, 1e-6) << what << " row " << i;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(last[k], first[k], 1e-4) << what << " row " << i;
            const Vec normal = mesh.Normal(i * row);
            // The side moves inwards by 1 - top over a height of 2, and its normal tilts up by the
            // same angle. With top 1 it is horizontal; with top 0 it is about (0.894, 0, 0.447).
            EXPECT_NEAR(normal[0], std::cos(slope), 1e-6) << what;
            EXPECT_NEAR(normal[2], std::sin(slope), 1e-6) << what;
        }
        // A top cap is a disc of up-facing vertices at z = 1: only for a top radius.
        size_t up = 0, down = 0;
        // Caps follow the side vertices. A cap vertex with a tilted normal or a wrong height is
        // not counted, so the total falls short of perCap.
        for (size_t i = side; i < mesh.VertexCount(); ++i) {
            const Vec v = mesh.Vertex(i), n = mesh.Normal(i);
            if (n == Vec{0, 0, 1} && v[2] == 1.0f) ++up;
            if (n == Vec{0, 0, -1} && v[2] == -1.0f) ++down;
        }
        EXPECT_EQ(up, c.caps == 2 ? perCap : 0) << what;
        EXPECT_EQ(down, c.caps >= 1 ? perCap : 0) << what;
        ExpectWellFormed(mesh, what);
    }
}

TEST(ShapeMeshes, AppendedMeshesIndexTheirOwnVertices)
{
    Mesh both;
    BuildGeodesicSphereMesh(1, both.vertices, both.normals, both.indicesA, both.indicesB);
    // Depth 1 leaves 120 vertices, so index 0 of the cone has to be stored as 120 in the joint
    // arrays.
    const size_t sphereVertices = both.VertexCount();
    const size_t sphereIndices = both.indicesA.size();
    BuildConeMesh(both.vertices, both.normals, both.indicesA, both.indicesB, 6, 2, 0.5, false);

    // The same cone built alone serves as the reference, its indices starting from 0.
    Mesh cone;
    BuildConeMesh(cone.vertices, cone.normals, cone.indicesA, cone.indicesB, 6, 2, 0.5, false);
    ASSERT_EQ(both.indicesA.size(), sphereIndices + cone.indicesA.size());
    for (size_t i = 0; i < cone.indicesA.size(); ++i)
        ASSERT_EQ(both.indicesA[sphereIndices + i], cone.indicesA[i] + static_cast<int32_t>(sphereVertices)) << i;
    // Also confirms that the shifted indices pair the cone's triangles with the cone's own
    // normals.
    ExpectWellFormed(both, "sphere then cone");
}

} // namespace
