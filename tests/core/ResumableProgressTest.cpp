/*
 * Checks the progress counter of a job that is worked on in time slices. One test sets step and
 * total directly and reads the percentage, one moves a fake clock across the slice limit, and one
 * follows a job through Start, Finish and Reset.
 */
#include <gtest/gtest.h>

#include "core/ResumableProgress.h"
#include "support/TestEnv.h"

namespace {

TEST(ResumableProgress, PercentFollowsStepTotalAndState)
{
    vxtest::FakeClock clock;
    struct Case {
        uint32_t total, step;
        bool start, finish;
        int percent;
        bool done;
    };
    const Case cases[] = {
        {40, 8, true, false, 20, false},  {40, 48, true, false, 100, true}, // a chunk past the total
        {0, 0, true, false, 100, true},   {40, 8, false, false, 0, false},  // idle reports nothing
        {40, 8, true, true, 100, false},  {3, 1, true, false, 33, false},
    };
    for (const Case& c : cases) {
        ResumableProgress_cls job;
        if (c.start) job.Start(c.total);
        // Set directly because the idle case skips Start; with step 8 of 40 it must still report
        // 0, not 20.
        job.total = c.total;
        job.step = c.step;
        if (c.finish) job.Finish();
        EXPECT_EQ(job.GetPercent(), c.percent) << c.total << " " << c.step;
        // IsDone compares running work with its total: after Finish at step 8 of 40 the percentage
        // is 100, yet IsDone is false.
        EXPECT_EQ(job.IsDone(), c.done) << c.total << " " << c.step;
    }
}

TEST(ResumableProgress, SliceEndsAfter25MsOnlyWhenNotBlocking)
{
    vxtest::FakeClock clock;
    ResumableProgress_cls job;
    job.Start(10);
    clock.AdvanceMs(24.9);
    EXPECT_FALSE(job.IsTimeUp(false));
    // Brings the slice to 25 ms, so the limit itself already counts as up.
    clock.AdvanceMs(0.1);
    EXPECT_TRUE(job.IsTimeUp(false));
    clock.AdvanceMs(100000);
    EXPECT_FALSE(job.IsTimeUp(true));
    job.Start(10); // a new step begins a new slice
    EXPECT_FALSE(job.IsTimeUp(false));
}

TEST(ResumableProgress, StartResumesAndResetStartsOver)
{
    ResumableProgress_cls job;
    job.Start(100);
    job.step = 30;
    job.Start(120);
    EXPECT_EQ(job.step, 30u);
    EXPECT_TRUE(job.IsRunning());
    job.Finish();
    EXPECT_TRUE(job.IsFinished());
    EXPECT_FALSE(job.IsRunning());
    job.Start(120); // a finished job stays finished until reset
    EXPECT_TRUE(job.IsFinished());
    job.Reset();
    EXPECT_EQ(job.step, 0u);
    EXPECT_FALSE(job.IsFinished());
    EXPECT_FALSE(job.IsRunning());
    // Reset clears the step and the finished state but keeps the total.
    EXPECT_EQ(job.total, 120u);
}

} // namespace
