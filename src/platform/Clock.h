#pragma once
// The monotonic clock behind every time slice and pacing decision.
//
// Resumable jobs stop after a 25 ms slice and the main loop paces itself by
// this clock. It is a replaceable service so tests drive time by hand.
#include <chrono>

namespace platform {

using SteadyTime = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual SteadyTime Now() const = 0;
};

// The installed clock (the steady clock unless a test installed another).
const Clock& GetClock();
// Installs a clock (not owned); nullptr restores the steady clock.
void SetClock(const Clock* clock);

inline SteadyTime Now() { return GetClock().Now(); }

// Milliseconds since `since` by the installed clock.
double ElapsedMs(SteadyTime since);

void SleepMs(int milliseconds);

} // namespace platform
