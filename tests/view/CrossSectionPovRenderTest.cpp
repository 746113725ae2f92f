// A cross section rendered by the real POV-Ray, placed by the drawing-box
// union as the scene places it: the relief rises on the +axis side where the
// views draw it, the clip level cuts what lies below it, a custom map colours
// low and high values apart, the union applies a texture mapped in global
// coordinates, and an entry without a slice still gives a scene that parses.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingBoxFixture.h"
#include "core/CommandHistory.h"
#include "core/KeyFrame.h"
#include "core/Parameter.h"
#include "core/SideImageWriter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterParamList.h"
#include "objects/ObjectKinds.h"
#include "objects/PovCrossSection.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/RedToBlueMap.h"
#include "support/TestEnv.h"

namespace xsrender {

namespace fs = std::filesystem;

constexpr uint32_t kSide = 8;
constexpr uint8_t kLow = 40;
constexpr uint8_t kBright = 230;

struct Point {
    double v[3] = {0.0, 0.0, 0.0};
    bool hit = false;
};

class CrossSectionPovRender : public boxtest::DrawingBoxTest {
protected:
    void SetUp() override
    {
        DrawingBoxTest::SetUp();
        // The POV-Ray settings build their dialog, which needs a display.
        VX_REQUIRE_GUI();
        povRay = std::make_unique<PovRay_cls>(nullptr, nullptr);
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
        InstallSideImageWriter(nullptr);
        PovOutputDir.clear();
        PovPassExportFlags = 3;
        povRay->workingDir.SetValue(wxString::FromUTF8(folder.Path().string()));
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComCrossSectionParamAdd_cls>(&list, -1, nullptr));
        entry = dynamic_cast<PovCrossSection_cls*>(list.GetAt(0));
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override
    {
        if (povRay) {
            WaitForSideImages();
            GetColorMapTable().SetCustomColours(nullptr);
            GetCommandHistory().Clear();
            SetUserPresenter(nullptr);
        }
        DrawingBoxTest::TearDown();
    }

    // Low everywhere but a bright corner: in the slice across `axis`, the
    // corner where both other coordinates are high.
    void TakeSlice(uint32_t axis, double relief, uint8_t bright = kBright)
    {
        entry->SectionData().axis.value = axis;
        const double values[4] = {4.0, relief, 1.0, 0.0};
        entry->GetParameter()->ClearKeys(values);
        std::vector<uint8_t> voxels(kSide * kSide * kSide);
        for (uint32_t z = 0; z < kSide; ++z)
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) {
                    const uint32_t at[3] = {x, y, z};
                    const uint32_t b = axis == 0 ? 1 : 0;
                    const uint32_t c = axis == 2 ? 1 : 2;
                    voxels[x + kSide * (y + kSide * z)] = at[b] >= kSide - 3 && at[c] >= kSide - 3 ? bright : kLow;
                }
        std::vector<uint8_t> output(voxels.size());
        const uint32_t dims[3] = {kSide, kSide, kSide};
        list.ApplyFilters(output.data(), voxels.data(), dims, false, 0.0, nullptr);
    }

    // The entry's text and the union of the box -1..1, the section declared
    // as SECTION; `probes` are POV-Ray statements after it.
    vxtest::PovRayRun Render(const std::string& probes, bool lookFromZ = false)
    {
        DrawingBoxTree_cls roots = Build();
        EXPECT_FALSE(roots.empty());
        roots[0].visible = true;
        entry->ClearCaches();
        const double view[3] = {0.0, 0.0, -1.0};
        const double size[3] = {2.0, 2.0, 2.0};
        const std::string text = entry->WritePov("0", view, 0, size);
        EXPECT_TRUE(WaitForSideImages().empty());
        const std::string name = entry->GetIdSuffix().utf8_string();
        const std::string unionText = DrawingBoxNode_cls::WritePovUnion(roots[0], "", 2, name, nullptr, nullptr);
        EXPECT_NE(unionText.find("OBJECT_C_SECTION_" + name + "0"), std::string::npos) << unionText;
        const std::string camera = lookFromZ ? "camera { orthographic location <0, 0, 5> look_at <0, 0, 0> "
                                               "right -x*2.4 up y*2.4 }\nlight_source { <0, 0, 20> color rgb 1 }\n"
                                             : "camera { orthographic location <0, 0, -5> look_at <0, 0, 0> "
                                               "right x*2.4 up y*2.4 }\nlight_source { <0, 0, -20> color rgb 1 }\n";
        const std::string scene = "global_settings { assumed_gamma 1.0 }\n" + camera +
                                  "background { rgb <0, 0, 0> }\n" + text + "#declare SECTION = " + unionText +
                                  "object { SECTION }\n#declare N = <0, 0, 0>;\n" + probes;
        vxtest::PovRayRunOptions options;
        const fs::path image = folder / PovCrossSection_cls::SliceImageName(wxString(), 0, name + "0");
        if (fs::exists(image)) options.files.emplace_back(image.filename().string(), vxtest::ReadFileBytes(image));
        vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        EXPECT_TRUE(run.Succeeded()) << run.Describe() << "\n" << scene;
        return run;
    }

    // A probe line tracing from +3 along the axis back towards -axis at the
    // point (u, v) of the other two axes, echoed as "<tag=x,y,z;hit>".
    static std::string Probe(const std::string& tag, uint32_t axis, double u, double v)
    {
        double start[3] = {0.0, 0.0, 0.0};
        double direction[3] = {0.0, 0.0, 0.0};
        const uint32_t b = axis == 0 ? 1 : 0;
        const uint32_t c = axis == 2 ? 1 : 2;
        start[axis] = 3.0;
        start[b] = u;
        start[c] = v;
        direction[axis] = -1.0;
        char line[400];
        std::snprintf(line, sizeof line,
                      "#declare P = trace(SECTION, <%g, %g, %g>, <%g, %g, %g>, N);\n"
                      "#debug concat(\"<%s=\", vstr(3, P, \",\", 0, 4), \";\", str(vlength(N), 0, 3), \">\\n\")\n",
                      start[0], start[1], start[2], direction[0], direction[1], direction[2], tag.c_str());
        return line;
    }
    static Point Read(const vxtest::PovRayRun& run, const std::string& tag)
    {
        const std::string text = run.Between("<" + tag + "=", ">");
        Point point;
        char separator = 0;
        double normal = 0.0;
        std::istringstream in(text);
        in >> point.v[0] >> separator >> point.v[1] >> separator >> point.v[2] >> separator >> normal;
        point.hit = !in.fail() && normal > 0.5;
        return point;
    }

    // The first custom map, red at 0 to blue at 1, by value and unshaded.
    void UseRedToBlueByValue()
    {
        vxtest::UseRedToBlueMap(KeyFrameType::HERMITE_AUTO);
        PovCrossSectionData_cls& data = entry->SectionData();
        data.colorType.value = 1;
        data.mappingType.value = 0;
        data.shade.flag = false;
    }

    vxtest::RecordingPresenter presenter;
    vxtest::TempDir folder;
    std::unique_ptr<PovRay_cls> povRay;
    FilterParamList_cls list{nullptr, 1};
    PovCrossSection_cls* entry = nullptr;
};

TEST_F(CrossSectionPovRender, TheReliefRisesOnThePlusSideOfEachAxisAtTheBrightCorner)
{
    for (uint32_t axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(testing::Message() << "axis " << axis);
        TakeSlice(axis, 4.0);
        const vxtest::PovRayRun run =
            Render(Probe("hi", axis, 0.8, 0.8) + Probe("lo", axis, -0.8, -0.8) + Probe("bu", axis, 0.8, -0.8) +
                   Probe("lv", axis, -0.8, 0.8));
        const Point high = Read(run, "hi");
        ASSERT_TRUE(high.hit) << run.messages;
        // The slice lies at layer 4 of 8: the middle of the box, 0 in the union.
        EXPECT_NEAR(high.v[axis], 2.0 * 0.25 * kBright / 255.0, 0.05) << "the bright corner rises along +axis";
        for (const char* low : {"lo", "bu", "lv"}) {
            const Point point = Read(run, low);
            ASSERT_TRUE(point.hit) << low;
            EXPECT_NEAR(point.v[axis], 2.0 * 0.25 * kLow / 255.0, 0.05) << low << ": one corner only";
        }
    }
}

TEST_F(CrossSectionPovRender, ClippingByValueLeavesNothingBelowTheClipLevel)
{
    TakeSlice(2, 4.0);
    entry->SectionData().transNull.flag = true;
    const double values[4] = {4.0, 4.0, 1.0, 0.5};
    entry->GetParameter()->ClearKeys(values);
    const vxtest::PovRayRun run = Render(Probe("hi", 2, 0.8, 0.8) + Probe("lo", 2, -0.8, -0.8));
    const Point high = Read(run, "hi");
    ASSERT_TRUE(high.hit) << run.messages;
    EXPECT_NEAR(high.v[2], 2.0 * 0.25 * (kBright / 255.0 - 0.5), 0.05) << "lowered by the clip level";
    EXPECT_FALSE(Read(run, "lo").hit) << "the low values are cut away";
}

TEST_F(CrossSectionPovRender, ACustomMapByValueColoursLowAndHighApart)
{
    UseRedToBlueByValue();
    PovCrossSectionData_cls& data = entry->SectionData();
    TakeSlice(2, 1.0);
    const auto count = [](const vxtest::PovRayRun& run, int& reddish, int& bluish) {
        reddish = bluish = 0;
        for (int y = 0; y < run.height; ++y)
            for (int x = 0; x < run.width; ++x) {
                const vxtest::Rgb p = run.Pixel(x, y);
                reddish += p[0] > p[2] + 60;
                bluish += p[2] > p[0] + 60;
            }
    };
    int reddish = 0;
    int bluish = 0;
    count(Render("", true), reddish, bluish);
    EXPECT_GT(reddish, 200) << "the low values take the colour of 0";
    EXPECT_GT(bluish, 20) << "the bright corner takes the colour of 1";
    EXPECT_LT(bluish, reddish);

    // Shaded, as the views show it, the map is lit by the material's finish
    // whatever the value: the low values keep the colour of 0.
    data.shade.flag = true;
    int shadedRed = 0;
    int shadedBlue = 0;
    count(Render("", true), shadedRed, shadedBlue);
    EXPECT_GT(shadedRed, reddish * 3 / 4);
    EXPECT_GT(shadedBlue, 20);
}

TEST_F(CrossSectionPovRender, TheFullValueTakesTheLastColourOfTheMap)
{
    // The top of the range is the map's end, as in the views' colour
    // texture, not its start again: the bright corner shows plain blue.
    UseRedToBlueByValue();
    TakeSlice(2, 1.0, 255);
    const vxtest::PovRayRun run = Render("", true);
    int blue = 0;
    for (int y = 0; y < run.height; ++y)
        for (int x = 0; x < run.width; ++x) {
            const vxtest::Rgb p = run.Pixel(x, y);
            blue += p[2] > 200 && p[0] < 40;
        }
    EXPECT_GT(blue, run.width * run.height / 40) << "the corner at the full value";
}

TEST_F(CrossSectionPovRender, ATextureMappedInGlobalCoordinatesComesFromTheUnion)
{
    PovCrossSectionData_cls& data = entry->SectionData();
    data.colorType.value = 0;
    data.mappingType.value = 1;
    data.mappingCoord.value = 0;
    data.colorArray.values[0] = 0.0f;
    data.colorArray.values[1] = 1.0f;
    data.colorArray.values[2] = 0.0f;
    TakeSlice(2, 1.0);
    const vxtest::PovRayRun run = Render("", true);
    int green = 0;
    for (int y = 0; y < run.height; ++y)
        for (int x = 0; x < run.width; ++x) {
            const vxtest::Rgb p = run.Pixel(x, y);
            green += p[1] > p[0] + 60 && p[1] > p[2] + 60;
        }
    EXPECT_GT(green, 300) << "the union's texture coloured the section";
}

TEST_F(CrossSectionPovRender, AnEntryWithoutASliceStillGivesASceneThatParses)
{
    const vxtest::PovRayRun run = Render(Probe("hi", 2, 0.8, 0.8));
    EXPECT_FALSE(Read(run, "hi").hit);
}

} // namespace xsrender
