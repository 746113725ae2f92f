/*
 * Checks the scene text that a loaded mesh writes for POV-Ray, both as exact strings and by
 * rendering it. OBJ, material and image files are written into a temporary directory, loaded into
 * a mesh object and turned into declarations, which are then compared, searched or wrapped in a
 * small scene whose pixels are sampled. The fixture switches the mesh material text on before each
 * test and off after it, so the declarations depend on that shared switch. Meshes made from a
 * mesh2 source are covered too: there the declaration only wraps a mesh declared elsewhere.
 */
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include "IsoTestVolumes.h"
#include "MeshTestKit.h"
#include "iso/MarchingCube.h"
#include "iso/MeshMaterialText.h"
#include "iso/PovObjectMesh.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

using meshtest::FileName;
using vxtest::WriteFileBytes;

// Three groups of four floats: the first ends up in emission, the second in the pigment. Green
// leads in the second group (0.2, 0.6, 0.2), so a render in these colours can be told from the red
// and blue of the test files.
const float kObjectColours[12] = {0.1f, 0.1f, 0.1f, 1.0f, 0.2f, 0.6f, 0.2f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f};

// The texture bodies come from the mesh code only while it is installed, as
// in the program.
class MeshDeclare : public ::testing::Test {
protected:
    // The switch outlives a single test, so TearDown has to undo it or later tests in the same
    // process would run with the text still installed.
    void SetUp() override { InstallMeshMaterialText(true); }
    void TearDown() override { InstallMeshMaterialText(false); }

    // A mesh loaded from OBJ text, with its libraries beside it.
    std::unique_ptr<PovObjectMesh_cls> Load(const std::string& obj,
                                            const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        // The libraries and images have to be on disk before LoadFile, because the OBJ text names
        // them and the load looks for them. Each call overwrites mesh.obj and any file of the same
        // name, while other files stay until the directory goes, so a later load in the same test
        // can still find them.
        for (const auto& [name, bytes] : files) WriteFileBytes(dir / name, bytes);
        WriteFileBytes(dir / "mesh.obj", obj);
        auto mesh = std::make_unique<PovObjectMesh_cls>();
        mesh->LoadFile(FileName(dir / "mesh.obj"));
        return mesh;
    }
    // Passes an empty finish as the fifth argument; a test that needs an object finish calls
    // WriteDeclare itself.
    static std::string Declare(PovObjectMesh_cls& mesh, const std::string& name, bool fileColours = true)
    {
        std::string text;
        mesh.WriteDeclare(text, name, fileColours, kObjectColours, "", "");
        return text;
    }
    static std::string From(const std::string& text, const std::string& start)
    {
        // A missing start gives an empty string, so a comparison fails with an empty "got" instead
        // of throwing from substr.
        const std::size_t at = text.find(start);
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    // From `start` up to and with the first `stop` after it.
    static std::string Span(const std::string& text, const std::string& start, const std::string& stop)
    {
        // The search for stop begins at the start text itself, so stop must not occur inside
        // start. If stop is missing, the rest of the text is returned, which makes the mismatch
        // visible in the failure output.
        const std::string tail = From(text, start);
        const std::size_t end = tail.find(stop);
        return end == std::string::npos ? tail : tail.substr(0, end + stop.size());
    }

    vxtest::TempDir dir;
};

// A unit cube of six quads wound so that their normals point outwards. It gives no normals, so the
// ones in the expected text must be computed: a corner shared by three faces gets their evenly
// weighted sum, for example (-1,-1,-1)/sqrt(3) = -0.577 in each component.
const char kCubeObj[] = "mtllib cube.mtl\n"
                        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                        "usemtl grey\n"
                        "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// Two quads side by side facing -z: the left one in material "left", the
// right one in "right".
std::string TwoQuadsObj(const std::string& left, const std::string& right)
{
    // The quads share vertices 2 and 3 but give them different texture coordinates: vertex 2 uses
    // vt 2 on the left and vt 1 on the right. Texture indices therefore can't be taken from the
    // vertex indices. Passing the same name twice gives a mesh of one material.
    return "mtllib pair.mtl\n"
           "v -1 -1 0\nv 0 -1 0\nv 0 1 0\nv -1 1 0\nv 1 -1 0\nv 1 1 0\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "usemtl " + left + "\nf 1/1 4/4 3/3 2/2\n"
           "usemtl " + right + "\nf 2/1 3/4 6/3 5/2\n";
}

// Encodes in whichever format type names, JPEG included, and needs the wxImage handler for that
// format to be registered. With a single colour over the whole picture, interpolation and texture
// coordinates can't change what a render shows.
std::string PngBytes(unsigned char r, unsigned char g, unsigned char b, wxBitmapType type)
{
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 4, 4), r, g, b);
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST_F(MeshDeclare, ExactTexts)
{
    struct Case {
        const char* label;
        std::string got;
        std::string expected;
    };
    // Loading and writing both happen inside the lambda, so running it again under another locale
    // exercises the parsing of numbers as well as their printing.
    const auto run = [&] {
        std::vector<Case> cases;
        auto cube = Load(kCubeObj, {{"cube.mtl", "newmtl grey\nKd 0.5 0.5 0.5\n"}});
        const std::string cubeText = Declare(*cube, "cube");
        // OBJ indices start at 1 and mesh2 indices at 0, so the quad "1 4 3 2" becomes <0,3,2> and
        // <0,2,1>. Rows hold 3 vertices, 4 normals or 5 faces, and a line break follows only a
        // full row. That is why 8 vertices and 12 faces end in two tabs before the brace, while 8
        // normals end in a new line.
        cases.push_back({"cube mesh2", From(cubeText, "#declare MESH_cube=mesh2{"),
                         "#declare MESH_cube=mesh2{\n"
                         "\tvertex_vectors{\n\t\t8,\n"
                         "\t<0.000000,0.000000,0.000000>,<1.000000,0.000000,0.000000>,<1.000000,1.000000,0.000000>,\n"
                         "\t<0.000000,1.000000,0.000000>,<0.000000,0.000000,1.000000>,<1.000000,0.000000,1.000000>,\n"
                         "\t<1.000000,1.000000,1.000000>,<0.000000,1.000000,1.000000>,\t\t}\n"
                         "\tnormal_vectors{\n\t\t8,\n"
                         "\t<-0.577,-0.577,-0.577>,<0.577,-0.577,-0.577>,<0.577,0.577,-0.577>,<-0.577,0.577,-0.577>,\n"
                         "\t<-0.577,-0.577,0.577>,<0.577,-0.577,0.577>,<0.577,0.577,0.577>,<-0.577,0.577,0.577>,\n\t}\n"
                         "\tface_indices{\n\t\t12,\n"
                         "\t<0,3,2>,<0,2,1>,<4,5,6>,<4,6,7>,<0,1,5>,\n"
                         "\t<0,5,4>,<1,2,6>,<1,6,5>,<2,3,7>,<2,7,6>,\n"
                         "\t<3,0,4>,<3,4,7>,\t\t}\n"
                         "\ttexture { MESH_cube_Tex0}\n"
                         "};\n"});
        // The 9 is the length of "texture {", so the cut ends just after that brace and the text
        // must begin with the texture declaration.
        cases.push_back({"cube declares one texture", cubeText.substr(0, cubeText.find("texture {") + 9),
                         "#declare MESH_cube_Tex0=\ntexture {"});

        // Each triangle carries the material of the last usemtl, 0 before the first.
        auto two = Load("mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                        "f 1 2 3\nusemtl b\nf 1 2 3 4\nusemtl a\nf 1 3 4\nusemtl missing\nf 2 3 4\n",
                        {{"two.mtl", "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 0 1\n"}});
        const std::string twoText = Declare(*two, "two");
        // Material numbers follow the library's order, not the order of use: a is 0 and b is 1.
        // The quad in b gives two triangles marked 1, and the face under the unknown name gets 0.
        // Five faces fill one row, hence the line break before the brace.
        cases.push_back({"two materials", From(twoText, "\ttexture_list"),
                         "\ttexture_list {\n\t2,\n\ttexture { MESH_two_Tex0}\n\ttexture { MESH_two_Tex1}\n\t}\n"
                         "\tface_indices{\n\t\t5,\n"
                         "\t<0,1,2>,0,<0,1,2>,1,<0,2,3>,1,<0,2,3>,0,<1,2,3>,0,\n\t}\n"
                         "};\n"});

        auto pentagon = Load("v 0 0 0\nv 1 0 0\nv 1.5 1 0\nv 0.5 2 0\nv -0.5 1 0\nf 1 2 3 4 5\n");
        // A polygon of n corners becomes a fan of n-2 triangles around its first corner, here 5
        // corners and 3 triangles. Without a library the mesh still refers to a texture, that of
        // the default material.
        cases.push_back({"pentagon fan", From(Declare(*pentagon, "p"), "\tface_indices"),
                         "\tface_indices{\n\t\t3,\n\t<0,1,2>,<0,2,3>,<0,3,4>,\t\t}\n\ttexture { MESH_p_Tex0}\n};\n"});

        auto noFaces = Load("v 0 0 0\nv 1 0 0\nv 1 1 0\n");
        cases.push_back({"no faces", Declare(*noFaces, "e"), "#declare MESH_e=union{};\n"});
        auto lines = Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2\nf 2 3\n");
        // Two corners make no triangle, so this must end like a mesh without faces: an empty union
        // rather than a mesh2 with a face count of 0.
        cases.push_back({"faces of two corners", Declare(*lines, "l"), "#declare MESH_l=union{};\n"});
        PovObjectMesh_cls empty;
        cases.push_back({"nothing loaded", Declare(empty, "n"), "#declare MESH_n=union{};\n"});
        // A name that is no identifier cannot break out of the declaration.
        cases.push_back({"odd object name", Declare(empty, "a b;#x{"), "#declare MESH_a_b__x_=union{};\n"});

        // The default material (no mtllib) in its own colours: all 0.5, alpha 0.5.
        auto plain = Load("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
        const std::string plainText = Declare(*plain, "d");
        // POV-Ray's average mixes the two entries half and half, so a diffuse or specular amount
        // of 2 in one entry counts as 1 in the result. The fourth pigment value is transmit, 1
        // minus the alpha of 0.5.
        cases.push_back({"default material", plainText.substr(0, plainText.find("#declare MESH_d=")),
                         "#declare MESH_d_Tex0=\n"
                         "texture {\n"
                         "\taverage\n"
                         "\ttexture_map {\n"
                         "\t\t[pigment { rgbt <0.5000,0.5000,0.5000,0.5000>} finish { ambient 0 emission 0 diffuse 2 "
                         "specular 0}]\n"
                         "\t\t[pigment { rgbt <0.5000,0.5000,0.5000,0.5000>} finish { ambient 0 emission rgb "
                         "<1.9920,1.9920,1.9920> diffuse 0 specular 2 metallic roughness 0.024336 }]\n"
                         "\t}\n"
                         "}\n"});

        auto three = Load("mtllib three.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl z\nf 1 2 3\n",
                          {{"three.mtl", "newmtl x\nnewmtl y\nnewmtl z\n"}});
        const std::string threeText = Declare(*three, "t");
        // Materials that no face uses stay in the list. Dropping x and y would leave the face's
        // index 2 pointing past the end.
        cases.push_back({"three materials", From(threeText, "\ttexture_list"),
                         "\ttexture_list {\n\t3,\n\ttexture { MESH_t_Tex0}\n\ttexture { MESH_t_Tex1}\n"
                         "\ttexture { MESH_t_Tex2}\n\t}\n\tface_indices{\n\t\t1,\n\t<0,1,2>,2,\t\t}\n};\n"});

        // An image: its pigment, and transmit only for an ambient alpha below 1.
        auto image = Load(TwoQuadsObj("opaque", "glass"),
                          {{"pair.mtl", "newmtl opaque\nmap_Kd red.png\nnewmtl glass\nd 0.75\nmap_Kd red.png\n"},
                           {"red.png", PngBytes(255, 0, 0, wxBITMAP_TYPE_PNG)}});
        const std::string imageText = Declare(*image, "i");
        const std::string redPath = (dir / "red.png").string();
        // The text opens with the pigment because POV-Ray needs an identifier declared before the
        // texture that refers to it.
        cases.push_back({"opaque image pigment",
                         imageText.substr(0, imageText.find('\n') + 1),
                         "#declare MESH_i_Tex0_PIGMENT=pigment{uv_mapping image_map { png \"" + redPath +
                             "\" gamma 1.00 interpolate 2}}\n"});
        // An opacity d of 0.75 comes out as transmit 0.500, twice the missing 0.25.
        cases.push_back({"glass image pigment", Span(imageText, "#declare MESH_i_Tex1_PIGMENT", "\n"),
                         "#declare MESH_i_Tex1_PIGMENT=pigment{uv_mapping image_map { png \"" + redPath +
                             "\" gamma 1.00 interpolate 2 transmit all 0.500}}\n"});
        cases.push_back({"image texture", Span(imageText, "#declare MESH_i_Tex0=", "};\n"),
                         "#declare MESH_i_Tex0=\ntexture {\n\taverage\n\ttexture_map {\n\t\t[ MESH_i_Tex0_DIFFUSE ]\n"
                         "\t\t[ MESH_i_Tex0_AMBIENT_SPECULAR ]\n\t}\n};\n"});

        // The colour layers of an image material, from the builders themselves.
        const float colours[12] = {0.25f, 0.5f, 0.0f, 1.0f, 0.4f, 0.2f, 0.0f, 0.75f, 0.0f, 0.5f, 1.0f, 1.0f};
        // Emission is twice the ambient value divided by the specular one: 2*0.5/0.5 = 2. A
        // specular channel of 0 is raised to 0.01, which keeps the division finite and gives
        // 2*0.25/0.01 = 50; the 0.010 in the second layer is the same floor.
        cases.push_back({"ambient-specular layers",
                         MeshMaterial_cls::WriteAmbientSpecularTexture("P", colours, " F", "N"),
                         "texture {\n\tpigment {P}\n\tfinish {  F ambient 0 emission <50.000,2.000,0.000> "
                         "diffuse 0.000 specular 2.000 metallic roughness 0.024}\nN\n}\n"
                         "texture { pigment { rgbft <0.010,0.500,1.000,1.000,0.000>}}\n"});
        // Filter and transmit add up to 1 in the covering layer: a diffuse alpha of 0.75 gives 0.5
        // and 0.5, and the specular alpha of 1 above gives 1 and 0.
        cases.push_back({"diffuse layers", MeshMaterial_cls::WriteDiffuseTexture("P", colours, "", ""),
                         "texture {\n\tpigment {P}\n\tfinish { ambient 0 emission <0.000,0.000,0.000> diffuse 2.000 "
                         "specular 0.000 metallic roughness 0.000}\n}\n"
                         "texture { pigment { rgbft <0.400,0.200,0.000,0.500,0.500>}}\n"});
        const float black[12] = {0.25f, 0.5f, 0.75f, 1.0f, 0, 0, 0, 1.0f, 1, 1, 1, 1};
        // With a black diffuse colour there is nothing to divide by, so the ambient values reach
        // emission unchanged.
        cases.push_back({"black diffuse", GetPovMaterialPigmentFinish("", black, 0.5f, "", false, false),
                         "\tpigment {rgb <0.0000,0.0000,0.0000>}\n\tfinish { emission <0.2500,0.5000,0.7500> diffuse "
                         "1.000000 specular 0.000000 metallic roughness 0.500000}\n"});
        float divided[12] = {0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 0.25f, 0.5f, 1.0f, 0.6f, 0.0f, 0.8f, 1};
        // Emission is ambient divided by diffuse, channel by channel: 0.25/0.5 = 0.5, 0.5/0.25 = 2
        // and 0.75/0.5 = 1.5. FilterAlpha stays in the text as a name, so a scene using this form
        // must declare it first.
        cases.push_back({"pigment finish", GetPovMaterialPigmentFinish("  ", divided, 0.1f, " F", true, true),
                         "  \tpigment {rgbt <0.500000,0.250000,0.500000,1-1.000000*FilterAlpha>}\n"
                         "  \tfinish { emission <0.5000,2.0000,1.5000> diffuse 0.000000 specular 1.333333*FilterAlpha "
                         " metallic roughness 0.100000 F}\n"});
        std::string serialized;
        PovSerialize_cls::AppendTexture(serialized, "\t", 1, divided, 0.1f, " F", "normal{bumps}\n", true, true);
        // The expected text is built with the same function, one tab deeper, so this case checks
        // only the wrapping: the normal text follows the finish inside the texture's braces.
        cases.push_back({"serialized pigment form", serialized,
                         "\ttexture {\n" + GetPovMaterialPigmentFinish("\t", divided, 0.1f, " F", true, true) +
                             "\tnormal{bumps}\n\t}\n"});
        // The array is not const, and the division by diffuse must work on a copy, or a caller
        // that writes two materials from one array would get wrong colours the second time.
        cases.push_back({"caller's colours unchanged", divided[0] == 0.25f ? "kept" : "divided", "kept"});
        return cases;
    };
    const std::vector<Case> plain = run();
    for (const Case& c : plain) EXPECT_EQ(c.got, c.expected) << c.label;
    std::vector<Case> comma;
    // A decimal comma would be fatal in POV-Ray text, where a comma separates components: 0.5
    // printed as 0,5 reads as two numbers. The second run is compared with the first run's output,
    // so a failure here points to the locale alone.
    vxtest::WithCommaLocale([&] { comma = run(); });
    ASSERT_EQ(comma.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(comma[i].got, plain[i].got) << plain[i].label;
}

TEST_F(MeshDeclare, Mesh2SourceIsWrapped)
{
    // The name must be found behind a leading comment line, and it differs from the object name
    // passed later, so the two can't be confused.
    std::string head = "// made elsewhere\n#declare Cup_1=mesh2{\n\tvertex_vectors{\n\t\t3,\n"
                       "\t<0,0,0>,<1,0,0>,<0,1,0>\n\t}\n\tface_indices{\n\t\t1,\n\t<0,1,2>\n\t}\n}\n";
    WriteFileBytes(dir / "cup.pov", head);
    PovObjectMesh_cls mesh;
    mesh.LoadFile(FileName(dir / "cup.pov"));
    ASSERT_EQ(mesh.sourceMeshName, wxT("Cup_1"));
    const std::string text = Declare(mesh, "cup");
    // The wrapper names Cup_1 without copying its geometry, so a scene has to include the source
    // file before this declaration.
    EXPECT_EQ(From(text, "#declare MESH_cup="), "#declare MESH_cup=object{\n\tCup_1\n\ttexture { MESH_cup_Tex0}\n};\n");
    // The object's colours, whatever the flag says.
    EXPECT_NE(text.find("rgb <0.2000,0.6000,0.2000>"), std::string::npos) << text;
}

TEST_F(MeshDeclare, LongNumbersFitAndEveryRunWritesTheSameBytes)
{
    // The geometry is filled by hand, bypassing LoadFile, to reach lengths of number that the
    // small OBJ texts never produce.
    PovObjectMesh_cls mesh;
    MeshGeometry_cls& g = mesh.geometry;
    // Indices the writer prints but never follows: only the text's length counts.
    const std::int32_t big[] = {12345678, 2147483647, 99999999};
    // Each pass adds one vertex, one normal, one texture coordinate and one triangle, keeping the
    // arrays in step. The coordinates up to 1002999 are whole numbers a float holds exactly, and
    // 2147483647 is the largest 32-bit index.
    for (int i = 0; i < 3000; ++i) {
        for (float c : {-1.0e6f - i, 1.0e6f + i, -123456.789f}) g.vertices.push_back(c);
        for (float c : {-0.5f, 0.25f, 1.0f}) g.normals.push_back(c);
        g.texCoords.push_back(-1.0e6f);
        g.texCoords.push_back(1.0e6f);
        g.faceList.push_back(3);
        for (std::int32_t v : big) {
            g.vertexIndices.push_back(v);
            g.normalIndices.push_back(v);
            g.texCoordIndices.push_back(v);
        }
    }
    // WriteMesh2 is called without WriteDeclare, so the test must supply both the material the
    // texture reference needs and the declared name.
    mesh.materials.AddDefault();
    mesh.declaredName = wxT("MESH_big");
    std::string first;
    mesh.WriteMesh2(first, false, kObjectColours, "", "");
    std::string second;
    mesh.WriteMesh2(second, false, kObjectColours, "", "");
    EXPECT_EQ(first, second);
    // The float nearest to -123456.789 is -123456.7890625, which is why the printed digits end in
    // 789062.
    EXPECT_NE(first.find("\t<-1000000.000000,1000000.000000,-123456.789062>,"), std::string::npos);
    // The last vertex comes from i = 2999. Finding it directly before the closing brace and the
    // next section shows that the long rows were neither cut nor run together.
    EXPECT_NE(first.find(",<-1002999.000000,1002999.000000,-123456.789062>,\n\t}\n\tnormal_vectors{\n\t\t3000,\n"),
              std::string::npos);
    EXPECT_NE(first.find("\tuv_vectors{\n\t\t3000,\n\t<-1000000.000000,1000000.000000>,"), std::string::npos);
    for (const char* section : {"\tface_indices{\n\t\t3000,\n", "\tnormal_indices{\n\t\t3000,\n", "\tuv_indices{\n\t\t3000,\n"})
        EXPECT_NE(first.find(std::string(section) + "\t<12345678,2147483647,99999999>,"), std::string::npos) << section;
    const std::string tail = "<12345678,2147483647,99999999>,\n\t}\n\ttexture { MESH_big_Tex0}\n};\n";
    // Guards the unsigned subtraction below, which would wrap if the text were shorter than the
    // tail.
    ASSERT_GT(first.size(), tail.size());
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
}

// A scene that shows the mesh filling a 32 x 32 picture, lit from the camera.
std::string SceneAround(const std::string& declarations, const std::string& name, const std::string& include = "")
{
    // The include stands before the declarations because they may refer to names it declares. The
    // view is 2.2 units wide, so pixel 8 of 32 looks at about x = -0.5 and pixel 24 at about 0.6,
    // well inside the left and right quads. The name is pasted into an object block and may carry
    // transformations.
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n" + include +
           "camera { orthographic location <0,0,-5> look_at <0,0,0> right x*2.2 up y*2.2 }\n"
           "light_source { <0,0,-20> rgb 1 }\nbackground { rgb <0,0,0> }\n" +
           declarations + "object { " + name + " }\n";
}

// Compares channels instead of exact values, since lighting and JPEG compression shift them. The
// floor of 60 keeps near-black pixels from counting as a colour.
bool Reddish(const vxtest::Rgb& c) { return c[0] > 60 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }
bool Bluish(const vxtest::Rgb& c) { return c[2] > 60 && c[2] > 2 * c[0] && c[2] > 2 * c[1]; }

TEST_F(MeshDeclare, PovRayRendersTheMaterials)
{
    auto pair = Load(TwoQuadsObj("red", "blue"),
                     {{"pair.mtl", "newmtl red\nKa 0.2 0 0\nKd 1 0 0\nKs 0.1 0 0\n"
                                   "newmtl blue\nKa 0 0 0.2\nKd 0 0 1\nKs 0 0 0.1\n"}});
    const vxtest::PovRayRun colours = vxtest::RenderWithPovRay(SceneAround(Declare(*pair, "pair"), "MESH_pair"));
    ASSERT_TRUE(colours.Succeeded()) << colours.Describe();
    EXPECT_TRUE(Reddish(colours.Pixel(8, 16))) << colours.Pixel(8, 16)[0] << "," << colours.Pixel(8, 16)[2];
    EXPECT_TRUE(Bluish(colours.Pixel(24, 16))) << colours.Pixel(24, 16)[0] << "," << colours.Pixel(24, 16)[2];

    // The caller's colours replace the file's on both halves.
    const vxtest::PovRayRun green = vxtest::RenderWithPovRay(SceneAround(Declare(*pair, "pair", false), "MESH_pair"));
    ASSERT_TRUE(green.Succeeded()) << green.Describe();
    // The object's diffuse colour has some red and blue as well, so green is only asked to lead
    // each of them by 40.
    for (const int x : {8, 24}) {
        const vxtest::Rgb c = green.Pixel(x, 16);
        EXPECT_TRUE(c[1] > c[0] + 40 && c[1] > c[2] + 40) << x << ": " << c[0] << "," << c[1] << "," << c[2];
    }

    // PNG and JPEG images show their colour.
    WriteFileBytes(dir / "blue.png", PngBytes(0, 0, 255, wxBITMAP_TYPE_PNG));
    WriteFileBytes(dir / "red.jpg", PngBytes(255, 0, 0, wxBITMAP_TYPE_JPEG));
    // Both materials have a white Kd, so any red or blue in the picture must come from the images.
    auto images = Load(TwoQuadsObj("jpeg", "png"),
                       {{"pair.mtl", "newmtl jpeg\nKa 0.2 0.2 0.2\nKd 1 1 1\nmap_Kd red.jpg\n"
                                     "newmtl png\nKa 0.2 0.2 0.2\nKd 1 1 1\nmap_Kd blue.png\n"}});
    const std::string imageText = Declare(*images, "img");
    // POV-Ray's keyword is jpeg even though the file ends in .jpg.
    EXPECT_NE(imageText.find("image_map { jpeg \""), std::string::npos);
    const vxtest::PovRayRun pictures = vxtest::RenderWithPovRay(SceneAround(imageText, "MESH_img"));
    ASSERT_TRUE(pictures.Succeeded()) << pictures.Describe() << imageText;
    EXPECT_TRUE(Reddish(pictures.Pixel(8, 16))) << pictures.Pixel(8, 16)[0] << "," << pictures.Pixel(8, 16)[2];
    EXPECT_TRUE(Bluish(pictures.Pixel(24, 16))) << pictures.Pixel(24, 16)[0] << "," << pictures.Pixel(24, 16)[2];
}

TEST_F(MeshDeclare, PovRayParsesWhatFilesCannotBreak)
{
    // An image name holding a quote is refused (the user is told) and the
    // material is written without it; a mesh of one material has no texture list.
    vxtest::Ui().Reset();
    // Written out, the quote would end the string in image_map early. The image does exist and is
    // blue while Kd is red, so a red pixel shows that it was left out because of its name.
    auto quoted = Load(TwoQuadsObj("q", "q"), {{"pair.mtl", "newmtl q\nKa 0 0 0\nKd 1 0 0\nKs 0 0 0\nmap_Kd a\"b.png\n"},
                                               {"a\"b.png", PngBytes(0, 0, 255, wxBITMAP_TYPE_PNG)}});
    const std::string text = Declare(*quoted, "q");
    EXPECT_EQ(text.find("image_map"), std::string::npos);
    EXPECT_EQ(text.find("texture_list"), std::string::npos);
    // Counted after both load and write: two faces use the material, yet the user hears of it
    // once.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(SceneAround(text, "MESH_q"));
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << text;
    EXPECT_TRUE(Reddish(run.Pixel(8, 16))) << run.Pixel(8, 16)[0] << "," << run.Pixel(8, 16)[1];

    // An image of no type POV-Ray knows is left out without a message.
    vxtest::Ui().Reset();
    auto odd = Load(TwoQuadsObj("o", "o"),
                    {{"pair.mtl", "newmtl o\nKd 1 0 0\nmap_Kd picture.xyz\n"}, {"picture.xyz", "not read"}});
    const std::string oddText = Declare(*odd, "o");
    EXPECT_EQ(oddText.find("image_map"), std::string::npos);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    EXPECT_TRUE(vxtest::RenderWithPovRay(SceneAround(oddText, "MESH_o")).Succeeded());

    // The empty union keeps a scene valid.
    PovObjectMesh_cls empty;
    // Only the black background may show, since the union contributes nothing to the picture.
    const vxtest::PovRayRun none = vxtest::RenderWithPovRay(SceneAround(Declare(empty, "n"), "MESH_n"));
    ASSERT_TRUE(none.Succeeded()) << none.Describe();
    EXPECT_EQ(none.Pixel(16, 16), (vxtest::Rgb{0, 0, 0}));
}

// POV-Ray refuses a whole scene for an image it cannot open: a material
// whose image is not there, at load or any more when the scene is written,
// renders in its colours, and the load tells which image was not found.
// Under an object finish that scatters light below the surface, materials of
// pure colours (channels of 0) and images render, each in its colour:
// POV-Ray's subsurface transport aborts on a lit channel of 0 or a diffuse
// amount above 1.
TEST_F(MeshDeclare, MaterialsUnderASubsurfaceFinishRenderInTheirColours)
{
    const std::string finish = "\tambient rgb 0.1*<1,1,1>\n\tspecular 0.3\n\troughness 0.05\n\tdiffuse 0.7,0.2\n"
                               "\tsubsurface { translucency <1,0.8,0.6>*0.9}\n";
    WriteFileBytes(dir / "red.png", PngBytes(255, 0, 0, wxBITMAP_TYPE_PNG));
    WriteFileBytes(dir / "blue.png", PngBytes(0, 0, 255, wxBITMAP_TYPE_PNG));
    struct Case {
        const char* what;
        const char* library;
    };
    const Case cases[] = {
        {"colours", "newmtl red\nKa 0.2 0 0\nKd 1 0 0\nKs 0.1 0 0\nnewmtl blue\nKa 0 0 0.2\nKd 0 0 1\nKs 0 0 0.1\n"},
        {"images", "newmtl red\nKa 0.2 0.2 0.2\nKd 1 1 1\nmap_Kd red.png\n"
                   "newmtl blue\nKa 0.2 0.2 0.2\nKd 1 1 1\nmap_Kd blue.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = Load(TwoQuadsObj("red", "blue"), {{"pair.mtl", c.library}});
        // The finish goes straight to WriteDeclare because Declare passes none. The scene is
        // spelled out as well, since SceneAround's global settings have no subsurface block.
        std::string text;
        mesh->WriteDeclare(text, "sss", true, kObjectColours, finish, "");
        // An image keeps its layers and loses the subsurface block instead.
        if (text.find("subsurface") != std::string::npos) EXPECT_EQ(text.find("diffuse 2"), std::string::npos) << text;
        // Lit from aside, as a scene's lamp lights a mesh.
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(
            "#version 3.7;\nglobal_settings { assumed_gamma 1.0 subsurface { samples 20,20 } }\n"
            "camera { orthographic location <0,0,-5> look_at <0,0,0> right x*2.2 up y*2.2 }\n"
            "light_source { <6,8,-20> rgb 1 }\nbackground { rgb <0,0,0> }\n" +
            text + "object { MESH_sss }\n");
        ASSERT_TRUE(run.Succeeded()) << run.Describe() << text;
        EXPECT_TRUE(Reddish(run.Pixel(8, 16))) << run.Pixel(8, 16)[0] << "," << run.Pixel(8, 16)[2];
        EXPECT_TRUE(Bluish(run.Pixel(24, 16))) << run.Pixel(24, 16)[0] << "," << run.Pixel(24, 16)[2];
    }
}

TEST_F(MeshDeclare, AMaterialWhoseImageIsNotThereRendersInItsColours)
{
    struct Case {
        const char* what;
        bool thereAtLoad;
    };
    for (const Case c : {Case{"never there", false}, Case{"removed after the load", true}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> files = {
            {"pair.mtl", "newmtl red\nKa 0 0 0\nKd 1 0 0\nKs 0 0 0\nmap_Kd gone.png\n"}};
        // The image is blue and Kd is red, so a render that still used the image would fail the
        // pixel check below.
        if (c.thereAtLoad) files.push_back({"gone.png", PngBytes(0, 0, 255, wxBITMAP_TYPE_PNG)});
        auto mesh = Load(TwoQuadsObj("red", "red"), files);
        const wxString told = mesh->TakeLoadMessage();
        // The message must name the image exactly when it was absent at load; an image removed
        // later gives no message here.
        EXPECT_EQ(told.Find(wxT("gone.png")) != wxNOT_FOUND, !c.thereAtLoad) << told;
        // Loading the same file into the same object again must not repeat the message, even where
        // the image is still absent.
        mesh->LoadFile(FileName(dir / "mesh.obj"));
        EXPECT_TRUE(mesh->TakeLoadMessage().empty()) << "told once";
        // Removed before the text is written, so the writer has to check the disk again instead of
        // relying on what the load found. Where the file never existed, remove just returns false.
        std::filesystem::remove(dir / "gone.png");

        const std::string text = Declare(*mesh, "m");
        EXPECT_EQ(text.find("gone.png"), std::string::npos) << text;
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(SceneAround(text, "MESH_m"));
        ASSERT_TRUE(run.Succeeded()) << run.Describe() << text;
        EXPECT_TRUE(Reddish(run.Pixel(8, 16))) << run.Pixel(8, 16)[0] << "," << run.Pixel(8, 16)[2];
    }
}

TEST_F(MeshDeclare, WrapperShowsTheIsosurfaceSilhouette)
{
    MarchingCube_cls cubes;
    // The centre lies off the grid points and differs along each axis, while the radius of 9
    // leaves a margin inside the 24 voxels, so the surface closes within the volume.
    isotest::Volume ball = isotest::Ball(24, 11.7, 12.2, 11.9, 9.0);
    cubes.level = 0.5f;
    ASSERT_TRUE(cubes.Build(ball.voxels.data(), ball.nx, ball.ny, ball.nz, false, true, false, true, true));
    ASSERT_TRUE(cubes.SaveMesh2File((dir / "ball.pov").string(), "7", "0", true));
    // The saved text is handed to the renderer as ball.inc because the wrapper only names the mesh
    // and POV-Ray must read its definition first.
    const std::string file = vxtest::ReadFileBytes(dir / "ball.pov");
    PovObjectMesh_cls mesh;
    mesh.LoadFile(FileName(dir / "ball.pov"));
    ASSERT_FALSE(mesh.sourceMeshName.empty());
    const std::string text = Declare(mesh, "ball", false);
    vxtest::PovRayRunOptions options;
    options.files.push_back({"ball.inc", file});
    const vxtest::PovRayRun run =
        vxtest::RenderWithPovRay(SceneAround(text, "MESH_ball translate -0.5", "#include \"ball.inc\"\n"), options);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // The ball (radius 9 of 24 around the middle of a unit box) covers the
    // centre and leaves the corners.
    const vxtest::Rgb centre = run.Pixel(16, 16);
    // The mesh sits in a unit box, and translate -0.5 centres it on the view axis. Its radius is
    // 9/24 = 0.375 units, about 5 pixels at 32 pixels to 2.2 units, so pixel 16 hits it and the
    // corners miss. Green leading shows that the object's colours were applied.
    EXPECT_TRUE(centre[1] > centre[0] + 40) << centre[0] << "," << centre[1];
    EXPECT_EQ(run.Pixel(1, 1), (vxtest::Rgb{0, 0, 0}));
    EXPECT_EQ(run.Pixel(30, 30), (vxtest::Rgb{0, 0, 0}));
}

} // namespace
