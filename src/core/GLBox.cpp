#include "core/GLBox.h"

#include <initializer_list>

#include "core/GLCompileList.h"

namespace {

// The twelve edges of the box between lo and hi as separate segments: Mesa
// loses or misplaces line loops recorded in display lists when they are drawn
// in selection or feedback mode, which picking uses.
void DrawBoxEdges(const double* lo, const double* hi)
{
    glBegin(GL_LINES);
    for (const double z : {lo[2], hi[2]}) {
        const double corners[4][2] = {{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}};
        for (int i = 0; i < 4; ++i) {
            glVertex3d(corners[i][0], corners[i][1], z);
            glVertex3d(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], z);
        }
    }
    for (const double x : {lo[0], hi[0]}) {
        for (const double y : {lo[1], hi[1]}) {
            glVertex3d(x, y, lo[2]);
            glVertex3d(x, y, hi[2]);
        }
    }
    glEnd();
}

} // namespace

void GLTransformUnitBox(const double* a, const double* b)
{
    glTranslated(a[0], a[1], a[2]);
    glScaled(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

GLuint GLBoxOutlineList(GLenum mode, int state)
{
    static const GLfloat kStateColours[5][4] = {
        {1.0f, 1.0f, 1.0f, 0.4f}, {1.0f, 0.5f, 0.5f, 0.6f}, {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.2f, 1.0f},
    };
    static const double kLo[3] = {0.0, 0.0, 0.0};
    static const double kHi[3] = {1.0, 1.0, 1.0};

    const GLuint list = BeginListIfCompiling(mode);
    if (state >= 0 && state < 5) glColor4fv(kStateColours[state]);
    DrawBoxEdges(kLo, kHi);
    EndListIfCompiling(list);
    return list;
}

GLuint GLBoxFacesList(GLenum mode, int level)
{
    const float c = 0.5f - 0.1f * static_cast<float>(level);
    const float alpha = 0.06f * static_cast<float>(level + 1);

    const GLuint list = BeginListIfCompiling(mode);
    glBegin(GL_QUADS);
    // The faces x = 0 and x = 1.
    glColor4f(1.0f, 2.0f * c, c, alpha);
    for (const double x : {0.0, 1.0}) {
        glVertex3d(x, 0.0, 0.0);
        glVertex3d(x, 1.0, 0.0);
        glVertex3d(x, 1.0, 1.0);
        glVertex3d(x, 0.0, 1.0);
    }
    // The faces y = 0 and y = 1.
    glColor4f(1.0f, c, 2.0f * c, alpha);
    for (const double y : {0.0, 1.0}) {
        glVertex3d(0.0, y, 0.0);
        glVertex3d(0.0, y, 1.0);
        glVertex3d(1.0, y, 1.0);
        glVertex3d(1.0, y, 0.0);
    }
    // The faces z = 0 and z = 1.
    glColor4f(c, 2.0f * c, 1.0f, alpha);
    for (const double z : {0.0, 1.0}) {
        glVertex3d(0.0, 0.0, z);
        glVertex3d(1.0, 0.0, z);
        glVertex3d(1.0, 1.0, z);
        glVertex3d(0.0, 1.0, z);
    }
    glEnd();
    EndListIfCompiling(list);
    return list;
}

void GLWireBox(const double* a, const double* b) { DrawBoxEdges(a, b); }
