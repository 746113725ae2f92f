/*
 * Reads and sleeps go through one process-wide clock pointer, and a built-in steady clock answers
 * while that pointer is null.
 */
#include "platform/Clock.h"

#include <atomic>
#include <thread>

namespace platform {
namespace {

class SteadyClock : public Clock {
public:
    SteadyTime Now() const override { return std::chrono::steady_clock::now(); }
};

const SteadyClock steadyClock;
// Atomic, so a clock can be swapped while another thread reads the pointer; a caller may still
// hold the old clock afterwards.
std::atomic<const Clock*> installedClock{nullptr};

} // namespace

const Clock& GetClock()
{
    const Clock* clock = installedClock.load();
    return clock ? *clock : steadyClock;
}

void SetClock(const Clock* clock) { installedClock.store(clock); }

double ElapsedMs(SteadyTime since)
{
    return std::chrono::duration<double, std::milli>(Now() - since).count();
}

void Clock::Sleep(int milliseconds) const { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void SleepMs(int milliseconds)
{
    if (milliseconds > 0) GetClock().Sleep(milliseconds);
}

} // namespace platform
