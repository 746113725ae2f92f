/*
 * Draws outlines and solid shapes in immediate-mode OpenGL and applies an object's placement to
 * the current matrix. A placement is a flat array: position at 0 to 2, scale at 3 to 5, four
 * angles in degrees at 6 to 9. DrawShape draws the outline through DrawWireShape, which sets the
 * transform and picks the lines by kind, then gives the gizmo a frame made from the same
 * placement. The solid shapes set neither placement nor colour, so the caller must have both in
 * the GL state first.
 */
#include "objects/PovObjectCommon.h"

#include <cmath>

#include <GL/gl.h>

#include "core/CameraRecord.h"

namespace {

// The angle as the outlines have always taken it: pi to six figures, the
// radians narrowed to float, and single-precision cosine and sine.
void UnitCircle(int degrees, float& cosine, float& sine)
{
    const float radians = static_cast<float>(degrees * 3.14159 / 180.0);
    cosine = std::cos(radians);
    sine = std::sin(radians);
}

// Half the edge of a unit box about the origin, and also the radius of the wire sphere and wire
// cylinder.
constexpr double kH = 0.5;

} // namespace

void PovObjectCommon_cls::ApplyObjectPlacement(const double* placement, const double* extraAngles)
{
    double a[4];
    for (int i = 0; i < 4; ++i) a[i] = placement[6 + i] + (extraAngles ? extraAngles[i] : 0.0);
    // OpenGL applies the last call to a vertex first: the turn about z by a[3], then y, x and z
    // again, and the move last. The angles therefore turn the object about its own position, and
    // another order would give another pose.
    glTranslated(placement[0], placement[1], placement[2]);
    glRotated(a[0], 0.0, 0.0, 1.0);
    glRotated(a[1], 1.0, 0.0, 0.0);
    glRotated(a[2], 0.0, 1.0, 0.0);
    glRotated(a[3], 0.0, 0.0, 1.0);
}

void PovObjectCommon_cls::ApplyObjectTransform(const double* placement, const double* extraAngles)
{
    ApplyObjectPlacement(placement, extraAngles);
    // Called last so that it meets the vertices first and stretches along the object's own axes,
    // before any turn.
    glScaled(placement[3], placement[4], placement[5]);
}

bool PovObjectCommon_cls::ModelviewMirrors()
{
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Column-major: the upper 3 x 3 holds the turn and the scale.
    const double determinant = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                               m[8] * (m[1] * m[6] - m[5] * m[2]);
    // Negative when an odd number of axes is flipped: scale (-1, 1, 1) gives -1 under a plain
    // rotation, while (-1, -1, 1) gives 1. A zero scale gives 0 and counts as unmirrored.
    return determinant < 0.0;
}

// A mirroring matrix reverses the winding of faces on screen, so the front-face rule is swapped to
// match. It reads the matrix as it stands, so call it after the whole transform is set; the rule
// stays in force afterwards.
void PovObjectCommon_cls::FaceFrontAsModelled() { glFrontFace(ModelviewMirrors() ? GL_CW : GL_CCW); }

void PovObjectCommon_cls::DrawWireOutline(int kind, float shapeParameter)
{
    switch (kind) {
    case kKindPlane: DrawWireGrid(); break;
    case kKindSphere: DrawWireSphere(); break;
    case kKindCylinder: DrawWireCylinder(shapeParameter); break;
    case kKindArrow: DrawWireArrow(shapeParameter); break;
    case kKindNoOutline: break;
    default: DrawWireBox(); break;
    }
}

void PovObjectCommon_cls::DrawWireShape(const double* extraScale, const double* extraAngles, const double* placement,
                                        int kind, float shapeParameter)
{
    glPushMatrix();
    ApplyObjectTransform(placement, extraAngles);
    glColor4d(0.5, 1.0, 0.5, 1.0);
    DrawWireOutline(kind, shapeParameter);
    // This multiplies onto the placement's scale, so the second outline grows from the object's
    // centre. With null it falls exactly on the first. The pop below restores the matrix but not
    // the colour.
    if (extraScale) glScaled(extraScale[0], extraScale[1], extraScale[2]);
    glColor4d(1.0, 1.0, 0.5, 1.0);
    DrawWireOutline(kind, shapeParameter);
    glPopMatrix();
}

void PovObjectCommon_cls::DrawShape(ObjectGizmo& gizmo, const double* offset, double size, int selectionName,
                                    const double* extraScale, const double* extraAngles, const double* placement,
                                    int kind, float shapeParameter, bool noOutline, int style)
{
    constexpr int kHandleAxisView = 2;
    CameraRecord_cls handle;
    for (int i = 0; i < 3; ++i) handle.position[i] = placement[i];
    SetFrameToAxisView(handle.frame, kHandleAxisView);
    RotateFrameZXYZ(handle.frame, placement + 6, false);
    if (!noOutline) DrawWireShape(extraScale, extraAngles, placement, kind, shapeParameter);
    gizmo.SetScale(1.0, 1.0, 1.0);
    double angles[4];
    // Only the gizmo is moved by the offset; the outline was drawn from the placement alone.
    for (int i = 0; i < 3; ++i) handle.position[i] += offset[i];
    for (int i = 0; i < 4; ++i) angles[i] = placement[6 + i] + (extraAngles ? extraAngles[i] : 0.0);
    gizmo.Draw(handle.position, 2.0 * size, selectionName, nullptr, handle, style, angles);
}

void PovObjectCommon_cls::DrawSolidBox()
{
    struct Face {
        double normal[3];
        double corners[4][3];
    };
    static const Face kFaces[6] = {
        {{0, -1, 0}, {{-kH, -kH, -kH}, {kH, -kH, -kH}, {kH, -kH, kH}, {-kH, -kH, kH}}},
        {{1, 0, 0}, {{kH, -kH, -kH}, {kH, kH, -kH}, {kH, kH, kH}, {kH, -kH, kH}}},
        {{0, 1, 0}, {{-kH, kH, -kH}, {-kH, kH, kH}, {kH, kH, kH}, {kH, kH, -kH}}},
        {{-1, 0, 0}, {{-kH, kH, -kH}, {-kH, -kH, -kH}, {-kH, -kH, kH}, {-kH, kH, kH}}},
        {{0, 0, 1}, {{-kH, -kH, kH}, {kH, -kH, kH}, {kH, kH, kH}, {-kH, kH, kH}}},
        {{0, 0, -1}, {{-kH, -kH, -kH}, {-kH, kH, -kH}, {kH, kH, -kH}, {kH, -kH, -kH}}},
    };
    // Keeps normals at unit length under the caller's scale, so lighting holds on a stretched box.
    // It is switched off at the end whatever its state was before.
    glEnable(GL_NORMALIZE);
    glBegin(GL_QUADS);
    for (const Face& face : kFaces) {
        glNormal3dv(face.normal);
        for (const auto& corner : face.corners) glVertex3dv(corner);
    }
    glEnd();
    glDisable(GL_NORMALIZE);
}

void PovObjectCommon_cls::DrawSolidSphere()
{
    // Bands of 10 degrees give 18 by 36 quads, which shrink to triangles at the poles. The radius
    // is 1, twice that of DrawWireSphere, so the two match only under a scale of one half here.
    constexpr int kStep = 10;
    const double toRadians = M_PI / 180.0;
    glBegin(GL_QUADS);
    for (int lat = -90; lat < 90; lat += kStep) {
        const double z0 = std::sin(lat * toRadians), r0 = std::cos(lat * toRadians);
        const double z1 = std::sin((lat + kStep) * toRadians), r1 = std::cos((lat + kStep) * toRadians);
        for (int lon = 0; lon < 360; lon += kStep) {
            const double c0 = std::cos(lon * toRadians), s0 = std::sin(lon * toRadians);
            const double c1 = std::cos((lon + kStep) * toRadians), s1 = std::sin((lon + kStep) * toRadians);
            // On the unit sphere a point is its own normal.
            const double corners[4][3] = {
                {r0 * c0, r0 * s0, z0}, {r0 * c1, r0 * s1, z0}, {r1 * c1, r1 * s1, z1}, {r1 * c0, r1 * s0, z1}};
            for (const auto& corner : corners) {
                glNormal3dv(corner);
                glVertex3dv(corner);
            }
        }
    }
    glEnd();
}

void PovObjectCommon_cls::DrawSolidFrustum(float topRadius)
{
    constexpr int kSegments = 90;
    constexpr int kStacks = 4;
    const double top = topRadius;
    // The side normal tilts by the wall's lean over the height of 2. A top radius of 1 gives 0 and
    // a level normal; 0 gives about 26.6 degrees up, and 2 the same downwards.
    const double slope = std::atan2(1.0 - top, 2.0);
    const double segmentAngle = 2.0 * M_PI / kSegments;
    glBegin(GL_QUADS);
    for (int i = 0; i < kStacks; ++i) {
        const double z0 = 2.0 * i / kStacks - 1.0, z1 = 2.0 * (i + 1) / kStacks - 1.0;
        const double r0 = 1.0 - (1.0 - top) * i / kStacks, r1 = 1.0 - (1.0 - top) * (i + 1) / kStacks;
        for (int j = 0; j < kSegments; ++j) {
            const double a0 = j * segmentAngle, a1 = (j + 1) * segmentAngle;
            const double corners[4][4] = {{r0, a0, z0, a0}, {r0, a1, z0, a1}, {r1, a1, z1, a1}, {r1, a0, z1, a0}};
            for (const auto& c : corners) {
                glNormal3d(std::cos(slope) * std::cos(c[3]), std::cos(slope) * std::sin(c[3]), std::sin(slope));
                glVertex3d(c[0] * std::cos(c[1]), c[0] * std::sin(c[1]), c[2]);
            }
        }
    }
    glEnd();
    // The caps as fans, counter-clockwise seen from outside: the bottom one
    // runs the other way round.
    const auto cap = [&](double radius, double z, bool up) {
        glBegin(GL_TRIANGLE_FAN);
        glNormal3d(0.0, 0.0, up ? 1.0 : -1.0);
        glVertex3d(0.0, 0.0, z);
        // The end value is included so that the last rim point repeats the first and closes the
        // fan.
        for (int j = 0; j <= kSegments; ++j) {
            const double a = (up ? j : kSegments - j) * segmentAngle;
            glVertex3d(radius * std::cos(a), radius * std::sin(a), z);
        }
        glEnd();
    };
    cap(1.0, -1.0, false);
    if (topRadius != 0.0f) cap(top, 1.0, true);
}

void PovObjectCommon_cls::DrawWireBox()
{
    for (double z : {-kH, kH}) {
        glBegin(GL_LINE_STRIP);
        glVertex3d(-kH, -kH, z);
        glVertex3d(kH, -kH, z);
        glVertex3d(kH, kH, z);
        glVertex3d(-kH, kH, z);
        glVertex3d(-kH, -kH, z);
        glEnd();
    }
    glBegin(GL_LINES);
    for (double y : {-kH, kH}) {
        for (double x : {-kH, kH}) {
            glVertex3d(x, y, -kH);
            glVertex3d(x, y, kH);
        }
    }
    glEnd();
}

void PovObjectCommon_cls::DrawWireGrid()
{
    // Odd positions from -13 to 13 make 14 lines each way, with none through the origin, which
    // sits in the middle of a cell.
    constexpr int kReach = 13;
    glBegin(GL_LINES);
    for (int i = -kReach; i <= kReach; i += 2) {
        glVertex3d(-kReach, i, 0.0);
        glVertex3d(kReach, i, 0.0);
        glVertex3d(i, -kReach, 0.0);
        glVertex3d(i, kReach, 0.0);
    }
    glEnd();
}

void PovObjectCommon_cls::DrawWireSphere()
{
    float cosLat = 0.0f, sinLat = 0.0f, cosLon = 0.0f, sinLon = 0.0f;
    // The range runs past the poles, where the cosine turns negative: the ring at 160 lies on the
    // one at 20, its points half a turn round.
    for (int lat = -160; lat <= 160; lat += 20) {
        UnitCircle(lat, cosLat, sinLat);
        const double rho = kH * cosLat;
        const double height = kH * sinLat;
        glBegin(GL_LINE_LOOP);
        for (int lon = 0; lon < 360; lon += 20) {
            UnitCircle(lon, cosLon, sinLon);
            glVertex3d(rho * cosLon, rho * sinLon, height);
        }
        glEnd();
    }
    for (int lon = 0; lon < 360; lon += 20) {
        UnitCircle(lon, cosLon, sinLon);
        glBegin(GL_LINE_STRIP);
        for (int lat = -180; lat <= 180; lat += 20) {
            UnitCircle(lat, cosLat, sinLat);
            glVertex3d(kH * cosLat * cosLon, kH * cosLat * sinLon, kH * sinLat);
        }
        glEnd();
    }
}

void PovObjectCommon_cls::DrawWireCylinder(float topRadius)
{
    const double r = topRadius;
    float c = 0.0f, s = 0.0f;
    glPushMatrix();
    glScaled(kH, kH, kH);
    glBegin(GL_LINE_LOOP);
    for (int angle = 0; angle < 360; angle += 15) {
        UnitCircle(angle, c, s);
        glVertex3d(c, s, -1.0);
    }
    glEnd();
    // At 0 the top is a point, so it has no ring and the side lines below meet there as a cone.
    if (topRadius != 0.0f) {
        glBegin(GL_LINE_LOOP);
        for (int angle = 0; angle < 360; angle += 15) {
            UnitCircle(angle, c, s);
            glVertex3d(r * c, r * s, 1.0);
        }
        glEnd();
    }
    glBegin(GL_LINES);
    for (int angle = 0; angle < 360; angle += 30) {
        UnitCircle(angle, c, s);
        glVertex3d(c, s, -1.0);
        glVertex3d(r * c, r * s, 1.0);
    }
    glEnd();
    glPopMatrix();
}

void PovObjectCommon_cls::DrawWireArrow(float headShare)
{
    // Half-lengths along z, sharing a total of 1.2 from -0.6 to 0.6. With headShare 0.5 the shaft
    // is 0.45 and spans -0.6 to 0.3, and the head is 0.15 and spans 0.3 to 0.6. They stay joined
    // for other shares too, but beyond 0 to 2 one length turns negative.
    const double shaft = 0.3 * (2.0 - headShare);
    glPushMatrix();
    glTranslated(0.0, 0.0, shaft - 0.6);
    glScaled(0.1, 0.1, shaft);
    // Undoes the halving inside DrawWireCylinder, so the figures above are true radii and
    // half-lengths.
    glScaled(2.0, 2.0, 2.0);
    DrawWireCylinder(1.0f);
    glPopMatrix();

    const double head = 0.3 * headShare;
    glPushMatrix();
    glTranslated(0.0, 0.0, 0.6 - head);
    glScaled(0.25, 0.25, head);
    glScaled(2.0, 2.0, 2.0);
    DrawWireCylinder(0.0f);
    glPopMatrix();
}
