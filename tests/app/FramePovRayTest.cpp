// The main window's render settings: the one controller it owns, the lines
// it takes from the user's settings file and from a project on disk, and the
// running export the views ask about.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "app/FrameViews.h"
#include "filters/FilterGlobals.h"
#include "filters/PovVolume.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"
#include "scene/LightSRC.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/MainGLCanvas.h"
#include "view/ViewHost.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Name;

// The settings behind PovVolume_cls::GetCommon() are reached without any object, so they outlive
// the window. What one test loads into them would otherwise meet the next test.
class FramePovRayTest : public CoreTest {
protected:
    // The two values set by hand follow ResetMethod(), so they stand whatever the reset writes.
    // The base class tears down last.
    void TearDown() override
    {
        PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
        common.ResetMethod();
        common.periodic.flag = true;
        common.splitBox.value = -3.0f;
        CoreTest::TearDown();
    }

    // Dereferences without a check, so it may be called only while the core is alive.
    PovRay_cls& Controller() { return *frame->GetPovRay().GetController(); }

    // Each test gets its own fixture object and so its own folder; files of the same name never
    // meet.
    vxtest::TempDir dir;
};

TEST_F(FramePovRayTest, TheWindowOwnsTheOneControllerThatEveryPartReaches)
{
    PovRay_cls* controller = frame->GetPovRay().GetController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(GetPovRay(), controller);
    EXPECT_EQ(GetFilterGlobals().povRay, controller);
    EXPECT_EQ(GetPovDataController(), frame->GetDataController());
    EXPECT_EQ(controller->povRayPath.GetValue(), wxT("/usr/bin/povray"));

    frame->GetPovRay().SetLights(core->GetLights());
    EXPECT_EQ(PovVolume_cls::GetPovRay(), controller);
    // The density text's shade media lean to the scene's first light, which
    // the scene link answers from the core's light list.
    LightSRC_cls* lights = core->GetLights().GetList();
    ASSERT_NE(lights, nullptr);
    ASSERT_GE(lights->GetCount(), 1);
    // Both arrays start from the same 7.0, so a difference afterwards can come only from the route
    // the question took, not from the input.
    double viaLink[3] = {7.0, 7.0, 7.0};
    double direct[3] = {7.0, 7.0, 7.0};
    GetPovSceneLink().GetFirstLightPosition(viaLink, 0.0);
    lights->GetFirstLightPosition(direct, 0.0);
    for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(viaLink[a], direct[a]) << a;

    auto* views = dynamic_cast<ViewHost_cls*>(&frame->GetViews());
    ASSERT_NE(views, nullptr);
    EXPECT_FALSE(views->IsExportRunning());
    // The flag is set by hand and no export starts. It shows that the views read the controller's
    // state at each call and keep no copy.
    controller->exportRunning = 1;
    EXPECT_TRUE(views->IsExportRunning()) << "the render pass waits while an animation export runs";
    controller->exportRunning = 0;

    // The controller, light and view pointers taken above must not be used after this. The
    // remaining checks go through the global getters alone.
    DestroyCore();
    EXPECT_EQ(GetPovRay(), nullptr);
    EXPECT_EQ(GetFilterGlobals().povRay, nullptr);
    EXPECT_EQ(PovVolume_cls::GetPovRay(), nullptr);
    double none[3] = {7.0, 7.0, 7.0};
    GetPovSceneLink().GetFirstLightPosition(none, 0.0);
    EXPECT_EQ(none[0], 7.0) << "without the core no light is asked";
}

TEST_F(FramePovRayTest, TheSettingsFileSetsTheWorkingDirectoryAndTheExecutable)
{
    const fs::path settings = dir / "VoxlumeConfigure.txt";
    // The first line ends in CRLF and the others in LF, so one read covers both endings. The third
    // line belongs to the volume settings and is looked for in GetCommon(), not in the controller.
    vxtest::WriteFileBytes(settings, "WORKING_DIR=/srv/pov\r\nPOVRAY_PATH=/opt/povray/bin/povray\n"
                                     "PovVolumeIntervals=6\n");
    // Only the settings file of the working directory, named as such, is the user's own.
    const fs::path before = fs::current_path();
    // The current directory belongs to the whole process. It is put back before the ASSERT, which
    // returns from the test on failure and would leave later tests running in a deleted folder.
    fs::current_path(dir.Path());
    const bool read = frame->LoadProject(wxT("VoxlumeConfigure.txt"));
    fs::current_path(before);
    ASSERT_TRUE(read);
    EXPECT_EQ(Controller().workingDir.GetValue(), wxT("/srv/pov")) << "the line end's CR is dropped";
    EXPECT_EQ(Controller().povRayPath.GetValue(), wxT("/opt/povray/bin/povray"));
    EXPECT_EQ(PovVolume_cls::GetCommon().intervals.value, 6);
    // The output carries plain LF endings and leaves out the intervals line, which is not the
    // controller's to write.
    EXPECT_EQ(frame->GetPovRay().WriteConfig(false),
              wxT("WORKING_DIR=/srv/pov\nPOVRAY_PATH=/opt/povray/bin/povray\n"));
}

TEST_F(FramePovRayTest, AProjectOnDiskSetsTheRenderSettingsButNotTheExecutable)
{
    PovRay_cls& controller = Controller();
    controller.maxTraceLevel.value = 3;
    controller.sssQuality2.value = 9;
    controller.workingDir.SetValue(wxT("/srv/project"));
    controller.povRayPath.SetValue(wxT("/tmp/not-povray"));
    PovVolume_cls::GetCommon().aaLevel.value = 9;
    // The text is taken while the odd values are in force, joining the controller's part and the
    // volume part in one project file.
    const wxString written = frame->GetPovRay().WriteConfig(true) + PovVolume_cls::WriteGlobalConfig();
    vxtest::WriteFileBytes(dir / "scene.nbp", std::string(written.utf8_str()));

    // The reset makes the import prove itself: trace level goes 3, 12, then 3 again, and the last
    // step can come only from the file. The volume's aaLevel is set back separately, to 4.
    controller.SetDefaults();
    PovVolume_cls::GetCommon().aaLevel.value = 4;
    ASSERT_EQ(controller.maxTraceLevel.value, 12);
    // The import is given no path; it takes the file from this answer, which must therefore be set
    // first.
    fileAnswer = Name(dir / "scene.nbp");
    core->ImportFromProject(ImportList_cls::kPresetRenderParameters);

    EXPECT_EQ(controller.maxTraceLevel.value, 3);
    EXPECT_EQ(controller.sssQuality2.value, 9);
    EXPECT_EQ(controller.workingDir.GetValue(), wxT("/srv/project"));
    EXPECT_EQ(controller.povRayPath.GetValue(), wxT("/usr/bin/povray")) << "a project never picks the program";
    EXPECT_EQ(PovVolume_cls::GetCommon().aaLevel.value, 9);
}

TEST_F(FramePovRayTest, TheViewsCullWithTheCameraTheRenderSettingsChoose)
{
    PovRay_cls& controller = Controller();
    auto* views = dynamic_cast<FrameViews_cls*>(&frame->GetViews());
    ASSERT_NE(views, nullptr);
    MainGLCanvas_cls* view = views->GetView(1);
    ASSERT_NE(view, nullptr);
    view->geometry.value = 1;
    view->persAngle.value = 30.0f;
    // The choice counts one past the view's index, so 2 picks the view prepared above, and the 30
    // degrees expected below are its persAngle.
    controller.GetRenderTypePage().camera.value = 2; // view 1
    EXPECT_EQ(controller.GetCameraType(), 1);
    EXPECT_DOUBLE_EQ(controller.GetViewAngle(), 30.0);
    EXPECT_EQ(views->GetPovCameraType(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(views->GetPovCameraAngle()), controller.GetCameraAngle());
}

TEST_F(FramePovRayTest, TheMainLoopRendersAQueuedSequenceFrameByFrame)
{
    // The first idle pass reads the settings file; it must not reset the paths below.
    vxtest::SendIdle(frame);
    PovRay_cls& controller = Controller();
    const fs::path work = dir / "work";
    fs::create_directories(work);
    // A stand-in POV-Ray that logs its frame and writes the picture.
    const fs::path stub = dir / "povray";
    // The script strips one quote from each end of its argument. Given a quoted path ending in
    // povanim0001.ini, it appends povanim0001.ini to the log beside itself and writes
    // povanim0001.png beside the ini file. The sleep keeps each run going for a while, so the loop
    // has to wait for it.
    vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\n"
                                 "echo \"$(basename \"$ini\")\" >> \"$(dirname \"$0\")/log\"\n"
                                 "sleep 0.1\nprintf x > \"${ini%.ini}.png\"\n");
    fs::permissions(stub, fs::perms::owner_all);
    controller.workingDir.SetValue(wxString::FromUTF8(work.string()));
    controller.povRayPath.SetValue(wxString::FromUTF8(stub.string()));
    controller.renderFlag = 1;
    // Emptied first, so the queue holds just frames 0, 1 and 2 and the log can be compared whole.
    controller.ClearAnimQueue();
    for (int32_t frameNumber = 0; frameNumber < 3; ++frameNumber) controller.AddAnimFrame(0, frameNumber);
    controller.StartRenderAnim();
    // Only the window's own loop drives it: its idle handler and the 6103
    // each run ends with start the next frame.
    EXPECT_TRUE(vxtest::RunLoopUntil(
        [&] {
            vxtest::Ui().RunPending();
            return !controller.animRunning && !controller.IsAnimThreadRunning() &&
                   fs::exists(work / "povanim0002.png");
        },
        20000, true));
    controller.WaitForRenders();
    // The exact text shows that each frame ran once and in order.
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "log"), "povanim0000.ini\npovanim0001.ini\npovanim0002.ini\n");
}

} // namespace
