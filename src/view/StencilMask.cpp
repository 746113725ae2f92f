/*
 * Draws shapes into the stencil buffer alone, so that later drawing can be limited to them.
 * Enabling the stencil test, clearing the buffer and choosing the comparison afterwards are left
 * to the caller.
 */
#include "view/StencilMask.h"

#include <cmath>

#include <GL/gl.h>

void BeginStencilWrite()
{
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
}

void EndStencilWrite()
{
    // The comparison stays at GL_ALWAYS, so a caller must set its own before drawing through the
    // mask.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void DiscMask()
{
    BeginStencilWrite();
    glBegin(GL_TRIANGLE_FAN);
    glVertex3d(0, 0, 0);
    for (int i = 0; i <= 72; ++i) {
        const double t = 2 * 3.1416 * i / 72;
        glVertex3d(0.5 * std::cos(t), 0.5 * std::sin(t), 0);
    }
    glEnd();
    EndStencilWrite();
}

void BandMask(double angle)
{
    // k is 180 degrees in screen units: angle 90 gives k = 2, a quad from -2 to 2 across and
    // -0.392 to 0.392 in height.
    const double k = 180 / angle;
    BeginStencilWrite();
    glBegin(GL_QUADS);
    glVertex3d(k, -0.196 * k, 0);
    glVertex3d(k, 0.196 * k, 0);
    glVertex3d(-k, 0.196 * k, 0);
    glVertex3d(-k, -0.196 * k, 0);
    glEnd();
    EndStencilWrite();
}
