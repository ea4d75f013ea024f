// A level load through the line file cache against reading the same file once with std::ifstream, in
// alternating rounds so both see the same machine load:
//   level_load_us   720 ReadDataLineNumber calls over a 240-line level file (three reads of every line),
//                   the first of them loading the file; against opening it with std::ifstream, parsing
//                   every line with std::getline and strtod, and looking the 720 values up.
// Two files of the same text take turns, so every load is a load from disk (the page cache).
//   bench-line_files            KORVANE_BENCH_QUICK=1 for a brief run for CI
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "files/data_line_commands.h"
#include "files/line_file_cache.h"

namespace {

constexpr int kLevelLines = 240;  // 80 bricks of x, y and colour
constexpr int kReads = 720;

struct Figure {
    double value;
    double baseline;
};

std::string LevelText() {
    std::string text;
    for (int brick = 0; brick < kLevelLines / 3; ++brick) {
        text += std::to_string(32 + 16 * (brick % 30)) + "\r\n";
        text += std::to_string(32 + 16 * (brick / 30)) + "\r\n";
        text += std::to_string(1 + brick % 5) + "\r\n";
    }
    return text;
}

template <class Load>
double MicrosecondsPerLoad(Load load, int loads) {
    double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < loads; ++i) sum += load(i & 1);
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    if (sum < 0) std::puts("");  // keeps the loads from being optimised away
    return elapsed.count() / loads;
}

Figure LevelLoadFigure() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvane-bench-line-files-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder);
    const std::string text = LevelText();
    const std::string paths[2] = {(folder / "level1").string(), (folder / "level2").string()};
    for (const std::string& path : paths) std::ofstream(path, std::ios::binary) << text;
    const RtString names[2] = {paths[0].c_str(), paths[1].c_str()};

    auto runtime = [&](int file) {
        double sum = 0;
        for (int read = 0; read < kReads; ++read) {
            RtNumber value = 0;
            ReadDataLineNumber(names[file], read % kLevelLines, value);
            sum += value;
        }
        return sum;
    };
    auto baseline = [&](int file) {
        std::ifstream in(paths[file], std::ios::binary);
        std::vector<double> values;
        std::string line;
        while (std::getline(in, line)) values.push_back(std::strtod(line.c_str(), nullptr));
        double sum = 0;
        for (int read = 0; read < kReads; ++read) sum += values[read % values.size()];
        return sum;
    };

    const int rounds = Quick() ? 3 : 15;
    const int loads = Quick() ? 50 : 2000;
    std::vector<double> runtimeUs, baselineUs;
    for (int round = 0; round < rounds; ++round) {
        runtimeUs.push_back(MicrosecondsPerLoad(runtime, loads));
        baselineUs.push_back(MicrosecondsPerLoad(baseline, loads));
    }
    SelectLineFile(nullptr);
    std::filesystem::remove_all(folder);
    return {Median(runtimeUs), Median(baselineUs)};
}

}  // namespace

int main() {
    const Figure load = LevelLoadFigure();
    std::printf("median us per level load: line file cache %.3f, std::ifstream %.3f (target within 2x)\n",
                load.value, load.baseline);
    PrintFigure("level_load_us", load.value, "us", load.baseline);
    return 0;
}
