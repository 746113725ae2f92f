// The OpenGL matrices of a record and a projection.
#include <algorithm>

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/CameraRecord.h"
#include "view/GLTransforms.h"

void CameraRecord_cls::LoadViewMatrix(unsigned int matrixMode) const
{
    glMatrixMode(matrixMode);
    glLoadIdentity();
    GLMultWorldToFrame(frame.side, frame.up, frame.direction);
    glTranslated(-position[0], -position[1], -position[2]);
}

ViewProjection_cls::ViewProjection_cls(int width_, int height_, double angle_, double near_, double far_)
    : angle(angle_), nearDistance(near_), farDistance(far_), width(width_), height(height_)
{
}

void ViewProjection_cls::SetSize(int width_, int height_)
{
    width = width_;
    height = height_;
}

double ViewProjection_cls::GetAspect() const { return static_cast<double>(width) / std::max(height, 1); }

void ViewProjection_cls::BeginProjection() const
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void ViewProjection_cls::ApplyProjection(const CameraRecord_cls& record) const
{
    const double aspect = GetAspect();
    if (perspective) {
        gluPerspective(angle, aspect, nearDistance, farDistance);
        return;
    }
    // The orthographic size follows the eye's distance from the anchor, so a
    // dolly zooms; the depth range is fixed whatever near and far say.
    const float half = static_cast<float>(0.5 * record.AnchorDistance());
    if (half == 0.0f) return; // an empty volume: OpenGL would refuse it anyway
    glOrtho(-half * aspect, half * aspect, -half, half, -100.0, 100.0);
}
