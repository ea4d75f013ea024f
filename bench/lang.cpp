// Language values against the standard library doing the same work, registered in alternating rounds so
// both sides see the same machine load:
//   concat_ns   "level" + a number as an RtString, against std::string + std::to_string
//   push_ns     ArrayPush of 50 seven-number records onto an empty array, per push, against
//               std::vector::push_back
//   random_ns   Random(360), against one cycle of a plain ISAAC generator
//   bench-lang [Google Benchmark flags]
//   KORVANE_BENCH_QUICK=1      a brief run for CI
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "figure_reporter.h"
#include "lang/random.h"
#include "lang/rt_array.h"
#include "lang/string_operators.h"

namespace {

constexpr int kRounds = 3;
constexpr int kPushes = 50;

struct Particle {
    RtNumber x, y, dx, dy, life, size, colour;
};

// Level numbers as the game builds them: whole numbers held in an RtNumber.
void ConcatRuntime(benchmark::State& state) {
    RtNumber level = 1;
    for (auto _ : state) {
        RtString name = Concat("level", level);
        benchmark::DoNotOptimize(name.CStr());
        level = level < 40 ? level + 1 : 1;
    }
}

// The same text with the standard library's cheapest route: the number as an int.
void ConcatBaseline(benchmark::State& state) {
    int level = 1;
    for (auto _ : state) {
        std::string name = std::string("level") + std::to_string(level);
        benchmark::DoNotOptimize(name.data());
        level = level < 40 ? level + 1 : 1;
    }
}

void PushRuntime(benchmark::State& state) {
    Particle particle{1, 2, 3, 4, 5, 6, 7};
    for (auto _ : state) {
        RtArray<Particle> particles;
        for (int i = 0; i < kPushes; ++i) {
            particle.x = i;
            ArrayPush(particles, particle);
        }
        benchmark::DoNotOptimize(particles.data);
    }
}

void PushBaseline(benchmark::State& state) {
    Particle particle{1, 2, 3, 4, 5, 6, 7};
    for (auto _ : state) {
        std::vector<Particle> particles;
        for (int i = 0; i < kPushes; ++i) {
            particle.x = i;
            particles.push_back(particle);
        }
        benchmark::DoNotOptimize(particles.data());
    }
}

void RandomRuntime(benchmark::State& state) {
    SeedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random(360));
}

// One generator cycle as usually written, with its own state.
struct PlainIsaac {
    uint32_t mem[256];
    uint32_t out[256];
    uint32_t a = 0, b = 0, c = 0;

    void Cycle() {
        b += ++c;
        for (int i = 0; i < 256; ++i) {
            const uint32_t x = mem[i];
            switch (i & 3) {
                case 0:
                    a ^= a << 13;
                    break;
                case 1:
                    a ^= a >> 6;
                    break;
                case 2:
                    a ^= a << 2;
                    break;
                default:
                    a ^= a >> 16;
                    break;
            }
            a += mem[(i + 128) & 255];
            const uint32_t y = mem[(x >> 2) & 255] + a + b;
            mem[i] = y;
            b = mem[(y >> 10) & 255] + x;
            out[i] = b;
        }
    }
};

void RandomBaseline(benchmark::State& state) {
    PlainIsaac isaac;
    for (uint32_t i = 0; i < 256; ++i) isaac.mem[i] = i * 0x9E3779B9u;
    for (auto _ : state) {
        isaac.Cycle();
        benchmark::DoNotOptimize(isaac.out[0] % 361u);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeBench(argc, argv)) return 1;

    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("concat_runtime", ConcatRuntime)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("concat_baseline", ConcatBaseline)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("push_runtime", PushRuntime)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("push_baseline", PushBaseline)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("random_runtime", RandomRuntime)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("random_baseline", RandomBaseline)->Unit(benchmark::kNanosecond);
    }
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    PrintFigure("concat_ns", reporter.Median("concat_runtime"), "ns", reporter.Median("concat_baseline"));
    PrintFigure("push_ns", reporter.Median("push_runtime") / kPushes, "ns",
                reporter.Median("push_baseline") / kPushes);
    PrintFigure("random_ns", reporter.Median("random_runtime"), "ns", reporter.Median("random_baseline"));
    return 0;
}
