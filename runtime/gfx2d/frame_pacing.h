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
    // A sleep as precise as the system's timers allow.
    virtual void Sleep(double milliseconds) = 0;
    // Waits whole milliseconds, or less when a message for the window arrives; its timer may be coarser
    // than Sleep's. Without a window to wake it, a plain sleep.
    virtual void WaitForMessages(double milliseconds) { Sleep(milliseconds); }
    virtual void DispatchMessages() = 0;
    // Waits for the clock to pass `time` without sleeping.
    virtual void Spin(double time) {
        while (Now() <= time) {
        }
    }
};

// The last stretch before the frame time that is left to a precise sleep (and the spin after it); the
// wait before it is spent waiting for messages.
constexpr double kFrameWaitPreciseMs = 2.0;
// The longest stretch spun before the frame time. Sleeps overshooting more than this mean a busy machine
// rather than a coarse timer; spinning longer would take the time it lacks, and a spin can be preempted
// as well as a sleep.
constexpr double kFrameWaitMaxSpinMs = 0.5;

// How much later than asked a sleep returns, learned from the recent sleeps: a high percentile of the
// last kWindow oversleeps plus a small margin, so a few preempted sleeps on a busy machine do not make
// every later frame spin long, while a lasting change is followed within a few frames.
class OversleepEstimate {
  public:
    static constexpr int kWindow = 48;
    // Oversleeps above this many of the recent ones are ignored.
    static constexpr int kIgnoredHighest = 4;
    static constexpr double kMarginMs = 0.01;
    // Until sleeps have been seen: enough for a typical kernel, yet a short spin.
    static constexpr double kInitialMs = 0.25;

    void Observe(double oversleepMs);
    double Ms() const { return estimate_; }

  private:
    double recent_[kWindow] = {};
    int count_ = 0;
    int next_ = 0;
    double estimate_ = kInitialMs;
};

// One step of the frame wait, with `remainingMs` to the frame time when sleeps overshoot by `oversleepMs`.
struct FrameWaitStep {
    enum Kind { kWaitForMessages, kSleep, kSpin } kind;
    double ms;  // how long to wait or sleep
};
// Far from the frame time: wait for messages in whole milliseconds, up to kFrameWaitPreciseMs before the
// point where a sleep must end. Then one precise sleep that leaves the frame time ahead once it returns.
// Then spin what a sleep may overshoot.
FrameWaitStep PlanFrameWait(double remainingMs, double oversleepMs);

// Waits until the clock is past `frameTime` and returns the time read then, in the steps PlanFrameWait
// gives; every precise sleep's overshoot goes into `oversleep`. Messages are dispatched as they wake the
// wait and before every clock check that may end it.
double WaitForFrameTime(double frameTime, FrameWaitHooks& hooks, OversleepEstimate& oversleep);

// The hooks of this machine without a window: the monotonic clock and a real sleep with the finest timer
// slack; messages go to `dispatch`.
class SystemFrameWaitHooks : public FrameWaitHooks {
  public:
    explicit SystemFrameWaitHooks(void (*dispatch)(void*) = nullptr, void* context = nullptr)
        : dispatch_(dispatch), context_(context) {}
    double Now() override;
    void Sleep(double milliseconds) override;
    // A clock moved by hand is moved past the time instead: spinning on it would never end.
    void Spin(double time) override;
    void DispatchMessages() override {
        if (dispatch_) dispatch_(context_);
    }

  private:
    void (*dispatch_)(void*);
    void* context_;
};
