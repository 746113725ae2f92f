#include "Program.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace randomuse {

namespace fs = std::filesystem;

Program::Program(ProgramSetup setup) : setup_(std::move(setup)) {}

Program::~Program() { Kill(); }

bool Program::Start(std::string& why)
{
    Kill();
    const fs::path home = setup_.folder / "home";
    const fs::path bin = setup_.folder / "bin";
    std::error_code error;
    if (starts_ == 0) {
        fs::create_directories(home, error);
        fs::create_directories(bin, error);
        // The run-time files are found relative to the working folder.
        for (const char* name : {"ICONS", "Resource", "GL", "locale"}) {
            const fs::path link = setup_.folder / name;
            if (!fs::exists(link)) fs::create_directory_symlink(setup_.runtime / name, link, error);
        }
        // Help opens the user's browser through the desktop's opener; here
        // the opener notes the address and succeeds, as a browser would.
        const fs::path opener = bin / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" << (setup_.folder / "opened.txt").string()
                              << "\"\n";
        fs::permissions(opener, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    ++starts_;
    platform::ProcessCommand command;
    command.program = setup_.executable.string();
    command.workingDirectory = setup_.folder;
    command.output = platform::ProcessOutput::ToFile(setup_.folder / ("stdout-" + std::to_string(starts_) + ".txt"));
    errorsFile_ = setup_.folder / ("stderr-" + std::to_string(starts_) + ".txt");
    errorsRead_ = 0;
    partialLine_.clear();
    command.errors = platform::ProcessOutput::ToFile(errorsFile_);
    const char* path = std::getenv("PATH");
    command.environment = {
        {"GTK_MODULES", setup_.agentModule.string()},
        {"VOXLUME_RANDOM_AGENT", setup_.agentSocket.string()},
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"TMPDIR", setup_.folder.string()},
        {"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
        {"GDK_BACKEND", "x11"},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},
        {"NO_AT_BRIDGE", "1"},
        // The system's font and GL libraries keep some memory to the end;
        // in the sanitizer build that is not the program's leak.
        {"LSAN_OPTIONS", "suppressions=" + (fs::path(VOXLUME_SOURCE_DIR) / "tests/support/lsan.supp").string()},
    };
    // A program that runs away with memory fails the run alone, before it
    // takes the machine: it inherits this process's bound on written memory
    // (tests/support/TestMain.cpp), and in the AddressSanitizer build, which
    // no such bound lets start, the sanitizer bounds its resident memory.
#if defined(__SANITIZE_ADDRESS__)
    const char* asan = std::getenv("ASAN_OPTIONS");
    command.environment.emplace_back("ASAN_OPTIONS",
                                     std::string(asan && *asan ? std::string(asan) + ":" : "") + "hard_rss_limit_mb=6144");
#endif
    process_ = std::make_unique<platform::Process>();
    if (!process_->Start(command)) {
        why = process_->Result().startError;
        process_.reset();
        return false;
    }
    pid_ = process_->Pid();
    ended_ = platform::ProcessResult{};
    return true;
}

bool Program::Running()
{
    if (!process_) return false;
    if (!process_->Poll()) return true;
    ended_ = process_->Wait();
    process_.reset();
    return false;
}

const platform::ProcessResult& Program::Ended() { return ended_; }

void Program::Kill()
{
    if (!process_) return;
    // What the program started (POV-Ray, the help's opener) ends with it,
    // rather than rendering on into the next test's time.
    std::ifstream children("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
    for (long child; children >> child;)
        if (child > 0) ::kill(static_cast<pid_t>(child), SIGKILL);
    if (!process_->Poll()) process_->Terminate(9);
    ended_ = process_->Wait();
    process_.reset();
}

long Program::ResidentMb() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10) / 1024;
    }
    return -1;
}

namespace {

// utime + stime of a /proc stat file, in seconds; -1 when it cannot be read.
double StatCpuSeconds(const std::string& path)
{
    std::ifstream stat(path);
    std::string text;
    std::getline(stat, text);
    // The command name in parentheses may hold blanks: the fields after it
    // are counted from its closing one (utime and stime are the 12th and
    // 13th after it).
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 13) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    if (!fields) return -1.0;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

double Program::CpuSeconds() const { return StatCpuSeconds("/proc/" + std::to_string(pid_) + "/stat"); }

double Program::MainThreadCpuSeconds() const
{
    const std::string pid = std::to_string(pid_);
    return StatCpuSeconds("/proc/" + pid + "/task/" + pid + "/stat");
}

bool Program::ChildRuns(const std::string& name) const
{
    if (!process_) return false;
    // Any of its threads may have started it.
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        for (long child; children >> child;) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string command;
            std::getline(comm, command);
            if (command == name) return true;
        }
    }
    return false;
}

std::vector<std::string> Program::NewErrorLines()
{
    std::vector<std::string> lines;
    std::ifstream file(errorsFile_, std::ios::binary);
    if (!file) return lines;
    file.seekg(static_cast<std::streamoff>(errorsRead_));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    errorsRead_ += text.size();
    text = partialLine_ + text;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    partialLine_ = text.substr(start);
    return lines;
}

std::string Program::OutputText() const
{
    std::ifstream file(setup_.folder / ("stdout-" + std::to_string(starts_) + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace randomuse
