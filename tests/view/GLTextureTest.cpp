/*
 * Checks loading, binding, filling and drawing of textures, and the overlay icons built on them.
 * Most tests write a generated image to a temporary PNG, load it, and read the result back either
 * as texels or as window pixels. The small query helpers bind the texture they ask about, so a
 * check of the current binding has to come before them. The manipulator icons are one shared set,
 * so tests that change their hover flags clear them before leaving.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ViewGLFixture.h"
#include "view/GLTexture.h"
#include "view/OverlayIcon.h"

namespace {

using vxtest::Rgb;

// An image whose every byte differs from its neighbours', so a row read with
// the wrong stride or in the wrong order shows.
wxImage PatternImage(int width, int height, bool alpha)
{
    // The casts wrap at 256, so any size works. Pixel (2, 1) gets red 14 + 31 = 45, green 26 + 3 +
    // 50 = 79, blue 18 and alpha 10 + 11 + 3 = 24; at (31, 4) red is 341, stored as 85.
    wxImage image(width, height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            image.SetRGB(column, row, static_cast<unsigned char>(column * 7 + row * 31),
                         static_cast<unsigned char>(column * 13 + row * 3 + 50), static_cast<unsigned char>(row * 17 + 1));
    if (alpha) {
        // Creates the alpha channel, which the per-pixel calls below require.
        image.SetAlpha();
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                image.SetAlpha(column, row, static_cast<unsigned char>(column * 5 + row * 11 + 3));
    }
    return image;
}

wxImage SolidImage(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), red, green, blue);
    return image;
}

// The texture's level 0 as tightly packed bytes of the given format.
std::vector<unsigned char> ReadTexture(GLuint name, GLenum format, int width, int height, int channels)
{
    // Sized without row padding, so width, height and channels have to match the texture and the
    // format; GL does not know where the buffer ends.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * channels);
    glBindTexture(GL_TEXTURE_2D, name);
    // With the default alignment of 4, a 90-byte RGB row would be padded to 92, and five rows
    // would run 8 bytes past the end of the 450-byte buffer. The setting and the binding stay
    // changed after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// wxImage keeps colour and alpha in separate arrays; this interleaves them in the order
// glGetTexImage delivers. Pass alpha only for an image that has it, since the alpha array is read
// without a check.
std::vector<unsigned char> ImageBytes(const wxImage& image, bool alpha)
{
    std::vector<unsigned char> bytes;
    const int texels = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < texels; ++i) {
        for (int c = 0; c < 3; ++c) bytes.push_back(image.GetData()[3 * i + c]);
        if (alpha) bytes.push_back(image.GetAlpha()[i]);
    }
    return bytes;
}

// Leaves the texture bound, which would hide what the code under test left bound.
GLint TextureLevel(GLuint name, GLenum what)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    return value;
}

// For queries with a single result only: one such as GL_VIEWPORT writes four values and would
// overrun the variable.
GLint Integer(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// googletest builds a new fixture for each test, so every test has its own directory and file
// names can repeat between tests.
class GLTextureTest : public ViewGLTest {
protected:
    std::string SavePng(const wxImage& image, const std::string& name)
    {
        const std::string path = (dir / name).string();
        // A failed save is recorded but does not stop the test; the load that follows then fails
        // as well.
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    void ClearWindow()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    vxtest::TempDir dir;
};

TEST_F(GLTextureTest, FilesUploadAsTheyAreWhateverTheRowAlignment)
{
    VX_OPEN_GL();
    struct Case {
        int width;
        bool alpha;
        bool flip;
        GLint alignmentAfter; // 0: not checked
    };
    // Row sizes in bytes: 30 RGB pixels make 90, 32 make 96, 28 make 84, and 17 RGBA pixels make
    // 68. The 84 and 68 divide by 4 but not by 8, so an upload with the alignment left at 8 would
    // read them skewed.
    const Case cases[] = {
        {30, false, false, 1}, // RGB rows that are not whole words: packed, alignment 1
        {32, false, false, 4},
        {28, false, false, 4}, // whole words but not double words
        {30, true, false, 0},  // RGBA whatever the width
        {30, false, true, 1},
        {17, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.alpha ? " RGBA" : " RGB") << (c.flip ? " flipped" : ""));
        const wxImage image = PatternImage(c.width, 5, c.alpha);
        // Each case gets its own name, such as image30.png, image30a.png and image30f.png, so no
        // case overwrites another's file.
        const std::string file = SavePng(image, "image" + std::to_string(c.width) + (c.alpha ? "a" : "") +
                                                    (c.flip ? "f" : "") + ".png");
        // A pixel buffer drawn earlier leaves the unpack alignment at 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        GLTexture_cls texture;
        ASSERT_TRUE(texture.LoadFromFile(file, c.flip));
        ASSERT_NE(texture.name, 0u);
        EXPECT_EQ(texture.GetSourceFile(), file);
        // Loading has to leave nothing bound. This comes before TextureLevel, which binds the
        // texture itself.
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
        if (c.alignmentAfter) EXPECT_EQ(Integer(GL_UNPACK_ALIGNMENT), c.alignmentAfter);
        EXPECT_EQ(TextureLevel(texture.name, GL_TEXTURE_INTERNAL_FORMAT), c.alpha ? GL_RGBA : GL_RGB);

        // Mirror(false) swaps top and bottom, so a flipped load must deliver the rows in reverse
        // order with each row unchanged.
        const wxImage expected = c.flip ? image.Mirror(false) : image;
        const GLenum format = c.alpha ? GL_RGBA : GL_RGB;
        EXPECT_EQ(ReadTexture(texture.name, format, c.width, 5, c.alpha ? 4 : 3), ImageBytes(expected, c.alpha));
        texture.Delete();
    }
}

TEST_F(GLTextureTest, LoadingRefusesNoneTheSameFileAndUnreadableFiles)
{
    VX_OPEN_GL();
    const std::string first = SavePng(PatternImage(4, 4, false), "first.png");
    GLTexture_cls texture;
    // The word NONE stands for no file: the load returns false and creates no texture name.
    EXPECT_FALSE(texture.LoadFromFile("NONE", false));
    EXPECT_EQ(texture.name, 0u);
    ASSERT_TRUE(texture.LoadFromFile(first, false));
    const GLuint name = texture.name;

    // Changed on disk, but the same name: no second upload.
    SavePng(PatternImage(8, 8, false), "first.png");
    // False here does not mean that the texture is unusable, only that nothing was loaded. The
    // width of 4, not 8, proves that the old texels are still there.
    EXPECT_FALSE(texture.LoadFromFile(first, false));
    EXPECT_EQ(TextureLevel(name, GL_TEXTURE_WIDTH), 4);

    // Silences wxWidgets' log messages about the missing file until the end of the test.
    wxLogNull quiet;
    EXPECT_FALSE(texture.LoadFromFile((dir / "missing.png").string(), false));
    EXPECT_EQ(texture.GetSourceFile(), first);
    EXPECT_EQ(texture.name, name);
    EXPECT_EQ(TextureLevel(name, GL_TEXTURE_WIDTH), 4) << "the texture keeps what it had";

    // The result tells whether there was a texture to delete, so a repeated call is harmless and
    // returns false.
    EXPECT_TRUE(texture.Delete());
    EXPECT_EQ(texture.name, 0u);
    EXPECT_FALSE(texture.Delete());
}

TEST_F(GLTextureTest, HeadBindsByKind)
{
    VX_OPEN_GL();
    GLuint names[2];
    glGenTextures(2, names);
    // Both targets start unbound, so any binding found later comes from the calls under test.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_1D, 0);

    GLTextureHead none(0);
    none.name = names[0];
    none.Bind();
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_1D), 0);

    // A texture name takes its dimension from its first binding. names[0] becomes one-dimensional
    // here, so the 2D case below needs a name of its own.
    GLTextureHead oneD(1);
    oneD.name = names[0];
    oneD.Bind();
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_1D), static_cast<GLint>(names[0]));

    GLTexture_cls twoD;
    twoD.name = names[1];
    // Called through the base type, as code that only knows the head would, and it still has to
    // choose the 2D target.
    static_cast<const GLTextureHead&>(twoD).Bind();
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(names[1]));
    glDeleteTextures(2, names);
}

TEST_F(GLTextureTest, EmptyTextureIsOneTransparentTexel)
{
    VX_OPEN_GL();
    GLTexture_cls texture;
    texture.CreateEmpty();
    ASSERT_NE(texture.name, 0u);
    // Read before the helpers below bind the texture themselves.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.name));
    EXPECT_EQ(TextureLevel(texture.name, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(ReadTexture(texture.name, GL_RGBA, 1, 1, 4), (std::vector<unsigned char>{0, 0, 0, 0}));
    GLint wrap = 0;
    // Asks the bound texture, which is still this one after ReadTexture.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    texture.Delete();
}

TEST_F(GLTextureTest, DrawingBecomesLuminanceAlpha)
{
    VX_OPEN_GL();
    for (bool alphaFromRed : {true, false}) {
        SCOPED_TRACE(alphaFromRed ? "alpha from red" : "opaque grey");
        GLTexture_cls texture;
        // The test neither deletes this pointer nor draws through it after the upload, which uses
        // up the surface.
        wxMemoryDC* dc = texture.CreateDC(16, 8);
        ASSERT_NE(dc, nullptr);
        dc->SetBackground(*wxBLACK_BRUSH);
        dc->Clear();
        dc->SetPen(*wxWHITE_PEN);
        // wxDC leaves out the end point, so 16 is needed to cover columns 0 to 15.
        dc->DrawLine(0, 3, 16, 3); // row 3 from the top
        texture.UploadFromDC(alphaFromRed);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.name));
        EXPECT_EQ(TextureLevel(texture.name, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE_ALPHA);

        const std::vector<unsigned char> texels = ReadTexture(texture.name, GL_LUMINANCE_ALPHA, 16, 8, 2);
        for (int row = 0; row < 8; ++row) {
            const unsigned char level = row == 3 ? 255 : 0; // rows are not mirrored
            // Column 5 stands for its row, at two bytes per texel: row 3 is at (48 + 5) * 2 = 106.
            const std::size_t at = static_cast<std::size_t>(row * 16 + 5) * 2;
            if (alphaFromRed) {
                // With alpha from red the luminance is full everywhere and the drawing lives in
                // the alpha; otherwise the two swap roles.
                EXPECT_EQ(texels[at], 255) << "row " << row;
                EXPECT_EQ(texels[at + 1], level) << "row " << row;
            } else {
                EXPECT_EQ(texels[at], level) << "row " << row;
                EXPECT_EQ(texels[at + 1], 255) << "row " << row;
            }
        }
        // The surface is used up: a second upload without a new one does nothing.
        texture.UploadFromDC(alphaFromRed);
        texture.Delete();
    }
}

TEST_F(GLTextureTest, FittedQuadsPlaceTheTextureInTheView)
{
    VX_OPEN_GL(80, 60);
    // Large enough that the overlay's GL_CLAMP border fades within a pixel.
    const std::string white = SavePng(SolidImage(256, 256, 255, 255, 255), "white.png");
    GLTexture_cls texture;
    ASSERT_TRUE(texture.LoadFromFile(white, false));

    // The covered rectangle (left, bottom, right, top exclusive) of the view
    // of viewWidth x viewHeight drawn at the window's lower left.
    struct Case {
        int viewWidth;
        int viewHeight;
        int fit;
        int left, bottom, right, top;
    };
    // The image is square, so one side fixes the quad and the rest is centred. Fit 1 in 80 x 60
    // gives 60 x 60 at x = (80 - 60) / 2 = 10; fit 0 in 40 x 60 gives 40 x 40 at y = (60 - 40) / 2
    // = 10.
    const Case cases[] = {
        {80, 60, 1, 10, 0, 70, 60},  // as high as the view, centred across
        {80, 60, 0, 0, 0, 80, 60},   // 80 x 80 at y -10: covers the whole view
        {80, 60, 2, 0, 0, 80, 60},
        {80, 60, 7, 0, 0, 80, 60},
        {40, 60, 0, 0, 10, 40, 50},  // a tall view: 40 x 40 centred upright
        {40, 60, 1, 0, 0, 40, 60},   // 60 x 60 at x -10 covers it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewWidth << "x" << c.viewHeight << " fit " << c.fit);
        // glClear ignores the viewport, so the whole window is wiped whatever view the previous
        // case used.
        ClearWindow();
        texture.DrawFitted(c.viewWidth, c.viewHeight, c.fit, false);
        // Reads the whole window, not just the view, so paint spilling past a 40-pixel view is
        // caught.
        const std::vector<unsigned char> pixels = window->ReadRgba(0, 0, 80, 60);
        int wrong = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.bottom && y < c.top;
                const int red = pixels[(static_cast<std::size_t>(y) * 80 + x) * 4];
                // Mismatches are counted so that a bad case reports one number and not up to 4800
                // failures. Covered pixels may fall to 200, but uncovered ones have to be exactly
                // black.
                wrong += (inside ? red < 200 : red > 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    glViewport(0, 0, 80, 60);
    texture.Delete();
}

TEST_F(GLTextureTest, OverlayKeepsOrSetsTheDrawingState)
{
    VX_OPEN_GL();
    const std::string white = SavePng(SolidImage(4, 4, 255, 255, 255), "white.png");
    GLTexture_cls texture;
    ASSERT_TRUE(texture.LoadFromFile(white, false));
    ClearWindow();
    // Red is neither the default colour nor white, so it shows both whether a quad uses the
    // caller's colour and whether the colour comes back.
    glColor4f(1, 0, 0, 1);
    glDisable(GL_BLEND);
    texture.DrawOverlay(64, 64, 32, 32, 0, 0, true);
    // The colour is still red here, so the white pixel expected at (50, 50) proves that this mode
    // sets its own.
    texture.DrawOverlay(64, 64, 32, 32, 32, 32, false);
    EXPECT_EQ(window->Pixel(10, 10), (Rgb{255, 0, 0})) << "keepState modulates by the caller's colour";
    EXPECT_EQ(window->Pixel(50, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(window->Pixel(50, 10), (Rgb{0, 0, 0}));
    // Every attribute and both matrices come back.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Red has no green part; a white left behind by the overlay would give 1.
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
    texture.Delete();
}

TEST(OverlayIcon, HitBoxIs24PixelsFromTheLowerRightWithStrictBounds)
{
    struct Case {
        int anchor, xFromRight, y;
        int mouseX, mouseY;
        bool hit;
    };
    // A 640 x 480 view; the scale icon sits 32 from the right, 4 from the bottom.
    const Case cases[] = {
        {3, 32, 4, 609, 470, true},  {3, 32, 4, 608, 470, false}, {3, 32, 4, 609, 476, false},
        {3, 32, 4, 631, 453, true},  {3, 32, 4, 632, 460, false}, {3, 32, 4, 620, 452, false},
        {3, 80, 4, 561, 460, true},  {3, 80, 4, 585, 460, false}, {3, 56, 4, 600, 460, true},
        {2, 32, 4, 620, 460, false}, // other anchors are never hit
    };
    for (const Case& c : cases) {
        OverlayIcon_cls icon(c.anchor, c.xFromRight, c.y);
        EXPECT_EQ(icon.HitTest(640, 480, c.mouseX, c.mouseY), c.hit) << c.mouseX << "," << c.mouseY;
        // HitTest also stores its result in the icon, and a miss clears the flag.
        EXPECT_EQ(icon.hovered, c.hit);
    }
    // The shared icons sit side by side, 24 apart: scale starts at 608, rotation at 584,
    // translation at 560. At 609 the pointer is already past rotation's right edge.
    ManipulatorIcons& icons = GetManipulatorIcons();
    EXPECT_TRUE(icons.scale.HitTest(640, 480, 609, 470));
    EXPECT_FALSE(icons.rotation.HitTest(640, 480, 609, 470));
    EXPECT_TRUE(icons.rotation.HitTest(640, 480, 585, 470));
    EXPECT_TRUE(icons.translation.HitTest(640, 480, 561, 470));
    // These objects outlive the test; a flag left set would make a later one draw a hovered icon.
    icons.scale.hovered = icons.rotation.hovered = icons.translation.hovered = false;
}

TEST(OverlayIcon, ShippedIconsCarryAlpha)
{
    for (const char* file : {"ICONS/Translation.png", "ICONS/Rotation.png", "ICONS/Scale.png"}) {
        wxImage image;
        // The path is relative, so the working directory has to contain ICONS, and the PNG handler
        // has to be registered already.
        ASSERT_TRUE(image.LoadFile(file, wxBITMAP_TYPE_PNG)) << file;
        EXPECT_EQ(image.GetWidth(), 24) << file;
        EXPECT_EQ(image.GetHeight(), 24) << file;
        // An assertion, because GetAlpha returns null for an image without alpha and the loop
        // below reads through it.
        ASSERT_TRUE(image.HasAlpha()) << file;
        int transparent = 0;
        int opaque = 0;
        for (int i = 0; i < 24 * 24; ++i) {
            transparent += image.GetAlpha()[i] == 0 ? 1 : 0;
            opaque += image.GetAlpha()[i] == 255 ? 1 : 0;
        }
        EXPECT_GT(transparent, 24) << file;
        EXPECT_GT(opaque, 20) << file;
    }
}

TEST_F(GLTextureTest, IconsDrawBrightDimAndHovered)
{
    VX_OPEN_GL(128, 64);
    ManipulatorIcons& icons = GetManipulatorIcons();
    // Uploads textures, so it needs the window opened above.
    icons.LoadAll();
    ASSERT_EQ(icons.scale.width, 24);
    ASSERT_EQ(icons.scale.height, 24);

    // The brightest pixel inside an icon's rectangle (its border pixels may
    // catch the outline of a hovered neighbour).
    auto brightest = [&](const OverlayIcon_cls& icon) {
        const int left = 128 - icon.xFromRight;
        int best = 0;
        // Skips the one-pixel border: scale starts at 128 - 32 = 96 and is read from 97 to 118.
        // Only the blue channel is compared.
        const std::vector<unsigned char> pixels = window->ReadRgba(left + 1, icon.y + 1, 22, 22);
        for (std::size_t i = 0; i < pixels.size(); i += 4) best = std::max(best, static_cast<int>(pixels[i + 2]));
        return best;
    };
    ClearWindow();
    // The icons are drawn between this pair, which sets up the overlay's coordinates for the
    // window size and then ends them.
    BeginOverlay2D(128, 64);
    icons.translation.hovered = false;
    icons.rotation.hovered = false;
    icons.scale.hovered = true;
    // The flag selects the bright look; without it and without hovering an icon is dim but still
    // visible, hence the lower limit of 50.
    icons.translation.Draw(128, true);
    icons.rotation.Draw(128, false);
    icons.scale.Draw(128, false);
    EndOverlay2D();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);

    EXPECT_GT(brightest(icons.translation), 200);
    EXPECT_LT(brightest(icons.rotation), 120);
    EXPECT_GT(brightest(icons.rotation), 50);
    // Hovered: the dark blue box shows through a transparent part of the
    // icon; where a plain icon is transparent the view shows.
    const Rgb box = window->Pixel(128 - 32 + 18, 4 + 8);
    EXPECT_NEAR(box[0], 51, 1);
    EXPECT_NEAR(box[1], 51, 1);
    EXPECT_NEAR(box[2], 77, 1);
    EXPECT_EQ(window->Pixel(128 - 56 + 12, 4 + 12), (Rgb{0, 0, 0}));
    icons.scale.hovered = false;
}

TEST_F(GLTextureTest, MissingIconHasNothingToDrawButStillHits)
{
    VX_OPEN_GL();
    OverlayIcon_cls icon(3, 32, 4);
    {
        // The inner scope limits the silence to this one load.
        wxLogNull quiet;
        icon.Load((dir / "absent.png").string());
    }
    EXPECT_EQ(icon.width, 0);
    ClearWindow();
    BeginOverlay2D(64, 64);
    icon.Draw(64, true);
    EndOverlay2D();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    const std::vector<unsigned char> pixels = window->ReadRgba(0, 0, 64, 64);
    // The view stays black: red, green and blue are 0 in all 4096 pixels, while alpha is 255 and
    // not counted.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64 * 64 * 3);
    // The hit box does not depend on the loaded size, which is 0 here: x runs from 32 to 56 and y
    // from 36 to 60, and (40, 50) is inside.
    EXPECT_TRUE(icon.HitTest(64, 64, 40, 50));
}

} // namespace
