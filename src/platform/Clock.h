#pragma once
// The monotonic clock behind every time slice and pacing decision.
//
// Resumable jobs stop after a 25 ms slice and the main loop paces itself by
// this clock and its sleep. It is a replaceable service so tests drive time by hand.
#include <chrono>

namespace platform {

using SteadyTime = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime Now() const = 0;
    // Waits that long; a clock of a test may only count the wait, or move its
    // own time on instead.
    virtual void Sleep(int milliseconds) const;
};

// The installed clock (the steady clock unless a test installed another).
const Clock& GetClock();
// Installs a clock (not owned); nullptr restores the steady clock.
void SetClock(const Clock* clock);

inline SteadyTime Now() { return GetClock().Now(); }

// Milliseconds since `since` by the installed clock.
double ElapsedMs(SteadyTime since);

// Waits through the installed clock; nothing for 0 or less.
void SleepMs(int milliseconds);

} // namespace platform
