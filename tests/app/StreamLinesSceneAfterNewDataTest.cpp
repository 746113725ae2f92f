// Stream lines and velocity-field arrows from three component slots, then a
// file of another size opened into slot 0 through File > Open data file: the
// views drop the lines ("the velocity components differ in size"), and the
// scene that "PovRay Export" writes next holds neither their tubes nor the
// arrows, names nothing it did not declare, and POV-Ray parses it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include "CoreFixture.h"
#include "PovSnapKit.h"
#include "app/FilterPanelPain.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGUI.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "objects/VelocityField.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

size_t CountOfText(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class StreamLinesSceneAfterNewData : public apptest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (!core) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        work = dir.Path() / "work";
        apptest::UsePovWorkingDirectory(frame, work);
    }

    // The slot's tab clicked in the filter area, then File > Open data file
    // answered with a uniform 21^3 (or other) volume of the value.
    void OpenInto(int32_t slot, const char* name, uint32_t sizeX, uint8_t value)
    {
        frame->GetControlArea()->GetLowerNotebook()->SetSelection(static_cast<size_t>(slot));
        Flush();
        ASSERT_EQ(frame->GetDataController()->GetActiveSlotIndex(), slot);
        vxtest::WriteDf3(dir.Path() / name, sizeX, 21, 21, 8, [value](uint32_t, uint32_t, uint32_t) { return value; });
        fileAnswer = Name(dir.Path() / name);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        ASSERT_EQ(frame->GetDataController()->GetSlot(slot).GetCurrentFileName(), fileAnswer);
    }
    FilterParamList_cls& List(int32_t slot)
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(slot));
    }
    template <typename Entry> Entry* Find()
    {
        for (int32_t i = 0; i < List(0).GetCount(); ++i)
            if (auto* entry = dynamic_cast<Entry*>(List(0).GetAt(i))) return entry;
        return nullptr;
    }
    std::string ExportScene() { return apptest::ExportSnapScene(frame, work); }

    vxtest::TempDir dir;
    fs::path work;
};

TEST_F(StreamLinesSceneAfterNewData, ASceneAfterAnotherSizeIsOpenedHoldsNoLinesOrArrowsOfTheOldData)
{
    // Vx = +1 in slot 0, Vy = Vz = 0 in slots 1 and 2.
    OpenInto(0, "cx000.df3", 21, 255);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddVelocityField);
    Flush();
    OpenInto(1, "cy000.df3", 21, 128);
    OpenInto(2, "cz000.df3", 21, 128);
    auto* lines = Find<PovStreamLine_cls>();
    auto* arrows = Find<PovVelField_cls>();
    ASSERT_TRUE(lines && arrows);
    lines->StreamData().length.value = 20;
    // The view reads the components' frames as it paints.
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    ASSERT_TRUE(vxtest::RunLoopUntil(
        [&] {
            for (int32_t slot = 0; slot < 3; ++slot)
                if (!data.GetSlot(slot).GetCurrentFrame().HoldsCurrentVoxels()) return false;
            return true;
        },
        20000, true));
    wxWindow* construct = lines->GetRow()->GetButton(0);
    ASSERT_NE(construct, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, construct->GetId());
    click.SetEventObject(construct);
    construct->GetEventHandler()->ProcessEvent(click);
    Flush();
    // Built on the workers while the window's loop turns.
    ASSERT_TRUE(vxtest::WaitUntil([lines] { return !lines->IsBuilding(); }));
    ASSERT_GT(lines->GetArrays().GetSeedCount(), 0) << "\"Construct Streamlines\" built the lines";

    const std::string linesSuffix = lines->GetIdSuffix().utf8_string();
    const std::string arrowsSuffix = arrows->GetIdSuffix().utf8_string();
    const std::string before = ExportScene();
    ASSERT_GT(CountOfText(before, "\tTUBE("), 0u) << "the scene of the data the lines were built from has tubes";
    ASSERT_GT(CountOfText(before, "object { OBJECT_STREAM_LINES_" + linesSuffix), 0u);
    ASSERT_GT(CountOfText(before, "object { OBJECT_VELOCITYFIELD_" + arrowsSuffix), 0u);

    // 25 x 21 x 21 into slot 0: the components differ in size now.
    OpenInto(0, "wide000.df3", 25, 255);
    const std::string after = ExportScene();
    for (const char* told : {"\tTUBE(", "OBJECT_STREAM_LINES_", "OBJECT_VELOCITYFIELD_", "cone{"}) {
        SCOPED_TRACE(told);
        EXPECT_EQ(CountOfText(after, told), 0u) << "nothing of the old lines or of arrows that cannot be had";
    }
    EXPECT_NE(after.find("wide000.df3"), std::string::npos) << "the scene is of the data open now";

    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(after);
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
}

} // namespace
