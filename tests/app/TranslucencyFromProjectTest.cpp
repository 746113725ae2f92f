// A subsurface translucency colour and factor read from a project, as a
// damaged or hand-edited file holds them (a channel of 0, below 0, no number;
// a factor too small for the six decimals the finish writes), in every
// material that writes one: the volume box's, an isosurface's and an
// object's. "Export and Render" hands the real POV-Ray a scene it traces to
// the end at its full quality, where a channel that lets no light through
// aborts it.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "PovSnapKit.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "filters/FilterBase.h"
#include "povray/PovRay.h"
#include "support/Df3Fixture.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

// Every line of the text that starts with the key, given that value.
std::string WithEvery(const std::string& text, const std::string& key, const std::string& value)
{
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);)
        out += (line.rfind(key, 0) == 0 ? key + value : line) + "\n";
    return out;
}

size_t Count(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

class TranslucencyFromProject : public apptest::CoreTest {
protected:
    vxtest::TempDir dir;
};

TEST_F(TranslucencyFromProject, EveryMaterialRendersToTheEnd)
{
    vxtest::SendIdle(frame); // the first idle pass reads the settings file
    vxtest::Ui().DeliverCommandsTo(frame);
    vxtest::WriteDf3(dir / "ball000.df3", 12, 12, 12, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double dx = x - 5.5, dy = y - 5.5, dz = z - 5.5;
        return dx * dx + dy * dy + dz * dz < 20.0 ? 220u : 10u;
    });
    fileAnswer = Name(dir / "ball000.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    for (int command : {cmd::AddIsosurface, cmd::AddPrimitiveFirst + 3}) {
        WidgetCommon_cls::PostCommandEvent(frame, command);
        Flush();
    }
    const fs::path work = dir / "work";
    PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
    ASSERT_TRUE(frame->SaveProject(Name(dir / "base.nbp"), true));
    const std::string base = vxtest::ReadFileBytes(dir / "base.nbp");
    ASSERT_GE(Count(base, "TexSubsurfaceColorArray="), 3u) << "the volume box, the surface, the object";

    struct Case {
        const char* translucency;
        const char* factor;
    };
    for (const Case& each : {Case{"1 0 1", "0.5"}, Case{"0 0 0", "0.5"}, Case{"-1 -1 -1", "0.5"},
                             Case{"nan nan nan", "0.5"}, Case{"1 1 1", "0.0000004"}, Case{"1 0.5 1", "1e-30"}}) {
        SCOPED_TRACE(std::string("TexSubsurfaceColorArray=") + each.translucency + ", TexSubsurfaceFactor=" +
                     each.factor);
        const fs::path project = dir / "translucent.nbp";
        vxtest::WriteFileBytes(project, WithEvery(WithEvery(base, "TexSubsurfaceColorArray=", each.translucency),
                                                  "TexSubsurfaceFactor=", each.factor));
        vxtest::Ui().Reset();
        vxtest::Ui().DeliverCommandsTo(frame);
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        fileAnswer.clear();

        // Held where it is read: the materials hold a colour POV-Ray traces.
        auto& list = dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(0));
        int materials = 0;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            FilterWithTextureData_cls* material = list.GetAt(i)->GetTextureData();
            if (!material) continue;
            ++materials;
            for (int c = 0; c < 3; ++c) EXPECT_GT(material->subsurfaceColorArray.values[c], 0.0f) << "channel " << c;
        }
        EXPECT_GE(materials, 2) << "the surface's and the object's";

        // Each render the first snapshot of its own.
        for (const char* file : {"povsnap0000.pov", "povsnap0000.ini", "povsnap0000.png"})
            fs::remove(work / file);
        povRay.snapCounter = 0;
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovRenderSnap);
        Flush();
        const std::string scene = vxtest::ReadFileBytes(work / "povsnap0000.pov");
        // A factor that writes as 0 is no subsurface light: the scene
        // carries none rather than one POV-Ray stops on.
        if (std::string(each.factor) == "0.5")
            EXPECT_GE(Count(scene, "translucency"), 3u) << scene;
        EXPECT_EQ(Count(scene, "*0.000000}"), 0u) << scene;
        const auto failed = [] {
            for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                if (message.caption == wxT("Failed to start or finish Pov-Ray.")) return true;
            return false;
        };
        vxtest::RunLoopUntil([&] { return fs::exists(work / "povsnap0000.png") || failed(); }, 120000);
        povRay.WaitForRenders();
        Flush();
        EXPECT_FALSE(failed()) << "POV-Ray stopped on the scene";
        EXPECT_TRUE(fs::exists(work / "povsnap0000.png")) << "POV-Ray traced the scene to its end";
    }
}

} // namespace
