/*
 * Loads quad meshes from OBJ-like text, checks which lines survive, and then draws meshes through
 * a texture to see where the image lands. The loader fills parallel arrays of positions, texture
 * coordinates and face indices, and derives the width and depth used for scaling. The first tests
 * look at those arrays directly and need no window. The GL tests set up the camera, draw and read
 * pixels back, so they also cover the orientation of the picture and meshes that must draw
 * nothing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "view/QuadMesh.h"

namespace {

using vxtest::Rgb;

// Three header lines, the given vertex section, "s off", the line the reader
// skips, and the face lines.
std::string MeshText(const std::string& vertices, const std::string& faces)
{
    return "# header 1\n# header 2\no mesh\n" + vertices + "s off\ng skipped\n" + faces;
}

// A unit square of two by two quads' worth of vertices: x and z in -1..1.
const std::string kSquare = "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
                            "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nvn 0 -1 0\n";
// Each corner is vertex/texture/normal, counted from 1; all four corners share the single normal.
const std::string kFace = "f 4/4/1 3/3/1 2/2/1 1/1/1\n";
// Control bytes, high bytes and a NUL where words and numbers should be.
const char kJunk[] = "a\nb\nc\nv \x01\xff\x80 1\ns\n\n\xfe/\x02/\x03\0f 1/1/1";

TEST(QuadMesh, TextureCoordinatesAreClampedAsTheyAreRead)
{
    QuadMesh_cls mesh;
    mesh.LoadText(MeshText("vt 1.5 -0.2\nvt 0.25 0.75\nvt nan 2\nvt -inf 1e-3\nvt 0.5\n", ""));
    ASSERT_TRUE(mesh.IsLoaded());
    // Numbers beyond the range go to its nearest end, so 1.5 becomes 1 and -inf becomes 0.
    // Not-a-number becomes 0, as does the second number missing from the last line.
    EXPECT_EQ(mesh.u, (std::vector<float>{1.0f, 0.25f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(mesh.v, (std::vector<float>{0.0f, 0.75f, 1.0f, 0.001f, 0.0f}));
}

TEST(QuadMesh, ExtentsReachFromTheOrigin)
{
    struct Case {
        const char* vertices;
        float width;
        float depth;
    };
    // Both ranges start out holding 0 and only grow. For x from 1 to 3 the width is therefore 3
    // and not 2, and z from -1 to -4 gives a depth of 4. The heights of 9 and -9 in the third case
    // have no effect.
    const Case cases[] = {
        {"v -2 0 1\nv 2 5 3\n", 4, 3},    // z from 1 to 3 still measures from 0
        {"v 1 0 -1\nv 3 0 -4\n", 3, 4},
        {"v -1 9 -1\nv 1 -9 1\n", 2, 2},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        QuadMesh_cls mesh;
        mesh.LoadText(MeshText(c.vertices, ""));
        EXPECT_FLOAT_EQ(mesh.width, c.width) << c.vertices;
        EXPECT_FLOAT_EQ(mesh.depth, c.depth) << c.vertices;
    }
}

TEST(QuadMesh, SectionsFollowTheFixedLayout)
{
    QuadMesh_cls mesh;
    // Words other than v, vt, vn and s are ignored before "s"; the header
    // lines are skipped whatever they hold; the line after "s" is lost even
    // when it is a face.
    mesh.LoadText("v 9 9 9\nvt 0 0\nf 1/1/1 1/1/1 1/1/1 1/1/1\n" + kSquare + "g group\nusemtl x\n" +
                  "s 1\n" + kFace + kFace + "f 1/1/1 2/2/1 3/3/1 4/4/1\r\n");
    // The vertex and texture lines at the top count as header, which leaves the four of each from
    // the square.
    EXPECT_EQ(mesh.x.size(), 4u);
    EXPECT_EQ(mesh.u.size(), 4u);
    // Three faces follow "s 1", but the first stands on the skipped line. The last one ends in a
    // carriage return and is still read whole.
    ASSERT_EQ(mesh.FaceCount(), 2u);
    EXPECT_EQ(mesh.vertexIndex, (std::vector<int>{4, 3, 2, 1, 1, 2, 3, 4}));
    EXPECT_EQ(mesh.texIndex, (std::vector<int>{4, 3, 2, 1, 1, 2, 3, 4}));
    EXPECT_EQ(mesh.normalIndex, (std::vector<int>(8, 1)));
}

TEST(QuadMesh, HostileFilesLoseOnlyTheirBadLines)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t faces;
        std::size_t vertices;
    };
    const std::string longWord(4096, 'w');
    // A face with any bad corner is dropped as a whole, and reading goes on with the next line.
    // Short vertex lines are kept, since dropping them would shift the numbers of all later
    // vertices: "v 1" and "v" take numbers 1 and 2, so the square's vertices become 3 to 6. A
    // seven-letter first word such as "faceone" still makes a face, while eight letters do not.
    // Without an "s" line the faces are never reached.
    const Case cases[] = {
        {"long word among vertices", MeshText(longWord + " 1 2 3\n" + kSquare, kFace), 1, 4},
        {"long word before a face", MeshText(kSquare, longWord + " 1/1/1 2/2/1 3/3/1 4/4/1\n" + kFace), 1, 4},
        {"eight-letter word", MeshText(kSquare, "facefacf 1/1/1 2/2/1 3/3/1 4/4/1\n"), 0, 4},
        {"seven-letter word", MeshText(kSquare, "faceface 1/1/1 2/2/1 3/3/1 4/4/1\nfaceone 1/1/1 2/2/1 3/3/1 4/4/1\n"), 1, 4},
        {"vertex index 0", MeshText(kSquare, "f 0/1/1 2/2/1 3/3/1 4/4/1\n" + kFace), 1, 4},
        {"vertex index past the end", MeshText(kSquare, "f 1/1/1 2/2/1 3/3/1 5/4/1\n" + kFace), 1, 4},
        {"texture index past the end", MeshText(kSquare, "f 1/1/1 2/9/1 3/3/1 4/4/1\n"), 0, 4},
        {"normal index past the end", MeshText(kSquare, "f 1/1/1 2/2/2 3/3/1 4/4/1\n"), 0, 4},
        {"negative index", MeshText(kSquare, "f 1/1/1 2/2/1 -3/3/1 4/4/1\n"), 0, 4},
        {"index too large for an int", MeshText(kSquare, "f 1/1/1 2/2/1 99999999999999999999/3/1 4/4/1\n"), 0, 4},
        {"truncated face", MeshText(kSquare, "f 1/1/1 2/2/1 3/3\n"), 0, 4},
        {"three corners", MeshText(kSquare, "f 1/1/1 2/2/1 3/3/1\n"), 0, 4},
        {"corner without slashes", MeshText(kSquare, "f 1 2 3 4\n"), 0, 4},
        {"empty face line", MeshText(kSquare, "f\n\n"), 0, 4},
        {"faces before any vertex", MeshText("", kFace), 0, 0},
        {"vertex with missing numbers", MeshText("v 1\nv\n" + kSquare, "f 1/1/1 2/2/1 5/3/1 6/4/1\n"), 1, 6},
        {"no s line", "a\nb\nc\n" + kSquare + kFace, 0, 4},
        {"two lines only", "a\nb\n", 0, 0},
        {"empty", "", 0, 0},
        {"binary junk", std::string(kJunk, sizeof kJunk - 1), 0, 1},
    };
    for (const Case& c : cases) {
        QuadMesh_cls mesh;
        mesh.LoadText(c.text);
        // Any text counts as loaded, even an empty one; only a file that cannot be opened leaves
        // the mesh unloaded.
        EXPECT_TRUE(mesh.IsLoaded()) << c.what;
        EXPECT_EQ(mesh.FaceCount(), c.faces) << c.what;
        EXPECT_EQ(mesh.x.size(), c.vertices) << c.what;
        ASSERT_EQ(mesh.vertexIndex.size(), mesh.texIndex.size()) << c.what;
        // Every index kept must lie between 1 and the size of its array, whatever the file held.
        for (std::size_t i = 0; i < mesh.vertexIndex.size(); ++i) {
            EXPECT_GE(mesh.vertexIndex[i], 1) << c.what;
            EXPECT_LE(static_cast<std::size_t>(mesh.vertexIndex[i]), mesh.x.size()) << c.what;
            EXPECT_GE(mesh.texIndex[i], 1) << c.what;
            EXPECT_LE(static_cast<std::size_t>(mesh.texIndex[i]), mesh.u.size()) << c.what;
        }
    }
}

TEST(QuadMesh, MissingFileLeavesTheMeshUnloaded)
{
    QuadMesh_cls mesh;
    mesh.Load("/nonexistent/distortion.obj");
    EXPECT_FALSE(mesh.IsLoaded());
}

TEST(QuadMesh, ShippedMeshFillsTheViewWithinTheImage)
{
    QuadMesh_cls mesh;
    // The path is relative, so the tests must run from the directory that holds Resource.
    mesh.Load("Resource/distortion.obj");
    ASSERT_TRUE(mesh.IsLoaded());
    EXPECT_EQ(mesh.FaceCount(), 32u * 32u);
    EXPECT_FLOAT_EQ(mesh.width, 2.0f);
    EXPECT_FLOAT_EQ(mesh.depth, 2.0f);
    const auto [minX, maxX] = std::minmax_element(mesh.x.begin(), mesh.x.end());
    const auto [minZ, maxZ] = std::minmax_element(mesh.z.begin(), mesh.z.end());
    EXPECT_FLOAT_EQ(*minX, -1.0f);
    EXPECT_FLOAT_EQ(*maxX, 1.0f);
    EXPECT_FLOAT_EQ(*minZ, -1.0f);
    EXPECT_FLOAT_EQ(*maxZ, 1.0f);
    // The distortion keeps the centre in place.
    for (std::size_t i = 0; i < mesh.x.size(); ++i) {
        // Takes texture coordinate i as the partner of vertex i, which relies on the file listing
        // both in the same order.
        if (mesh.x[i] == 0 && mesh.z[i] == 0) {
            EXPECT_FLOAT_EQ(mesh.u[i], 0.5f);
            EXPECT_FLOAT_EQ(mesh.v[i], 0.5f);
        }
    }
}

class QuadMeshGLTest : public ViewGLTest {
protected:
    // Binds a 2 x 2 texture, nearest filtering: lower left red, lower right
    // green, upper left blue, upper right white (texture row 0 is the lower
    // row). It goes with the test.
    void QuadrantTexture()
    {
        const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A row is 2 texels of 4 bytes, so an alignment of 4 adds no padding. It is set here
        // because the value belongs to the context and may have been changed by earlier drawing.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // With repeating, a coordinate of exactly 1 would wrap round to the texel on the opposite
        // side and spoil the corner checks.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Texels replace the current colour, so the pixels can be compared with the exact texture
        // colours.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
    }

    void TearDown() override
    {
        // Zero means the test made no texture. The GL calls need a current context, so they come
        // before the base class cleans up.
        if (texture) {
            glDisable(GL_TEXTURE_2D);
            glDeleteTextures(1, &texture);
        }
        ViewGLTest::TearDown();
    }

    GLuint texture = 0;

    void DrawThrough(const QuadMesh_cls& mesh, int flipMode, bool cullBackFaces = false)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        cullBackFaces ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        mesh.SetupCamera(window->Width(), window->Height());
        // The cast keeps the fraction of the aspect ratio: 80 by 60 gives 1.333, where integer
        // division would give 1.
        mesh.Draw(static_cast<double>(window->Width()) / window->Height(), 1.0, flipMode);
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(QuadMeshGLTest, ShippedMeshCoversTheViewCornersTheRightWayUp)
{
    VX_OPEN_GL(80, 60);
    QuadMesh_cls mesh;
    mesh.Load("Resource/distortion.obj");
    ASSERT_TRUE(mesh.IsLoaded());
    QuadrantTexture();

    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    DrawThrough(mesh, 1);
    EXPECT_EQ(window->Pixel(0, 0), red);
    EXPECT_EQ(window->Pixel(79, 0), green);
    EXPECT_EQ(window->Pixel(0, 59), blue);
    EXPECT_EQ(window->Pixel(79, 59), white);
    // The quads face the camera: culling back faces loses none of them.
    DrawThrough(mesh, 1, true);
    EXPECT_EQ(window->Pixel(0, 0), red);
    EXPECT_EQ(window->Pixel(79, 59), white);

    DrawThrough(mesh, -1); // images from files: rows flipped
    // With the rows flipped, the lower left shows the texture's upper left texel, blue, and the
    // upper right shows the lower right one, green.
    EXPECT_EQ(window->Pixel(0, 0), blue);
    EXPECT_EQ(window->Pixel(79, 59), green);

}

TEST_F(QuadMeshGLTest, UnloadedOrFlatMeshesDrawNothing)
{
    VX_OPEN_GL();
    QuadrantTexture();
    QuadMesh_cls never;
    QuadMesh_cls failed;
    failed.Load("/nonexistent/distortion.obj");
    QuadMesh_cls flat; // faces, but no depth to scale by
    // All z are 0, so the depth is 0 and a scale computed from it would not be finite.
    flat.LoadText(MeshText("v -1 0 0\nv 1 0 0\nv 1 0 0\nv -1 0 0\nvt 0 0\nvn 0 1 0\n", "f 1/1/1 2/1/1 3/1/1 4/1/1\n"));
    // Makes sure the face was accepted, so that the empty picture below comes from the missing
    // depth and not from a rejected line.
    ASSERT_EQ(flat.FaceCount(), 1u);
    for (const QuadMesh_cls* mesh : {&never, &failed, &flat}) {
        DrawThrough(*mesh, 1);
        const std::vector<unsigned char> pixels = window->ReadRgba(0, 0, 64, 64);
        // A black pixel with full alpha has three zero bytes, so an untouched view of 64 by 64
        // holds 12288 of them.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64 * 64 * 3);
    }
}

TEST_F(QuadMeshGLTest, HostileMeshDrawsOnlyItsGoodFaces)
{
    VX_OPEN_GL();
    QuadrantTexture();
    QuadMesh_cls mesh;
    // The first face names vertex 9 of 4 and the second breaks off after two corners, leaving only
    // the last.
    mesh.LoadText(MeshText(kSquare, "f 1/1/1 2/2/1 3/3/1 9/4/1\nf 1/1/1 2/2\n" + kFace));
    ASSERT_EQ(mesh.FaceCount(), 1u);
    DrawThrough(mesh, 1);
    // No texel is black, so any colour at the centre proves that the good face was drawn.
    EXPECT_NE(window->Pixel(32, 32), (Rgb{0, 0, 0}));
}

} // namespace
