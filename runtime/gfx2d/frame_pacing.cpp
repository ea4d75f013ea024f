#include "gfx2d/frame_pacing.h"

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

double WaitForFrameTime(double frameTime, FrameWaitHooks& hooks) {
    double lastDispatch = -INFINITY;
    for (;;) {
        double now = hooks.Now();
        if (now - lastDispatch >= kFrameWaitSliceMs || now > frameTime) {
            hooks.DispatchMessages();
            lastDispatch = now;
            now = hooks.Now();
        }
        if (now > frameTime) return now;
        const double remaining = frameTime - now;
        if (remaining > kFrameWaitSpinMs)
            hooks.Sleep(std::fmin(remaining - kFrameWaitSpinMs, kFrameWaitSliceMs));
    }
}

double SystemFrameWaitHooks::Now() { return platform::NowMs(); }

void SystemFrameWaitHooks::Sleep(double milliseconds) {
    platform::SleepMicroseconds(static_cast<int64_t>(milliseconds * 1000.0));
}
