#pragma once
// Shared set-up of the view's OpenGL tests: a window under a known
// orthographic projection, and the way back from feedback window
// coordinates to the coordinates the drawing used.
#include <array>

#include <GL/gl.h>
#include <GL/glu.h>

#include "support/GLTestWindow.h"

namespace viewtest {

using Vec3 = std::array<double, 3>;

// Projection glOrtho(-half, half) on x and y (depth -depth..depth), identity
// modelview, cleared to black, no depth test: one unit is size / (2 half)
// pixels with the origin in the middle of the window.
inline void LookFlat(double half, double depth = 100.0)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
}

// The drawing's coordinates of a feedback vertex, through the matrices that
// are current now (call with the matrices the drawing used).
inline Vec3 ObjectPoint(const vxtest::FeedbackVertex& vertex)
{
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Vec3 point{};
    gluUnProject(vertex.x, vertex.y, vertex.z, model, projection, viewport, &point[0], &point[1], &point[2]);
    return point;
}

inline std::array<double, 16> CurrentMatrix(GLenum which)
{
    std::array<double, 16> matrix{};
    glGetDoublev(which, matrix.data());
    return matrix;
}

inline bool IsLit(const vxtest::Rgb& pixel) { return pixel[0] + pixel[1] + pixel[2] > 300; }

} // namespace viewtest
