// The stopwatch counts on the installed clock: a hand-driven clock shows
// starting, pausing (nested) and resuming exactly.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Stopwatch.h"

namespace {

class HandClock : public platform::Clock {
public:
    platform::SteadyTime Now() const override { return now; }
    void Advance(int milliseconds) { now += std::chrono::milliseconds(milliseconds); }
    platform::SteadyTime now{};
};

class StopwatchOnHandClock : public testing::Test {
protected:
    void SetUp() override { platform::SetClock(&clock); }
    void TearDown() override { platform::SetClock(nullptr); }
    HandClock clock;
};

TEST_F(StopwatchOnHandClock, PausesNestAndStartForgetsThem)
{
    platform::Stopwatch watch;
    clock.Advance(40);
    EXPECT_EQ(watch.Time(), 40);

    watch.Pause();
    watch.Pause();
    clock.Advance(100);
    EXPECT_EQ(watch.Time(), 40);
    watch.Resume();
    clock.Advance(100);
    EXPECT_EQ(watch.Time(), 40) << "one resume for two pauses";
    watch.Resume();
    clock.Advance(10);
    EXPECT_EQ(watch.Time(), 50);
    watch.Resume(); // without a pause: nothing
    EXPECT_TRUE(watch.IsRunning());

    watch.Pause();
    watch.Start(5);
    EXPECT_TRUE(watch.IsRunning());
    clock.Advance(20);
    EXPECT_EQ(watch.Time(), 25);
}

} // namespace
