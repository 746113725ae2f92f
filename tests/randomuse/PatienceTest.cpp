// How long the random user waits for a window: the hang limit stretched by
// the machine's load as a reference work measures it, never past a ceiling.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include "Patience.h"

namespace {

using randomuse::Patience;
using randomuse::ReferenceTiming;

TEST(RandomUserPatience, TheHangLimitStretchesWithTheLoadUpToItsCeiling)
{
    struct Case {
        const char* what;
        std::vector<ReferenceTiming> timings;
        int allowedMs;
    };
    const Case cases[] = {
        {"no timing yet", {}, 10000},
        {"a free machine", {{0.02, 0.02}, {0.021, 0.02}}, 10250},
        {"a clock coarser than the work", {{0.019, 0.02}}, 10000},
        {"a machine loaded three times over", {{0.06, 0.02}, {0.06, 0.02}}, 30000},
        // Timings are summed, not averaged one by one.
        {"load that came and went", {{0.02, 0.02}, {0.1, 0.02}}, 30000},
        // A window that never answers fails on the busiest machine too.
        {"a machine loaded a hundred times over", {{2.0, 0.02}}, 80000},
        {"a timing without processor time", {{0.5, 0.0}}, 10000},
    };
    for (const Case& c : cases) {
        Patience patience(10000);
        for (const ReferenceTiming& timing : c.timings) patience.Reference(timing);
        EXPECT_EQ(patience.AllowedMs(), c.allowedMs) << c.what;
    }
}

// The reference on a core shared with a thread that never sleeps takes
// about one more time its processor time than on that core alone, as the
// program's threads there do: a reference too short for the scheduler to
// share the core fairly (a thread woken from sleep first runs ahead) would
// see no load at all.
TEST(RandomUserPatience, TheReferenceSeesACoreSharedWithABusyThread)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    const int core = sched_getcpu();
    ASSERT_GE(core, 0);
    CPU_SET(core, &one);
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    // As while the user waits: a pause, then the reference.
    const auto stretch = [] {
        Patience patience(10000);
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            patience.Reference(randomuse::TimeReferenceWork());
        }
        return patience.Stretch();
    };
    const double alone = stretch();
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        volatile unsigned long spins = 0;
        while (!stop.load(std::memory_order_relaxed)) spins = spins + 1;
    });
    const double shared = stretch();
    stop = true;
    busy.join();
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);
    EXPECT_GE(shared, alone + 0.5) << "alone " << alone << ", beside a busy thread " << shared;
}

} // namespace
