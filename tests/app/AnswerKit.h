#pragma once
// Whether the window still answers after a number went in: every shown view
// drawn anew through the window's own loop, how long each took, how much
// memory the process holds, and a watch that ends the binary, naming the
// step, when a step never returns (a paint that loops cannot be failed from
// inside the loop it holds).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "app/FrameMain.h"
#include "support/EventLoop.h"
#include "view/MainGLCanvas.h"

namespace apptest {

// The process's resident memory, in megabytes.
inline double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the program's own allocations hold now, in megabytes: the blocks in
// use in every arena and the large ones mapped apart. Unlike the resident
// size it leaves out what the allocator keeps of freed blocks for reuse (as
// many arenas as threads ran at once, a number that follows the machine's
// cores) and the libraries a step maps in, so a bound on it holds alike on
// every machine and every run.
inline double HeldMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

class HangWatch {
public:
    explicit HangWatch(int limitSeconds) : limit_(limitSeconds), thread_([this] { Run(); }) {}
    ~HangWatch()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    // Names the step now under way and gives it the whole limit.
    void Step(const std::string& what)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            step_ = what;
            deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(limit_);
        }
        wake_.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            const auto deadline = deadline_;
            if (wake_.wait_until(lock, deadline, [&] { return stop_ || deadline_ != deadline; })) continue;
            std::fprintf(stderr, "\nThe window did not answer for %d s: %s\n", limit_, step_.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    const int limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::string step_ = "starting";
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::hours(1);
    std::thread thread_;
};

struct ViewDraw {
    int view = 0;
    // From the request until the view had drawn its picture through the
    // window's loop (the views draw one after another there, so this holds
    // the paints of the views before it); negative when it did not draw
    // within the limit.
    double answeredMs = -1.0;
    // Its own paint: when it answered late, the view drawn once more, alone,
    // timed by the processor time of the busiest thread (BusiestThreadMs).
    double paintMs = -1.0;
};

// The processor time each thread of the process has had so far, in
// milliseconds, by thread id (the kernel's schedstat).
inline std::map<long, double> ThreadCpuMs()
{
    std::map<long, double> used;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0.0;
        if (stat >> nanoseconds) used[std::strtol(task.path().filename().c_str(), nullptr, 10)] = nanoseconds / 1e6;
    }
    return used;
}

// The most processor time one thread had between two takes: what the work
// between them takes on a machine with nothing else to do, the GUI
// thread's and each of Mesa's drawing threads' share side by side. A busy
// machine stretches the wall time of a paint, not this; a paint whose work
// grew with a number grows it.
inline double BusiestThreadMs(const std::map<long, double>& before, const std::map<long, double>& after)
{
    double busiest = 0.0;
    for (const auto& [thread, ms] : after) {
        const auto earlier = before.find(thread);
        busiest = std::max(busiest, ms - (earlier == before.end() ? 0.0 : earlier->second));
    }
    return busiest;
}

// Every shown view of the main window and the extra window asked to draw
// anew, as a change of what it shows asks; then the window's own loop runs
// until each has drawn (a view whose frame is still being made draws once
// it is there), or the limit passes. A view that answered later than
// `aloneMs` is drawn again by itself, so that its own paint is timed.
inline std::vector<ViewDraw> DrawShownViews(FrameMain_cls* frame, int limitMs, double aloneMs)
{
    std::vector<ViewDraw> draws;
    std::vector<int> before;
    std::vector<MainGLCanvas_cls*> views;
    for (int i = 0; i <= 4; ++i) {
        MainGLCanvas_cls* view = frame->GetCanvas(i);
        if (!view || !view->IsShownOnScreen()) continue;
        views.push_back(view);
        before.push_back(view->GetSceneDrawCount());
        draws.push_back({i});
        view->GetWantedState().ForceRedraw();
        view->Refresh(false);
    }
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const auto start = std::chrono::steady_clock::now();
    vxtest::RunLoopUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < views.size(); ++i) {
                if (draws[i].answeredMs < 0.0 && views[i]->GetSceneDrawCount() != before[i])
                    draws[i].answeredMs = since(start);
                all = all && draws[i].answeredMs >= 0.0;
            }
            return all;
        },
        limitMs, true);
    for (size_t i = 0; i < views.size(); ++i) {
        if (draws[i].answeredMs < 0.0) continue;
        if (draws[i].answeredMs <= aloneMs) {
            draws[i].paintMs = draws[i].answeredMs;
            continue;
        }
        // Twice, the faster counting: the first may still make what the
        // change asked for (a texture, a filtered frame); a paint whose work
        // grew stays slow. Timed by processor time: a busy machine held a
        // paint of 3 s back for 12.
        for (int attempt = 0; attempt < 2; ++attempt) {
            views[i]->GetWantedState().ForceRedraw();
            const std::map<long, double> before = ThreadCpuMs();
            if (!views[i]->PaintView()) continue;
            const double ms = BusiestThreadMs(before, ThreadCpuMs());
            if (draws[i].paintMs < 0.0 || ms < draws[i].paintMs) draws[i].paintMs = ms;
        }
    }
    return draws;
}

} // namespace apptest
