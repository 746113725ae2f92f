// A material's POV-Ray text as the real POV-Ray reads and renders it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "MaterialScene.h"
#include "core/ImageDecode.h"
#include "PovPictures.h"
#include "povray/PovImageFile.h"
#include "filters/FilterWithTextureData.h"
#include "support/Df3Fixture.h"
#include "support/LimitedChild.h"
#include "support/PovRayCheck.h"
#include "support/AlphaPictures.h"
#include "support/RecordingPresenter.h"
#include "support/SoundImages.h"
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

// The TIFF layouts of the table below: those of PovTiffLayouts one pixel
// wide (where a reader's rounding of narrow samples differs), and libtiff's
// writers' own (SoundImages.h): every form it writes uncompressed, in one
// strip and in tiles of 16 x 16, pixel by pixel and plane by plane, in one
// orientation; and in every other coding it was built with, the first two
// forms it writes in the coding of RGB, grey, RGBA and YCbCr of 8 bits,
// grey of 16 and 1 bits and LogLuv, in strips of 8 rows and in tiles.
struct TableTiff {
    std::string name;
    std::string bytes;
};

std::vector<TableTiff> TiffTable()
{
    std::vector<TableTiff> table;
    for (const vxtest::PovTiffLayout& layout : vxtest::PovTiffLayouts())
        if (layout.width == 1) table.push_back({layout.Name(), vxtest::PovTiffOf(layout)});
    const std::vector<vxtest::TiffLayout> layouts = vxtest::TiffLayouts();
    std::set<std::string> seen;
    const auto add = [&](const vxtest::TiffLayout& layout, bool tiles) {
        // One orientation of each.
        const std::string kind = layout.form + "|" + std::to_string(layout.compression) + "|" + std::to_string(tiles) +
                                 "|" + std::to_string(layout.planar);
        if (seen.count(kind)) return false;
        std::string bytes = vxtest::WriteTiffLayout(layout);
        if (bytes.empty()) return false;
        seen.insert(kind);
        table.push_back({layout.Name() + ".tif", std::move(bytes)});
        return true;
    };
    for (const vxtest::TiffLayout& layout : layouts) {
        if (layout.compression != COMPRESSION_NONE || layout.fillOrder != FILLORDER_MSB2LSB) continue;
        const bool tiles = layout.tileWidth == 16 && layout.tileLength == 16;
        if (tiles || (layout.tileWidth == 0 && layout.rowsPerStrip == 0)) add(layout, tiles);
    }
    const std::vector<std::string> forms = {"RGB 8 bits",   "grey 8 bits", "RGBA 8 bits",    "YCbCr 8 bits in blocks of 2 x 2",
                                            "grey 16 bits", "grey 1 bits", "LogLuv 32 bits"};
    std::map<uint16_t, std::set<std::string>> formsOf;
    for (const std::string& form : forms)
        for (const vxtest::TiffLayout& layout : layouts) {
            if (layout.compression == COMPRESSION_NONE || layout.form != form || layout.predictor != PREDICTOR_NONE ||
                layout.planar != PLANARCONFIG_CONTIG || layout.fillOrder != FILLORDER_MSB2LSB)
                continue;
            const bool tiles = layout.tileWidth == 16 && layout.tileLength == 16;
            if (!tiles && !(layout.tileWidth == 0 && layout.rowsPerStrip == 8)) continue;
            std::set<std::string>& taken = formsOf[layout.compression];
            if (!taken.count(form) && taken.size() >= 2) continue;
            if (add(layout, tiles)) taken.insert(form);
        }
    return table;
}

// An orthographic view of the picture alone, a texel a pixel, on a surface
// of one side over black (or over white, `background` 1).
// Its samples taken as they are (gamma 1), as a material writes it.
std::string PictureScene(const std::filesystem::path& file, const std::string& type = "tiff", int background = 0)
{
    return "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
           "camera { orthographic location <0,0,-5> right <2,0,0> up <0,2,0> look_at 0 }\n"
           "background { rgb " + std::to_string(background) + " }\n"
           "polygon { 5, <-1,-1>, <1,-1>, <1,1>, <-1,1>, <-1,-1>\n"
           "\tpigment { image_map { " + type + " \"" +
           file.string() + "\" gamma 1 once } scale 2 translate <-1,-1,0> }\n\tfinish { ambient 1 diffuse 0 } }\n";
}

// The first pixel whose colour differs from the picture's by more than the
// rounding of a sample, as text; empty when none does. POV-Ray takes a
// TIFF's colours as already multiplied by their alpha (as libtiff's picture
// reader gives most): over black a texel shows its colour, a transparent
// one black. A texel whose colour exceeds its alpha is no such colour (the
// tables' random samples make many) and shows anything.
std::string FirstWrongPixel(const vxtest::PovRayRun& run, const vxtest::RgbaPicture& picture)
{
    if (!run.Succeeded()) return "no render";
    if (!picture.read) return "libtiff's own reader does not read it";
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint8_t* texel = &picture.rgba[(uint64_t{y} * picture.width + x) * 4];
            const uint8_t alpha = texel[3];
            if (alpha != 0 && std::max({texel[0], texel[1], texel[2]}) > alpha) continue;
            const vxtest::Rgb got = run.Pixel(static_cast<int>(x), static_cast<int>(y));
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[c] - (alpha == 0 ? 0 : texel[c])) > 3)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(got[0]) +
                           " " + std::to_string(got[1]) + " " + std::to_string(got[2]) + ", the picture's " +
                           std::to_string(texel[0]) + " " + std::to_string(texel[1]) + " " + std::to_string(texel[2]) +
                           " at alpha " + std::to_string(alpha);
        }
    return {};
}

// The first pixel of POV-Ray's render that differs from the picture the
// view shows (the program's own decoder), as text; empty when none does.
// Pixels of partial alpha are left out: over black a transparent texel
// shows black.
std::string FirstPixelOtherThanShown(const vxtest::PovRayRun& run, const std::string& bytes)
{
    if (!run.Succeeded()) return "no render";
    DecodedImage image;
    if (DecodeImage(bytes, ImageFormat::Any, &image).verdict != ImageVerdict::Decoded) return "the view shows none";
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint64_t p = uint64_t{y} * image.width + x;
            const int alpha = image.alpha ? image.alpha[p] : 255;
            if (alpha != 0 && alpha != 255) continue;
            const vxtest::Rgb got = run.Pixel(static_cast<int>(x), static_cast<int>(y));
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[c] - (alpha == 0 ? 0 : image.rgb[p * 3 + c])) > 3)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " renders " + std::to_string(got[0]) +
                           " " + std::to_string(got[1]) + " " + std::to_string(got[2]) + ", the view shows " +
                           std::to_string(image.rgb[p * 3]) + " " + std::to_string(image.rgb[p * 3 + 1]) + " " +
                           std::to_string(image.rgb[p * 3 + 2]);
        }
    return {};
}

// Why the dialog refuses a TIFF that the table below cannot judge by
// libtiff's reader over black, which lays it as POV-Ray does: a quarter
// turn, which neither makes, and transparency POV-Ray renders otherwise
// than meant (a fourth sample of no meaning taken for alpha, a grey
// picture's alpha). The tests above render each of these; empty for the
// others.
std::string RefusedBeyondTheTable(const vxtest::TiffTags& tags, uint32_t width, uint32_t height)
{
    if (tags.orientation >= ORIENTATION_LEFTTOP && tags.orientation <= ORIENTATION_LEFTBOT && width != height)
        return "it is meant turned a quarter";
    const int colours = tags.photometric == PHOTOMETRIC_RGB ? 3 : tags.photometric <= PHOTOMETRIC_MINISBLACK ? 1 : 0;
    if (colours == 0 || tags.samples <= colours) return {};
    const bool alpha = tags.extraSample == EXTRASAMPLE_ASSOCALPHA || tags.extraSample == EXTRASAMPLE_UNASSALPHA;
    if (colours == 3 && !alpha) return "its fourth sample is no alpha";
    if (colours == 1 && alpha && !(tags.bits == 8 && tags.extraSample == EXTRASAMPLE_ASSOCALPHA))
        return "it is grey with an alpha POV-Ray blends otherwise than meant";
    return {};
}

// A table of TIFFs made by libtiff's writers (and by hand, for the
// narrowest ones): the material takes each exactly when POV-Ray itself,
// naming it a TIFF, shows its picture: every pixel the colour libtiff's own
// reader gives, the same in two renders (where POV-Ray aborts, stops, or
// renders black or the stripes a buffer it never filled holds, the dialog
// refuses it, saying why), and it is no TIFF that RefusedBeyondTheTable
// names. Each picture it takes renders through a material as the same
// picture stored plainly does.
TEST(MaterialPovRay, EveryTiffLayoutIsTakenExactlyWhenPovRayShowsIt)
{
    const vxtest::TempDir dir;
    // Where every instruction is dearer (an emulator, the sanitizers), every
    // fourth layout.
    const std::vector<TableTiff> every = TiffTable();
    std::vector<TableTiff> layouts;
    for (size_t i = 0; i < every.size(); i += vxtest::RunsSlowed() ? 4 : 1) layouts.push_back(every[i]);
    std::vector<vxtest::RgbaPicture> pictures;
    std::vector<PovImageCheck> checks;
    std::vector<vxtest::PovRayJob> raw;
    for (const TableTiff& layout : layouts) {
        const std::filesystem::path file = dir / layout.name;
        vxtest::WriteFileBytes(file, layout.bytes);
        checks.push_back(CheckPovImage(wxString::FromUTF8(file.string())));
        pictures.push_back(vxtest::LibtiffPicture(layout.bytes));
        vxtest::PovRayJob job{PictureScene(file), {}};
        job.options.width = static_cast<int>(std::max<uint32_t>(pictures.back().width, 1));
        job.options.height = static_cast<int>(std::max<uint32_t>(pictures.back().height, 1));
        raw.push_back(job);
    }
    // POV-Ray spends most of a run this small asleep between its threads'
    // hand-overs: many run at once on few cores.
    const std::vector<vxtest::PovRayRun> firstRuns = vxtest::RenderAllWithPovRay(raw, 16);
    // A buffer POV-Ray never filled may hold the right colours by chance in
    // one run: each that shows them is rendered again.
    std::vector<size_t> again;
    std::vector<vxtest::PovRayJob> againJobs;
    for (size_t i = 0; i < layouts.size(); ++i)
        if (FirstWrongPixel(firstRuns[i], pictures[i]).empty()) {
            again.push_back(i);
            againJobs.push_back(raw[i]);
        }
    const std::vector<vxtest::PovRayRun> secondRuns = vxtest::RenderAllWithPovRay(againJobs, 16);
    std::vector<std::string> wrong(layouts.size());
    for (size_t i = 0; i < layouts.size(); ++i) wrong[i] = FirstWrongPixel(firstRuns[i], pictures[i]);
    for (size_t k = 0; k < again.size(); ++k)
        if (secondRuns[k].rgb != firstRuns[again[k]].rgb)
            wrong[again[k]] = "a second render shows other pixels: " + FirstWrongPixel(secondRuns[k], pictures[again[k]]);
    size_t aborted = 0, black = 0, taken = 0, beyond = 0;
    std::map<std::string, size_t> firstOfPicture; // a taken layout of each picture
    for (size_t i = 0; i < layouts.size(); ++i) {
        const vxtest::PovRayRun& run = firstRuns[i];
        aborted += run.process.signal != 0;
        black += run.Succeeded() && !wrong[i].empty() && pictures[i].read;
        // libtiff's reader, which POV-Ray reads with, lays some tiles askew
        // (support/SoundImages.h): tiles shown are as the view shows them too.
        if (wrong[i].empty() && layouts[i].name.find("tiles") != std::string::npos)
            wrong[i] = FirstPixelOtherThanShown(run, layouts[i].bytes);
        const std::string refusedBeyond =
            RefusedBeyondTheTable(vxtest::TiffTagsOf(layouts[i].bytes), pictures[i].width, pictures[i].height);
        if (wrong[i].empty() && !refusedBeyond.empty()) {
            wrong[i] = refusedBeyond;
            ++beyond;
        }
        const bool shown = wrong[i].empty();
        EXPECT_EQ(checks[i].type == "tiff", shown)
            << layouts[i].name << ": POV-Ray " << (shown ? "shows it" : "does not show it: " + wrong[i])
            << (run.process.signal != 0 ? " (it aborts)" : "") << "; the material dialog "
            << (checks[i].type.empty() ? "refuses it: " + checks[i].refusal.utf8_string() : "takes it");
        EXPECT_EQ(checks[i].refusal.empty(), !checks[i].type.empty()) << layouts[i].name;
        if (checks[i].type != "tiff" || !shown) continue;
        ++taken;
        firstOfPicture.emplace(std::string(pictures[i].rgba.begin(), pictures[i].rgba.end()) + "|" +
                                   std::to_string(pictures[i].width),
                               i);
    }
    // The table holds what POV-Ray aborts on, what it renders wrong and what
    // it shows.
    EXPECT_GT(aborted, 0u);
    EXPECT_GT(black, 0u);
    EXPECT_GT(beyond, 0u);
    EXPECT_GT(taken, 10u);
    RecordProperty("layouts", static_cast<int>(layouts.size()));
    RecordProperty("taken", static_cast<int>(taken));

    // Each picture through a material, from a layout the dialog took and
    // from the plain file of the same picture.
    std::vector<vxtest::PovRayJob> materials;
    std::vector<size_t> materialOf;
    for (const auto& [picture, i] : firstOfPicture) {
        const std::filesystem::path plain = dir / ("plain " + std::to_string(i) + ".tif");
        vxtest::WriteFileBytes(plain, vxtest::AssociatedRgbaTiff(pictures[i]));
        for (const std::filesystem::path& file : {dir / layouts[i].name, plain}) {
            Material material = FlatMaterial();
            material.colorType.value = 1;
            material.mappingType.value = 2;
            material.imagePath.SetValue(wxString::FromUTF8(file.string()));
            vxtest::PovRayJob job{MaterialScene(material, "box { <-1,-1,0>, <1,1,0.1>", "color_map { [0 rgb 0] }\n"), {}};
            job.options.width = job.options.height = 16;
            materials.push_back(job);
        }
        materialOf.push_back(i);
    }
    const std::vector<vxtest::PovRayRun> materialRuns = vxtest::RenderAllWithPovRay(materials, 16);
    for (size_t k = 0; k < materialOf.size(); ++k) {
        const std::string& name = layouts[materialOf[k]].name;
        const vxtest::PovRayRun& run = materialRuns[2 * k];
        const vxtest::PovRayRun& plain = materialRuns[2 * k + 1];
        ASSERT_TRUE(run.Succeeded()) << name << " in the material\n" << run.Describe() << "\n" << materials[2 * k].scene;
        ASSERT_TRUE(plain.Succeeded()) << name << " stored plainly\n" << plain.Describe();
        EXPECT_NE(materials[2 * k].scene.find("image_map { tiff "), std::string::npos) << name;
        EXPECT_NE(materials[2 * k + 1].scene.find("image_map { tiff "), std::string::npos) << name << " stored plainly";
        int differing = 0;
        for (size_t b = 0; b < run.rgb.size(); ++b) differing += std::abs(run.rgb[b] - plain.rgb[b]) > 3;
        EXPECT_EQ(differing, 0) << name << " renders through a material otherwise than stored plainly";
    }
}

// Each BMP the material dialog takes renders in POV-Ray as the view shows
// it: every header and depth, stored from the bottom or the top, and run
// lengths that paint every pixel or leave some out (ended rows, jumps, the
// picture ended early or on its last row).
TEST(MaterialPovRay, EveryBmpTakenRendersAsTheViewShowsIt)
{
    std::vector<vxtest::BmpFile> table;
    for (vxtest::BmpFile& file : vxtest::SoundBmps()) {
        const bool header = file.name.rfind("12-byte", 0) == 0 || file.name.rfind("40-byte", 0) == 0 ||
                            file.name.rfind("124-byte", 0) == 0;
        if (file.picture.width == 45 && (header || file.name.rfind("run lengths", 0) == 0)) table.push_back(std::move(file));
    }
    const vxtest::TempDir dir;
    std::vector<PovImageCheck> checks;
    std::vector<vxtest::PovRayJob> jobs;
    for (const vxtest::BmpFile& file : table) {
        const std::filesystem::path path = dir / (std::to_string(jobs.size()) + ".bmp");
        vxtest::WriteFileBytes(path, file.bytes);
        checks.push_back(CheckPovImage(wxString::FromUTF8(path.string())));
        vxtest::PovRayJob job{PictureScene(path, "bmp"), {}};
        job.options.width = static_cast<int>(file.picture.width);
        job.options.height = static_cast<int>(file.picture.height);
        jobs.push_back(job);
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 16);
    size_t taken = 0, refused = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(checks[i].refusal.empty(), !checks[i].type.empty()) << table[i].name;
        if (checks[i].type.empty()) {
            ++refused;
            continue;
        }
        ++taken;
        const std::string wrong = FirstPixelOtherThanShown(runs[i], table[i].bytes);
        EXPECT_TRUE(wrong.empty()) << table[i].name << " is taken by the material dialog, and POV-Ray renders it "
                                   << "otherwise than the view shows it: " << wrong;
    }
    EXPECT_GT(taken, 8u);
    EXPECT_GT(refused, 8u);
}

// A name the program cannot open here may be one POV-Ray finds in its own
// folder: it is named by its extension, letter case aside.
// Each TIFF the material dialog takes renders in POV-Ray as the view shows
// it: pictures whose tiles the right edge clips (or not), in forms
// libtiff's picture reader, which POV-Ray reads with, lays askew there
// (16-bit grey, grey and alpha) and in forms it lays straight; and palette
// pictures in every orientation, which POV-Ray reads as stored.
TEST(MaterialPovRay, EveryTiffTakenRendersAsTheViewShowsIt)
{
    std::map<std::string, vxtest::TiffLayout> forms;
    for (const vxtest::TiffLayout& layout : vxtest::TiffLayouts()) forms.emplace(layout.form, layout);
    std::vector<vxtest::TiffLayout> table;
    for (const char* form : {"grey 16 bits", "grey and alpha 8 bits", "RGB 16 bits", "RGB 8 bits"})
        for (const auto& [tileWidth, tileLength] : {std::pair{32u, 16u}, std::pair{48u, 16u}})
            for (const uint16_t coding : {COMPRESSION_NONE, COMPRESSION_LZW})
                for (const auto& [width, height] : {std::pair{45u, 31u}, std::pair{64u, 31u}}) {
                    vxtest::TiffLayout layout = forms.at(form);
                    layout.compression = coding, layout.orientation = ORIENTATION_TOPLEFT;
                    layout.tileWidth = tileWidth, layout.tileLength = tileLength;
                    layout.width = width, layout.height = height;
                    table.push_back(layout);
                }
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        vxtest::TiffLayout layout = forms.at("palette 8 bits");
        layout.orientation = orientation, layout.rowsPerStrip = 8;
        table.push_back(layout);
    }
    const vxtest::TempDir dir;
    std::vector<std::string> bytes;
    std::vector<PovImageCheck> checks;
    std::vector<vxtest::PovRayJob> jobs;
    for (const vxtest::TiffLayout& layout : table) {
        bytes.push_back(vxtest::WriteTiffLayout(layout));
        ASSERT_FALSE(bytes.back().empty()) << layout.Name();
        const std::filesystem::path file = dir / (std::to_string(jobs.size()) + ".tif");
        vxtest::WriteFileBytes(file, bytes.back());
        checks.push_back(CheckPovImage(wxString::FromUTF8(file.string())));
        vxtest::PovRayJob job{PictureScene(file), {}};
        job.options.width = static_cast<int>(layout.width);
        job.options.height = static_cast<int>(layout.height);
        jobs.push_back(job);
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 16);
    size_t taken = 0, refused = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        if (checks[i].type.empty()) {
            ++refused;
            continue;
        }
        ++taken;
        const std::string wrong = FirstPixelOtherThanShown(runs[i], bytes[i]);
        EXPECT_TRUE(wrong.empty()) << table[i].Name() << " is taken by the material dialog, and POV-Ray renders it "
                                   << "otherwise than the view shows it: " << wrong;
    }
    // The table holds pictures of both kinds.
    EXPECT_GT(taken, 10u);
    EXPECT_GT(refused, 10u);
}

// Where POV-Ray's render of a picture over black and over white differs
// from the picture it is meant to be (each texel its colour weighed by its
// alpha, plus 1 - alpha of the background), as text; empty where it does
// not. A 16-bit TGA's five-bit channels are within the bound.
std::string FirstTexelOtherThanMeant(const vxtest::PovRayRun& overBlack, const vxtest::PovRayRun& overWhite,
                                     const vxtest::AlphaPicture& picture)
{
    if (!overBlack.Succeeded() || !overWhite.Succeeded())
        return overBlack.process.signal != 0 ? "POV-Ray crashes" : "no render";
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const vxtest::AlphaTexel& texel = picture.meant[y * picture.width + x];
            const uint8_t colour[3] = {texel.r, texel.g, texel.b};
            for (const auto* run : {&overBlack, &overWhite}) {
                const int behind = run == &overBlack ? 0 : 255;
                const vxtest::Rgb got = run->Pixel(static_cast<int>(x), static_cast<int>(y));
                for (int c = 0; c < 3; ++c) {
                    const int meant = (colour[c] * texel.a + behind * (255 - texel.a) + 127) / 255;
                    if (std::abs(got[c] - meant) > 8)
                        return "texel " + std::to_string(x) + "," + std::to_string(y) + " over " +
                               (behind ? "white" : "black") + " renders " + std::to_string(got[0]) + " " +
                               std::to_string(got[1]) + " " + std::to_string(got[2]) + ", meant channel " +
                               std::to_string(c) + " " + std::to_string(meant);
                }
            }
        }
    return {};
}

// Pictures that carry transparency in every form their formats hold it
// (support/AlphaPictures.h): the material dialog takes each exactly when
// POV-Ray renders it as it is meant, over black and over white, and says
// why where it does not (POV-Ray crashes at a marked grey PNG, renders a
// marked colour opaque, takes a TIFF's sample of no meaning for alpha,
// blends a grey TIFF's alpha otherwise than meant, reads a grey TGA of 16
// bits as colours). Of those it takes, it tells that they let light
// through exactly when the picture does: the views then blend them.
TEST(MaterialPovRay, EveryPictureWithTransparencyIsTakenExactlyWhenPovRayRendersItAsMeant)
{
    const vxtest::TempDir dir;
    const std::vector<vxtest::AlphaPicture> pictures = vxtest::AlphaPictures();
    std::vector<PovImageCheck> checks;
    std::vector<vxtest::PovRayJob> jobs;
    for (const vxtest::AlphaPicture& picture : pictures) {
        const std::filesystem::path file = dir / picture.name;
        vxtest::WriteFileBytes(file, picture.bytes);
        checks.push_back(CheckPovImage(wxString::FromUTF8(file.string())));
        for (int background : {0, 1}) {
            vxtest::PovRayJob job{PictureScene(file, picture.type, background), {}};
            job.options.width = static_cast<int>(picture.width);
            job.options.height = static_cast<int>(picture.height);
            jobs.push_back(job);
        }
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 16);
    size_t taken = 0, refused = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string wrong = FirstTexelOtherThanMeant(runs[2 * i], runs[2 * i + 1], pictures[i]);
        const PovImageCheck& check = checks[i];
        EXPECT_EQ(check.type == pictures[i].type, wrong.empty())
            << pictures[i].name << ": POV-Ray " << (wrong.empty() ? "renders it as meant" : "renders it otherwise: " + wrong)
            << "; the material dialog " << (check.type.empty() ? "refuses it: " + check.refusal.utf8_string() : "takes it");
        EXPECT_EQ(check.refusal.empty(), !check.type.empty()) << pictures[i].name;
        if (check.type.empty()) {
            ++refused;
            continue;
        }
        ++taken;
        EXPECT_EQ(check.seeThrough, pictures[i].LetsLightThrough()) << pictures[i].name;
    }
    EXPECT_GE(taken, 10u);
    EXPECT_GE(refused, 6u);
}

// A picture rewritten in place, at once, with other bytes of the same
// length: where the file system's clock ticks coarsely the file keeps its
// time (set back here to the first write's, as such a clock leaves it). The
// dialog answers for the file as it is now, each time, never for the one it
// looked at before.
TEST(MaterialPovRay, APictureRewrittenAtOnceIsLookedAtAsItIsNow)
{
    const vxtest::TempDir dir;
    const std::vector<vxtest::AlphaPicture> pictures = vxtest::AlphaPictures();
    const auto named = [&](const std::string& name) {
        return *std::find_if(pictures.begin(), pictures.end(),
                             [&](const vxtest::AlphaPicture& picture) { return picture.name == name; });
    };
    // The grey one marked as transparent, which POV-Ray crashes at, and the
    // same bytes with its mark renamed to a chunk nobody reads.
    const std::string marked = named("grey marked.png").bytes;
    std::string unmarked = marked;
    unmarked.replace(unmarked.find("tRNS"), 4, "teST");
    const std::filesystem::path file = dir / "rewritten.png";
    std::filesystem::file_time_type firstWritten;
    for (int round = 0; round < 6; ++round) {
        const bool refused = round % 2 == 0;
        {
            // In place: the same file, truncated and written again.
            std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
            out << (refused ? marked : unmarked);
        }
        if (round == 0) firstWritten = std::filesystem::last_write_time(file);
        std::filesystem::last_write_time(file, firstWritten);
        const PovImageCheck check = CheckPovImage(wxString::FromUTF8(file.string()));
        ASSERT_EQ(check.type.empty(), refused) << "round " << round;
    }
}

// Every picture with transparency cut short at every length, and with each
// of its bytes turned: the check walks a PNG's chunks and a GIF's blocks
// within the file, and either takes it or says why (the sanitizer build runs
// this too).
TEST(MaterialPovRay, EveryCutOrDamagedPictureIsLookedAtWithinItsBytes)
{
    const vxtest::TempDir dir;
    size_t looked = 0;
    for (const vxtest::AlphaPicture& picture : vxtest::AlphaPictures()) {
        const auto look = [&](const std::string& bytes) {
            // A name of its own: the check keeps its answer for a file as it was.
            const std::filesystem::path file = dir / (std::to_string(looked) + " " + picture.name);
            vxtest::WriteFileBytes(file, bytes);
            const PovImageCheck check = CheckPovImage(wxString::FromUTF8(file.string()));
            EXPECT_TRUE(check.opened) << picture.name;
            EXPECT_EQ(check.refusal.empty(), !check.type.empty()) << picture.name << ", " << bytes.size() << " bytes";
            ++looked;
        };
        // Every length through the headers, every third beyond.
        for (size_t length = 0; length < picture.bytes.size(); length += length < 64 ? 1 : 3)
            look(picture.bytes.substr(0, length));
        for (size_t at = 0; at < std::min<size_t>(picture.bytes.size(), 64); ++at) {
            std::string turned = picture.bytes;
            turned[at] = static_cast<char>(~turned[at]);
            look(turned);
        }
    }
    EXPECT_GT(looked, 1000u);
}

// A TIFF of six colours, three texels wide and two high, in each of the eight
// orientations its tag may give. POV-Ray lays the rows as stored, mirrored
// or upside down as the first four ask, but makes no quarter turn: the
// material dialog takes a picture in exactly the orientations POV-Ray
// renders as the tag means them, each rendered here beside the picture the
// tag means.
TEST(MaterialPovRay, ATiffIsTakenInTheOrientationsPovRayRendersAsMeant)
{
    const vxtest::TempDir dir;
    constexpr uint32_t kWide = 3, kHigh = 2;
    const uint8_t stored[kHigh][kWide][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                             {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};
    std::vector<uint8_t> samples;
    for (const auto& row : stored)
        for (const auto& texel : row) samples.insert(samples.end(), texel, texel + 3);
    std::vector<PovImageCheck> checks;
    std::vector<vxtest::PovRayJob> jobs;
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        const std::filesystem::path file = dir / ("turned " + std::to_string(orientation) + ".tif");
        vxtest::WriteFileBytes(file, vxtest::HandTiff(kWide, kHigh, 3, 8, 2, -1, orientation, samples));
        checks.push_back(CheckPovImage(wxString::FromUTF8(file.string())));
        vxtest::PovRayJob job{PictureScene(file), {}};
        // The picture as it is meant to be seen, a texel a pixel.
        job.options.width = static_cast<int>(orientation <= 4 ? kWide : kHigh);
        job.options.height = static_cast<int>(orientation <= 4 ? kHigh : kWide);
        jobs.push_back(job);
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 8);
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        const vxtest::PovRayRun& run = runs[orientation - 1];
        ASSERT_TRUE(run.Succeeded()) << "orientation " << orientation << ": " << run.Describe();
        // Where the tag puts stored row r, column c: TIFF's orientations
        // name the side the first row lies on, then the side the first column does.
        const uint32_t wide = orientation <= 4 ? kWide : kHigh, high = orientation <= 4 ? kHigh : kWide;
        bool asMeant = true;
        for (uint32_t y = 0; y < high; ++y)
            for (uint32_t x = 0; x < wide; ++x) {
                uint32_t r = y, c = x;
                switch (orientation) {
                case 2: c = kWide - 1 - x; break;
                case 3: r = kHigh - 1 - y, c = kWide - 1 - x; break;
                case 4: r = kHigh - 1 - y; break;
                case 5: r = x, c = y; break;
                case 6: r = wide - 1 - x, c = y; break;
                case 7: r = wide - 1 - x, c = high - 1 - y; break;
                case 8: r = x, c = high - 1 - y; break;
                default: break;
                }
                const vxtest::Rgb got = run.Pixel(static_cast<int>(x), static_cast<int>(y));
                for (int k = 0; k < 3; ++k) asMeant = asMeant && std::abs(got[k] - stored[r][c][k]) <= 3;
            }
        EXPECT_EQ(checks[orientation - 1].type == "tiff", asMeant)
            << "orientation " << orientation << ": POV-Ray " << (asMeant ? "renders it as meant" : "does not")
            << "; the material dialog "
            << (checks[orientation - 1].type.empty() ? "refuses it: " + checks[orientation - 1].refusal.utf8_string()
                                                     : "takes it");
    }
}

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
