#pragma once
// Driving the toolkit's event loop from a test: running what was posted, and
// letting GTK work until something holds (bounded; no fixed sleeps).
#include <functional>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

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

// Whether GTK has made the window's drawing area, which a mouse capture
// needs. Under a window manager a shown top-level window waits for the
// manager's frame sizes before GTK shows it, while wx already calls it and
// its children shown on screen; events sent in that gap find no window to
// capture the mouse on.
inline bool IsRealized(wxWindow* window) { return window && window->GTKGetDrawingWindow() != nullptr; }

// Lets GTK show the window for real: shown on screen and realized.
inline bool WaitRealized(wxWindow* window)
{
    return YieldUntil([window] { return window->IsShownOnScreen() && IsRealized(window); }, 2000);
}

// Sends the window one idle event; true when it asked for more.
inline bool SendIdle(wxWindow* window)
{
    wxIdleEvent idle;
    window->ProcessWindowEvent(idle);
    return idle.MoreRequested();
}

// Runs the toolkit's own loop until the condition holds or the time is up;
// nothing but the loop (and the check's timer) drives the program. With
// wakeIdle the loop starts with an idle event, as after user input.
inline bool RunLoopUntil(const std::function<bool()>& done, int limitMs, bool wakeIdle = false)
{
    wxEventLoop loop;
    wxTimer check;
    const wxLongLong start = wxGetLocalTimeMillis();
    check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // A loop run inside this one (a modal box's) ends first.
        if (wxEventLoopBase::GetActive() != &loop) return;
        if (done() || wxGetLocalTimeMillis() - start > limitMs) loop.Exit();
    });
    check.Start(20);
    if (wakeIdle) wxWakeUpIdle();
    loop.Run();
    check.Stop();
    return done();
}

// How long a window test waits for what it checks after a user's input:
// generous, as one busy core may hold a paint or a click back for seconds;
// a check that holds ends the wait at once.
inline constexpr int kWaitLimitMs = 30000;

// Runs the toolkit's own loop, as after user input, until the condition
// holds or the limit passes; whether it holds. The caller's check then
// says what it saw.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs)
{
    return RunLoopUntil(done, limitMs, true);
}

} // namespace vxtest
