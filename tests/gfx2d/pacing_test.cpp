/*
 * Tests the frame pacing helpers: the period for a frame rate, the next frame time on a fixed
 * grid, a running estimate of how far sleeps overshoot, the plan for one wait step, and the whole
 * wait. WaitForFrameTime is driven through FakeWaitHooks, a clock that moves only when the code
 * reads it, sleeps or waits for messages, and that logs each call as a letter. One
 * OversleepEstimate is kept across frames, so later waits use what earlier sleeps showed. The
 * checks require that no wait ever ends before its frame time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "gfx2d/frame_pacing.h"

namespace {

// 16.666… ms, the period at 60 frames per second.
constexpr double kPeriod60 = 1000.0 / 60.0;

TEST(FramePeriod, FollowsTheFrameRateAndFallsBackToTwoMilliseconds) {
    struct Case {
        int32_t fps;
        double period;
    };
    for (const Case& c :
         std::vector<Case>{{60, kPeriod60}, {1, 1000.0}, {500, 2.0}, {0, 2.0}, {-1, 2.0}, {INT32_MIN, 2.0}}) {
        EXPECT_DOUBLE_EQ(FramePeriodFor(c.fps), c.period) << "fps " << c.fps;
    }
}

TEST(AdvanceFrameTime, SkipsMissedPeriodsAndNeverHurries) {
    struct Case {
        const char* what;
        double next, period, now, expected;
    };
    // Traced for the 50 ms frame: the boundaries after 1000 fall at 1016.67, 1033.33, 1050 and
    // 1066.67, and the first not before 1051 is the fourth. A now exactly on a boundary, as 1030,
    // is kept, and a now before next still moves one period on.
    const std::vector<Case> cases = {
        {"on time: one period on", 1000, kPeriod60, 1000.5, 1000 + kPeriod60},
        {"called early: still one period on", 1000, kPeriod60, 990, 1000 + kPeriod60},
        {"a 50 ms frame at 60 fps", 1000, kPeriod60, 1051, 1000 + 4 * kPeriod60},
        {"late by exactly whole periods", 1000, 10, 1030, 1030},
        {"2 ms period after a long stall", 0, 2.0, 2e9 + 1, 2e9 + 2},
    };
    for (const Case& c : cases) {
        const double next = AdvanceFrameTime(c.next, c.period, c.now);
        EXPECT_NEAR(next, c.expected, 1e-6) << c.what;
        // The first boundary not before now: never before it, and no further than one period beyond.
        EXPECT_GE(next, c.now) << c.what;
        EXPECT_LT(next - std::max(c.now, c.next), c.period + 1e-6) << c.what;
        // It stays on the grid of the old frame time.
        const double periods = (next - c.next) / c.period;
        EXPECT_NEAR(periods, std::round(periods), 1e-6) << c.what;
    }
}

// A clock that moves only when read, slept or waited on, and a log of what the wait did.
class FakeWaitHooks : public FrameWaitHooks {
  public:
    // overshoot is added to every sleep, and messageWaitOvershoot to every message wait that runs
    // its full time.
    FakeWaitHooks(double start, double overshoot, double messageWaitOvershoot = 0)
        : now_(start), overshoot_(overshoot), messageWaitOvershoot_(messageWaitOvershoot) {}
    double Now() override {
        now_ += 0.001;  // each read costs a microsecond
        return now_;
    }
    void Sleep(double milliseconds) override {
        EXPECT_GT(milliseconds, 0.0);
        sleeps.push_back({now_, milliseconds});
        // The clock lands past the request by the overshoot, as a real sleep may wake late.
        now_ += milliseconds + overshoot_;
        events.push_back('s');
    }
    void WaitForMessages(double milliseconds) override {
        EXPECT_GE(milliseconds, 1.0);
        EXPECT_EQ(milliseconds, std::floor(milliseconds)) << "whole milliseconds";
        const double end = now_ + milliseconds + messageWaitOvershoot_;
        // A message that arrives first ends the wait.
        if (messageAt > now_ && messageAt < end) {
            now_ = messageAt;
            // Cleared so that the one message ends only one wait.
            messageAt = -1;
        } else {
            now_ = end;
        }
        events.push_back('w');
    }
    void DispatchMessages() override {
        dispatchTimes.push_back(now_);
        events.push_back('d');
    }
    struct SleepCall {
        double at, duration;
    };
    std::vector<SleepCall> sleeps;
    std::vector<double> dispatchTimes;
    // One letter per call, in order: w for a message wait, s for a sleep, d for a dispatch.
    std::string events;
    double messageAt = -1;  // when a message arrives, if one does

  private:
    double now_;
    double overshoot_;
    double messageWaitOvershoot_;
};

TEST(OversleepEstimate, FollowsAHighPercentileOfRecentSleeps) {
    constexpr double kMargin = OversleepEstimate::kMarginMs;
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> runs;  // (count, oversleep) observed in order
        double expected;
    };
    const std::vector<Case> cases = {
        {"nothing seen yet", {}, OversleepEstimate::kInitialMs},
        {"one sleep, even below the initial guess", {{1, 0.03}}, 0.03 + kMargin},
        {"a few sleeps: the largest counts", {{1, 0.02}, {1, 0.2}, {1, 0.03}}, 0.2 + kMargin},
        {"steady", {{500, 0.05}}, 0.05 + kMargin},
        {"a few preempted sleeps among many are ignored",
         {{100, 0.05}, {1, 5.0}, {10, 0.05}, {1, 4.0}, {10, 0.05}, {1, 3.0}, {5, 0.05}},
         0.05 + kMargin},
        {"a lasting rise is followed", {{500, 0.05}, {OversleepEstimate::kWindow, 0.3}}, 0.3 + kMargin},
        {"a lasting fall is followed", {{500, 0.3}, {OversleepEstimate::kWindow, 0.05}}, 0.05 + kMargin},
        {"a loaded machine: the spin stays bounded", {{500, 20.0}}, kFrameWaitMaxSpinMs},
        {"early wakes count as none", {{100, -0.2}}, kMargin},
        {"a broken clock reading is ignored", {{3, NAN}}, OversleepEstimate::kInitialMs},
    };
    // Once a sleep has been seen, Ms is a high value among recent sleeps plus kMarginMs. A few
    // outliers among hundreds are passed over, and a run of kWindow new values replaces the old
    // ones. Negative values count as 0, NaN is dropped, and the result is capped at
    // kFrameWaitMaxSpinMs.
    for (const Case& c : cases) {
        OversleepEstimate estimate;
        for (const auto& [count, oversleep] : c.runs) {
            for (int i = 0; i < count; ++i) estimate.Observe(oversleep);
        }
        EXPECT_NEAR(estimate.Ms(), c.expected, 1e-9) << c.what;
    }
}

TEST(PlanFrameWait, WaitsForMessagesThenSleepsPreciselyThenSpinsTheOversleep) {
    using Step = FrameWaitStep;
    struct Case {
        double remaining, oversleep;
        Step::Kind kind;
        double ms;
    };
    // The expected values fit this trace. 16.67 less the 0.06 oversleep leaves 16.61, and the
    // message wait asks for 14 whole ms, two under its floor; 3.06 leaves 3.00 and a 1 ms wait.
    // 3.05 leaves 2.99, too little for that, so a precise 2.99 ms sleep is planned instead. From
    // 0.06 down, or with the oversleep at its cap, only a spin remains.
    for (const Case& c : std::vector<Case>{{16.67, 0.06, Step::kWaitForMessages, 14},
                                           {3.06, 0.06, Step::kWaitForMessages, 1},
                                           {3.05, 0.06, Step::kSleep, 2.99},
                                           {1.06, 0.06, Step::kSleep, 1.0},
                                           {0.06, 0.06, Step::kSpin, 0},
                                           {0.01, 0.06, Step::kSpin, 0},
                                           {-2.0, 0.06, Step::kSpin, 0},
                                           {0.3, kFrameWaitMaxSpinMs, Step::kSpin, 0}}) {
        const Step step = PlanFrameWait(c.remaining, c.oversleep);
        EXPECT_EQ(step.kind, c.kind) << "remaining " << c.remaining << ", oversleep " << c.oversleep;
        EXPECT_NEAR(step.ms, c.ms, 1e-9) << "remaining " << c.remaining << ", oversleep " << c.oversleep;
    }
}

TEST(WaitForFrameTime, WaitsForMessagesSleepsUntilTheOversleepIsLeftAndNeverLeavesEarly) {
    struct Case {
        const char* what;
        double waitMs;  // frame time minus the start
        double overshoot;
        double messageWaitOvershoot;
        std::string events;  // what each frame after the first does, dispatches left out
    };
    const std::vector<Case> cases = {
        {"already late", -3, 0.05, 0, ""},
        {"inside the expected oversleep", 0.5 * OversleepEstimate::kInitialMs, 0.05, 0, ""},
        {"a whole frame", kPeriod60, 0.05, 0, "ws"},
        {"a whole frame, sleeps overshooting more than first thought", kPeriod60, 0.4, 0, "ws"},
        {"a whole frame, the message wait's timer a millisecond coarse", kPeriod60, 0.05, 0.99, "ws"},
    };
    for (const Case& c : cases) {
        // Three frames in a row share what was learned about the sleeps.
        OversleepEstimate oversleep;
        for (int frame = 0; frame < 3; ++frame) {
            // Frames start 100 ms apart on fresh hooks but share one estimate.
            const double start = 5000 + 100 * frame;
            const double frameTime = start + c.waitMs;
            FakeWaitHooks hooks(start, c.overshoot, c.messageWaitOvershoot);
            // left is the clock reading at the moment the wait returned.
            const double left = WaitForFrameTime(frameTime, hooks, oversleep);

            // The first frame's sleep may overshoot by more than the first guess; later ones know better.
            const double unknownOvershoot =
                frame == 0 && c.overshoot > OversleepEstimate::kInitialMs
                    ? c.overshoot - OversleepEstimate::kInitialMs + 0.01  // and the clock reads
                    : 0.0;
            // The wait never returns at or before the frame time.
            EXPECT_GT(left, frameTime) << c.what;
            // The spin ends within a few clock reads, each 0.001 ms, of the later of frame time
            // and start.
            EXPECT_LT(left, std::max(frameTime, start) + 0.01 + unknownOvershoot)
                << c.what << ": the spin ends at once";
            for (const auto& sleep : hooks.sleeps) {
                // With the overshoot added, every sleep must still have ended before the frame
                // time.
                EXPECT_LT(sleep.at + sleep.duration + c.overshoot, frameTime + unknownOvershoot)
                    << c.what << ": a sleep made it late";
            }
            // Frame 0 plans with kInitialMs, so only later frames must show the settled pattern. A
            // whole frame gets one message wait, then one sleep; an already late frame, or one
            // within the oversleep, gets nothing but a spin.
            if (frame > 0) {
                std::string steps = hooks.events;
                std::erase(steps, 'd');
                EXPECT_EQ(steps, c.events) << c.what;
            }
            if (!hooks.sleeps.empty()) {
                // Once the first sleep has shown the overshoot, only a little more than it is spun.
                const auto& last = hooks.sleeps.back();
                EXPECT_LT(frameTime - (last.at + last.duration + c.overshoot), 0.03)
                    << c.what << ": spun long";
            }
            ASSERT_FALSE(hooks.dispatchTimes.empty()) << c.what;
            EXPECT_EQ(hooks.events.back(), 'd') << c.what << ": messages are dispatched just before leaving";
        }
    }
}

TEST(WaitForFrameTime, AMessageWakesTheWaitAndIsDispatchedAtOnce) {
    OversleepEstimate oversleep;
    FakeWaitHooks hooks(1000, 0.05);
    // The message comes 4.5 ms into the first wait, before that wait's planned end.
    hooks.messageAt = 1004.5;
    const double left = WaitForFrameTime(1000 + kPeriod60, hooks, oversleep);
    EXPECT_GT(left, 1000 + kPeriod60);
    // The message ended the first wait; it was dispatched then, and the wait went on.
    EXPECT_EQ(hooks.events.substr(0, 4), "dwdw");
    // dispatchTimes[0] is the dispatch before the first wait; [1] is the one the message brought
    // about.
    ASSERT_GE(hooks.dispatchTimes.size(), 2u);
    EXPECT_NEAR(hooks.dispatchTimes[1], 1004.5, 0.01);
}

}  // namespace
