// The cross section drawn for real into a small GL window, seen from the
// front across the z axis, over a 16^3 volume whose right half is bright:
// the colour map by value, the relief's shading, the green frame, the cut by
// value, what draws nothing, and the winding of a reversed grid.
#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SlotServices.h"
#include "filters/FilterCommands.h"
#include "filters/FilterParamList.h"
#include "objects/ObjectKinds.h"
#include "objects/PovCrossSection.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/GLTestWindow.h"
#include "support/RedToBlueMap.h"
#include "support/TestEnv.h"

namespace xsdraw {

constexpr int kSide = 96;
constexpr uint32_t kVolume = 16;
constexpr uint8_t kLow = 20;
constexpr uint8_t kHigh = 230;

// The pixel column or row of a unit-box coordinate (the box spans -0.5..0.5
// of the view's -0.6..0.6).
int Pixel(double boxFraction) { return vxtest::UnitBoxPixel(boxFraction, kSide); }

void SetUpScene()
{
    vxtest::SetUpUnitBoxView(kSide);
}

int Sum(const vxtest::Rgb& rgb) { return rgb[0] + rgb[1] + rgb[2]; }

class CrossSectionDrawGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        GetCommandHistory().Clear();
        RegisterObjectKinds();
        window = std::make_unique<vxtest::GLTestWindow>(kSide, kSide);
        ASSERT_TRUE(window->IsReady());
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComCrossSectionParamAdd_cls>(&list, -1, nullptr));
        entry = dynamic_cast<PovCrossSection_cls*>(list.GetAt(0));
        ASSERT_NE(entry, nullptr);
        PovCrossSectionData_cls& data = entry->SectionData();
        data.colorArray.values[0] = 0.9f;
        data.colorArray.values[1] = 0.9f;
        data.colorArray.values[2] = 0.9f;
        data.ambient.value = 0.1f;
        data.diffuse.value = 0.9f;
        data.specular.value = 0.0f;
        SetValues(8.0, 4.0, 1.0, 0.0);
        voxels.resize(kVolume * kVolume * kVolume);
        for (size_t k = 0; k < voxels.size(); ++k) voxels[k] = (k % kVolume) >= kVolume / 2 ? kHigh : kLow;
        Apply();
    }
    void TearDown() override
    {
        GetCommandHistory().Clear();
        GetColorMapTable().SetCustomColours(nullptr);
    }

    void SetValues(double layer, double relief, double alpha, double crit)
    {
        const double values[4] = {layer, relief, alpha, crit};
        entry->GetParameter()->ClearKeys(values);
    }

    void Apply()
    {
        const uint32_t dims[3] = {kVolume, kVolume, kVolume};
        std::vector<uint8_t> output(voxels.size());
        list.ApplyFilters(output.data(), voxels.data(), dims, false, 0.0, nullptr);
    }

    void Draw(const VolumeDrawArgs& args = VolumeDrawArgs())
    {
        SetUpScene();
        entry->DrawGL(args, 0);
        glFinish();
    }

    // Inner pixels of the low (left) and high (right) halves, off the step.
    vxtest::Rgb LowHalf() const { return window->Pixel(Pixel(0.2), Pixel(0.5)); }
    vxtest::Rgb HighHalf() const { return window->Pixel(Pixel(0.7), Pixel(0.5)); }

    std::unique_ptr<vxtest::GLTestWindow> window;
    FilterParamList_cls list{nullptr, 0};
    PovCrossSection_cls* entry = nullptr;
    std::vector<uint8_t> voxels;
};

TEST_F(CrossSectionDrawGL, ACustomMapByValueShowsTheHighColourOverTheBrightHalf)
{
    vxtest::UseRedToBlueMap(KeyFrameType::HERMITE_AUTO);
    PovCrossSectionData_cls& data = entry->SectionData();
    data.colorType.value = 1;
    data.mappingType.value = 0;
    data.shade.flag = false;
    data.ambient.value = 0.5f;
    Draw();
    const vxtest::Rgb low = LowHalf();
    const vxtest::Rgb high = HighHalf();
    EXPECT_GT(low[0], low[2] + 60) << "the low half red";
    EXPECT_GT(high[2], high[0] + 60) << "the high half blue";
}

TEST_F(CrossSectionDrawGL, AMonoSliceShadesItsSlopeApartFromItsFlatParts)
{
    Draw();
    const vxtest::Rgb low = LowHalf();
    const vxtest::Rgb high = HighHalf();
    // Both flat parts face the light alike, whatever their height.
    EXPECT_GT(Sum(low), 300);
    EXPECT_NEAR(Sum(low), Sum(high), 6);
    EXPECT_NEAR(low[0], low[2], 3) << "the mono colour is grey";
    // Between columns 7 and 8 the relief climbs: lit at a slant, darker.
    const vxtest::Rgb slope = window->Pixel(Pixel(7.5 / 16.0), Pixel(0.5));
    EXPECT_LT(Sum(slope), Sum(low) - 60);
}

TEST_F(CrossSectionDrawGL, TheFrameIsGreenOnTheBoxEdgeAndCanBeSwitchedOff)
{
    Draw();
    // The right and top edges lie past the grid, which leaves out its last column.
    for (const vxtest::Rgb& edge : {window->BrightestNear(Pixel(1.0) - 1, Pixel(0.5)),
                                    window->BrightestNear(Pixel(0.5), Pixel(1.0) - 1)}) {
        EXPECT_NEAR(edge[0], 76, 3);
        EXPECT_NEAR(edge[1], 178, 3);
        EXPECT_NEAR(edge[2], 76, 3);
    }
    entry->SectionData().drawFrame.flag = false;
    Draw();
    EXPECT_EQ(Sum(window->BrightestNear(Pixel(1.0) - 1, Pixel(0.5))), 0);
}

TEST_F(CrossSectionDrawGL, ClipByValueRemovesWhatLiesBelowTheLevel)
{
    entry->SectionData().transNull.flag = true;
    SetValues(8.0, 4.0, 1.0, 0.5);
    Draw();
    EXPECT_EQ(Sum(LowHalf()), 0) << "values of 20 lie below half the range";
    EXPECT_GT(Sum(HighHalf()), 300);
    // A negative relief cuts along the other side of the plane: the same part stays.
    SetValues(8.0, -4.0, 1.0, 0.5);
    Apply();
    Draw();
    EXPECT_EQ(Sum(LowHalf()), 0);
    EXPECT_GT(Sum(HighHalf()), 300);
}

TEST_F(CrossSectionDrawGL, AnInvisibleParameterAnInvalidEntryOrAFlatBoxDrawNothing)
{
    Draw();
    ASSERT_GT(Sum(HighHalf()), 300);
    entry->GetParameter()->SetVisible(false);
    Draw();
    EXPECT_EQ(Sum(HighHalf()), 0);
    entry->GetParameter()->SetVisible(true);
    entry->GetData()->SetValid(false);
    Draw();
    EXPECT_EQ(Sum(HighHalf()), 0);
    entry->GetData()->SetValid(true);
    VolumeDrawArgs flat;
    flat.extent[1] = 0.0f;
    Draw(flat);
    EXPECT_EQ(Sum(HighHalf()), 0);
}

TEST_F(CrossSectionDrawGL, AReversedGridFacesTheOtherWay)
{
    // A 3 x 3 grid on the plane z = 0 in view, white and unlit, back faces culled.
    std::vector<float> vertices, normals(27, 0.0f);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) vertices.insert(vertices.end(), {i * 0.4f - 0.4f, j * 0.4f - 0.4f, 0.0f});
    std::vector<uint32_t> scratch;
    int shown[2];
    for (bool reversed : {false, true}) {
        SetUpScene();
        glDisable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glColor3f(1, 1, 1);
        PovCrossSectionCommon_cls::DrawGrid(false, 3, 2, nullptr, normals.data(), vertices.data(), scratch, reversed);
        glDisable(GL_CULL_FACE);
        glFinish();
        shown[reversed] = Sum(window->Pixel(kSide / 2 + 5, kSide / 2 + 5));
    }
    EXPECT_NE(shown[0] == 0, shown[1] == 0) << shown[0] << " " << shown[1];
    EXPECT_EQ(shown[1], 765) << "seen from the front, the reversed grid turns its front to the viewer";
}

} // namespace xsdraw
