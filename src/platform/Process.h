#pragma once
// Starting outside programs (POV-Ray above all) without a shell.
//
// A program is started from its path with an argument vector through
// posix_spawn, so no blank, quote or `$` in a file name is ever read by a
// shell. The child gets an explicit working directory, standard input from
// /dev/null, and its standard output and error go where the caller says:
// inherited, discarded, into a file, or captured into a string. Captured
// streams are collected in anonymous memory files rather than pipes, so a
// chatty child never blocks on a full pipe while nobody reads, and no reader
// thread is needed.
//
// The environment is the parent's, with the caller's additions or removals.
// The program path is not searched in PATH: give an absolute path (a relative
// one is resolved from the child's working directory).
//
// A Process object runs one child. Run() starts it and waits; Start() returns
// at once, and Poll() / Wait() collect the result later. The object may be
// moved between threads but not used from two at once. Destroying an object
// whose child still runs waits for the child, so no zombie is left behind.
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform {

struct ProcessOutput {
    enum class Kind {
        Inherit,      // the parent's stream
        Discard,      // /dev/null
        File,         // created or truncated at `path`
        Capture,      // collected into ProcessResult::output / errors
        SameAsOutput, // standard error only: wherever standard output goes
    };
    Kind kind = Kind::Inherit;
    std::filesystem::path path;

    static ProcessOutput Inherit() { return {}; }
    static ProcessOutput Discard() { return {Kind::Discard, {}}; }
    static ProcessOutput ToFile(std::filesystem::path file) { return {Kind::File, std::move(file)}; }
    static ProcessOutput Capture() { return {Kind::Capture, {}}; }
    static ProcessOutput SameAsOutput() { return {Kind::SameAsOutput, {}}; }
};

struct ProcessCommand {
    std::string program;                 // path of the executable
    std::vector<std::string> arguments;  // argv[1..]; argv[0] is the program path
    std::filesystem::path workingDirectory; // empty: the parent's
    ProcessOutput output;                // standard output
    ProcessOutput errors;                // standard error
    // Variables set (value given) or removed (no value) in the child's environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

struct ProcessResult {
    bool started = false;
    std::string startError; // why it did not start (empty when it did)
    bool exited = false;    // ended through exit(); else killed by a signal
    int exitCode = -1;      // exit status when it exited
    int signal = 0;         // the signal that ended it otherwise
    std::string output;     // captured standard output
    std::string errors;     // captured standard error

    bool Succeeded() const { return started && exited && exitCode == 0; }
};

class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the child and waits for its end.
    static ProcessResult Run(const ProcessCommand& command);

    // Starts the child and returns at once; false (with the reason in
    // Result().startError) when it could not be started. A Process that
    // already runs a child refuses to start another.
    bool Start(const ProcessCommand& command);

    // True while a started child has not yet been collected.
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Collects the child when it has ended; true once the result is final
    // (also when nothing was started). Never blocks.
    bool Poll();
    // Blocks until the child has ended and answers its result.
    const ProcessResult& Wait();
    // The result so far; final after Poll() answered true or after Wait().
    const ProcessResult& Result() const { return result_; }

    // Asks the running child to end (SIGTERM, or the given signal); Wait() still collects it.
    void Terminate(int signal = 15);

private:
    void Finish(int status);
    void CloseCaptures();

    pid_t pid_ = 0;
    int outputFd_ = -1; // memory files of captured streams
    int errorsFd_ = -1;
    ProcessResult result_;
};

} // namespace platform
