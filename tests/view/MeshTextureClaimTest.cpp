// A material's picture whose header claims a size its few bytes cannot hold
// is refused by the image loader before it is decoded: the mesh draws at
// once, without the picture's memory, in the material's own colour.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include <utility>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "ViewGLFixture.h"
#include "iso/PovObjectMesh.h"
#include "support/DamagedImages.h"
#include "support/RecordingPresenter.h"
#include "view/MeshMaterialTextureGL.h"

namespace {

// A grey arithmetic-coded JPEG claiming 20000 x 20000 pixels, with a comment
// that makes it `length` bytes long.
std::string ArithmeticClaim(size_t length)
{
    std::string bytes = vxtest::JpegClaiming(vxtest::EncodedJpeg(16, 16, {false, false, true}), 20000, 20000);
    const size_t comment = length - bytes.size();
    std::string segment = std::string("\xff\xfe", 2);
    segment += static_cast<char>((comment - 2) >> 8);
    segment += static_cast<char>(comment - 2);
    segment += std::string(comment - 4, 'c');
    bytes.insert(2, segment);
    return bytes;
}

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
    // A one-quad mesh whose material (green) takes the picture; drawn
    // filling the window.
    void DrawMeshOf(const std::string& stem, const std::string& picture)
    {
        vxtest::WriteFileBytes(dir / (stem + ".mtl"),
                               "newmtl picture\nKa 0 0 0\nKd 0 1 0\nKs 0 0 0\nmap_Kd " + picture + "\n");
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
        mesh.Draw(true);
        glFinish();
    }
    // The texts of the boxes told after the draw.
    static std::vector<std::string> Told()
    {
        vxtest::Ui().RunPending();
        std::vector<std::string> texts;
        for (const auto& message : vxtest::Ui().Messages()) texts.push_back(message.text.utf8_string());
        vxtest::Ui().Reset();
        return texts;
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
            // The box names the picture, its claim and why it is refused.
            const std::vector<std::string> told = Told();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(stem + c.extension + " " + vxtest::RefusalText(c, width, height) +
                                   ". The mesh is drawn without it."),
                      std::string::npos)
                << told[0];
        }
    }
}

// A sound picture larger than OpenGL takes for a texture is measured before
// it is decoded and refused, in a box naming its size and OpenGL's limit;
// the mesh is drawn in its own colour. A 17000 x 600 PNG was drawn black
// without a word, and a 49 KB progressive JPEG of 20000 x 20000 was decoded
// for 100 seconds into 2.5 GB before it was drawn black.
TEST_F(MeshTextureClaim, APictureLargerThanOpenGLTakesIsRefusedBeforeItIsDecoded)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    vxtest::Ui().Reset();
    const auto wide = static_cast<uint32_t>(largest) + 1;
    const auto limit = std::to_string(largest) + " x " + std::to_string(largest);
    const struct {
        std::string name;
        std::string bytes;
        uint32_t width, height;
    } cases[] = {
        {"wide.png", vxtest::ImageBytes(wide, 600, wxBITMAP_TYPE_PNG, 77), wide, 600},
        {"tall.png", vxtest::ImageBytes(8, wide, wxBITMAP_TYPE_PNG, 77), 8, wide},
        {"wide.jpg", vxtest::EncodedJpeg(wide, 16, {true, true, false}), wide, 16},
        // An arithmetic-coded JPEG of 773 bytes claiming 20000 x 20000 grey
        // pixels, which its decoder makes of zeros once its data end: it
        // took 50 seconds and 2.2 GB, and drew the mesh black.
        {"arithmetic.jpg", ArithmeticClaim(773), 20000, 20000},
    };
    int meshNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        vxtest::WriteFileBytes(dir / c.name, c.bytes);
        const vxtest::PeakMemoryWatch memory;
        DrawMeshOf("big" + std::to_string(++meshNumber), c.name);
        if (memory.Works()) EXPECT_LT(memory.GrowthBytes(), 100u << 20);
        EXPECT_GT(window->Pixel(32, 32)[1], 200) << "drawn in the material's green, not black";
        const std::vector<std::string> told = Told();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(c.name + " is " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                               " pixels, more than OpenGL takes for a texture (at most " + limit +
                               ", as memory allows). The mesh is drawn without it."),
                  std::string::npos)
            << told[0];
    }
    // A picture within the limit is drawn with it.
    vxtest::WriteFileBytes(dir / "small.png", vxtest::ImageBytes(64, 64, wxBITMAP_TYPE_PNG, 255));
    DrawMeshOf("small", "small.png");
    EXPECT_TRUE(Told().empty());
}

} // namespace
