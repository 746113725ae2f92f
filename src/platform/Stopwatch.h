#pragma once
// A stopwatch on the installed clock (platform/Clock.h), so that what it
// measures follows a test's clock as the main loop's pacing does.
//
// It runs from construction. Pause stops it counting and Resume lets it go
// on; pauses nest, so the watch runs again only after as many resumes as
// pauses. Start sets it to the given milliseconds and lets it run, whatever
// pauses were pending. GUI thread only.
#include <cstdint>

#include "platform/Clock.h"

namespace platform {

class Stopwatch {
public:
    Stopwatch() { Start(0); }

    void Start(int64_t startMs = 0);
    void Pause();
    void Resume();
    // Milliseconds counted so far.
    int64_t Time() const;
    bool IsRunning() const { return pauseDepth == 0; }

private:
    // While running: the moment the watch would have read 0. While paused:
    // the reading at the first pause is kept in pausedMs.
    SteadyTime zero;
    int64_t pausedMs = 0;
    int32_t pauseDepth = 0;
};

} // namespace platform
