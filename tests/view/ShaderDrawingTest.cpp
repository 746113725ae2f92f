// The shipped GLSL programs drawing for real: what each promises to the
// objects that use it.
#include <vector>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "view/ShaderManager.h"

namespace {

using vxtest::Rgb;

class ShaderDrawingTest : public ViewGLTest {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        Open(64, 64);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(LoadGL20Functions());
        manager.LoadBuiltinShaders(true);
        ASSERT_TRUE(manager.Phong().IsValid() && manager.AlphaClip().IsValid() && manager.BaseColor().IsValid());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }

    void TearDown() override
    {
        if (window && window->IsReady()) {
            manager.UseFixedFunction();
            glDisable(GL_TEXTURE_1D);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glDisable(GL_FOG);
            glDisable(GL_BLEND);
            for (GLuint name : textures) glDeleteTextures(1, &name);
        }
        ViewGLTest::TearDown();
    }

    // A quad over the whole view facing the viewer, texture 0..1 across it.
    static void FullQuad()
    {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glTexCoord2f(0, 0);
        glVertex3f(-1, -1, 0);
        glTexCoord2f(1, 0);
        glVertex3f(1, -1, 0);
        glTexCoord2f(1, 1);
        glVertex3f(1, 1, 0);
        glTexCoord2f(0, 1);
        glVertex3f(-1, 1, 0);
        glEnd();
    }

    // A 2 x 1 RGBA texture, nearest filtering: left texel, right texel.
    void Texture2D(std::vector<unsigned char> texels)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        textures.push_back(name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
    }

    // One white directional light along the view on a white material, no
    // ambient anywhere.
    static void WhiteLight()
    {
        const GLfloat black[4] = {0, 0, 0, 1};
        const GLfloat white[4] = {1, 1, 1, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        const GLfloat towardsViewer[4] = {0, 0, 1, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    }

    // Pixels whose red is above 0, and those of them not fully red.
    void CountRed(int& lit, int& partial)
    {
        const std::vector<unsigned char> pixels = window->ReadRgba(0, 0, 64, 64);
        lit = 0;
        partial = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            lit += pixels[i] > 0 ? 1 : 0;
            partial += pixels[i] > 0 && pixels[i] < 255 ? 1 : 0;
        }
    }

    ShaderManager_cls manager;
    std::vector<GLuint> textures;
};

TEST_F(ShaderDrawingTest, BaseColorMultipliesTheTextureByTheColour)
{
    Texture2D({255, 128, 0, 255, 40, 80, 255, 255});
    glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
    manager.BeginBaseColor();
    FullQuad();
    manager.UseFixedFunction();
    const Rgb left = window->Pixel(10, 30);
    EXPECT_NEAR(left[0], 128, 1);
    EXPECT_NEAR(left[1], 128, 1);
    EXPECT_EQ(left[2], 0);
    const Rgb right = window->Pixel(50, 30);
    EXPECT_NEAR(right[0], 20, 1);
    EXPECT_EQ(right[2], 255);

    // A sub-pass weight in the colour's alpha builds the mean of the samples.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 0.25f);
    manager.BeginBaseColor();
    FullQuad();
    FullQuad();
    manager.UseFixedFunction();
    EXPECT_NEAR(window->Pixel(10, 30)[0], 128, 2);
}

TEST_F(ShaderDrawingTest, AlphaClipDiscardsBelowTheThreshold)
{
    Texture2D({255, 255, 255, 70, 255, 255, 255, 90}); // alpha 0.27 and 0.35
    glColor4f(1, 1, 1, 1);
    manager.BeginAlphaClip();
    FullQuad();
    manager.UseFixedFunction();
    EXPECT_EQ(window->Pixel(10, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(window->Pixel(50, 30), (Rgb{255, 255, 255}));

    // What is kept is as opaque as the colour, not as faint as the texel's
    // alpha: blended over black, an opaque colour keeps its full value.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 0.5f, 1, 1);
    manager.BeginAlphaClip();
    FullQuad();
    manager.UseFixedFunction();
    glDisable(GL_BLEND);
    const Rgb kept = window->Pixel(50, 30);
    EXPECT_EQ(kept[0], 255);
    EXPECT_NEAR(kept[1], 128, 1);
    EXPECT_EQ(window->Pixel(10, 30), (Rgb{0, 0, 0}));
}

TEST_F(ShaderDrawingTest, PhongLightsTexturesAndFogs)
{
    WhiteLight();
    // The material's colour is lit; the current colour gives only the alpha.
    const GLfloat orange[4] = {1, 0.5f, 0, 1};
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, orange);
    glColor4f(0, 0, 1, 1);

    // No light counted: nothing but the (black) ambient.
    manager.BeginPhong(0, 0);
    FullQuad();
    EXPECT_EQ(window->Pixel(32, 32), (Rgb{0, 0, 0}));
    manager.BeginPhong(1, 0);
    FullQuad();
    Rgb lit = window->Pixel(32, 32);
    EXPECT_EQ(lit[0], 255);
    EXPECT_NEAR(lit[1], 128, 1);
    EXPECT_EQ(lit[2], 0);

    // The light is weighed by the material's ambient and diffuse, each once:
    // ambient 0.25 under a white ambient light and diffuse 0.5 head-on.
    const GLfloat quarter[4] = {0.25f, 0.25f, 0.25f, 1};
    const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, quarter);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, half);
    manager.BeginPhong(1, 0);
    FullQuad();
    lit = window->Pixel(32, 32);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lit[c], 191, 2) << "channel " << c;
    WhiteLight();

    // A 1D colour curve multiplies the colour.
    GLuint curve = 0;
    glGenTextures(1, &curve);
    textures.push_back(curve);
    const unsigned char blue[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    glBindTexture(GL_TEXTURE_1D, curve);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_1D);
    glColor4f(1, 1, 1, 1);
    manager.BeginPhong(1, 0);
    FullQuad();
    EXPECT_EQ(window->Pixel(32, 32), (Rgb{0, 0, 255}));
    glDisable(GL_TEXTURE_1D);

    // Linear fog that has fully closed in shows the fog colour.
    const GLfloat green[4] = {0, 1, 0, 1};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, green);
    glFogf(GL_FOG_START, -2);
    glFogf(GL_FOG_END, -1);
    manager.ResetFogCache();
    manager.BeginPhong(1, 0);
    FullQuad();
    EXPECT_EQ(window->Pixel(32, 32), (Rgb{0, 255, 0}));
    glDisable(GL_FOG);
    manager.ResetFogCache();
    manager.UseFixedFunction();
}

TEST_F(ShaderDrawingTest, DissolveKeepsAShareOfFragmentsAsAlphaSays)
{
    WhiteLight();
    struct Case {
        int dissolveMode;
        float alpha;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {0, 0.5f, 64 * 64, 64 * 64}, // blended, every pixel
        {1, 0.5f, 64 * 64 * 3 / 10, 64 * 64 * 7 / 10},
        {2, 0.5f, 64 * 64 * 3 / 10, 64 * 64 * 7 / 10},
        {1, 1.0f, 64 * 64, 64 * 64},
        {1, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.dissolveMode << " alpha " << c.alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, c.alpha);
        manager.BeginPhong(1, c.dissolveMode);
        FullQuad();
        manager.UseFixedFunction();
        int lit = 0;
        int partial = 0;
        CountRed(lit, partial);
        EXPECT_GE(lit, c.minimum);
        EXPECT_LE(lit, c.maximum);
        EXPECT_EQ(partial, c.dissolveMode == 0 ? lit : 0) << "dissolved fragments are kept opaque or not at all";
    }
    // Each ensemble sample dissolves another set of fragments.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 0.5f);
    manager.SetEnsembleSample(0);
    manager.BeginPhong(1, 1);
    FullQuad();
    const std::vector<unsigned char> first = window->ReadRgba(0, 0, 64, 64);
    glClear(GL_COLOR_BUFFER_BIT);
    manager.SetEnsembleSample(1);
    manager.BeginPhong(1, 1);
    FullQuad();
    manager.UseFixedFunction();
    EXPECT_NE(window->ReadRgba(0, 0, 64, 64), first);
}

} // namespace
