/*
 * Turns the caller's map into the factory's cost grid and sizes the pool and the open list for a
 * search. Prepare must return kReady before BeginSearch, ResetSearch or GoalReachable do anything,
 * since each checks ready_. Enterable costs are scaled by the largest one, and GoalReachable is a
 * flood fill run before the search that answers true whenever it cannot tell.
 */
#include "path/planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// With values 3 and 6 the largest is 6, so they cost 3/6+1 = 1.5 and 6/6+1 = 2; values of 0 or
// less are blocked. A NaN anywhere refuses the whole map, and a map with no positive value gives
// kNoSearch.
PrepareResult BuildCostGrid(const RtNumber* map, int32_t cellCount, GridCell* grid) {
    float largest = 0;
    for (int32_t i = 0; i < cellCount; ++i) {
        const RtNumber value = map[i];
        if (std::isnan(value)) return PrepareResult::kBadArgument;
        if (!(value > 0)) {  // also -infinity, which a float could not take
            grid[i].cost = kBlockedCost;
            continue;
        }
        // A float cannot hold it: refused rather than letting one cell's infinity flatten every other cost.
        if (value > std::numeric_limits<float>::max()) return PrepareResult::kBadArgument;
        const float cost = static_cast<float>(value);
        // Positive values too small for a float count as 0 after the conversion, like the others at 0.
        grid[i].cost = cost > 0 ? cost : kBlockedCost;
        if (cost > largest) largest = cost;
    }
    if (largest == 0) return PrepareResult::kNoSearch;
    for (int32_t i = 0; i < cellCount; ++i) {
        if (grid[i].cost > 0) grid[i].cost = grid[i].cost / largest + 1.0f;
    }
    return PrepareResult::kReady;
}

// A pool or list size of 0 means one entry per cell; more than that is never needed.
int32_t EntriesFor(int32_t requested, int32_t cellCount) {
    return requested == 0 || requested > cellCount ? cellCount : requested;
}

}  // namespace

PrepareResult Planner::Prepare(const SearchParameters& parameters) {
    // Cleared first, so that any early return leaves the planner unready and without a goal node
    // from an earlier search.
    ready_ = false;
    goalNode_ = nullptr;
    parameters_ = parameters;
    SearchParameters& p = parameters_;
    if (p.mapWidth <= 0 || p.mapHeight <= 0 || p.startX < 0 || p.startX >= p.mapWidth || p.startY < 0 ||
        p.startY >= p.mapHeight || p.goalX < 0 || p.goalX >= p.mapWidth || p.goalY < 0 ||
        p.goalY >= p.mapHeight || (p.startX == p.goalX && p.startY == p.goalY)) {
        return PrepareResult::kNoSearch;
    }
    const int64_t cells = int64_t{p.mapWidth} * p.mapHeight;
    // The cell count must fit the factory's 32-bit cell indices; negative sizes are errors, while
    // 0 means one entry per cell.
    if (cells > std::numeric_limits<int32_t>::max() || p.mapData == nullptr || std::isnan(p.weight) ||
        p.nodePoolSize < 0 || p.openCapacity < 0) {
        return PrepareResult::kBadArgument;
    }
    const auto cellCount = static_cast<int32_t>(cells);
    if (!nodeFactory_.Allocate(EntriesFor(p.nodePoolSize, cellCount), p.mapWidth, p.mapHeight) ||
        !openList_.Allocate(EntriesFor(p.openCapacity, cellCount))) {
        return PrepareResult::kBadArgument;
    }
    const PrepareResult grid = BuildCostGrid(p.mapData, cellCount, nodeFactory_.Cells());
    if (grid != PrepareResult::kReady) return grid;
    // The map is not kept: the grid holds all a search needs.
    p.mapData = nullptr;
    // Brought into 0..1 here whatever the caller passed; NaN was already refused above.
    p.weight = std::clamp(p.weight, 0.0f, 1.0f);
    // A freshly allocated pool has no nodes and so no marks: only the closed list's count needs
    // forgetting.
    closedList_.Clear();
    ready_ = true;
    return PrepareResult::kReady;
}

bool Planner::BeginSearch() { return ready_; }

void Planner::ResetSearch() {
    if (!ready_) return;
    openList_.Clear();
    closedList_.Clear();
    nodeFactory_.Reset();
    goalNode_ = nullptr;
}

bool Planner::GoalReachable() const {
    if (!ready_) return false;
    const SearchParameters& p = parameters_;
    const int32_t width = p.mapWidth;
    const int64_t cellCount = int64_t{width} * p.mapHeight;
    const GridCell* cells = nodeFactory_.Cells();
    const int64_t goal = p.goalX + int64_t{p.goalY} * width;
    // A blocked goal can never be entered, so no path can end there.
    if (cells[goal].cost < 0) return false;
    const bool diagonal = (p.flags & kDiagonalStepsAllowed) != 0;
    std::unique_ptr<bool[]> seen(new (std::nothrow) bool[static_cast<std::size_t>(cellCount)]());
    // Without room for the marks the fill cannot decide, so the search is left to settle it.
    if (seen == nullptr) return true;
    try {
        // The start is left whatever its own cost, as the search leaves it.
        std::vector<int64_t> pending{p.startX + int64_t{p.startY} * width};
        seen[pending.back()] = true;
        while (!pending.empty()) {
            const int64_t cell = pending.back();
            pending.pop_back();
            // Depth-first order is enough: only whether the goal is reached matters, not the way
            // taken.
            if (cell == goal) return true;
            const auto x = static_cast<int32_t>(cell % width);
            const auto y = static_cast<int32_t>(cell / width);
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    // Diagonal neighbours count only when the flags allow diagonal steps, matching
                    // the steps the search takes.
                    if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && !diagonal)) continue;
                    if (x + dx < 0 || x + dx >= width || y + dy < 0 || y + dy >= p.mapHeight) continue;
                    const int64_t next = cell + dx + int64_t{dy} * width;
                    if (seen[next] || cells[next].cost < 0) continue;
                    seen[next] = true;
                    pending.push_back(next);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the pending cells: treated as reachable, leaving the answer to the
        // search.
        return true;
    }
    return false;
}
