#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ManualClock, ReadsItsOwnTimeSleepsMoveItAndTheRealClockComesBack) {
    {
        platform::ManualClock clock(5000);
        EXPECT_DOUBLE_EQ(platform::NowMs(), 5000);
        EXPECT_EQ(platform::TickCountMs(), 5000u);

        platform::SleepMs(1000);  // returns at once, the clock moved on
        clock.Advance(0.25);
        EXPECT_DOUBLE_EQ(platform::NowMs(), 6000.25);
        EXPECT_DOUBLE_EQ(clock.Ms(), 6000.25);
        platform::SleepMicroseconds(-5);  // no time backwards
        EXPECT_DOUBLE_EQ(platform::NowMs(), 6000.25);
        // A wait for less than a nanosecond still moves the clock, so a wait until a time a sliver ahead
        // ends; no wait moves it not at all.
        const uint64_t counter = platform::ReadCounter();
        EXPECT_TRUE(platform::PassManualTime(1e-7));
        EXPECT_EQ(platform::ReadCounter(), counter + 1);
        EXPECT_TRUE(platform::PassManualTime(0));
        EXPECT_EQ(platform::ReadCounter(), counter + 1);
    }
    const double before = platform::NowMs();
    platform::SleepMs(2);
    EXPECT_GE(platform::NowMs() - before, 2.0);
    EXPECT_NE(before, 6000.25);
}

}  // namespace
