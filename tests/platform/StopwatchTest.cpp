// The stopwatch counts on the installed clock: a fake clock shows
// starting, pausing (nested) and resuming exactly.
#include <gtest/gtest.h>

#include "platform/Stopwatch.h"
#include "support/TestEnv.h"

namespace {

TEST(Stopwatch, PausesNestAndStartForgetsThem)
{
    vxtest::FakeClock clock;
    platform::Stopwatch watch;
    clock.AdvanceMs(40);
    EXPECT_EQ(watch.Time(), 40);

    watch.Pause();
    watch.Pause();
    clock.AdvanceMs(100);
    EXPECT_EQ(watch.Time(), 40);
    watch.Resume();
    clock.AdvanceMs(100);
    EXPECT_EQ(watch.Time(), 40) << "one resume for two pauses";
    watch.Resume();
    clock.AdvanceMs(10);
    EXPECT_EQ(watch.Time(), 50);
    watch.Resume(); // without a pause: nothing
    EXPECT_TRUE(watch.IsRunning());

    watch.Pause();
    watch.Start(5);
    EXPECT_TRUE(watch.IsRunning());
    clock.AdvanceMs(20);
    EXPECT_EQ(watch.Time(), 25);
}

} // namespace
