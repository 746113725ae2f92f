#include "povray/ThreadPovRay.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>

#include "core/MessageBox.h"
#include "core/TextCodec.h"
#include "core/UserPresenter.h"

namespace {

namespace fs = std::filesystem;

// POV-Ray's closing lines hold its error (the parse error with its file and
// line, or the option it refused); the banner and statistics before them do
// not help the user. The failure ends in a message box, which must fit on
// the screen: POV-Ray redraws its progress line with "\r", hundreds of times
// in one "\n" line, so both end a line, and a long line (a path, a scene
// line) is cut, since the box would wrap it into many.
constexpr size_t kLastLines = 8;
constexpr size_t kMaxLineBytes = 160;

struct PictureState {
    fs::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const PictureState& other) const { return time == other.time && size == other.size; }
};

std::optional<PictureState> ReadPicture(const fs::path& picture)
{
    std::error_code error;
    if (!fs::is_regular_file(picture, error)) return std::nullopt;
    PictureState state;
    state.time = fs::last_write_time(picture, error);
    if (error) return std::nullopt;
    state.size = fs::file_size(picture, error);
    if (error) return std::nullopt;
    return state;
}

// Control characters become blanks; a line too long is cut in the middle,
// at whole UTF-8 characters, and marked there: its start says what failed,
// its end where (POV-Ray ends an error line with the file and line number).
std::string FitLine(std::string line)
{
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() > kMaxLineBytes) {
        const std::string_view whole(line);
        const std::string_view head = WholeUtf8Prefix(whole.substr(0, kMaxLineBytes / 2));
        size_t tailStart = line.size() - kMaxLineBytes / 2;
        while (tailStart < line.size() && (static_cast<unsigned char>(line[tailStart]) & 0xC0) == 0x80) ++tailStart;
        line = std::string(head) + "..." + line.substr(tailStart);
    }
    return line;
}

std::string LastLines(const std::string& messages)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < messages.size()) {
        size_t end = messages.find_first_of("\r\n", start);
        if (end == std::string::npos) end = messages.size();
        std::string line = FitLine(messages.substr(start, end - start));
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(std::move(line));
        start = end + 1;
    }
    std::string text;
    for (size_t i = lines.size() > kLastLines ? lines.size() - kLastLines : 0; i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

std::string CommandText(const platform::ProcessCommand& command)
{
    std::string text = command.program;
    for (const std::string& argument : command.arguments) text += " " + argument;
    return text;
}

} // namespace

namespace {

PovFileMark MarkFile(const fs::path& path)
{
    PovFileMark mark;
    mark.path = path;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return mark;
    mark.present = true;
    mark.device = static_cast<uint64_t>(status.st_dev);
    mark.inode = static_cast<uint64_t>(status.st_ino);
    mark.modifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return mark;
}

using MarkKey = std::tuple<std::string, uint64_t, uint64_t, int64_t>;

MarkKey KeyOf(const PovFileMark& mark) { return {mark.path.string(), mark.device, mark.inode, mark.modifiedNs}; }

// Runs end on their own threads while the GUI thread starts others.
std::mutex holdsMutex;
std::map<MarkKey, int> holds;

} // namespace

std::vector<PovFileMark> HoldPovFiles(const std::vector<fs::path>& files)
{
    std::vector<PovFileMark> marks;
    std::lock_guard<std::mutex> lock(holdsMutex);
    for (const fs::path& file : files) {
        marks.push_back(MarkFile(file));
        if (marks.back().present) ++holds[KeyOf(marks.back())];
    }
    return marks;
}

void ReleasePovFiles(const std::vector<PovFileMark>& marks)
{
    std::lock_guard<std::mutex> lock(holdsMutex);
    for (const PovFileMark& mark : marks) {
        if (!mark.present) continue;
        const auto held = holds.find(KeyOf(mark));
        if (held != holds.end() && --held->second > 0) continue;
        if (held != holds.end()) holds.erase(held);
        const PovFileMark now = MarkFile(mark.path);
        if (!now.present || KeyOf(now) != KeyOf(mark)) continue;
        std::error_code ignored;
        fs::remove(mark.path, ignored);
    }
}

PovRemovalGroup::~PovRemovalGroup() { ReleasePovFiles(marks); }

ThreadPovRay::~ThreadPovRay() { Wait(); }

void ThreadPovRay::Start(PovRenderJob newJob, Report newReport)
{
    std::vector<PovRenderJob> one;
    one.push_back(std::move(newJob));
    Start(std::move(one), std::move(newReport));
}

void ThreadPovRay::Start(std::vector<PovRenderJob> newJobs, Report newReport)
{
    Wait();
    jobs = std::move(newJobs);
    for (PovRenderJob& job : jobs) job.removeMarks = HoldPovFiles(job.removeFiles);
    report = std::move(newReport);
    running.store(true);
    try {
        thread = std::thread(&ThreadPovRay::Entry, this);
    } catch (const std::system_error&) {
        running.store(false);
        FatalErrorExit(nullptr, "Error!", "Can't create thread");
    }
}

void ThreadPovRay::Wait()
{
    if (thread.joinable()) thread.join();
}

PovRenderOutcome ThreadPovRay::Run(const PovRenderJob& job)
{
    const std::optional<PictureState> before = ReadPicture(job.picture);
    platform::ProcessCommand command = job.command;
    command.output = platform::ProcessOutput::Capture();
    command.errors = platform::ProcessOutput::SameAsOutput();
    // POV-Ray gives up before it reads the scene when its worker threads do
    // not start within its own short limit (a machine busy with other work):
    // the same render is started again, as the user would, a few times,
    // each after a longer pause, so that a burst of other work can pass.
    platform::ProcessResult result;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
        result = platform::Process::Run(command);
        if (result.Succeeded() || result.output.find("Timed out waiting for worker thread startup") == std::string::npos)
            break;
    }

    PovRenderOutcome outcome;
    outcome.exitValue = result.started && result.exited ? result.exitCode : -1;
    std::printf("Return Value=%d\n", outcome.exitValue);
    std::fflush(stdout);

    const std::optional<PictureState> after = ReadPicture(job.picture);
    const bool pictureWritten = after && (!before || !(*before == *after));
    if (!result.started) {
        outcome.failure = "POV-Ray could not be started: " + result.startError;
    } else if (!result.exited) {
        outcome.failure = "POV-Ray was ended by signal " + std::to_string(result.signal) + ".";
    } else if (result.exitCode != 0) {
        outcome.failure = "POV-Ray ended with exit status " + std::to_string(result.exitCode) + ".";
    } else if (!pictureWritten) {
        outcome.failure = "POV-Ray wrote no picture " + job.picture.string() + ".";
    } else {
        outcome.succeeded = true;
    }
    if (!outcome.succeeded)
        outcome.failure =
            FitLine(CommandText(job.command)) + "\n" + FitLine(outcome.failure) + "\n" + LastLines(result.output);

    ReleasePovFiles(job.removeMarks);
    return outcome;
}

void ThreadPovRay::Entry()
{
    std::vector<PovRenderOutcome> outcomes;
    for (PovRenderJob& job : jobs) {
        outcomes.push_back(Run(job));
        job.sharedRemovals.reset();
        // The last run's report follows the end of the running flag, as the
        // main loop's polls expect; the others' go as they end.
        if (report && outcomes.size() < jobs.size())
            CallAfterOnGui([report = report, outcome = outcomes.back()] { report(outcome); });
    }
    running.store(false);
    if (report && !outcomes.empty()) CallAfterOnGui([report = report, outcome = outcomes.back()] { report(outcome); });
}
