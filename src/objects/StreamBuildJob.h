#pragma once
// One construction of stream lines, run on a thread of its own while the
// window goes on answering: a project asking for the most lines the dialog
// allows (80^3 seeds of 800 points, some five gigabytes of points) takes
// tens of seconds to integrate.
//
// The job owns everything its thread reads: a copy of the three component
// volumes (a slot may free, re-read or replace its voxels meanwhile), the
// velocity scale, and the arrays it writes, which the owner allocated and
// seeded before handing them over. Its thread integrates them on the shared
// worker pool (StreamLineArrays::Integrate), so the lines are byte for byte
// those of a construction on the calling thread, for any worker count.
//
// The owner is told through two functions, called on the job's threads:
// `progressed` with the whole percent done each time it grew, `finished`
// once, as the thread's last act (also after a cancel). They must only hand
// the news to the GUI thread. Wait joins the thread; the destructor cancels
// and joins, which takes at most one group of lines per worker.
//
// No GUI header; the owner reads and writes the job on the GUI thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "objects/StreamIntegration.h"

class StreamBuildJob {
public:
    // Copies the blocks (x fastest, of the field's size) and starts at once.
    StreamBuildJob(const uint8_t* const components[3], const StreamField& field, StreamLineArrays arrays, int threads,
                   std::function<void(int percent)> progressed, std::function<void()> finished);
    ~StreamBuildJob();
    StreamBuildJob(const StreamBuildJob&) = delete;
    StreamBuildJob& operator=(const StreamBuildJob&) = delete;

    void Cancel() { progress.cancel.store(true); }
    void Wait();
    bool IsCancelled() const { return progress.cancel.load(); }
    // The thread has done its work (Wait then returns at once).
    bool IsDone() const { return done.load(); }
    // 0..100 of the lines integrated.
    int Percent() const { return progress.Percent(); }
    // Whole lines once Wait returned after no cancel.
    StreamLineArrays& Arrays() { return arrays; }

private:
    void Entry();

    std::vector<uint8_t> voxels[3];
    StreamField field;
    StreamLineArrays arrays;
    int threads;
    std::function<void()> finished;
    StreamProgress progress;
    std::atomic<bool> done{false};
    std::thread worker;
};
