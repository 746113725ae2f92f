// The lights as the OpenGL views use them: the arrays, the spot set-up read
// back with glGetLight, the glyphs drawn and picked, and the shading offset.
#include <algorithm>
#include <cmath>
#include <iterator>

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/LightFixture.h"
#include "support/GLTestWindow.h"

namespace {

// Room for 64 lights, with four floats each for position and colour. Only count has a starting
// value; the float arrays hold nothing meaningful until they are filled.
struct Arrays {
    float positions[4 * 64];
    float colours[4 * 64];
    float linear[64];
    float quadratic[64];
    int count = 0;
};

// Fill shows the lights as the arrays a view would get, and Pick shows them as a selection pass
// sees them. Pick and the drawing tests need a GLTestWindow made first, as OpenGL calls have no
// effect without a current context.
class LightGL : public vxtest::LightListTest {
protected:
    Arrays Fill()
    {
        Arrays arrays;
        // -7 is a value no fade in these tests has, so an entry that GetLightArrays did not write
        // can be recognised.
        std::fill(std::begin(arrays.linear), std::end(arrays.linear), -7.0f);
        std::fill(std::begin(arrays.quadratic), std::end(arrays.quadratic), -7.0f);
        arrays.count = lights->GetLightArrays(arrays.positions, arrays.colours, arrays.linear, arrays.quadratic);
        return arrays;
    }
    // The two names of every hit of a selection pass over a box of pixels.
    std::vector<std::vector<GLuint>> Pick(vxtest::GLTestWindow& gl, int x, int y, int size)
    {
        GLuint buffer[256] = {};
        // The order is OpenGL's: the buffer must be set before selection mode is entered, and
        // glInitNames is ignored outside that mode.
        glSelectBuffer(256, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The pick matrix stands alone on the projection, so the view is the plain -1..1 cube. x
        // and y are the centre of the box in window pixels, counted from the bottom left.
        gluPickMatrix(x, y, size, size, viewport);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        lights->DrawGL(3, 0.2, CameraRecord_cls());
        // Leaving selection mode is what answers the number of hits. It is -1 if the buffer
        // overflowed, and then the loop below reads nothing.
        const GLint hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        std::vector<std::vector<GLuint>> names;
        GLuint* record = buffer;
        for (GLint h = 0; h < hits; ++h) {
            // A hit is stored as its name count, the least and greatest depth, and then the names.
            // With the names {1, 0} the record is 5 entries long: the names start at 3 and the
            // next record at 5.
            const GLuint count = record[0];
            // Hits drawn before the names were pushed name nothing.
            if (count > 0) names.emplace_back(record + 3, record + 3 + count);
            record += 3 + count;
        }
        return names;
    }
};

TEST_F(LightGL, TheArraysCoverColoursFadesAndCylinderPlacement)
{
    Arrays none = Fill();
    EXPECT_EQ(none.count, 0);
    // With no light the first entry still gets a white directional light from (1,1,1), although
    // the count is 0.
    EXPECT_EQ(std::vector<float>(none.positions, none.positions + 4), (std::vector<float>{1, 1, 1, 0}));
    EXPECT_EQ(std::vector<float>(none.colours, none.colours + 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(none.linear[0], -7.0f) << "the fades are left";

    struct Case {
        const char* name;
        float colour[3];
        double value[4];
        uint32_t type;
        uint32_t fade;
        float position[4];
        float expected[3];
        float linear, quadratic;
    };
    // A fade distance of 0.25 gives 1 / 0.25 = 4, in the linear array for fade 1 and in the
    // quadratic one for fade 2. A cylinder is moved out to distance 25: (3,4,0) has length 5 and
    // becomes (15,20,0), while on the z axis the sign is dropped and -4 becomes +25.
    const std::vector<Case> cases = {
        {"an old 0..255 colour", {255, 128, 0}, {1, 2, 3, 1}, 0, 0, {1, 2, 3, 1}, {1, 128.0f / 255.0f, 0}, 0, 0},
        {"a 0..1 colour times the intensity", {1, 0.5f, 0}, {1, 2, 3, 2}, 0, 1, {1, 2, 3, 1}, {2, 1, 0}, 4, 0},
        {"a cylinder on the z axis goes to +25", {1, 1, 1}, {0, 0, -4, 1}, 2, 2, {0, 0, 25, 1}, {1, 1, 1}, 0, 4},
        {"a cylinder off the axis keeps its line", {1, 1, 1}, {3, 4, 0, 1}, 2, 0, {15, 20, 0, 1}, {1, 1, 1}, 0, 0},
        {"a parallel light has w 0", {1, 1, 1}, {0, 0, 2, 1}, 3, 0, {0, 0, 2, 0}, {1, 1, 1}, 0, 0},
    };
    Add();
    for (const Case& c : cases) {
        LightSourceItem_cls& light = lights->GetRecord(0);
        std::copy(c.colour, c.colour + 3, light.colour.values);
        light.type.value = c.type;
        light.fadeType.value = c.fade;
        light.fadeDistance.value = 0.25f;
        Place(0, c.value[0], c.value[1], c.value[2], c.value[3]);
        const Arrays arrays = Fill();
        ASSERT_EQ(arrays.count, 1) << c.name;
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(arrays.positions[k], c.position[k]) << c.name << " " << k;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(arrays.colours[k], c.expected[k], 1e-6) << c.name << " " << k;
        EXPECT_EQ(arrays.colours[3], 1.0f);
        EXPECT_FLOAT_EQ(arrays.linear[0], c.linear) << c.name;
        EXPECT_FLOAT_EQ(arrays.quadratic[0], c.quadratic) << c.name;
    }
    // Records and dialog items are inserted in pairs to keep the two lists equally long. 70 is
    // past the 64 that Arrays has room for, so without the limit Fill would write beyond its
    // arrays.
    while (Dialog().GetCount() < 70) {
        LightSourceItem_cls record;
        lights->InsertLightRecord(lights->GetRecordCount(), record);
        Dialog().InsertItem(nullptr, Dialog().GetCount());
    }
    EXPECT_EQ(Fill().count, 64) << "the arrays take the first 64 lights";
}

TEST_F(LightGL, SpotAndCylinderSetUpStaysWithinWhatOpenGLAccepts)
{
    vxtest::GLTestWindow gl;
    ASSERT_TRUE(gl.IsReady());
    Add();
    Add();
    LightSourceItem_cls& spot = lights->GetRecord(0);
    spot.type.value = LightSourceItem_cls::kSpot;
    Place(0, 0, 0, 4, 1);
    LightSourceItem_cls& beam = lights->GetRecord(1);
    beam.type.value = LightSourceItem_cls::kCylinder;
    Place(1, 0, 0, 4, 1);
    Arrays arrays = Fill();
    // The eighth light as the views leave it for an eighth light of the list.
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_LIGHT7);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, grey);
    glLightfv(GL_LIGHT7, GL_AMBIENT, none);
    // Errors left from earlier calls are drained here, so that the check after the set-up speaks
    // for SetupGLLights alone.
    while (glGetError() != GL_NO_ERROR) {}

    lights->SetupGLLights(GL_LIGHT0, 0, arrays.positions, arrays.colours);
    // The second light's values start four floats into each array.
    lights->SetupGLLights(GL_LIGHT1, 1, arrays.positions + 4, arrays.colours + 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLfloat value[4] = {};
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, value);
    // OpenGL accepts exponents from 0 to 128 and cutoffs from 0 to 90, or 180. The value here is
    // 300 / 35, rounded: a narrower spot gets a larger exponent and soon meets the limit.
    EXPECT_NEAR(value[0], 8.571f, 1e-3);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, value);
    EXPECT_FLOAT_EQ(value[0], 35.0f);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, value);
    // The alpha is summed too. OpenGL's default ambient has alpha 1, so a sum of 0 shows that the
    // set-up really wrote it.
    EXPECT_EQ(value[0] + value[1] + value[2] + value[3], 0.0f);
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, value);
    EXPECT_NEAR(value[0], 2.292f, 1e-4);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, value);
    EXPECT_FLOAT_EQ(value[0], 128.0f) << "1875 is beyond OpenGL's limit";
    // The ambient is the light model's alone, as POV-Ray's ambient light
    // counts once: no spot adds its own, and the eighth light, a spot too,
    // keeps the colour it was given.
    lights->SetupGLLights(GL_LIGHT7, 0, arrays.positions, arrays.colours);
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT7}) {
        glGetLightfv(light, GL_AMBIENT, value);
        EXPECT_EQ(value[0] + value[1] + value[2], 0.0f) << "light " << light - GL_LIGHT0;
    }
    glGetLightfv(GL_LIGHT7, GL_DIFFUSE, value);
    EXPECT_EQ(std::vector<float>(value, value + 3), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    glGetLightfv(GL_LIGHT7, GL_SPOT_CUTOFF, value);
    EXPECT_FLOAT_EQ(value[0], 35.0f);

    // A spot aimed at a point: the direction runs from the light to it.
    spot.spotTarget.value = LightSourceItem_cls::kNumericAbs;
    // The light stands at (0,0,4), so the direction to this point is (1,0,0). The angle of 0.5 set
    // below is narrow enough to bring the exponent to its limit of 128.
    const float aim[3] = {1, 0, 4};
    std::copy(aim, aim + 3, spot.spotPosition.values);
    spot.spotAngle.value = 0.5f;
    lights->SetupGLLights(GL_LIGHT0, 0, arrays.positions, arrays.colours);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, value);
    EXPECT_FLOAT_EQ(value[0], 1.0f);
    EXPECT_FLOAT_EQ(value[2], 0.0f);
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, value);
    EXPECT_FLOAT_EQ(value[0], 128.0f);

    // Point lights, and indexes the list does not hold, are plain lights.
    spot.type.value = LightSourceItem_cls::kPoint;
    // OpenGL keeps a light's state between calls. Both lights were spots before this, so the plain
    // values must be written again, also for index 9 in a list of two.
    lights->SetupGLLights(GL_LIGHT0, 0, arrays.positions, arrays.colours);
    lights->SetupGLLights(GL_LIGHT1, 9, arrays.positions, arrays.colours);
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        glGetLightfv(light, GL_SPOT_CUTOFF, value);
        EXPECT_EQ(value[0], 180.0f);
        glGetLightfv(light, GL_SPOT_EXPONENT, value);
        EXPECT_EQ(value[0], 0.0f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_LIGHT7);
}

TEST_F(LightGL, GlyphsArePickedAsLightAndIndexAndInvisibleLightsDrawNothing)
{
    vxtest::GLTestWindow gl(64, 64);
    ASSERT_TRUE(gl.IsReady());
    Add();
    Add();
    // Nothing scales the view, so x = -0.5 falls on pixel (-0.5 + 1) / 2 * 64 = 16 and 0.5 on 48.
    // A pick box 16 wide round pixel 16 covers 8 to 24 and stays clear of the other light.
    Place(0, -0.5, 0.0, 0.0, 1.0);
    Place(1, 0.5, 0.0, 0.0, 1.0);
    // Light 0 at pixel 16, light 1 at pixel 48 of the 64 x 64 view.
    EXPECT_EQ(Pick(gl, 48, 32, 16), (std::vector<std::vector<GLuint>>{{1, 1}}));
    EXPECT_EQ(Pick(gl, 16, 32, 16), (std::vector<std::vector<GLuint>>{{1, 0}}));

    // Counts the pixels that are not black in a 17 x 17 square round the light. The clear to black
    // comes first, so what is counted was drawn by this DrawGL.
    auto drawn = [&](int x) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        lights->DrawGL(3, 0.2, CameraRecord_cls());
        int lit = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const vxtest::Rgb p = gl.Pixel(x + dx, 32 + dy);
                if (p[0] + p[1] + p[2] > 0) ++lit;
            }
        return lit;
    };
    EXPECT_GT(drawn(16), 0);
    lights->GetLightParameter(0)->SetVisible(false);
    lights->GetLightParameter(0)->Evaluate(0.0);
    EXPECT_EQ(drawn(16), 0) << "an invisible light draws nothing";
    // The other light is still there, so hiding works light by light.
    EXPECT_GT(drawn(48), 0);
    EXPECT_EQ(Pick(gl, 16, 32, 16), (std::vector<std::vector<GLuint>>{})) << "and cannot be picked";
}

TEST_F(LightGL, TheShadingOffsetPointsAwayFromTheFirstLight)
{
    double out[3] = {9, 9, 9};
    lights->GetFirstLightPosition(out, 0.0);
    EXPECT_EQ(out[0], 9.0) << "no light leaves the point";
    Add();
    Place(0, 3, 4, 0, 1);
    // The light at (3,4,0) is 5 away, so the offset is -0.001 * (3,4,0) / 5 = (-0.0006, -0.0008,
    // 0).
    lights->GetFirstLightPosition(out, 0.0);
    // Without preview settings the offset has its default length 0.001.
    EXPECT_NEAR(out[0], -0.0006, 1e-12);
    EXPECT_NEAR(out[1], -0.0008, 1e-12);
    EXPECT_EQ(out[2], 0.0);

    lights->GetRecord(0).childOfCamera.flag = true;
    // This camera stands at (0,0,10), so the light's (3,4,0) becomes (3,4,10), whose length is the
    // root of 9 + 16 + 100 = 125.
    lights->SetParentCamera(CameraRecord_cls(0, 0, 10, 0, 0, -1, 0, 1, 0, 1, 0, 0));
    lights->GetFirstLightPosition(out, 0.0);
    EXPECT_NEAR(out[2], -0.001 * 10 / std::sqrt(125.0), 1e-12) << "a camera-relative light rides with the camera";
    Place(0, 0, 0, 0, 1);
    lights->SetParentCamera(CameraRecord_cls());
    lights->GetFirstLightPosition(out, 0.0);
    // -0.0 and 0.0 compare equal, so the sign does not matter here. What would fail is a NaN, as
    // from dividing by a length of zero.
    EXPECT_EQ(out[0], -0.0);
    EXPECT_EQ(out[1], -0.0);
}

} // namespace
