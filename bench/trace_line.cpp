// The line hook's common path against an empty out-of-line call with the same arguments, in alternating
// rounds so both see the same machine load. The common path: no debugger, the block as the program starts
// (every statement takes the report path, which returns at the debugger test), the game's 35 globals and a
// routine's locals registered.
//   bench-trace_line [--calls N]   calls per round (default 2,000,000)
//   KORVANE_BENCH_QUICK=1          a brief run for CI
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "core/registry.h"
#include "core/trace_line.h"
#include "platform/debugger.h"

namespace {

constexpr int kRounds = 15;
constexpr int kQuickRounds = 3;
constexpr int kGlobals = 35;

[[gnu::noinline]] void EmptyHook(int32_t module, int32_t line, LocalRegistry* locals) {
    asm volatile("" : : "r"(module), "r"(line), "r"(locals) : "memory");
}

template <class Hook>
double NanosecondsPerCall(Hook hook, int calls, LocalRegistry* locals) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        // A brick scan runs its few statements over and over.
        hook(0, 100 + (i & 7), locals);
        asm volatile("" : : : "memory");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

int CallsPerRound(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--calls") == 0) return std::max(1, std::atoi(argv[i + 1]));
    }
    return Quick() ? 100'000 : 2'000'000;
}

}  // namespace

int main(int argc, char** argv) {
    const int calls = CallsPerRound(argc, argv);
    const int rounds = Quick() ? kQuickRounds : kRounds;

    static double globals[kGlobals];
    ResetTraceState();
    for (double& global : globals) globalRegistry.Add("global", kRegistryNumber, &global);
    routineDepth = 2;
    platform::korvaneDebuggerPresent = 0;
    LocalRegistry locals;
    double pa[7] = {};
    locals.Add("pa", kRegistryRecord, pa);

    std::vector<double> hookNs, emptyNs;
    for (int round = 0; round < rounds; ++round) {
        hookNs.push_back(NanosecondsPerCall(TraceLine, calls, &locals));
        emptyNs.push_back(NanosecondsPerCall(EmptyHook, calls, &locals));
    }
    const double hook = Median(hookNs), empty = Median(emptyNs);
    std::printf(
        "%d rounds of %d calls; median ns per call: line hook %.3f, empty call %.3f (target < 3 ns, < 5x)\n",
        rounds, calls, hook, empty);
    PrintFigure("trace_line_ns", hook, "ns", empty, 4);
    return 0;
}
