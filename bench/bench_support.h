// Helpers the benchmark programs share.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// CPU time of the calling thread, so that other programs on the machine do not count.
inline double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// KORVANE_BENCH_QUICK set and not "0": a brief run, as CI does.
inline bool Quick() {
    const char* quick = std::getenv("KORVANE_BENCH_QUICK");
    return quick && *quick && std::strcmp(quick, "0") != 0;
}

// The line each benchmark program ends with, one per figure; `digits` after the point.
inline void PrintFigure(const char* name, double value, const char* unit, double baseline, int digits = 3) {
    const double ratio = baseline != 0 ? value / baseline : 0;
    std::printf("figure %s %.*f %s baseline %.*f ratio %.4f\n", name, digits, value, unit, digits, baseline,
                ratio);
}
