// The difference object in the views: the solid of the stencil layers and
// the wire shape under the manipulator.
#include <GL/gl.h>

#include "core/Parameter.h"
#include "objects/PovDiffObject.h"

namespace {

// The plane is drawn as a square far beyond any data box the views frame, so
// its edge never shows in the mask.
constexpr double kPlaneHalfSize = 20.0;

} // namespace

void PovDiffObject_cls::DrawPovObjectGL(double, const VolumeDrawArgs&, const FilterCameraRecord&)
{
    if (!IsShownInViews()) return;
    PovDiffObjectData_cls& data = DiffData();
    glPushMatrix();
    ApplyObjectTransform(GetParameter()->GetValue(), nullptr);
    // The layers keep the object's far faces by culling its front ones: under
    // a negative scale its faces wind the other way round on screen, and the
    // near faces would stand for the far ones (POV-Ray subtracts the mirrored
    // solid as any other).
    FaceFrontAsModelled();
    // Depth writes on: the layers test the volume against the faces drawn
    // here. Unlit, so the faint black is what shows over the volume whatever
    // lights the scene has.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0.0, 0.0, 0.0, 0.01);
    glEnable(GL_NORMALIZE);
    switch (data.GetShapeType()) {
    case kKindPlane:
        glBegin(GL_QUADS);
        glNormal3d(0.0, 0.0, 1.0);
        glVertex3d(-kPlaneHalfSize, -kPlaneHalfSize, 0.0);
        glVertex3d(kPlaneHalfSize, -kPlaneHalfSize, 0.0);
        glVertex3d(kPlaneHalfSize, kPlaneHalfSize, 0.0);
        glVertex3d(-kPlaneHalfSize, kPlaneHalfSize, 0.0);
        glEnd();
        break;
    case kKindSphere:
        glScaled(0.5, 0.5, 0.5);
        DrawSolidSphere();
        break;
    case kKindCylinder:
        glScaled(0.5, 0.5, 0.5);
        DrawSolidFrustum(data.shapeParameter.value);
        break;
    default: DrawSolidBox(); break;
    }
    glDisable(GL_NORMALIZE);
    glPopMatrix();
    glFrontFace(GL_CCW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glBindTexture(GL_TEXTURE_1D, 0);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
}

void PovDiffObject_cls::SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                        int32_t)
{
    if (keyIndex < 0 || keyIndex >= parameter.GetKeyCount() || parameter.GetDimension() < 3) return;
    const double* value = parameter.GetKeyValues(keyIndex);
    // The default frame looks down -z with y up: no turn at all.
    glTranslated(value[0] + offset[0], value[1] + offset[1], value[2] + offset[2]);
}

void PovDiffObject_cls::DrawWire(ObjectGizmo& gizmo, const double* offset, double size, int style,
                                 const double* extraScale, const double* extraAngles)
{
    Parameter_cls* parameter = GetParameter();
    if (!parameter || parameter->GetDimension() < PovDiffObjectData_cls::kDimension) return;
    const double noAngles[4] = {0.0, 0.0, 0.0, 0.0};
    const double* angles = extraAngles ? extraAngles : noAngles;
    PovDiffObjectData_cls& data = DiffData();
    glPushMatrix();
    if (!gizmo.DrawAtSelectedKeys(*parameter, offset, style, angles))
        DrawShape(gizmo, offset, size, 1, extraScale, angles, parameter->GetValue(),
                  static_cast<int>(data.GetShapeType()), data.shapeParameter.value, data.hideWire.flag, style);
    glPopMatrix();
}
