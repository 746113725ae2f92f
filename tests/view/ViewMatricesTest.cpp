/*
 * Checks the matrices that the camera record and the view projection hand to OpenGL against values
 * worked out by hand. Each test opens its own window, because the matrices are read back from the
 * current context, and uses the same tilted record so that a swapped axis or sign shows up.
 * Matrices are listed in OpenGL's column order: four numbers make a column, and elements 12 to 14
 * hold the translation. Stacks are often filled with something else first, to tell a call that
 * replaces the matrix from one that multiplies it.
 */
#include <array>
#include <cmath>
#include <string>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ViewGLTestKit.h"
#include "core/CameraRecord.h"
#include "support/TestEnv.h"
#include "view/GLTransforms.h"

namespace {

using viewtest::CurrentMatrix;
using Matrix = std::array<double, 16>;

// OpenGL keeps its matrices in single precision.
constexpr double kSingle = 1e-6;

// Compares element by element, so a failure names the place. A tolerance of 0 asks for exact
// values, which suits a freshly loaded identity.
void ExpectMatrix(const Matrix& actual, const Matrix& expected, double tolerance, const std::string& what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " element " << i;
}

// A record at (1, 2, 3) looking at the anchor (1, 2 + 3.2, 3 - 2.4), four
// units away along (0, 0.8, -0.6), with up (0, 0.6, 0.8).
CameraRecord_cls TiltedRecord()
{
    // With 0.8 and 0.6 both axes have unit length and stand at right angles (0.8 x 0.6 - 0.6 x 0.8
    // = 0), so the expected values need no normalising.
    CameraRecord_cls record(1, 2, 3, 0, 0.8, -0.6, 0, 0.6, 0.8, 1, 0, 0);
    const double anchor[3] = {1, 5.2, 0.6};
    record.SetAnchor(anchor);
    return record;
}

TEST(ViewMatrices, ViewMatrixHasTheFrameAsRowsAndMovesTheEyeToTheOrigin)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    const CameraRecord_cls record = TiltedRecord();
    const double* s = record.frame.side;
    const double* u = record.frame.up;
    const double* d = record.frame.direction;
    const double* p = record.position;
    auto dot = [p](const double* axis) { return axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2]; };
    // The rows are side, up and minus direction, since OpenGL looks down the negative z axis. The
    // last column takes away the eye's position along each of them, which puts the eye at the
    // origin.
    const Matrix expected = {s[0],    u[0],    -d[0],  0, s[1], u[1], -d[1], 0, s[2], u[2], -d[2], 0,
                             -dot(s), -dot(u), dot(d), 1};

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(50, 50, 50); // replaced, not multiplied
    // Another mode is selected on purpose, so that the load has to switch to the model view stack
    // by itself.
    glMatrixMode(GL_TEXTURE);
    record.LoadViewMatrix(GL_MODELVIEW);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW) << "the mode is selected";
    ExpectMatrix(CurrentMatrix(GL_MODELVIEW_MATRIX), expected, kSingle, "modelview");

    // The anchor lies straight ahead, four units deep.
    GLdouble model[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    const double* a = record.anchor;
    for (int row = 0; row < 3; ++row) {
        // One row of the matrix times the anchor, stepping by four through the columns. The wider
        // tolerance leaves room for the rounding of several single-precision elements in one sum.
        const double eye = model[row] * a[0] + model[4 + row] * a[1] + model[8 + row] * a[2] + model[12 + row];
        EXPECT_NEAR(eye, row == 2 ? -4.0 : 0.0, 10 * kSingle) << "anchor in eye space, row " << row;
    }

    record.LoadViewMatrix(GL_PROJECTION);
    ExpectMatrix(CurrentMatrix(GL_PROJECTION_MATRIX), expected, kSingle, "projection");
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST(ViewMatrices, ProjectionIsPerspectiveOrHalfTheAnchorDistanceHigh)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 48);
    ASSERT_TRUE(window.IsReady());
    ViewProjection_cls projection;
    EXPECT_EQ(projection.width, 640);
    EXPECT_EQ(projection.height, 480);
    EXPECT_EQ(projection.angle, 45.0);
    EXPECT_EQ(projection.nearDistance, 0.003);
    EXPECT_EQ(projection.farDistance, 500.0);
    projection.SetSize(64, 48);
    const double aspect = 64.0 / 48.0;
    EXPECT_DOUBLE_EQ(projection.GetAspect(), aspect);
    const CameraRecord_cls record = TiltedRecord();

    glMatrixMode(GL_PROJECTION);
    // A scaling matrix is left on the stack, and an odd viewport is set below, to show that
    // BeginProjection resets both.
    glLoadMatrixd(std::array<double, 16>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}.data());
    glMatrixMode(GL_MODELVIEW);
    glViewport(1, 2, 3, 4);
    projection.BeginProjection();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<int, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}), (std::array<int, 4>{0, 0, 64, 48}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    ExpectMatrix(CurrentMatrix(GL_PROJECTION_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0.0, "identity");

    projection.ApplyProjection(record);
    // The cotangent of half the opening angle, about 2.414 for 45 degrees. It scales y directly
    // and x after division by the aspect, 2.414 / (4 / 3) = 1.81.
    const double f = 1.0 / std::tan(45.0 / 2.0 * M_PI / 180.0);
    const double n = 0.003, fa = 500.0;
    ExpectMatrix(CurrentMatrix(GL_PROJECTION_MATRIX),
                 {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0}, kSingle,
                 "perspective");

    // Orthographic: half height 0.5 x 4 = 2, depth -100..100 whatever near and far say.
    projection.perspective = false;
    // ApplyProjection multiplies onto the current matrix, so the stack has to be reset before each
    // new projection.
    projection.BeginProjection();
    projection.ApplyProjection(record);
    // A half height of 2 gives 1 / 2 = 0.5 on y and 1 / (2 x 4 / 3) = 0.375 on x; the depth range
    // of 200 gives -2 / 200 = -0.01.
    ExpectMatrix(CurrentMatrix(GL_PROJECTION_MATRIX),
                 {1 / (2 * aspect), 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -0.01, 0, 0, 0, 0, 1}, kSingle, "orthographic");

    // In pixels: a point one unit above the anchor lands a quarter of the
    // height above the middle.
    record.LoadViewMatrix(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glPointSize(3);
    glColor3f(1, 1, 1);
    glBegin(GL_POINTS);
    glVertex3d(record.anchor[0] + record.frame.up[0], record.anchor[1] + record.frame.up[1],
               record.anchor[2] + record.frame.up[2]);
    glEnd();
    // One unit times 0.5 is half of the upper 24 rows, so the point lies 12 pixels above the
    // middle. The dark middle shows that it was not drawn at the anchor.
    EXPECT_TRUE(viewtest::IsLit(window.BrightestNear(32, 24 + 12)));
    EXPECT_FALSE(viewtest::IsLit(window.BrightestNear(32, 24)));

    // An eye on its anchor has no extent: nothing is multiplied, no error.
    CameraRecord_cls onAnchor;
    projection.BeginProjection();
    projection.ApplyProjection(onAnchor);
    ExpectMatrix(CurrentMatrix(GL_PROJECTION_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0.0,
                 "eye on anchor");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    projection.SetSize(64, 0);
    // The height is taken as 1 for the division, so the aspect is 64 / 1 and no infinite value
    // reaches the projection.
    EXPECT_DOUBLE_EQ(projection.GetAspect(), 64.0) << "a window without height counts as one pixel high";
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST(ViewMatrices, GlyphTransformsFollowTheFrame)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(32, 32);
    ASSERT_TRUE(window.IsReady());
    const CameraRecord_cls record = TiltedRecord();
    const double* d = record.frame.direction;
    const double* u = record.frame.up;
    const double* s = record.frame.side; // (1, 0, 0) = direction x up

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLMultRecordFrame(record);
    ExpectMatrix(CurrentMatrix(GL_MODELVIEW_MATRIX),
                 {s[0], s[1], s[2], 0, u[0], u[1], u[2], 0, -d[0], -d[1], -d[2], 0, 1, 2, 3, 1}, kSingle,
                 "local x, y, -z along side, up, direction at the position");

    // The inverse turn undoes the turn (both at the origin).
    CameraRecord_cls atOrigin = record;
    // The inverse also moves by minus the position, so the position is cleared to leave only the
    // two turns to cancel out.
    atOrigin.ClearPosition();
    glLoadIdentity();
    const double origin[3] = {0, 0, 0};
    GLTranslateAndOrient(origin, d, u);
    GLInverseOrient(atOrigin, d, u);
    ExpectMatrix(CurrentMatrix(GL_MODELVIEW_MATRIX), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, kSingle,
                 "turn then inverse");

    // The inverse translates first, by minus the position.
    glLoadIdentity();
    GLInverseOrient(record, d, u);
    const Matrix inverse = CurrentMatrix(GL_MODELVIEW_MATRIX);
    // Exact equality works here because the translation is multiplied onto an identity first, and
    // the turn that follows leaves the last column as it is.
    EXPECT_EQ((std::array<double, 3>{inverse[12], inverse[13], inverse[14]}), (std::array<double, 3>{-1, -2, -3}));
    glLoadIdentity();

    // The axis matrix: x to the direction, y to up x direction, z to up.
    CameraRecord_cls object = record;
    // A copy is passed because BuildAxisMatrix changes the record's side, from (1, 0, 0) to (-1,
    // 0, 0), while d and u must keep pointing into an unchanged record.
    double axis[16];
    BuildAxisMatrix(object, axis);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(object.frame.side[i], i == 0 ? -1.0 : 0.0, 1e-15) << "the record's side becomes up x direction";
    ExpectMatrix(Matrix{axis[0], axis[1], axis[2], axis[3], axis[4], axis[5], axis[6], axis[7], axis[8], axis[9],
                        axis[10], axis[11], axis[12], axis[13], axis[14], axis[15]},
                 {d[0], d[1], d[2], 0, -1, 0, 0, 0, u[0], u[1], u[2], 0, 1, 2, 3, 1}, 1e-15, "axis matrix");
}

} // namespace
