// Frame pacing: the runtime's frame wait (waits for messages, sleeps, then spins what a sleep may overshoot)
// against a pure busy-wait and, for reference, millisecond polling sleeps, at 60 frames per second, in
// alternating blocks so all see the same machine load. There is no window here, so no message comes and
// the waits for messages are plain sleeps, as they are for a window that nothing happens to. Measures how
// late each wait leaves after the frame time and how much CPU time it burns per frame.
//   bench-frame_pacing [--frames N]      N paced frames of each kind (default 600)
//   KORVANE_BENCH_QUICK=1                a brief run for CI
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gfx2d/frame_pacing.h"
#include "platform/clock.h"

namespace {

constexpr double kPeriod = 1000.0 / 60.0;
constexpr int kBlockFrames = 30;

struct Samples {
    std::vector<double> lateMs;
    std::vector<double> cpuMs;
};

double BusyWait(double frameTime) {
    double now = platform::NowMs();
    while (now <= frameTime) now = platform::NowMs();
    return now;
}

// Millisecond sleeps that poll for messages, never spinning: what the wake-ups of a polling wait cost on
// this machine. Late by up to a sleep's overshoot.
double SleepOnlyWait(double frameTime) {
    constexpr double kPollMs = 1.0;
    SystemFrameWaitHooks hooks;
    double now = hooks.Now();
    while (now <= frameTime) {
        hooks.Sleep(std::min(kPollMs, frameTime - now));
        now = hooks.Now();
    }
    return now;
}

double RuntimeWait(double frameTime) {
    static OversleepEstimate oversleep;
    SystemFrameWaitHooks hooks;
    return WaitForFrameTime(frameTime, hooks, oversleep);
}

void RunBlock(double (*wait)(double), int frames, Samples& samples) {
    double next = platform::NowMs() + kPeriod;
    for (int i = 0; i < frames; ++i) {
        const double cpuBefore = platform::ProcessCpuTimeMs();
        const double now = wait(next);
        samples.cpuMs.push_back(platform::ProcessCpuTimeMs() - cpuBefore);
        samples.lateMs.push_back(now - next);
        next = AdvanceFrameTime(next, kPeriod, now);
    }
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * (values.size() - 1) + 0.5));
    return values[index];
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

void PrintStats(const char* name, const Samples& s) {
    std::printf(
        "%-10s late ms: median %.4f  p90 %.4f  p99 %.4f  max %.4f   cpu ms/frame: median %.4f  mean %.4f  "
        "max %.4f\n",
        name, Percentile(s.lateMs, 0.5), Percentile(s.lateMs, 0.9), Percentile(s.lateMs, 0.99),
        Percentile(s.lateMs, 1.0), Percentile(s.cpuMs, 0.5), Mean(s.cpuMs), Percentile(s.cpuMs, 1.0));
}

int FramesToRun(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) return std::max(1, std::atoi(argv[i + 1]));
    }
    const char* quick = std::getenv("KORVANE_BENCH_QUICK");
    return quick && *quick && std::strcmp(quick, "0") != 0 ? kBlockFrames : 600;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = FramesToRun(argc, argv);
    Samples runtime, busy, sleepOnly;
    for (int done = 0; done < frames; done += kBlockFrames) {
        const int block = std::min(kBlockFrames, frames - done);
        RunBlock(RuntimeWait, block, runtime);
        RunBlock(BusyWait, block, busy);
        RunBlock(SleepOnlyWait, block, sleepOnly);
    }
    std::printf("%d frames of each wait at 60 fps, alternating blocks of %d\n", frames, kBlockFrames);
    PrintStats("runtime", runtime);
    PrintStats("busy-wait", busy);
    PrintStats("sleep-only", sleepOnly);
    const double lateMedian = Percentile(runtime.lateMs, 0.5), busyLateMedian = Percentile(busy.lateMs, 0.5);
    const double cpu = Mean(runtime.cpuMs), busyCpu = Mean(busy.cpuMs);
    std::printf("median lateness difference %.4f ms (target <= 0.05); cpu share %.1f%% (target <= 3%%)\n",
                lateMedian - busyLateMedian, 100.0 * cpu / busyCpu);
    std::printf("millisecond polling sleeps: cpu share %.1f%%\n", 100.0 * Mean(sleepOnly.cpuMs) / busyCpu);
    PrintFigure("pacing_late_median_ms", lateMedian, "ms", busyLateMedian, 6);
    PrintFigure("pacing_late_p99_ms", Percentile(runtime.lateMs, 0.99), "ms", Percentile(busy.lateMs, 0.99),
                6);
    PrintFigure("pacing_cpu_ms_per_frame", cpu, "ms", busyCpu, 6);
    return 0;
}
