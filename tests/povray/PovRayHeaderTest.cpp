// The scene header and camera block: their exact text, the camera the render
// type page chooses, and what the real POV-Ray makes of them.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/CFormat.h"
#include "core/CameraRecord.h"
#include "povray/PovVolumeCommon.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "support/MediaDefaults.h"
#include "support/PovRayCheck.h"
#include "support/TestEnv.h"

namespace {

// A scene with one camera list and four views of chosen lenses.
class LensScene : public PovSceneLink_cls {
public:
    PovCameraLens active{0, 45.0};
    PovCameraLens views[4] = {{0, 30.0}, {1, 40.0}, {2, 50.0}, {3, 60.0}};
    PovCameraLens cameras[2] = {{1, 20.0}, {2, 90.0}};
    double anchor[3] = {0.0, 0.0, 0.0};
    bool activeAnchorAsked = false;
    double eyeSeparation = 0.0;

    int32_t GetCameraCount() const override { return 2; }
    PovCameraLens GetCameraLens(int32_t camera) const override
    {
        return camera < 0 ? active : cameras[camera];
    }
    PovCameraLens GetViewLens(int32_t view) const override { return views[view]; }
    bool GetFocusAnchor(bool activeCamera, double point[3]) const override
    {
        const_cast<LensScene*>(this)->activeAnchorAsked = activeCamera;
        for (int axis = 0; axis < 3; ++axis) point[axis] = anchor[axis];
        return true;
    }
    double GetEyeSeparation(double) const override { return eyeSeparation; }
};

class PovRayHeaderTest : public testing::Test {
protected:
    // The controller builds its dialog, so it needs a display.
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        vxtest::ResetSharedMediaSettings();
        SetPovSceneLink(&scene);
        povRay = std::make_unique<PovRay_cls>(nullptr, nullptr);
        povRay->workingDir.SetValue(wxT("/tmp/vx POV"));
        SetSize(640, 480);
    }
    void TearDown() override
    {
        if (IsSkipped()) return;
        povRay.reset();
        SetPovSceneLink(nullptr);
        vxtest::ResetSharedMediaSettings();
    }
    void SetSize(int32_t width, int32_t height)
    {
        povRay->GetFormatPage().width.value = width;
        povRay->GetFormatPage().height.value = height;
    }
    void ChooseCamera(uint32_t choice) { povRay->GetRenderTypePage().camera.value = choice; }

    // A camera at +z looking at the origin, as the views write it.
    static std::string ViewText() { return "\tlocation <0, 0, 5>\n\tlook_at <0, 0, 0>\n\tsky <0, 1, 0>\n"; }
    static CameraRecord_cls Record() { return CameraRecord_cls(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0); }

    // Header, a light, the camera block and the spheres: the order the scene
    // writer uses.
    std::string Scene(const std::string& objects)
    {
        std::string scene = povRay->WritePovHeader();
        scene += "light_source { <0, 0, 20> rgb 1 }\n";
        povRay->WritePovCamera(scene, Record(), ViewText(), 0.0);
        return scene + objects;
    }

    // This machine's POV-Ray has no standard include files: the run gets
    // empty stand-ins, since the header itself uses nothing from them.
    static vxtest::PovRayRunOptions Options(int width, int height)
    {
        vxtest::PovRayRunOptions options;
        options.width = width;
        options.height = height;
        options.files = {{"functions.inc", "\n"}, {"shapes.inc", "\n"}};
        return options;
    }

    LensScene scene;
    std::unique_ptr<PovRay_cls> povRay;
};

constexpr const char* kRedSphere = "sphere { <0, 0, 0>, 1 pigment { rgb <1, 0, 0> } finish { ambient 1 diffuse 0 } }\n";

TEST_F(PovRayHeaderTest, DefaultHeaderIsExact)
{
    EXPECT_EQ(povRay->WritePovHeader(), "\n"
                                        "#include \"functions.inc\"\n"
                                        "#include \"shapes.inc\"\n"
                                        "#declare WORKINGDIR=\"/tmp/vx POV/\"\n"
                                        "global_settings {\n"
                                        "\tcharset utf8\n"
                                        "\tmax_trace_level 12\n"
                                        "\tsubsurface { samples 50,50}\n"
                                        "}\n"
                                        "background { rgb<0.00000000,0.00000000,0.00000000>}\n\n"
                                        "\n");
    EXPECT_DOUBLE_EQ(povRay->boxMargin, std::pow(10.0, -3.0));

    // Settings reach their lines; a folder already ending in "/" gets no second one.
    povRay->workingDir.SetValue(wxT("/data/"));
    povRay->maxTraceLevel.value = 7;
    povRay->sssQuality1.value = 3;
    povRay->sssQuality2.value = 9;
    GetPovVolumeCommon().splitBox.value = -2.0f;
    const std::string header = povRay->WritePovHeader();
    EXPECT_NE(header.find("#declare WORKINGDIR=\"/data/\"\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\tmax_trace_level 7\n\tsubsurface { samples 3,9}\n}\n"), std::string::npos) << header;
    EXPECT_DOUBLE_EQ(povRay->boxMargin, 0.01);
}

TEST_F(PovRayHeaderTest, WorkingDirectoryReachesPovRayWhole)
{
    // A blank, a double quote and a backslash: POV-Ray reads escapes in a
    // declared string, so each must arrive as it is in the folder's name.
    const std::string folder = "/tmp/my \"renders\\ POV";
    povRay->workingDir.SetValue(wxString::FromUTF8(folder));
    const std::string scene = povRay->WritePovHeader() + "#debug concat(\"<<\", WORKINGDIR, \">>\\n\")\n";
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, Options(8, 8));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Between("<<", ">>"), folder + "/");
}

TEST_F(PovRayHeaderTest, RightAndAngleFollowTheSizeAndTheChosenCamera)
{
    EXPECT_EQ(povRay->ProjectionText(), "\tperspective");
    EXPECT_EQ(povRay->CameraRightText(), "\tright < -1.33333, 0, 0>\n");
    EXPECT_EQ(povRay->CameraAngleText(), "\tangle 57.8224");

    struct Case {
        uint32_t choice;
        int32_t projection;
        double viewAngle;
        const char* projectionText;
    };
    const Case cases[] = {
        {0, 0, 45.0, "\tperspective"},  {1, 0, 30.0, "\tperspective"}, {2, 1, 40.0, "\torthographic"},
        {3, 2, 50.0, "\tfisheye"},      {4, 3, 60.0, "\tcylinder 1"},  {5, 1, 20.0, "\torthographic"},
        {6, 2, 90.0, "\tfisheye"},
        // A camera the list no longer holds: the active camera.
        {9, 0, 45.0, "\tperspective"},
    };
    for (const Case& c : cases) {
        ChooseCamera(c.choice);
        EXPECT_EQ(povRay->GetCameraType(), c.projection) << c.choice;
        EXPECT_DOUBLE_EQ(povRay->GetViewAngle(), c.viewAngle) << c.choice;
        EXPECT_EQ(povRay->ProjectionText(), c.projectionText) << c.choice;
        const double t = std::tan(c.viewAngle / 2.0 * M_PI / 180.0);
        EXPECT_FLOAT_EQ(povRay->GetCameraAngle(), static_cast<float>(std::atan(std::sqrt(t * t * 16.0 / 9.0 + t * t))))
            << c.choice;
        if (c.projection == 3) {
            EXPECT_EQ(povRay->CameraAngleText(), "\tangle 360") << "whatever the view angle";
        } else {
            const double a = c.viewAngle * 3.14159 / 180.0;
            EXPECT_EQ(povRay->CameraAngleText(),
                      FormatC("\tangle %g", 2.0 * std::atan(4.0 / 3.0 * std::tan(a / 2.0)) * 180.0 / 3.14159))
                << c.choice;
        }
    }
    // An orthographic camera is as high as the view's: the eye's distance
    // from its anchor; an angle would size it at the look_at point instead.
    ChooseCamera(2);
    std::string block;
    povRay->WritePovCamera(block, Record(), ViewText(), 0.0);
    const double height = Record().AnchorDistance();
    ASSERT_GT(height, 1.0);
    EXPECT_EQ(block, "camera {\n\torthographic\n" + ViewText() +
                         FormatC("\tright < %g, 0, 0>\n\tup < 0, %g, 0>", -4.0 / 3.0 * height, height) + "\n}\n");

    // A projection outside 0..3 writes no projection line.
    scene.active.projection = 7;
    ChooseCamera(0);
    EXPECT_EQ(povRay->ProjectionText(), "");

    SetSize(100, 400);
    EXPECT_EQ(povRay->CameraRightText(), "\tright < -0.25, 0, 0>\n");
}

TEST_F(PovRayHeaderTest, PerspectiveBlockIsExact)
{
    std::string block = "before\n";
    povRay->WritePovCamera(block, Record(), ViewText(), 0.0);
    EXPECT_EQ(block, "before\ncamera {\n\tperspective\n" + ViewText() +
                         "\tright < -1.33333, 0, 0>\n\tangle 57.8224\n}\n");
}

TEST_F(PovRayHeaderTest, FocalPointAndApertureByFocusLocation)
{
    PovFocalBlurPage_cls& blur = povRay->GetFocalBlurPage();
    blur.blur.value = 1;
    blur.scale.value = 0.5f;
    blur.distance.value = 3.0f;
    blur.location.values[0] = 7.0f;
    blur.location.values[1] = 8.0f;
    blur.location.values[2] = 9.0f;
    scene.anchor[0] = 1.0;
    scene.anchor[1] = 2.0;
    scene.anchor[2] = -3.0;
    scene.eyeSeparation = 2.0;
    struct Case {
        uint32_t location;
        uint32_t cameraChoice;
        const char* aperture;
        double point[3];
        bool activeAnchor;
    };
    const Case cases[] = {
        {0, 0, "\taperture 0.5\n", {0, 0, 0}, false},
        {1, 0, "\taperture 0.5\n", {1, 2, -3}, true},
        {1, 1, "\taperture 0.5\n", {1, 2, -3}, false},
        // Stereo focus: the eye separation scales the aperture and sets the depth.
        {2, 0, "\taperture 1\n", {0, 0, 3}, false},
        {3, 0, "\taperture 0.5\n", {0, 0, 2}, false},
        {4, 0, "\taperture 0.5\n", {7, 8, 9}, false},
    };
    for (const Case& c : cases) {
        blur.locationType.value = c.location;
        ChooseCamera(c.cameraChoice);
        scene.activeAnchorAsked = false;
        std::string block;
        povRay->WritePovCamera(block, Record(), ViewText(), 0.5);
        EXPECT_NE(block.find(c.aperture), std::string::npos) << c.location << "\n" << block;
        const std::string point = PovSerialize_cls::AppendVec3dN("\tfocal_point ", c.point, 12) + "\n}\n";
        EXPECT_NE(block.find(point), std::string::npos) << c.location << "\n" << block;
        if (c.location == 1) {
            EXPECT_EQ(scene.activeAnchorAsked, c.activeAnchor) << c.cameraChoice;
        }
    }
}

TEST_F(PovRayHeaderTest, PovRayRendersEveryProjectionAndFocalBlur)
{
    // 64 x 48 keeps the 4:3 of the angle line. A red sphere at the origin and a
    // green one at +x: the negated right vector must show +x on the right, as
    // the views do.
    std::string objects = kRedSphere;
    objects += "sphere { <1.6, 0, 0>, 0.3 pigment { rgb <0, 1, 0> } finish { ambient 1 diffuse 0 } }\n";
    for (int32_t projection = 0; projection < 4; ++projection) {
        scene.active = {projection, 45.0};
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(Scene(objects), Options(64, 48));
        ASSERT_TRUE(run.Succeeded()) << "projection " << projection << "\n" << run.Describe();
        EXPECT_EQ(run.Pixel(32, 24), (vxtest::Rgb{255, 0, 0})) << "projection " << projection;
        if (projection == 0) {
            int greenLeft = 0, greenRight = 0;
            for (int y = 0; y < run.height; ++y)
                for (int x = 0; x < run.width; ++x)
                    if (run.Pixel(x, y) == vxtest::Rgb{0, 255, 0}) ++(x < 32 ? greenLeft : greenRight);
            EXPECT_GT(greenRight, 0);
            EXPECT_EQ(greenLeft, 0);
        }
    }

    // Perspective at 45 degrees vertically: a sphere just inside the top edge
    // shows in the top rows, one just outside does not.
    scene.active = {0, 45.0};
    const double top = 5.0 * std::tan(22.5 * M_PI / 180.0);
    for (const double factor : {0.9, 1.15}) {
        const std::string ball =
            FormatC("sphere { <0, %f, 0>, 0.1 pigment { rgb <0, 0, 1> } finish { ambient 1 diffuse 0 } }\n", top * factor);
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(Scene(ball), Options(64, 48));
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        bool blue = false;
        for (int x = 0; x < run.width; ++x)
            for (int y = 0; y < 8; ++y) blue = blue || run.Pixel(x, y)[2] > 128;
        EXPECT_EQ(blue, factor < 1.0) << factor;
    }

    PovFocalBlurPage_cls& blur = povRay->GetFocalBlurPage();
    blur.blur.value = 1;
    blur.quality.value = 1;
    blur.scale.value = 0.2f;
    blur.locationType.value = 3;
    blur.distance.value = 5.0f;
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(Scene(kRedSphere), Options(64, 48));
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Pixel(32, 24), (vxtest::Rgb{255, 0, 0}));
}

} // namespace
