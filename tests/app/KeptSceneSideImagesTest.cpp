// Two scenes of one frame through the Pov-Ray menu: one exported to be kept,
// then one rendered with the cross section's "Auto remove tmpfile" on, on a
// tiny volume with a cross section and a three-view. The kept scene's files
// stay as they were and POV-Ray still renders it; the render removes its own
// slice images and no other file. Snapshots, animation frames and stereo
// pairs, in either role.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SlotZeroWindow.h"
#include "core/CFormat.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "objects/PovCrossSection.h"
#include "objects/PovThreeView.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "PovSnapKit.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

class KeptSceneSideImages : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "ramp000.df3", 6, 6, 6, 8,
                         [](uint32_t x, uint32_t y, uint32_t z) { return 20 + 30 * x + 10 * y + z; });
        OpenInSlotZero(dir / "ramp000.df3");
        // The volume would hide the slice and the faces.
        list->GetAt(0)->GetData()->SetValid(false);
        ASSERT_NE(AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection), nullptr);
        ASSERT_NE(AddFromMenu<PovThreeView_cls>(cmd::AddThreeView), nullptr);
        work = dir / "work";
        apptest::RenderIntoWorkingDirectory(frame, work);
        // The animation commands take the working area: frame 0 alone.
        frame->GetSceneTime().workMax.value = 0;
        vxtest::Ui().Reset();
    }
    void TearDown() override
    {
        FrameMain_cls::SetPovStereoChoiceAsker({});
        if (core) Controller().WaitForRenders();
        SlotZeroWindow::TearDown();
    }

    PovRay_cls& Controller() { return *frame->GetPovRay().GetController(); }
    // The working folder's files with their bytes.
    std::map<std::string, std::string> Files()
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            files[entry.path().filename().string()] = vxtest::ReadFileBytes(entry.path());
        return files;
    }
    // The names of the images a scene reads ("\tpng \"<path>\"" lines).
    static std::vector<std::string> ImagesRead(const std::string& scene)
    {
        std::vector<std::string> names;
        const std::string head = "\tpng \"";
        for (size_t at = scene.find(head); at != std::string::npos; at = scene.find(head, at + 1)) {
            const size_t begin = at + head.size();
            const size_t end = scene.find('"', begin);
            if (end == std::string::npos) break;
            names.push_back(fs::path(scene.substr(begin, end - begin)).filename().string());
        }
        return names;
    }
    // The scenes one command writes at frame 0: one, or a pair of eyes.
    std::vector<std::string> SceneNames(int command, bool stereo)
    {
        const bool animation = command == cmd::PovExportAnimation || command == cmd::PovRenderAnimation;
        const int32_t number = animation ? 0 : Controller().snapCounter;
        const char* base = animation ? "povanim" : "povsnap";
        if (!stereo) return {FormatC("%s%04d", base, number)};
        return {FormatC("%sL%04d", base, number), FormatC("%sR%04d", base, number)};
    }
    // Sends the menu command as a click on its item does, answering the
    // questions a user answers to go on.
    void Choose(int command, bool stereo)
    {
        if (command == cmd::PovRenderAnimation) vxtest::Ui().QueueAnswer(wxID_YES); // "Execute it now?"
        if (stereo) FrameMain_cls::SetPovStereoChoiceAsker([](wxWindow*, const wxString&, const wxString&) {
            return 0; // two stereogram snapshots
        });
        WidgetCommon_cls::PostCommandEvent(frame, command);
        Flush();
    }

    fs::path work;
};

TEST_F(KeptSceneSideImages, ARenderOfTheSameFrameLeavesAnExportedSceneWholeAndRemovesOnlyItsOwnSliceImages)
{
    struct Case {
        const char* what;
        int keep;
        int render;
        bool stereo;
    } cases[] = {
        {"an animation frame kept, a snapshot rendered", cmd::PovExportAnimation, cmd::PovRenderSnap, false},
        {"a snapshot kept, an animation frame rendered", cmd::PovExportSnap, cmd::PovRenderAnimation, false},
        {"a stereo pair of frames kept, a stereo snapshot rendered", cmd::PovExportAnimation, cmd::PovRenderSnap,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, bytes] : Files()) fs::remove(work / name);
        vxtest::Ui().Reset();
        Controller().GetRenderTypePage().stereoEye.value = c.stereo ? 3 : 0;

        const std::vector<std::string> keptScenes = SceneNames(c.keep, c.stereo);
        Choose(c.keep, c.stereo);
        const std::map<std::string, std::string> kept = Files();
        size_t sceneFiles = 0;
        for (const auto& [name, bytes] : kept) sceneFiles += fs::path(name).extension() == ".pov";
        EXPECT_EQ(sceneFiles, keptScenes.size()) << "frame 0 alone";
        std::vector<std::string> keptImages;
        for (const std::string& scene : keptScenes) {
            ASSERT_EQ(kept.count(scene + ".pov"), 1u) << scene;
            for (const std::string& image : ImagesRead(kept.at(scene + ".pov"))) keptImages.push_back(image);
        }
        int sliceImages = 0;
        for (const std::string& image : keptImages) {
            EXPECT_EQ(kept.count(image), 1u) << image << " written beside the scene";
            sliceImages += image.find("GEOM_C_SECTION_") != std::string::npos;
        }
        EXPECT_EQ(sliceImages, c.stereo ? 2 : 1) << "each scene reads a slice image";
        EXPECT_EQ(keptImages.size(), c.stereo ? 8u : 4u) << "and the three faces";

        const std::vector<std::string> renderedScenes = SceneNames(c.render, c.stereo);
        Choose(c.render, c.stereo);
        ASSERT_TRUE(vxtest::RunLoopUntil(
            [&] {
                if (Controller().animRunning) return false;
                for (const std::string& scene : renderedScenes)
                    if (!fs::exists(work / (scene + ".png"))) return false;
                return true;
            },
            120000))
            << "POV-Ray rendered the scene";
        Controller().WaitForRenders();
        Flush();
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            if ((message.style & wxYES_NO) == 0) ADD_FAILURE() << message.caption << ": " << message.text;

        const std::map<std::string, std::string> after = Files();
        for (const auto& [name, bytes] : kept) {
            const auto now = after.find(name);
            ASSERT_NE(now, after.end()) << name << " of the kept export is gone";
            EXPECT_TRUE(now->second == bytes) << name << " of the kept export was rewritten";
        }
        for (const std::string& scene : renderedScenes) {
            ASSERT_EQ(after.count(scene + ".pov"), 1u) << scene;
            const std::vector<std::string> read = ImagesRead(after.at(scene + ".pov"));
            EXPECT_EQ(read.size(), 4u) << scene;
            for (const std::string& image : read) {
                EXPECT_EQ(kept.count(image), 0u) << scene << " reads the kept scene's " << image;
                // The three-view has no removal switch: its faces stay.
                const bool slice = image.find("GEOM_C_SECTION_") != std::string::npos;
                EXPECT_EQ(after.count(image), slice ? 0u : 1u) << image << " after the render of " << scene;
            }
        }

        // The kept scene renders as it was written, with the files beside it.
        for (const std::string& scene : keptScenes) {
            vxtest::PovRayRunOptions options;
            for (const std::string& image : keptImages)
                if (after.count(image)) options.files.emplace_back(image, after.at(image));
            const vxtest::PovRayRun run = vxtest::RenderWithPovRay(after.at(scene + ".pov"), options);
            EXPECT_TRUE(run.Succeeded()) << scene << "\n" << run.Describe();
        }
    }
    Controller().GetRenderTypePage().stereoEye.value = 0;
}

} // namespace
