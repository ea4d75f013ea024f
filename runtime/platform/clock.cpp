#include "platform/clock.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>

namespace platform {

namespace {
constexpr uint64_t kNanosPerSecond = 1'000'000'000ull;

// The time of the manual clock in nanoseconds while one exists, else kRealClock. Threads other than the
// test's (audio, video read-ahead) may read it, hence atomic.
constexpr uint64_t kRealClock = ~0ull;
std::atomic<uint64_t> manualNanos{kRealClock};

uint64_t ToNanos(double milliseconds) {
    return milliseconds > 0 ? static_cast<uint64_t>(std::llround(milliseconds * 1e6)) : 0;
}

uint64_t ReadNanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * kNanosPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}
}  // namespace

uint64_t ReadCounter() {
    const uint64_t manual = manualNanos.load(std::memory_order_relaxed);
    return manual != kRealClock ? manual : ReadNanoseconds(CLOCK_MONOTONIC);
}

uint64_t CounterFrequency() { return kNanosPerSecond; }

uint32_t TickCountMs() { return static_cast<uint32_t>(ReadCounter() / 1'000'000ull); }

double NowMs() { return static_cast<double>(ReadCounter()) * 1000.0 / static_cast<double>(kNanosPerSecond); }

void SleepMicroseconds(int64_t microseconds) {
    if (microseconds <= 0) return;
    if (PassManualTime(static_cast<double>(microseconds) / 1000.0)) return;
    timespec request{static_cast<time_t>(microseconds / 1'000'000),
                     static_cast<long>(microseconds % 1'000'000) * 1000};
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

void UseFineTimerSlack() {
    // The slack belongs to the thread; one call per thread is enough.
    thread_local bool done = false;
    if (done) return;
    done = true;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

void SleepMs(int milliseconds) { SleepMicroseconds(static_cast<int64_t>(milliseconds) * 1000); }

double ProcessCpuTimeMs() { return static_cast<double>(ReadNanoseconds(CLOCK_PROCESS_CPUTIME_ID)) / 1e6; }

bool PassManualTime(double milliseconds) {
    if (manualNanos.load(std::memory_order_relaxed) == kRealClock) return false;
    // A wait shorter than the clock's nanosecond still moves it, or a waiter that sleeps until a time a
    // sliver ahead would sleep for ever.
    manualNanos.fetch_add(std::max<uint64_t>(ToNanos(milliseconds), milliseconds > 0 ? 1 : 0));
    return true;
}

ManualClock::ManualClock(double startMs) { manualNanos.store(ToNanos(startMs)); }

ManualClock::~ManualClock() { manualNanos.store(kRealClock); }

void ManualClock::Advance(double milliseconds) { manualNanos.fetch_add(ToNanos(milliseconds)); }

double ManualClock::Ms() const { return static_cast<double>(manualNanos.load()) / 1e6; }

}  // namespace platform
