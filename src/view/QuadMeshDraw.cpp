#include <GL/gl.h>

#include "view/QuadMesh.h"

void QuadMesh_cls::SetupCamera(int viewWidth, int viewHeight) const
{
    glViewport(0, 0, viewWidth, viewHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(viewWidth) / viewHeight;
    glOrtho(-5 * aspect, 5 * aspect, -5, 5, -100, 100);
    // Eye at (0, -10, 0) looking along +y with z up: screen x is world x,
    // screen y world z.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLdouble view[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    glMultMatrixd(view);
    glTranslated(0, 10, 0);
}

void QuadMesh_cls::Draw(double aspect, double uScale, int flipMode) const
{
    if (!loaded || !(width > 0) || !(depth > 0)) return;
    glPushMatrix();
    glScaled(10 * aspect / width, 10 * aspect / width, 10 / depth);
    glBegin(GL_QUADS);
    for (std::size_t corner = 0; corner < vertexIndex.size(); ++corner) {
        const std::size_t t = static_cast<std::size_t>(texIndex[corner] - 1);
        const std::size_t k = static_cast<std::size_t>(vertexIndex[corner] - 1);
        const double textureV = flipMode == -1 ? 1.0 - v[t] : v[t];
        glTexCoord2d(0.5 + (u[t] - 0.5) / uScale, textureV);
        glVertex3f(x[k], y[k], -z[k]);
    }
    glEnd();
    glPopMatrix();
}
