#include "path/path_commands.h"

#include <algorithm>
#include <cstdint>

#include "base/error_state.h"
#include "path/astar_planner.h"

int32_t gridPathExpansionsPerCell = kGridPathExpansionsPerCell;

namespace {

// The map's two extents as a grid, when its header describes storage it really has.
bool MapHeaderConsistent(const RtArray<RtNumber>& map) {
    if (map.size1 <= 0 || map.size2 <= 0) return true;  // no cell at all: every start is off the map
    return map.data != nullptr && map.stride2 == map.size1 &&
           int64_t{map.size1} * map.size2 <= int64_t{map.capacity};
}

}  // namespace

RtNumber FindGridPath(const RtArray<RtNumber>& map, RtArray<RtNumber>& path, RtNumber weight, RtNumber startX,
                      RtNumber startY, RtNumber goalX, RtNumber goalY) {
    if (!MapHeaderConsistent(map)) {
        RecordError(kErrorArgument);
        return 0;
    }
    SearchParameters parameters{};
    parameters.startX = TruncateToInt(startX);
    parameters.startY = TruncateToInt(startY);
    parameters.goalX = TruncateToInt(goalX);
    parameters.goalY = TruncateToInt(goalY);
    parameters.flags = kDiagonalCostsSqrt2;
    parameters.closedBits = 8;
    // Clamped before the conversion, so any weight fits a float; not-a-number stays so and is refused.
    parameters.weight = static_cast<float>(std::clamp(weight, 0.0, 1.0));
    parameters.mapWidth = map.size1;
    parameters.mapHeight = map.size2;
    parameters.mapData = map.data;

    AStarPlanner planner;
    switch (planner.Prepare(parameters)) {
        case PrepareResult::kReady:
            break;
        case PrepareResult::kNoSearch:
            return 0;
        case PrepareResult::kBadArgument:
            RecordError(kErrorArgument);
            return 0;
    }
    planner.SetExpansionLimit(int64_t{gridPathExpansionsPerCell} * map.size1 * map.size2);
    // A goal no path leads to gives 0 whatever the search does on the way, so the search is spared.
    if (!planner.GoalReachable() || !planner.BeginSearch() || !planner.RunSearch()) {
        planner.ResetSearch();
        if (planner.ExpansionLimitReached()) RecordError(kErrorArgument);
        return 0;
    }
    int32_t count = 0;
    for (const Node* node = planner.GoalNode(); node != nullptr; node = node->parent) ++count;
    DimArray(path, count, 2);
    int32_t row = count;
    for (const Node* node = planner.GoalNode(); node != nullptr; node = node->parent) {
        --row;
        ArrayElement(path, row, 0) = node->x;
        ArrayElement(path, row, 1) = node->y;
    }
    planner.ResetSearch();
    return count;
}
