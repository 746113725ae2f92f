/*
 * Starts a child program with posix_spawn, hands it its standard streams, and later turns its wait
 * status and captured output into a ProcessResult. Start opens the stream targets, builds the
 * argument and environment vectors and records the pid; Poll or Wait then reaps the child and
 * passes the status to Finish, which reads the captures and closes them. A positive pid_ marks a
 * child not yet collected, and it is tested before waiting, signalling or starting. Failures to
 * start are told through result_.startError.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Closes the descriptors the parent opened for a start, whatever way it ends.
class FdList {
public:
    ~FdList()
    {
        for (int fd : fds_) close(fd);
    }
    int Keep(int fd)
    {
        // A failed open passes through as -1 without being listed, so errno is still intact for
        // the caller's error text.
        if (fd >= 0) fds_.push_back(fd);
        return fd;
    }

private:
    std::vector<int> fds_;
};

std::string ErrorText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Later entries of command.environment win over earlier ones, since each first removes the
// matching lines and then adds its own. The `=` belongs to the key, so changing `HOME` leaves
// `HOMEDIR=/x` alone.
std::vector<std::string> ChildEnvironment(const ProcessCommand& command)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    for (const auto& [name, value] : command.environment) {
        const std::string key = name + "=";
        std::erase_if(entries, [&](const std::string& entry) { return entry.compare(0, key.size(), key) == 0; });
        if (value) entries.push_back(key + *value);
    }
    return entries;
}

std::string ReadAll(int fd)
{
    std::string bytes;
    // The child wrote through a duplicate of this descriptor, which shares the file offset, so the
    // offset stands where its output stopped and must be rewound first.
    if (fd < 0 || lseek(fd, 0, SEEK_SET) < 0) return bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    return bytes;
}

} // namespace

Process::~Process()
{
    if (pid_ > 0) Wait();
    CloseCaptures();
}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      outputFd_(std::exchange(other.outputFd_, -1)),
      errorsFd_(std::exchange(other.errorsFd_, -1)),
      result_(std::move(other.result_))
{
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        // The old child must be reaped before its pid is overwritten, so assigning over a running
        // Process blocks until that child ends.
        if (pid_ > 0) Wait();
        CloseCaptures();
        pid_ = std::exchange(other.pid_, 0);
        outputFd_ = std::exchange(other.outputFd_, -1);
        errorsFd_ = std::exchange(other.errorsFd_, -1);
        result_ = std::move(other.result_);
    }
    return *this;
}

ProcessResult Process::Run(const ProcessCommand& command)
{
    Process process;
    if (!process.Start(command)) return process.Result();
    return process.Wait();
}

bool Process::Start(const ProcessCommand& command)
{
    if (pid_ > 0) return false;
    CloseCaptures();
    result_ = ProcessResult();

    FdList parentFds; // the parent's copies of files handed to the child
    // Yields the descriptor for one stream, or -1 with no error text where nothing needs opening
    // (Inherit, SameAsOutput). A capture goes into the member, not parentFds, because Finish reads
    // it after Start has returned.
    const auto openTarget = [&](const ProcessOutput& target, int& captureFd, const char* name) -> int {
        switch (target.kind) {
        case ProcessOutput::Kind::Discard: {
            const int fd = parentFds.Keep(open("/dev/null", O_WRONLY | O_CLOEXEC));
            if (fd < 0) result_.startError = ErrorText("/dev/null", errno);
            return fd;
        }
        case ProcessOutput::Kind::File: {
            const std::filesystem::path file =
                target.path.is_relative() ? command.workingDirectory / target.path : target.path;
            const int fd = parentFds.Keep(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            if (fd < 0) result_.startError = ErrorText(file.string(), errno);
            return fd;
        }
        case ProcessOutput::Kind::Capture:
            captureFd = memfd_create(name, MFD_CLOEXEC);
            if (captureFd < 0) result_.startError = ErrorText("memfd_create", errno);
            return captureFd;
        default:
            return -1;
        }
    };

    const int inputFd = parentFds.Keep(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int outFd = openTarget(command.output, outputFd_, "stdout");
    const int errFd = openTarget(command.errors, errorsFd_, "stderr");
    if (!result_.startError.empty()) {
        CloseCaptures();
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (command.errors.kind == ProcessOutput::Kind::SameAsOutput) {
        // Actions run in the order added: descriptor 1 already points at its target here, so
        // copying it sends both streams to the same open file with one shared offset.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    } else if (errFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    }
    if (!command.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.workingDirectory.c_str());

    // The child starts with no blocked and no ignored signals, whatever the
    // spawning thread (GTK, a worker) had set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> arguments;
    arguments.reserve(command.arguments.size() + 1);
    arguments.push_back(command.program);
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv;
    // argv and envp hold bare pointers into these strings, so both string vectors must be complete
    // before the pointers are taken and stay untouched until posix_spawn returns.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(command);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, command.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        result_.startError = ErrorText(command.program, error);
        CloseCaptures();
        return false;
    }
    pid_ = pid;
    result_.started = true;
    return true;
}

bool Process::Poll()
{
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0) return false;
    Finish(done > 0 ? status : -1);
    return true;
}

const ProcessResult& Process::Wait()
{
    if (pid_ <= 0) return result_;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    Finish(done > 0 ? status : -1);
    return result_;
}

void Process::Terminate(int signal)
{
    // Once collected, the pid may belong to another process, and kill with 0 would signal the
    // caller's whole process group.
    if (pid_ > 0) kill(pid_, signal);
}

// Makes the result final. With pid_ at 0, later Poll and Wait calls return at once instead of
// waiting again. A child calling exit(3) gives a raw Linux status of 768, from which WEXITSTATUS
// takes 3; one killed by SIGTERM leaves exitCode at -1 and sets signal to 15.
void Process::Finish(int status)
{
    pid_ = 0;
    if (status == -1) {
        // Someone else reaped the child: its status is lost, which is not success.
        result_.exited = false;
        result_.startError = "the exit status of the program was lost";
    } else if (WIFEXITED(status)) {
        result_.exited = true;
        result_.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result_.signal = WTERMSIG(status);
    }
    result_.output = ReadAll(outputFd_);
    result_.errors = ReadAll(errorsFd_);
    CloseCaptures();
}

void Process::CloseCaptures()
{
    if (outputFd_ >= 0) close(outputFd_);
    if (errorsFd_ >= 0) close(errorsFd_);
    outputFd_ = errorsFd_ = -1;
}

} // namespace platform
