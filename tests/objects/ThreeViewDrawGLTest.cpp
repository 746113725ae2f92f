// The three-view drawn for real into a small GL window over a 16^3 volume
// with a bright corner: each plus face shows the corner where the volume has
// it, a hidden entry draws nothing yet computes, the cut by value, the
// fillers towards a face at an offset, and the green layer frame.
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
#include "objects/PovThreeView.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/GLTestWindow.h"
#include "support/RedToBlueMap.h"
#include "support/TestEnv.h"

namespace threeviewdraw {

constexpr int kSide = 96;
constexpr uint32_t kVolume = 16;

// The pixel of a unit-box coordinate (the box spans -0.5..0.5 of the view's
// -0.6..0.6).
int Pixel(double boxFraction) { return vxtest::UnitBoxPixel(boxFraction, kSide); }

// Seen from the plus side of the axis: the face's image columns run to the
// right (X: y, Z: x; Y: x to the left), its rows up (X: z, Y: z, Z: y).
void SetUpScene(int axis)
{
    vxtest::SetUpUnitBoxView(kSide);
    if (axis == 0) {
        // x towards the viewer, y to the right, z up.
        glRotated(-90.0, 1.0, 0.0, 0.0);
        glRotated(-90.0, 0.0, 0.0, 1.0);
    } else if (axis == 1) {
        // y towards the viewer, x to the left, z up.
        glRotated(-90.0, 1.0, 0.0, 0.0);
        glRotated(180.0, 0.0, 0.0, 1.0);
    }
}

int Sum(const vxtest::Rgb& rgb) { return rgb[0] + rgb[1] + rgb[2]; }

class ThreeViewDrawGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        GetCommandHistory().Clear();
        RegisterObjectKinds();
        window = std::make_unique<vxtest::GLTestWindow>(kSide, kSide);
        ASSERT_TRUE(window->IsReady());
        vxtest::UseRedToBlueMap();
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComThreeViewParamAdd_cls>(&list, -1, nullptr));
        entry = dynamic_cast<PovThreeView_cls*>(list.GetAt(0));
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->ViewData().colorType.value, 1u);
        entry->ViewData().specular.value = 0.0f;
        SetValues({8.0, 8.0, 8.0, 1.0, 1.0, 0.0});
        // Bright at high x, low y and high z.
        voxels.assign(kVolume * kVolume * kVolume, 0);
        for (uint32_t z = 10; z < kVolume; ++z)
            for (uint32_t y = 0; y < 6; ++y)
                for (uint32_t x = 10; x < kVolume; ++x) voxels[x + kVolume * (y + kVolume * z)] = 255;
        Apply();
    }
    void TearDown() override
    {
        GetCommandHistory().Clear();
        GetColorMapTable().SetCustomColours(nullptr);
    }

    void SetValues(std::initializer_list<double> values)
    {
        std::vector<double> v(values);
        entry->GetParameter()->ClearKeys(v.data());
    }
    void Apply()
    {
        const uint32_t dims[3] = {kVolume, kVolume, kVolume};
        std::vector<uint8_t> output(voxels.size());
        list.ApplyFilters(output.data(), voxels.data(), dims, false, 0.0, nullptr);
    }
    void Draw(int axis = 2)
    {
        SetUpScene(axis);
        entry->DrawGL(VolumeDrawArgs(), 0);
        glFinish();
    }
    bool Blue(const vxtest::Rgb& c) { return c[2] > c[0] + 60; }
    bool Red(const vxtest::Rgb& c) { return c[0] > c[2] + 60; }

    std::unique_ptr<vxtest::GLTestWindow> window;
    FilterParamList_cls list{nullptr, 0};
    PovThreeView_cls* entry = nullptr;
    std::vector<uint8_t> voxels;
};

TEST_F(ThreeViewDrawGL, EachPlusFaceShowsTheBrightCornerWhereTheVolumeHasIt)
{
    // Where the corner shows, as fractions of the picture's width and height.
    const struct {
        int axis;
        double u, v;
    } faces[] = {{0, 0.2, 0.8}, {1, 0.2, 0.8}, {2, 0.8, 0.2}};
    for (const auto& face : faces) {
        SCOPED_TRACE(testing::Message() << "axis " << face.axis);
        Draw(face.axis);
        EXPECT_TRUE(Blue(window->Pixel(Pixel(face.u), Pixel(face.v)))) << "the bright corner";
        EXPECT_TRUE(Red(window->Pixel(Pixel(1.0 - face.u), Pixel(1.0 - face.v)))) << "the dark rest";
    }
    // The minus faces are hidden by default: from below z nothing but the
    // plus face's back is there, and it stands at the far side.
    EXPECT_FALSE(entry->ViewData().showMinus.flags[2]);
}

TEST_F(ThreeViewDrawGL, AHiddenEntryDrawsNothingButStillComputesItsFaces)
{
    entry->GetParameter()->SetVisible(false);
    const int before = entry->GetComputeCount(2);
    SetValues({8.0, 8.0, 8.0, 2.0, 1.0, 0.0});
    Apply();
    EXPECT_EQ(entry->GetComputeCount(2), before + 1);
    Draw();
    for (double f : {0.2, 0.5, 0.8}) EXPECT_EQ(Sum(window->Pixel(Pixel(f), Pixel(f))), 0);
}

TEST_F(ThreeViewDrawGL, ClippingByValueCutsTheLowReliefAway)
{
    entry->ViewData().transNull.flag = true;
    SetValues({8.0, 8.0, 8.0, 1.0, 1.0, 0.5});
    Draw();
    EXPECT_TRUE(Blue(window->Pixel(Pixel(0.8), Pixel(0.2)))) << "the corner stands above the level";
    EXPECT_EQ(Sum(window->Pixel(Pixel(0.2), Pixel(0.8))), 0) << "the rest is cut";
    entry->ViewData().transNull.flag = false;
    Draw();
    EXPECT_TRUE(Red(window->Pixel(Pixel(0.2), Pixel(0.8))));
}

TEST_F(ThreeViewDrawGL, FillersCloseTheGapToAFaceAtAnOffsetAndTheFrameMarksTheLayer)
{
    PovThreeViewData_cls& data = entry->ViewData();
    data.offset.values[0] = 0.1f;
    const int beyond = Pixel(1.05);
    Draw();
    EXPECT_GT(Sum(window->Pixel(beyond, Pixel(0.5))), 30) << "the Z face's filler out to the X face";
    EXPECT_GT(Sum(window->Pixel(Pixel(0.97), Pixel(0.5))), 30) << "and over its own last column";
    data.addFiller.flag = false;
    Draw();
    EXPECT_EQ(Sum(window->Pixel(beyond, Pixel(0.5))), 0);

    // Only the minus Z face, under the layer's frame half-way up the box.
    for (int axis = 0; axis < 3; ++axis) data.showPlus.flags[axis] = false;
    data.showMinus.flags[2] = true;
    data.drawFrame.flag = true;
    Draw();
    const vxtest::Rgb edge = window->BrightestNear(Pixel(0.001), Pixel(0.5));
    EXPECT_GT(edge[1], edge[0] + 60) << "green";
    data.drawFrame.flag = false;
    Draw();
    const vxtest::Rgb plain = window->BrightestNear(Pixel(0.001), Pixel(0.5));
    EXPECT_LE(plain[1], plain[0] + 60);
}

} // namespace threeviewdraw
