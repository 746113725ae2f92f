#pragma once
// The program under test, started as a user starts it (its own process, its
// run-time files beside it in its working folder), with the agent loaded and
// every file it may write kept inside the test's folder: its working folder,
// HOME and the desktop's folders lie there, and the browser it would open
// for Help is a stand-in that only notes the address.
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/Process.h"

namespace randomuse {

struct ProgramSetup {
    std::filesystem::path executable;   // the program
    std::filesystem::path runtime;      // the folder of its run-time files (ICONS/, GL/, ...)
    std::filesystem::path agentModule;  // the agent, a GTK module
    std::filesystem::path folder;       // the run's folder: working folder, HOME, outputs
    std::filesystem::path agentSocket;  // where the test listens for the agent
};

class Program {
public:
    explicit Program(ProgramSetup setup);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Lays out the working folder (once) and starts the program.
    bool Start(std::string& why);
    bool Running();
    // How it ended, once Running() said false.
    const platform::ProcessResult& Ended();
    void Kill();
    pid_t Pid() const { return pid_; }
    // The program's resident memory now, in MB; -1 when it cannot be read.
    long ResidentMb() const;
    // The processor time all the program's threads have taken, in seconds;
    // -1 when it cannot be read.
    double CpuSeconds() const;
    // The processor time of its main thread alone (the one that runs the
    // event loop and answers the window), in seconds; -1 when it cannot be
    // read.
    double MainThreadCpuSeconds() const;
    // Whether a program it started, named so (its command name), runs now.
    bool ChildRuns(const std::string& name) const;
    // The lines it wrote on its standard error since the last call.
    std::vector<std::string> NewErrorLines();
    std::string OutputText() const;
    const std::filesystem::path& Folder() const { return setup_.folder; }

private:
    ProgramSetup setup_;
    std::unique_ptr<platform::Process> process_;
    platform::ProcessResult ended_;
    pid_t pid_ = 0;
    int starts_ = 0;
    std::filesystem::path errorsFile_;
    std::uintmax_t errorsRead_ = 0;
    std::string partialLine_;
};

} // namespace randomuse
