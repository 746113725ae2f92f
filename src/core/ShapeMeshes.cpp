/*
 * Builds triangle meshes for capped cones and geodesic spheres as flat arrays: three floats per
 * vertex and per normal, three indices per triangle. A builder holds references to the caller's
 * arrays and appends to them, so a new shape can follow vertices already there. Vertices go in
 * before the triangles that name them, and each triangle is written to both index lists. Cones are
 * made of rings, spheres by splitting the faces of an icosahedron.
 */
#include "core/ShapeMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/VecMath.h"

namespace {

using Point = std::array<float, 3>;

// The index the next pushed vertex will get; it holds as long as the array has whole triples.
int32_t VertexCount(const std::vector<float>& vertices) { return static_cast<int32_t>(vertices.size() / 3); }

void PushVertex(std::vector<float>& vertices, std::vector<float>& normals, const Point& position, const Point& normal)
{
    vertices.insert(vertices.end(), position.begin(), position.end());
    normals.insert(normals.end(), normal.begin(), normal.end());
}

void PushTriangle(std::vector<int32_t>& indicesA, std::vector<int32_t>& indicesB, int32_t a, int32_t b, int32_t c)
{
    for (std::vector<int32_t>* indices : {&indicesA, &indicesB}) indices->insert(indices->end(), {a, b, c});
}

// Lays out the side and the caps as rings of segments_ + 1 vertices around the z axis, from z = -1
// to z = 1. Side and caps share no vertices, because at a rim the same position needs a different
// normal for each.
class ConeBuilder {
public:
    ConeBuilder(std::vector<float>& vertices, std::vector<float>& normals, std::vector<int32_t>& indicesA,
                std::vector<int32_t>& indicesB, int segments, int stacks)
        : vertices_(vertices), normals_(normals), indicesA_(indicesA), indicesB_(indicesB),
          segments_(std::max(segments, 1)), stacks_(std::max(stacks, 1))
    {
    }

    void Side(double topRadius)
    {
        // The side is straight, so one slope serves every ring and the normals differ only in
        // azimuth.
        const double slope = ConeSlopeAngle(topRadius);
        const int32_t first = VertexCount(vertices_);
        for (int i = 0; i <= stacks_; ++i) {
            const double z = 2.0 * i / stacks_ - 1.0;
            // The radius falls evenly from 1 at the bottom to topRadius: with topRadius 0.5 and 4
            // stacks, ring 2 lies at z = 0 with radius 0.75.
            const double radius = 1.0 - (1.0 - topRadius) * i / stacks_;
            // The last vertex of a ring repeats the first one's place at 360 degrees, so the quads
            // below need no wrap-around: j + 1 always stays in the same ring.
            for (int j = 0; j <= segments_; ++j) {
                const double theta = Azimuth(j);
                const Point normal = {static_cast<float>(std::cos(slope) * std::cos(theta)),
                                      static_cast<float>(std::cos(slope) * std::sin(theta)),
                                      static_cast<float>(std::sin(slope))};
                PushVertex(vertices_, normals_, RingPoint(radius, theta, z), normal);
            }
        }
        for (int i = 0; i < stacks_; ++i) {
            const int32_t r0 = first + (segments_ + 1) * i;
            const int32_t r1 = first + (segments_ + 1) * (i + 1);
            for (int32_t j = 0; j < segments_; ++j) {
                // Each quad between two rings becomes two triangles, both counter-clockwise seen
                // from outside; swapping two indices would turn a face inside out.
                PushTriangle(indicesA_, indicesB_, r0 + j, r0 + j + 1, r1 + j);
                PushTriangle(indicesA_, indicesB_, r1 + j, r0 + j + 1, r1 + j + 1);
            }
        }
    }

    // A disc of `stacks` rings about its centre; facing up it is the top cap.
    void Cap(double radius, double z, bool facingUp)
    {
        const Point normal = {0.0f, 0.0f, facingUp ? 1.0f : -1.0f};
        // The centre is vertex c and ring m starts at c + 1 + (segments_ + 1) * (m - 1). With 4
        // segments, ring 1 starts at c + 1 and ring 2 at c + 6.
        const int32_t c = VertexCount(vertices_);
        PushVertex(vertices_, normals_, {0.0f, 0.0f, static_cast<float>(z)}, normal);
        for (int m = 1; m <= stacks_; ++m) {
            for (int j = 0; j <= segments_; ++j)
                PushVertex(vertices_, normals_, RingPoint(radius * m / stacks_, Azimuth(j), z), normal);
        }
        const int32_t s = segments_;
        for (int32_t j = 0; j < s; ++j) {
            // The two orders are mirror images: each cap runs counter-clockwise seen from the side
            // its normal points to.
            if (facingUp)
                PushTriangle(indicesA_, indicesB_, c, c + j + 1, c + j + 2);
            else
                PushTriangle(indicesA_, indicesB_, c + j + 2, c + j + 1, c);
        }
        if (facingUp)
            PushTriangle(indicesA_, indicesB_, c, c + s, c + 1);
        else
            PushTriangle(indicesA_, indicesB_, c + 1, c + s, c);
        // Joins ring m to ring m + 1; with one stack there is only the fan around the centre and
        // this loop does not run.
        for (int32_t m = 1; m < stacks_; ++m) {
            const int32_t b0 = c + (s + 1) * (m - 1) + 1;
            const int32_t b1 = c + (s + 1) * m + 1;
            for (int32_t j = 0; j < s; ++j) {
                if (facingUp) {
                    PushTriangle(indicesA_, indicesB_, b1 + j, b0 + j + 1, b0 + j);
                    PushTriangle(indicesA_, indicesB_, b1 + j + 1, b0 + j + 1, b1 + j);
                } else {
                    PushTriangle(indicesA_, indicesB_, b0 + j, b0 + j + 1, b1 + j);
                    PushTriangle(indicesA_, indicesB_, b1 + j, b0 + j + 1, b1 + j + 1);
                }
            }
        }
    }

private:
    double Azimuth(int j) const { return j * (360.0 / segments_) * kShapeDegreesToRadians; }

    static Point RingPoint(double radius, double theta, double z)
    {
        return {static_cast<float>(radius * std::cos(theta)), static_cast<float>(radius * std::sin(theta)),
                static_cast<float>(z)};
    }

    std::vector<float>& vertices_;
    std::vector<float>& normals_;
    std::vector<int32_t>& indicesA_;
    std::vector<int32_t>& indicesB_;
    // Both counts are raised to at least 1 in the constructor, as the ring formulas divide by
    // them.
    int segments_;
    int stacks_;
};

// Splits triangles on the unit sphere recursively, pushing new vertices as it goes. Neighbouring
// triangles do not look up each other's midpoints, so points on shared edges are stored more than
// once.
class SphereBuilder {
public:
    SphereBuilder(std::vector<float>& vertices, std::vector<float>& normals, std::vector<int32_t>& indicesA,
                  std::vector<int32_t>& indicesB)
        : vertices_(vertices), normals_(normals), indicesA_(indicesA), indicesB_(indicesB)
    {
    }

    int32_t Push(const Point& p)
    {
        const int32_t index = VertexCount(vertices_);
        // On a unit sphere about the origin the position is its own normal, so p must have length
        // 1.
        PushVertex(vertices_, normals_, p, p);
        return index;
    }

    // Cuts a triangle at its edge midpoints into three corner triangles and a middle one, all
    // wound like the parent. The points and the indices a, b, c describe the same corners. A face
    // split to depth d yields 4^d triangles and 4^d + 2 vertices, for example 16 and 18 at depth
    // 2.
    void Subdivide(const Point& p0, const Point& p1, const Point& p2, int32_t a, int32_t b, int32_t c, int depth)
    {
        if (depth <= 0) {
            PushTriangle(indicesA_, indicesB_, a, b, c);
            return;
        }
        const Point m01 = UnitSum(p0, p1);
        const Point m12 = UnitSum(p1, p2);
        const Point m20 = UnitSum(p2, p0);
        // The three pushes must stay together and in this order: the calls below take m12 as e + 1
        // and m20 as e + 2.
        const int32_t e = Push(m01);
        Push(m12);
        Push(m20);
        Subdivide(p0, m01, m20, a, e, e + 2, depth - 1);
        Subdivide(p1, m12, m01, b, e + 1, e, depth - 1);
        Subdivide(m01, m12, m20, e, e + 1, e + 2, depth - 1);
        Subdivide(m20, m12, p2, e + 2, e + 1, c, depth - 1);
    }

private:
    static Point UnitSum(const Point& p, const Point& q)
    {
        Point sum = {p[0] + q[0], p[1] + q[1], p[2] + q[2]};
        VecSetLengthF(sum.data(), 1.0f);
        return sum;
    }

    std::vector<float>& vertices_;
    std::vector<float>& normals_;
    std::vector<int32_t>& indicesA_;
    std::vector<int32_t>& indicesB_;
};

} // namespace

// Corner indices into IcosahedronVertex, each face counter-clockwise seen from outside; the
// subdivision passes this winding on to the whole sphere.
const int kIcosahedronFaces[20][3] = {
    {1, 2, 0},  {2, 3, 0},  {3, 4, 0},  {4, 5, 0},  {5, 1, 0},  {1, 6, 2},   {2, 6, 7},   {2, 7, 3},   {3, 7, 8},   {4, 3, 8},
    {4, 8, 9},  {4, 9, 5},  {5, 9, 10}, {5, 10, 1}, {1, 10, 6}, {7, 6, 11},  {8, 7, 11},  {9, 8, 11},  {10, 9, 11}, {6, 10, 11},
};

// Points to three doubles in a table built on the first call and kept until the program ends. The
// index must be 0 to 11 and is not checked.
const double* IcosahedronVertex(int i)
{
    static const auto kVertices = [] {
        std::array<std::array<double, 3>, 12> v{};
        v[0] = {0.0, 0.0, 1.0};
        v[11] = {0.0, 0.0, -1.0};
        // Height 1/sqrt(5) and radius 2/sqrt(5) put both rings on the unit sphere, as 0.2 + 0.8 =
        // 1.
        constexpr double kHeight = 0.4472136;
        constexpr double kRadius = 0.8944272;
        constexpr double kPi = 3.141592653589793;
        const double upperAzimuths[5] = {90, 162, 234, 306, 18};
        // The lower ring is turned by 36 degrees against the upper, so each lower corner sits
        // midway between two upper ones.
        const double lowerAzimuths[5] = {126, 198, 270, 342, 54};
        for (int k = 0; k < 5; ++k) {
            const double up = upperAzimuths[k] * kPi / 180.0;
            const double down = lowerAzimuths[k] * kPi / 180.0;
            v[1 + k] = {kRadius * std::cos(up), kRadius * std::sin(up), kHeight};
            v[6 + k] = {kRadius * std::cos(down), kRadius * std::sin(down), -kHeight};
        }
        return v;
    }();
    return kVertices[static_cast<size_t>(i)].data();
}

// The tilt of the side's normal above the horizontal, from the radius lost over the height of 2: 0
// for a cylinder, about 26.6 degrees for topRadius 0, negative when the top is wider than the
// bottom.
double ConeSlopeAngle(double topRadius) { return std::atan2(1.0 - topRadius, 2.0); }

void BuildConeMesh(std::vector<float>& vertices, std::vector<float>& normals, std::vector<int32_t>& indicesA,
                   std::vector<int32_t>& indicesB, int segments, int stacks, double topRadius, bool noCaps)
{
    ConeBuilder cone(vertices, normals, indicesA, indicesB, segments, stacks);
    cone.Side(topRadius);
    if (noCaps) return;
    cone.Cap(1.0, -1.0, false);
    // A top radius of exactly 0 is a point with no disc to close.
    if (topRadius != 0.0) cone.Cap(topRadius, 1.0, true);
}

void BuildGeodesicSphereMesh(int depth, std::vector<float>& vertices, std::vector<float>& normals,
                             std::vector<int32_t>& indicesA, std::vector<int32_t>& indicesB)
{
    SphereBuilder sphere(vertices, normals, indicesA, indicesB);
    for (const auto& face : kIcosahedronFaces) {
        Point corners[3];
        int32_t indices[3];
        for (int k = 0; k < 3; ++k) {
            const double* v = IcosahedronVertex(face[k]);
            corners[k] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
            // Each face pushes its own three corners, so even depth 0 gives 60 vertices, not 12.
            indices[k] = sphere.Push(corners[k]);
        }
        sphere.Subdivide(corners[0], corners[1], corners[2], indices[0], indices[1], indices[2], depth);
    }
}
