// Grid path finding against a textbook A* doing the same work, registered in alternating rounds so both
// sides see the same machine load:
//   path_256_ms    FindGridPath over two 256 x 256 maps (random costs with scattered blocks; rooms with
//                  walls and doors), weight 0.5, corner to corner
//   path_1024_ms   the same over 1024 x 1024 maps
// The baseline scales the costs the same way, searches with the same priority (f = g + 0.5 (h - g)) over
// a binary heap with lazy deletion, and writes the same path array.
//   bench-path [Google Benchmark flags]
//   KORVANE_BENCH_QUICK=1      a brief run for CI, over the 256 x 256 maps only: the large ones take
//                              seconds per search in a sanitizer build
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "figure_reporter.h"
#include "lang/rt_array.h"
#include "path/path_commands.h"

namespace {

constexpr int kRounds = 5;
constexpr double kWeight = 0.5;

struct Scene {
    RtArray<RtNumber> map;
    int size = 0;
};

// Real costs from 1 to 10, a fifth of the cells blocked; or rooms of 16 x 16 cells whose walls have a
// door of two cells at a random place on each side, so the search floods room after room and the open
// list grows long.
void MakeScene(Scene& scene, int size, bool rooms, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    scene.size = size;
    DimArray(scene.map, size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double cost = 1 + 9 * unit(random);
            if (!rooms && unit(random) < 0.2) cost = 0;
            if (rooms && (x % 16 == 15 || y % 16 == 15)) cost = 0;
            ArrayElement(scene.map, x, y) = cost;
        }
    }
    if (rooms) {
        for (int top = 0; top < size; top += 16) {
            for (int left = 0; left < size; left += 16) {
                const int along = std::uniform_int_distribution<int>(0, 13)(random);
                if (left + 15 < size) {
                    ArrayElement(scene.map, left + 15, top + along) = 1 + 9 * unit(random);
                    ArrayElement(scene.map, left + 15, top + along + 1) = 1 + 9 * unit(random);
                }
                if (top + 15 < size) {
                    ArrayElement(scene.map, left + along, top + 15) = 1 + 9 * unit(random);
                    ArrayElement(scene.map, left + along + 1, top + 15) = 1 + 9 * unit(random);
                }
            }
        }
    }
    ArrayElement(scene.map, 0, 0) = 1;
    ArrayElement(scene.map, size - 2, size - 2) = 1;
}

struct Scenes {
    Scene small[2];
    Scene large[2];
    Scenes() {
        MakeScene(small[0], 256, false, 1);
        MakeScene(small[1], 256, true, 2);
        if (Quick()) return;
        MakeScene(large[0], 1024, false, 3);
        MakeScene(large[1], 1024, true, 4);
    }
};

const Scenes& AllScenes() {
    static const Scenes scenes;
    return scenes;
}

// A* as usually written: costs scaled as the runtime scales them, g per cell, a heap of (f, cell) pairs
// where an improved cell is pushed again and stale entries are skipped when they come up.
RtNumber TextbookPath(const RtArray<RtNumber>& map, RtArray<RtNumber>& path, double weightArgument,
                      int startX, int startY, int goalX, int goalY) {
    const int width = map.size1;
    const int height = map.size2;
    const int cells = width * height;
    std::vector<float> cost(cells);
    float largest = 0;
    for (int i = 0; i < cells; ++i) {
        const auto c = static_cast<float>(map.data[i]);
        cost[i] = c > 0 ? c : -1;
        largest = std::max(largest, c);
    }
    if (largest <= 0) return 0;
    for (float& c : cost) {
        if (c > 0) c = c / largest + 1;
    }
    const auto weight = static_cast<float>(weightArgument);
    std::vector<float> g(cells, std::numeric_limits<float>::infinity());
    std::vector<int32_t> parent(cells, -1);
    std::vector<uint8_t> closed(cells, 0);
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int start = startX + startY * width;
    const int goal = goalX + goalY * width;
    g[start] = 0;
    open.emplace(0.0f, start);
    bool found = false;
    while (!open.empty()) {
        const int cell = open.top().second;
        open.pop();
        if (closed[cell]) continue;
        closed[cell] = 1;
        if (cell == goal) {
            found = true;
            break;
        }
        const int x = cell % width;
        const int y = cell / width;
        const int neighbours[4][2] = {{x, y - 1}, {x + 1, y}, {x - 1, y}, {x, y + 1}};
        for (const auto& [nx, ny] : neighbours) {
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            const int next = nx + ny * width;
            if (cost[next] < 0 || closed[next]) continue;
            const float newCost = g[cell] + cost[next];
            if (newCost < g[next]) {
                g[next] = newCost;
                parent[next] = cell;
                const auto h = static_cast<float>(std::abs(goalX - nx) + std::abs(goalY - ny));
                open.emplace(newCost + weight * (h - newCost), next);
            }
        }
    }
    if (!found) return 0;
    int count = 0;
    for (int cell = goal; cell != -1; cell = parent[cell]) ++count;
    DimArray(path, count, 2);
    int row = count;
    for (int cell = goal; cell != -1; cell = parent[cell]) {
        --row;
        ArrayElement(path, row, 0) = cell % width;
        ArrayElement(path, row, 1) = cell / width;
    }
    return count;
}

using PathFunction = RtNumber (*)(const RtArray<RtNumber>&, RtArray<RtNumber>&, double, int, int, int, int);

RtNumber RuntimePath(const RtArray<RtNumber>& map, RtArray<RtNumber>& path, double weight, int startX,
                     int startY, int goalX, int goalY) {
    return FindGridPath(map, path, weight, startX, startY, goalX, goalY);
}

void RunScenes(benchmark::State& state, const Scene (&scenes)[2], PathFunction find) {
    RtArray<RtNumber> path;
    for (auto _ : state) {
        for (const Scene& scene : scenes) {
            const RtNumber n = find(scene.map, path, kWeight, 0, 0, scene.size - 2, scene.size - 2);
            if (n == 0) state.SkipWithError("no path");
            benchmark::DoNotOptimize(path.data);
        }
    }
}

void Small(benchmark::State& state) { RunScenes(state, AllScenes().small, RuntimePath); }
void SmallBaseline(benchmark::State& state) { RunScenes(state, AllScenes().small, TextbookPath); }
void Large(benchmark::State& state) { RunScenes(state, AllScenes().large, RuntimePath); }
void LargeBaseline(benchmark::State& state) { RunScenes(state, AllScenes().large, TextbookPath); }

// Both searches must find paths of the same cost, or the times compare different work.
double PathCost(const Scene& scene, const RtArray<RtNumber>& path, int n) {
    double largest = 0;
    for (int i = 0; i < scene.size * scene.size; ++i) largest = std::max(largest, scene.map.data[i]);
    double total = 0;
    for (int i = 1; i < n; ++i) {
        const auto x = static_cast<int>(ArrayElement(path, i, 0));
        const auto y = static_cast<int>(ArrayElement(path, i, 1));
        total += ArrayElement(scene.map, x, y) / largest + 1;
    }
    return total;
}

bool SameCosts() {
    for (const Scene* scenes : {AllScenes().small, AllScenes().large}) {
        if (scenes[0].size == 0) continue;  // not made in a quick run
        for (int k = 0; k < 2; ++k) {
            const Scene& scene = scenes[k];
            RtArray<RtNumber> a;
            RtArray<RtNumber> b;
            const int goal = scene.size - 2;
            const auto na = static_cast<int>(FindGridPath(scene.map, a, kWeight, 0, 0, goal, goal));
            const auto nb = static_cast<int>(TextbookPath(scene.map, b, kWeight, 0, 0, goal, goal));
            const double ca = PathCost(scene, a, na);
            const double cb = PathCost(scene, b, nb);
            std::printf("map %d (%s): %d cells, cost %.4f; baseline %d cells, cost %.4f\n", scene.size,
                        k == 0 ? "random" : "rooms", na, ca, nb, cb);
            if (na == 0 || std::fabs(ca - cb) > 1e-3 * cb) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!InitializeBench(argc, argv)) return 1;
    if (!SameCosts()) {
        std::printf("the two searches disagree\n");
        return 1;
    }

    for (int round = 0; round < (Quick() ? 1 : kRounds); ++round) {
        benchmark::RegisterBenchmark("path_256", Small)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("path_256_baseline", SmallBaseline)->Unit(benchmark::kMillisecond);
        if (Quick()) continue;
        benchmark::RegisterBenchmark("path_1024", Large)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("path_1024_baseline", LargeBaseline)->Unit(benchmark::kMillisecond);
    }
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    PrintFigure("path_256_ms", reporter.Median("path_256"), "ms", reporter.Median("path_256_baseline"));
    if (!Quick()) {
        PrintFigure("path_1024_ms", reporter.Median("path_1024"), "ms", reporter.Median("path_1024_baseline"));
    }
    return 0;
}
