#pragma once
// One POV-Ray run on a thread of its own.
//
// A run is POV-Ray started from its path with one argument, the frame's
// ".ini" file, in the working directory (platform::Process: no shell, so no
// name is ever read as shell text). The thread waits for POV-Ray, decides
// whether the run succeeded, removes the files the frame asked to have
// removed (those still as they were when the run started), and hands the
// outcome to the GUI thread.
//
// Success is exit status 0 and the picture the ".ini" names written by this
// run: a picture of that name left from an earlier run does not count, so
// the picture's state (present, time, size) is noted before POV-Ray starts.
// Anything else, a POV-Ray that cannot start included, is a failure whose
// text gives the exit status or signal and POV-Ray's last error lines, which
// no POV-Ray window shows on Linux.
//
// A thread may run several jobs in turn (the two eyes of a stereo snapshot
// that share one radiosity cache), as if each were started when the one
// before it ended.
//
// Everything the run reads is copied into its job before it starts; the
// thread shares nothing else with the GUI thread but its running flag, an
// atomic the GUI thread polls to find free render slots and to pace an
// animation. The removals happen after every run, failed or not. The
// outcome goes to the GUI thread through the presenter's CallAfter; the
// object waits for its thread before it is destroyed, so no run outlives it
// and no POV-Ray child is left behind.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"

// A file a run removes, as it was when the run was started. Two snapshots of
// one frame share their side images' names: the later export writes a new
// file (a new inode), which the earlier run, ending first, leaves to the run
// that reads it. A file that several runs marked alike goes with the last.
struct PovFileMark {
    std::filesystem::path path;
    bool present = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;
};

// Marks the files as they are now and holds them for the caller.
std::vector<PovFileMark> HoldPovFiles(const std::vector<std::filesystem::path>& files);
// Lets go of the marks: a file is removed when this was its last holder and
// it is still the file that was marked.
void ReleasePovFiles(const std::vector<PovFileMark>& marks);

// Files removed when the last run that holds the group has ended: the side
// images of a stereo pair, which both eyes read while they render side by
// side, written by the first pass and listed by the second.
struct PovRemovalGroup {
    std::vector<PovFileMark> marks;
    PovRemovalGroup() = default;
    PovRemovalGroup(const PovRemovalGroup&) = delete;
    PovRemovalGroup& operator=(const PovRemovalGroup&) = delete;
    ~PovRemovalGroup();
};

struct PovRenderJob {
    platform::ProcessCommand command;
    // The picture the run must write.
    std::filesystem::path picture;
    // Removed after the run, whatever its outcome (Start marks them).
    std::vector<std::filesystem::path> removeFiles;
    std::vector<PovFileMark> removeMarks;
    // Let go after the run; its files go with the last holder.
    std::shared_ptr<PovRemovalGroup> sharedRemovals;
};

struct PovRenderOutcome {
    bool succeeded = false;
    int exitValue = -1; // the exit status; -1 when POV-Ray did not exit normally
    // Why the run failed, for the user; empty on success.
    std::string failure;
};

class ThreadPovRay {
public:
    // Runs on the GUI thread (through the presenter) once per run.
    using Report = std::function<void(const PovRenderOutcome&)>;

    ThreadPovRay() = default;
    // Waits for a thread still running.
    ~ThreadPovRay();
    ThreadPovRay(const ThreadPovRay&) = delete;
    ThreadPovRay& operator=(const ThreadPovRay&) = delete;

    // Sets the running flag and starts the thread; a thread that cannot be
    // created ends the program.
    void Start(PovRenderJob job, Report report);
    // The runs one after the other on the one thread, each reported when it
    // ended; the next starts after the last one's files were removed.
    void Start(std::vector<PovRenderJob> jobs, Report report);
    // From the start until the body has removed the files.
    bool IsRunning() const { return running.load(); }
    // Blocks until the thread has ended.
    void Wait();

    // The run itself, on the calling thread: exposed for the tests.
    static PovRenderOutcome Run(const PovRenderJob& job);

private:
    void Entry();

    std::vector<PovRenderJob> jobs;
    Report report;
    std::atomic<bool> running{false};
    std::thread thread;
};
