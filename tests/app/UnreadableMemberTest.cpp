// A series whose member 1 is cut short and whose member 2 went after the
// series was opened, with a Text or an Arrow object in the slot's list (an object that
// follows the data makes the list count as changed at every paint while the
// frame is missing): stepped onto each with the step button, the member is
// reported once, after the paint, and the window goes on painting and
// stepping; the member after them shows.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "core/SceneTime.h"
#include "objects/PovObject.h"
#include "support/ModalBoxLoop.h"
#include "support/RealInput.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

class UnreadableMember : public apptest::SlotZeroWindow {
protected:
    DF3Seq_cls& Slot() { return frame->GetDataController()->GetSlot(0); }
    void StepWithTheButton(int32_t to)
    {
        wxWindow* button = frame->GetControlPanelWindow()->FindWindow(ControlPanel_cls::kStepForwardId);
        ASSERT_NE(button, nullptr);
        vxtest::ClickMiddle(button);
        ASSERT_TRUE(vxtest::RunLoopUntil([&] { return frame->GetSceneTime().GetCurrentFrame() == to; }, 10000, true))
            << "the step button moved the scene to frame " << to;
    }
    // The series opened, the object of that kind added from the menu, the
    // members stepped onto with the button; every box counted.
    void StepOntoTheMembersWithAnObjectOfKind(uint32_t kind);
};

void UnreadableMember::StepOntoTheMembersWithAnObjectOfKind(uint32_t kind)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::Ui().DeliverCommandsTo(frame);
    for (int f = 0; f < 4; ++f)
        vxtest::WriteDf3(dir / ("m00" + std::to_string(f) + ".df3"), 8, 8, 8, 8,
                         [](uint32_t x, uint32_t y, uint32_t) { return 20 + x * 25 + y; });
    const std::string whole = vxtest::ReadFileBytes(dir / "m001.df3");
    vxtest::WriteFileBytes(dir / "m001.df3", whole.substr(0, 106));
    OpenInSlotZero(dir / "m000.df3");
    ASSERT_EQ(frame->GetSceneTime().GetSceneLength(), 3) << "four members, frames 0 to 3";
    fs::remove(dir / "m002.df3");
    PovObject_cls* object = nullptr;
    for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast && !object; ++id)
        if (FrameMain_cls::GetPrimitiveKind(id) == kind) object = AddFromMenu<PovObject_cls>(id);
    ASSERT_NE(object, nullptr) << "Filter > Add Primitive, kind " << kind;
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    vxtest::PaintWhenReady(view, [] { Flush(); });
    ASSERT_TRUE(vxtest::Ui().Messages().empty());

    int paints = 0;
    view.Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Each box stays open while the window idles and the view it covers
    // paints, then it is answered.
    bool boxInsideAPaint = false;
    const vxtest::ModalBoxLoop boxes(frame, [&view, &boxInsideAPaint] {
        boxInsideAPaint = boxInsideAPaint || IsViewRendering();
        view.Refresh(false);
    });

    const struct {
        int32_t frame;
        const char* member;
        const wchar_t* problem;
    } members[] = {
        {1, "m001.df3", L"\nis no DF3 file: its header gives 8 x 8 x 8 voxels, which do not fit its 106 bytes"},
        {2, "m002.df3", L"can not open; the file does not exist"},
    };
    size_t told = 0;
    for (const auto& member : members) {
        SCOPED_TRACE(member.member);
        StepWithTheButton(member.frame);
        ASSERT_TRUE(vxtest::RunLoopUntil([&] { return vxtest::Ui().Messages().size() > told; }, 10000, true))
            << "the member was never reported";
        // Several paints through the toolkit's loop after the box was answered.
        const int answeredAt = paints;
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] {
                view.Refresh(false);
                return paints >= answeredAt + 6;
            },
            10000, true))
            << "the window paints on";
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), told + 1) << "one box, not one after every OK";
        EXPECT_EQ(shown[told].caption, wxT("read error Header DF3"));
        EXPECT_EQ(shown[told].text, Name(dir / member.member) + wxString(member.problem));
        const DF3Frame_cls& missing = Slot().GetFrame(member.frame);
        EXPECT_FALSE(missing.IsUsable());
        EXPECT_FALSE(missing.HasVolume()) << "the frame shows as missing";
        ++told;
    }
    EXPECT_GE(boxes.IdleEvents(), 6) << "the boxes' loops ran";
    EXPECT_FALSE(boxInsideAPaint) << "shown after the paint that met the member";

    StepWithTheButton(3);
    vxtest::PaintWhenReady(view, [] { Flush(); });
    EXPECT_TRUE(Slot().GetFrame(3).IsBodyRead()) << "the member after them shows";
    EXPECT_EQ(vxtest::Ui().Messages().size(), told);
}

TEST_F(UnreadableMember, IsReportedOnceAfterThePaintWithATextObjectInTheList)
{
    StepOntoTheMembersWithAnObjectOfKind(5);
}

TEST_F(UnreadableMember, IsReportedOnceAfterThePaintWithAnArrowObjectInTheList)
{
    StepOntoTheMembersWithAnObjectOfKind(4);
}

} // namespace
