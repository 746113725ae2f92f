#pragma once
// A user who does random things: one run of the program, driven through a
// number of random actions chosen from what the program shows, with a
// watchdog over every step.
//
// Each step asks the agent what is on the screen, picks one action a user
// could take there (a menu command, a key, a click, typing into a field, a
// spin, a slider, view or time-line drag, a tab, a list row, resizing,
// minimising or closing a window; in a question or a file dialog only what
// answers it), sends it as X input, and waits until the window answers the
// desktop's ping again. The run fails when the program ends without being
// told to, when its window does not answer for the hang limit, when its
// memory grows past the bound over what it held after its start, or when
// it writes a GTK or GLib critical message (or a wx assertion).
//
// The choices come from one seeded generator and from what the program
// shows, so a seed replays the same run as long as the program behaves the
// same; every action is logged in words, with the place it went to.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Program.h"
#include "Screen.h"
#include "XSession.h"

namespace randomuse {

struct RunOptions {
    uint64_t seed = 1;
    int actions = 100;
    // The run ends after this many seconds of actions even when actions are
    // left (0: no limit), so a slow machine keeps the test's time.
    int seconds = 0;
    // The window must answer a ping within this time.
    int hangLimitMs = 10000;
    // Growth of the program's resident memory over its size after the
    // project was opened.
    long memoryBoundMb = 1536;
    // "" for the plain random user; "big-numbers": every number typed is a
    // large one (the class of faults where a number scales a paint's work).
    std::string scenario;
    // The project opened at the start, and files the user may open in an
    // open dialog; all inside the run's folder.
    std::filesystem::path project;
    std::vector<std::filesystem::path> openable;
};

struct Verdict {
    bool failed = false;
    std::string reason;
    std::vector<std::string> log;
    std::vector<std::string> criticals;
    long baseMb = 0;
    long peakMb = 0;
    int actionsDone = 0;
    int starts = 0;
    double seconds = 0;
};

class RandomUser {
public:
    RandomUser(const ProgramSetup& setup, RunOptions options);
    Verdict Run();

private:
    struct Failure {
        std::string reason;
    };

    void StartAndOpenProject();
    // Ping the main window and wait for the answer, keeping watch meanwhile.
    void Answering(const std::string& after);
    // Fails the run on a crash, memory past the bound or a critical message;
    // true when the user had quit and the program was started again.
    bool Watch(const std::string& after);
    Screen Look(const std::string& after);
    void Settle(int milliseconds, const std::string& after);
    void Act(const Screen& screen);
    void ActInMenu(const Screen& screen);
    void ActInFileDialog(const Window& window);
    void ActInMessage(const Window& window);
    void ActInWindow(const Screen& screen, const Window& window, bool modal);
    void TypeInto(const Target& target, const std::string& where, bool spin);
    void PressRandomKey(const Window& window);
    std::string NumberFor(const Target& target, bool spin);
    std::string Where(const Window& window, const Target& target) const;
    static std::string Name(const Window& window);
    void Note(const std::string& line);
    void Focus(const Window& window);
    std::string HangReport();

    uint64_t Next() { return random_(); }
    int Below(int count) { return count <= 0 ? 0 : static_cast<int>(random_() % static_cast<uint64_t>(count)); }
    bool Chance(double probability) { return (random_() % 1000000) < probability * 1000000; }
    int Between(int low, int high) { return low + Below(high - low + 1); }

    ProgramSetup setup_;
    RunOptions options_;
    std::mt19937_64 random_;
    XSession x_;
    AgentLink agent_;
    Program program_;
    Verdict verdict_;
    unsigned long mainWindow_ = 0;
    unsigned long focused_ = 0;
    int heldBy_ = 0;
    unsigned long holder_ = 0;
    int saveCount_ = 0;
    long lastResidentMb_ = 0;
};

} // namespace randomuse
