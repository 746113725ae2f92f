// A material's picture whose header claims a size its few bytes cannot hold
// is refused by the image loader before it is decoded: the mesh draws at
// once, without the picture's memory, in the material's own colour.
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "iso/PovObjectMesh.h"
#include "support/DamagedImages.h"
#include "view/MeshMaterialTextureGL.h"

namespace {

class MeshTextureClaim : public ViewGLTest {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        InstallMeshMaterialTextures(true);
        Open(64, 64);
    }
    void TearDown() override
    {
        if (!window) return;
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        ViewGLTest::TearDown();
        InstallMeshMaterialTextures(false);
    }
    vxtest::TempDir dir;
};

TEST_F(MeshTextureClaim, ADamagedPictureClaimingMorePixelsThanItHoldsIsNotDecoded)
{
    const vxtest::PeakMemoryWatch probe;
    int meshNumber = 0;
    for (const auto [width, height] : {std::pair{20000u, 20000u}, std::pair{65535u, 65535u}}) {
        for (const vxtest::ClaimingImage& c : vxtest::ImagesClaiming(width, height)) {
            SCOPED_TRACE(c.kind + " claiming " + std::to_string(width) + " x " + std::to_string(height));
            // A mesh of its own each time: a texture is loaded once per material.
            const std::string stem = "m" + std::to_string(++meshNumber);
            vxtest::WriteFileBytes(dir / (stem + c.extension), c.bytes);
            vxtest::WriteFileBytes(dir / (stem + ".mtl"),
                                   "newmtl picture\nKa 0 0 0\nKd 0 1 0\nKs 0 0 0\nmap_Kd " + stem + c.extension + "\n");
            vxtest::WriteFileBytes(dir / (stem + ".obj"), "mtllib " + stem +
                                                              ".mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                                              "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                                              "usemtl picture\nf 1/1 2/2 3/3 4/4\n");
            PovObjectMesh_cls mesh;
            mesh.LoadFile(wxString::FromUTF8((dir / (stem + ".obj")).string()));
            ASSERT_EQ(mesh.materials.materials.size(), 1u);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-1, 1, -1, 1, -10, 10);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const vxtest::PeakMemoryWatch memory;
            const auto start = std::chrono::steady_clock::now();
            mesh.Draw(true);
            glFinish();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
            if (probe.Works()) EXPECT_LT(memory.GrowthBytes(), 100u << 20);
            EXPECT_GT(window->Pixel(32, 32)[1], 200) << "drawn in the material's green";
        }
    }
}

} // namespace
