#include "view/GLGlyphs.h"

#include <cmath>

#include <GL/gl.h>

#include "core/GLCompileList.h"
#include "core/ParameterGizmo.h"
#include "core/VecMath.h"

namespace {

constexpr int kPrimitiveCount = 6;

struct GlyphLists {
    bool built = false;
    GLuint wireCube = 0;
    GLuint axisCross = 0;
    GLuint ring = 0;
};

GlyphLists& Glyphs()
{
    static GlyphLists lists;
    return lists;
}

struct PrimitiveLists {
    bool built = false;
    GLuint first = 0;
};

PrimitiveLists& Primitives()
{
    static PrimitiveLists lists;
    return lists;
}

// The twelve edges of the cube about the origin as separate lines: Mesa's
// display lists lose or crash on line loops in selection mode, and these
// lists are drawn when cameras and lights are picked.
void DrawWireCube(double h)
{
    glBegin(GL_LINES);
    for (const double a : {-h, h}) {
        for (const double b : {-h, h}) {
            glVertex3d(-h, a, b);
            glVertex3d(h, a, b);
            glVertex3d(a, -h, b);
            glVertex3d(a, h, b);
            glVertex3d(a, b, -h);
            glVertex3d(a, b, h);
        }
    }
    glEnd();
}

void DrawAxisCross() { DrawAxisLines(0.5); }

void CirclePoint(double radius, int degrees)
{
    const double angle = degrees * kDegreesToRadians;
    glVertex3d(radius * std::cos(angle), radius * std::sin(angle), 0.0);
}

// Eighteen dashes of 10 degrees on the unit circle, then a solid circle of
// radius 0.7.
void DrawRing()
{
    glBegin(GL_LINES);
    for (int degrees = 0; degrees < 360; degrees += 10) CirclePoint(1.0, degrees);
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (int degrees = 0; degrees <= 360; degrees += 10) CirclePoint(0.7, degrees);
    glEnd();
}

// Closed outlines are strips back to their start, never line loops, so that
// the glyphs may also be recorded in display lists (see DrawWireCube).
void PerspectiveCamera(double c, double s)
{
    glBegin(GL_LINE_STRIP);
    glVertex3d(c, -s, -s);
    glVertex3d(c, s, -s);
    glVertex3d(c, s, s);
    glVertex3d(c, -s, s);
    glVertex3d(c, -s, -s);
    glEnd();
    glBegin(GL_LINES);
    for (const double y : {-s, s}) {
        for (const double z : {-s, s}) {
            glVertex3d(0.0, 0.0, 0.0);
            glVertex3d(c, y, z);
        }
    }
    glEnd();
    // Which way is up.
    glBegin(GL_LINE_STRIP);
    glVertex3d(c, -0.4 * s, s);
    glVertex3d(c, 0.0, 1.6 * s);
    glVertex3d(c, 0.4 * s, s);
    glEnd();
}

void FisheyeCamera(double c, double s, double angle)
{
    glBegin(GL_LINE_STRIP);
    for (int degrees = 0; degrees <= 360; degrees += 10) {
        const double phi = (degrees % 360) * kDegreesToRadians;
        glVertex3d(c, s * std::cos(phi), s * std::sin(phi));
    }
    glEnd();
    // Two arcs spanning the opening, across and upwards.
    for (const bool vertical : {false, true}) {
        glBegin(GL_LINE_STRIP);
        for (int degrees = -90; degrees <= 90; degrees += 10) {
            const double phi = degrees * angle / 180.0 * kDegreesToRadians;
            if (vertical)
                glVertex3d(std::cos(phi), 0.0, std::sin(phi));
            else
                glVertex3d(std::cos(phi), std::sin(phi), 0.0);
        }
        glEnd();
    }
    glBegin(GL_LINES);
    if (angle < 90.0) {
        const double ends[4][3] = {{c, -s, 0.0}, {c, s, 0.0}, {c, 0.0, s}, {c, 0.0, -s}};
        for (const auto& end : ends) {
            glVertex3d(0.0, 0.0, 0.0);
            glVertex3dv(end);
        }
    } else {
        glVertex3d(0.0, 0.0, 0.0);
        glVertex3d(1.0, 0.0, 0.0);
    }
    glEnd();
}

} // namespace

void DrawAxisLines(double half)
{
    glBegin(GL_LINES);
    glVertex3d(-half, 0.0, 0.0);
    glVertex3d(half, 0.0, 0.0);
    glVertex3d(0.0, -half, 0.0);
    glVertex3d(0.0, half, 0.0);
    glVertex3d(0.0, 0.0, -half);
    glVertex3d(0.0, 0.0, half);
    glEnd();
}

void EnsureGlyphLists()
{
    GlyphLists& glyphs = Glyphs();
    if (glyphs.built) return;
    glyphs.wireCube = CompileDisplayList([] { DrawWireCube(0.1); });
    glyphs.axisCross = CompileDisplayList(DrawAxisCross);
    glyphs.ring = CompileDisplayList(DrawRing);
    glyphs.built = true;
}

void EnsurePrimitiveLists()
{
    PrimitiveLists& primitives = Primitives();
    if (primitives.built) return;
    primitives.first = glGenLists(kPrimitiveCount);
    for (int i = 0; i < kPrimitiveCount; ++i) {
        glNewList(primitives.first + i, GL_COMPILE);
        if (i == 3) DrawAxisCross();
        if (i == 4) DrawWireCube(0.5);
        if (i == 5) DrawRing();
        glEndList();
    }
    primitives.built = true;
}

void CallPrimitiveList(int index)
{
    if (index < 0 || index >= kPrimitiveCount) return;
    EnsurePrimitiveLists();
    glCallList(Primitives().first + static_cast<GLuint>(index));
}

void InstallPrimitiveListCaller() { SetViewPrimitiveCaller(CallPrimitiveList); }

void DrawCameraGlyph(int type, double size, double openingAngle)
{
    EnsureGlyphLists();
    const GlyphLists& glyphs = Glyphs();
    glPushMatrix();
    // The glyph is drawn looking along its local x with z up; these turns
    // make it look along -z with y up.
    glRotated(90.0, 0.0, 0.0, 1.0);
    glRotated(90.0, 0.0, 1.0, 0.0);
    glScaled(size, size, size);
    const double half = openingAngle / 2.0 * kDegreesToRadians;
    const double c = std::cos(half);
    const double s = std::sin(half);
    switch (type) {
    case 0:
        glCallList(glyphs.wireCube);
        PerspectiveCamera(c, s);
        break;
    case 1:
        glCallList(glyphs.wireCube);
        FisheyeCamera(c, s, openingAngle);
        break;
    case 2:
        glCallList(glyphs.axisCross);
        break;
    default:
        break;
    }
    glPopMatrix();
}
