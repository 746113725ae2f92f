#pragma once
// Driving the toolkit's event loop from a test: running what was posted, and
// letting GTK work until something holds (bounded; no fixed sleeps).
//
// A case stops waiting at its first failed wait. A wait of kMustComeMs or
// more waits for what has to come (a window shown or closed, a view drawn,
// a run's end); when it ends without it, the case has failed, and what
// follows in it stands on what never came: each later wait would wait its
// full time in turn, the case as a whole far past its test's time limit.
// From then on until the next case starts (TestMain), every wait gives the
// loop one turn and answers with what holds then.
#include <cstdio>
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

// How long a window test waits for what it checks after a user's input:
// generous, as one busy core may hold a paint or a click back for seconds;
// a check that holds ends the wait at once.
inline constexpr int kWaitLimitMs = 30000;
// A wait this long or longer is for something that must come; shorter ones
// may only let the loop run a while.
inline constexpr int kMustComeMs = 10000;

// Whether a wait of the running case failed (see above); TestMain clears it
// as each case starts.
inline bool& WaitsStopped()
{
    static bool stopped = false;
    return stopped;
}

inline void NoteFailedWait(int limitMs)
{
    if (limitMs < kMustComeMs || WaitsStopped()) return;
    WaitsStopped() = true;
    std::fprintf(stderr, "A wait of %d s ended without what it waited for; the case's later waits answer at once.\n",
                 limitMs / 1000);
    std::fflush(stderr);
}

template <typename Condition>
bool YieldUntil(Condition condition, int rounds = 400)
{
    if (WaitsStopped()) rounds = 1;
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
    if (WaitsStopped()) limitMs = 0;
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
    const bool held = done();
    if (!held) NoteFailedWait(limitMs);
    return held;
}

// Runs the toolkit's own loop, as after user input, until the condition
// holds or the limit passes; whether it holds. The caller's check then
// says what it saw.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs)
{
    return RunLoopUntil(done, limitMs, true);
}

} // namespace vxtest
