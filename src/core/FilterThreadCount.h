#pragma once
// How many worker threads a filter job may run at once.
//
// The number lives in the preferences ("ThreadNumFilter=" when
// "MultiThreadFilter=" is on, else 1), which the application shell owns. The
// core reads it through this small source so that it needs no window code;
// the preferences install themselves as the source at start-up. Whatever the
// source says, the answer is kept within 1..16: a settings file may hold any
// number, and the worker slots are sixteen.
#include <climits>

constexpr int kMaxWorkerThreads = 16;

constexpr int ClampThreadCount(long long count)
{
    return count < 1 ? 1 : count > kMaxWorkerThreads ? kMaxWorkerThreads : static_cast<int>(count);
}

class FilterThreadCountSource {
public:
    virtual ~FilterThreadCountSource() = default;
    // The raw preference value; it need not be in range.
    virtual int GetFilterThreadCount() const = 0;
    // The raw "ThreadNumFilter=" value whether or not "MultiThreadFilter=" is
    // on: jobs that run their pieces in batches of that size read it
    // directly. The default is the thread count.
    virtual int GetFilterBatchSize() const { return GetFilterThreadCount(); }
};

// Installs the source (not owned); nullptr falls back to one thread, the
// preferences' default.
void SetFilterThreadCountSource(const FilterThreadCountSource* source);

// The installed source's count, clamped to 1..16.
int GetFilterThreadCount();
// The installed source's batch size, clamped to 1..16; 1 without a source.
int GetFilterBatchSize();
