/*
 * Draws the edges and the translucent faces of axis-aligned boxes with immediate-mode OpenGL, at
 * once or into a display list. Edges start as the points GLBoxEdgePoints fills in, which
 * DrawBoxEdges sends out as line segments for both the wire box and the outline list. The two list
 * functions draw the cube from 0 to 1 between a begin and an end call that share one list name,
 * and GLTransformUnitBox places that cube.
 */
#include "core/GLBox.h"

#include <initializer_list>

#include "core/GLCompileList.h"

namespace {

// The twelve edges of the box between lo and hi as separate segments: Mesa
// loses or misplaces line loops recorded in display lists when they are drawn
// in selection or feedback mode, which picking uses.
void DrawBoxEdges(const double* lo, const double* hi)
{
    double points[24][3];
    GLBoxEdgePoints(lo, hi, points);
    glBegin(GL_LINES);
    for (const auto& point : points) glVertex3d(point[0], point[1], point[2]);
    glEnd();
}

} // namespace

// Fills all 24 points: two squares of four edges give 2 x 4 x 2 = 16, and the four uprights give
// the other 8. The corners need no ordering, as they are only copied.
void GLBoxEdgePoints(const double* lo, const double* hi, double points[24][3])
{
    int n = 0;
    const auto put = [&points, &n](double x, double y, double z) {
        points[n][0] = x;
        points[n][1] = y;
        points[n][2] = z;
        ++n;
    };
    for (const double z : {lo[2], hi[2]}) {
        const double corners[4][2] = {{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}};
        for (int i = 0; i < 4; ++i) {
            put(corners[i][0], corners[i][1], z);
            // The remainder closes the square: at i = 3 the edge runs from corner 3 back to corner
            // 0.
            put(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], z);
        }
    }
    for (const double x : {lo[0], hi[0]}) {
        for (const double y : {lo[1], hi[1]}) {
            put(x, y, lo[2]);
            put(x, y, hi[2]);
        }
    }
}

void GLTransformUnitBox(const double* a, const double* b)
{
    // The later call acts on a vertex first, so the translation must come before the scaling. With
    // a = 2 and b = 5 on an axis, 0 maps to 2 and 1 to 1 x 3 + 2 = 5. The current matrix is
    // changed and not restored here.
    glTranslated(a[0], a[1], a[2]);
    glScaled(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

void GLBoxOutlineColour(int state)
{
    static const GLfloat kStateColours[5][4] = {
        {1.0f, 1.0f, 1.0f, 0.4f}, {1.0f, 0.5f, 0.5f, 0.6f}, {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.2f, 1.0f},
    };
    if (state >= 0 && state < 5) glColor4fv(kStateColours[state]);
}

GLuint GLBoxOutlineList(GLenum mode, int state)
{
    static const double kLo[3] = {0.0, 0.0, 0.0};
    static const double kHi[3] = {1.0, 1.0, 1.0};

    const GLuint list = BeginListIfCompiling(mode);
    // Set after the list is begun, so the colour is recorded with the edges and replaying the list
    // sets it again.
    GLBoxOutlineColour(state);
    DrawBoxEdges(kLo, kHi);
    EndListIfCompiling(list);
    return list;
}

void GLBoxFaces(const double* a, const double* b, int level)
{
    // Level 0 gives c = 0.5 and alpha 0.06, so the x faces are (1, 1, 0.5); level 2 gives c = 0.3
    // and alpha 0.18, so they are (1, 0.6, 0.3).
    const float c = 0.5f - 0.1f * static_cast<float>(level);
    const float alpha = 0.06f * static_cast<float>(level + 1);

    glBegin(GL_QUADS);
    // The faces x = a and x = b.
    glColor4f(1.0f, 2.0f * c, c, alpha);
    // Both faces of a pair are wound the same way, so from outside one shows its front and the
    // other its back; face culling would hide one of them.
    for (const double x : {a[0], b[0]}) {
        glVertex3d(x, a[1], a[2]);
        glVertex3d(x, b[1], a[2]);
        glVertex3d(x, b[1], b[2]);
        glVertex3d(x, a[1], b[2]);
    }
    // The faces y = a and y = b.
    glColor4f(1.0f, c, 2.0f * c, alpha);
    for (const double y : {a[1], b[1]}) {
        glVertex3d(a[0], y, a[2]);
        glVertex3d(a[0], y, b[2]);
        glVertex3d(b[0], y, b[2]);
        glVertex3d(b[0], y, a[2]);
    }
    // The faces z = a and z = b.
    glColor4f(c, 2.0f * c, 1.0f, alpha);
    for (const double z : {a[2], b[2]}) {
        glVertex3d(a[0], a[1], z);
        glVertex3d(b[0], a[1], z);
        glVertex3d(b[0], b[1], z);
        glVertex3d(a[0], b[1], z);
    }
    glEnd();
}

GLuint GLBoxFacesList(GLenum mode, int level)
{
    static const double kLo[3] = {0.0, 0.0, 0.0};
    static const double kHi[3] = {1.0, 1.0, 1.0};

    const GLuint list = BeginListIfCompiling(mode);
    GLBoxFaces(kLo, kHi, level);
    EndListIfCompiling(list);
    return list;
}

void GLWireBox(const double* a, const double* b) { DrawBoxEdges(a, b); }
