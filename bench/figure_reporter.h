// What the Google Benchmark programs share: the brief CI run, the median per benchmark name over the
// rounds, and the figure line each program ends with.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

// Initialises the library with the program's arguments, each benchmark running only briefly in a quick
// run. False on arguments it does not know (already reported).
inline bool InitializeBench(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string quickTime = "--benchmark_min_time=0.01";
    if (Quick()) args.push_back(quickTime.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Collects the time per iteration of every run by name, passing everything on to the console.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text, so the figure lines printed afterwards start their lines.
    FigureReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median over the rounds, in the benchmark's time unit per iteration.
    double Median(const std::string& name) const {
        auto found = times_.find(name);
        if (found == times_.end() || found->second.empty()) return 0;
        return ::Median(found->second);
    }

  private:
    std::map<std::string, std::vector<double>> times_;
};
