// The user object's scene text: the declarations for each kind and setting,
// checked as text where the text is the point (numbers, order, escapes) and
// rendered by the real POV-Ray where the picture is (each shape stands where
// it is placed, clipping cuts the half the views cut).
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/KeyFrame.h"
#include "core/Parameter.h"
#include "core/PovNodeValues.h"
#include "filters/FilterClipping.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "filters/TexPropertyValues.h"
#include "iso/MeshMaterialText.h"
#include "objects/ObjectKinds.h"
#include "objects/PovObject.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/Df3Fixture.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/RedToBlueMap.h"
#include "support/TestEnv.h"
#include "widgets/GlobalFonts.h"

namespace {

namespace fs = std::filesystem;

// The unit box seen face on along +z, lit from the camera; blue where no
// object stands. The object is placed as the program's union places it.
std::string UserObjectScene(const std::string& objectText, const std::string& id)
{
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#include \"shapes.inc\"\n"
           "camera { orthographic location <0.5, 0.5, -5> look_at <0.5, 0.5, 0.5> right x*1 up y*1 }\n"
           "light_source { <0.5, 0.5, -20> color rgb 1 }\n"
           "background { rgb <0, 0, 1> }\n" +
           objectText + "union {\n\tPOVOBJ_" + id + "\n}\n";
}

bool IsSceneBackground(const vxtest::Rgb& pixel) { return pixel[0] < 10 && pixel[1] < 10 && pixel[2] > 245; }

class PovObjectScene : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        GetCommandHistory().Clear();
        LoadGlobalFonts(96, wxString::FromUTF8(std::string(VOXLUME_SOURCE_DIR) + "/runtime/Resource/FontList.txt"));
        folder = fs::temp_directory_path() / ("voxlume-object-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        GetCommandHistory().Clear();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    PovObject_cls& Add(uint32_t kind)
    {
        PovObjectData_cls record(&list, true, kind);
        auto& object = static_cast<PovObject_cls&>(*record.CreateFilter(-1, list));
        // Flat white, lit only by the ambient: the picture shows where it stands.
        FilterWithTextureData_cls& material = object.ObjectData().material;
        material.ambient.value = 1.0f;
        material.diffuse.value = 0.0f;
        material.specular.value = 0.0f;
        return object;
    }
    // Centred in the box at half its size (a plane lies flat through it).
    static void Place(PovObject_cls& object, double size = 0.5)
    {
        double* v = object.GetParameter()->GetValue();
        v[0] = v[1] = v[2] = 0.5;
        v[3] = v[4] = v[5] = size;
    }
    std::string Write(PovObject_cls& object, int32_t mode = 0, int32_t frame = 0)
    {
        return object.WritePov(mode, PovCameraValues(), wxT("data.df3"), frame);
    }
    std::string Id(PovObject_cls& object) { return object.GetIdSuffix().utf8_string(); }
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    FilterParamList_cls list{nullptr, 1};
    fs::path folder;
};

struct SceneTextCase {
    const char* what;
    uint32_t kind;
    std::function<void(PovObject_cls&)> setUp;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

TEST_F(PovObjectScene, EachKindAndSettingWritesItsDeclarations)
{
    const std::vector<SceneTextCase> cases = {
        {"a box at the origin", 1, nullptr,
         {"#declare POVOBJ_GEOM_@=box{\n\t<-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n"
          "\tscale<1.000000000000,1.000000000000,1.000000000000>\n"
          "\ttranslate<0.000000000000,0.000000000000,0.000000000000>\n}\n#declare POVOBJ_FINISH_@=finish{\n",
          "#declare POVOBJ_TEX_@=texture{\n",
          "#declare POVOBJ_@=\nobject {\n\tPOVOBJ_GEOM_@\n\ttexture { POVOBJ_TEX_@}\n"},
         {"intersection", "MESH_"}},
        {"a pointed cone", 3, [](PovObject_cls& o) { o.ObjectData().shapeParameter.value = 0.0f; },
         {"cone{ <0, 0, -0.5>, 0.5, <0, 0, 0.5>, 0\n"}, {" open"}},
        {"an open cylinder", 3, [](PovObject_cls& o) { o.ObjectData().open.flag = true; },
         {"cone{ <0, 0, -0.5>, 0.5, <0, 0, 0.5>, 0.5 open\n"}, {}},
        {"an arrow with the default head", 4, nullptr,
         {"\t\tcylinder { <0, 0, -0.6>, <0, 0, 0.001 >, 0.1 }\n", "\t\tcone { <0, 0, -0.001 >, 0.25, <0, 0, 0.6>, 0 }\n"},
         {}},
        {"an arrow that is all head", 4, [](PovObject_cls& o) { o.ObjectData().shapeParameter.value = 2.0f; },
         {"<0, 0, -0.599 >, 0.1 }", "cone { <0, 0, -0.601 >, 0.25"}, {}},
        {"a wired box keeps its wire thin", 6,
         [](PovObject_cls& o) {
             o.ObjectData().shapeParameter.value = 2.0f;
             double* v = o.GetParameter()->GetValue();
             v[3] = 4.0;
         },
         {"object { \nWire_Box(<-2.00000000,-0.50000000,-0.50000000>,<2.00000000,0.50000000,0.50000000>,0.006, 1)\n"},
         {"\tscale<"}},
        {"a mesh with no file brings no material", 7, nullptr,
         {"#declare MESH_@=union{};\n", "object{\n\tMESH_@\n", "\ttranslate <-0.5, -0.5, -0.5>\n"},
         {"POVOBJ_FINISH_", "POVOBJ_TEX_", "texture {", "#include"}},
        {"local mapping turns and moves the object after its photons and fogs", 2,
         [](PovObject_cls& o) {
             o.ObjectData().material.mappingCoord.value = 1;
             o.GetParameter()->GetValue()[6] = 30.0;
         },
         {"sphere{ <0, 0, 0>, 0.5\n\tscale<1.000000000000,1.000000000000,1.000000000000>\n}\n",
          "\trotate<0,0,30>\n\ttranslate<0.000000000000,0.000000000000,0.000000000000>\n\thollow\n}\n"},
         {}},
        {"clipping without a clipping entry cuts nothing, as in the views", 4,
         [](PovObject_cls& o) { o.ObjectData().useClipping.flag = true; },
         {"=intersection {\n\tobject {\n", "\t}\n\tbox {\n<-100000.000000000000,-100000.000000000000,-100000.000000000000>"
          "<100000.000000000000,100000.000000000000,100000.000000000000>\n}\n"},
         {}},
        {"clipping cuts the centred shape where the views cut the unit-cube model", 1,
         [this](PovObject_cls& o) {
             o.ObjectData().useClipping.flag = true;
             FilterClippingData_cls clip(&list, true);
             clip.target.SetValue(wxT("Object"));
             const double box[6] = {0.25, 0.0, 0.0, 1.0, 1.0, 1.0};
             clip.GetParameter()->ClearKeys(box);
             clip.CreateFilter(0, list);
         },
         {"=intersection {\n\tbox{\n\t\t<-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n\t}\n\tbox {\n"
          "<-0.250000000000,-100000.000000000000,-100000.000000000000><0.499500000000,100000.000000000000,"
          "100000.000000000000>\n}\n"},
         {}},
        {"without the offset the unit-cube model stands at 0..1 as in the views", 1,
         [](PovObject_cls& o) { o.ObjectData().meshOffset.flag = false; },
         {"\t<-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n\ttranslate <0.5, 0.5, 0.5>\n\tscale<"}, {}},
        {"a transparent object", 1,
         [](PovObject_cls& o) {
             o.ObjectData().material.transmitType.value = 1;
             o.GetParameter()->GetValue()[10] = 0.25;
         },
         {"color rgbt<"}, {}},
    };
    for (const SceneTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        PovObject_cls& object = Add(c.kind);
        if (c.setUp) c.setUp(object);
        const std::string text = Write(object);
        const std::string id = Id(object);
        for (std::string piece : c.present) {
            for (size_t at = piece.find('@'); at != std::string::npos; at = piece.find('@')) piece.replace(at, 1, id);
            EXPECT_NE(text.find(piece), std::string::npos) << "missing:\n" << piece << "\nin:\n" << text;
        }
        for (const std::string& piece : c.absent) EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
}

TEST_F(PovObjectScene, NothingIsDeclaredForAnObjectTheSceneDoesNotShow)
{
    PovObject_cls& object = Add(1);
    EXPECT_TRUE(Write(object, 1).empty()) << "the density box pass";
    object.GetData()->SetValid(false);
    EXPECT_TRUE(Write(object).empty()) << "switched off";
    object.GetData()->SetValid(true);

    FilterClippingData_cls clip(&list, true);
    clip.target.SetValue(wxT("Object"));
    const double empty[6] = {0.6, 0.0, 0.0, 0.4, 1.0, 1.0};
    clip.GetParameter()->ClearKeys(empty);
    clip.CreateFilter(0, list);
    object.ObjectData().useClipping.flag = true;
    EXPECT_TRUE(Write(object).empty()) << "clipped away";
    object.ObjectData().useClipping.flag = false;
    EXPECT_FALSE(Write(object).empty()) << "not cut by the clipping, so whole";
}

TEST_F(PovObjectScene, TheUnionsNameAnObjectOnlyWhenThisSceneDeclaredIt)
{
    PovObject_cls& shown = Add(1);
    PovObject_cls& hidden = Add(2);
    FilterClippingData_cls clip(&list, true);
    clip.target.SetValue(wxT("Object"));
    const double empty[6] = {0.6, 0.0, 0.0, 0.4, 1.0, 1.0};
    clip.GetParameter()->ClearKeys(empty);
    clip.CreateFilter(0, list);
    hidden.ObjectData().useClipping.flag = true;

    const PovNodeValues root;
    PovNodeValues child;
    child.suffix = "01";
    const std::vector<wxString> files = {wxT("a.df3"), wxT("b.df3")};
    EXPECT_FALSE(shown.IsPovObjectDeclared());
    const std::string first = list.GetPovObjectsText(root, files);
    const std::string second = list.GetPovObjectsText(child, files);
    EXPECT_NE(first.find("#declare POVOBJ_" + Id(shown) + "="), std::string::npos);
    EXPECT_EQ(second, "") << "one declaration per scene, whatever the nodes";
    EXPECT_TRUE(shown.IsPovObjectDeclared());
    EXPECT_FALSE(hidden.IsPovObjectDeclared());

    list.ClearTextCaches();
    EXPECT_FALSE(shown.IsPovObjectDeclared()) << "a new scene starts with nothing declared";
}

TEST_F(PovObjectScene, TextLinesAreStringsThatCannotEscapeTheirQuotes)
{
    PovObject_cls& object = Add(5);
    object.ObjectData().text.SetValue(wxT("say \"hi\" \\n\nC:\\temp\n#declare X=1;"));
    object.ObjectData().textFaceCamera.flag = false;
    const std::string text = Write(object);
    EXPECT_NE(text.find("\"say \\\"hi\\\" \\\\n\" 0.01, 0 scale"), std::string::npos) << text;
    EXPECT_NE(text.find("\"C:\\\\temp\""), std::string::npos) << text;
    for (const char* y : {"translate <0,", "translate <0,-1.", "translate <0,-2."})
        EXPECT_NE(text.find(y), std::string::npos) << y << "\n" << text;
    EXPECT_NE(text.find(",0.5000,0.0000>"), std::string::npos) << "three lines centre on 0.5\n" << text;
    EXPECT_NE(text.find("ttf \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\""), std::string::npos) << text;

    Place(object, 1.0);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(UserObjectScene(text, Id(object)));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
}

TEST_F(PovObjectScene, AFontNamePovRayCannotReadLeavesTheTextWithoutBlocks)
{
    vxtest::RecordingPresenter presenter;
    PovObject_cls& object = Add(5);
    object.ObjectData().textFont.SetValue(wxT("No Such Face 12"));
    ASSERT_TRUE(FindFontFile(wxT("No Such Face"), false, false).EndsWith(wxT("DejaVuSans.ttf")))
        << "a face not in the table takes the table's first";
    EXPECT_NE(Write(object).find("text { ttf"), std::string::npos);
    const PovFontFace face = ParsePovFontDescription(wxT("DejaVu Serif Bold Italic 24"));
    EXPECT_EQ(face.name, wxT("DejaVu Serif"));
    EXPECT_TRUE(face.bold);
    EXPECT_TRUE(face.italic);
    const PovFontFace plain = ParsePovFontDescription(wxT("Meiryo 24 windows-932"));
    EXPECT_EQ(plain.name, wxT("Meiryo"));
    EXPECT_FALSE(plain.bold || plain.italic);
}

TEST_F(PovObjectScene, AFogAimedAtTheObjectFillsItOnceItsMediumIsDeclared)
{
    PovObject_cls& object = Add(2);
    PovFogData_cls fogData;
    fogData.target.SetValue(object.GetFilterName());
    auto* fog = dynamic_cast<PovFog_cls*>(fogData.CreateFilter(-1, list));
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(Write(object).find("MediaFog"), std::string::npos) << "no medium declared yet";
    ASSERT_FALSE(fog->WriteMediaPov(std::string()).empty());
    const std::string text = Write(object);
    EXPECT_NE(text.find("\tinterior{\n\t\tmedia { MediaFog"), std::string::npos) << text;
    EXPECT_LT(text.find("MediaFog"), text.find("\thollow")) << text;
}

TEST_F(PovObjectScene, NumbersStayCInACommaLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    PovObject_cls& object = Add(3);
    object.ObjectData().shapeParameter.value = 0.25f;
    const std::string text = Write(object);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(text.find("<0, 0, 0.5>, 0.125\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("0,125"), std::string::npos) << text;
}

// Every simple kind rendered small: the object covers the middle of the box
// and leaves its corner, with clipping on and off, mapped globally and locally.
TEST_F(PovObjectScene, EveryShapeStandsWhereItIsPlaced)
{
    const std::string meshObj = WriteFile("square.obj", "v 0 0 0.5\nv 1 0 0.5\nv 1 1 0.5\nv 0 1 0.5\nf 1 2 3\nf 1 3 4\n");
    for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        for (bool clipping : {false, true}) {
            for (uint32_t coord : {0u, 1u}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " clipping " << clipping << " mapping " << coord);
                list.RemoveAll();
                PovObject_cls& object = Add(kind);
                Place(object, kind == 0 ? 1.0 : 0.5);
                object.ObjectData().useClipping.flag = clipping;
                object.ObjectData().material.mappingCoord.value = coord;
                object.ObjectData().text.SetValue(wxT("WWW"));
                object.ObjectData().textFaceCamera.flag = false;
                object.ObjectData().meshPath.SetValue(wxString::FromUTF8(meshObj));
                const vxtest::PovRayRun run = vxtest::RenderWithPovRay(UserObjectScene(Write(object), Id(object)));
                ASSERT_TRUE(run.Succeeded()) << run.Describe();
                if (kind != 5 && kind != 6) EXPECT_FALSE(IsSceneBackground(run.Pixel(16, 16)));
                if (kind != 0) EXPECT_TRUE(IsSceneBackground(run.Pixel(1, 1)));
            }
        }
    }
}

// A block read into an entry that is already there (as a file's lines are)
// holds its choices as a new entry does: a kind or plug-in outside its list
// declared an empty geometry POV-Ray refuses.
TEST_F(PovObjectScene, ChoicesReadIntoALivingEntryAreHeldToTheirLists)
{
    // The tree plug-in's files are not on this machine: its cases are read as text.
    const struct {
        const char* lines;
        const char* written;
    } cases[] = {
        {"PovObjectType=-1\n", nullptr},
        {"PovObjectType=9\n", nullptr},
        {"PovObjectType=8\nPovObjectPluginType=1\n", "\tobject { TREE rotate"},
        {"PovObjectPluginType=-1\nPovObjectType=8\n", "\tobject { TREE rotate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        list.RemoveAll();
        PovObject_cls& object = Add(1);
        Place(object);
        std::istringstream stream(c.lines);
        ReadFilterBlock(stream, object.GetData());
        const std::string text = Write(object);
        if (c.written) {
            EXPECT_NE(text.find(c.written), std::string::npos) << text;
            continue;
        }
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(UserObjectScene(text, Id(object)));
        EXPECT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << text;
    }
}

TEST_F(PovObjectScene, AClipBoxOverHalfTheDataShowsTheSameHalfAsTheViews)
{
    PovObject_cls& object = Add(1);
    Place(object, 1.0);
    object.ObjectData().useClipping.flag = true;
    FilterClippingData_cls clip(&list, true);
    clip.target.SetValue(wxT("Object"));
    const double half[6] = {0.0, 0.0, 0.0, 0.5, 1.0, 1.0};
    clip.GetParameter()->ClearKeys(half);
    clip.CreateFilter(0, list);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(UserObjectScene(Write(object), Id(object)));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // The views cut the model's 0..0.5 on x: the box's left half, which the
    // camera along +z shows on the left.
    EXPECT_FALSE(IsSceneBackground(run.Pixel(8, 16)));
    EXPECT_TRUE(IsSceneBackground(run.Pixel(24, 16)));
}

TEST_F(PovObjectScene, ANumberedMeshGivesEachExportedFrameItsOwnMesh)
{
    for (int frame = 0; frame < 3; ++frame) {
        // Frame f: a triangle of f + 1 units' worth of x, in a mesh2 file.
        const std::string name = "tri" + std::string(3 - std::to_string(frame).size(), '0') + std::to_string(frame);
        WriteFile(name + ".pov", "#declare Tri" + std::to_string(frame) + " = mesh2 {\n vertex_vectors { 3, <0,0,0.5>, <" +
                                     std::to_string(frame + 1) + ",0,0.5>, <0,1,0.5> }\n face_indices { 1, <0,1,2> }\n}\n");
        WriteFile(name + ".obj", "v 0 0 0.5\nv " + std::to_string(frame + 1) + " 0 0.5\nv 0 1 0.5\nf 1 2 3\n");
    }
    PovObject_cls& object = Add(7);
    Place(object, 0.25);
    for (const char* extension : {".pov", ".obj"}) {
        object.ObjectData().meshPath.SetValue(wxString::FromUTF8((folder / "tri%03d").string() + extension));
        std::vector<std::string> texts;
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message() << extension << " frame " << frame);
            const std::string text = Write(object, 0, frame);
            if (std::string(extension) == ".pov") {
                EXPECT_NE(text.find("#include \"" + (folder / ("tri00" + std::to_string(frame) + ".pov")).string() + "\""),
                          std::string::npos)
                    << text;
                EXPECT_NE(text.find("Tri" + std::to_string(frame)), std::string::npos) << text;
            } else {
                EXPECT_NE(text.find("<" + std::to_string(frame + 1) + ".000000,0.000000,0.500000>"), std::string::npos)
                    << text;
            }
            const vxtest::PovRayRun run = vxtest::RenderWithPovRay(UserObjectScene(text, Id(object)));
            ASSERT_TRUE(run.Succeeded()) << run.Describe();
            texts.push_back(text);
        }
        EXPECT_NE(texts[0], texts[1]);
        EXPECT_NE(texts[1], texts[2]);
    }
}

// An object's alpha counts only where its material transmits, alike for
// every kind: under "no transmit" an alpha of 0 stays opaque, under
// "transmit" it lets the background through, under "filtered" it lets the
// background through tinted by the red material (the blue background turns
// dark), where a transmitted colour would leave it blue.
TEST_F(PovObjectScene, EveryKindTakesItsAlphaAsItsMaterialTransmits)
{
    // The mesh's material text, as the program installs it.
    struct MeshText {
        MeshText() { InstallMeshMaterialText(true); }
        ~MeshText() { InstallMeshMaterialText(false); }
    } meshText;
    const std::string meshObj = WriteFile("square.obj", "v 0 0 0.5\nv 1 0 0.5\nv 1 1 0.5\nv 0 1 0.5\nf 1 2 3\nf 1 3 4\n");
    const char* const transmitNames[] = {"no transmit", "transmit", "filtered"};
    std::vector<vxtest::PovRayJob> jobs;
    std::vector<std::string> labels;
    std::vector<uint32_t> transmits;
    // Box, sphere, cylinder, arrow and mesh: the text and the wire box cover
    // too little of the middle, the plane all of the background.
    for (uint32_t kind : {1u, 2u, 3u, 4u, 7u}) {
        for (uint32_t transmit : {0u, 1u, 2u}) {
            list.RemoveAll();
            PovObject_cls& object = Add(kind);
            Place(object, 0.5);
            object.GetParameter()->GetValue()[PovObjectData_cls::kAlphaChannel] = 0.0;
            object.ObjectData().meshPath.SetValue(wxString::FromUTF8(meshObj));
            FilterWithTextureData_cls& material = object.ObjectData().material;
            material.transmitType.value = transmit;
            material.colorArray.values[0] = 1.0f;
            material.colorArray.values[1] = 0.0f;
            material.colorArray.values[2] = 0.0f;
            jobs.push_back({UserObjectScene(Write(object), Id(object)), {}});
            labels.push_back("kind " + std::to_string(kind) + ", " + transmitNames[transmit]);
            transmits.push_back(transmit);
        }
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 6);
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_TRUE(runs[i].Succeeded()) << labels[i] << "\n" << runs[i].Describe();
        const vxtest::Rgb pixel = runs[i].Pixel(16, 16);
        EXPECT_EQ(IsSceneBackground(pixel), transmits[i] == 1) << labels[i] << "\n" << jobs[i].scene;
        if (transmits[i] == 2) EXPECT_LT(pixel[2], 128) << labels[i] << "\n" << jobs[i].scene;
    }
}

} // namespace

// POV-Ray's subsurface transport aborts the render (an assertion in its
// diffuse term) on a lit channel that reflects nothing or more than
// everything. With Subsurface on, a diffuse amount above 1 and a pure colour
// (channels of 0), every kind renders, in its own colour, whether the colour
// is the plain one or a colour curve's pattern with a black end.
TEST_F(PovObjectScene, EveryKindRendersWithSubsurfaceABrightDiffuseAndAPureColour)
{
    struct Colouring {
        const char* what;
        uint32_t colorType;
        uint32_t mappingType;
    };
    const Colouring colourings[] = {{"plain colour", 0, 0}, {"curve on the density", 1, 0}, {"curve checker", 1, 1}};
    const std::string df3 = vxtest::MakeDf3Bytes(4, 4, 4, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 80; });
    for (uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u}) {
        for (const Colouring& colouring : colourings) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << colouring.what);
            list.RemoveAll();
            PovObject_cls& object = Add(kind);
            Place(object, kind == 0 ? 1.0 : 0.5);
            object.ObjectData().text.SetValue(wxT("WWW"));
            object.ObjectData().textFaceCamera.flag = false;
            FilterWithTextureData_cls& material = object.ObjectData().material;
            material.ambient.value = 0.1f;
            material.diffuse.value = 1.9f;
            material.subsurfaceFactor.value = 0.5f;
            material.colorArray.values[0] = 1.0f;
            material.colorArray.values[1] = 0.0f;
            material.colorArray.values[2] = 0.0f;
            material.colorType.value = colouring.colorType;
            material.mappingType.value = colouring.mappingType;
            material.patternType.value = 5; // checker
            std::string scene = UserObjectScene(Write(object), Id(object));
            const std::string plainSettings = "global_settings { assumed_gamma 1.0 }";
            scene.replace(scene.find(plainSettings), plainSettings.size(),
                          "global_settings { assumed_gamma 1.0 subsurface { samples 10, 10 } }");
            vxtest::PovRayRunOptions options;
            options.files = {{"data.df3", df3}};
            const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
            ASSERT_TRUE(run.Succeeded()) << run.Describe() << scene;
            if (kind == 5 || colouring.colorType != 0) continue;
            const vxtest::Rgb centre = run.Pixel(16, 16);
            EXPECT_GT(centre[0], 30) << "red where it is lit";
            EXPECT_LT(centre[1], centre[0] / 4);
            EXPECT_LT(centre[2], centre[0] / 4);
        }
    }
}

namespace {

// Custom map 0 from red to yellow while it lives: every colour of it is full
// red without blue, so the blue of a picture is only what an object lets
// through.
struct RedToYellowMap {
    RedToYellowMap() { vxtest::UseTwoColourMap({1.0, 0.0, 0.0, 1.0}, {1.0, 1.0, 0.0, 1.0}); }
    ~RedToYellowMap() { GetColorMapTable().SetCustomColours(nullptr); }
};

} // namespace

// A colour curve lets through what its scene text gives, and the views draw
// it so (GetShownThrough): its map's entries are plain rgb, opaque whatever
// the alpha, when laid by the density, by any pattern the material dialog
// offers or over an image; the single colours of brick, checker and hexagon
// let through what the alpha and transmit type ask, as the mono colour
// does; the aoi pattern's entries carry the transmit type's number under
// rgbt (1 lets all through; 2 doubles what lies behind and takes the
// surface's colour off it). POV-Ray reads every colour as the colour it is:
// the scene gives no warning (a fourth component under plain "rgb" was
// taken for a full filter). A plane of the red to yellow curve over the blue
// background shows its red as opaque as that, and the blue behind it as
// the pigment lets it through: "filtered" lets no blue through red and
// yellow. An image in its own colours has no transmit and is opaque.
TEST_F(PovObjectScene, EveryColourCurveLetsThroughWhatItsSceneTextGives)
{
    const RedToYellowMap map;
    // The data box the density is laid in, as the program's drawing box sets it.
    const double boxMin[3] = {0.0, 0.0, 0.0};
    const double boxMax[3] = {1.0, 1.0, 1.0};
    const double noTurn[4] = {0.0, 0.0, 0.0, 0.0};
    SetMappingBox(boxMin, boxMax, noTurn);
    struct Colouring {
        std::string what;
        uint32_t mappingType, pattern, imageColoring;
    };
    std::vector<Colouring> colourings = {{"by density", 0, 0, 0}, {"image", 2, 0, 0}, {"curve over an image", 2, 0, 1}};
    for (int pattern = 0;; ++pattern) {
        TexPropertyValues values;
        values.pattern = pattern;
        values.Hold();
        if (values.pattern != pattern) break;
        colourings.push_back({"pattern " + std::to_string(pattern), 1, static_cast<uint32_t>(pattern), 0});
    }
    ASSERT_GT(colourings.size(), 10u);
    const std::string df3 = vxtest::MakeDf3Bytes(4, 4, 4, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 80; });
    const std::string orange = vxtest::SolidPngBytes(255, 128, 0);
    struct Expected {
        std::string what;
        double opacity;
        double blue;
    };
    std::vector<vxtest::PovRayJob> jobs;
    std::vector<Expected> expected;
    for (const Colouring& colouring : colourings) {
        for (uint32_t transmit : {0u, 1u, 2u}) {
            // Half an alpha tells each transmit type from the others.
            const double alpha = 0.5;
            list.RemoveAll();
            PovObject_cls& object = Add(0);
            Place(object, 1.0);
            object.GetParameter()->GetValue()[PovObjectData_cls::kAlphaChannel] = alpha;
            FilterWithTextureData_cls& material = object.ObjectData().material;
            material.colorType.value = 1;
            material.mappingType.value = colouring.mappingType;
            material.patternType.value = colouring.pattern;
            material.imageColoring.value = colouring.imageColoring;
            material.imagePath.SetValue(wxT("orange.png"));
            material.transmitType.value = transmit;
            const bool singleColours = colouring.mappingType == 1 &&
                                       (colouring.pattern == 3 || colouring.pattern == 5 || colouring.pattern == 11);
            const bool aoi = colouring.mappingType == 1 && colouring.pattern == 1;
            double opacity = 1.0;
            double blue = 0.0;
            if (singleColours && transmit != 0) opacity = alpha;
            if (singleColours && transmit == 1) blue = 1.0 - alpha;
            if (aoi && transmit != 0) {
                opacity = 1.0 - transmit;
                blue = transmit;
            }
            const std::string what =
                colouring.what + ", transmit type " + std::to_string(transmit) + ", alpha " + std::to_string(alpha);
            const FilterWithTextureData_cls::PigmentThrough shown = object.GetShownThrough();
            EXPECT_EQ(shown.opacity, opacity) << what;
            EXPECT_NEAR(shown.behind[2], blue, 1e-6) << what;
            vxtest::PovRayJob job{UserObjectScene(Write(object), Id(object)), {}};
            job.options.files = {{"data.df3", df3}, {"orange.png", orange}};
            jobs.push_back(job);
            expected.push_back({what, opacity, blue});
        }
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 6);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        ASSERT_TRUE(runs[i].Succeeded()) << runs[i].Describe() << jobs[i].scene;
        EXPECT_EQ(runs[i].Warnings(), "") << jobs[i].scene;
        const vxtest::Rgb pixel = runs[i].Pixel(16, 16);
        // The curve's red is lit full; what lies behind is the blue alone.
        EXPECT_NEAR(pixel[0], 255.0 * std::clamp(expected[i].opacity, 0.0, 1.0), 8.0) << "red of the curve\n"
                                                                                       << jobs[i].scene;
        EXPECT_NEAR(pixel[2], 255.0 * std::clamp(expected[i].blue, 0.0, 1.0), 8.0) << "blue from behind\n"
                                                                                    << jobs[i].scene;
    }
}
