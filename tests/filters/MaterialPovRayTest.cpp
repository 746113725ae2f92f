// A material's POV-Ray text as the real POV-Ray reads and renders it.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MaterialScene.h"
#include "PovPictures.h"
#include "povray/PovImageFile.h"
#include "filters/FilterWithTextureData.h"
#include "support/Df3Fixture.h"
#include "support/LimitedChild.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

using Material = FilterWithTextureData_cls;
using vxtest::FlatMaterial;
using vxtest::MaterialScene;

// 2 x 2 x 2 voxels of full density.
std::string FullDf3()
{
    return vxtest::MakeDf3Bytes(2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 255u; });
}

void ExpectNear(const vxtest::PovRayRun& run, int x, int y, vxtest::Rgb expected)
{
    const vxtest::Rgb got = run.Pixel(x, y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], 3) << "pixel " << x << "," << y << " channel " << c;
}

TEST(MaterialPovRay, MonoSphereWithNormalsInteriorAndFlagsShowsItsColour)
{
    Material material = FlatMaterial();
    material.normalPattern[0].value = 3;
    // The ridged normal calls f_ridged_mf of functions.inc, which this machine's POV-Ray lacks.
    material.normalPattern[1].value = 10;
    material.ior.value = 1.5f;
    material.dispersion.value = 1.2f;
    material.fadeDistance.value = 0.5f;
    material.subsurfaceFactor.value = 0.0f;
    material.reflectionType.value = 2;
    material.reflectionMax.value = 0.0001f;
    material.shadowOn.flag = material.radiosityOn.flag = material.reflectionOn.flag = false;
    const std::string scene = MaterialScene(material, "sphere { <0,0,0>, 0.8");
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;
    ExpectNear(run, 16, 16, {255, 255, 128});
    ExpectNear(run, 1, 1, {0, 0, 0});
}

TEST(MaterialPovRay, CheckerShowsBothColours)
{
    Material material = FlatMaterial();
    material.colorType.value = 1;
    material.mappingType.value = 1;
    material.patternType.value = 5;
    const std::string scene =
        MaterialScene(material, "box { <-1,-1,-0.5>, <1,1,0.5>", "color_map { [0 rgb 0] [1 rgb 1] }\n",
                      "color rgb<1,0,0>", "color rgb<0,0,1>");
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;
    const vxtest::Rgb left = run.Pixel(8, 8);
    const vxtest::Rgb right = run.Pixel(24, 8);
    EXPECT_NE(left, right);
    for (const vxtest::Rgb& p : {left, right})
        EXPECT_TRUE((p == vxtest::Rgb{255, 0, 0}) || (p == vxtest::Rgb{0, 0, 255})) << p[0] << "," << p[1] << "," << p[2];
}

TEST(MaterialPovRay, ImageMapAndDensityFilePigmentsRender)
{
    Material image = FlatMaterial();
    image.colorType.value = 1;
    image.mappingType.value = 2;
    image.imagePath.SetValue(wxT("tex dir/yellow.png"));
    const std::string imageScene =
        MaterialScene(image, "box { <-0.4,-0.4,0>, <0.4,0.4,0.1>", "color_map { [0 rgb 0] }\n");
    vxtest::PovRayRunOptions imageOptions;
    imageOptions.files = {{"tex dir/yellow.png", vxtest::SolidPngBytes(255, 255, 0)}};
    const vxtest::PovRayRun imageRun = vxtest::RenderWithPovRay(imageScene, imageOptions);
    ASSERT_TRUE(imageRun.Succeeded()) << imageRun.Describe() << "\n---- scene ----\n" << imageScene;
    ExpectNear(imageRun, 16, 16, {255, 255, 0});

    Material volume = FlatMaterial();
    volume.colorType.value = 1;
    volume.SetDensityFile("vol.df3");
    volume.SetDensityFileTransform("\tscale 2 translate -1");
    const std::string volumeScene = MaterialScene(volume, "box { <-0.5,-0.5,-0.5>, <0.5,0.5,0.5>",
                                                  "\tcolor_map { [0 rgb <0,0,0>] [1 rgb <0,1,0>] }\n");
    vxtest::PovRayRunOptions volumeOptions;
    volumeOptions.files = {{"vol.df3", FullDf3()}};
    const vxtest::PovRayRun volumeRun = vxtest::RenderWithPovRay(volumeScene, volumeOptions);
    ASSERT_TRUE(volumeRun.Succeeded()) << volumeRun.Describe() << "\n---- scene ----\n" << volumeScene;
    ExpectNear(volumeRun, 16, 16, {0, 255, 0});
}

// POV-Ray's subsurface transport aborts the render on a lit channel above 1,
// which an HDR or OpenEXR texel may hold: every image, with and without
// Subsurface, renders and shows its colours.
TEST(MaterialPovRay, ImageMaterialsRenderWithAndWithoutSubsurface)
{
    struct Image {
        const char* file;
        std::string bytes;
        bool keepsSubsurface; // a format whose texels stop at 1
    };
    const Image images[] = {
        {"orange.png", vxtest::SolidPngBytes(255, 128, 0), true},
        {"orange.hdr", vxtest::SolidHdrBytes(3.0f, 0.5f, 0.0f), false},
        {"orange.exr", vxtest::SolidExrBytes(3.0f, 0.5f, 0.0f), false},
    };
    std::vector<std::string> labels;
    std::vector<vxtest::PovRayJob> jobs;
    for (const Image& image : images) {
        for (const float subsurface : {0.0f, 0.5f}) {
            const std::string label = std::string(image.file) + ", subsurface " + std::to_string(subsurface);
            Material material;
            material.colorType.value = 1;
            material.mappingType.value = 2;
            material.imagePath.SetValue(image.file);
            material.ambient.value = 0.1f;
            material.diffuse.value = 0.6f;
            material.subsurfaceFactor.value = subsurface;
            EXPECT_EQ(material.GetPovFinish().find("subsurface") != std::string::npos,
                      subsurface != 0.0f && image.keepsSubsurface)
                << label;
            std::string scene = MaterialScene(material, "box { <-0.6,-0.6,0>, <0.6,0.6,0.4>", "color_map { [0 rgb 0] }\n");
            // As the program's scene header asks for it.
            scene.insert(scene.find('\n') + 1, "global_settings { subsurface { samples 4,4 } }\n");
            vxtest::PovRayJob job{scene, {}};
            job.options.width = 32;
            job.options.height = 24;
            job.options.files = {{image.file, image.bytes}};
            jobs.push_back(job);
            labels.push_back(label);
        }
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, jobs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const vxtest::PovRayRun& run = runs[i];
        ASSERT_TRUE(run.Succeeded()) << labels[i] << "\n" << run.Describe() << "\n---- scene ----\n" << jobs[i].scene;
        const vxtest::Rgb centre = run.Pixel(16, 12);
        EXPECT_GT(centre[0], centre[1]) << labels[i];
        EXPECT_GT(centre[1], centre[2]) << labels[i];
        EXPECT_EQ(run.Pixel(0, 0), (vxtest::Rgb{0, 0, 0})) << labels[i];
    }
}

TEST(MaterialPovRay, ImageNameWithAQuoteStillGivesAScene)
{
    vxtest::Ui().Reset();
    Material material = FlatMaterial();
    material.colorType.value = 1;
    material.mappingType.value = 2;
    material.imagePath.SetValue(wxT("evil\" name.png"));
    const std::string scene = MaterialScene(material, "sphere { <0,0,0>, 0.8", "color_map { [0 rgb 0] }\n");
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;
    ExpectNear(run, 16, 16, {255, 255, 128});
    EXPECT_FALSE(vxtest::Ui().Messages().empty());
}

// A picture of any format POV-Ray reads, under any name, renders as an image
// material: the scene names it by what the file is, not by its extension. A
// file POV-Ray cannot read (named by the type it claims, POV-Ray stops or
// aborts) leaves the image out, and the material renders in its mono colour.
TEST(MaterialPovRay, EveryPictureIsNamedAsPovRayReadsItOrLeftOut)
{
    const vxtest::TempDir dir;
    const std::vector<vxtest::PovPicture> pictures = vxtest::PovPictures();
    std::vector<vxtest::PovRayJob> jobs;
    std::vector<std::string> labels;
    for (const vxtest::PovPicture& picture : pictures) {
        ASSERT_FALSE(picture.bytes.empty()) << picture.name;
        const std::filesystem::path file = dir / picture.name;
        vxtest::WriteFileBytes(file, picture.bytes);
        const wxString path = wxString::FromUTF8(file.string());
        const PovImageCheck check = CheckPovImage(path);
        EXPECT_EQ(check.type, picture.type) << picture.name;
        EXPECT_EQ(check.refusal.empty(), !picture.type.empty()) << picture.name;
        Material material = FlatMaterial();
        material.colorType.value = 1;
        material.mappingType.value = 2;
        material.imagePath.SetValue(path);
        vxtest::PovRayJob job{MaterialScene(material, "box { <-1,-1,0>, <1,1,0.1>", "color_map { [0 rgb 0] }\n"), {}};
        job.options.width = job.options.height = 8;
        jobs.push_back(job);
        labels.push_back(picture.name + " in the material");
        if (picture.type.empty()) {
            // Named as the scene would have to name it, POV-Ray refuses it.
            vxtest::PovRayJob raw{"#version 3.7;\ncamera { orthographic location <0,0,-5> look_at 0 }\n"
                                  "box { <-1,-1,0>, <1,1,0.1> pigment { image_map { " +
                                      picture.triedAs + " \"" + file.string() + "\" } } finish { ambient 1 } }\n",
                                  {}};
            raw.options.width = raw.options.height = 8;
            jobs.push_back(raw);
            labels.push_back(picture.name + " as " + picture.triedAs);
        }
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 16);
    size_t run = 0;
    for (const vxtest::PovPicture& picture : pictures) {
        const vxtest::PovRayRun& material = runs[run];
        const std::string& scene = jobs[run++].scene;
        ASSERT_TRUE(material.Succeeded()) << labels[run - 1] << "\n" << material.Describe() << "\n" << scene;
        const vxtest::Rgb centre = material.Pixel(4, 4);
        if (picture.type.empty()) {
            EXPECT_EQ(scene.find("image_map"), std::string::npos) << scene;
            EXPECT_NEAR(centre[2], 128, 3) << picture.name << " shows the mono colour";
            const vxtest::PovRayRun& raw = runs[run++];
            EXPECT_FALSE(raw.Succeeded()) << labels[run - 1] << " renders: the program need not refuse it";
        } else {
            EXPECT_NE(scene.find("image_map { " + picture.type + " "), std::string::npos) << scene;
            // Grey, not the mono colour's yellow.
            EXPECT_NEAR(centre[0], centre[2], 8) << picture.name << " shows its picture";
            EXPECT_GT(centre[2], 150) << picture.name << " shows its picture";
        }
    }
}

// Every layout a TIFF reader lists, each made as a small file: the material
// takes it exactly when POV-Ray itself, naming it a TIFF, renders it and
// shows its picture (where POV-Ray aborts, stops or reads black the dialog
// refuses it); each it takes renders through a material and shows it.
TEST(MaterialPovRay, EveryTiffLayoutIsTakenExactlyWhenPovRayShowsIt)
{
    const vxtest::TempDir dir;
    // Where every instruction is dearer (an emulator, the sanitizers), every
    // fourth layout.
    const std::vector<vxtest::PovTiffLayout> every = vxtest::PovTiffLayouts();
    std::vector<vxtest::PovTiffLayout> layouts;
    for (size_t i = 0; i < every.size(); i += vxtest::RunsSlowed() ? 4 : 1) layouts.push_back(every[i]);
    std::vector<vxtest::PovRayJob> raw;
    std::vector<PovImageCheck> checks;
    for (const vxtest::PovTiffLayout& layout : layouts) {
        const std::filesystem::path file = dir / layout.Name();
        vxtest::WriteFileBytes(file, vxtest::PovTiffOf(layout));
        checks.push_back(CheckPovImage(wxString::FromUTF8(file.string())));
        vxtest::PovRayJob job{"#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                              "camera { orthographic location <0,0,-5> right <2,0,0> up <0,2,0> look_at 0 }\n"
                              "box { <-1,-1,0>, <1,1,0.1> pigment { image_map { tiff \"" +
                                  file.string() + "\" } } finish { ambient 1 diffuse 0 } }\n",
                              {}};
        job.options.width = job.options.height = 8;
        raw.push_back(job);
    }
    // POV-Ray spends most of a run this small asleep between its threads'
    // hand-overs: many run at once on few cores.
    const std::vector<vxtest::PovRayRun> rawRuns = vxtest::RenderAllWithPovRay(raw, 16);
    std::vector<vxtest::PovRayJob> materials;
    std::vector<size_t> taken;
    size_t aborted = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const vxtest::PovRayRun& run = rawRuns[i];
        aborted += run.process.signal != 0;
        // The picture fills the view: every pixel shows its light grey.
        bool shown = run.Succeeded();
        for (int y = 0; y < 8 && shown; ++y)
            for (int x = 0; x < 8 && shown; ++x) {
                const vxtest::Rgb pixel = run.Pixel(x, y);
                shown = pixel[1] > 150 && std::abs(pixel[0] - pixel[2]) < 10;
            }
        const std::string name = layouts[i].Name();
        EXPECT_EQ(checks[i].type == "tiff", shown)
            << name << ": POV-Ray " << (shown ? "shows it" : run.Succeeded() ? "renders it dark" : "does not render it")
            << (run.process.signal != 0 ? " (it aborts)" : "") << ", the material dialog "
            << (checks[i].type.empty() ? "refuses it" : "takes it");
        EXPECT_EQ(checks[i].refusal.empty(), !checks[i].type.empty()) << name;
        if (checks[i].type != "tiff") continue;
        Material material = FlatMaterial();
        material.colorType.value = 1;
        material.mappingType.value = 2;
        material.imagePath.SetValue(wxString::FromUTF8((dir / name).string()));
        vxtest::PovRayJob job{MaterialScene(material, "box { <-1,-1,0>, <1,1,0.1>", "color_map { [0 rgb 0] }\n"), {}};
        job.options.width = job.options.height = 8;
        materials.push_back(job);
        taken.push_back(i);
    }
    // The layouts hold what POV-Ray aborts on and what it shows.
    EXPECT_GT(aborted, 0u);
    EXPECT_GT(taken.size(), 10u);
    const std::vector<vxtest::PovRayRun> materialRuns = vxtest::RenderAllWithPovRay(materials, 16);
    for (size_t k = 0; k < taken.size(); ++k) {
        const vxtest::PovRayRun& run = materialRuns[k];
        const std::string name = layouts[taken[k]].Name();
        ASSERT_TRUE(run.Succeeded()) << name << " in the material\n" << run.Describe() << "\n" << materials[k].scene;
        EXPECT_NE(materials[k].scene.find("image_map { tiff "), std::string::npos) << name;
        const vxtest::Rgb centre = run.Pixel(4, 4);
        EXPECT_NEAR(centre[0], centre[2], 10) << name << " shows its picture, not the mono colour";
        EXPECT_GT(centre[1], 150) << name << " shows its picture";
    }
}

// A name the program cannot open here may be one POV-Ray finds in its own
// folder: it is named by its extension, letter case aside.
TEST(MaterialPovRay, APictureNotFoundHereGoesByItsExtension)
{
    EXPECT_TRUE(CheckPovImage(wxT("no such folder/grey.Png")).type.empty());
    EXPECT_FALSE(CheckPovImage(wxT("no such folder/grey.Png")).opened);
    EXPECT_EQ(PovImageTypeOf(wxT("no such folder/grey.Png")), "png");
    EXPECT_EQ(PovImageTypeOf(wxT("no such folder/grey.JPG")), "jpeg");
    EXPECT_EQ(PovImageTypeOf(wxT("no such folder/grey.bmp")), "bmp");
    EXPECT_EQ(PovImageTypeOf(wxT("no such folder/grey.xcf")), "");
}

// Every whole-number setting of a material (its choices and switches, as the
// item list holds them) read from a file below its list or past its end: the
// material still writes a scene POV-Ray renders (a transmit type of -1 wrote a
// pigment with no colour keyword). The colour choice is left at the mono
// colour: its list is the custom maps a project reads after the material.
TEST(MaterialPovRay, ChoicesReadOutsideTheirListsStillRender)
{
    Material probe;
    std::vector<std::string> keys;
    for (ConfItem_cls* item : probe.itemList.items)
        if (dynamic_cast<ConfItemUINT_cls*>(item) && item->GetKey() != wxT("TexColorType="))
            keys.push_back(item->GetKey().utf8_string());
    ASSERT_GE(keys.size(), 10u);
    for (const char* value : {"-1", "4096"}) {
        Material material = FlatMaterial();
        material.subsurfaceFactor.value = 0.5f;
        for (const std::string& key : keys) material.ReadConfig(wxString::FromUTF8(key + value));
        const std::string scene = MaterialScene(material, "sphere { <0,0,0>, 0.8");
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
        EXPECT_TRUE(run.Succeeded()) << "every choice " << value << ": " << run.Describe() << "\n---- scene ----\n"
                                     << scene;
    }
}

// Two objects under the grass plug-in each write its declarations: the
// second must not declare the height function again (POV-Ray refuses a
// function declared twice). The add-on's macros stand in for its file.
TEST(MaterialPovRay, TwoGrassMaterialsGiveOneScene)
{
    const double camera[3] = {0.0, -5.0, 0.0};
    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n#include \"functions.inc\"\n"
                        "camera { orthographic location <0,0,-5> look_at 0 }\n";
    for (float scale : {1.0f, 2.0f}) {
        Material material = FlatMaterial();
        material.mappingScale.value = scale;
        scene += material.GetPovGrassDeclares(camera, "rgb 1", "rgb 1", "rgb 1");
    }
    scene += "box { <-1,-1,0>, <1,1,0.1> pigment { rgb 1 } finish { ambient 1 } }\n";
    vxtest::PovRayRunOptions options;
    options.width = options.height = 8;
    options.files = {{"grasstex/grasstex.inc", "#macro gt_ground() pigment { rgb 1 } #end\n"}};
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
    EXPECT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;
}

} // namespace
