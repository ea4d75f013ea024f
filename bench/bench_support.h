// Helpers the benchmark programs share.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// KORVANE_BENCH_QUICK set and not "0": a brief run, as CI does.
inline bool Quick() {
    const char* quick = std::getenv("KORVANE_BENCH_QUICK");
    return quick && *quick && std::strcmp(quick, "0") != 0;
}
