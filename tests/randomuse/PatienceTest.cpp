// How long the random user waits for a window: the hang limit stretched by
// the machine's load as a reference work measures it, never past a ceiling.
#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The reference on a core shared with a program that never sleeps takes
// about one more time its processor time than beside the same program
// stopped, as the program's threads there do: a reference too short for the
// scheduler to share the core fairly (a thread woken from sleep first runs
// ahead) would see no load at all. The busy program has a session of its
// own, as another program on the machine has: a thread of the test itself
// would share the test's own part of the core (the kernel shares a core
// between sessions first). Stopped and going by turns, so load that comes
// and goes on a shared machine meets both sides alike.
TEST(RandomUserPatience, TheReferenceSeesACoreSharedWithABusyProgram)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    const int core = sched_getcpu();
    ASSERT_GE(core, 0);
    CPU_SET(core, &one);
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    const pid_t busy = fork();
    ASSERT_GE(busy, 0);
    if (busy == 0) {
        setsid();
        sched_setaffinity(0, sizeof one, &one);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
    }
    kill(busy, SIGSTOP);
    ReferenceTiming alone, shared;
    const auto add = [](ReferenceTiming& sum) {
        // As while the user waits: a pause, then the reference.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const ReferenceTiming timing = randomuse::TimeReferenceWork();
        sum.wallSeconds += timing.wallSeconds;
        sum.cpuSeconds += timing.cpuSeconds;
    };
    for (int round = 0; round < 8; ++round) {
        add(alone);
        kill(busy, SIGCONT);
        add(shared);
        kill(busy, SIGSTOP);
    }
    kill(busy, SIGKILL);
    waitpid(busy, nullptr, 0);
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);
    const double aloneStretch = alone.wallSeconds / alone.cpuSeconds;
    const double sharedStretch = shared.wallSeconds / shared.cpuSeconds;
    EXPECT_GE(sharedStretch, aloneStretch + 0.5)
        << "beside the busy program stopped " << aloneStretch << ", running " << sharedStretch;
}

} // namespace
