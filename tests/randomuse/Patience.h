#pragma once
// How long the user waits for a window that does not answer.
//
// On a machine with cores to spare the window has the hang limit. On a
// loaded one every thread of the program waits for a core as long as it
// works, and a paint that takes a second on free cores takes several: the
// limit then stretches by how much slower than its own processor time a
// reference work runs meanwhile. The reference is timed in the test's own
// thread, on the cores the test and the program share, a little of it now
// and then while the wait goes on (each timing long enough that a thread
// woken from sleep does not run it all before the scheduler is fair again:
// a timing of a millisecond or two sees no load at all).
//
// The stretch has a ceiling, so a window that never answers (a paint that
// spins, a handler that waits for itself) fails on any machine: within the
// hang limit where nothing else runs, within the ceiling's multiple of it
// on the busiest.
#include <chrono>
#include <string>

namespace randomuse {

// One timing of the reference work: how long it took by the clock and by
// the processor time its thread had.
struct ReferenceTiming {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// Runs the reference work (a fixed amount of the test thread's own
// processor time) and times it.
ReferenceTiming TimeReferenceWork();

class Patience {
public:
    static constexpr double kMostStretch = 8.0;

    explicit Patience(int limitMs) : limitMs_(limitMs) {}

    // One timing of the reference made while waiting.
    void Reference(const ReferenceTiming& timing);
    // How many times its processor time the reference took, over the
    // timings so far: 1 with none, at most kMostStretch.
    double Stretch() const;
    // The wait allowed now: the limit times the stretch.
    int AllowedMs() const;
    // Says the wait given up after `waitedMs`, and why it lasted so long.
    std::string Describe(long long waitedMs) const;

private:
    int limitMs_;
    double wallSeconds_ = 0;
    double cpuSeconds_ = 0;
};

// A wait for the window, the reference timed while it goes on.
class WindowWait {
public:
    // A wait that does not follow the load keeps its limit as it is.
    explicit WindowWait(int limitMs, bool followsLoad = true) : patience_(limitMs), followsLoad_(followsLoad)
    {
        Restart();
    }
    // Starts the count again (the window was hidden, or shown again); what
    // was learnt of the machine's load stays.
    void Restart();
    // Times the reference when it is due; true while the wait is within
    // what the machine's load allows.
    bool Within();
    long long WaitedMs() const;
    // "10 s", or "23 s (the 10 s limit stretched 2.3 times ...)".
    std::string Describe() const { return patience_.Describe(WaitedMs()); }

private:
    using Clock = std::chrono::steady_clock;
    Patience patience_;
    bool followsLoad_;
    Clock::time_point start_;
    Clock::time_point nextReference_;
};

} // namespace randomuse
