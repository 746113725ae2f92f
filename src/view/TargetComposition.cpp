/*
 * Draws off-screen targets into the window as textured geometry, laid flat or warped into a
 * fish-eye disc or a panorama band. ComposeTargets prepares an orthographic view and the texture
 * state, and picks the warp by mode. Each warp writes its stencil mask and then draws its faces
 * where the stencil equals 1, relying on the stencil clear in ComposeTargets. Fish-eye geometry is
 * kept in display lists shared through file-level state, while the panorama is sent anew on each
 * call.
 */
#include "view/TargetComposition.h"

#include <cmath>

#include <GL/gl.h>

#include "core/CameraRecord.h"
#include "view/RenderTarget.h"
#include "view/StencilMask.h"

namespace {

// Also the number of columns: each strip has 80 quads across its face.
constexpr int kGridRows = 80;
constexpr int kPanoramaStrips = 40;
constexpr double kSqrt2 = 1.4142135623730951;

// The fish-eye lists, shared by all views, and the whole-degree angle they
// were built for.
GLuint gridLists[4] = {};
GLuint seamLists[4] = {};
int listAngle = 0;

void Bind(RenderTarget_cls* target)
{
    if (target) target->Bind();
}

// OpenGL keeps filters with the texture, so this changes the one bound at the time of the call.
void SetFilters(GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// One strip of a face between texture rows v0 and v1. The 81 vertex pairs make 80 quads; v may lie
// slightly outside 0 to 1, as the seam strips need.
void EmitFaceRow(int face, double v0, double v1, double angle)
{
    glBegin(GL_QUAD_STRIP);
    for (int column = 0; column <= kGridRows; ++column) {
        const double u = static_cast<double>(column) / kGridRows;
        double p0[3];
        double p1[3];
        FishEyeFaceDirection(face, u, v0, p0);
        FishEyeFaceDirection(face, u, v1, p1);
        EmitWarpVertexPair(u, v0, v1, p0, p1, angle);
    }
    glEnd();
}

void RebuildList(GLuint& list)
{
    // Zero, which is no valid list name, marks a list not built yet.
    if (list) glDeleteLists(list, 1);
    list = glGenLists(1);
}

} // namespace

// The result is not normalised. The centre of face 0 gives (-0.707, 0, 0.707), 45 degrees to the
// left of the viewing direction z. Neighbours must agree on shared edges: face 0 at u = 1 and face
// 1 at u = 0 both give (0, 2v - 1, 1.414), and face 2 at v = 0 repeats the top edge of face 0.
void FishEyeFaceDirection(int face, double u, double v, double* p)
{
    const double s = kSqrt2;
    switch (face) {
    case 0: p[0] = (u - 1) * s; p[1] = 2 * v - 1; p[2] = u * s; break;
    case 1: p[0] = u * s; p[1] = 2 * v - 1; p[2] = (1 - u) * s; break;
    case 2: p[0] = (u + v - 1) * s; p[1] = 1; p[2] = (u - v) * s; break;
    default: p[0] = (u + v - 1) * s; p[1] = -1; p[2] = (v - u) * s; break;
    }
}

// The direction may have any length except zero, as it is divided by it. With an opening angle of
// 180, a direction 45 degrees off z has elevation 0.7854 and lands at radius 0.25, and one 90
// degrees off lands on the rim at 0.5. On the axis itself the azimuth is arbitrary, but the radius
// is practically 0.
void FishEyeScreenPoint(const double* p, double angle, double* x, double* y)
{
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const double elevation = std::asin(p[2] / length);
    const double azimuth = std::atan2(p[1], p[0]);
    const double radius = (1.5708 - elevation) / 3.1415 * 180 / angle;
    *x = radius * std::cos(azimuth);
    *y = radius * std::sin(azimuth);
}

void EmitWarpVertexPair(double u, double v0, double v1, const double* p0, const double* p1, double angle)
{
    double x = 0;
    double y = 0;
    // Each pair must come in the same order, upper vertex first; a swapped pair would twist the
    // quad strip.
    FishEyeScreenPoint(p1, angle, &x, &y);
    glTexCoord2d(u, v1);
    glVertex3d(x, y, 0);
    FishEyeScreenPoint(p0, angle, &x, &y);
    glTexCoord2d(u, v0);
    glVertex3d(x, y, 0);
}

void MakeFishEyeGridLists(const FaceTargets& targets, double angle)
{
    for (int face = 0; face < 4; ++face) {
        RebuildList(gridLists[face]);
        // Binding before glNewList keeps the texture out of the recorded commands.
        Bind(targets[face]);
        glNewList(gridLists[face], GL_COMPILE_AND_EXECUTE);
        for (int row = 0; row < kGridRows; ++row)
            EmitFaceRow(face, static_cast<double>(row) / kGridRows, static_cast<double>(row + 1) / kGridRows, angle);
        glEndList();
    }
}

void MakeFishEyeSeamLists(const FaceTargets& targets, double angle)
{
    for (int face = 0; face < 4; ++face) {
        RebuildList(seamLists[face]);
        Bind(targets[face]);
        // A thin row across the face's edge: faces 0 and 2 at their lower
        // edge, 1 and 3 at their upper one.
        const bool lower = face == 0 || face == 2;
        glNewList(seamLists[face], GL_COMPILE_AND_EXECUTE);
        // Both ranges are 0.0012 high and reach past the edge, by 0.0003 below or 0.0009 above, so
        // the strip covers the crack.
        EmitFaceRow(face, lower ? -0.0003 : 0.9997, lower ? 0.0009 : 1.0009, angle);
        glEndList();
    }
}

void FishEyeWarp(const FaceTargets& targets, double angle, bool noSeams)
{
    // OpenGL changes the stencil buffer only while the test is enabled, so this must precede the
    // mask.
    glEnable(GL_STENCIL_TEST);
    DiscMask();
    // Set after DiscMask, which leaves the comparison always passing.
    glStencilFunc(GL_EQUAL, 1, ~0u);
    // Only the whole part of the angle is remembered: 180 reuses its lists, while 180.5 never
    // equals the stored 180 and is built afresh on each call.
    if (angle != static_cast<double>(listAngle) || !gridLists[0]) {
        MakeFishEyeGridLists(targets, angle);
        if (!noSeams) MakeFishEyeSeamLists(targets, angle);
        listAngle = static_cast<int>(angle);
    } else {
        for (int face = 0; face < 4; ++face) {
            Bind(targets[face]);
            glCallList(gridLists[face]);
        }
        if (!noSeams && seamLists[0]) {
            Bind(targets[0]);
            SetFilters(GL_NEAREST);
            glCallList(seamLists[0]);
            // The texture keeps its filter after this call, so linear is put back for the next
            // drawing of the grid.
            SetFilters(GL_LINEAR);
        }
    }
    glDisable(GL_STENCIL_TEST);
}

void PanoramaWarp(const FaceTargets& targets, double angle)
{
    glEnable(GL_STENCIL_TEST);
    BandMask(angle);
    glStencilFunc(GL_EQUAL, 1, ~0u);
    const double yaws[4] = {-45, -135, 45, 135};
    for (int face = 0; face < 4; ++face) {
        Bind(targets[face]);
        for (int strip = 0; strip < kPanoramaStrips; ++strip) {
            // A face is a plane 0.5 away from the eye, so texture column a lies at azimuth atan((a
            // - 0.5) / 0.5). Strip 30 starts at a0 = 0.75, or 26.57 degrees; on face 0 the yaw
            // makes that -18.43, and at angle 90 x0 is -0.205.
            const double a0 = static_cast<double>(strip) / kPanoramaStrips;
            const double a1 = static_cast<double>(strip + 1) / kPanoramaStrips;
            // Neighbouring faces overlap by a tenth of a degree.
            const double az0 = strip == 0 ? -45.1 : std::atan2(a0 - 0.5, 0.5) * 180 / 3.14159;
            const double az1 = strip + 1 == kPanoramaStrips ? 45.1 : std::atan2(a1 - 0.5, 0.5) * 180 / 3.14159;
            const double x0 = (az0 + yaws[face]) / angle;
            const double x1 = (az1 + yaws[face]) / angle;
            glBegin(GL_QUAD_STRIP);
            for (int row = 0; row <= kPanoramaStrips; ++row) {
                const double l = static_cast<double>(row) / kPanoramaStrips;
                // The distance to the plane grows as 0.5 / cos(azimuth), so a face's top edge
                // sinks from 45 degrees in its middle to about 35 at its sides. BandMask cuts at
                // 35.28 degrees to hide these curved edges.
                const double el0 = std::atan2(l - 0.5, 0.5 / std::cos(az0 * 3.14159 / 180)) * 180 / 3.14159;
                const double el1 = std::atan2(l - 0.5, 0.5 / std::cos(az1 * 3.14159 / 180)) * 180 / 3.14159;
                glTexCoord2d(a0, l);
                glVertex3d(x0, el0 / angle, 0);
                glTexCoord2d(a1, l);
                glVertex3d(x1, el1 / angle, 0);
            }
            glEnd();
        }
    }
    glDisable(GL_STENCIL_TEST);
}

void ComposeTargets(const FaceTargets& targets, int mode, ViewProjection_cls projection, bool panoramic, int x, int y)
{
    // The warps need the stencil cleared: a leftover 1 would let a face show outside the mask.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    // Texels are multiplied by the current colour under GL_MODULATE, so white shows them
    // unchanged.
    glColor4f(1, 1, 1, 1);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    // Attribute pushes do not save matrices, so the modelview needs its own push.
    glPushMatrix();
    // A caller's culling or depth test would lose strips of the warp.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    const double eye[3] = {0, 0, -1};
    const CameraRecord_cls scratch(eye, OrientFrame_cls());
    // The projection was passed by value, so the caller's perspective setting is untouched.
    projection.perspective = false;
    projection.BeginProjection();
    // An offset viewport is set after BeginProjection so that it has the last word.
    if (x != 0 || y != 0) glViewport(x, y, projection.width, projection.height);
    projection.ApplyProjection(scratch);
    scratch.LoadViewMatrix(GL_MODELVIEW);

    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    SetFilters(GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

    // Modes other than 1 and 4 draw nothing and leave the window cleared.
    if (mode == 1) {
        const double half = 0.5 * projection.GetAspect();
        Bind(targets[0]);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex3d(-half, -0.5, 0);
        glTexCoord2d(1, 0);
        glVertex3d(half, -0.5, 0);
        glTexCoord2d(1, 1);
        glVertex3d(half, 0.5, 0);
        glTexCoord2d(0, 1);
        glVertex3d(-half, 0.5, 0);
        glEnd();
    } else if (mode == 4) {
        if (panoramic)
            PanoramaWarp(targets, projection.angle);
        else
            FishEyeWarp(targets, projection.angle, false);
    }

    // glPopMatrix acts on the selected matrix mode, so modelview is chosen again first;
    // glPopAttrib then brings back the caller's mode, culling, depth test and viewport.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
