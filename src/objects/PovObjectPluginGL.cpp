// The tree plug-in's stand-in in the views, apart so the scene text needs no OpenGL.
#include <GL/gl.h>

#include "objects/PovObjectCommon.h"
#include "objects/PovObjectDrawLinks.h"
#include "objects/PovObjectPlugin.h"

namespace {

void SetMaterial(const GLfloat ambient[4], const GLfloat diffuse[4], const GLfloat specular[4])
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
}

} // namespace

void PovObjectPlugin_cls::DrawGL(uint32_t type, uint32_t tree)
{
    if (type != kTypeTree) return;
    glPushMatrix();
    // The tree's own colours: the object's material does not reach the
    // included tree either.
    const GLfloat bark[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    SetMaterial(bark, bark, bark);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 90.0f);
    glTranslated(0.0, 0.0, 0.4);
    glScaled(0.06, 0.06, 0.8);
    PovObjectCommon_cls::DrawSolidBox();

    const GLfloat leafAmbient[4] = {0.1f, 0.2f, 0.05f, 1.0f};
    const GLfloat leafDiffuse[4] = {0.1f, 0.6f, 0.05f, 1.0f};
    const GLfloat leafSpecular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SetMaterial(leafAmbient, leafDiffuse, leafSpecular);
    glEnable(GL_RESCALE_NORMAL);
    // The crown continues in the trunk's scale, so its sizes are in trunk units.
    switch (tree) {
    case 1:
        glTranslated(0.0, 0.0, 0.4);
        glScaled(7.0, 7.0, 0.5);
        break;
    case 2:
        glTranslated(0.0, 0.0, 0.6);
        glScaled(6.0, 6.0, 0.4);
        break;
    default:
        glTranslated(0.0, 0.0, 0.4);
        glScaled(5.0, 5.0, 0.5);
        break;
    }
    const PovObjectDrawLinks& links = GetPovObjectDrawLinks();
    if (!links.callSphereList || !links.callSphereList()) PovObjectCommon_cls::DrawSolidSphere();
    glPopMatrix();
}
