// The monotonic clock and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// The high-resolution counter: ticks of CounterFrequency() per second. Always present here.
uint64_t ReadCounter();
uint64_t CounterFrequency();

// Whole milliseconds since an arbitrary start, wrapping like a 32-bit tick count.
uint32_t TickCountMs();

// Milliseconds as a fractional number, from the high-resolution counter.
double NowMs();

void SleepMs(int milliseconds);
// Sleeps a fraction of a millisecond or more; used by the frame wait.
void SleepMicroseconds(int64_t microseconds);
// Lets the calling thread's sleeps end as close to their time as the kernel allows, instead of up to the
// default timer slack (50 microseconds) late. Cheap to call again.
void UseFineTimerSlack();

// CPU time this process has used, in milliseconds (for benchmarks).
double ProcessCpuTimeMs();

// A clock moved by hand, for tests of code that reads the time and sleeps. While one exists every read of
// the counter gives its time and every sleep moves it on by the time asked instead of waiting, so such
// code runs at once and gives the same result on every run. One at a time; the real clock is back when it
// is destroyed.
class ManualClock {
  public:
    explicit ManualClock(double startMs = 1'000'000.0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double milliseconds);
    double Ms() const;
};

// With a manual clock in use, moves it on by `milliseconds` and answers true: the caller's wait is over.
// With the real clock, answers false and the caller waits as usual.
bool PassManualTime(double milliseconds);

}  // namespace platform
