#include "path/astar_planner.h"

#include <cstdlib>
#include <limits>

namespace {

// The float just above the nearest one to the square root of two.
constexpr float kDiagonalFactor = 1.4142137f;

}  // namespace

bool AStarPlanner::BeginSearch() {
    if (!Planner::BeginSearch()) return false;
    // Every search starts from an empty pool, so nothing of an earlier one can leak into it.
    Planner::ResetSearch();
    const SearchParameters& p = parameters_;
    const auto cell = static_cast<uint32_t>(p.startX + static_cast<int64_t>(p.startY) * p.mapWidth);
    Node* start = nodeFactory_.Create(p.startX, p.startY, cell);
    return start != nullptr && openList_.Insert(start, 0);
}

[[gnu::always_inline]] inline bool AStarPlanner::Visit(Node* from, int32_t x, int32_t y, uint32_t cell,
                                                       float stepFactor) {
    const float cost = nodeFactory_.Cells()[cell].cost;
    if (cost < 0) return true;
    const float newCost = from->g + cost * stepFactor;
    const auto h = static_cast<float>(std::abs(parameters_.goalX - x) + std::abs(parameters_.goalY - y));
    const float f = newCost + parameters_.weight * (h - newCost);
    Node* node = nodeFactory_.Find(cell);
    if (node == nullptr) {
        node = nodeFactory_.Create(x, y, cell);
        if (node == nullptr) return false;
        node->parent = from;
        node->g = newCost;
        return openList_.Insert(node, f);
    }
    if (!(newCost < node->g)) return true;
    node->parent = from;
    node->g = newCost;
    if (NodeHashTable::Contains(node)) {
        closedList_.Remove(node);
        return openList_.Insert(node, f);
    }
    openList_.Reinsert(node, f);
    return true;
}

bool AStarPlanner::RunSearch() {
    if (!ready_) return false;
    const SearchParameters& p = parameters_;
    const int32_t width = p.mapWidth;
    const int32_t height = p.mapHeight;
    const bool diagonal = (p.flags & kDiagonalStepsAllowed) != 0;
    const float diagonalFactor = (p.flags & kDiagonalCostsSqrt2) != 0 ? kDiagonalFactor : 1.0f;
    expansionLimitReached_ = false;
    const int64_t lastExpansion =
        expansionLimit_ > 0 ? expansionCount_ + expansionLimit_ : std::numeric_limits<int64_t>::max();
    while (!openList_.Empty()) {
        if (expansionCount_ == lastExpansion) {
            expansionLimitReached_ = true;
            return false;
        }
        Node* node = openList_.Back();
        openList_.PopBack();
        ++expansionCount_;
        const int32_t x = node->x;
        const int32_t y = node->y;
        if (x == p.goalX && y == p.goalY) {
            closedList_.Insert(node);
            goalNode_ = node;
            return true;
        }
        const auto w = static_cast<uint32_t>(width);
        const uint32_t cell = static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * w;
        const bool left = x > 0;
        const bool right = x + 1 < width;
        // Neighbours in a fixed order, row above first: equal priorities are settled by insertion order,
        // so the order decides which of several equal paths is found. A false Visit means the pool or the
        // open list ran out of room, which only sizes set below one entry per cell allow: the search cannot
        // go on soundly.
        if (y > 0) {
            if (diagonal && left && !Visit(node, x - 1, y - 1, cell - w - 1, diagonalFactor)) return false;
            if (!Visit(node, x, y - 1, cell - w, 1.0f)) return false;
            if (diagonal && right && !Visit(node, x + 1, y - 1, cell - w + 1, diagonalFactor)) return false;
        }
        if (right && !Visit(node, x + 1, y, cell + 1, 1.0f)) return false;
        if (left && !Visit(node, x - 1, y, cell - 1, 1.0f)) return false;
        if (y + 1 < height) {
            if (diagonal && left && !Visit(node, x - 1, y + 1, cell + w - 1, diagonalFactor)) return false;
            if (!Visit(node, x, y + 1, cell + w, 1.0f)) return false;
            if (diagonal && right && !Visit(node, x + 1, y + 1, cell + w + 1, diagonalFactor)) return false;
        }
        closedList_.Insert(node);
    }
    return false;
}
