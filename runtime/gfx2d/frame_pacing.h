// Frame pacing: the frame period, the next frame time, and the wait until it.
#pragma once

#include <cstdint>

// 1000 / fps milliseconds, or 2 ms when fps <= 0.
double FramePeriodFor(int32_t framesPerSecond);

// The next frame time after a frame shown at `now`. It advances by one period and then skips every period
// already missed, landing on the first boundary not before `now`, so a late frame is never followed by a
// burst of short ones.
double AdvanceFrameTime(double nextFrameTime, double framePeriod, double now);

// What the frame wait needs from its surroundings; the renderer passes the real clock and its window's
// message pump, tests and benchmarks their own.
class FrameWaitHooks {
  public:
    virtual ~FrameWaitHooks() = default;
    virtual double Now() = 0;  // milliseconds
    virtual void Sleep(double milliseconds) = 0;
    virtual void DispatchMessages() = 0;
};

// While more than this remains the wait sleeps; the last stretch is spun, because a sleep may overshoot.
constexpr double kFrameWaitSpinMs = 1.5;
// The longest sleep, so that window messages are dispatched at least every millisecond.
constexpr double kFrameWaitSliceMs = 1.0;

// Waits until the clock is past `frameTime` and returns the time read then. Messages are dispatched
// before every clock check that may end the wait and at least every kFrameWaitSliceMs.
double WaitForFrameTime(double frameTime, FrameWaitHooks& hooks);

// The hooks of this machine: the monotonic clock and a real sleep; messages go to `dispatch`.
class SystemFrameWaitHooks : public FrameWaitHooks {
  public:
    explicit SystemFrameWaitHooks(void (*dispatch)(void*) = nullptr, void* context = nullptr)
        : dispatch_(dispatch), context_(context) {}
    double Now() override;
    void Sleep(double milliseconds) override;
    void DispatchMessages() override {
        if (dispatch_) dispatch_(context_);
    }

  private:
    void (*dispatch_)(void*);
    void* context_;
};
