// Best-first grid search: f = g + weight * (h - g) with h the Manhattan distance to the goal, so weight 0
// searches by cost alone, 0.5 orders the nodes as plain A* does and 1 follows the distance alone.
#pragma once

#include "path/planner.h"

class AStarPlanner : public Planner {
  public:
    // Gives every node back and puts the start node alone on the open list.
    bool BeginSearch() override;
    bool RunSearch() override;

  private:
    // Offers cell (x, y) the path through `from`, whose last step costs the cell's cost times stepFactor.
    // False when the pool or the open list has no room left.
    bool Visit(Node* from, int32_t x, int32_t y, uint32_t cell, float stepFactor);
};
