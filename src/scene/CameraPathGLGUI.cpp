#include "scene/CameraPathGLGUI.h"

#include <GL/gl.h>

#include "scene/PathDrawParams.h"
#include "view/GLTransforms.h"

void CameraPathGLGUI_cls::SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                          int32_t positionOnly)
{
    double point[3];
    OrientFrame_cls frame;
    if (!KeyPlacement(parameter, keyIndex, offset, positionOnly, point, frame)) return;
    GLTranslateAndOrient(point, frame.direction, frame.up);
    const double size = GetPathDrawParams().markerSize;
    glScaled(size, size, size);
}
