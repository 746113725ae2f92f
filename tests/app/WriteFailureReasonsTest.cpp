// The write commands into a full file system, a folder that is not there and
// a read-only folder: each failure is told once, with the system's reason
// and what became of the old file, and a run of many files stops before its
// first one when the folder is missing.
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/statusbr.h>

#include "SlotZeroWindow.h"
#include "app/FrameViews.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

constexpr char kOldBytes[] = "old bytes";

// A small tmpfs of its own under the test's folder, unmounted at the end.
// Root may mount one; elsewhere the test is skipped with the reason.
class ScopedSmallMount {
public:
    explicit ScopedSmallMount(const fs::path& where) : path_(where)
    {
        fs::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_) failure_ = std::strerror(errno);
    }
    ~ScopedSmallMount()
    {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    ScopedSmallMount(const ScopedSmallMount&) = delete;
    ScopedSmallMount& operator=(const ScopedSmallMount&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Failure() const { return failure_; }
    const fs::path& Path() const { return path_; }
    // Fills the file system to its last byte.
    void Fill() const
    {
        std::ofstream filler(path_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    bool MakeReadOnly() const
    {
        return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

private:
    fs::path path_;
    bool mounted_ = false;
    std::string failure_;
};

// Counts the error records of the toolkit's log while it lives.
class CountingErrorLog : public wxLog {
public:
    CountingErrorLog() : old_(wxLog::SetActiveTarget(this)) {}
    ~CountingErrorLog() override { wxLog::SetActiveTarget(old_); }
    CountingErrorLog(const CountingErrorLog&) = delete;
    CountingErrorLog& operator=(const CountingErrorLog&) = delete;
    int errors = 0;
    std::string texts;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level > wxLOG_Warning) return;
        ++errors;
        texts += text.utf8_string() + "\n";
    }

private:
    wxLog* old_;
};

class WriteFailureReasons : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped() || !core) return;
        ShowWithDataInSlotZero("cube000.df3", 8, [](uint32_t x, uint32_t y, uint32_t z) {
            return (x > 1 && x < 6 && y > 1 && y < 6 && z > 1 && z < 6) ? 200u : 0u;
        });
        vxtest::Ui().Reset();
    }

    // What the boxes said since the last call, caption and text.
    std::vector<vxtest::ShownMessage> TakeMessages()
    {
        vxtest::Ui().RunPending();
        std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
        vxtest::Ui().Reset();
        vxtest::Ui().DeliverCommandsTo(frame);
        return messages;
    }

    static std::string Joined(const std::vector<vxtest::ShownMessage>& messages)
    {
        std::string text;
        for (const vxtest::ShownMessage& message : messages)
            text += "[" + message.caption.utf8_string() + "] " + message.text.utf8_string() + "\n";
        return text;
    }

    void Post(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
};

// Each command writes one file into the folder; what it must say there.
struct WriteCommand {
    const char* name;
    const char* file;
    // Runs the command so that it writes `target` (its file dialog or its
    // folder answered with it) and waits until it has told its outcome.
    std::function<void(const fs::path& target)> run;
};

TEST_F(WriteFailureReasons, EveryWriteCommandTellsTheSystemsReasonOnceAndKeepsTheOldFile)
{
    const fs::path full = dir / "full";
    const fs::path readOnly = dir / "readonly";
    ScopedSmallMount fullMount(full);
    if (!fullMount.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << fullMount.Failure();
    ScopedSmallMount readOnlyMount(readOnly);
    ASSERT_TRUE(readOnlyMount.Mounted()) << readOnlyMount.Failure();

    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    const std::vector<WriteCommand> commands = {
        {"Save project as", "scene.nbp",
         [this](const fs::path& target) {
             fileAnswer = Name(target);
             Post(cmd::SaveProjectAs);
         }},
        {"Export DF3 snap", "snap.df3",
         [this](const fs::path& target) {
             fileAnswer = Name(target);
             Post(cmd::ExportDF3Snap);
         }},
        {"Save snapshot", "shot.png",
         [this](const fs::path& target) {
             fileAnswer = Name(target);
             // Yes to replacing the old picture: the write itself fails.
             vxtest::Ui().QueueAnswer(wxID_YES);
             Post(cmd::SaveSnapshot);
             vxtest::RunLoopUntil(
                 [] {
                     vxtest::Ui().RunPending();
                     for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
                         if ((shown.style & wxYES_NO) == 0) return true;
                     return false;
                 },
                 20000, true);
         }},
        {"PovRay export snap", "povsnap0000.pov",
         [this, &povRay](const fs::path& target) {
             povRay.workingDir.SetValue(Name(target.parent_path()));
             povRay.snapCounter = 0;
             // Yes to replacing the old scene: the write itself fails.
             vxtest::Ui().QueueAnswer(wxID_YES);
             Post(cmd::PovExportSnap);
         }},
    };

    // The old files, then the one file system filled and the other made read-only.
    for (const fs::path& folder : {full, readOnly})
        for (const WriteCommand& command : commands) vxtest::WriteFileBytes(folder / command.file, kOldBytes);
    fullMount.Fill();
    ASSERT_TRUE(readOnlyMount.MakeReadOnly());

    const struct {
        const char* name;
        fs::path folder;
        std::string reason;
        // The file could be made, its bytes could not be written.
        bool failsInTheWrite;
    } places[] = {
        {"full disk", full, std::string(std::strerror(ENOSPC)) + "; the old file is kept where it is.", true},
        {"read-only folder", readOnly, std::string(std::strerror(EROFS)) + "; the old file is kept where it is.",
         false},
        // Inside the read-only folder: the POV-Ray export, which makes its
        // working folder, cannot make this one.
        {"missing folder", readOnly / "missing",
         "The folder " + (readOnly / "missing").string() + " does not exist; no file was written.", false},
    };
    TakeMessages();
    for (const auto& place : places) {
        for (const WriteCommand& command : commands) {
            SCOPED_TRACE(std::string(command.name) + " into a " + place.name);
            const fs::path target = place.folder / command.file;
            command.run(target);
            std::vector<vxtest::ShownMessage> messages = TakeMessages();
            // The snapshot and the POV-Ray export derive their files'
            // names, and ask before they replace old files; the others'
            // dialogs asked already.
            const auto question = std::stable_partition(messages.begin(), messages.end(), [](const vxtest::ShownMessage& m) {
                return (m.style & wxYES_NO) != 0;
            });
            const bool asks = (std::string(command.name) == "Save snapshot" ||
                               std::string(command.name) == "PovRay export snap") &&
                              fs::exists(target);
            EXPECT_EQ(question - messages.begin(), asks ? 1 : 0) << Joined(messages);
            messages.erase(messages.begin(), question);
            ASSERT_EQ(messages.size(), 1u) << "one box for one failure:\n" << Joined(messages);
            const std::string text = messages[0].text.utf8_string();
            EXPECT_NE(text.find(place.reason), std::string::npos) << text;
            if (place.failsInTheWrite)
                EXPECT_EQ(text.find("open"), std::string::npos) << "a failed write is no failed open: " << text;
            if (fs::exists(place.folder))
                EXPECT_EQ(vxtest::ReadFileBytes(target), kOldBytes) << "the old file is where it was";
        }
    }
}

// A file that is not there says so; "cannot open" alone sent users looking
// for a damaged file.
TEST_F(WriteFailureReasons, AMissingFileToReadSaysItIsNotThere)
{
    for (const int command : {cmd::ImportRenderParameter, cmd::OpenDataFile}) {
        SCOPED_TRACE(command);
        const fs::path missing = dir / (command == cmd::OpenDataFile ? "gone000.df3" : "gone.nbp");
        fileAnswer = Name(missing);
        Post(command);
        const std::vector<vxtest::ShownMessage> messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << Joined(messages);
        EXPECT_TRUE(messages[0].text.StartsWith(Name(missing))) << messages[0].text;
        EXPECT_TRUE(messages[0].text.Contains(wxT("can not open; the file does not exist"))) << messages[0].text;
    }
}

// Runs of many files look at the folder first: the image sequence drew
// frame after frame into a missing folder, the DF3 sequence said it twice.
TEST_F(WriteFailureReasons, SequencesIntoAMissingFolderStopBeforeTheFirstFileWithOneBox)
{
    const fs::path missing = dir / "missing";
    const std::string reason = "The folder " + missing.string() + " does not exist; no file was written.";

    StartImageSequence(missing / "frame000.png", 64, 64);
    std::vector<vxtest::ShownMessage> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << Joined(messages);
    EXPECT_NE(messages[0].text.utf8_string().find(reason), std::string::npos) << messages[0].text;
    EXPECT_FALSE(frame->GetViews().IsRecordingImageSequence()) << "no frame is drawn for it";
    EXPECT_FALSE(frame->GetSceneTime().playing);

    // The DF3 sequence: its name dialog answered with the missing folder.
    AnswerSequenceDialog({true, Name(missing / "out000.df3"), 0, 0});
    Post(cmd::ExportDF3Sequence);
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << Joined(messages);
    EXPECT_NE(messages[0].text.utf8_string().find(reason), std::string::npos) << messages[0].text;
    EXPECT_FALSE(fs::exists(missing));
}

// The image outputs into a full and a read-only file system. "Export image
// sequence for a snap" told a full disk twice (the toolkit's own box with
// the system's error, then ours without it); "Save image sequence" drew
// every frame of the work area and only then said that none was written.
// Each now says why once, and the sequence before its first frame.
TEST_F(WriteFailureReasons, ImageOutputsIntoAFullOrReadOnlyFolderSayWhyOnceAndTheSequenceBeforeItsFirstFrame)
{
    const fs::path full = dir / "full";
    const fs::path readOnly = dir / "readonly";
    ScopedSmallMount fullMount(full);
    if (!fullMount.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << fullMount.Failure();
    ScopedSmallMount readOnlyMount(readOnly);
    ASSERT_TRUE(readOnlyMount.Mounted()) << readOnlyMount.Failure();
    fullMount.Fill();
    ASSERT_TRUE(readOnlyMount.MakeReadOnly());
    TakeMessages();

    const struct {
        const char* name;
        fs::path folder;
        int error;
    } places[] = {{"full disk", full, ENOSPC}, {"read-only folder", readOnly, EROFS}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        const std::string reason = std::string(std::strerror(place.error)) + "; no file was written.";
        {
            SCOPED_TRACE("Export image sequence for a snap");
            // The toolkit's error log is a box of its own in the program.
            CountingErrorLog toolkitBoxes;
            AnswerSequenceDialog({true, Name(place.folder / "slice000.png"), 0, 0});
            Post(cmd::ExportImageSequence);
            const std::vector<vxtest::ShownMessage> messages = TakeMessages();
            wxLog::FlushActive();
            EXPECT_EQ(toolkitBoxes.errors, 0) << toolkitBoxes.texts;
            ASSERT_EQ(messages.size(), 1u) << Joined(messages);
            EXPECT_NE(messages[0].text.utf8_string().find(reason), std::string::npos) << messages[0].text;
            EXPECT_FALSE(fs::exists(place.folder / "slice000.png")) << "no half-written slice is left";
        }
        {
            SCOPED_TRACE("Save image sequence");
            StartImageSequence(place.folder / "frame0000.png", 64, 64);
            const std::vector<vxtest::ShownMessage> messages = TakeMessages();
            ASSERT_EQ(messages.size(), 1u) << Joined(messages);
            EXPECT_NE(messages[0].text.utf8_string().find(reason), std::string::npos) << messages[0].text;
            EXPECT_FALSE(frame->GetViews().IsRecordingImageSequence()) << "no frame is drawn for it";
            EXPECT_FALSE(frame->GetSceneTime().playing);
            std::vector<fs::path> left;
            for (const fs::directory_entry& entry : fs::directory_iterator(place.folder))
                if (entry.path().filename() != "filler") left.push_back(entry.path());
            EXPECT_TRUE(left.empty()) << "the folder test left " << left.front();
        }
    }
}


// "RenderAnim.sh" that cannot be written (a folder of that name, a full disk
// after Yes to replacing the old one) fails the animation export with the
// system's reason: the status line no longer says the files were written,
// and on the full disk the old script is left whole, beside no temporary.
TEST_F(WriteFailureReasons, AnAnimationScriptThatCannotBeWrittenFailsTheExportAndSaysWhy)
{
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    SceneTime_cls& time = frame->GetSceneTime();
    time.length.value = 300;
    time.workMin.value = 0;
    time.workMax.value = 1;
    PovRenderTypePage_cls& renderType = povRay.GetRenderTypePage();
    const auto statusText = [this] {
        return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0).Strip(wxString::leading).utf8_string()
                                     : std::string();
    };
    const auto temporaries = [](const fs::path& folder) {
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(".RenderAnim.sh", 0) == 0)
                left.push_back(entry.path().filename().string());
        return left;
    };
    TakeMessages();
    {
        SCOPED_TRACE("a folder named RenderAnim.sh, the frames written");
        const fs::path work = dir / "work";
        fs::create_directories(work / "RenderAnim.sh");
        povRay.workingDir.SetValue(Name(work));
        renderType.region.value = 0; // the work area
        Post(cmd::PovExportAnimation);
        std::vector<vxtest::ShownMessage> messages = TakeMessages();
        EXPECT_TRUE(fs::exists(work / "povanim0001.pov")) << "the frames go before the script";
        // The question whether view 0 should follow the camera.
        messages.erase(std::remove_if(messages.begin(), messages.end(),
                                      [](const vxtest::ShownMessage& m) { return (m.style & wxYES_NO) != 0; }),
                       messages.end());
        ASSERT_EQ(messages.size(), 1u) << Joined(messages);
        EXPECT_EQ(messages[0].caption, wxT("Disk I/O Error"));
        const std::string text = messages[0].text.utf8_string();
        EXPECT_NE(text.find((work / "RenderAnim.sh").string()), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(std::strerror(EISDIR)) + "; no file was written."), std::string::npos) << text;
        // The status line names the time first.
        EXPECT_NE(statusText().find("Disk I/O Error"), std::string::npos) << statusText();
        EXPECT_EQ(statusText().find("The files were written."), std::string::npos) << statusText();
        EXPECT_TRUE(fs::is_directory(work / "RenderAnim.sh"));
        EXPECT_EQ(temporaries(work), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a full disk, Yes to replacing the old script");
        const fs::path full = dir / "full";
        ScopedSmallMount fullMount(full);
        if (!fullMount.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << fullMount.Failure();
        vxtest::WriteFileBytes(full / "RenderAnim.sh", kOldBytes);
        fullMount.Fill();
        povRay.workingDir.SetValue(Name(full));
        // 102 frames: No to exporting them; the script is written all the same.
        renderType.region.value = 2;
        renderType.customMin.value = 0;
        renderType.customMax.value = 101;
        time.workMax.value = 299;
        vxtest::Ui().QueueAnswer(wxID_NO);
        vxtest::Ui().QueueAnswer(wxID_YES);
        Post(cmd::PovExportAnimation);
        std::vector<vxtest::ShownMessage> messages = TakeMessages();
        const auto questions = std::stable_partition(messages.begin(), messages.end(), [](const vxtest::ShownMessage& m) {
            return (m.style & wxYES_NO) != 0;
        });
        ASSERT_EQ(questions - messages.begin(), 2) << Joined(messages);
        EXPECT_TRUE(messages[1].text.StartsWith(wxT("These files exist already:"))) << Joined(messages);
        messages.erase(messages.begin(), questions);
        ASSERT_EQ(messages.size(), 1u) << Joined(messages);
        EXPECT_EQ(messages[0].caption, wxT("Disk I/O Error"));
        const std::string text = messages[0].text.utf8_string();
        EXPECT_NE(text.find(std::string(std::strerror(ENOSPC)) + "; the old file is kept where it is."),
                  std::string::npos)
            << text;
        EXPECT_EQ(vxtest::ReadFileBytes(full / "RenderAnim.sh"), kOldBytes);
        EXPECT_EQ(temporaries(full), std::vector<std::string>{});
    }
}

} // namespace
