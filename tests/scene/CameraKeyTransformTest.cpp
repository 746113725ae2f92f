// A key marker of a camera is placed by the modelview the camera multiplies:
// read back from a real GL context.
#include <array>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "scene/PathDrawParams.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

using Matrix = std::array<double, 16>;

Matrix ModelviewAfter(CameraPathGLGUI_cls& camera, const Parameter_cls& parameter, int32_t key,
                      const double* offset, int32_t positionOnly)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    camera.SetKeyTransform(parameter, key, offset, positionOnly);
    Matrix m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    glPopMatrix();
    return m;
}

class CameraKeyTransformTest : public CameraTest {};

TEST_F(CameraKeyTransformTest, MarkerStandsAtTheKeyFacingTheAnchorAtMarkerSize)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    SetPathDrawParams(11, 0.0, 1.0, 2.0f, 1);

    CameraPathGLGUI_cls camera;
    camera.CamRotYPR.SetTimeDependentFlag(true);
    PutViewKey(camera, 1.0, {4, 0, 0}, {0, 0, 1});
    PutKey3(camera.CamRotYPR, 1.0, 90, 0, 0);
    const double none[3] = {0, 0, 0};
    const double shift[3] = {0, 0, 1};

    struct Case {
        const char* what;
        const Parameter_cls* parameter;
        int32_t key;
        const double* offset;
        int32_t positionOnly;
        // Columns x, y, z (side, up, -direction, times the size) and the translation.
        Matrix expected;
    };
    const Case cases[] = {
        {"default key: looking down -z", &camera.CamPos, 0, none, 0,
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 1.5, 1}},
        {"offset key: still facing the anchor", &camera.CamPos, 0, shift, 0,
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 2.5, 1}},
        // At (4, 0, 0) looking along -x with z up (side +y), then a yaw of
        // 90 turns the direction onto that side and the side onto +x.
        {"key with a yaw", &camera.CamPos, 1, none, 0,
         {2, 0, 0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 4, 0, 0, 1}},
        {"position only", &camera.CamPos, 1, none, 1,
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Matrix m = ModelviewAfter(camera, *c.parameter, c.key, c.offset, c.positionOnly);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], c.expected[i], 1e-4) << c.what << " element " << i;
    }
    // A key that does not exist moves nothing.
    const Matrix m = ModelviewAfter(camera, camera.CamPos, 7, none, 0);
    EXPECT_EQ(m, (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // Evaluating for the marker leaves the camera's current values alone.
    camera.CamRotYPR.Evaluate(0.0);
    ModelviewAfter(camera, camera.CamPos, 1, none, 0);
    ExpectNear3(camera.CamRotYPR.GetValue(), {0, 0, 0}, 0, "current turns");
    SetPathDrawParams(1, 0.0, 1.0, 0.01f, 1);
}

} // namespace
