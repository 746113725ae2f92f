// The render type page: frames of the region, the camera named by the camera
// choice, its items, and its panel's rows.
#include <cstdint>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "core/SceneTime.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "support/ComboChoice.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

// Both answers are read from the fields at the time of the call, so a test can change the scene
// under a page that already exists.
class FakeScene : public PovSceneLink_cls {
public:
    int32_t GetCameraCount() const override { return cameras; }
    uint32_t GetStereoType() const override { return stereoType; }
    int32_t cameras = 0;
    uint32_t stereoType = 0;
};

// Installs the fake scene for one test and takes it away again.
class SceneInstalled {
public:
    // Keeps only a pointer, so the scene must be declared before this object and thereby destroyed
    // after it.
    explicit SceneInstalled(PovSceneLink_cls& scene) { SetPovSceneLink(&scene); }
    ~SceneInstalled() { SetPovSceneLink(nullptr); }
};

// For the custom region the first frame is only ever raised to the work area's start and the last
// only lowered to its end. With 55..70 against 10..50, 55 stays and 70 becomes 50; first then lies
// behind last, which means no frames.
TEST(PovRenderTypePage, RegionGivesItsFirstAndLastFrame)
{
    SceneTime_cls time;
    time.length.value = 60;
    time.workMin.value = 10;
    time.workMax.value = 50;
    struct Case {
        uint32_t region;
        int32_t customMin, customMax;
        int32_t first, last;
    };
    const Case cases[] = {
        {0, 0, 100, 10, 50},   // the work area
        {1, 0, 100, 0, 60},    // the whole scene
        {2, 0, 100, 10, 50},   // custom, kept within the work area
        {2, 20, 30, 20, 30},   // custom inside it stays
        {2, 5, 30, 10, 30},    // only the end that lies outside moves
        {2, 45, 70, 45, 50},
        {2, 55, 70, 55, 50},   // beyond the work area: no frames
        {7, 20, 30, 20, 30},   // a region past the choices counts as the last
    };
    for (const Case& c : cases) {
        PovRenderTypePage_cls page(nullptr);
        page.region.value = c.region;
        page.customMin.value = c.customMin;
        page.customMax.value = c.customMax;
        // Values no case expects, so an output GetRegion failed to set would show.
        int32_t first = -99;
        int32_t last = -99;
        page.GetRegion(time, first, last);
        EXPECT_EQ(first, c.first) << "region " << c.region << " " << c.customMin << ".." << c.customMax;
        EXPECT_EQ(last, c.last) << "region " << c.region << " " << c.customMin << ".." << c.customMax;
    }
}

TEST(PovRenderTypePage, CameraChoiceNamesTheActiveCameraAViewOrAListCamera)
{
    struct Case {
        uint32_t choice;
        int32_t cameras;
        int32_t answer;
    };
    // Choice 0 answers -1, choices 1 to 4 answer -2, and from 5 on the answer is the choice minus
    // 5 if the list holds that camera. So 8 gives 3, while 9 would be index 4 of four cameras and
    // falls back to -1. The huge choice guards against a conversion to a negative index that would
    // pass a test against the count.
    const Case cases[] = {
        {0, 4, -1}, {1, 4, -2}, {3, 4, -2}, {4, 4, -2}, {5, 4, 0}, {8, 4, 3},
        {9, 4, -1},   // a fifth camera the list does not hold: the active one
        {20, 16, 15}, {20, 15, -1}, {4000000000u, 16, -1},
    };
    for (const Case& c : cases) {
        PovRenderTypePage_cls page(nullptr);
        page.camera.value = c.choice;
        EXPECT_EQ(page.GetRenderCamera(c.cameras), c.answer) << "choice " << c.choice << ", " << c.cameras;
    }

    FakeScene scene;
    SceneInstalled installed(scene);
    PovRenderTypePage_cls page(nullptr);
    // Choice 6 means list index 1: missing with one camera, present with two. Without an argument
    // GetRenderCamera takes the count from the installed scene at each call.
    page.camera.value = 6;
    scene.cameras = 1;
    EXPECT_EQ(page.GetRenderCamera(), -1);
    scene.cameras = 2;
    EXPECT_EQ(page.GetRenderCamera(), 1);
    EXPECT_EQ(page.camera.value, 6u); // the stored choice is kept either way
}

TEST(PovRenderTypePage, AllFiveItemsRoundTripAndReadValuesStayInTheirChoices)
{
    PovRenderTypePage_cls written(nullptr);
    written.region.value = 2;
    written.customMin.value = 3;
    written.customMax.value = 250;
    written.camera.value = 12;
    written.stereoEye.value = 3;
    wxString text;
    written.WriteConfig(text);
    EXPECT_EQ(text, wxT("PovRenderRegion=2\nPovRegionCustomMin=3\nPovRegionCustomMax=250\nPovRenderCamera=12\n"
                        "PovStereoEye=3\n"));
    PovRenderTypePage_cls read(nullptr);
    // The '\0' turns off wxSplit's escape character, by default a backslash. The text ends in a
    // newline, so an empty last piece is skipped below.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        if (!line.empty()) {
            EXPECT_TRUE(read.ReadConfig(line)) << line;
        }
    }
    wxString again;
    read.WriteConfig(again);
    EXPECT_EQ(again, text);

    // True means the line was recognised, not that its value was kept: 5 is held at 3.
    EXPECT_TRUE(read.ReadConfig(wxT("PovStereoEye=5")));
    EXPECT_EQ(read.stereoEye.value, 3u);
    // No frame comes before the first.
    EXPECT_TRUE(read.ReadConfig(wxT("PovRegionCustomMin=-3")));
    EXPECT_EQ(read.customMin.value, 0);
    EXPECT_TRUE(read.ReadConfig(wxT("PovRenderRegion=9")));
    EXPECT_EQ(read.region.value, 2u);
    EXPECT_TRUE(read.ReadConfig(wxT("PovRenderCamera=30")));
    // Unlike the region, the camera choice is not cut back on reading. Whether such a camera
    // exists depends on the scene and is settled in GetRenderCamera.
    EXPECT_EQ(read.camera.value, 30u);

    // The stereo settings' anaglyph eyes need both pictures.
    for (uint32_t eye : {0u, 1u, 2u, 3u}) {
        read.SetStereoEye(eye);
        EXPECT_EQ(read.stereoEye.value, eye);
    }
    // 0 to 3 are taken as they are; 4 and 5 both become 3.
    read.SetStereoEye(4);
    EXPECT_EQ(read.stereoEye.value, 3u);
    read.SetStereoEye(5);
    EXPECT_EQ(read.stereoEye.value, 3u);
}

class RenderTypePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        // The link comes before the panel is built, since the camera entries and the stereo row
        // depend on the scene.
        SetPovSceneLink(&scene);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("render type"), wxPoint(30, 30), wxSize(420, 300));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // No frame means SetUp was left at the display check, before the link was set, so there is
        // nothing to undo.
        if (!frame) return;
        frame->Destroy();
        vxtest::Flush();
        // Cleared last, so the scene can still be reached while the frame's windows are being
        // destroyed.
        SetPovSceneLink(nullptr);
    }
    // Tests fill in the scene before calling this, because the camera entries are made from it
    // here.
    void Build()
    {
        BuildRenderTypePage(page, frame);
        frame->Show();
        vxtest::Flush();
    }
    // The cast is unchecked: the index must be that of a combo box item in the panel.
    wxComboBox* Box(int32_t index) { return static_cast<wxComboBox*>(page.panel->GetItemWindow(index)); }
    bool CustomRowShown()
    {
        // The two fields; the " - " between them has no control of its own.
        return page.panel->GetItemWindow(page.customRow + 1)->IsShown() &&
               page.panel->GetItemWindow(page.customRow + 3)->IsShown();
    }

    FakeScene scene;
    wxFrame* frame = nullptr;
    // A member of the fixture, so it outlives the panel's controls, which TearDown destroys first.
    PovRenderTypePage_cls page{nullptr};
};

// The texts are matched as the combo box shows them, so "Custum" has to stay in step with the
// page. The stereo type is set to 1 so the last line can show that changing the region leaves the
// stereo row visible.
TEST_F(RenderTypePanel, CustumShowsTheCustomRowAndWorkingAreaHidesIt)
{
    scene.stereoType = 1;
    Build();
    EXPECT_FALSE(CustomRowShown());
    vxtest::ChooseComboText(Box(page.regionChoice), wxT("Custum"));
    EXPECT_EQ(page.region.value, 2u);
    EXPECT_TRUE(CustomRowShown());
    vxtest::ChooseComboText(Box(page.regionChoice), wxT("Render Working Area"));
    EXPECT_EQ(page.region.value, 0u);
    EXPECT_FALSE(CustomRowShown());
    EXPECT_TRUE(Box(page.stereoChoice)->IsShown());
}

TEST_F(RenderTypePanel, MonogramHidesTheStereoChoice)
{
    scene.stereoType = 0;
    Build();
    EXPECT_FALSE(Box(page.stereoChoice)->IsShown());
    scene.stereoType = 2;
    // A change in the scene does not reach the controls by itself; this call reads the stereo type
    // again.
    page.UpdateVisibility();
    EXPECT_TRUE(Box(page.stereoChoice)->IsShown());
}

TEST_F(RenderTypePanel, CameraChoiceOffersOneEntryPerCameraOfTheList)
{
    scene.cameras = 3;
    Build();
    wxComboBox* cameras = Box(page.cameraChoice);
    // Five fixed entries, the active camera and four views, plus one for each of the three
    // cameras. List camera n therefore stands at 5 + n, which puts Cam2 at 7 and makes choosing
    // Cam1 store 6.
    ASSERT_EQ(cameras->GetCount(), 8u);
    EXPECT_EQ(cameras->GetString(0), wxT("Follow Active Camera"));
    EXPECT_EQ(cameras->GetString(4), wxT("Same view to Preview3"));
    EXPECT_EQ(cameras->GetString(7), wxT("Cam2"));
    vxtest::ChooseComboText(cameras, wxT("Cam1"));
    EXPECT_EQ(page.camera.value, 6u);
    EXPECT_EQ(page.GetRenderCamera(), 1);
}

} // namespace
