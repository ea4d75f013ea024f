// A second grid planner written straight from the search's description, sharing no code with the
// runtime's: the open list a sorted ring buffer with binary-search insertion and a linear search from the
// back, the closed list a 256-bucket hash table chained through the nodes, nodes from a plain pool.
// Slow, and only for checking the runtime's planner expansion by expansion.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace reference {

struct Query {
    int width = 0;
    int height = 0;
    std::vector<double> map;  // element (x, y) at x + y * width
    float weight = 0.5f;      // already within 0..1
    int startX = 0, startY = 0, goalX = 0, goalY = 0;
    bool diagonalSteps = false;
    bool diagonalCostsSqrt2 = true;
};

struct Outcome {
    bool found = false;
    std::vector<std::pair<int, int>> path;  // start first
    float goalCost = 0;
    int64_t expansions = 0;
};

Outcome Search(const Query& query);

}  // namespace reference
