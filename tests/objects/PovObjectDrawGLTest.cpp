// The user object drawn with the program's GL code into a small window and
// read back: each kind shows where its placement puts it, hidden objects
// draw nothing, meshes come from files named by pattern, text becomes one
// texture per block, and the tree keeps its own colours.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "core/Parameter.h"
#include "filters/FilterClipping.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "objects/ObjectKinds.h"
#include "objects/PovObject.h"
#include "objects/PovObjectDrawLinks.h"
#include "objects/PovObjectPlugin.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/GLTestWindow.h"
#include "support/RedToBlueMap.h"
#include "support/TestEnv.h"

namespace povobject_draw_test {

constexpr int kSize = 64;
constexpr double kReach = 2.0; // the window shows [-2, 2] on x and y

// A text texture drawn as the views draw it: white strokes become alpha.
class TestTextTexture final : public PovObjectTextTexture {
public:
    wxMemoryDC* CreateDC(int width, int height) override
    {
        bitmap = std::make_unique<wxBitmap>(width, height);
        dc = std::make_unique<wxMemoryDC>(*bitmap);
        return dc.get();
    }
    void Upload() override
    {
        dc.reset();
        const wxImage image = bitmap->ConvertToImage();
        std::vector<unsigned char> texels(static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 2);
        for (size_t i = 0; i < texels.size() / 2; ++i) {
            texels[2 * i] = 255;
            texels[2 * i + 1] = image.GetData()[3 * i];
        }
        if (!name) glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image.GetWidth(), image.GetHeight(), 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, texels.data());
        ++uploads;
    }
    void Bind() override { glBindTexture(GL_TEXTURE_2D, name); }
    unsigned GetName() const override { return name; }
    void Delete() override
    {
        if (name) glDeleteTextures(1, &name);
        name = 0;
    }
    static inline int uploads = 0;

private:
    GLuint name = 0;
    std::unique_ptr<wxBitmap> bitmap;
    std::unique_ptr<wxMemoryDC> dc;
};

class PovObjectDrawGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        PovObjectDrawLinks links;
        links.makeTextTexture = [] { return std::unique_ptr<PovObjectTextTexture>(std::make_unique<TestTextTexture>()); };
        SetPovObjectDrawLinks(std::move(links));
    }
    void TearDown() override { SetPovObjectDrawLinks({}); }

    PovObject_cls& Add(uint32_t kind)
    {
        PovObjectData_cls record(&list, true, kind);
        return static_cast<PovObject_cls&>(*record.CreateFilter(-1, list));
    }
    static void Place(PovObject_cls& object, std::initializer_list<double> values)
    {
        double placement[11] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
        std::copy(values.begin(), values.end(), placement);
        object.GetParameter()->ClearKeys(placement);
    }
    // Clears to black and draws the object seen from +z, lit from +z.
    static void Draw(PovObject_cls& object, const FilterCameraRecord& camera = {})
    {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        // The object leaves depth writes off, as the views expect after it.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kReach, kReach, -kReach, kReach, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHT0);
        object.DrawPovObjectGL(0.0, VolumeDrawArgs(), camera);
        glDisable(GL_LIGHT0);
    }
    // The pixel where the scene point (x, y) shows.
    static vxtest::Rgb At(const vxtest::GLTestWindow& window, double x, double y)
    {
        const int px = static_cast<int>((x / kReach + 1.0) * 0.5 * kSize);
        const int py = static_cast<int>((y / kReach + 1.0) * 0.5 * kSize);
        return window.Pixel(std::clamp(px, 0, kSize - 1), std::clamp(py, 0, kSize - 1));
    }
    static bool Lit(const vxtest::Rgb& c) { return c[0] + c[1] + c[2] > 60; }
    static int CountLit(const vxtest::GLTestWindow& window)
    {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += Lit(window.Pixel(x, y)) ? 1 : 0;
        return n;
    }

    FilterParamList_cls list{nullptr, 0};
};

TEST_F(PovObjectDrawGL, EveryKindShowsWherePlaced)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    struct KindCase {
        const char* name;
        uint32_t kind;
        float shape;
        bool open;
        bool centreLit;   // the middle of the object, seen along z
        double edgeX;     // a point on the object's outline, lit
    };
    const KindCase cases[] = {
        {"box", 1, 1.0f, false, true, 0.0},
        {"sphere", 2, 1.0f, false, true, 0.0},
        {"cylinder", 3, 1.0f, false, true, 0.0},
        {"cone", 3, 0.0f, false, true, 0.0},
        // Seen along its axis an open tube shows only its thin wall.
        {"open cylinder", 3, 1.0f, true, false, 0.0},
        {"arrow", 4, 1.0f, false, true, 0.0},
        {"wired box", 6, 1.0f, false, false, 0.5},
        {"tree", 8, 1.0f, false, true, 0.0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        PovObject_cls& object = Add(c.kind);
        object.ObjectData().shapeParameter.value = c.shape;
        object.ObjectData().open.flag = c.open;
        Place(object, {0.8, -0.8, 0.0, 1.0, 1.0, 1.0});
        Draw(object);
        EXPECT_EQ(Lit(At(window, 0.8, -0.8)), c.centreLit);
        if (c.edgeX != 0.0) EXPECT_TRUE(Lit(At(window, 0.8 + c.edgeX, -0.8)) || Lit(At(window, 0.8 + c.edgeX - 0.05, -0.8)));
        EXPECT_FALSE(Lit(At(window, -0.8, 0.8))) << "nothing where the object is not";
        EXPECT_FALSE(Lit(At(window, 0.8, 1.2)));

        // Its parameter hidden on the time line, nothing is drawn.
        object.GetParameter()->SetVisible(false);
        Draw(object);
        EXPECT_EQ(CountLit(window), 0);
        object.GetParameter()->SetVisible(true);
        object.ObjectData().SetValid(false);
        Draw(object);
        EXPECT_EQ(CountLit(window), 0);
    }

    // The plane covers the view around its place.
    PovObject_cls& plane = Add(0);
    Place(plane, {0.3, 0.2, 0.0, 0.5, 0.5, 0.5});
    Draw(plane);
    EXPECT_EQ(CountLit(window), kSize * kSize);
}

TEST_F(PovObjectDrawGL, TheTreeKeepsItsOwnColoursAndOtherPluginsDrawNothing)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    PovObject_cls& tree = Add(8);
    FilterWithTextureData_cls& material = tree.ObjectData().material;
    material.colorArray.values[0] = 1.0f;
    material.colorArray.values[1] = 0.0f;
    material.colorArray.values[2] = 0.0f;
    Place(tree, {0.0, 0.0, 0.0, 2.0, 2.0, 2.0});
    for (uint32_t kind : {0u, 1u, 2u}) {
        tree.ObjectData().pluginTree.value = kind;
        Draw(tree);
        const vxtest::Rgb crown = At(tree.ObjectData().pluginTree.value == 2 ? window : window, 0.0, 0.2);
        EXPECT_GT(crown[1], crown[0] + 20) << "green crown, tree " << kind;
        EXPECT_GT(crown[1], crown[2] + 20) << "tree " << kind;
    }
    // Wider crowns for the olive than for the birch.
    tree.ObjectData().pluginTree.value = 0;
    Draw(tree);
    const int birch = CountLit(window);
    tree.ObjectData().pluginTree.value = 1;
    Draw(tree);
    EXPECT_GT(CountLit(window), birch);

    glClear(GL_COLOR_BUFFER_BIT);
    PovObjectPlugin_cls::DrawGL(1, 0);
    EXPECT_EQ(CountLit(window), 0);
}

TEST_F(PovObjectDrawGL, MeshFilesAreNamedByTheFrameAndDrawn)
{
    VX_REQUIRE_GUI();
    struct NameCase {
        const char* path;
        int32_t frame;
        const char* loads;
    };
    const NameCase names[] = {
        {"mesh%03d.obj", 7, "mesh007.obj"}, {"mesh%03d.obj", 12, "mesh012.obj"}, {"mesh12.obj", 7, "mesh12.obj"},
        {"100%.obj", 7, "100%.obj"},        {"%s.obj", 7, "%s.obj"},            {"a%d.obj", 3, "a%d.obj"},
    };
    PovObject_cls& named = Add(7);
    for (const NameCase& c : names) {
        named.ObjectData().meshPath.SetValue(c.path);
        EXPECT_EQ(named.GetMeshFileName(c.frame), c.loads) << c.path;
    }

    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    vxtest::TempDir dir;
    // A unit square in z = 0.5 of the unit cube, as OBJ and as mesh2.
    vxtest::WriteFileBytes(dir / "mesh000.obj",
                           "v 0 0 0.5\nv 1 0 0.5\nv 1 1 0.5\nv 0 1 0.5\nvn 0 0 1\nf 1//1 2//1 3//1\nf 1//1 3//1 4//1\n");
    vxtest::WriteFileBytes(dir / "square.pov",
                           "#declare SQUARE = mesh2 { vertex_vectors { 4, <0,0,0.5>, <1,0,0.5>, <1,1,0.5>, <0,1,0.5> }\n"
                           "normal_vectors { 4, <0,0,1>, <0,0,1>, <0,0,1>, <0,0,1> }\n"
                           "face_indices { 2, <0,1,2>, <0,2,3> } }\n");
    for (const char* file : {"mesh%03d.obj", "square.pov"}) {
        SCOPED_TRACE(file);
        PovObject_cls& mesh = Add(7);
        mesh.ObjectData().meshPath.SetValue(wxString::FromUTF8((dir / file).string()));
        Place(mesh, {-0.8, 0.8, 0.0, 1.0, 1.0, 1.0});
        Draw(mesh);
        EXPECT_TRUE(Lit(At(window, -0.8, 0.8)));
        EXPECT_FALSE(Lit(At(window, -0.8, -0.8)));
        EXPECT_FALSE(Lit(At(window, 0.0, 0.8))) << "centred on its place by the 0.5 offset";
        EXPECT_EQ(mesh.GetDrawnMeshFile(), mesh.GetMeshFileName(0));
        EXPECT_GT(mesh.GetMesh().CountTriangles(), 0);
    }
}

TEST_F(PovObjectDrawGL, TextIsOneTextureForEachBlockMadeOncePerChange)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    PovObject_cls& text = Add(5);
    PovObjectData_cls& data = text.ObjectData();
    data.text.SetValue(wxT("One|-1,0,0|8,8,8\nTwo|0,0,0|8,8,8\nThree|1,0,0|8,8,8"));
    data.textFaceCamera.flag = false;
    Place(text, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0});
    const int uploadsBefore = TestTextTexture::uploads;
    Draw(text);
    EXPECT_EQ(text.GetTextBlocks().size(), 3u);
    EXPECT_EQ(TestTextTexture::uploads - uploadsBefore, 3);
    EXPECT_EQ(text.GetTextTextureBuilds(), 1);
    EXPECT_GT(CountLit(window), 10) << "the letters show";
    for (const PovObjectTextLine& block : text.GetTextBlocks()) {
        EXPECT_GT(block.width, 0);
        EXPECT_GT(block.height, 0);
        EXPECT_GT(block.descentRatio, 0.0f);
        EXPECT_LT(block.descentRatio, 1.0f);
    }
    Draw(text);
    Draw(text);
    EXPECT_EQ(text.GetTextTextureBuilds(), 1) << "the same text and font draw from the same textures";
    data.text.SetValue(wxT("Other"));
    Draw(text);
    EXPECT_EQ(text.GetTextTextureBuilds(), 2);
    data.textFont.SetValue(wxT("DejaVu Sans Bold 30"));
    Draw(text);
    Draw(text);
    EXPECT_EQ(text.GetTextTextureBuilds(), 3);

    // Without a texture maker (no views) nothing is remembered, so the next
    // draw tries again.
    SetPovObjectDrawLinks({});
    data.text.SetValue(wxT("Again"));
    Draw(text);
    Draw(text);
    EXPECT_EQ(text.GetTextTextureBuilds(), 5);
}

TEST_F(PovObjectDrawGL, ConstantTextKeepsItsSizeOnScreenWhileTheViewZooms)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    PovObject_cls& text = Add(5);
    PovObjectData_cls& data = text.ObjectData();
    data.text.SetValue(wxT("MMMM"));
    data.textFaceCamera.flag = true;
    Place(text, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0});
    // Lit width of the text seen in perspective from a distance.
    auto widthAt = [&](double distance) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        // The object leaves depth writes off, as the views expect after it.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.2, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslated(0.0, 0.0, -distance);
        text.DrawPovObjectGL(0.0, VolumeDrawArgs(), FilterCameraRecord());
        int low = kSize, high = -1;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (Lit(window.Pixel(x, y))) {
                    low = std::min(low, x);
                    high = std::max(high, x);
                }
        return high - low;
    };
    data.textAdjustType.value = 2;
    const int near = widthAt(2.0);
    const int far = widthAt(4.0);
    EXPECT_GT(near, 8);
    EXPECT_NEAR(near, far, 2) << "constant: the same size on screen";
    data.textAdjustType.value = 0;
    const int perspectiveNear = widthAt(2.0);
    EXPECT_GT(perspectiveNear, widthAt(4.0) + 2) << "perspective: smaller when farther";
}

TEST_F(PovObjectDrawGL, UseClippingCutsOnlyTheClippedAxes)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    FilterClippingData_cls clip(&list, true);
    clip.target.SetValue(wxT("Object"));
    const double range[6] = {0.2, 0.0, 0.0, 0.8, 1.0, 1.0}; // x from 0.2 to 0.8 only
    clip.GetParameter()->ClearKeys(range);
    clip.CreateFilter(-1, list);
    PovObject_cls& box = Add(1);
    Place(box, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0});
    struct Probe {
        double x, y;
        bool litClipped;
    };
    // The box spans -0.5..0.5; the clip keeps x in -0.3..0.3 of it.
    const Probe probes[] = {{0.0, 0.0, true}, {0.42, 0.0, false}, {-0.42, 0.0, false}, {0.0, 0.42, true},
                            {0.0, -0.42, true}};
    for (bool clipping : {false, true}) {
        box.ObjectData().useClipping.flag = clipping;
        Draw(box);
        for (const Probe& p : probes)
            EXPECT_EQ(Lit(At(window, p.x, p.y)), clipping ? p.litClipped : true)
                << "clipping " << clipping << " at " << p.x << ", " << p.y;
        for (GLenum plane = GL_CLIP_PLANE0; plane < GL_CLIP_PLANE0 + 6; ++plane) EXPECT_FALSE(glIsEnabled(plane));
    }
}

TEST_F(PovObjectDrawGL, AMaterialMappedByValueColoursTheBoxFromTheVolume)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    const double boxMin[3] = {0.0, 0.0, 0.0};
    const double boxMax[3] = {1.0, 1.0, 1.0};
    const double noTurn[4] = {0.0, 0.0, 0.0, 0.0};
    SetMappingBox(boxMin, boxMax, noTurn);
    vxtest::UseRedToBlueMap(KeyFrameType::HERMITE_AUTO);

    PovObject_cls& box = Add(1);
    FilterWithTextureData_cls& material = box.ObjectData().material;
    material.colorType.value = 1;
    material.mappingType.value = 0;
    // The box lies inside the data box: its top face, which the view sees,
    // must not reach z = 1, where the volume ends.
    Place(box, {0.5, 0.5, 0.5, 0.9, 0.9, 0.9});
    // Dark on the left half, bright on the right.
    const uint32_t dims[3] = {8, 8, 8};
    std::vector<uint8_t> voxels(8 * 8 * 8);
    for (size_t i = 0; i < voxels.size(); ++i) voxels[i] = (i % 8) < 4 ? 0 : 255;
    box.ReadVoxels(voxels.data(), dims, 0);
    Draw(box);
    const vxtest::Rgb low = At(window, 0.15, 0.5);
    const vxtest::Rgb high = At(window, 0.85, 0.5);
    EXPECT_GT(low[0], low[2] + 40) << "the dark half red";
    EXPECT_GT(high[2], high[0] + 40) << "the bright half blue";
    GetColorMapTable().SetCustomColours(nullptr);
}

// The view shows an object's alpha as the scene renders it: where its
// material transmits, half an alpha lets half of what lies behind each
// surface through, every surface the middle ray crosses (the arrow's shaft
// and head have two each); under "no transmit" any alpha is opaque, as
// POV-Ray's "color rgb" is.
TEST_F(PovObjectDrawGL, EveryKindShowsItsAlphaAsItsMaterialTransmits)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(kSize, kSize);
    ASSERT_TRUE(window.IsReady());
    const double alphas[3] = {1.0, 0.5, 0.0};
    const struct {
        uint32_t kind;
        int surfaces;
    } kinds[] = {{1, 2}, {2, 2}, {3, 2}, {4, 4}};
    for (const auto [kind, surfaces] : kinds) {
        int brightness[2][3] = {}; // [transmit][alpha]
        for (uint32_t transmit : {0u, 1u}) {
            for (int a = 0; a < 3; ++a) {
                list.RemoveAll();
                PovObject_cls& object = Add(kind);
                FilterWithTextureData_cls& material = object.ObjectData().material;
                material.ambient.value = 1.0f;
                material.diffuse.value = 0.0f;
                material.specular.value = 0.0f;
                material.transmitType.value = transmit;
                Place(object, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0, 0, 0, 0, alphas[a]});
                Draw(object);
                const vxtest::Rgb centre = At(window, 0.0, 0.0);
                brightness[transmit][a] = centre[0] + centre[1] + centre[2];
            }
        }
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        EXPECT_GT(brightness[0][0], 60);
        for (int a = 1; a < 3; ++a)
            EXPECT_NEAR(brightness[0][a], brightness[0][0], 6) << "no transmit: opaque at alpha " << alphas[a];
        EXPECT_NEAR(brightness[1][0], brightness[0][0], 6) << "an alpha of 1 is opaque";
        // Black lies behind: each surface lets half of what is behind it
        // through, whichever is drawn first.
        EXPECT_NEAR(brightness[1][1], brightness[1][0] * (1.0 - std::pow(0.5, surfaces)), 6)
            << "transmit: half an alpha lets some through";
        EXPECT_LT(brightness[1][2], 6) << "transmit: an alpha of 0 shows only what lies behind";
    }
}

} // namespace povobject_draw_test
