// The sequence outputs ask whether view 0, which shows a view of its own,
// is to follow the render camera: the question says what Yes and No do, and
// Yes does what it says.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SlotZeroWindow.h"
#include "app/FrameViews.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "povray/PovRay.h"
#include "support/RecordingPresenter.h"
#include "view/MainGLCanvas.h"
#include "view/SnapshotSaver.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

// Runs two output commands, each once answered No and once answered Yes, and compares the recorded
// question and view 0's camera state with the answer. SetUp puts data into slot 0, gives the
// POV-Ray output a folder under the test's own and cuts the work range to 0..0. The run helpers
// start an output and return once the loop has dealt with it; Asked then filters what the message
// recorder holds, so the recorder has to be reset before an answer is queued.
class CameraLinkQuestion : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        // A skip or a missing core in the base SetUp ends just that function, so it is asked again
        // here before the frame is used.
        if (IsSkipped() || !core) return;
        ShowWithDataInSlotZero("cube000.df3", 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30u; });
        PovRay_cls& povRay = *frame->GetPovRay().GetController();
        fs::create_directories(dir / "work");
        povRay.workingDir.SetValue(Name(dir / "work"));
        SceneTime_cls& time = frame->GetSceneTime();
        time.workMin.value = 0;
        time.workMax.value = 0;
    }

    // The texts of the questions asked with this caption.
    static std::vector<wxString> Asked(const wxString& caption)
    {
        std::vector<wxString> texts;
        // The caption is not enough: a plain notice under the same caption has no Yes or No button
        // and is passed over.
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            if (message.caption == caption && (message.style & wxYES_NO)) texts.push_back(message.text);
        return texts;
    }

    void ExportAnimation()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
        Flush();
    }

    void RunImageSequence()
    {
        StartImageSequence(dir / "frame000.png", 64, 64);
        // Recording and playback must both have ended. The wait is an EXPECT, so the saver is
        // still shut down after a timeout.
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [this] { return !frame->GetViews().IsRecordingImageSequence() && !frame->GetSceneTime().playing; }, 60000,
            true));
        Flush();
        core->GetSnapshotSaver().Shutdown();
    }
};

TEST_F(CameraLinkQuestion, SaysWhatYesAndNoDoAndYesLinksViewZero)
{
    const struct {
        const char* command;
        wxString caption;
        std::function<void()> run;
    } commands[] = {
        {"PovRay Export (Animation)", wxT("Output .pov file"), [this] { ExportAnimation(); }},
        {"Save image sequence", wxT("Output Image Sequence"), [this] { RunImageSequence(); }},
    };
    MainGLCanvas_cls& view0 = *frame->GetCanvas(0);
    for (const auto& c : commands) {
        for (const int answer : {wxID_NO, wxID_YES}) {
            SCOPED_TRACE(std::string(c.command) + (answer == wxID_YES ? ", Yes" : ", No"));
            // The second command's No follows the first one's Yes, which left the view on the
            // camera.
            view0.SetViewMode(MainGLCanvas_cls::kModeFree, true);
            vxtest::Ui().Reset();
            vxtest::Ui().DeliverCommandsTo(frame);
            vxtest::Ui().QueueAnswer(answer);
            c.run();
            const std::vector<wxString> asked = Asked(c.caption);
            ASSERT_FALSE(asked.empty()) << "the question is asked";
            // The '\0' turns off wxSplit's escape character, by default a backslash, so a
            // backslash in the text stays as it is.
            const wxArrayString lines = wxSplit(asked.front(), '\n', '\0');
            ASSERT_EQ(lines.size(), 4u) << asked.front();
            EXPECT_EQ(lines[0], wxT("Panel 0 is not linked to camera"));
            EXPECT_TRUE(lines[1].EndsWith(wxT("?"))) << "a question: " << lines[1];
            EXPECT_TRUE(lines[2].StartsWith(wxT("Yes: panel 0 follows the render camera"))) << lines[2];
            EXPECT_TRUE(lines[3].StartsWith(wxT("No: panel 0 keeps its present view"))) << lines[3];
            EXPECT_EQ(view0.IsCameraView(), answer == wxID_YES) << "view mode " << view0.GetViewMode();
        }
    }
}

} // namespace
