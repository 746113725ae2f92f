// A DF3 file whose header gives a zero size holds no voxels: every way of
// opening it refuses it with a message naming it, and the data open before
// stays. (Its other two sizes stood for 4 billion rows that a reduced read
// walked, and the view tried to make a texture of none.)
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SlotCommandsFixture.h"
#include "app/ControlPanel.h"
#include "app/DnDFile.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ModalBoxLoop.h"
#include "support/RecordingPresenter.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

// 0 x 65271 x 65526 voxels in six bytes: the size of a file of no voxels.
const std::string kNoVoxelsHeader("\x00\x00\xfe\xf7\xff\xf6", 6);
const wchar_t kNoVoxelsText[] = L"holds no voxels: its header gives 0 x 65271 x 65526 voxels";

uint32_t EmptyCaseVoxel(uint32_t x, uint32_t y, uint32_t z) { return x * 20 + y * 3 + z; }

class EmptyDataFile : public apptest::SlotCommands {};

TEST_F(EmptyDataFile, IsRefusedByEveryOpenNamingItAndTheDataBeforeStays)
{
    vxtest::WriteDf3(dir / "vol000.df3", 4, 3, 2, 8, EmptyCaseVoxel);
    fileAnswer = Name(dir / "vol000.df3");
    Run(cmd::OpenDataFile);
    ASSERT_EQ(Slot().GetSequences().size(), 1u);

    vxtest::WriteFileBytes(dir / "empty000.df3", kNoVoxelsHeader);
    const wxString empty = Name(dir / "empty000.df3");
    auto* target = dynamic_cast<DnDFile_cls*>(frame->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const auto drop = [&](wxDragResult kind) {
        wxArrayString names;
        names.Add(empty);
        target->OnDragOver(10, 10, kind);
        target->OnDropFiles(10, 10, names);
        Flush();
    };
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"File > Open data file", [&] { Run(cmd::OpenDataFile); }},
        {"File > Append data file", [&] { Run(cmd::AppendDataFile); }},
        {"File > Open data file by name", [&] { Run(cmd::OpenDataFileByName); }},
        {"File > Append data file by name", [&] { Run(cmd::AppendDataFileByName); }},
        {"a file dropped to replace the data", [&] { drop(wxDragMove); }},
        {"a file dropped to be added", [&] { drop(wxDragCopy); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        fileAnswer = empty;
        AnswerSequenceDialog({true, empty, 0, 0});
        c.open();
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, wxT("Open Error"));
        EXPECT_EQ(shown[0].text, empty + wxT("\n") + kNoVoxelsText);
        ASSERT_EQ(Slot().GetSequences().size(), 1u) << "the data open before stays";
        EXPECT_EQ(Slot().GetCurrentFileName(), Name(dir / "vol000.df3"));
    }
}

// A member of a series with no voxels is refused when the scene steps onto
// it, once, naming it; nothing is allocated for it.
TEST_F(EmptyDataFile, AMemberWithoutVoxelsIsRefusedWhenTheSceneReachesIt)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::WriteDf3(dir / "vol000.df3", 4, 3, 2, 8, EmptyCaseVoxel);
    vxtest::WriteFileBytes(dir / "vol001.df3", kNoVoxelsHeader);
    fileAnswer = Name(dir / "vol000.df3");
    Run(cmd::OpenDataFile);
    ASSERT_EQ(frame->GetSceneTime().GetSceneLength(), 1) << "two frames, 0 and 1";
    ASSERT_TRUE(vxtest::Ui().Messages().empty());

    // The box runs its own loop while it is open; the view it covers paints
    // and the window idles meanwhile.
    const vxtest::ModalBoxLoop boxes(frame, [this] { frame->GetCanvas(0)->Refresh(false); });
    ClickPlayControl(ControlPanel_cls::kStepForwardId);
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 1);
    const DF3Frame_cls& refused = Slot().GetFrame(1);
    ASSERT_TRUE(vxtest::RunLoopUntil([] { return !vxtest::Ui().Messages().empty(); }, 10000, true))
        << "the member was never reported";
    EXPECT_FALSE(refused.IsUsable());
    EXPECT_FALSE(refused.HasVolume());
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("read error Header DF3"));
    EXPECT_EQ(shown[0].text, Name(dir / "vol001.df3") + wxT("\n") + kNoVoxelsText);
    EXPECT_GE(boxes.IdleEvents(), 3) << "the box's loop ran";
}

} // namespace
