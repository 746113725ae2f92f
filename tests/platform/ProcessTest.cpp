/*
 * Runs small system programs through Process and checks what ProcessResult says about them:
 * whether the child started, how it ended and what it wrote. Most tests build their command with
 * Captured() and use Process::Run, which starts the child and waits for it in one call. The last
 * test drives Start, Poll, Terminate and Wait separately. The programs must exist at the Unix
 * paths given here.
 */
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Process.h"
#include "support/TestEnv.h"

namespace {

using platform::Process;
using platform::ProcessOutput;
using platform::ProcessResult;
using platform::ProcessCommand;

// Working folder and environment stay at their defaults; tests that need others change the
// returned command before running it.
ProcessCommand Captured(std::string program, std::vector<std::string> arguments)
{
    ProcessCommand command;
    command.program = std::move(program);
    command.arguments = std::move(arguments);
    command.output = ProcessOutput::Capture();
    command.errors = ProcessOutput::Capture();
    return command;
}

TEST(Process, ArgumentsReachTheProgramUntouchedByAnyShell)
{
    // echo joins its arguments with single spaces, so the expected line shows each one unchanged.
    // A shell would have expanded $HOME and *, cut the command at the semicolon and run id.
    const ProcessResult result =
        Process::Run(Captured("/bin/echo", {"a b", "\"q\"", "$HOME;x", "*", "back\\slash", "`id`"}));
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output, "a b \"q\" $HOME;x * back\\slash `id`\n");
    EXPECT_EQ(result.errors, "");
}

TEST(Process, ExitStatusAndStartFailuresAreReported)
{
    const ProcessResult failed = Process::Run(Captured("/bin/false", {}));
    EXPECT_TRUE(failed.started);
    EXPECT_TRUE(failed.exited);
    // A child that ran and returned 1 counts as started and exited; only Succeeded() turns false.
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.Succeeded());

    const ProcessResult missing = Process::Run(Captured("/nonexistent/voxlume-no-such-program", {}));
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_NE(missing.startError.find("/nonexistent/voxlume-no-such-program"), std::string::npos)
        << missing.startError;

    ProcessCommand noFolder = Captured("/bin/pwd", {});
    // The program itself exists, so the folder alone can make this fail. It must appear as a start
    // failure, not as an exit code of the child.
    noFolder.workingDirectory = "/nonexistent/voxlume-no-such-folder";
    const ProcessResult badFolder = Process::Run(noFolder);
    EXPECT_FALSE(badFolder.started);
    EXPECT_FALSE(badFolder.startError.empty());
}

TEST(Process, RunsInTheGivenFolderAndWritesRelativeOutputFilesThere)
{
    vxtest::TempDir folder;
    ProcessCommand command;
    command.program = "/bin/pwd";
    command.workingDirectory = folder.Path();
    command.output = ProcessOutput::ToFile("out.txt");
    ASSERT_TRUE(Process::Run(command).Succeeded());
    EXPECT_EQ(vxtest::ReadFileBytes(folder / "out.txt"), folder.Path().string() + "\n");
}

TEST(Process, ErrorStreamGoesApartOrJoinsTheOutput)
{
    vxtest::TempDir folder;
    vxtest::WriteFileBytes(folder / "present", "text\n");
    // cat copies the first file, complains about the second on its error stream and exits with 1,
    // so one run fills both streams.
    ProcessCommand command = Captured("/bin/cat", {"present", "absent"});
    command.workingDirectory = folder.Path();
    const ProcessResult apart = Process::Run(command);
    EXPECT_EQ(apart.exitCode, 1);
    EXPECT_EQ(apart.output, "text\n");
    EXPECT_NE(apart.errors.find("absent"), std::string::npos);

    command.errors = ProcessOutput::SameAsOutput();
    const ProcessResult joined = Process::Run(command);
    // rfind with position 0 can match only at the very start, so this checks that the file's text
    // comes before the complaint.
    EXPECT_EQ(joined.output.rfind("text\n", 0), 0u) << joined.output;
    EXPECT_NE(joined.output.find("absent"), std::string::npos);
    EXPECT_EQ(joined.errors, "");
}

TEST(Process, EnvironmentChangesReachOnlyTheChild)
{
    setenv("VOXLUME_TEST_REMOVED", "gone", 1);
    ProcessCommand command = Captured("/usr/bin/env", {});
    // A string sets the variable for the child, and nullopt removes it.
    command.environment = {{"HOME", std::string("/tmp/elsewhere")}, {"VOXLUME_TEST_REMOVED", std::nullopt}};
    const ProcessResult result = Process::Run(command);
    ASSERT_TRUE(result.Succeeded());
    // The leading line break keeps a longer name that ends in HOME from matching. It also means
    // that env must print at least one variable before HOME.
    EXPECT_NE(result.output.find("\nHOME=/tmp/elsewhere\n"), std::string::npos);
    EXPECT_EQ(result.output.find("VOXLUME_TEST_REMOVED"), std::string::npos);
    EXPECT_STREQ(std::getenv("VOXLUME_TEST_REMOVED"), "gone");
    unsetenv("VOXLUME_TEST_REMOVED");
}

TEST(Process, LargeOutputIsCollectedWithoutBlockingTheChild)
{
    // Far more than a pipe buffer holds: a pipe nobody drains would hang here.
    const ProcessResult result = Process::Run(Captured("/usr/bin/head", {"-c", "3000000", "/dev/zero"}));
    ASSERT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output.size(), 3000000u);
}

TEST(Process, RunsAsynchronouslyAndCanBeEnded)
{
    Process quick;
    ASSERT_TRUE(quick.Start(Captured("/bin/echo", {"later"})));
    // The refused start must leave the first child alone: its output, "later", is still collected
    // below.
    EXPECT_FALSE(quick.Start(Captured("/bin/echo", {"twice"}))) << "a second child on a running object";
    EXPECT_EQ(quick.Wait().output, "later\n");
    EXPECT_TRUE(quick.Poll());
    EXPECT_FALSE(quick.Running());

    Process slow;
    ASSERT_TRUE(slow.Start(Captured("/bin/sleep", {"30"})));
    // Thirty seconds of sleep leave ample time to see the child running before it is ended.
    EXPECT_FALSE(slow.Poll());
    EXPECT_TRUE(slow.Running());
    slow.Terminate();
    const ProcessResult& ended = slow.Wait();
    // Death by a signal is not an exit, so the signal number is reported in place of an exit code.
    EXPECT_FALSE(ended.exited);
    EXPECT_EQ(ended.signal, SIGTERM);
    EXPECT_FALSE(ended.Succeeded());
}

} // namespace
