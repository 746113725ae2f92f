// The main window started on a settings file it cannot read, as a user
// starts the program: its first idle event reads the file, and the one box
// that says so, shown once the idle step returned, runs its own loop (idle
// events included) until it is closed.
// One start shows one box, and what the box says about the file is what
// becomes of it, at once and after Quit.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "CoreFixture.h"
#include "core/CommandIds.h"
#include "support/EventLoop.h"
#include "support/ModalBoxLoop.h"
#include "support/PipeGuard.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;

bool SettingsNameIsPipe(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

std::string FirstBytes(const fs::path& path, size_t count)
{
    std::ifstream stream(path, std::ios::binary);
    std::string bytes(count, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(stream.gcount()));
    return bytes;
}

class SettingsFileAtStart : public CoreTest {
protected:
    void TearDown() override
    {
        CoreTest::TearDown();
        if (!previousFolder.empty()) fs::current_path(previousFolder);
    }

    // Works in the folder from now on, with the program's run-time folders
    // beside the test's own settings file.
    void EnterFolder()
    {
        previousFolder = fs::current_path();
        for (const char* folder : {"ICONS", "Resource", "GL", "locale"})
            if (fs::exists(previousFolder / folder)) fs::create_directory_symlink(previousFolder / folder, dir / folder);
        fs::current_path(dir.Path());
    }

    // The program's start: a new main window, shown, whose idle start runs
    // through the toolkit's loop; its boxes run the loop while they are open.
    void StartProgram()
    {
        DestroyCore();
        vxtest::Ui().Reset();
        core = std::make_unique<Main_cls>();
        frame = core->GetFrame();
        boxes = std::make_unique<vxtest::ModalBoxLoop>(frame);
        frame->SetSize(900, 700);
        frame->Show();
        ASSERT_TRUE(vxtest::RunLoopUntil([this] { return !frame->IsFirstIdlePending(); }, 20000, true))
            << "the first idle event never came";
        // Its boxes come right after the idle step, from the loop.
        Flush();
    }

    // Quit, answered Yes, and the window gone: the settings are written.
    void Quit()
    {
        vxtest::Ui().WhileMessageOpen({});
        boxes.reset();
        vxtest::Ui().QueueAnswer(wxID_YES);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Quit);
        Flush();
        wxTheApp->ProcessIdle();
        frame = nullptr;
        core.reset();
    }

    vxtest::TempDir dir;
    fs::path previousFolder;
    std::unique_ptr<vxtest::ModalBoxLoop> boxes;
};

TEST_F(SettingsFileAtStart, AnUnreadableSettingsFileIsReportedOnceAndBecomesWhatTheBoxSays)
{
    EnterFolder();
    const fs::path settings = dir / "VoxlumeConfigure.txt";
    const fs::path backup = dir / "VoxlumeConfigure.txt.bak";
    const struct {
        const char* name;
        std::function<void()> make;
        const wchar_t* said;
        // After Quit: the settings file holds the program's settings; the
        // backup holds the old file's first bytes (empty: no backup).
        bool rewritten;
        std::string backupStart;
    } cases[] = {
        {"a line holding one NUL byte",
         [&] { vxtest::WriteFileBytes(settings, std::string("MemoString=kept\nbro\0ken\n", 24)); },
         L"1 unreadable lines of VoxlumeConfigure.txt were skipped.", true, ""},
        {"a file too large to be a settings file",
         [&] {
             vxtest::WriteFileBytes(settings, "MemoString=lost?\n");
             fs::resize_file(settings, 65u << 20);
         },
         L"VoxlumeConfigure.txt can not be read; the settings start from their defaults, and the file is kept as "
         L"VoxlumeConfigure.txt.bak.",
         true, "MemoString=lost?\n"},
        // Quit writes through the link into the file it names: the kept
        // copy must be that file's old bytes, not a second name of the link.
        {"a link to a file too large to be a settings file",
         [&] {
             fs::create_directories(dir / "shared");
             vxtest::WriteFileBytes(dir / "shared" / "conf.txt", "MemoString=shared\n");
             fs::resize_file(dir / "shared" / "conf.txt", 65u << 20);
             fs::create_symlink(fs::path("..") / dir.Path().filename() / "shared" / "conf.txt", settings);
         },
         L"VoxlumeConfigure.txt can not be read; the settings start from their defaults, and the file is kept as "
         L"VoxlumeConfigure.txt.bak.",
         true, "MemoString=shared\n"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); },
         L"VoxlumeConfigure.txt is no regular file; the settings start from their defaults and are not saved over "
         L"it.",
         false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settings);
        fs::remove(backup);
        c.make();
        const bool link = fs::is_symlink(settings);
        {
            // Lets a start that waits in the pipe's open go on, and fail.
            auto watch = SettingsNameIsPipe(settings) ? std::make_unique<vxtest::PipeWatch>(settings) : nullptr;
            StartProgram();
            if (HasFatalFailure()) return;
            if (watch) EXPECT_FALSE(watch->Released()) << "the start waited in the pipe's open";
        }
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u) << "first box: " << (shown.empty() ? wxString() : shown[0].text);
        EXPECT_EQ(shown[0].text, wxString(c.said));
        EXPECT_GE(boxes->IdleEvents(), 3) << "the box's loop sent the window idle events";
        // What the box says holds while it is read, not only after Quit.
        EXPECT_EQ(fs::exists(backup), !c.backupStart.empty());
        if (!c.backupStart.empty())
            EXPECT_EQ(FirstBytes(backup, c.backupStart.size()), c.backupStart);

        Quit();
        EXPECT_EQ(SettingsNameIsPipe(settings), !c.rewritten);
        EXPECT_EQ(fs::is_symlink(settings), link) << "a link stays a link";
        if (c.rewritten) {
            const std::string written = vxtest::ReadFileBytes(settings);
            EXPECT_LT(written.size(), 1u << 20);
            EXPECT_EQ(written.find('\0'), std::string::npos);
        }
        EXPECT_EQ(fs::exists(backup), !c.backupStart.empty());
        if (!c.backupStart.empty()) {
            EXPECT_EQ(fs::file_size(backup), 65u << 20);
            EXPECT_EQ(FirstBytes(backup, c.backupStart.size()), c.backupStart) << "the kept copy is the old file";
        }
    }
}

// A settings name that is a link to a file not there yet starts as a first
// start does: no box, no ".bak" (it was a second name of the link and named
// the new settings after Quit), and Quit makes the file the link names.
TEST_F(SettingsFileAtStart, ALinkToASettingsFileNotYetMadeStartsQuietlyAndQuitMakesTheFile)
{
    EnterFolder();
    const fs::path settings = dir / "VoxlumeConfigure.txt";
    const fs::path target = dir / "shared" / "conf.txt";
    fs::create_directories(dir / "shared");
    fs::create_symlink(fs::path("shared") / "conf.txt", settings);

    StartProgram();
    if (HasFatalFailure()) return;
    const auto shown = vxtest::Ui().Messages();
    EXPECT_TRUE(shown.empty()) << "first box: " << (shown.empty() ? wxString() : shown[0].text);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "VoxlumeConfigure.txt.bak")));

    Quit();
    EXPECT_TRUE(fs::is_symlink(settings)) << "a link stays a link";
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    const std::string written = vxtest::ReadFileBytes(target);
    EXPECT_NE(written.find("MemoString="), std::string::npos) << written.substr(0, 200);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "VoxlumeConfigure.txt.bak")));
}

// A settings line holding four bytes beyond U+10FFFF (which UTF-8's decoder
// takes and its encoder cannot write back) starts without a box, and Quit
// writes every setting with that character as U+FFFD: the file is never
// replaced by nothing.
TEST_F(SettingsFileAtStart, ACharacterBeyondUnicodeIsReadAsAReplacementAndQuitWritesTheSettings)
{
    EnterFolder();
    const fs::path settings = dir / "VoxlumeConfigure.txt";
    vxtest::WriteFileBytes(settings, "MainLastOpenedFileNBP=/projects/kept.nbp\n"
                                     "MemoString=Memo \xF4\x90\x80\x80 note\n");
    StartProgram();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << vxtest::Ui().Messages()[0].text;
    EXPECT_EQ(frame->memoString.GetValue(), wxString(L"Memo \uFFFD note"));

    Quit();
    const std::string written = vxtest::ReadFileBytes(settings);
    EXPECT_GT(written.size(), 1000u) << "the settings file was emptied";
    EXPECT_NE(written.find("\nMemoString=Memo \xEF\xBF\xBD note\n"), std::string::npos);
    EXPECT_NE(written.find("MainLastOpenedFileNBP=/projects/kept.nbp\n"), std::string::npos);
    EXPECT_NE(written.find("-ShortcutBegin"), std::string::npos);
}

} // namespace
