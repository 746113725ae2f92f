#pragma once
// Driving the toolkit's event loop from a test: running what was posted, and
// letting GTK work until something holds (bounded; no fixed sleeps).
#include <wx/app.h>
#include <wx/utils.h>

namespace vxtest {

// Runs everything posted so far (and what that posts in turn).
inline void Flush()
{
    for (int i = 0; i < 4; ++i) wxTheApp->ProcessPendingEvents();
}

template <typename Condition>
bool YieldUntil(Condition condition, int rounds = 400)
{
    for (int i = 0; i < rounds; ++i) {
        if (condition()) return true;
        wxYield();
        wxMilliSleep(2);
    }
    return condition();
}

} // namespace vxtest
