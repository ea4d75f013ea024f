// The path-finding command of the game language.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "lang/rt_array.h"

// How many nodes a search may expand, per cell of the map, before it gives up. With a weight up to 0.5 no
// cell is expanded twice; above it cheaper paths found late make cells be expanded again, which on a large
// map with a long detour grows without a useful bound. Tests lower it.
constexpr int32_t kGridPathExpansionsPerCell = 64;
extern int32_t gridPathExpansionsPerCell;

// Finds a cheapest path of orthogonal steps from (startX, startY) to (goalX, goalY) over the cost map:
// element (x, y) of the two-dimensional map is the cost of entering that cell, and a value of 0 or less
// blocks it. Costs are scaled to above 1 and at most 2, the largest map value costing 2. weight (clamped
// to 0..1) moves the search from cost alone (0) through plain A* (0.5) to the distance alone (1).
// On success `path` becomes n x 2, row i holding the x and y of the i-th cell from the start, and the
// result is n (both ends included). Otherwise the result is 0 and `path` is left as it was: start or goal
// off the map, start equal to goal, nothing enterable, no path; and, recording error 7, a map cost that
// is not a number or past a float's range, a weight that is not a number, a malformed map array,
// storage that cannot be had, or a search that would pass its bound of expansions.
RtNumber FindGridPath(const RtArray<RtNumber>& map, RtArray<RtNumber>& path, RtNumber weight, RtNumber startX,
                      RtNumber startY, RtNumber goalX, RtNumber goalY);
