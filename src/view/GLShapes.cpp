#include "view/GLShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/GLCompileList.h"
#include "core/VecMath.h"
#include "core/ShapeMeshes.h"

namespace {

// The texture coordinates of the sphere use the exact value of pi.
constexpr double kShapesPi = 3.141592653589793;

struct ShapePoint {
    std::array<double, 3> position;
    std::array<double, 3> normal;
};

void Emit(const ShapePoint& p)
{
    glNormal3dv(p.normal.data());
    glVertex3dv(p.position.data());
}

// The quads a quad strip through (first[0], second[0], first[1], second[1],
// ...) would draw, as two triangles each with the quad's winding. A display
// list that mixes strips and fans loses or crashes on them in Mesa's
// selection and feedback modes; one list of triangles does not.
void StripTriangles(const std::vector<ShapePoint>& first, const std::vector<ShapePoint>& second)
{
    for (size_t i = 0; i + 1 < first.size() && i + 1 < second.size(); ++i) {
        for (const ShapePoint* p : {&first[i], &second[i], &second[i + 1], &first[i], &second[i + 1], &first[i + 1]})
            Emit(*p);
    }
}

// The triangles of a fan from the centre over the points.
void FanTriangles(const ShapePoint& centre, const std::vector<ShapePoint>& points)
{
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        Emit(centre);
        Emit(points[j]);
        Emit(points[j + 1]);
    }
}

struct TexCoord {
    double u;
    double v;
};

TexCoord LongitudeLatitude(const double* p)
{
    return {(std::atan2(p[1], -p[0]) + kShapesPi) / (2.0 * kShapesPi),
            (std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1])) + kShapesPi / 2.0) / kShapesPi};
}

// Moves a coordinate by one whole turn towards the reference when they lie
// more than half a turn apart.
void ShiftTowards(double& value, double reference)
{
    if (value - reference > 0.5) value -= 1.0;
    if (value - reference < -0.5) value += 1.0;
}

void DrawSphereTriangle(const double* p0, const double* p1, const double* p2)
{
    TexCoord t[3] = {LongitudeLatitude(p0), LongitudeLatitude(p1), LongitudeLatitude(p2)};
    ShiftTowards(t[1].u, t[0].u);
    ShiftTowards(t[1].v, t[0].v);
    // At a pole every longitude is right; the middle of the other two keeps
    // the texture from smearing.
    if (t[2].v > 0.99 || t[2].v < 0.01) {
        t[2].u = (t[0].u + t[1].u) / 2.0;
    } else {
        ShiftTowards(t[2].u, t[1].u);
        ShiftTowards(t[2].v, t[1].v);
    }
    const double* corners[3] = {p0, p1, p2};
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        glNormal3dv(corners[k]);
        glTexCoord2d(t[k].u, t[k].v);
        glVertex3dv(corners[k]);
    }
    glEnd();
}

void UnitSum(const double* p, const double* q, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = p[i] + q[i];
    VecSetLength(out, 1.0);
}

void DrawSubdivided(const double* p0, const double* p1, const double* p2, int depth)
{
    if (depth <= 0) {
        DrawSphereTriangle(p0, p1, p2);
        return;
    }
    double m01[3], m12[3], m20[3];
    UnitSum(p0, p1, m01);
    UnitSum(p1, p2, m12);
    UnitSum(p2, p0, m20);
    DrawSubdivided(p0, m01, m20, depth - 1);
    DrawSubdivided(p1, m12, m01, depth - 1);
    DrawSubdivided(m01, m12, m20, depth - 1);
    DrawSubdivided(m20, m12, p2, depth - 1);
}

} // namespace

GLuint MakeConeList(int segments, int stacks, double topRadius, bool noCaps, GLenum listMode)
{
    const int n = std::max(segments, 1);
    const int k = std::max(stacks, 1);
    // Whole degrees, never 0 (more than 360 segments would loop for ever).
    const int step = std::max(360 / n, 1);
    const double t = topRadius;
    const double slope = ConeSlopeAngle(t);
    auto ring = [step](double radius, double z, auto normalAt) {
        std::vector<ShapePoint> points;
        for (int degrees = 0; degrees <= 360; degrees += step) {
            const double theta = degrees * kShapeDegreesToRadians;
            points.push_back({{radius * std::cos(theta), radius * std::sin(theta), z}, normalAt(theta)});
        }
        return points;
    };
    auto sideNormal = [slope](double theta) {
        return std::array<double, 3>{std::cos(slope) * std::cos(theta), std::cos(slope) * std::sin(theta),
                                     std::sin(slope)};
    };
    auto up = [](double) { return std::array<double, 3>{0.0, 0.0, 1.0}; };
    auto down = [](double) { return std::array<double, 3>{0.0, 0.0, -1.0}; };

    const GLuint list = BeginListIfCompiling(listMode);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < k; ++i) {
        StripTriangles(ring(1.0 - (1.0 - t) * (i + 1) / k, 2.0 * (i + 1) / k - 1.0, sideNormal),
                       ring(1.0 - (1.0 - t) * i / k, 2.0 * i / k - 1.0, sideNormal));
    }
    if (!noCaps) {
        if (t != 0.0) FanTriangles({{0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}}, ring(t / k, 1.0, up));
        std::vector<ShapePoint> bottom = ring(1.0 / k, -1.0, down);
        std::reverse(bottom.begin(), bottom.end()); // from 360 down to 0: facing down
        FanTriangles({{0.0, 0.0, -1.0}, {0.0, 0.0, -1.0}}, bottom);
        for (int i = 1; i < k; ++i) {
            StripTriangles(ring(static_cast<double>(i + 1) / k, -1.0, down), ring(static_cast<double>(i) / k, -1.0, down));
            if (t != 0.0) StripTriangles(ring(t * i / k, 1.0, up), ring(t * (i + 1) / k, 1.0, up));
        }
    }
    glEnd();
    EndListIfCompiling(list);
    return list;
}

GLuint MakeGeodesicSphereList(int depth, GLenum listMode)
{
    const GLuint list = BeginListIfCompiling(listMode);
    for (const auto& face : kIcosahedronFaces)
        DrawSubdivided(IcosahedronVertex(face[0]), IcosahedronVertex(face[1]), IcosahedronVertex(face[2]), depth);
    EndListIfCompiling(list);
    return list;
}
