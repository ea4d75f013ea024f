/*
 * Tests frame timing: FrameTimeBetween returns current minus previous but falls back to 1 when
 * that is zero, negative or NaN; GetElapsedTime counts from frameClock.baseTime; SleepMilliseconds
 * truncates its count and returns at once for negative or NaN counts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/frame.h"

namespace {

TEST(FrameTime, IsTheDifferenceButNeverZeroOrLess) {
    struct Case {
        double previous, current, expected;
    } cases[] = {
        {1000.0, 1016.5, 16.5},
        {1000.0, 1000.0, 1.0},  // two frames in the same tick
        {1000.0, 999.0, 1.0},
        {0.0, std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameTimeBetween(c.previous, c.current), c.expected) << c.previous << " -> " << c.current;
    }
}

TEST(FrameTime, ElapsedTimeCountsFromTheBaseTime) {
    frameClock.baseTime = ClockNow() - 250;
    const RtNumber elapsed = GetElapsedTime();
    EXPECT_GE(elapsed, 250);
    // Allows up to a second of scheduling delay between the two clock reads.
    EXPECT_LT(elapsed, 250 + 1000);
}

TEST(FrameTime, SleepMillisecondsWaitsAndNeverHangsOnBadCounts) {
    const RtNumber before = ClockNow();
    SleepMilliseconds(20.9);  // truncated to 20
    const RtNumber slept = ClockNow() - before;
    EXPECT_GE(slept, 20);

    const RtNumber start = ClockNow();
    SleepMilliseconds(-1);
    SleepMilliseconds(std::numeric_limits<double>::quiet_NaN());
    // Both bad counts together must return within 100 ms.
    EXPECT_LT(ClockNow() - start, 100);
}

}  // namespace
