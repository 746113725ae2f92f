#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/WorkerPool.h"

namespace {

// Runs a job and checks that every task ran exactly once, on a worker within
// the thread count.
void ExpectEveryTaskOnce(int threads, int tasks)
{
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
    std::atomic<int> badWorker{0};
    const int workers = threads < 1 ? 1 : threads > 16 ? 16 : threads;
    RunWorkerTasks(threads, tasks, [&](int worker, int task) {
        if (worker < 0 || worker >= workers) ++badWorker;
        ++runs[static_cast<std::size_t>(task)];
    });
    EXPECT_EQ(badWorker.load(), 0);
    for (int task = 0; task < tasks; ++task) ASSERT_EQ(runs[static_cast<std::size_t>(task)].load(), 1) << "task " << task;
}

TEST(WorkerPool, EveryTaskRunsOnceOnAWorkerWithinTheCount)
{
    const struct {
        int threads, tasks;
    } cases[] = {{1, 7}, {2, 1}, {3, 0}, {8, 5}, {8, 512}, {16, 3000}, {0, 9}, {-4, 9}, {40, 100}, {5, 100}, {8, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.tasks << " tasks");
        ExpectEveryTaskOnce(c.threads, c.tasks);
    }
}

TEST(WorkerPool, WorkersShareTheTasks)
{
    // Tasks that wait for each other can only finish when two workers run at once.
    std::atomic<int> arrived{0};
    RunWorkerTasks(2, 2, [&](int, int) {
        ++arrived;
        while (arrived.load() < 2) std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 2);
}

TEST(WorkerPool, JobsStartedDuringAJobRunOnTheirOwnThread)
{
    // From inside a task (the pool is busy) and from other threads at the same time.
    std::atomic<int> innerRuns{0};
    RunWorkerTasks(4, 8, [&](int, int) {
        RunWorkerTasks(4, 10, [&](int worker, int) {
            EXPECT_EQ(worker, 0);
            ++innerRuns;
        });
    });
    EXPECT_EQ(innerRuns.load(), 80);

    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c) {
        callers.emplace_back([c] {
            for (int round = 0; round < 50; ++round) ExpectEveryTaskOnce(2 + c, 37 + round);
        });
    }
    for (std::thread& caller : callers) caller.join();
}

} // namespace
