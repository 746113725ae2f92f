#include <GL/gl.h>

#include "core/CameraRecord.h"
#include "view/QuadMesh.h"

void QuadMesh_cls::SetupCamera(int viewWidth, int viewHeight) const
{
    // Ten units from the origin, so the orthographic view is 10 high; looking
    // along +y with z up, screen x is world x and screen y world z.
    const CameraRecord_cls camera(0, -10, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0);
    ViewProjection_cls projection(viewWidth, viewHeight);
    projection.perspective = false;
    projection.BeginProjection();
    projection.ApplyProjection(camera);
    camera.LoadViewMatrix(GL_MODELVIEW);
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
