#pragma once
// One core kept busy beside a benchmark, as a build or a test run of
// someone else's keeps it on a shared machine: a child process that spins,
// pinned to that core as `taskset -c N` pins it, from construction to
// destruction. Our workers and the reference's are not pinned; whichever
// lands on that core shares it. The child ends with the benchmark, even
// when the benchmark is killed.
namespace vxbench {

class BusyCore {
public:
    // Spins on the last core this process may run on.
    BusyCore();
    ~BusyCore();
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

    // The core it spins on; -1 when no child could be started.
    int Core() const { return core_; }

private:
    int pid_ = -1;
    int core_ = -1;
};

} // namespace vxbench
