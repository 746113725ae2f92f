// Pictures an image map lays on user objects, view 0 beside POV-Ray's render
// of the scene the program writes: the picture lies where the render lays
// it (planar, spherical and cylindrical maps, mapped globally and with the
// object), in its own colours, and a picture that carries transparency lets
// the box behind it show through as much as the render does, in every form
// the material dialog takes (support/AlphaPictures.h).
//
// Each scene's view is compared with its render pixel by pixel over the
// pixels the object covers in either: all but a seam along the picture's
// edges and texel borders agree. Self-lit materials, so the light is the
// same in both. One window for every scene; the renders run two at a time.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ViewBesideRender.h"
#include "povray/PovImageFile.h"
#include "support/AlphaPictures.h"

namespace beside_render {

namespace {

// Channel sums further apart than this count as different colours: beyond
// the rounding of the two pictures, well below a texel's change.
constexpr int kPictureAgree = 60;

struct PictureAgreement {
    int covered = 0; // pixels the object covers in either picture
    int differing = 0;
    double Share() const { return covered ? static_cast<double>(differing) / covered : 1.0; }
};

PictureAgreement AgreeOver(const Image& view, const Image& render, const Footprint& inView, const Footprint& inRender)
{
    PictureAgreement result;
    for (size_t i = 0; i < inView.inside.size(); ++i) {
        if (!inView.inside[i] && !inRender.inside[i]) continue;
        ++result.covered;
        const unsigned char* a = &view.rgb[3 * i];
        const unsigned char* b = &render.rgb[3 * i];
        result.differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > kPictureAgree;
    }
    return result;
}

// A picture of eight colours, four texels wide and two high: each part of a
// map shows where it lies.
std::string EightColourPicture()
{
    const vxtest::AlphaTexel texels[8] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}, {255, 255, 0, 255},
                                          {0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 255, 255},
                                          {255, 128, 0, 255}};
    std::vector<uint8_t> samples;
    for (const vxtest::AlphaTexel& t : texels) samples.insert(samples.end(), {t.r, t.g, t.b});
    return vxtest::HandTiff(4, 2, 3, 8, 2, -1, 1, samples);
}

} // namespace

class PicturesBesideRender : public ViewBesideRender {
protected:
    PicturesBesideRender() { leastWindowWidth = 0; }
    static void LayPicture(FilterWithTextureData_cls& material, const std::filesystem::path& file, uint32_t mapType,
                           uint32_t coordinates)
    {
        material.colorType.value = 1;
        material.mappingType.value = 2;
        material.imageColoring.value = 0;
        material.imageMapping.value = mapType;
        material.mappingCoord.value = coordinates;
        material.mappingAxis.value = 2;
        material.imagePath.SetValue(apptest::Name(file));
    }
    struct Scene {
        std::string name;
        Image viewWithout, view;
        vxtest::PovRayJob without, with;
    };
    // The view and the scene's text without the object and with it.
    Scene Take(FilterBase_cls& object, const std::string& name)
    {
        Scene scene;
        scene.name = name;
        object.GetData()->SetValid(false);
        Edited();
        scene.viewWithout = Settled(name + "-without");
        scene.without = Job();
        object.GetData()->SetValid(true);
        Edited();
        scene.view = Settled(name);
        scene.with = Job();
        return scene;
    }
    vxtest::PovRayJob Job()
    {
        vxtest::PovRayJob job;
        job.scene = core->WritePovScene(0);
        EXPECT_TRUE(WaitForSideImages().empty());
        const wxSize size = View().GetClientSize();
        job.options.width = size.x;
        job.options.height = size.y;
        job.options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        return job;
    }
    // Renders the scenes, each text once (the scenes without their object
    // are mostly one), and compares each with its view.
    void ExpectAsRendered(const std::vector<Scene>& scenes, double share)
    {
        std::vector<vxtest::PovRayJob> jobs;
        std::map<std::string, size_t> jobOf;
        const auto add = [&](const vxtest::PovRayJob& job) {
            const auto [at, added] = jobOf.emplace(job.scene, jobs.size());
            if (added) jobs.push_back(job);
            return at->second;
        };
        std::vector<std::pair<size_t, size_t>> runOf;
        for (const Scene& scene : scenes) runOf.emplace_back(add(scene.without), add(scene.with));
        const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 2);
        for (size_t i = 0; i < scenes.size(); ++i) {
            const Scene& scene = scenes[i];
            SCOPED_TRACE(scene.name);
            const vxtest::PovRayRun& without = runs[runOf[i].first];
            const vxtest::PovRayRun& with = runs[runOf[i].second];
            ASSERT_TRUE(without.Succeeded()) << without.Describe();
            ASSERT_TRUE(with.Succeeded()) << with.Describe() << "\n" << scene.with.scene;
            const Image renderWithout{without.width, without.height, without.rgb};
            const Image render{with.width, with.height, with.rgb};
            vxtest::DumpViewPixels(UpsideDown(render), wxSize(render.width, render.height), scene.name + "-pov");
            ASSERT_EQ(scene.view.width, render.width);
            ASSERT_EQ(scene.view.height, render.height);
            const Footprint inView = FootprintOf(scene.view, scene.viewWithout);
            const Footprint inRender = FootprintOf(render, renderWithout);
            ExpectSamePlace(inView, inRender, 300, 6.0);
            const PictureAgreement agreement = AgreeOver(scene.view, render, inView, inRender);
            EXPECT_LT(agreement.Share(), share) << agreement.differing << " of the " << agreement.covered
                                                << " pixels the object covers differ between view and render";
        }
    }
};

// Planar, spherical and cylindrical maps, laid in the scene's space and with
// the object (turned and moved), on the kinds whose preview lays them.
TEST_F(PicturesBesideRender, APictureLiesWhereTheRenderLaysIt)
{
    OpenHidden("maps000.df3", 4, 4, 4, 8, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    const std::filesystem::path file = dir / "eight colours.tif";
    vxtest::WriteFileBytes(file, EightColourPicture());
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t mapType;
        uint32_t coordinates;
        double placement[11];
    };
    const Case cases[] = {
        // The plane lies across the view, the picture repeated over it.
        {"planar on a plane", 0, 0, 0, {0.13, 0.07, 0.0, 1.2, 1.2, 1.2, 0, 50, 0, 0, 1}},
        // No face on a texel's border, where the two pictures may take
        // either texel.
        {"planar on a box", 1, 0, 0, {0.13, 0.07, 0.0, 1.2, 1.2, 0.3, 0, 0, 0, 0, 1}},
        {"planar on a turned box, mapped with it", 1, 0, 1, {0.2, 0.1, 0.0, 0.9, 1.1, 0.4, 30, 20, 10, 0, 1}},
        {"spherical on a sphere", 2, 1, 0, {0.0, 0.0, 0.0, 1.2, 1.2, 1.2, 0, 0, 0, 0, 1}},
        {"spherical on a turned sphere, mapped with it", 2, 1, 1, {0.1, 0.0, 0.1, 1.1, 1.1, 1.1, 40, 30, 0, 0, 1}},
        {"cylindrical on a cylinder", 3, 2, 0, {0.0, 0.0, 0.0, 1.0, 1.0, 1.2, 0, 60, 0, 0, 1}},
        {"planar on an arrow", 4, 0, 0, {0.0, 0.0, 0.0, 1.5, 1.5, 1.5, 0, 50, 20, 0, 1}},
    };
    std::vector<Scene> scenes;
    for (const Case& c : cases) {
        while (list->GetCount() > 1) list->RemoveAt(list->GetCount() - 1);
        PovObject_cls* object = AddKind(c.kind);
        ASSERT_NE(object, nullptr);
        FilterWithTextureData_cls& material = object->ObjectData().material;
        SelfLit(material, 0.5f, 0.5f, 0.5f);
        LayPicture(material, file, c.mapType, c.coordinates);
        object->ObjectData().meshOffset.flag = true;
        object->GetParameter()->ClearKeys(c.placement);
        scenes.push_back(Take(*object, std::string("picture ") + c.name));
    }
    ExpectAsRendered(scenes, 0.07);
}

// Every picture with transparency the material dialog takes, on a thin box
// over a blue one: the view lets the blue through where the render does.
TEST_F(PicturesBesideRender, APictureLetsThroughWhatTheRenderLetsThrough)
{
    OpenHidden("alpha000.df3", 4, 4, 4, 8, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    PovObject_cls* behind = AddKind(1);
    ASSERT_NE(behind, nullptr);
    SelfLit(behind->ObjectData().material, 0.1f, 0.2f, 0.9f);
    const double under[11] = {0.0, 0.0, -0.4, 1.6, 1.6, 0.1, 0, 0, 0, 0, 1};
    behind->GetParameter()->ClearKeys(under);
    PovObject_cls* card = AddKind(1);
    ASSERT_NE(card, nullptr);
    // No face on a texel's border, where the two pictures may take either
    // texel.
    const double over[11] = {0.03, 0.04, 0.0, 1.0, 1.0, 0.05, 0, 0, 0, 0, 1};
    card->GetParameter()->ClearKeys(over);
    FilterWithTextureData_cls& material = card->ObjectData().material;
    SelfLit(material, 0.5f, 0.5f, 0.5f);
    std::vector<Scene> scenes;
    int seeThrough = 0;
    for (const vxtest::AlphaPicture& picture : vxtest::AlphaPictures()) {
        const std::filesystem::path file = dir / picture.name;
        vxtest::WriteFileBytes(file, picture.bytes);
        const PovImageCheck check = CheckPovImage(apptest::Name(file));
        if (check.type.empty()) continue;
        seeThrough += check.seeThrough;
        LayPicture(material, file, 0, 0);
        scenes.push_back(Take(*card, "alpha " + picture.name));
    }
    EXPECT_GE(seeThrough, 10);
    ExpectAsRendered(scenes, 0.07);
}

// A picture rewritten in place at once, its length kept (a TGA turned upside
// down by its header): where the file system's clock ticks coarsely the file
// keeps its time, set back here as such a clock leaves it. The view draws
// the picture as it is now, as the render does.
TEST_F(PicturesBesideRender, APictureRewrittenAtOnceIsDrawnAsItIsNow)
{
    OpenHidden("again000.df3", 4, 4, 4, 8, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    PovObject_cls* card = AddKind(1);
    ASSERT_NE(card, nullptr);
    const double over[11] = {0.03, 0.04, 0.0, 1.0, 1.0, 0.05, 0, 0, 0, 0, 1};
    card->GetParameter()->ClearKeys(over);
    FilterWithTextureData_cls& material = card->ObjectData().material;
    SelfLit(material, 0.5f, 0.5f, 0.5f);
    const std::vector<vxtest::AlphaPicture> pictures = vxtest::AlphaPictures();
    std::string upright = std::find_if(pictures.begin(), pictures.end(), [](const vxtest::AlphaPicture& picture) {
                              return picture.name == "top down.tga";
                          })->bytes;
    ASSERT_EQ(upright[17], '\x20');
    std::string upsideDown = upright;
    upsideDown[17] = '\0';
    const std::filesystem::path file = dir / "rewritten.tga";
    vxtest::WriteFileBytes(file, upright);
    const auto written = std::filesystem::last_write_time(file);
    LayPicture(material, file, 0, 0);
    ExpectAsRendered({Take(*card, "rewritten upright")}, 0.07);
    {
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
        out << upsideDown;
    }
    std::filesystem::last_write_time(file, written);
    ExpectAsRendered({Take(*card, "rewritten upside down")}, 0.07);
}

// An OBJ whose material names a picture POV-Ray cannot render as it is
// meant (it crashes at a grey PNG that marks a grey transparent, turns no
// TIFF a quarter): the scene leaves it out and renders, and the view leaves
// it out too and tells so once, naming it; view and render show the mesh
// in its colours. A picture POV-Ray renders is laid in both, one of 15-bit
// colours too.
TEST_F(PicturesBesideRender, AMeshPicturePovRayCannotRenderIsLeftOutOfBoth)
{
    OpenHidden("mesh000.df3", 4, 4, 4, 8, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    std::vector<uint8_t> samples;
    for (int i = 0; i < 6; ++i) samples.insert(samples.end(), {static_cast<uint8_t>(40 * i), 200, 90});
    // The same texels in a TGA of 15-bit colours, top row first; the top bit,
    // which means nothing there, set in every other one.
    std::string fifteenBits = std::string("\0\0\2", 3) + std::string(9, '\0') + std::string("\3\0\2\0\x0F\x20", 6);
    for (int i = 0; i < 6; ++i) {
        const uint8_t* t = &samples[3 * static_cast<size_t>(i)];
        const unsigned packed = (t[0] >> 3) << 10 | (t[1] >> 3) << 5 | t[2] >> 3 | (i % 2 ? 0x8000u : 0u);
        fifteenBits += {static_cast<char>(packed & 0xFF), static_cast<char>(packed >> 8)};
    }
    const struct {
        const char* file;
        std::string bytes;
        bool rendered;
    } pictures[] = {
        {"grey marked.png", vxtest::AlphaPictures()[4].bytes, false},
        {"turned.tif", vxtest::HandTiff(3, 2, 3, 8, 2, -1, 6, samples), false},
        {"upright.tif", vxtest::HandTiff(3, 2, 3, 8, 2, -1, 1, samples), true},
        // 15-bit colours, which the toolkit reads only named as 16-bit ones.
        {"fifteen bits.tga", fifteenBits, true},
    };
    ASSERT_EQ(vxtest::AlphaPictures()[4].name, "grey marked.png");
    std::vector<Scene> scenes, fiveBitScenes;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        vxtest::WriteFileBytes(dir / picture.file, picture.bytes);
        const std::string base = std::string(picture.file).substr(0, std::string(picture.file).find('.'));
        vxtest::WriteFileBytes(dir / (base + ".mtl"),
                               "newmtl card\nKa 0.4 0.4 0.4\nKd 0.8 0.6 0.3\nKs 0 0 0\nmap_Kd " + std::string(picture.file) + "\n");
        vxtest::WriteFileBytes(dir / (base + ".obj"), "mtllib " + base + ".mtl\nusemtl card\n"
                               "v 0.03 0.04 0.5\nv 1.03 0.04 0.5\nv 1.03 1.04 0.5\nv 0.03 1.04 0.5\n"
                               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
        while (list->GetCount() > 1) list->RemoveAt(list->GetCount() - 1);
        PovObject_cls* mesh = AddKind(7);
        ASSERT_NE(mesh, nullptr);
        mesh->ObjectData().meshPath.SetValue(apptest::Name(dir / (base + ".obj")));
        mesh->ObjectData().meshOffset.flag = true;
        const size_t told = vxtest::Ui().Messages().size();
        // Five-bit channels the toolkit widens a few levels brighter than
        // POV-Ray does: the seam grows by a few pixels that cross the bound.
        std::vector<Scene>& into = picture.bytes == fifteenBits ? fiveBitScenes : scenes;
        into.push_back(Take(*mesh, std::string("mesh picture ") + picture.file));
        EXPECT_EQ(into.back().with.scene.find(picture.file) != std::string::npos, picture.rendered);
        const auto shown = vxtest::Ui().Messages();
        const auto naming = std::count_if(shown.begin() + static_cast<std::ptrdiff_t>(told), shown.end(),
                                          [&](const vxtest::ShownMessage& message) {
                                              return message.text.Contains(wxString::FromUTF8(picture.file));
                                          });
        EXPECT_EQ(naming, picture.rendered ? 0 : 1) << testing::PrintToString(shown);
    }
    ExpectAsRendered(scenes, 0.07);
    ExpectAsRendered(fiveBitScenes, 0.1);
}

} // namespace beside_render
