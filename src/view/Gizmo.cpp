/*
 * Draws the manipulator with immediate-mode OpenGL and runs the selection pass around it. A pick
 * goes BeginPick, the caller's matrices and draw calls, then EndPickHits, which reads the names
 * that the same drawing code pushed. The handles take their lengths from axisLengths, which
 * SetScale changes and which stays as set until the next call. The rings take the locked axis from
 * the shared view state instead, and drawing the locked one updates axisTowardViewer.
 */
#include "view/Gizmo.h"

#include <algorithm>
#include <cmath>

#include <GL/glu.h>

#include "core/CameraRecord.h"
#include "view/GLTransforms.h"
#include "view/GizmoMath.h"
#include "view/ViewShared.h"

namespace {

constexpr double kGizmoPi = 3.14159;
constexpr double kScalePerSize = 0.05;
constexpr double kConeRadius = 0.1;
constexpr double kConeLength = 0.6;
constexpr double kCubeHalf = 0.2;

// Handles and rings are drawn at the position, sized with the view and
// oriented by the record, under the item's name; the caller pops both.
void PushHandleFrame(const double* position, double size, int name, const double* axisScale,
                     const CameraRecord_cls& record)
{
    glPushMatrix();
    glTranslated(position[0], position[1], position[2]);
    const double s = kScalePerSize * size;
    // The scale is issued before the orientation, so axisScale stretches along the axes outside
    // the record's frame, not along the turned handles. A size of 20 gives s = 1.
    if (axisScale)
        glScaled(s * axisScale[0], s * axisScale[1], s * axisScale[2]);
    else
        glScaled(s, s, s);
    GLTranslateAndOrient(record.position, record.frame.direction, record.frame.up);
    glPushName(static_cast<GLuint>(name));
}

void GizmoLine(double x0, double y0, double z0, double x1, double y1, double z1)
{
    glBegin(GL_LINES);
    glVertex3d(x0, y0, z0);
    glVertex3d(x1, y1, z1);
    glEnd();
}

} // namespace

void Gizmo_cls::DrawWireBox(const double* box)
{
    const double* lo = box;
    const double* hi = box + 3;
    for (int z = 0; z < 2; ++z) {
        const double zz = z ? hi[2] : lo[2];
        glBegin(GL_LINE_LOOP);
        glVertex3d(lo[0], lo[1], zz);
        glVertex3d(hi[0], lo[1], zz);
        glVertex3d(hi[0], hi[1], zz);
        glVertex3d(lo[0], hi[1], zz);
        glEnd();
    }
    // The four edges along z: bit 0 of c picks the x side and bit 1 the y side, so c = 1 is the
    // edge at maximum x, minimum y.
    for (int c = 0; c < 4; ++c) {
        const double x = (c & 1) ? hi[0] : lo[0];
        const double y = (c & 2) ? hi[1] : lo[1];
        GizmoLine(x, y, lo[2], x, y, hi[2]);
    }
}

// The clamp keeps every index that DrawRotate uses within its table of four rings.
Gizmo_cls::Gizmo_cls(int rings) : ringCount(std::clamp(rings, 1, 4)) {}

void Gizmo_cls::SetScale(double x, double y, double z)
{
    axisLengths[0] = x;
    axisLengths[1] = y;
    axisLengths[2] = z;
}

// The buffer has to be given before selection mode is entered, and the name stack can be emptied
// only once in that mode. Projection stays the current matrix mode, and EndPickHits does not pop
// the pushed matrix, so the caller has to.
void Gizmo_cls::BeginPick()
{
    glSelectBuffer(kBufferSize, selectBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
}

GizmoPickResult Gizmo_cls::EndPickHits()
{
    // Leaving selection mode returns the number of hit records, or -1 when the buffer overflowed.
    hitCount = glRenderMode(GL_RENDER);
    return ApplyGizmoHitRule(selectBuffer, kBufferSize, hitCount);
}

// Draws along local x from the origin; a negative length points the other way. Style 0 puts a cone
// at the end, any other style a cube centred on it: for length 2 the cone runs from 1.4 to its tip
// at 2, the cube from 1.8 to 2.2.
void Gizmo_cls::DrawArrow(double length, int style)
{
    if (length == 0.0) return;
    if (style == 0) {
        const double base = length > 0.0 ? length - kConeLength : length + kConeLength;
        glBegin(GL_TRIANGLE_FAN);
        glVertex3d(length, 0.0, 0.0);
        // Nine rim points for eight sides: the last comes back to the first and closes the cone.
        for (int i = 0; i <= 8; ++i) {
            const double a = 2.0 * kGizmoPi * i / 8.0;
            glVertex3d(base, kConeRadius * std::cos(a), kConeRadius * std::sin(a));
        }
        glEnd();
    } else {
        const double x0 = length - kCubeHalf;
        const double x1 = length + kCubeHalf;
        const double h = kCubeHalf;
        // The strip makes the four sides, its fifth corner repeating the first; the quads below
        // close the two ends.
        glBegin(GL_QUAD_STRIP);
        const double corners[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
        for (const auto& c : corners) {
            glVertex3d(x0, c[0], c[1]);
            glVertex3d(x1, c[0], c[1]);
        }
        glEnd();
        glBegin(GL_QUADS);
        for (const double x : {x0, x1})
            for (int i = 0; i < 4; ++i) glVertex3d(x, corners[i][0], corners[i][1]);
        glEnd();
    }
    GizmoLine(0.0, 0.0, 0.0, length, 0.0, 0.0);
}

void Gizmo_cls::Draw(const double* position, double size, int name, const double* axisScale,
                     const CameraRecord_cls& record, int style, const double* angles)
{
    if (style == 2) {
        DrawRotate(position, size, name, axisScale, record, angles);
        return;
    }
    PushHandleFrame(position, size, name, axisScale, record);
    // A second name above the item's; glLoadName then replaces only this top one, so each hit
    // carries item and axis.
    glPushName(1);
    glColor3d(1.0, 0.0, 0.0);
    DrawArrow(2.0 * axisLengths[0], style);
    glLoadName(2);
    glColor3d(0.0, 1.0, 0.0);
    glPushMatrix();
    // DrawArrow knows only local x: 90 degrees about z takes it to y, and the -90 degrees about y
    // further down take it to z.
    glRotated(90.0, 0.0, 0.0, 1.0);
    DrawArrow(2.0 * axisLengths[1], style);
    glPopMatrix();
    glLoadName(3);
    glColor3d(0.2, 0.2, 1.0);
    glPushMatrix();
    glRotated(-90.0, 0.0, 1.0, 0.0);
    DrawArrow(2.0 * axisLengths[2], style);
    glPopMatrix();
    glPopName();
    glPopName();
    glPopMatrix();
}

void Gizmo_cls::DrawArrows(const double* position, double size, int selectionName, const double* axisScale)
{
    Draw(position, size, selectionName, axisScale, CameraRecord_cls(), 0, nullptr);
}

// The indices first and second must differ and lie in 0 to 2; the remaining coordinate stays 0.
// Points are 15 degrees apart, starting on the first axis.
void Gizmo_cls::DrawRing(double radius, int first, int second)
{
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 24; ++i) {
        const double a = 15.0 * i * kGizmoPi / 180.0;
        double point[3] = {0.0, 0.0, 0.0};
        point[first] = radius * std::cos(a);
        point[second] = radius * std::sin(a);
        glVertex3dv(point);
    }
    glEnd();
}

// Projects both ends with the matrices current at the call, so it must run while the ring's own
// turn is in place. A larger window depth is farther away: 0.8 at the start and 0.6 at the end
// means the axis points toward the viewer.
void Gizmo_cls::DrawAxisLine(const double* from, const double* to)
{
    GizmoLine(from[0], from[1], from[2], to[0], to[1], to[2]);
    double model[16];
    double projection[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, view);
    double start[3];
    double end[3];
    gluProject(from[0], from[1], from[2], model, projection, view, &start[0], &start[1], &start[2]);
    gluProject(to[0], to[1], to[2], model, projection, view, &end[0], &end[1], &end[2]);
    axisTowardViewer = start[2] > end[2];
}

void Gizmo_cls::DrawRotate(const double* position, double size, int name, const double* axisScale,
                           const CameraRecord_cls& record, const double* angles)
{
    // Each ring turns by its angle about its axis on top of the rings
    // before it, so that the rings nest like a gimbal; the fourth ring turns
    // with the third and shows the z axis of that frame.
    struct RingLook {
        double axis[3];
        float lit[3];
        float dim[3];
        double axisEnd[3];
        int first;
        int second;
        double radius;
        double spoke[3];
    };
    static constexpr RingLook kRings[4] = {
        {{0, 0, 1}, {1.0f, 0.2f, 0.2f}, {0.7f, 0.1f, 0.1f}, {0, 0, 6}, 0, 1, 1.8, {0, 1.8, 0}},
        {{1, 0, 0}, {0.2f, 1.0f, 0.2f}, {0.1f, 0.7f, 0.1f}, {6, 0, 0}, 1, 2, 1.5, {0, 0, 1.5}},
        {{0, 1, 0}, {0.3f, 0.3f, 1.0f}, {0.1f, 0.1f, 0.8f}, {0, 6, 0}, 2, 0, 1.0, {1.2, 0, 0}},
        {{0, 0, 0}, {1.0f, 0.2f, 0.2f}, {0.7f, 0.1f, 0.1f}, {0, 0, 6}, 0, 1, 0.9, {0, 0, 0}},
    };
    static const double kNoAngles[4] = {0.0, 0.0, 0.0, 0.0};
    // Angles are in degrees, and only the first three are read.
    const double* a = angles ? angles : kNoAngles;
    const int lock = GetViewState().gizmo.axisLock;
    PushHandleFrame(position, size, name, axisScale, record);
    glPushName(1);
    for (int k = 0; k < ringCount; ++k) {
        const RingLook& ring = kRings[k];
        // The fourth ring has no axis to turn about, so it skips the rotation and the spoke.
        const bool turns = k < 3;
        if (turns) glRotated(a[k], ring.axis[0], ring.axis[1], ring.axis[2]);
        // Without a locked ring among those drawn, axisTowardViewer keeps its value from an
        // earlier draw.
        if (lock == k) {
            glColor3fv(ring.lit);
            const double from[3] = {-ring.axisEnd[0], -ring.axisEnd[1], -ring.axisEnd[2]};
            DrawAxisLine(from, ring.axisEnd);
            glLineWidth(3.0f);
        } else {
            glColor3fv(ring.dim);
            glLineWidth(2.0f);
        }
        glLoadName(static_cast<GLuint>(k + 1));
        DrawRing(ring.radius, ring.first, ring.second);
        if (turns) GizmoLine(0.0, 0.0, 0.0, ring.spoke[0], ring.spoke[1], ring.spoke[2]);
    }
    glPopName();
    glPopName();
    glPopMatrix();
    // Line width is not part of the matrix or name stacks, so it is set back by hand.
    glLineWidth(1.0f);
}

void Gizmo_cls::DrawBoxHandles(const double* box, double size, const double* handleScales, bool clamp)
{
    double b[6];
    std::copy(box, box + 6, b);
    if (clamp)
        for (double& v : b) v = std::clamp(v, 0.0, 1.0);
    double inverse[3];
    // The reciprocal cancels a scaling by handleScales in the current matrix: 0.5 gives 2. A zero
    // scale counts as 0.1 and gives 10 instead of a division by zero.
    for (int i = 0; i < 3; ++i) inverse[i] = 1.0 / (handleScales[i] == 0.0 ? 0.1 : handleScales[i]);
    DrawWireBox(b);
    const CameraRecord_cls unrotated;
    const double centre[3] = {0.5 * (b[0] + b[3]), 0.5 * (b[1] + b[4]), 0.5 * (b[2] + b[5])};
    SetScale(1.0, 1.0, 1.0);
    Draw(centre, 0.4 * size, 1, inverse, unrotated, 0, nullptr);
    // Faces run minimum then maximum for x, y and z. Face 3 has axis 1 and is a maximum, so its
    // arrow sits at the largest y, points along +y and has the name 5.
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const bool maximum = face % 2 == 1;
        double at[3] = {centre[0], centre[1], centre[2]};
        at[axis] = maximum ? b[axis + 3] : b[axis];
        // Axes left at 0 draw no arrow, so each face shows only its outward one.
        double lengths[3] = {0.0, 0.0, 0.0};
        lengths[axis] = maximum ? 1.0 : -1.0;
        SetScale(lengths[0], lengths[1], lengths[2]);
        Draw(at, 0.25 * size, face + 2, inverse, unrotated, 0, nullptr);
    }
    // The lengths are members, so the last face's would otherwise carry over into the next Draw;
    // lengths set before this call are lost.
    SetScale(1.0, 1.0, 1.0);
}
