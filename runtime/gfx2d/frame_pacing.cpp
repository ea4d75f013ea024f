#include "gfx2d/frame_pacing.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

double FramePeriodFor(int32_t framesPerSecond) {
    return framesPerSecond > 0 ? 1000.0 / framesPerSecond : 2.0;
}

double AdvanceFrameTime(double nextFrameTime, double framePeriod, double now) {
    double next = nextFrameTime + framePeriod;
    if (!(framePeriod > 0) || !(next < now)) return next;
    // Jump over the missed periods at once: after a long stall a short period would otherwise take
    // millions of additions. The loop only mends rounding of the jump.
    next += std::floor((now - next) / framePeriod) * framePeriod;
    while (next < now) next += framePeriod;
    return next;
}

void OversleepEstimate::Observe(double oversleepMs) {
    if (std::isnan(oversleepMs)) return;
    recent_[next_] = std::clamp(oversleepMs, 0.0, kFrameWaitMaxSpinMs);
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    // Until the window fills, ignore proportionally fewer, so a few early samples are not read low.
    double sorted[kWindow];
    std::copy(recent_, recent_ + count_, sorted);
    const int rank = count_ - 1 - kIgnoredHighest * count_ / kWindow;
    std::nth_element(sorted, sorted + rank, sorted + count_);
    estimate_ = std::min(sorted[rank] + kMarginMs, kFrameWaitMaxSpinMs);
}

FrameWaitStep PlanFrameWait(double remainingMs, double oversleepMs) {
    // The longest precise sleep that still wakes before the frame time.
    const double sleep = remainingMs - oversleepMs;
    const double wait = std::floor(sleep - kFrameWaitPreciseMs);
    if (wait >= 1) return {FrameWaitStep::kWaitForMessages, wait};
    if (sleep > 0) return {FrameWaitStep::kSleep, sleep};
    return {FrameWaitStep::kSpin, 0};
}

double WaitForFrameTime(double frameTime, FrameWaitHooks& hooks, OversleepEstimate& oversleep) {
    for (;;) {
        hooks.DispatchMessages();
        const double now = hooks.Now();
        if (now > frameTime) return now;
        const FrameWaitStep step = PlanFrameWait(frameTime - now, oversleep.Ms());
        switch (step.kind) {
            case FrameWaitStep::kWaitForMessages:
                // May end early, on a message: that is no measure of the timer.
                hooks.WaitForMessages(step.ms);
                break;
            case FrameWaitStep::kSleep:
                hooks.Sleep(step.ms);
                oversleep.Observe(hooks.Now() - now - step.ms);
                break;
            case FrameWaitStep::kSpin:
                hooks.Spin(frameTime);
                break;
        }
    }
}

double SystemFrameWaitHooks::Now() { return platform::NowMs(); }

void SystemFrameWaitHooks::Spin(double time) {
    // A microsecond past, so that the clock reads later than `time`.
    const double rest = time - Now();
    if (rest >= 0 && platform::PassManualTime(rest + 0.001)) return;
    FrameWaitHooks::Spin(time);
}

void SystemFrameWaitHooks::Sleep(double milliseconds) {
    // Exactly, on a clock moved by hand: a sliver below a microsecond must still move it.
    if (platform::PassManualTime(milliseconds)) return;
    platform::UseFineTimerSlack();
    platform::SleepMicroseconds(static_cast<int64_t>(milliseconds * 1000.0));
}
