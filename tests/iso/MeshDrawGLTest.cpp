/*
 * Checks the pixels and the OpenGL state that PovObjectMesh_cls::Draw leaves behind. One test
 * writes a cube as OBJ text, reads it through LoadFile, which groups the faces, and through
 * ReadWavefront, which keeps them apart, and compares the two pictures. The others draw meshes
 * without faces and record the material switches of a walk. The window has to be ready before the
 * first gl call, and state a test turns on stays in the context until it is turned off.
 */
#include <GL/gl.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MeshTestKit.h"
#include "iso/PovObjectMesh.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

using meshtest::FileName;
using meshtest::Ints;
using vxtest::WriteFileBytes;

// A unit cube around the origin whose every side is a 2 x 2 grid of its own
// nine vertices: 24 quads, or 48 triangles, in one run.
std::string TiledCubeObj(bool triangles)
{
    std::string text;
    int base = 1;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-0.5f, 0.5f}) {
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    // i runs along the next axis and j along the one after, so i, j and the side's
                    // own axis form a right-handed set. The first point, with axis 0, side -0.5
                    // and i = j = 0, is (-0.5, -0.5, -0.5).
                    float p[3];
                    p[axis] = side;
                    p[(axis + 1) % 3] = -0.5f + 0.5f * static_cast<float>(i);
                    p[(axis + 2) % 3] = -0.5f + 0.5f * static_cast<float>(j);
                    text += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
                }
            }
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    // With base 1 and i = j = 0 the corners are 1, 2, 5, 4, counter-clockwise from
                    // the positive end of the axis. A negative side is seen from the other end, so
                    // the swap turns them into 1, 4, 5, 2.
                    int c[4] = {base + j * 3 + i, base + j * 3 + i + 1, base + (j + 1) * 3 + i + 1, base + (j + 1) * 3 + i};
                    // Counter-clockwise seen from outside.
                    if (side < 0) std::swap(c[1], c[3]);
                    const auto n = [](int v) { return std::to_string(v); };
                    if (triangles) {
                        text += "f " + n(c[0]) + " " + n(c[1]) + " " + n(c[2]) + "\n";
                        text += "f " + n(c[0]) + " " + n(c[2]) + " " + n(c[3]) + "\n";
                    } else {
                        text += "f " + n(c[0]) + " " + n(c[1]) + " " + n(c[2]) + " " + n(c[3]) + "\n";
                    }
                }
            }
            // OBJ counts vertices from 1 through the whole file, so the six sides start at 1, 10,
            // 19, 28, 37 and 46.
            base += 9;
        }
    }
    return text;
}

// The rotation about y acts on the points first, then the tilt about x. That turns the -x, +y and
// +z sides to the viewer at three different angles, hence three shades. The corners lie 0.87 from
// the centre, inside the box of 1, so nothing is clipped.
void LookAtTheCube()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 1, 0, 0);
    glRotatef(40, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glClearColor(0, 0, 0, 1);
}

std::vector<unsigned char> DrawAndRead(vxtest::GLTestWindow& window, PovObjectMesh_cls& mesh)
{
    // The depth buffer must go too: a second picture at the same depths would fail the default
    // less-than test against the first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mesh.Draw(false);
    glFinish();
    return window.ReadRgba(0, 0, window.Width(), window.Height());
}

TEST(MeshDrawGL, BatchesDrawLikeFaceByFace)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(64, 64);
    ASSERT_TRUE(window.IsReady());
    LookAtTheCube();
    vxtest::TempDir dir;
    for (const bool triangles : {false, true}) {
        const std::string label = triangles ? "triangles" : "quads";
        WriteFileBytes(dir / "cube.obj", TiledCubeObj(triangles));
        PovObjectMesh_cls batched;
        batched.LoadFile(FileName(dir / "cube.obj"));
        const int faces = triangles ? 48 : 24;
        // A batch is -2, the GL primitive (4 is GL_TRIANGLES, 7 is GL_QUADS) and the number of
        // faces, so the quads give {-2, 7, 24}.
        ASSERT_EQ(Ints(batched.geometry.faceList), (std::vector<int>{-2, triangles ? 4 : 7, faces})) << label;
        PovObjectMesh_cls single;
        ASSERT_TRUE(single.ReadWavefront(FileName(dir / "cube.obj")));
        ASSERT_EQ(single.geometry.faceList.size(), static_cast<std::size_t>(faces)) << label;

        const std::vector<unsigned char> fromBatch = DrawAndRead(window, batched);
        // Asked before the second draw, so an array left enabled can only come from the batched
        // one.
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << label;
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << label;
        const std::vector<unsigned char> faceByFace = DrawAndRead(window, single);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
        EXPECT_TRUE(fromBatch == faceByFace) << label;

        // The cube covers the middle, not the corners, and three lit sides
        // show three shades: the normals reached the light.
        EXPECT_NE(window.Pixel(32, 32), (vxtest::Rgb{0, 0, 0})) << label;
        EXPECT_EQ(window.Pixel(1, 1), (vxtest::Rgb{0, 0, 0})) << label;
        // The red byte of each RGBA pixel stands for its shade; zero is the black background.
        std::set<int> shades;
        for (std::size_t i = 0; i < fromBatch.size(); i += 4)
            if (fromBatch[i] != 0) shades.insert(fromBatch[i]);
        EXPECT_GE(shades.size(), 3u) << label;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
}

TEST(MeshDrawGL, EmptyMeshLeavesTheState)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(32, 32);
    ASSERT_TRUE(window.IsReady());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    PovObjectMesh_cls mesh;
    for (const bool texture : {true, false}) {
        if (texture) glEnable(GL_TEXTURE_2D);
        else glDisable(GL_TEXTURE_2D);
        mesh.Draw(true);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, texture);
    }
    // A file whose faces name no vertex draws nothing either.
    vxtest::TempDir dir;
    WriteFileBytes(dir / "faces.obj", "f 1 2 3\nf 1 2 3 4\n");
    mesh.LoadFile(FileName(dir / "faces.obj"));
    EXPECT_TRUE(mesh.geometry.faceList.empty());
    // The loop ended with texturing off, so it is turned on again to give this draw a state it
    // could disturb.
    glEnable(GL_TEXTURE_2D);
    mesh.Draw(false);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The window was cleared to red once, before the draws, so a red centre means that none of
    // them painted there.
    EXPECT_EQ(window.Pixel(16, 16), (vxtest::Rgb{255, 0, 0}));
    glClearColor(0, 0, 0, 0);
}

// The walk hands every material switch to the owner, in file order.
class RecordingMesh : public PovObjectMesh_cls {
public:
    void ApplyMaterial(std::int32_t index) override { applied.push_back(index); }
    std::vector<std::int32_t> applied;
};

TEST(MeshDrawGL, MaterialSwitchesReachTheOwner)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(32, 32);
    ASSERT_TRUE(window.IsReady());
    vxtest::TempDir dir;
    WriteFileBytes(dir / "lib.mtl", "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 1 0\n");
    WriteFileBytes(dir / "two.obj", "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                    "usemtl b\nf 1 2 3\nusemtl a\nf 1 2 3\nusemtl nothing\nf 1 2 3\n");
    RecordingMesh mesh;
    mesh.LoadFile(FileName(dir / "two.obj"));
    mesh.Draw(true);
    // Materials are numbered in library order, a = 0 and b = 1. The unknown name still causes a
    // switch, and it arrives as index 0.
    EXPECT_EQ(Ints(mesh.applied), (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(mesh.useFileColours);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
