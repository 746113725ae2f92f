// The main window's POV-Ray commands under the real window: the files they
// write into a temporary working directory, the snapshot counter, stereo
// pairs, frame ranges, the render script, the render queue with its progress
// and its stop, and the failures.
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "ChannelTaken.h"
#include "CoreFixture.h"
#include "app/ControlPanel.h"
#include "app/RenderAnimScript.h"
#include "core/CFormat.h"
#include "core/WxUserPresenter.h"
#include "core/CommandIds.h"
#include "core/SideImageWriter.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "objects/PovCrossSection.h"
#include "objects/PovDiffObject.h"
#include "objects/PovObject.h"
#include "povray/PovFormatPage.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "povray/PovRayNames.h"
#include "scene/CameraPathCtrl.h"
#include "app/FrameCameraPaths.h"
#include "support/NativeDialogs.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include <wx/combobox.h>
#include <wx/panel.h>
#include "povray/PovRenderTypePage.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ComboChoice.h"
#include "support/ImageStackFixture.h"
#include "PovSnapKit.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "support/X11Windows.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/StereoGramGUI.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

class PovExportTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (!core) return;
        vxtest::SendIdle(frame); // the first idle pass reads the settings file
        work = dir / "work";
        apptest::RenderIntoWorkingDirectory(frame, work);
        SceneTime_cls& time = frame->GetSceneTime();
        time.length.value = 300;
        time.workMin.value = 0;
        time.workMax.value = 2;
        vxtest::Ui().Reset();
    }
    void TearDown() override
    {
        FrameMain_cls::SetPovStereoChoiceAsker({});
        if (core) Controller().WaitForRenders();
        CoreTest::TearDown();
    }

    PovRay_cls& Controller() { return *frame->GetPovRay().GetController(); }
    void Post(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    // The field's text without the blank the window puts in front.
    wxString Status(int field)
    {
        return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(field).Strip(wxString::leading)
                                     : wxString();
    }
    // A ball of dense voxels in slot 0; the window adds its volume entry.
    void OpenBall()
    {
        vxtest::WriteDf3(dir / "ball000.df3", 12, 12, 12, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            const double dx = x - 5.5, dy = y - 5.5, dz = z - 5.5;
            return dx * dx + dy * dy + dz * dz < 20.0 ? 255u : 0u;
        });
        fileAnswer = Name(dir / "ball000.df3");
        Post(cmd::OpenDataFile);
        // A single snapshot makes the scene length 0; the ranges below need frames.
        SceneTime_cls& time = frame->GetSceneTime();
        time.length.value = 300;
        time.workMin.value = 0;
        time.workMax.value = 2;
        vxtest::Ui().Reset(); // the question about the scene length
    }
    // An isosurface added from the menu to slot 0's list, whose Volume
    // entry is switched off so that the surface stands alone.
    PovIsosurface_cls* AddLoneIsosurface()
    {
        slotList = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
        if (!slotList) return nullptr;
        slotList->GetAt(0)->GetData()->SetValid(false);
        Post(cmd::AddIsosurface);
        return dynamic_cast<PovIsosurface_cls*>(slotList->GetAt(slotList->GetCount() - 1));
    }
    std::vector<wxString> Captions()
    {
        std::vector<wxString> captions;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages()) captions.push_back(message.caption);
        return captions;
    }
    // The working directory's files, sorted.
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A stand-in POV-Ray that logs each frame's ".ini" and writes its picture,
    // or fails.
    void UseStubPovRay(double seconds, bool fail)
    {
        const fs::path stub = dir / "povray";
        vxtest::WriteFileBytes(stub, std::string("#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\n"
                                                 "echo \"$(basename \"$ini\")\" >> \"$(dirname \"$0\")/log\"\n"
                                                 "sleep ") +
                                         std::to_string(seconds) + "\n" +
                                         (fail ? "exit 3\n" : "printf x > \"${ini%.ini}.png\"\n"));
        fs::permissions(stub, fs::perms::owner_all);
        Controller().povRayPath.SetValue(Name(stub));
    }
    std::string Log() { return fs::exists(dir / "log") ? vxtest::ReadFileBytes(dir / "log") : std::string(); }
    // Runs the exported "RenderAnim.sh" with bash, from another folder.
    platform::ProcessResult RunScript(const std::vector<std::string>& range)
    {
        platform::ProcessCommand command;
        command.program = "/bin/bash";
        command.arguments = {(work / "RenderAnim.sh").string()};
        command.arguments.insert(command.arguments.end(), range.begin(), range.end());
        command.workingDirectory = dir.Path();
        command.output = platform::ProcessOutput::Capture();
        command.errors = platform::ProcessOutput::Capture();
        return platform::Process::Run(command);
    }
    // The working directory's files with that extension, sorted.
    std::vector<std::string> FilesEndingIn(const std::string& extension)
    {
        std::vector<std::string> names;
        for (const std::string& name : Files())
            if (name.size() > extension.size() && name.substr(name.size() - extension.size()) == extension)
                names.push_back(name);
        return names;
    }
    void ClearWork()
    {
        for (const std::string& name : Files()) fs::remove(work / name);
    }

    vxtest::TempDir dir;
    fs::path work;
    // Slot 0's list once AddLoneIsosurface found it.
    FilterParamList_cls* slotList = nullptr;
};

TEST_F(PovExportTest, SnapshotExportWritesTheFilesAndKeepsTheCounter)
{
    OpenBall();
    MainGLCanvas_cls* view0 = frame->GetCanvas(0);
    const CameraRecord_cls before = view0->viewRecord;
    Post(cmd::PovExportSnap);
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnap0000.ini", "povsnap0000.pov"}));
    EXPECT_EQ(Controller().snapCounter, 0);
    EXPECT_TRUE(Status(0).Contains(wxT("Disk Output Suceed. povsnap0000.ini povsnap0000.pov"))) << Status(0);
    const std::string scene = vxtest::ReadFileBytes(work / "povsnap0000.pov");
    EXPECT_NE(scene.find("#macro MatrixYZ2Cam()"), std::string::npos);
    EXPECT_NE(scene.find("\tlocation<"), std::string::npos);
    EXPECT_NE(scene.find("union {\n\tobject { BOX_0}"), std::string::npos) << "the volume's union\n" << scene;
    EXPECT_NE(vxtest::ReadFileBytes(work / "povsnap0000.ini").find("povsnap0000.pov"), std::string::npos);
    // The exported view's camera is what the object writers read; view 0 has its own back.
    const FilterCameraRecord& camera = GetFilterGlobals().camera;
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(camera.position[i], view0->viewRecord.position[i]);
    EXPECT_TRUE(view0->viewRecord.IsSame(before));
    EXPECT_TRUE(Captions().empty());

    // A second export of the same name asks before it writes them again.
    fs::remove(work / "povsnap0000.ini");
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovExportSnap);
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnap0000.ini", "povsnap0000.pov"}));
}

// Every export and render asks once, before its first byte, about the files
// of its own names that exist already: scenes, settings, pictures, the side
// images an earlier export of the same name left, the render script. No
// writes nothing; Yes writes them all.
TEST_F(PovExportTest, EveryExportAsksOnceBeforeReplacingItsFiles)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    UseStubPovRay(0.0, false);
    const std::string kOld = "kept by the user";
    struct Case {
        const char* what;
        int command;
        uint32_t stereoEye;
        // Standing before the command, with kOld in them: what the question lists.
        std::vector<std::string> existing;
        // What Yes leaves in the working directory.
        std::vector<std::string> afterYes;
    };
    const Case cases[] = {
        {"export", cmd::PovExportSnap, 0, {"povsnap0000.pov"}, {"povsnap0000.ini", "povsnap0000.pov"}},
        {"export, side images of the same name", cmd::PovExportSnap, 0,
         {"povsnap0000_Frame_0_GEOM_C_SECTION_000.png"},
         {"povsnap0000.ini", "povsnap0000.pov", "povsnap0000_Frame_0_GEOM_C_SECTION_000.png"}},
        {"stereo export", cmd::PovExportSnap, 3, {"povsnapR0000.ini", "povsnapL0000.pov"},
         {"povsnapL0000.ini", "povsnapL0000.pov", "povsnapR0000.ini", "povsnapR0000.pov"}},
        {"render: the picture", cmd::PovRenderSnap, 0, {"povsnap0000.png"},
         {"povsnap0000.ini", "povsnap0000.png", "povsnap0000.pov"}},
        {"animation export: a frame and the script", cmd::PovExportAnimation, 0, {"povanim0001.ini", "RenderAnim.sh"},
         {"RenderAnim.sh", "povanim0000.ini", "povanim0000.pov", "povanim0001.ini", "povanim0001.pov",
          "povanim0002.ini", "povanim0002.pov"}},
        {"animation render: a picture", cmd::PovRenderAnimation, 0, {"povanim0002.png"},
         {"povanim0000.ini", "povanim0000.png", "povanim0000.pov", "povanim0001.ini", "povanim0001.png",
          "povanim0001.pov", "povanim0002.ini", "povanim0002.png", "povanim0002.pov"}},
    };
    // The stereo export's question: both eyes.
    FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) { return 0; });
    for (const Case& c : cases) {
        for (const int answer : {wxID_NO, wxID_YES}) {
            SCOPED_TRACE(std::string(c.what) + (answer == wxID_YES ? ", Yes" : ", No"));
            ClearWork();
            povRay.snapCounter = 0;
            povRay.GetRenderTypePage().stereoEye.value = c.stereoEye;
            for (const std::string& name : c.existing) vxtest::WriteFileBytes(work / name, kOld);
            vxtest::Ui().Reset();
            if (c.command == cmd::PovRenderAnimation) vxtest::Ui().QueueAnswer(wxID_YES); // "Execute it now?"
            const bool animation = c.command == cmd::PovRenderAnimation || c.command == cmd::PovExportAnimation;
            if (animation) vxtest::Ui().QueueAnswer(wxID_NO); // view 0 keeps its own camera
            vxtest::Ui().QueueAnswer(answer);
            Post(c.command);
            std::vector<wxString> asked;
            for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
                if (shown.text.StartsWith(wxT("These files exist already:"))) asked.push_back(shown.text);
            ASSERT_EQ(asked.size(), 1u);
            for (const std::string& name : c.existing)
                EXPECT_NE(asked[0].Find(Name(work / name) + wxT("\n")), wxNOT_FOUND) << name << "\n" << asked[0];
            int listed = 0;
            for (const wxChar ch : asked[0]) listed += ch == wxT('\n');
            EXPECT_EQ(listed, static_cast<int>(c.existing.size()) + 1) << "only the files that exist\n" << asked[0];
            if (answer == wxID_NO) {
                std::vector<std::string> standing = c.existing;
                std::sort(standing.begin(), standing.end());
                EXPECT_EQ(Files(), standing) << "No writes nothing";
                for (const std::string& name : c.existing) EXPECT_EQ(vxtest::ReadFileBytes(work / name), kOld) << name;
                EXPECT_FALSE(povRay.animRunning);
                continue;
            }
            ASSERT_TRUE(vxtest::RunLoopUntil([&] { return Files() == c.afterYes && !povRay.animRunning; }, 20000, true))
                << ::testing::PrintToString(Files());
            povRay.WaitForRenders();
            for (const std::string& name : c.existing)
                if (name.find("_Frame_") == std::string::npos)
                    EXPECT_NE(vxtest::ReadFileBytes(work / name), kOld) << name << " was written again";
        }
    }
}

// An animation export that ends before its frames (a No to "many files" or
// to "No Object", an empty range) still leaves its script, but one that
// stands already is replaced only after the question, which names it alone.
TEST_F(PovExportTest, AnAnimationExportEndingBeforeItsFramesAsksBeforeReplacingTheScript)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    PovRenderTypePage_cls& renderType = povRay.GetRenderTypePage();
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 0;
    time.length.value = 1000000;
    time.workMax.value = 1000000;
    renderType.region.value = 2; // custom
    const std::string kOld = "kept by the user";
    struct Case {
        const char* what;
        int32_t customMin, customMax;
        bool noObject;
        std::vector<int> answersBefore; // the export's own questions
    };
    const Case cases[] = {
        {"102 frames, No to exporting many files", 10, 111, false, {wxID_NO}},
        {"an empty range", 20, 10, false, {}},
        {"no object, No", 0, 2, true, {wxID_NO}},
    };
    for (const Case& c : cases) {
        if (c.noObject) frame->GetDataController()->RemoveAllFilters();
        renderType.customMin.value = c.customMin;
        renderType.customMax.value = c.customMax;
        for (const int answer : {wxID_NO, wxID_YES}) {
            SCOPED_TRACE(std::string(c.what) + (answer == wxID_YES ? ", Yes" : ", No"));
            ClearWork();
            vxtest::WriteFileBytes(work / "RenderAnim.sh", kOld);
            vxtest::Ui().Reset();
            for (const int before : c.answersBefore) vxtest::Ui().QueueAnswer(before);
            vxtest::Ui().QueueAnswer(answer);
            Post(cmd::PovExportAnimation);
            std::vector<wxString> asked;
            for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
                if (shown.text.StartsWith(wxT("These files exist already:"))) asked.push_back(shown.text);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], wxT("These files exist already:\n") + Name(work / "RenderAnim.sh") +
                                    wxT("\nReplace them?"));
            EXPECT_EQ(Files(), std::vector<std::string>{"RenderAnim.sh"});
            const std::string script = vxtest::ReadFileBytes(work / "RenderAnim.sh");
            if (answer == wxID_NO)
                EXPECT_EQ(script, kOld);
            else
                EXPECT_EQ(script.rfind("#!/bin/bash\n", 0), 0u) << script;
            EXPECT_FALSE(povRay.exportRunning);
        }
    }
}

// The export's own checks speak first, once for both eyes of a pair; only
// then is the user asked about the files it would replace.
TEST_F(PovExportTest, WhatCannotBeExportedIsSaidBeforeTheQuestionAboutTheFiles)
{
    frame->GetDataController()->RemoveAllFilters();
    Flush();
    fs::create_directories(work);
    vxtest::WriteFileBytes(work / "povsnapL0000.pov", "old");
    Controller().GetRenderTypePage().stereoEye.value = 3;
    FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) { return 0; });
    vxtest::Ui().QueueAnswer(wxID_YES); // "No Object": export it all the same
    vxtest::Ui().QueueAnswer(wxID_NO);  // but keep the old scene
    Post(cmd::PovExportSnap);
    const std::vector<vxtest::ShownMessage> shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(Files());
    EXPECT_EQ(shown[0].text, wxT("No Object"));
    EXPECT_TRUE(shown[1].text.StartsWith(wxT("These files exist already:"))) << shown[1].text;
    EXPECT_EQ(Files(), std::vector<std::string>{"povsnapL0000.pov"});
    EXPECT_EQ(vxtest::ReadFileBytes(work / "povsnapL0000.pov"), "old");
}

TEST_F(PovExportTest, NoObjectIsAskedAndNoRefuses)
{
    frame->GetDataController()->RemoveAllFilters();
    Post(cmd::PovExportSnap);
    EXPECT_EQ(Captions(), std::vector<wxString>{wxT("Output .pov file")});
    EXPECT_TRUE(Files().empty());
    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovExportSnap);
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnap0000.ini", "povsnap0000.pov"}));
}

// Without data the scene holds header, lights, camera and nothing else: POV-Ray
// renders it, and each 6073 takes the next counter.
TEST_F(PovExportTest, RenderSnapshotRendersAndAdvancesTheCounter)
{
    frame->GetDataController()->RemoveAllFilters();
    for (int i = 0; i < 2; ++i) {
        vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
        Post(cmd::PovRenderSnap);
    }
    EXPECT_EQ(Controller().snapCounter, 2);
    ASSERT_TRUE(vxtest::RunLoopUntil(
        [&] { return fs::exists(work / "povsnap0000.png") && fs::exists(work / "povsnap0001.png"); }, 60000));
    Controller().WaitForRenders();
    Flush();
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
    wxImage picture(Name(work / "povsnap0000.png"));
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 32);
}

// The volume as media in the rendered picture needs the density containers
// of the data slots' scene text.
TEST_F(PovExportTest, RenderedSnapshotShowsTheVolumeAsMedia)
{
    OpenBall();
    Post(cmd::PovRenderSnap);
    const std::string scene = vxtest::ReadFileBytes(work / "povsnap0000.pov");
    Controller().WaitForRenders();
    ASSERT_NE(scene.find("media"), std::string::npos) << "the Volume entry's density container";
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png"); }, 60000));
    Flush();
    wxImage picture(Name(work / "povsnap0000.png"));
    ASSERT_TRUE(picture.IsOk());
    const int cx = picture.GetWidth() / 2, cy = picture.GetHeight() / 2;
    const bool centreDiffers = picture.GetRed(cx, cy) != picture.GetRed(0, 0) ||
                               picture.GetGreen(cx, cy) != picture.GetGreen(0, 0) ||
                               picture.GetBlue(cx, cy) != picture.GetBlue(0, 0);
    EXPECT_TRUE(centreDiffers) << "the volume covers the middle of the picture";
}

TEST_F(PovExportTest, ADifferenceObjectOfAnotherSlotCutsItsHoleInTheRenderedVolume)
{
    OpenBall();
    // Added to slot 2 from the menu; the ball is slot 0's.
    frame->GetDataController()->SetActiveSlotIndex(2);
    Post(cmd::AddDiffObject);
    auto& slot2 = dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(2));
    ASSERT_EQ(slot2.GetCount(), 1);
    auto* object = dynamic_cast<PovDiffObject_cls*>(slot2.GetAt(0));
    ASSERT_NE(object, nullptr);
    frame->GetDataController()->SetActiveSlotIndex(0);

    // The ball's red pixels in the next snapshot, and their mean row from the top.
    int counter = 0;
    double meanRow = 0.0;
    const auto redPixels = [&](bool cut) {
        Post(cmd::PovRenderSnap);
        const std::string name = "povsnap000" + std::to_string(counter++);
        const std::string scene = vxtest::ReadFileBytes(work / (name + ".pov"));
        Controller().WaitForRenders();
        EXPECT_EQ(scene.find("\t\tbox{ <-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n") != std::string::npos, cut) << scene;
        EXPECT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / (name + ".png")); }, 60000));
        Flush();
        wxImage picture(Name(work / (name + ".png")));
        EXPECT_TRUE(picture.IsOk());
        int n = 0;
        double rows = 0.0;
        for (int y = 0; picture.IsOk() && y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (picture.GetRed(x, y) > 100) {
                    ++n;
                    rows += y;
                }
        meanRow = n > 0 ? rows / n : 0.0;
        return n;
    };
    object->GetData()->SetValid(false);
    const int whole = redPixels(false);
    const double wholeRow = meanRow;
    ASSERT_GT(whole, 20) << "the ball shows";
    object->GetData()->SetValid(true);
    // The box over the half z > 0 of the data box takes the upper half of
    // the ball, which the camera, looking across z, sees go.
    const double half[10] = {0, 0, 0.5, 2, 2, 1, 0, 0, 0, 0};
    object->GetParameter()->ClearKeys(half);
    const int halved = redPixels(true);
    EXPECT_LT(halved, whole * 3 / 4);
    EXPECT_GT(halved, whole / 5);
    EXPECT_GT(meanRow, wholeRow + 1.0) << "what is left is the lower half";
    // Over the whole data box it takes all of it.
    const double all[10] = {0, 0, 0, 2.5, 2.5, 2.5, 0, 0, 0, 0};
    object->GetParameter()->ClearKeys(all);
    EXPECT_EQ(redPixels(true), 0);
}

// The isosurface of the ball, in each way the scene can carry it: over the
// DF3 file, as a linked mesh2 file and as a mesh packed into the scene.
TEST_F(PovExportTest, RenderedSnapshotShowsTheIsosurfaceInEachOutputType)
{
    OpenBall();
    PovIsosurface_cls* iso = AddLoneIsosurface();
    ASSERT_NE(iso, nullptr);
    FilterParamList_cls* list = slotList;
    frame->GetDataController()->PrepareCurrentFrames();
    frame->GetDataController()->ApplyFiltersToCurrentFrames();
    ASSERT_GT(iso->GetMesh().CountRawVertices(), 0);
    const fs::path linked = dir / "linked.pov";
    ASSERT_TRUE(iso->ExportMesh(Name(linked), false));

    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.mesh2Path.SetValue(Name(linked));
    for (uint32_t type : {0u, 1u, 2u}) {
        SCOPED_TRACE(type);
        common.outputType.value = type;
        ClearWork();
        vxtest::Ui().Reset();
        Post(cmd::PovRenderSnap);
        const std::string name = FormatC("povsnap%04d", Controller().snapCounter - 1);
        const std::string scene = vxtest::ReadFileBytes(work / (name + ".pov"));
        EXPECT_NE(scene.find("object { ISOBOX_" + iso->GetIdSuffix().utf8_string()), std::string::npos);
        ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / (name + ".png")); }, 60000));
        Controller().WaitForRenders();
        Flush();
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
        wxImage picture(Name(work / (name + ".png")));
        ASSERT_TRUE(picture.IsOk());
        const int cx = picture.GetWidth() / 2, cy = picture.GetHeight() / 2;
        EXPECT_NE(picture.GetRed(cx, cy) + picture.GetGreen(cx, cy) + picture.GetBlue(cx, cy),
                  picture.GetRed(0, 0) + picture.GetGreen(0, 0) + picture.GetBlue(0, 0))
            << "the surface covers the middle of the picture";
    }

    // The volume's interior macro inside the surface, with photons: the scene
    // declares the macro and POV-Ray takes both.
    common.SetDefaults();
    list->GetAt(0)->GetData()->SetValid(true);
    iso->IsoData().interior.SetValue(list->GetAt(0)->GetFullName());
    iso->RestoreTargetName();
    Controller().GetPhotonPage().type.value = 1;
    ClearWork();
    vxtest::Ui().Reset();
    Post(cmd::PovRenderSnap);
    const std::string name = FormatC("povsnap%04d", Controller().snapCounter - 1);
    const std::string scene = vxtest::ReadFileBytes(work / (name + ".pov"));
    const std::string macro = "INTERIOR_" + list->GetAt(0)->GetIdSuffix().utf8_string();
    EXPECT_NE(scene.find("\t" + macro), std::string::npos) << "the surface names the macro";
    EXPECT_NE(scene.find("#macro " + macro), std::string::npos) << "the scene declares it";
    EXPECT_NE(scene.find("\tphotons{ "), std::string::npos);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / (name + ".png")); }, 60000));
    Controller().WaitForRenders();
    Flush();
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
    Controller().GetPhotonPage().type.value = 0;
}

// One user object of each kind in the snapshot that "Render Snap" renders:
// the scene names it, POV-Ray takes it, and it stands where it is placed
// (moved along x, its pixels move with it). The tree's include files are
// stand-ins in the working directory.
TEST_F(PovExportTest, EachUserObjectKindStandsInTheRenderedSnapshotWhereItIsPlaced)
{
    OpenBall();
    auto* list = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
    ASSERT_NE(list, nullptr);
    list->GetAt(0)->GetData()->SetValid(false);
    vxtest::WriteFileBytes(dir / "cube.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                             "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 4 3 7 8\nf 1 4 8 5\nf 2 3 7 6\n");
    fs::create_directories(work / "TomTree");
    vxtest::WriteFileBytes(work / "TomTree" / "BIRCH_LQ.inc", "// stand-in\n");
    vxtest::WriteFileBytes(work / "TomTree" / "TOMTREE.inc",
                           "#declare TREE = sphere { <0, 0, 0.5>, 0.5 pigment { rgb 1 } finish { ambient 1 } }\n");

    // The mean column of the pixels that differ from the empty picture.
    const auto render = [&]() {
        vxtest::Ui().Reset();
        Post(cmd::PovRenderSnap);
        const std::string name = FormatC("povsnap%04d", Controller().snapCounter - 1);
        EXPECT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / (name + ".png")); }, 60000));
        Controller().WaitForRenders();
        Flush();
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
        return std::make_pair(vxtest::ReadFileBytes(work / (name + ".pov")), wxImage(Name(work / (name + ".png"))));
    };
    // A speck far outside the picture keeps the scene from being empty
    // while the object under test is switched off.
    Post(cmd::AddPrimitiveFirst);
    auto* speck = dynamic_cast<PovObject_cls*>(list->GetAt(list->GetCount() - 1));
    ASSERT_NE(speck, nullptr);
    const double far[11] = {50.0, 50.0, 50.0, 0.01, 0.01, 0.01, 0, 0, 0, 0, 1};
    speck->ObjectData().kind.value = 2;
    speck->GetParameter()->ClearKeys(far);
    for (int command = cmd::AddPrimitiveFirst; command <= cmd::AddPrimitiveLast; ++command) {
        const uint32_t kind = FrameMain_cls::GetPrimitiveKind(command);
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        Post(command);
        auto* object = dynamic_cast<PovObject_cls*>(list->GetAt(list->GetCount() - 1));
        ASSERT_NE(object, nullptr);
        PovObjectData_cls& data = object->ObjectData();
        data.meshPath.SetValue(Name(dir / "cube.obj"));
        // Large letters turned to the exported view, which drew them last.
        data.text.SetValue(wxT("WW|0,0,0|8,8,8"));
        data.material.ambient.value = 1.0f;
        const auto place = [&](double x) {
            const double placement[11] = {x, 0.0, 0.0, 0.8, 0.8, 0.8, 0, 0, 0, 0, 1};
            object->GetParameter()->ClearKeys(placement);
        };
        const std::string id = object->GetIdSuffix().utf8_string();

        object->GetData()->SetValid(false);
        const wxImage empty = render().second;
        ASSERT_TRUE(empty.IsOk());
        object->GetData()->SetValid(true);
        double columns[2] = {0.0, 0.0};
        for (int side = 0; side < 2; ++side) {
            place(side == 0 ? -0.4 : 0.4);
            const auto [scene, picture] = render();
            EXPECT_NE(scene.find("#declare POVOBJ_" + id + "="), std::string::npos);
            EXPECT_NE(scene.find("POVOBJ_" + id + "\n"), std::string::npos) << "the union places it";
            ASSERT_TRUE(picture.IsOk());
            int n = 0;
            double sum = 0.0;
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                    if (std::abs(picture.GetRed(x, y) - empty.GetRed(x, y)) + std::abs(picture.GetBlue(x, y) - empty.GetBlue(x, y)) > 40) {
                        ++n;
                        sum += x;
                    }
            ASSERT_GT(n, 0) << "the object shows";
            columns[side] = sum / n;
        }
        // A plane through the middle fills both pictures alike.
        if (kind != 0) EXPECT_GT(std::abs(columns[1] - columns[0]), 1.0) << columns[0] << " " << columns[1];
        object->GetData()->SetValid(false);
    }
}

// A series whose member 2 is cut short (its data cannot be read): PovRay
// Export (Snap) at that frame writes nothing and names the frame and the
// file; PovRay Export (Animation) writes the other frames and names frame 2
// and its file, not "The files were written.", and its script renders the
// others; Export and Render renders every other frame with the real
// POV-Ray and blames no POV-Ray path.
TEST_F(PovExportTest, AFrameWhoseDataCannotBeReadIsSkippedAndNamedByEveryExport)
{
    for (int f = 0; f < 5; ++f)
        vxtest::WriteDf3(dir / ("ball00" + std::to_string(f) + ".df3"), 12, 12, 12, 8,
                         [f](uint32_t x, uint32_t y, uint32_t z) {
                             const double dx = x - 3.5 - f, dy = y - 5.5, dz = z - 5.5;
                             return dx * dx + dy * dy + dz * dz < 12.0 ? 255u : 0u;
                         });
    const fs::path bad = dir / "ball002.df3";
    vxtest::WriteFileBytes(bad, vxtest::ReadFileBytes(bad).substr(0, 106));
    fileAnswer = Name(dir / "ball000.df3");
    Post(cmd::OpenDataFile);
    ASSERT_EQ(frame->GetDataController()->GetSlot(0).GetLastFrameIndex(), 4);
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 0;
    time.workMax.value = 4;
    const wxString skipped = wxT("Frame 2 could not be written: its data could not be read (") + Name(bad) + wxT(").");
    const auto toldOnce = [&](const wxString& text) {
        int told = 0;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            if (message.caption == wxT("Output .pov file") && !(message.style & wxYES_NO)) {
                ++told;
                EXPECT_EQ(message.text.utf8_string(), text.utf8_string());
            }
        EXPECT_EQ(told, 1);
    };
    const auto statusTells = [&] {
        EXPECT_FALSE(Status(0).Contains(wxT("Suceed"))) << Status(0);
        EXPECT_TRUE(Status(0).Contains(wxT("Frame 2 could not be written"))) << Status(0);
    };

    {
        SCOPED_TRACE("PovRay Export (Snap) at frame 2");
        time.SetCurrentFrame(2);
        vxtest::Ui().Reset();
        Post(cmd::PovExportSnap);
        EXPECT_EQ(Files(), std::vector<std::string>{});
        toldOnce(skipped);
        statusTells();
    }
    {
        SCOPED_TRACE("PovRay Export (Animation)");
        vxtest::Ui().Reset();
        // The script names the program it runs: the stand-in, which logs the frames.
        UseStubPovRay(0.0, false);
        Post(cmd::PovExportAnimation);
        EXPECT_EQ(Files(), (std::vector<std::string>{"RenderAnim.sh", "povanim0000.ini", "povanim0000.pov",
                                                     "povanim0001.ini", "povanim0001.pov", "povanim0003.ini",
                                                     "povanim0003.pov", "povanim0004.ini", "povanim0004.pov"}));
        toldOnce(skipped + wxT("\nThe animation export wrote 4 of 5 frames."));
        statusTells();
        const platform::ProcessResult result = RunScript({});
        EXPECT_EQ(Log(), "povanim0000.ini\npovanim0001.ini\npovanim0003.ini\npovanim0004.ini\n")
            << "without numbers the script renders the frames written\n" << result.output << result.errors;
        EXPECT_EQ(result.exitCode, 0) << "every frame the export wrote rendered";
    }
    {
        SCOPED_TRACE("PovRay Export (Animation) of a stereo pair");
        ClearWork();
        vxtest::Ui().Reset();
        Controller().GetRenderTypePage().stereoEye.value = 3;
        Post(cmd::PovExportAnimation);
        std::vector<std::string> written = {"RenderAnim.sh"};
        for (const char* eye : {"L", "R"})
            for (const char* f : {"0", "1", "3", "4"})
                for (const char* extension : {".ini", ".pov"})
                    written.push_back(std::string("povanim") + eye + "000" + f + extension);
        std::sort(written.begin(), written.end());
        EXPECT_EQ(Files(), written);
        toldOnce(skipped + wxT("\nThe animation export wrote 4 of 5 frames."));
        Controller().GetRenderTypePage().stereoEye.value = 0;
    }
    {
        SCOPED_TRACE("Export and Render (Animation)");
        ClearWork();
        Controller().povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(wxID_YES); // "Execute it now?"
        Post(cmd::PovRenderAnimation);
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] { return FilesEndingIn(".png").size() >= 4 && !Controller().animRunning; }, 120000));
        Controller().WaitForRenders();
        Flush();
        EXPECT_EQ(FilesEndingIn(".png"), (std::vector<std::string>{"povanim0000.png", "povanim0001.png",
                                                                   "povanim0003.png", "povanim0004.png"}));
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
        toldOnce(skipped + wxT("\nThe animation export wrote 4 of 5 frames.\n") +
                 wxT("Those are rendered; the frames named above are not."));
    }
}

TEST_F(PovExportTest, StereoPairWritesLeftAndRightAndRestoresTheEye)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    povRay.GetRenderTypePage().stereoEye.value = 3;
    StereoGram_cls* stereo = frame->GetStereoSettings();
    ASSERT_NE(stereo, nullptr);
    stereo->SetEyeMode(4);
    struct Case {
        int answer;
        std::vector<std::string> files;
        uint32_t stereoEyeAfter;
    };
    const Case cases[] = {
        {-1, {}, 3},
        {0, {"povsnapL0000.ini", "povsnapL0000.pov", "povsnapR0000.ini", "povsnapR0000.pov"}, 3},
        {2, {"povsnapL0000.ini", "povsnapL0000.pov", "povsnapR0000.ini", "povsnapR0000.pov"}, 3},
        {1, {"povsnap0000.ini", "povsnap0000.pov"}, 0},
    };
    for (const Case& c : cases) {
        for (const std::string& name : Files()) fs::remove(work / name);
        povRay.GetRenderTypePage().stereoEye.value = 3;
        std::vector<wxString> asked;
        FrameMain_cls::SetPovStereoChoiceAsker([&](wxWindow*, const wxString& caption, const wxString& message) {
            asked.push_back(caption + wxT("|") + message);
            return c.answer;
        });
        Post(cmd::PovExportSnap);
        EXPECT_EQ(asked, std::vector<wxString>{wxT("Stereogram Snapshot|Exporting with Stereogram.\nSelect Export type.")});
        EXPECT_EQ(Files(), c.files) << c.answer;
        EXPECT_EQ(stereo->GetEyeMode(), 4u) << c.answer;
        EXPECT_EQ(povRay.GetRenderTypePage().stereoEye.value, c.stereoEyeAfter) << c.answer;
    }
}

// A stereo pair with "Save Pretrace" keeps one radiosity cache for both eyes:
// the right eye's ".ini" loads the left eye's samples and adds its own, and
// Export and Render runs the right eye only once the left has ended, each on
// all its threads, so POV-Ray never writes the file twice at once (it was
// torn: broken lines, the samples of both eyes mixed). POV-Ray itself then
// leaves a whole cache of well-formed sample lines.
TEST_F(PovExportTest, AStereoPairSavingItsRadiosityCacheRendersItsEyesInTurn)
{
    OpenBall();
    // A surface beside the medium, for the radiosity to take samples on.
    Post(cmd::AddIsosurface);
    PovRay_cls& povRay = Controller();
    PovRadiosityPage_cls& radiosity = povRay.GetRadiosityPage();
    radiosity.type.value = 1;
    radiosity.reuse.value = 1;
    radiosity.cachePath.SetValue(Name(work / "cache.rca"));
    povRay.workThreads.value = 0;
    povRay.GetRenderTypePage().stereoEye.value = 3;
    FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) { return 0; });

    // The files of an export alone.
    Post(cmd::PovExportSnap);
    const std::string left = vxtest::ReadFileBytes(work / "povsnapL0000.ini");
    const std::string right = vxtest::ReadFileBytes(work / "povsnapR0000.ini");
    EXPECT_NE(left.find("Radiosity_File_Name=\"./cache.rca\"\nRadiosity_To_File=on\n"), std::string::npos) << left;
    EXPECT_EQ(left.find("Radiosity_From_File"), std::string::npos) << left;
    EXPECT_NE(right.find("Radiosity_File_Name=\"./cache.rca\"\nRadiosity_From_File=on\nRadiosity_To_File=on\n"),
              std::string::npos)
        << right;

    // Export and Render with a stand-in that notes when each run starts and ends.
    ClearWork();
    const fs::path stub = dir / "povray";
    vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\nlog=\"$(dirname \"$0\")/log\"\n"
                                 "echo \"start $(basename \"$ini\")\" >> \"$log\"\nsleep 1\n"
                                 "echo \"end $(basename \"$ini\")\" >> \"$log\"\nprintf x > \"${ini%.ini}.png\"\n");
    fs::permissions(stub, fs::perms::owner_all);
    povRay.povRayPath.SetValue(Name(stub));
    Post(cmd::PovRenderSnap);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnapR0000.png"); }, 60000)) << Log();
    Controller().WaitForRenders();
    EXPECT_EQ(Log(), "start povsnapL0000.ini\nend povsnapL0000.ini\nstart povsnapR0000.ini\nend povsnapR0000.ini\n");
    for (const char* ini : {"povsnapL0000.ini", "povsnapR0000.ini"})
        EXPECT_EQ(vxtest::ReadFileBytes(work / ini).find("Work_Threads="), std::string::npos)
            << ini << ": each eye runs on all the threads";

    // And the real POV-Ray: a cache of whole sample lines.
    ClearWork();
    povRay.povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    Post(cmd::PovRenderSnap);
    ASSERT_TRUE(vxtest::RunLoopUntil(
        [&] { return fs::exists(work / "povsnapR0001.png") && fs::exists(work / "povsnapL0001.png"); }, 120000));
    Controller().WaitForRenders();
    Flush();
    EXPECT_EQ(Captions(), std::vector<wxString>{}) << "no render failed";
    ASSERT_TRUE(fs::exists(work / "cache.rca"));
    std::istringstream cache(vxtest::ReadFileBytes(work / "cache.rca"));
    int samples = 0;
    for (std::string line; std::getline(cache, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        EXPECT_TRUE(words.size() == 11 && words[0].size() == 2 && words[0][0] == 'C') << "a broken line: " << line;
        ++samples;
    }
    EXPECT_GT(samples, 0);
    for (const std::string& name : Files())
        EXPECT_EQ(name.size() > 4 && name.substr(name.size() - 4) == ".rca" && name != "cache.rca", false)
            << "a cache of POV-Ray's own naming: " << name;
}

// Two renders must not use one radiosity cache at once when one of them saves
// it: a second snapshot (a stereo pair's one slot too) or an animation sequence
// started while one runs would write the file beside it, or load it half
// written. Such a render is refused before it writes a file, naming the
// cache; renders that only load it, or use none, still run side by side.
TEST_F(PovExportTest, ARenderThatWouldTearTheRadiosityCacheOfARunningOneIsRefused)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    PovRadiosityPage_cls& radiosity = povRay.GetRadiosityPage();
    radiosity.type.value = 1;
    const wxString cache = Name(work / "cache.rca");
    frame->GetSceneTime().workMax.value = 0;
    FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) { return 0; });
    const fs::path stub = dir / "povray";
    vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\nlog=\"$(dirname \"$0\")/log\"\n"
                                 "echo \"start $(basename \"$ini\")\" >> \"$log\"\nsleep 1\n"
                                 "printf x > \"${ini%.ini}.png\"\n");
    fs::permissions(stub, fs::perms::owner_all);
    povRay.povRayPath.SetValue(Name(stub));
    enum Reuse : uint32_t { kNone = 0, kSave = 1, kLoad = 2 };
    struct Case {
        const char* what;
        int firstCommand;
        uint32_t firstReuse;
        uint32_t firstEye;
        int secondCommand;
        uint32_t secondReuse;
        bool refused;
    };
    const Case cases[] = {
        {"a snapshot saving beside one saving", cmd::PovRenderSnap, kSave, 0, cmd::PovRenderSnap, kSave, true},
        {"a snapshot loading what one saves", cmd::PovRenderSnap, kSave, 0, cmd::PovRenderSnap, kLoad, true},
        {"a snapshot saving what one loads", cmd::PovRenderSnap, kLoad, 0, cmd::PovRenderSnap, kSave, true},
        {"a stereo pair's eyes, then a snapshot", cmd::PovRenderSnap, kSave, 3, cmd::PovRenderSnap, kSave, true},
        {"an animation beside a snapshot", cmd::PovRenderSnap, kSave, 0, cmd::PovRenderAnimation, kSave, true},
        {"a snapshot beside an animation", cmd::PovRenderAnimation, kSave, 0, cmd::PovRenderSnap, kSave, true},
        {"two snapshots loading", cmd::PovRenderSnap, kLoad, 0, cmd::PovRenderSnap, kLoad, false},
        {"two snapshots without a cache", cmd::PovRenderSnap, kNone, 0, cmd::PovRenderSnap, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWork();
        fs::remove(dir / "log");
        // A cache to load.
        vxtest::WriteFileBytes(work / "cache.rca", "");
        radiosity.cachePath.SetValue(cache);
        radiosity.reuse.value = c.firstReuse;
        povRay.GetRenderTypePage().stereoEye.value = c.firstEye;
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(wxID_YES); // "Execute it now?" of an animation
        Post(c.firstCommand);
        ASSERT_TRUE(vxtest::RunLoopUntil([&] { return !Log().empty(); }, 30000));
        const std::vector<std::string> before = Files();

        radiosity.reuse.value = c.secondReuse;
        povRay.GetRenderTypePage().stereoEye.value = 0;
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(wxID_YES);
        Post(c.secondCommand);
        std::vector<wxString> told;
        for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
            if ((shown.style & wxYES_NO) == 0) told.push_back(shown.text);
        if (c.refused) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].Contains(cache)) << told[0];
            EXPECT_EQ(Files(), before) << "the refused render wrote no file";
        } else {
            EXPECT_EQ(told, std::vector<wxString>{});
            EXPECT_TRUE(vxtest::RunLoopUntil([&] { return Log().find("povsnap0001") != std::string::npos; }, 30000))
                << "the second render runs beside the first: " << Log();
        }
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] {
                vxtest::Ui().RunPending();
                return !povRay.animRunning && !povRay.IsAnimThreadRunning();
            },
            30000, true));
        povRay.WaitForRenders();
        Flush();
        povRay.snapCounter = 0;
    }
    // Once the runs ended, the same render runs.
    radiosity.reuse.value = kSave;
    vxtest::Ui().Reset();
    ClearWork();
    Post(cmd::PovRenderSnap);
    EXPECT_EQ(vxtest::Ui().Messages().size(), 0u);
    EXPECT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png"); }, 30000));
    povRay.WaitForRenders();
    Flush();
}

// A cache named without a folder lies in the program's folder, as a relative
// working directory does: the render settings take it, and POV-Ray writes it
// there rather than a cache named after the scene.
TEST_F(PovExportTest, ACacheNamedWithoutAFolderIsWrittenInTheProgramsFolder)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    PovRadiosityPage_cls& radiosity = povRay.GetRadiosityPage();
    radiosity.type.value = 1;
    radiosity.reuse.value = 1;
    const fs::path cacheFile = fs::current_path() / "k-bare-cache.rca";
    fs::remove(cacheFile);
    radiosity.cachePath.SetValue(wxT("k-bare-cache.rca"));
    EXPECT_TRUE(radiosity.CheckCachePath()) << "not refused as not accessible";
    Post(cmd::PovRenderSnap);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png"); }, 60000)) << Captions().size();
    Controller().WaitForRenders();
    Flush();
    const std::string ini = vxtest::ReadFileBytes(work / "povsnap0000.ini");
    EXPECT_NE(ini.find("Radiosity_File_Name=\"" + cacheFile.string() + "\"\n"), std::string::npos) << ini;
    EXPECT_TRUE(fs::exists(cacheFile)) << ini;
    EXPECT_EQ(FilesEndingIn(".rca"), std::vector<std::string>{});
    fs::remove(cacheFile);
}

TEST_F(PovExportTest, SequenceExportWritesTheRegionCutToTheWorkArea)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    SceneTime_cls& time = frame->GetSceneTime();
    time.length.value = 300; // a single snapshot made the scene length 0
    PovRenderTypePage_cls& renderType = povRay.GetRenderTypePage();
    renderType.region.value = 2; // custom
    struct Case {
        const char* what;
        int32_t workMin, workMax, customMin, customMax;
        size_t frames;
        bool asked;
    };
    const Case cases[] = {
        {"custom beyond the work area on both sides", 3, 5, 0, 9, 3, false},
        {"101 frames do not ask", 0, 299, 10, 110, 101, false},
        {"102 frames ask, No writes nothing", 0, 299, 10, 111, 0, true},
        {"an empty range writes and asks nothing", 0, 299, 20, 10, 0, false},
    };
    for (const Case& c : cases) {
        for (const std::string& name : Files()) fs::remove(work / name);
        vxtest::Ui().Reset();
        time.workMin.value = c.workMin;
        time.workMax.value = c.workMax;
        renderType.customMin.value = c.customMin;
        renderType.customMax.value = c.customMax;
        povRay.GetFormatPage().pauseWhenDone.flag = true;
        Post(cmd::PovExportAnimation);
        size_t scenes = 0;
        for (const std::string& name : Files()) scenes += name.size() > 4 && name.substr(name.size() - 4) == ".pov";
        EXPECT_EQ(scenes, c.frames) << c.what;
        if (!c.asked) EXPECT_EQ(povRay.GetQueuedFrameCount(), static_cast<int32_t>(c.frames)) << c.what;
        const std::vector<wxString> captions = Captions();
        const bool asked = std::find(captions.begin(), captions.end(), wxT("Exporting many files.")) != captions.end();
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_TRUE(povRay.GetFormatPage().pauseWhenDone.flag) << c.what;
        EXPECT_FALSE(povRay.exportRunning) << c.what;
        EXPECT_TRUE(fs::exists(work / "RenderAnim.sh")) << "written whatever the export's outcome: " << c.what;
    }
    // The first case's frames, with the current frame left at the last.
    for (const std::string& name : Files()) fs::remove(work / name);
    time.workMin.value = 3;
    time.workMax.value = 5;
    renderType.customMin.value = 0;
    renderType.customMax.value = 9;
    Post(cmd::PovExportAnimation);
    EXPECT_EQ(Files(), (std::vector<std::string>{"RenderAnim.sh", "povanim0003.ini", "povanim0003.pov",
                                                 "povanim0004.ini", "povanim0004.pov", "povanim0005.ini",
                                                 "povanim0005.pov"}));
    const fs::perms perms = fs::status(work / "RenderAnim.sh").permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(vxtest::ReadFileBytes(work / "RenderAnim.sh").rfind("#!/bin/bash\n", 0), 0u);
}

// The script runs from any folder, and a pattern with a blank and a quote
// names the files it renders.
TEST_F(PovExportTest, RenderAnimScriptRendersEveryFrameFromAnotherFolder)
{
    frame->GetDataController()->RemoveAllFilters();
    PovRay_cls& povRay = Controller();
    povRay.animPattern.SetValue(wxT("my '%03d"));
    vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
    Post(cmd::PovExportAnimation);
    ASSERT_TRUE(fs::exists(work / "my '002.ini")) << ::testing::PrintToString(Files());

    platform::ProcessCommand command;
    command.program = "/bin/bash";
    command.arguments = {(work / "RenderAnim.sh").string(), "0", "1", "2"};
    command.workingDirectory = dir.Path();
    command.output = platform::ProcessOutput::Capture();
    command.errors = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    EXPECT_TRUE(result.Succeeded()) << result.startError << result.errors;
    for (const char* picture : {"my '000.png", "my '001.png", "my '002.png"})
        EXPECT_TRUE(fs::exists(work / picture)) << picture << "\n" << result.output << result.errors;
}

// With the stereo eye "LEFT", "RIGHT" or both, the export writes each eye's
// files under its own letter; the script renders exactly those, eye by eye.
TEST_F(PovExportTest, RenderAnimScriptRendersEachEyesFrames)
{
    frame->GetDataController()->RemoveAllFilters();
    PovRay_cls& povRay = Controller();
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 0;
    time.workMax.value = 1;
    struct Case {
        uint32_t stereoEye;
        std::vector<std::string> inis; // in the order the script renders them
    };
    const Case cases[] = {
        {0, {"povanim0000.ini", "povanim0001.ini"}},
        {1, {"povanimL0000.ini", "povanimL0001.ini"}},
        {2, {"povanimR0000.ini", "povanimR0001.ini"}},
        {3, {"povanimL0000.ini", "povanimL0001.ini", "povanimR0000.ini", "povanimR0001.ini"}},
    };
    for (const Case& c : cases) {
        ClearWork();
        fs::remove(dir / "log");
        UseStubPovRay(0, false);
        povRay.GetRenderTypePage().stereoEye.value = c.stereoEye;
        vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
        Post(cmd::PovExportAnimation);
        std::vector<std::string> sorted = c.inis;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(FilesEndingIn(".ini"), sorted) << c.stereoEye;
        const platform::ProcessResult result = RunScript({"0", "1", "1"});
        EXPECT_TRUE(result.Succeeded()) << result.errors;
        std::string expected;
        for (const std::string& ini : c.inis) expected += ini + "\n";
        EXPECT_EQ(Log(), expected) << "eye choice " << c.stereoEye;
    }

    // And POV-Ray itself renders both eyes' frames from the script.
    ClearWork();
    povRay.povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    povRay.GetRenderTypePage().stereoEye.value = 3;
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovExportAnimation);
    const platform::ProcessResult result = RunScript({"0", "1", "1"});
    EXPECT_TRUE(result.Succeeded()) << result.errors;
    EXPECT_EQ(FilesEndingIn(".png"), (std::vector<std::string>{"povanimL0000.png", "povanimL0001.png",
                                                               "povanimR0000.png", "povanimR0001.png"}))
        << result.output << result.errors;
}

// Run without numbers, the script renders the frames the export wrote, first
// to last; numbers seq refuses, or none after an export that wrote no frame,
// print its usage and end with status 2 before anything renders; a frame
// that fails makes the status 1.
TEST_F(PovExportTest, RenderAnimScriptWithoutNumbersRendersTheExportedFrames)
{
    frame->GetDataController()->RemoveAllFilters();
    PovRay_cls& povRay = Controller();
    PovRenderTypePage_cls& renderType = povRay.GetRenderTypePage();
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 0;
    time.length.value = 1000000;
    time.workMax.value = 1000000;
    renderType.region.value = 2; // custom
    struct Case {
        const char* what;
        int32_t customMin, customMax;
        std::vector<int> answers; // "No Object", then "many files"
        std::vector<std::string> arguments;
        bool povRayFails;
        int status;
        std::vector<std::string> rendered;
    };
    const Case cases[] = {
        {"no numbers: the exported frames", 3, 5, {wxID_YES}, {}, false, 0,
         {"povanim0003.ini", "povanim0004.ini", "povanim0005.ini"}},
        {"numbers of one's own", 3, 5, {wxID_YES}, {"5", "-2", "3"}, false, 0, {"povanim0005.ini", "povanim0003.ini"}},
        {"a number seq refuses", 3, 5, {wxID_YES}, {"three"}, false, 2, {}},
        {"four numbers", 3, 5, {wxID_YES}, {"3", "1", "5", "7"}, false, 2, {}},
        // Arguments seq itself takes, which named files no export wrote, or none.
        {"seq's help", 3, 5, {wxID_YES}, {"--help"}, false, 2, {}},
        {"an option of seq", 3, 5, {wxID_YES}, {"-w", "3", "5"}, false, 2, {}},
        {"a separator of seq", 3, 5, {wxID_YES}, {"-s", ",", "3", "5"}, false, 2, {}},
        {"a fraction", 3, 5, {wxID_YES}, {"3", "0.5", "5"}, false, 2, {}},
        {"an exponent", 3, 5, {wxID_YES}, {"3", "1e0", "5"}, false, 2, {}},
        {"a hexadecimal number", 3, 5, {wxID_YES}, {"0x3", "5"}, false, 2, {}},
        {"a step of 0", 3, 5, {wxID_YES}, {"3", "0", "5"}, false, 2, {}},
        {"a range without a frame", 3, 5, {wxID_YES}, {"5", "3"}, false, 2, {}},
        {"a negative count", 3, 5, {wxID_YES}, {"-5"}, false, 2, {}},
        {"an empty word", 3, 5, {wxID_YES}, {""}, false, 2, {}},
        {"numbers with a sign", 3, 5, {wxID_YES}, {"+3", "+2", "5"}, false, 0, {"povanim0003.ini", "povanim0005.ini"}},
        {"the highest frame a scene holds", 1000000, 1000000, {wxID_YES}, {}, false, 0, {"povanim1000000.ini"}},
        {"no numbers after an empty range", 20, 10, {wxID_YES}, {}, false, 2, {}},
        {"no numbers after No to many files", 0, 101, {wxID_YES, wxID_NO}, {}, false, 2, {}},
        {"a frame that fails", 3, 4, {wxID_YES}, {}, true, 1, {"povanim0003.ini", "povanim0004.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWork();
        fs::remove(dir / "log");
        UseStubPovRay(0, c.povRayFails);
        renderType.customMin.value = c.customMin;
        renderType.customMax.value = c.customMax;
        vxtest::Ui().Reset();
        for (const int answer : c.answers) vxtest::Ui().QueueAnswer(answer);
        Post(cmd::PovExportAnimation);
        ASSERT_TRUE(fs::exists(work / "RenderAnim.sh"));
        const platform::ProcessResult result = RunScript(c.arguments);
        ASSERT_TRUE(result.exited) << result.errors;
        EXPECT_EQ(result.exitCode, c.status) << result.output << result.errors;
        std::string expected;
        for (const std::string& ini : c.rendered) expected += ini + "\n";
        EXPECT_EQ(Log(), expected) << result.output << result.errors;
        if (c.status == 2) {
            EXPECT_NE(result.errors.find("usage: "), std::string::npos) << result.errors;
        }
        EXPECT_EQ(result.errors.find("seq: "), std::string::npos) << result.errors;
    }
}

// Ctrl-C in the terminal reaches the script and the POV-Ray it runs (the
// foreground process group): the script ends with 130, as an interrupted
// command does, not with the 0 of a run whose every frame rendered, and
// leaves no copy of POV-Ray's messages behind.
TEST_F(PovExportTest, RenderAnimScriptStoppedByCtrlCFailsAndCleansUp)
{
    frame->GetDataController()->RemoveAllFilters();
    const fs::path stub = dir / "povray";
    vxtest::WriteFileBytes(stub, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/log\"\nsleep 60\n");
    fs::permissions(stub, fs::perms::owner_all);
    Controller().povRayPath.SetValue(Name(stub));
    vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
    Post(cmd::PovExportAnimation);
    ASSERT_TRUE(fs::exists(work / "povanim0002.ini"));
    const fs::path temporaries = dir / "tmp";
    fs::create_directories(temporaries);

    platform::ProcessCommand command;
    // In a session of its own, as a terminal's foreground job is.
    command.program = "/usr/bin/setsid";
    command.arguments = {"/bin/bash", (work / "RenderAnim.sh").string()};
    command.workingDirectory = dir.Path();
    command.output = platform::ProcessOutput::Discard();
    command.errors = platform::ProcessOutput::Discard();
    command.environment.push_back({"TMPDIR", temporaries.string()});
    platform::Process script;
    ASSERT_TRUE(script.Start(command)) << script.Result().startError;
    const bool started = vxtest::RunLoopUntil([&] { return !Log().empty() || script.Poll(); }, 30000);
    ASSERT_TRUE(started && script.Running()) << Log();
    // The terminal's Ctrl-C: SIGINT to the whole group.
    ASSERT_EQ(::kill(-script.Pid(), SIGINT), 0);
    if (!vxtest::RunLoopUntil([&] { return script.Poll(); }, 30000)) ::kill(-script.Pid(), SIGKILL);
    const platform::ProcessResult& result = script.Wait();
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(Log(), "\"povanim0000.ini\"\n") << "no frame after the stop";
    EXPECT_TRUE(fs::is_empty(temporaries)) << "the frame's log is left";
}

// An export stopped early wrote only its first frames; the ones after them
// may be an older export's. Run without numbers, the script renders the
// frames this export wrote, not the older ones beside them: of a single
// picture and of a stereo pair (stopped in the left eye: no right one).
TEST_F(PovExportTest, RenderAnimScriptOfAStoppedExportRendersOnlyTheFramesItWrote)
{
    frame->GetDataController()->RemoveAllFilters();
    PovRay_cls& povRay = Controller();
    frame->GetSceneTime().workMax.value = 4;
    struct Case {
        uint32_t stereoEye;
        size_t inis;
        const char* stopped;
        const char* rendered;
    };
    const Case cases[] = {{0, 5, "stopped after 1 of 5 frames.", "povanim0000.ini\n"},
                          {3, 10, "stopped after 1 of 10 frames.", "povanimL0000.ini\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stereoEye);
        ClearWork();
        UseStubPovRay(0, false);
        povRay.GetRenderTypePage().stereoEye.value = c.stereoEye;
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
        Post(cmd::PovExportAnimation);
        ASSERT_EQ(FilesEndingIn(".ini").size(), c.inis);
        // Again, stopped by the same command after its first frame: the user
        // gives it as the export starts, after its questions.
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
        vxtest::Ui().QueueAnswer(wxID_NO);  // linking panel 0 to the camera
        vxtest::Ui().QueueAnswer([&] {      // replacing the first export's files
            WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
            return int(wxID_YES);
        });
        Post(cmd::PovExportAnimation);
        ASSERT_TRUE(Status(0).EndsWith(wxString::FromUTF8(c.stopped))) << Status(0);
        fs::remove(dir / "log");
        const platform::ProcessResult result = RunScript({});
        EXPECT_TRUE(result.Succeeded()) << result.output << result.errors;
        EXPECT_EQ(Log(), c.rendered) << result.output << result.errors;
    }
}

// A POV-Ray that gave up waiting for its own threads to start (a machine
// busy with other work) is started again for that frame by the script, up
// to three runs in all; a POV-Ray that failed otherwise is not.
TEST_F(PovExportTest, RenderAnimScriptStartsAFrameAgainOnlyWhenPovRayTimedOutAtItsStart)
{
    frame->GetDataController()->RemoveAllFilters();
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 0;
    time.workMax.value = 1;
    UseStubPovRay(0, false);
    vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
    Post(cmd::PovExportAnimation);
    ASSERT_EQ(FilesEndingIn(".ini"), (std::vector<std::string>{"povanim0000.ini", "povanim0001.ini"}));

    struct Case {
        const char* what;
        int timeOuts;        // the runs of each frame that time out first
        const char* failure; // what a later run fails with, else it writes the picture
        int runsPerFrame;
        bool pictures;
    };
    const Case cases[] = {
        {"one time-out", 1, "", 2, true},
        {"two time-outs", 2, "", 3, true},
        {"time-outs on every run", 5, "", 3, false},
        {"a parse error", 0, "Parse Error: No matching } in 'object'", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "log");
        for (const std::string& png : FilesEndingIn(".png")) fs::remove(work / png);
        const std::string failure = *c.failure ? std::string("echo \"") + c.failure + "\" >&2; exit 3\n"
                                               : std::string("printf x > \"${ini%.ini}.png\"\n");
        vxtest::WriteFileBytes(dir / "povray",
                               "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\nlog=\"$(dirname \"$0\")/log\"\n"
                               "echo \"$ini\" >> \"$log\"\n"
                               "if [ \"$(grep -c -x \"$ini\" \"$log\")\" -le " +
                                   std::to_string(c.timeOuts) +
                                   " ]; then echo 'Timed out waiting for worker thread startup' >&2; exit 1; fi\n" +
                                   failure);
        fs::permissions(dir / "povray", fs::perms::owner_all);
        const platform::ProcessResult result = RunScript({"0", "1", "1"});
        std::string expected;
        for (const char* ini : {"povanim0000.ini", "povanim0001.ini"})
            for (int run = 0; run < c.runsPerFrame; ++run) expected += std::string(ini) + "\n";
        EXPECT_EQ(Log(), expected) << result.output << result.errors;
        EXPECT_EQ(FilesEndingIn(".png"), c.pictures ? (std::vector<std::string>{"povanim0000.png", "povanim0001.png"})
                                                    : std::vector<std::string>{});
        if (*c.failure) {
            EXPECT_NE(result.output.find(c.failure), std::string::npos) << "POV-Ray's own words reach the terminal";
        }
    }
}

// POV-Ray reads an unquoted ".ini" value only up to a ";" and takes a
// leading "-" or "+" as a switch: every name the program writes must still
// render. A pattern that cannot name a file is refused with a message.
TEST_F(PovExportTest, ExportedFramesRenderWhateverTheNamePatternHolds)
{
    frame->GetDataController()->RemoveAllFilters();
    PovRay_cls& povRay = Controller();
    SceneTime_cls& time = frame->GetSceneTime();
    time.workMin.value = 3;
    time.workMax.value = 3;
    struct Case {
        const char* pattern;
        const char* picture;
        bool refused;
    };
    const Case cases[] = {
        {"a;b%04d", "a;b0003.png", false},
        {"-lead%04d", "-lead0003.png", false},
        {"+lead%04d", "+lead0003.png", false},
        {"two  blanks %04d ", "two  blanks 0003 .png", false},
        {"it's %04d", "it's 0003.png", false},
        {"100%_%04d", "100%_0003.png", false},
        {"x=y;%d", "x=y;3.png", false},
        {"say \"%04d\"", "povanim0003.png", true},
    };
    for (const Case& c : cases) {
        ClearWork();
        vxtest::Ui().Reset();
        povRay.animPattern.SetValue(wxT("povanim%04d"));
        povRay.ReadConfig(wxT("POV_ANIM_FILE=") + wxString::FromUTF8(c.pattern), false);
        const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
        EXPECT_EQ(messages.size(), c.refused ? 1u : 0u) << c.pattern;
        if (c.refused && !messages.empty())
            EXPECT_EQ(messages[0].text, wxT("Illegal File Format. Reset to default")) << c.pattern;
        vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
        Post(cmd::PovExportAnimation);
        const platform::ProcessResult result = RunScript({"3", "1", "3"});
        EXPECT_TRUE(result.Succeeded()) << c.pattern << "\n" << result.errors;
        EXPECT_EQ(FilesEndingIn(".png"), std::vector<std::string>{c.picture})
            << c.pattern << "\n" << result.output << result.errors;
    }
}

TEST_F(PovExportTest, RenderAnimationRunsFrameByFrameAndStopsOnTheSecondCommand)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    UseStubPovRay(0.1, false);
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovRenderAnimation);
    EXPECT_EQ(povRay.GetQueuedFrameCount(), 3);
    EXPECT_TRUE(povRay.animRunning);
    std::vector<wxString> progress;
    EXPECT_TRUE(vxtest::RunLoopUntil(
        [&] {
            vxtest::Ui().RunPending();
            const wxString status = Status(2);
            if (status.StartsWith(wxT("PovRendering")) && (progress.empty() || progress.back() != status))
                progress.push_back(status);
            return !povRay.animRunning && !povRay.IsAnimThreadRunning() && fs::exists(work / "povanim0002.png");
        },
        20000, true));
    EXPECT_EQ(Log(), "povanim0000.ini\npovanim0001.ini\npovanim0002.ini\n");
    ASSERT_FALSE(progress.empty()) << "status: " << Status(2);
    EXPECT_EQ(progress.back(), wxT("PovRendering 3/3"));
    EXPECT_EQ(progress.front(), wxT("PovRendering 1/3"));

    // Again with a slow renderer, stopped while the first frame runs.
    fs::remove(dir / "log");
    UseStubPovRay(1.0, false);
    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_YES);
    vxtest::Ui().QueueAnswer(wxID_NO);  // view 0 keeps its own camera
    vxtest::Ui().QueueAnswer(wxID_YES); // the first run's files are replaced
    Post(cmd::PovRenderAnimation);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return povRay.IsAnimThreadRunning(); }, 5000, true));
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovRenderAnimation);
    EXPECT_FALSE(povRay.animRunning);
    vxtest::RunLoopUntil([&] { return false; }, 2500, true);
    povRay.WaitForRenders();
    EXPECT_EQ(Log(), "povanim0000.ini\n") << "the running frame finishes, no further one starts";
    const std::vector<wxString> captions = Captions();
    EXPECT_NE(std::find(captions.begin(), captions.end(), wxT("Render Anim by Pov-Ray")), captions.end());
}

// The question's box runs the main loop: without a pause its idle passes
// would start the next frames while the user decides to stop them.
TEST_F(PovExportTest, NoFrameStartsWhileTheStopQuestionIsOpen)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    UseStubPovRay(0.2, false);
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovRenderAnimation);
    ASSERT_TRUE(povRay.animRunning);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return povRay.IsAnimThreadRunning(); }, 5000, true));
    // An export now would rewrite the frames being rendered and refill the queue.
    vxtest::Ui().Reset();
    Post(cmd::PovExportAnimation);
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, wxT("Render Anim by Pov-Ray"));
    EXPECT_FALSE(fs::exists(work / "RenderAnim.sh"));
    EXPECT_EQ(povRay.GetQueuedFrameCount(), 3);
    std::string logWhileOpen;
    bool runningWhenAnswered = true;
    vxtest::Ui().QueueAnswer([&] {
        vxtest::RunLoopUntil(
            [&] {
                vxtest::Ui().RunPending();
                return false;
            },
            1500, true);
        logWhileOpen = Log();
        runningWhenAnswered = povRay.IsAnimThreadRunning();
        return int(wxID_NO);
    });
    Post(cmd::PovRenderAnimation);
    EXPECT_EQ(logWhileOpen, "povanim0000.ini\n") << "the running frame finished, no other started";
    EXPECT_FALSE(runningWhenAnswered);

    // "No" goes on with the next frames.
    EXPECT_TRUE(vxtest::RunLoopUntil(
        [&] {
            vxtest::Ui().RunPending();
            return !povRay.animRunning && !povRay.IsAnimThreadRunning() && fs::exists(work / "povanim0002.png");
        },
        20000, true));
    EXPECT_EQ(Log(), "povanim0000.ini\npovanim0001.ini\npovanim0002.ini\n");
}

// The export serves pending commands between frames: a second "Animation"
// export command stops it, as a second render command does.
TEST_F(PovExportTest, ASecondExportAnimationCommandStopsTheExport)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    frame->GetSceneTime().workMax.value = 4;
    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    // While it runs, the user reaches the stop commands and nothing else.
    bool stopCommandsOn = false, otherCommandsOff = false, panelsOff = false;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
    frame->CallAfter([&] {
        stopCommandsOn = menus->IsEnabled(cmd::PovExportAnimation) && menus->IsEnabled(cmd::PovRenderAnimation);
        otherCommandsOff = !menus->IsEnabled(cmd::PovExportSnap) && !menus->IsEnabled(cmd::OpenDataFile);
        panelsOff = !frame->GetCanvas(0)->IsEnabled();
    });
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
    Flush();
    EXPECT_EQ(FilesEndingIn(".pov"), std::vector<std::string>{"povanim0000.pov"}) << "stopped before the second frame";
    const wxString status = frame->GetStatusBar()->GetStatusText(0);
    EXPECT_TRUE(status.EndsWith(wxT(" The animation export stopped after 1 of 5 frames."))) << status << ": the status bar tells the stop";
    EXPECT_TRUE(stopCommandsOn);
    EXPECT_TRUE(otherCommandsOff);
    EXPECT_TRUE(panelsOff);
    EXPECT_TRUE(fs::exists(work / "RenderAnim.sh"));
    EXPECT_FALSE(povRay.exportRunning);
    EXPECT_TRUE(frame->GetCanvas(0)->IsEnabled());
    EXPECT_TRUE(menus->IsEnabled(cmd::PovExportSnap) && menus->IsEnabled(cmd::OpenDataFile));

    // Stopped, not broken: the next command exports the whole range.
    ClearWork();
    Post(cmd::PovExportAnimation);
    EXPECT_EQ(FilesEndingIn(".pov").size(), 5u);
}

// One failed run printed 299 carriage-return progress lines, and its box
// grew taller than the screen; a line of 160 characters without a blank made
// it 2161 pixels wide. The box names the dialog that sets the path.
TEST_F(PovExportTest, FailureBoxFitsTheScreenAndNamesThePathSetting)
{
    VX_REQUIRE_GUI();
    frame->GetDataController()->RemoveAllFilters();
    const fs::path fake = dir / "fake povray";
    const std::string unbroken = "/" + std::string(200, 'W');
    vxtest::WriteFileBytes(fake, "#!/bin/sh\ni=0\nwhile [ $i -lt 300 ]; do printf 'Rendered %d pixels\\r' $i; "
                                 "i=$((i+1)); done\nprintf 'Render error\\n'\necho '" +
                                     unbroken + "'\nexit 2\n");
    fs::permissions(fake, fs::perms::owner_all);
    Controller().povRayPath.SetValue(Name(fake));
    vxtest::Ui().QueueAnswer(wxID_YES); // "No Object"
    Post(cmd::PovRenderSnap);
    const wxString caption = wxT("Failed to start or finish Pov-Ray.");
    wxString text;
    ASSERT_TRUE(vxtest::RunLoopUntil(
        [&] {
            vxtest::Ui().RunPending();
            for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                if (message.caption == caption) text = message.text;
            return !text.empty();
        },
        10000, true));
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    size_t outputLines = 0;
    for (const wxString& line : lines) {
        outputLines += line.StartsWith(wxT("Rendered ")) || line.StartsWith(wxT("Render error")) ||
                       line.StartsWith(wxT("/WWW"));
        EXPECT_LE(line.length(), 170u) << line;
    }
    EXPECT_EQ(outputLines, 8u) << text;
    EXPECT_LE(lines.size(), 17u) << text;
    EXPECT_TRUE(text.Contains(wxT("Rendered 299 pixels\nRender error\n/WWW"))) << text;
    EXPECT_TRUE(text.Contains(wxT("You can set the path in Pov-Ray > Rendering preference:\nPov-Ray Path=") +
                              Name(fake) + wxT("\n")))
        << text;
    for (const wxChar* gone : {wxT("POVRAY_PATH="), wxT("VoxlumeConfigure.txt"), wxT("quit"), wxT("configure dialog")})
        EXPECT_FALSE(text.Contains(gone)) << text;

    // The program's own box shows the text within the screen.
    wxSize box;
    vxtest::ShowWithTimer([&] { return GetWxUserPresenter().ShowMessage(frame, caption, text, wxOK); },
                          [&] {
                              vxtest::YieldUntil([&] {
                                  for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(getpid()))
                                      if (window.title == caption.utf8_string()) {
                                          box = wxSize(window.width, window.height);
                                          vxtest::RequestClose(window.id);
                                          return true;
                                      }
                                  return false;
                              });
                          },
                          [&] {
                              for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(getpid()))
                                  if (window.title == caption.utf8_string()) vxtest::RequestClose(window.id);
                          });
    const wxRect screen = wxDisplay(frame).GetClientArea();
    EXPECT_GT(box.x, 0) << "the box was shown";
    EXPECT_LE(box.x, screen.width * 3 / 4) << "the box is " << box.x << " pixels wide";
    EXPECT_LE(box.y, screen.height) << "the box is " << box.y << " pixels high";
}

// Image slices cannot go into a scene; with four slots the user must learn
// which one holds them.
TEST_F(PovExportTest, ImageSliceDataIsRefusedNamingItsSlot)
{
    OpenBall();
    for (int i = 0; i < 4; ++i)
        vxtest::WriteSliceImage(dir / FormatC("slice%04d.png", i), 4, 3,
                                [](uint32_t, uint32_t, int) { return static_cast<uint8_t>(200); });
    // Read as the open command does, without its channel dialog.
    DF3Seq_cls& slot = frame->GetDataController()->GetSlot(2);
    vxtest::Ui().QueueAnswer(wxID_YES); // one volume of all slices
    ASSERT_TRUE(slot.AddFileSequence(Name(dir / "slice0000.png"), false, false));
    slot.AssignFrames();
    frame->GetDataController()->PrepareCurrentFrames();
    vxtest::Ui().Reset();
    Post(cmd::PovExportSnap);
    const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, wxT("Can not Render"));
    EXPECT_TRUE(messages[0].text.StartsWith(wxT("Please Use DF3 File\nData2 "))) << messages[0].text;
    EXPECT_TRUE(messages[0].text.Contains(wxT("slice0000.png"))) << messages[0].text;
    EXPECT_TRUE(Files().empty());
}

TEST_F(PovExportTest, FailingPovRayStopsTheAnimationWithItsReport)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    UseStubPovRay(0.05, true);
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovRenderAnimation);
    ASSERT_TRUE(povRay.animRunning);
    bool reported = false;
    vxtest::RunLoopUntil(
        [&] {
            vxtest::Ui().RunPending(); // the render threads report through the presenter
            for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                reported = reported || message.caption == wxT("Failed to start or finish Pov-Ray.");
            return reported && !povRay.IsAnimThreadRunning();
        },
        10000, true);
    ASSERT_TRUE(reported) << "log: " << Log() << " messages: " << vxtest::Ui().Messages().size()
                          << " running: " << int(povRay.animRunning);
    vxtest::RunLoopUntil([&] { return false; }, 300, true);
    EXPECT_FALSE(povRay.animRunning);
    EXPECT_EQ(Log(), "povanim0000.ini\n");
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        if (message.caption == wxT("Failed to start or finish Pov-Ray.")) {
            EXPECT_TRUE(message.text.StartsWith(wxT("Error is detected.\n"))) << message.text;
            EXPECT_TRUE(message.text.EndsWith(wxT("\nAnimation sequence is automatically stopped."))) << message.text;
            EXPECT_FALSE(message.text.Contains(wxT("already opend")));
        }
}

TEST_F(PovExportTest, SnapshotAndQuitPostedDuringASequenceExportAreRefused)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    UseStubPovRay(0.05, false);
    vxtest::Ui().QueueAnswer(wxID_YES);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovRenderAnimation);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovRenderSnap);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportSnap);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Quit);
    Flush();
    for (const auto& message : vxtest::Ui().Messages()) EXPECT_NE(message.text, wxT("Really Quit ?"));
    EXPECT_EQ(povRay.GetQueuedFrameCount(), 3);
    EXPECT_EQ(povRay.snapCounter, 0);
    for (const std::string& name : Files()) EXPECT_EQ(name.find("povsnap"), std::string::npos) << name;
    povRay.ResetRenderAnim();
}

TEST_F(PovExportTest, AMissingWorkingDirectoryIsMade)
{
    OpenBall();
    Controller().workingDir.SetValue(Name(dir / "new" / "POV"));
    vxtest::Ui().Reset();
    Post(cmd::PovExportSnap);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    EXPECT_TRUE(fs::exists(dir / "new" / "POV" / "povsnap0000.pov"));
    EXPECT_TRUE(fs::exists(dir / "new" / "POV" / "povsnap0000.ini"));
}

TEST_F(PovExportTest, UnwritableWorkingDirectoryRendersAndQueuesNothing)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    const CameraRecord_cls viewBefore = frame->GetCanvas(0)->viewRecord;
    vxtest::WriteFileBytes(dir / "plain", "x");
    povRay.workingDir.SetValue(Name(dir / "plain" / "sub"));
    UseStubPovRay(0.05, false);
    Post(cmd::PovRenderSnap);
    const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, wxT("Disk I/O Error"));
    EXPECT_TRUE(messages[0].text.Contains(wxT("povsnap0000.pov"))) << messages[0].text;
    EXPECT_TRUE(Status(0).Contains(wxT("Disk I/O Error")));
    for (int32_t slot = 0; slot < PovRay_cls::kRenderSlots; ++slot) EXPECT_FALSE(povRay.IsSlotRunning(slot));
    EXPECT_TRUE(frame->GetCanvas(0)->viewRecord.IsSame(viewBefore)) << "view 0 gets its camera back";

    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_YES);
    Post(cmd::PovRenderAnimation);
    EXPECT_EQ(povRay.GetQueuedFrameCount(), 0);
    EXPECT_FALSE(povRay.animRunning);
    EXPECT_FALSE(povRay.exportRunning);
    vxtest::RunLoopUntil([&] { return false; }, 300, true);
    EXPECT_EQ(Log(), "");
}

// An empty working directory cannot be handed to POV-Ray: Export and Render
// refuses it, the snapshot and the animation alike, before it writes any
// file into the program's folder (where an export alone writes), starts a
// run or queues a frame.
TEST_F(PovExportTest, AnEmptyWorkingDirectoryIsRefusedForRendersBeforeAnyFile)
{
    OpenBall();
    PovRay_cls& povRay = Controller();
    povRay.workingDir.SetValue(wxString());
    UseStubPovRay(0.05, false);
    const auto folderFiles = [] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folderFiles();
    for (const int command : {cmd::PovRenderSnap, cmd::PovRenderAnimation}) {
        SCOPED_TRACE(command);
        vxtest::Ui().Reset();
        // "Execute it now?", and Yes to replacing what an earlier run left.
        for (int answer = 0; answer < 3; ++answer) vxtest::Ui().QueueAnswer(wxID_YES);
        Post(command);
        std::vector<wxString> told;
        for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
            if ((shown.style & wxYES_NO) == 0) told.push_back(shown.text);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].StartsWith(wxT("The working directory cannot hold renders"))) << told[0];
        EXPECT_EQ(folderFiles(), before) << "no file in the program's folder";
        for (const std::string& name : folderFiles())
            EXPECT_TRUE(name.rfind("povsnap", 0) != 0 && name.rfind("povanim", 0) != 0) << name;
        for (int32_t slot = 0; slot < PovRay_cls::kRenderSlots; ++slot) EXPECT_FALSE(povRay.IsSlotRunning(slot));
        EXPECT_EQ(povRay.GetQueuedFrameCount(), 0);
    }
    vxtest::RunLoopUntil([&] { return false; }, 300, true);
    EXPECT_EQ(Log(), "");
}

// A frame shown again after the next one, its isosurface packed into the
// scene: the snapshot at that frame carries the frame's own mesh beside the
// frame's own data file, and POV-Ray draws the ball where that frame has it.
TEST_F(PovExportTest, ASnapshotAtAFrameShownAgainCarriesThatFramesSurface)
{
    for (int f = 0; f < 3; ++f)
        vxtest::WriteDf3(dir / FormatC("mov%03d.df3", f), 12, 12, 12, 8, [f](uint32_t x, uint32_t y, uint32_t z) {
            const double dx = x - (3.0 + 2.5 * f), dy = y - 5.5, dz = z - 5.5;
            return dx * dx + dy * dy + dz * dz < 8.0 ? 255u : 0u;
        });
    fileAnswer = Name(dir / "mov000.df3");
    Post(cmd::OpenDataFile);
    ASSERT_NE(AddLoneIsosurface(), nullptr);
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.outputType.value = 2;

    // The packed mesh of a rendered snapshot and the mean column of the
    // ball's pixels in POV-Ray's picture.
    struct Snapshot {
        std::string scene;
        std::string mesh;
        double meanColumn = -1.0;
    };
    const auto render = [&]() {
        vxtest::Ui().Reset();
        Post(cmd::PovRenderSnap);
        const std::string name = FormatC("povsnap%04d", Controller().snapCounter - 1);
        Snapshot shot;
        EXPECT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / (name + ".png")); }, 60000));
        Controller().WaitForRenders();
        Flush();
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
        shot.scene = vxtest::ReadFileBytes(work / (name + ".pov"));
        const size_t begin = shot.scene.find("vertex_vectors");
        const size_t end = shot.scene.find("face_indices", begin);
        if (begin != std::string::npos && end != std::string::npos) shot.mesh = shot.scene.substr(begin, end - begin);
        wxImage picture(Name(work / (name + ".png")));
        EXPECT_TRUE(picture.IsOk());
        const int background = picture.IsOk() ? picture.GetRed(0, 0) + picture.GetGreen(0, 0) + picture.GetBlue(0, 0) : 0;
        int n = 0;
        double columns = 0.0;
        for (int y = 0; picture.IsOk() && y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                if (std::abs(picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) - background) > 60) {
                    ++n;
                    columns += x;
                }
        shot.meanColumn = n > 0 ? columns / n : -1.0;
        return shot;
    };
    const Snapshot first = render();
    ASSERT_FALSE(first.mesh.empty()) << "a packed mesh at frame 0";
    ASSERT_GE(first.meanColumn, 0.0) << "the ball shows";
    ClickPlayControl(ControlPanel_cls::kStepForwardId);
    const Snapshot next = render();
    ASSERT_NE(next.mesh, first.mesh) << "frame 1 has its own surface";
    ASSERT_GT(std::abs(next.meanColumn - first.meanColumn), 1.0) << "the ball moved";
    ClickPlayControl(ControlPanel_cls::kStepBackwardId);
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 0);
    const Snapshot again = render();
    EXPECT_NE(again.scene.find("mov000.df3"), std::string::npos) << "the scene names frame 0's file";
    EXPECT_EQ(again.mesh, first.mesh) << "beside frame 0's own surface";
    EXPECT_NEAR(again.meanColumn, first.meanColumn, 0.5);
    common.SetDefaults();
}

TEST(RenderAnimScript, QuotesItsWordsAndPadsLikeThePattern)
{
    struct Case {
        const char* pattern;
        const char* lastLines;
    };
    const Case cases[] = {
        {"povanim%04d", "HEAD='povanim'\nTAIL=''\nrange=(0 1 2)\n"},
        {"my '%03d", "HEAD='my '\\'''\nTAIL=''\nrange=(0 1 2)\n"},
        {"a%db", "HEAD='a'\nTAIL='b'\nrange=(0 1 2)\n"},
    };
    for (const Case& c : cases) {
        const std::string script = MakeRenderAnimScript("/opt/pov ray/povray", {{wxString::FromUTF8(c.pattern), 0, 2}});
        EXPECT_EQ(script.rfind("#!/bin/bash\ntrap ctrl_c INT\nfunction ctrl_c() {\n\techo -- Trapped CTRL-C\n", 0),
                  0u)
            << script;
        EXPECT_NE(script.find("POVRAY='/opt/pov ray/povray'\n"), std::string::npos) << script;
        EXPECT_NE(script.find(c.lastLines), std::string::npos) << script;
        EXPECT_NE(script.back(), '\n') << "the last line has no line end";
    }
}

} // namespace

namespace {

// The render settings dialog opened from the main window: Ctrl-R's command
// shows it, its "RenderSnap" goes through the window's render command to the
// real POV-Ray, its counter follows, and "Advanced" opens the advanced box.
class PovDialogFromMenuTest : public PovExportTest {
protected:
    PovRayGUI_cls* Dialog() { return dynamic_cast<PovRayGUI_cls*>(Controller().GetGUI()); }
    void Click(int id)
    {
        wxWindow* button = Dialog()->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->QueueEvent(click.Clone());
        Flush();
    }
    // What the dialog posted to the main window, delivered as the program's
    // presenter would.
    void Deliver()
    {
        const std::vector<int> posted = vxtest::Ui().PostedCommands();
        vxtest::Ui().Reset();
        for (const int id : posted) Post(id);
    }
};

TEST_F(PovDialogFromMenuTest, RenderSnapRendersThroughTheDialogAndCounts)
{
    if (!core) GTEST_SKIP();
    OpenBall();
    // The size as a project brings it: the format page's preset follows it.
    Controller().GetFormatPage().SelectPresetBySize();
    ASSERT_NE(Dialog(), nullptr) << "the controller built its dialog with the window";
    EXPECT_FALSE(Dialog()->IsShown());
    Post(cmd::RenderingPreference);
    ASSERT_TRUE(Dialog()->IsShown());
    EXPECT_EQ(Dialog()->GetPovRayIndicator()->GetBackgroundColour(), wxColour(0, 255, 0));
    EXPECT_EQ(Dialog()->GetWorkDirIndicator()->GetBackgroundColour(), wxColour(0, 255, 0));
    EXPECT_EQ(Dialog()->GetCounterControl()->GetValue(), 0);

    Click(PovRayGUI_cls::kRenderSnap);
    EXPECT_EQ(vxtest::Ui().PostedCommands(), std::vector<int>{cmd::PovRenderSnap});
    Deliver();
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png"); }, 60000));
    Controller().WaitForRenders();
    Flush();
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        EXPECT_NE(message.caption, wxT("Failed to start or finish Pov-Ray.")) << message.text;
    wxImage picture(Name(work / "povsnap0000.png"));
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 32);
    EXPECT_EQ(Dialog()->GetCounterControl()->GetValue(), 1) << "the counter shows the next snapshot";

    // A second render from the dialog keeps the counter it shows.
    Click(PovRayGUI_cls::kRenderSnap);
    Deliver();
    EXPECT_EQ(Controller().snapCounter, 2);
    Controller().WaitForRenders();
    Flush();
}

TEST_F(PovDialogFromMenuTest, CameraChoiceFollowsCamerasAddedWhileItIsOpen)
{
    if (!core) GTEST_SKIP();
    CameraPathCtrl_cls* list = frame->GetCameraPaths().GetList();
    while (list->count.value < 3) list->AddCamera();
    Deliver();
    Post(cmd::RenderingPreference);
    PovRenderTypePage_cls& page = Controller().GetRenderTypePage();
    auto* box = static_cast<wxComboBox*>(page.panel->items[page.cameraChoice].control);
    EXPECT_EQ(box->GetCount(), 8u);
    EXPECT_EQ(box->GetString(7), wxT("Cam2"));
    list->AddCamera();
    Deliver();
    ASSERT_EQ(box->GetCount(), 9u);
    EXPECT_EQ(box->GetString(8), wxT("Cam3"));
}

// "Render/Export Both" picked in the render settings while the views show
// no parallax comes back with File > Open project: the dialog shows it, and
// PovRay Export (Snap) writes the left and the right eye's scene.
TEST_F(PovDialogFromMenuTest, RenderExportBothComesBackWithTheProject)
{
    if (!core) GTEST_SKIP();
    OpenBall();
    StereoGram_cls* stereo = frame->GetStereoSettings();
    ASSERT_NE(stereo, nullptr);
    stereo->type.value = 1; // "1: Off-Axis", its eye "No Parallax"
    stereo->SetEyeMode(0);
    Post(cmd::RenderingPreference);
    PovRenderTypePage_cls& page = Controller().GetRenderTypePage();
    auto* choice = static_cast<wxComboBox*>(page.panel->items[page.stereoChoice].control);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->IsShown()) << "the page offers the choice under a stereo type";
    ASSERT_EQ(choice->GetCount(), 4u);
    choice->SetSelection(3);
    wxCommandEvent picked(wxEVT_COMBOBOX, choice->GetId());
    picked.SetInt(3);
    picked.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(picked);
    Flush();
    ASSERT_EQ(page.stereoEye.value, 3u);

    const fs::path project = dir / "both.nbp";
    fileAnswer = Name(project);
    Post(cmd::SaveProjectAs);
    const std::string saved = vxtest::ReadFileBytes(project);
    EXPECT_NE(saved.find("\nPovStereoEye=3\n"), std::string::npos);
    EXPECT_NE(saved.find("\nStereogramEye=0\n"), std::string::npos);

    Post(cmd::OpenProject);
    Post(cmd::RenderingPreference);
    EXPECT_EQ(page.stereoEye.value, 3u) << "the reopened project renders both eyes";
    EXPECT_EQ(choice->GetSelection(), 3) << "and its dialog says so";
    std::vector<wxString> asked;
    FrameMain_cls::SetPovStereoChoiceAsker([&](wxWindow*, const wxString& caption, const wxString&) {
        asked.push_back(caption);
        return 0; // two stereogram snapshots
    });
    for (const std::string& name : Files()) fs::remove(work / name);
    Post(cmd::PovExportSnap);
    EXPECT_EQ(asked, std::vector<wxString>{wxT("Stereogram Snapshot")});
    EXPECT_EQ(Files(), (std::vector<std::string>{"povsnapL0000.ini", "povsnapL0000.pov", "povsnapR0000.ini",
                                                 "povsnapR0000.pov"}));
    // Saved again, the project holds what it was opened from.
    fileAnswer = Name(project);
    Post(cmd::SaveProjectAs);
    EXPECT_EQ(vxtest::ReadFileBytes(project), saved);
}

// The same project opened into a session whose stereo settings are mono, as
// a program started afresh has them, through its image stack's question,
// whose box runs the loop as a modal box does: the refreshes of the render
// settings that run then, before the project's stereo settings are read,
// leave "Render/Export Both" as the project holds it. A stereo type picked
// afterwards in the stereo settings is followed again.
TEST_F(PovDialogFromMenuTest, RenderExportBothComesBackIntoAMonoSessionThroughAQuestion)
{
    if (!core) GTEST_SKIP();
    vxtest::Ui().DeliverCommandsTo(frame);
    for (int z = 0; z < 3; ++z)
        vxtest::WriteSliceImage(dir / ("img000" + std::to_string(z) + ".png"), 6, 5,
                                [z](uint32_t x, uint32_t, int) { return static_cast<uint8_t>(40 * z + x); });
    {
        apptest::ChannelTaken channel;
        vxtest::Ui().QueueAnswer(wxID_YES); // one volume
        fileAnswer = Name(dir / "img0000.png");
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            Flush();
            return channel.Taken() > 0 && frame->GetDataController()->GetSlot(0).GetSequences().size() == 1;
        })) << "the stack was opened";
    }
    StereoGram_cls* stereo = frame->GetStereoSettings();
    ASSERT_NE(stereo, nullptr);
    // Picked in the stereo settings' dialog, as the user picks it there.
    const auto pickStereoType = [&](const wxString& type) {
        Post(cmd::StereogramPreference);
        StereoGramGUI_cls* dialog = stereo->GetDialog();
        ASSERT_NE(dialog, nullptr);
        auto* box = dynamic_cast<wxComboBox*>(dialog->GetInputs()->items[dialog->typeRow].control);
        ASSERT_NE(box, nullptr);
        vxtest::ChooseComboText(box, type);
        Flush();
    };
    PovRenderTypePage_cls& page = Controller().GetRenderTypePage();
    pickStereoType(wxT("1: Off-Axis"));
    Post(cmd::RenderingPreference);
    auto* choice = static_cast<wxComboBox*>(page.panel->items[page.stereoChoice].control);
    ASSERT_NE(choice, nullptr);
    vxtest::ChooseComboText(choice, wxT("Render/Export Both"));
    Flush();
    ASSERT_EQ(page.stereoEye.value, 3u);
    const fs::path project = dir / "both.nbp";
    fileAnswer = Name(project);
    Post(cmd::SaveProjectAs);

    pickStereoType(wxT("0: Monogram"));
    Post(cmd::RenderingPreference);
    ASSERT_EQ(page.stereoEye.value, 0u) << "under mono the render settings have no stereo";
    int asked = 0;
    vxtest::Ui().QueueAnswer([&] {
        ++asked;
        Flush();
        return wxID_YES;
    });
    Post(cmd::OpenProject);
    EXPECT_EQ(asked, 1) << "the stack's question";
    EXPECT_EQ(stereo->GetType(), 1u);
    Post(cmd::RenderingPreference);
    EXPECT_EQ(page.stereoEye.value, 3u) << "the reopened project renders both eyes";
    EXPECT_EQ(choice->GetStringSelection(), wxString(wxT("Render/Export Both"))) << "and its dialog says so";

    pickStereoType(wxT("0: Monogram"));
    Post(cmd::RenderingPreference);
    EXPECT_EQ(page.stereoEye.value, 0u) << "mono picked in the stereo settings";
}

TEST_F(PovDialogFromMenuTest, AdvancedButtonOpensTheAdvancedBoxModally)
{
    if (!core) GTEST_SKIP();
    Post(cmd::RenderingPreference);
    Click(PovRayGUI_cls::kAdvanced);
    MultiNumericalInputs_cls* advanced = Dialog()->GetAdvancedDialog();
    bool wasModal = false;
    vxtest::ShowWithTimer(
        [&] {
            Deliver();
            return 0;
        },
        [&] {
            wasModal = advanced->IsModal();
            advanced->EndModal(wxID_CANCEL);
        },
        [&] { advanced->EndModal(wxID_CANCEL); });
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(advanced->IsShown());
}

// ---- cross sections: their height-field images beside the scene

// A side-image writer that fails every image, or writes them only when the
// exporter waits, noting whether the scene file was there already.
class TestImageWriter : public SideImageWriter_cls {
public:
    bool SaveBuffer(int32_t width, int32_t height, const fs::path& file, std::vector<uint8_t> rgb) override
    {
        pending.push_back({width, height, file, std::move(rgb)});
        return true;
    }
    std::vector<fs::path> WaitForBuffers() override
    {
        std::vector<fs::path> failed;
        for (const Pending& image : pending) {
            if (fail) {
                failed.push_back(image.file);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            sceneBeforeImage = sceneBeforeImage || (!scene.empty() && fs::exists(scene));
            if (!WriteSideImageFile(image.width, image.height, image.file, image.rgb)) failed.push_back(image.file);
        }
        waits += pending.empty() ? 0 : 1;
        pending.clear();
        return failed;
    }

    struct Pending {
        int32_t width;
        int32_t height;
        fs::path file;
        std::vector<uint8_t> rgb;
    };
    std::vector<Pending> pending;
    bool fail = false;
    fs::path scene;
    bool sceneBeforeImage = false;
    int waits = 0;
};

class CrossSectionExportTest : public PovExportTest {
protected:
    void TearDown() override
    {
        InstallSideImageWriter(nullptr);
        PovExportTest::TearDown();
    }
    // A z slice through the middle of the ball, the volume switched off.
    PovCrossSection_cls* AddSection()
    {
        OpenBall();
        list = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
        if (!list) return nullptr;
        list->GetAt(0)->GetData()->SetValid(false);
        Post(cmd::AddCrossSection);
        auto* section = dynamic_cast<PovCrossSection_cls*>(list->GetAt(list->GetCount() - 1));
        if (!section) return nullptr;
        const double values[4] = {6.0, 4.0, 1.0, 0.0};
        section->GetParameter()->ClearKeys(values);
        frame->GetDataController()->PrepareCurrentFrames();
        frame->GetDataController()->ApplyFiltersToCurrentFrames();
        vxtest::Ui().Reset();
        return section;
    }
    // The slice image of the scene of that output name.
    std::string ImageName(PovCrossSection_cls& section, const std::string& scene)
    {
        return PovCrossSection_cls::SliceImageName(wxString::FromUTF8(scene), frame->GetSceneTime().GetCurrentFrame(),
                                                   section.GetIdSuffix().utf8_string() + "0");
    }
    void WaitForPicture(const std::string& name)
    {
        ASSERT_TRUE(vxtest::RunLoopUntil([&] { return fs::exists(work / (name + ".png")); }, 60000));
        Controller().WaitForRenders();
        Flush();
    }

    FilterParamList_cls* list = nullptr;
};

TEST_F(CrossSectionExportTest, RenderedSnapshotShowsTheReliefAndRemovesItsImageWhenAsked)
{
    PovCrossSection_cls* section = AddSection();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->GetSliceColumns(), 12);
    // Unshaded, the whole relief takes the material's colours.
    section->SectionData().shade.flag = false;
    for (bool removeAfter : {false, true}) {
        SCOPED_TRACE(removeAfter);
        section->SectionData().postScene.flag = removeAfter;
        ClearWork();
        Post(cmd::PovRenderSnap);
        const std::string name = FormatC("povsnap%04d", Controller().snapCounter - 1);
        const std::string image = ImageName(*section, name);
        const std::string scene = vxtest::ReadFileBytes(work / (name + ".pov"));
        EXPECT_NE(scene.find("\tpng \"" + PovOutputDir.utf8_string() + image + "\"\n"), std::string::npos)
            << "read from POV-Ray's output folder";
        EXPECT_NE(scene.find("object { OBJECT_C_SECTION_" + section->GetIdSuffix().utf8_string() + "0 }"),
                  std::string::npos);
        WaitForPicture(name);
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            ADD_FAILURE() << message.caption << ": " << message.text;
        EXPECT_EQ(fs::exists(work / image), !removeAfter);
        if (!removeAfter) {
            wxImage slice(Name(work / image));
            ASSERT_TRUE(slice.IsOk());
            EXPECT_EQ(slice.GetWidth(), 12);
            EXPECT_EQ(slice.GetRed(6, 6), slice.GetBlue(6, 6));
            EXPECT_EQ(slice.GetRed(6, 6), 255) << "the middle of the ball";
        }
        wxImage picture(Name(work / (name + ".png")));
        ASSERT_TRUE(picture.IsOk());
        int lit = 0;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                lit += picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y) > 60;
        EXPECT_GT(lit, 20) << "POV-Ray drew the relief";
    }
}

TEST_F(CrossSectionExportTest, AFailedImageFailsTheFrameWithOneMessageAndNothingRenders)
{
    PovCrossSection_cls* section = AddSection();
    ASSERT_NE(section, nullptr);
    TestImageWriter writer;
    writer.fail = true;
    InstallSideImageWriter(&writer);
    Post(cmd::PovRenderSnap);
    std::vector<vxtest::ShownMessage> saveErrors;
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        if (message.caption == wxT("Save Error")) saveErrors.push_back(message);
    ASSERT_EQ(saveErrors.size(), 1u) << "one message for the frame";
    EXPECT_TRUE(saveErrors[0].text.StartsWith(wxT("Height Field Image Save Error")));
    const std::string name = FormatC("povsnap%04d", Controller().snapCounter - 1);
    EXPECT_NE(saveErrors[0].text.Find(wxString::FromUTF8(ImageName(*section, name))), wxNOT_FOUND);
    const std::string scene = vxtest::ReadFileBytes(work / (name + ".pov"));
    EXPECT_NE(scene.find(ImageName(*section, name)), std::string::npos) << "the text still names the file";
    for (int32_t slot = 0; slot < PovRay_cls::kRenderSlots; ++slot) EXPECT_FALSE(Controller().IsSlotRunning(slot));
    Controller().WaitForRenders();
    EXPECT_FALSE(fs::exists(work / (name + ".png"))) << "nothing rendered";
}

TEST_F(CrossSectionExportTest, TheExportWaitsForAWriterThatIsStillWriting)
{
    PovCrossSection_cls* section = AddSection();
    ASSERT_NE(section, nullptr);
    TestImageWriter writer;
    const std::string name = FormatC("povsnap%04d", Controller().snapCounter);
    writer.scene = work / (name + ".pov");
    InstallSideImageWriter(&writer);
    Post(cmd::PovExportSnap);
    EXPECT_EQ(writer.waits, 1);
    EXPECT_FALSE(writer.sceneBeforeImage) << "the scene is reported only after its image";
    EXPECT_TRUE(fs::exists(work / ImageName(*section, name)));
    EXPECT_TRUE(fs::exists(writer.scene));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(CrossSectionExportTest, AStereoPairRemovesItsImageOnlyAfterBothEyesRendered)
{
    PovCrossSection_cls* section = AddSection();
    ASSERT_NE(section, nullptr);
    // The left eye ends well after the right one and notes whether the image
    // was still there when it ended.
    const fs::path stub = dir / "povray";
    vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\nfolder=$(dirname \"$ini\")\n"
                                 "case \"$(basename \"$ini\")\" in *L*) sleep 1.5;; esac\n"
                                 "if ls \"$folder\"/*_Frame_*.png >/dev/null 2>&1; then seen=image; else seen=none; fi\n"
                                 "echo \"$(basename \"$ini\") $seen\" >> \"$(dirname \"$0\")/log\"\n"
                                 "printf x > \"${ini%.ini}.png\"\n");
    fs::permissions(stub, fs::perms::owner_all);
    Controller().povRayPath.SetValue(Name(stub));
    Controller().GetRenderTypePage().stereoEye.value = 3;
    FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) { return 0; });
    Post(cmd::PovRenderSnap);
    const int32_t number = Controller().snapCounter - 1;
    const std::string left = FormatC("povsnapL%04d.ini", number);
    const std::string right = FormatC("povsnapR%04d.ini", number);
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return Log().find(left) != std::string::npos; }, 60000));
    Controller().WaitForRenders();
    Flush();
    EXPECT_NE(Log().find(right + " image"), std::string::npos) << Log();
    EXPECT_NE(Log().find(left + " image"), std::string::npos) << "kept for the slower eye\n" << Log();
    EXPECT_FALSE(fs::exists(work / ImageName(*section, FormatC("povsnapL%04d", number))))
        << "both eyes read the first pass's image, gone once both ended";
    Controller().GetRenderTypePage().stereoEye.value = 0;
}

} // namespace
