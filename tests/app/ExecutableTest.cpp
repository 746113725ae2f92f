#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "core/ProgramTitle.h"
#include "platform/Process.h"
#include "support/TestEnv.h"
#include "support/ToolkitWatch.h"
#include "support/X11Windows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Polls until the condition holds or the time is up (start-up under the
// sanitizers and a loaded machine takes seconds).
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit)
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

struct StartCase {
    const char* name;
    bool fromBuildFolder;
};

class Executable : public testing::TestWithParam<StartCase> {};

// The build folder is the working directory of every other test: a settings
// file the program leaves there would be read by the tests that follow, so
// the folder gets back what it held.
class KeptFile {
public:
    explicit KeptFile(fs::path path) : path_(std::move(path)), existed_(fs::exists(path_))
    {
        if (existed_) bytes_ = vxtest::ReadFileBytes(path_);
    }
    ~KeptFile()
    {
        std::error_code error;
        if (existed_) vxtest::WriteFileBytes(path_, bytes_);
        else fs::remove(path_, error);
    }
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

private:
    fs::path path_;
    bool existed_;
    std::string bytes_;
};

TEST_P(Executable, ShowsItsOneWindowAndEndsWhenTheWindowIsClosed)
{
    VX_REQUIRE_GUI();
    vxtest::TempDir empty;
    platform::ProcessCommand command;
    command.program = (fs::path(VOXLUME_BIN_DIR) / "voxlume").string();
    command.workingDirectory = GetParam().fromBuildFolder ? fs::path(VOXLUME_BIN_DIR) : empty.Path();
    const fs::path settingsFile = command.workingDirectory / "VoxlumeConfigure.txt";
    KeptFile keptSettings(settingsFile);
    std::error_code error;
    fs::remove(settingsFile, error);
    command.output = platform::ProcessOutput::Capture();
    command.errors = platform::ProcessOutput::Capture();
    // Arguments are not read: an unknown option must not stop the program.
    // In the sanitizer build the program's own leaks are reported and fail
    // the test; the font cache of the system's font library is not ours.
    std::string leakOptions = "suppressions=" + (fs::path(VOXLUME_SOURCE_DIR) / "tests/support/lsan.supp").string();
    if (const char* given = std::getenv("LSAN_OPTIONS")) leakOptions = std::string(given) + ":" + leakOptions;
    command.environment.push_back({"LSAN_OPTIONS", leakOptions});
    // The test answers the program's question with a key sent to its window.
    command.environment.push_back({"GDK_CORE_DEVICE_EVENTS", "1"});
    command.arguments.push_back(std::string("--no-such-option"));
    command.arguments.push_back(std::string("file-that-is-not-there.df3"));
    platform::Process program;
    ASSERT_TRUE(program.Start(command)) << program.Result().startError;
    const pid_t pid = program.Pid();

    std::vector<vxtest::TopLevelWindow> shown;
    const bool appeared = WaitFor(
        [&] {
            shown = vxtest::MappedWindowsOf(pid);
            return !shown.empty() || !program.Running();
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(appeared && program.Running()) << "no window; output: " << program.Result().errors;
    // Whatever the program would show at its start (an error box) has had
    // time to come up.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    shown = vxtest::MappedWindowsOf(pid);
    std::string titles;
    for (const vxtest::TopLevelWindow& window : shown) titles += "\"" + window.title + "\" ";
    ASSERT_EQ(shown.size(), 1u) << "exactly one window, no error box: " << titles;
    EXPECT_EQ(shown[0].title, kProgramTitle);

    // The close box asks "Really Quit ?" first; Return answers Yes, the
    // question's default button.
    const unsigned long mainWindow = shown[0].id;
    ASSERT_TRUE(vxtest::RequestClose(mainWindow));
    unsigned long question = 0;
    const bool asked = WaitFor(
        [&] {
            for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(pid))
                if (window.id != mainWindow) question = window.id;
            return question != 0 || !program.Running();
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(asked && question != 0) << "the close box asks before the program ends";
    // Give the question time to take its keyboard focus.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (question != 0) {
        EXPECT_TRUE(vxtest::PressKey(question, XK_Return));
    }
    const bool ended = WaitFor([&] { return program.Poll(); }, std::chrono::seconds(60));
    if (!ended) program.Terminate(9);
    const platform::ProcessResult& result = program.Wait();
    ASSERT_TRUE(ended) << "still running after its window was closed";
    EXPECT_TRUE(result.exited) << "signal " << result.signal << "\n" << result.errors;
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.output.find("delete Main\n"), std::string::npos) << result.output;
    // Every control was laid out at no less than the size GTK draws it
    // whole in: GTK told of no squeezed one, nor of anything else critical.
    std::istringstream errors(result.errors);
    for (std::string line; std::getline(errors, line);) {
        EXPECT_EQ(line.find("CRITICAL"), std::string::npos) << line;
        EXPECT_FALSE(line.find("-WARNING") != std::string::npos && vxtest::TellsOfASqueeze(line)) << line;
    }
    EXPECT_TRUE(fs::exists(settingsFile)) << "Yes keeps the settings in the working directory";
}

INSTANTIATE_TEST_SUITE_P(StartedFrom, Executable,
                         testing::Values(StartCase{"BuildFolder", true}, StartCase{"EmptyFolder", false}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Under a file-size limit smaller than its settings file (ulimit -f 1, 1024
// bytes), Quit's save fails: the program tells it in a box named after the
// file and ends as usual, where the system used to end it with SIGXFSZ. The
// old settings file stays and no temporary is left beside it.
TEST(ExecutableUnderAFileSizeLimit, TellsTheFailedSaveAndEndsAsUsual)
{
    VX_REQUIRE_GUI();
    vxtest::TempDir folder;
    const fs::path settingsFile = folder.Path() / "VoxlumeConfigure.txt";
    const std::string oldSettings = "MemoString=kept\n";
    vxtest::WriteFileBytes(settingsFile, oldSettings);
    platform::ProcessCommand command;
    command.program = "/bin/bash";
    command.arguments = {"-c", "ulimit -f 1 && exec \"$0\"", (fs::path(VOXLUME_BIN_DIR) / "voxlume").string()};
    command.workingDirectory = folder.Path();
    // Not captured: the limit holds for the capture's memory file too, which
    // the toolkit's warnings fill before the program saves anything.
    command.output = platform::ProcessOutput::Discard();
    command.errors = platform::ProcessOutput::Discard();
    std::string leakOptions = "suppressions=" + (fs::path(VOXLUME_SOURCE_DIR) / "tests/support/lsan.supp").string();
    if (const char* given = std::getenv("LSAN_OPTIONS")) leakOptions = std::string(given) + ":" + leakOptions;
    command.environment.push_back({"LSAN_OPTIONS", leakOptions});
    command.environment.push_back({"GDK_CORE_DEVICE_EVENTS", "1"});
    // Mesa's own cache files would meet the limit first; the program's save is the subject.
    command.environment.push_back({"MESA_SHADER_CACHE_DISABLE", "true"});
    platform::Process program;
    ASSERT_TRUE(program.Start(command)) << program.Result().startError;
    const pid_t pid = program.Pid();

    std::vector<vxtest::TopLevelWindow> shown;
    const bool appeared = WaitFor(
        [&] {
            shown = vxtest::MappedWindowsOf(pid);
            return !shown.empty() || program.Poll();
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(appeared && program.Running() && !shown.empty())
        << "no window; ended by signal " << program.Result().signal;
    const unsigned long mainWindow = shown[0].id;
    // Answers the next box that comes up with Return (Yes to "Really Quit ?",
    // OK to the failure box); its title, or empty when none came.
    const auto answerNextBox = [&](unsigned long seen) {
        vxtest::TopLevelWindow box;
        WaitFor(
            [&] {
                for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(pid))
                    if (window.id != mainWindow && window.id != seen) box = window;
                return box.id != 0 || program.Poll();
            },
            std::chrono::seconds(60));
        if (box.id == 0) return box;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(vxtest::PressKey(box.id, XK_Return));
        return box;
    };
    ASSERT_TRUE(vxtest::RequestClose(mainWindow));
    const vxtest::TopLevelWindow question = answerNextBox(0);
    ASSERT_NE(question.id, 0u) << "the close box asks first";
    const vxtest::TopLevelWindow failure = answerNextBox(question.id);
    EXPECT_EQ(failure.title, "VoxlumeConfigure.txt") << "the save's failure is told in a box named after the file";

    const bool ended = WaitFor([&] { return program.Poll(); }, std::chrono::seconds(60));
    if (!ended) program.Terminate(9);
    const platform::ProcessResult& result = program.Wait();
    ASSERT_TRUE(ended) << "still running after its window was closed";
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(vxtest::ReadFileBytes(settingsFile), oldSettings);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
        if (entry.path() != settingsFile) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << "no temporary beside the settings";
}

} // namespace
