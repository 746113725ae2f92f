#include "view/GLShapes.h"

#include <algorithm>
#include <cmath>

#include "core/GLCompileList.h"
#include "core/VecMath.h"
#include "view/ShapeMeshes.h"

namespace {

// The texture coordinates of the sphere use the exact value of pi.
constexpr double kPi = 3.141592653589793;

void RingVertex(double radius, int degrees, double z)
{
    const double theta = degrees * kShapeDegreesToRadians;
    glVertex3d(radius * std::cos(theta), radius * std::sin(theta), z);
}

struct TexCoord {
    double u;
    double v;
};

TexCoord LongitudeLatitude(const double* p)
{
    return {(std::atan2(p[1], -p[0]) + kPi) / (2.0 * kPi),
            (std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1])) + kPi / 2.0) / kPi};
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

    const GLuint list = BeginListIfCompiling(listMode);
    for (int i = 0; i < k; ++i) {
        const double upperRadius = 1.0 - (1.0 - t) * (i + 1) / k;
        const double lowerRadius = 1.0 - (1.0 - t) * i / k;
        glBegin(GL_QUAD_STRIP);
        for (int degrees = 0; degrees <= 360; degrees += step) {
            const double theta = degrees * kShapeDegreesToRadians;
            glNormal3d(std::cos(slope) * std::cos(theta), std::cos(slope) * std::sin(theta), std::sin(slope));
            RingVertex(upperRadius, degrees, 2.0 * (i + 1) / k - 1.0);
            RingVertex(lowerRadius, degrees, 2.0 * i / k - 1.0);
        }
        glEnd();
    }
    if (!noCaps) {
        if (t != 0.0) {
            glBegin(GL_TRIANGLE_FAN);
            glNormal3d(0.0, 0.0, 1.0);
            glVertex3d(0.0, 0.0, 1.0);
            for (int degrees = 0; degrees <= 360; degrees += step) RingVertex(t / k, degrees, 1.0);
            glEnd();
        }
        glBegin(GL_TRIANGLE_FAN);
        glNormal3d(0.0, 0.0, -1.0);
        glVertex3d(0.0, 0.0, -1.0);
        for (int degrees = 360; degrees >= 0; degrees -= step) RingVertex(1.0 / k, degrees, -1.0);
        glEnd();
        for (int i = 1; i < k; ++i) {
            glBegin(GL_QUAD_STRIP);
            glNormal3d(0.0, 0.0, -1.0);
            for (int degrees = 0; degrees <= 360; degrees += step) {
                RingVertex(static_cast<double>(i + 1) / k, degrees, -1.0);
                RingVertex(static_cast<double>(i) / k, degrees, -1.0);
            }
            glEnd();
            if (t == 0.0) continue;
            glBegin(GL_QUAD_STRIP);
            glNormal3d(0.0, 0.0, 1.0);
            for (int degrees = 0; degrees <= 360; degrees += step) {
                RingVertex(t * i / k, degrees, 1.0);
                RingVertex(t * (i + 1) / k, degrees, 1.0);
            }
            glEnd();
        }
    }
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
