// Damaged and hostile data files opened in the running main window as a user
// opens them: a member of a series whose header claims more voxels than the
// file holds is refused before anything is allocated for it (and no filter
// ever runs over a block that was not read), and a named pipe given to any
// of the open commands is refused with a message naming it instead of
// freezing the window in its open.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "app/ControlPanel.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FileSequence.h"
#include "core/SceneTime.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/PipeGuard.h"
#include "support/RecordingPresenter.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kBallSize = 16;

uint32_t Ball(uint32_t x, uint32_t y, uint32_t z)
{
    const auto d = [](uint32_t v) { return (static_cast<int>(v) * 2 - 15) * (static_cast<int>(v) * 2 - 15); };
    return d(x) + d(y) + d(z) < 100 ? 255u : 0u;
}

class DataFileRefusal : public CoreTest {
protected:
    DF3Seq_cls& Slot() { return frame->GetDataController()->GetSlot(0); }
    void Run(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    // The step button under the time line, clicked.
    void StepForward()
    {
        wxWindow* panel = frame->GetControlPanelWindow();
        wxCommandEvent click(wxEVT_BUTTON, ControlPanel_cls::kStepForwardId);
        click.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(click);
        Flush();
    }
    // The main loop's idle work for a while, as after the user's click.
    void LetTheWindowWork(int ms)
    {
        const wxLongLong end = wxGetLocalTimeMillis() + ms;
        vxtest::RunLoopUntil([end] { return wxGetLocalTimeMillis() > end; }, ms + 1000, true);
    }
    int VolumePixels(const std::vector<unsigned char>& picture, const std::vector<unsigned char>& empty)
    {
        return vxtest::CountDifferingPixels(picture, empty, frame->GetCanvas(0)->GetClientSize());
    }

    vxtest::TempDir dir;
};

// vol001.df3 holds its six header bytes alone, claiming 256 x 256 x 256
// voxels. Stepping onto it says so once, naming it; it gets no block, so the
// Gauss blur standing in the list never runs over one, and the next member
// shows as the first did.
TEST_F(DataFileRefusal, AMemberWhoseHeaderClaimsMoreThanItsBytesIsRefusedBeforeAnythingIsAllocated)
{
    ASSERT_TRUE(ShowWithOpenGL());
    const std::vector<unsigned char> empty = vxtest::PaintWhenReady(*frame->GetCanvas(0), [] { Flush(); });
    vxtest::WriteDf3(dir / "vol000.df3", kBallSize, kBallSize, kBallSize, 8, Ball);
    vxtest::WriteFileBytes(dir / "vol001.df3", std::string("\x01\x00\x01\x00\x01\x00", 6));
    vxtest::WriteDf3(dir / "vol002.df3", kBallSize, kBallSize, kBallSize, 8, Ball);
    fileAnswer = Name(dir / "vol000.df3");
    Run(cmd::OpenDataFile);
    ASSERT_EQ(frame->GetSceneTime().GetSceneLength(), 2);
    Run(cmd::AddGaussBlur);
    const std::vector<unsigned char> first = vxtest::PaintWhenReady(*frame->GetCanvas(0), [] { Flush(); });
    EXPECT_GT(VolumePixels(first, empty), 100) << "the first member shows";
    ASSERT_TRUE(vxtest::Ui().Messages().empty()) << testing::PrintToString(vxtest::Ui().Messages());

    StepForward();
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 1);
    const DF3Frame_cls& refused = Slot().GetFrame(1);
    EXPECT_TRUE(vxtest::RunLoopUntil([&refused] { return !refused.IsUsable(); }, 10000, true));
    LetTheWindowWork(300);
    EXPECT_FALSE(refused.HasVolume()) << "nothing allocated for the claimed sizes";
    EXPECT_EQ(refused.filtered, nullptr);
    EXPECT_FALSE(refused.filteredValid) << "no filter ran over a block that was not read";
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u) << "said once, not at every idle turn";
    EXPECT_EQ(shown[0].caption, wxT("read error Header DF3"));
    EXPECT_EQ(shown[0].text, Name(dir / "vol001.df3") +
                                 wxT("\nis no DF3 file: its header gives 256 x 256 x 256 voxels, which do not fit its "
                                     "6 bytes"));

    StepForward();
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 2);
    const std::vector<unsigned char> last = vxtest::PaintWhenReady(*frame->GetCanvas(0), [] { Flush(); });
    EXPECT_GT(VolumePixels(last, empty), 100) << "the member after it shows";
    EXPECT_TRUE(Slot().GetFrame(2).IsBodyRead());
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

// pipe000.df3 is a named pipe with no writer: every command that opens data
// refuses it at once with a message naming it, and the data open before
// stays. (The watch lets a waiting open go after a while: a command that
// still waited fails here instead of hanging.)
TEST_F(DataFileRefusal, ANamedPipeIsRefusedByEveryOpenCommandNamingIt)
{
    vxtest::WriteDf3(dir / "vol000.df3", 4, 4, 4, 8, Ball);
    fileAnswer = Name(dir / "vol000.df3");
    Run(cmd::OpenDataFile);
    ASSERT_EQ(Slot().GetSequences().size(), 1u);

    vxtest::NamedPipe pipe(dir / "pipe000.df3");
    const wxString pipeName = Name(pipe.Path());
    const struct {
        const char* name;
        int command;
        bool byName;
    } cases[] = {
        {"File > Open data file", cmd::OpenDataFile, false},
        {"File > Append data file", cmd::AppendDataFile, false},
        {"File > Open data file by name", cmd::OpenDataFileByName, true},
        {"File > Append data file by name", cmd::AppendDataFileByName, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        fileAnswer = pipeName;
        AnswerSequenceDialog({true, pipeName, 0, 0});
        {
            vxtest::PipeWatch watch(pipe.Path());
            Run(c.command);
            EXPECT_FALSE(watch.Released()) << "the command waited in the pipe's open";
        }
        if (c.byName) EXPECT_FALSE(sequenceQuestions.empty()) << "the Edit path dialog was asked";
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, wxT("Open Error"));
        EXPECT_EQ(shown[0].text, pipeName + wxT("\n") + NoRegularFileText());
        ASSERT_EQ(Slot().GetSequences().size(), 1u) << "the data open before stays";
        EXPECT_EQ(Slot().GetCurrentFileName(), Name(dir / "vol000.df3"));
    }
}

} // namespace
