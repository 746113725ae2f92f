// A view's camera as a project may hold it, far beyond anything the mouse
// or the camera dialog makes (a position or direction of 1e308, no direction
// at all, a negative view angle): held where the "--GLCanvas" block is
// read, so that "Export and Render" renders with the real POV-Ray.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "PovSnapKit.h"
#include "app/FrameMain.h"
#include "core/CameraRecord.h"
#include "core/CommandIds.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/MainGLCanvas.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::Name;
using vxtest::Flush;

// The project text with the line of view 0's block that starts with the key
// replaced by the given one.
std::string WithViewLine(const std::string& project, const std::string& key, const std::string& line)
{
    const size_t block = project.find("--GLCanvas0\n");
    if (block == std::string::npos) return std::string();
    const size_t at = project.find("\n" + key, block);
    if (at == std::string::npos) return std::string();
    const size_t end = project.find('\n', at + 1);
    return project.substr(0, at + 1) + line + project.substr(end);
}

// The views' camera lines and settings of a project, in order.
std::vector<std::string> ViewLines(const std::string& project)
{
    std::vector<std::string> lines;
    std::istringstream text(project);
    for (std::string line; std::getline(text, line);)
        if (line.rfind("Position=", 0) == 0 || line.rfind("Direction=", 0) == 0 || line.rfind("Panel", 0) == 0)
            lines.push_back(line);
    return lines;
}

class ViewCameraFromProject : public apptest::CoreTest {
protected:
    vxtest::TempDir dir;
};

TEST_F(ViewCameraFromProject, ANumberFarBeyondAnyUseIsHeldWhereItIsReadAndRenders)
{
    vxtest::SendIdle(frame); // the first idle pass reads the settings file
    vxtest::Ui().DeliverCommandsTo(frame);
    vxtest::WriteDf3(dir / "ball000.df3", 8, 8, 8, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double dx = x - 3.5, dy = y - 3.5, dz = z - 3.5;
        return dx * dx + dy * dy + dz * dz < 9.0 ? 200u : 0u;
    });
    fileAnswer = Name(dir / "ball000.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    const fs::path work = dir / "work";
    PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
    // Rendered from view 0, as the render settings' camera choice names it.
    povRay.GetRenderTypePage().camera.value = 1;
    ASSERT_TRUE(frame->SaveProject(Name(dir / "base.nbp"), true));
    const std::string base = vxtest::ReadFileBytes(dir / "base.nbp");

    struct Case {
        const char* key;
        const char* line;
    };
    for (const Case& each : {Case{"Position=", "Position=1e308 1e308 1e308"},
                             Case{"Position=", "Position=-1e308 1e308 -1e308"},
                             Case{"Direction=", "Direction=1e308 1e308 1e308 0 1 0 1 0 0"},
                             Case{"Direction=", "Direction=1e308 1e308 1e308 1e308 1e308 1e308 1e308 1e308 1e308"},
                             Case{"Direction=", "Direction=0 0 0 0 1 0 1 0 0"},
                             Case{"Panel0GLPersAngle=", "Panel0GLPersAngle=-5"},
                             Case{"Panel0GLPersAngle=", "Panel0GLPersAngle=1e308"}}) {
        SCOPED_TRACE(each.line);
        const std::string text = WithViewLine(base, each.key, each.line);
        ASSERT_FALSE(text.empty()) << "view 0's block holds " << each.key;
        const fs::path project = dir / "far.nbp";
        vxtest::WriteFileBytes(project, text);
        vxtest::Ui().Reset();
        vxtest::Ui().DeliverCommandsTo(frame);
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        fileAnswer.clear();

        // Held where it is read: a point and a frame the views and POV-Ray take.
        const CameraRecord_cls& view = frame->GetCanvas(0)->viewRecord;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(std::abs(view.position[i]), 1e8) << "position " << i;
            EXPECT_LE(std::abs(view.frame.direction[i]), 1.0) << "direction " << i;
        }
        const double* d = view.frame.direction;
        EXPECT_GT(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 0.5) << "a direction";
        const float angle = frame->GetCanvas(0)->persAngle.value;
        EXPECT_TRUE(angle >= 1.0f && angle <= 180.0f) << angle;

        for (const char* file : {"povsnap0000.pov", "povsnap0000.ini", "povsnap0000.png"}) fs::remove(work / file);
        povRay.snapCounter = 0;
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovRenderSnap);
        Flush();
        const auto failed = [] {
            for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                if (message.caption == wxT("Failed to start or finish Pov-Ray.")) return true;
            return false;
        };
        vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png") || failed(); }, 120000);
        povRay.WaitForRenders();
        Flush();
        EXPECT_FALSE(failed()) << vxtest::ReadFileBytes(work / "povsnap0000.pov").substr(0, 4000);
        EXPECT_TRUE(fs::exists(work / "povsnap0000.png")) << "POV-Ray rendered the scene";
    }
    // A project the program wrote reads back as it was written.
    fileAnswer = Name(dir / "base.nbp");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    ASSERT_TRUE(frame->SaveProject(Name(dir / "again.nbp"), true));
    EXPECT_EQ(ViewLines(vxtest::ReadFileBytes(dir / "again.nbp")), ViewLines(base));
}

} // namespace
