#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "ViewGLFixture.h"
#include "iso/PovObjectMesh.h"
#include "support/RecordingPresenter.h"
#include "view/MeshMaterialTextureGL.h"

namespace {

using vxtest::Rgb;

class MeshMaterialGL : public ViewGLTest {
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
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        ViewGLTest::TearDown();
        InstallMeshMaterialTextures(false);
    }

    static void ExpectMaterial(GLenum which, const float (&expected)[4], const char* label)
    {
        float got[4] = {};
        glGetMaterialfv(GL_FRONT, which, got);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << label << " " << i;
    }

    vxtest::TempDir dir;
};

TEST_F(MeshMaterialGL, ApplyBindsTheImageAndSetsColoursOnlyWhenAsked)
{
    // The program's white image, from beside the program as it runs.
    ASSERT_TRUE(std::filesystem::exists("Resource/White.png"));
    MeshMaterialList_cls list;
    list.Apply(0, true); // nothing to apply: no texture, no colours
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const float callers[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, callers);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, callers);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, callers);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7.0f);
    list.AddDefault();
    MeshMaterial_cls& material = list.materials[0];
    material.diffuse[0] = 1.0f;
    material.specular[2] = 0.25f;

    list.Apply(0, false);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    ASSERT_NE(bound, 0);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);
    unsigned char texel[8 * 8 * 3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(texel[0] + texel[1] + texel[2], 3 * 255);
    ExpectMaterial(GL_AMBIENT, callers, "kept ambient");
    ExpectMaterial(GL_DIFFUSE, callers, "kept diffuse");
    float shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 7.0f);

    list.Apply(0, true);
    // The ambient the scene's highlight layer emits: half of 2 x ambient /
    // (specular + 0.002) through the specular colour.
    float ambient[4] = {};
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    const double shownAmbient[4] = {0.25 / 0.502, 0.25 / 0.502, 0.125 / 0.252, 0.5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(ambient[i], shownAmbient[i], 1e-6) << "file ambient " << i;
    ExpectMaterial(GL_DIFFUSE, {1.0f, 0.5f, 0.5f, 0.5f}, "file diffuse");
    ExpectMaterial(GL_SPECULAR, {0.5f, 0.5f, 0.25f, 0.5f}, "file specular");
    glGetMaterialfv(GL_BACK, GL_SHININESS, &shininess);
    EXPECT_FLOAT_EQ(shininess, 20.0f);

    // Past the end, and below it, nothing changes.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, callers);
    list.Apply(1, true);
    list.Apply(-3, true);
    ExpectMaterial(GL_DIFFUSE, callers, "after a bad index");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshMaterialGL, MeshDrawsInItsOwnColoursAndTexturesWhenAsked)
{
    wxImage blue(4, 4);
    blue.SetRGB(wxRect(0, 0, 4, 4), 0, 0, 255);
    ASSERT_TRUE(blue.SaveFile((dir / "blue.png").string(), wxBITMAP_TYPE_PNG));
    vxtest::WriteFileBytes(dir / "pair.mtl", "newmtl red\nKa 0 0 0\nKd 1 0 0\nKs 0 0 0\n"
                                             "newmtl picture\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nmap_Kd blue.png\n");
    // Two quads facing the viewer: red on the left, the picture on the right.
    vxtest::WriteFileBytes(dir / "pair.obj", "mtllib pair.mtl\n"
                                             "v -1 -1 0\nv 0 -1 0\nv 0 1 0\nv -1 1 0\nv 1 -1 0\nv 1 1 0\n"
                                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                             "usemtl red\nf 1/1 2/2 3/3 4/4\n"
                                             "usemtl picture\nf 2/1 5/2 6/3 3/4\n");
    PovObjectMesh_cls mesh;
    mesh.LoadFile(wxString::FromUTF8((dir / "pair.obj").string()));
    ASSERT_EQ(mesh.materials.materials.size(), 2u);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const float none[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    const auto draw = [&](bool fileColours) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mesh.Draw(fileColours);
        glFinish();
    };

    draw(true);
    const Rgb left = window->Pixel(16, 32);
    const Rgb right = window->Pixel(48, 32);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[1] + left[2], 20);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0] + right[1], 20);

    // The caller's white: the left half white, the picture still blue.
    const float white[4] = {1, 1, 1, 1};
    const float black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    draw(false);
    const Rgb plain = window->Pixel(16, 32);
    EXPECT_GT(plain[0], 200);
    EXPECT_GT(plain[1], 200);
    EXPECT_GT(plain[2], 200);
    const Rgb picture = window->Pixel(48, 32);
    EXPECT_GT(picture[2], 200);
    EXPECT_LT(picture[0] + picture[1], 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A reloaded mesh drops its materials: their textures go with them, at once
// when a context is current, else at the next bind in a paint.
TEST_F(MeshMaterialGL, DroppedMaterialsReleaseTheirTextures)
{
    const auto boundName = [](MeshMaterialList_cls& list) {
        list.Apply(0, false);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return static_cast<GLuint>(bound);
    };

    auto withContext = std::make_unique<MeshMaterialList_cls>();
    withContext->AddDefault();
    const GLuint first = boundName(*withContext);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(glIsTexture(first));
    withContext.reset();
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(CountOrphanMeshMaterialTextures(), 0u);

    auto onReader = std::make_unique<MeshMaterialList_cls>();
    onReader->AddDefault();
    const GLuint second = boundName(*onReader);
    ASSERT_NE(second, 0u);
    std::thread([&] { onReader.reset(); }).join();
    EXPECT_EQ(CountOrphanMeshMaterialTextures(), 1u);
    EXPECT_TRUE(glIsTexture(second)) << "deleted without a current context";

    MeshMaterialList_cls next;
    next.AddDefault();
    const GLuint reused = boundName(next);
    EXPECT_EQ(CountOrphanMeshMaterialTextures(), 0u);
    // The name may come back for the new texture; otherwise it is gone.
    EXPECT_TRUE(reused == second || !glIsTexture(second));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An image format that is known by its first bytes and never decodes: each
// attempt to decode such a file is counted. Asked before every other decoder.
class DamagedImageHandler : public wxImageHandler {
public:
    static constexpr char kMagic[] = "VXDAMAGED";
    DamagedImageHandler()
    {
        SetName(wxT("damaged"));
        SetExtension(wxT("damaged"));
        SetType(static_cast<wxBitmapType>(4242));
    }
    bool LoadFile(wxImage*, wxInputStream&, bool, int) override
    {
        ++attempts;
        return false;
    }
    int attempts = 0;

protected:
    bool DoCanRead(wxInputStream& stream) override
    {
        char head[sizeof kMagic - 1] = {};
        return stream.Read(head, sizeof head).LastRead() == sizeof head &&
               std::string(head, sizeof head) == std::string(kMagic, sizeof head);
    }
};

// An OBJ of ten material groups switching between a plain material and one
// whose texture exists but does not decode: drawn again and again, the file
// is decoded once and told once, after the draw; written anew it is tried
// (and told) again; made a sound picture it is drawn.
TEST_F(MeshMaterialGL, ATextureThatDoesNotDecodeIsTriedOnceUntilItsFileChanges)
{
    auto* handler = new DamagedImageHandler;
    wxImage::InsertHandler(handler);
    struct Remove {
        ~Remove() { wxImage::RemoveHandler(wxT("damaged")); }
    } remove;
    vxtest::Ui().Reset();

    const auto texture = dir / "damaged.png";
    vxtest::WriteFileBytes(texture, std::string(DamagedImageHandler::kMagic) + "0123456");
    vxtest::WriteFileBytes(dir / "groups.mtl", "newmtl plain\nKd 1 0 0\nnewmtl pictured\nKd 1 1 1\nmap_Kd damaged.png\n");
    std::string obj = "mtllib groups.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    for (int group = 0; group < 10; ++group)
        obj += std::string("usemtl ") + (group % 2 ? "pictured" : "plain") + "\nf 1/1 2/2 3/3 4/4\n";
    vxtest::WriteFileBytes(dir / "groups.obj", obj);
    PovObjectMesh_cls mesh;
    mesh.LoadFile(wxString::FromUTF8((dir / "groups.obj").string()));
    ASSERT_EQ(mesh.materials.materials.size(), 2u);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    const auto drawTimes = [&](int draws) {
        for (int i = 0; i < draws; ++i) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            mesh.Draw(false);
        }
        glFinish();
    };
    const auto toldAbout = [&] {
        int told = 0;
        for (const auto& shown : vxtest::Ui().Messages())
            told += shown.text.Contains(wxString::FromUTF8(texture.string()));
        return told;
    };

    drawTimes(5);
    EXPECT_EQ(handler->attempts, 1) << "decoded once, not at every switch of every draw";
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << "no box inside the draw";
    vxtest::Ui().RunPending();
    EXPECT_EQ(toldAbout(), 1);
    drawTimes(3);
    vxtest::Ui().RunPending();
    EXPECT_EQ(handler->attempts, 1);
    EXPECT_EQ(toldAbout(), 1) << "told once";

    // The file written again (another length): tried again, told again.
    vxtest::WriteFileBytes(texture, std::string(DamagedImageHandler::kMagic) + "0123456789");
    drawTimes(3);
    vxtest::Ui().RunPending();
    EXPECT_EQ(handler->attempts, 2);
    EXPECT_EQ(toldAbout(), 2);

    // A sound picture under that name is drawn.
    wxImage blue(4, 4);
    blue.SetRGB(wxRect(0, 0, 4, 4), 0, 0, 255);
    ASSERT_TRUE(blue.SaveFile(texture.string(), wxBITMAP_TYPE_PNG));
    glClearColor(0, 0, 0, 1);
    drawTimes(1);
    const Rgb drawn = window->Pixel(32, 32);
    EXPECT_GT(drawn[2], 200);
    EXPECT_LT(drawn[0] + drawn[1], 20);
    vxtest::Ui().RunPending();
    EXPECT_EQ(toldAbout(), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
