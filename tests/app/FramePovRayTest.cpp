// The main window's render settings: the one controller it owns, the lines
// it takes from the user's settings file and from a project on disk, and the
// running export the views ask about.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "filters/FilterGlobals.h"
#include "objects/PovVolume.h"
#include "povray/PovRay.h"
#include "support/TestEnv.h"
#include "view/ViewHost.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Name;

class FramePovRayTest : public CoreTest {
protected:
    void TearDown() override
    {
        PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
        common.ResetMethod();
        common.periodic.flag = true;
        common.splitBox.value = -3.0f;
        CoreTest::TearDown();
    }

    PovRay_cls& Controller() { return *frame->GetPovRay().GetController(); }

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
    EXPECT_EQ(PovVolume_cls::GetLights(), core->GetLights().GetList());

    auto* views = dynamic_cast<ViewHost_cls*>(&frame->GetViews());
    ASSERT_NE(views, nullptr);
    EXPECT_FALSE(views->IsExportRunning());
    controller->exportRunning = 1;
    EXPECT_TRUE(views->IsExportRunning()) << "the render pass waits while an animation export runs";
    controller->exportRunning = 0;

    DestroyCore();
    EXPECT_EQ(GetPovRay(), nullptr);
    EXPECT_EQ(GetFilterGlobals().povRay, nullptr);
    EXPECT_EQ(PovVolume_cls::GetPovRay(), nullptr);
    EXPECT_EQ(PovVolume_cls::GetLights(), nullptr);
}

TEST_F(FramePovRayTest, TheSettingsFileSetsTheWorkingDirectoryAndTheExecutable)
{
    const fs::path settings = dir / "VoxlumeConfigure.txt";
    vxtest::WriteFileBytes(settings, "WORKING_DIR=/srv/pov\r\nPOVRAY_PATH=/opt/povray/bin/povray\n"
                                     "PovVolumeIntervals=6\n");
    ASSERT_TRUE(frame->LoadProject(Name(settings)));
    EXPECT_EQ(Controller().workingDir.GetValue(), wxT("/srv/pov")) << "the line end's CR is dropped";
    EXPECT_EQ(Controller().povRayPath.GetValue(), wxT("/opt/povray/bin/povray"));
    EXPECT_EQ(PovVolume_cls::GetCommon().intervals.value, 6);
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
    const wxString written = frame->GetPovRay().WriteConfig(true) + PovVolume_cls::WriteGlobalConfig();
    vxtest::WriteFileBytes(dir / "scene.nbp", std::string(written.utf8_str()));

    controller.SetDefaults();
    PovVolume_cls::GetCommon().aaLevel.value = 4;
    ASSERT_EQ(controller.maxTraceLevel.value, 12);
    fileAnswer = Name(dir / "scene.nbp");
    core->ImportFromProject(ImportList_cls::kPresetRenderParameters);

    EXPECT_EQ(controller.maxTraceLevel.value, 3);
    EXPECT_EQ(controller.sssQuality2.value, 9);
    EXPECT_EQ(controller.workingDir.GetValue(), wxT("/srv/project"));
    EXPECT_EQ(controller.povRayPath.GetValue(), wxT("/usr/bin/povray")) << "a project never picks the program";
    EXPECT_EQ(PovVolume_cls::GetCommon().aaLevel.value, 9);
}

} // namespace
