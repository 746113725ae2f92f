/*
 * Reads elapsed time as the distance from a movable zero point, which Resume shifts forward so
 * paused time drops out.
 */
#include "platform/Stopwatch.h"

namespace platform {

void Stopwatch::Start(int64_t startMs)
{
    pauseDepth = 0;
    pausedMs = 0;
    zero = Now() - std::chrono::milliseconds(startMs);
}

void Stopwatch::Pause()
{
    if (pauseDepth++ == 0) pausedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - zero).count();
}

void Stopwatch::Resume()
{
    if (pauseDepth == 0) return;
    // Paused at a reading of 500, the watch gets a zero 500 ms back and counts on from 500.
    if (--pauseDepth == 0) zero = Now() - std::chrono::milliseconds(pausedMs);
}

int64_t Stopwatch::Time() const
{
    if (pauseDepth > 0) return pausedMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now() - zero).count();
}

} // namespace platform
