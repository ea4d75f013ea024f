// One visited cell of a grid search.
#pragma once

#include <cstdint>

// Where a node is: a position (0 or more) in the open list, or one of these.
enum NodeSlot : int32_t {
    kNoSlot = -1,      // in neither list: fresh, or taken out for expansion
    kClosedSlot = -2,  // in the closed list
};

// Its priority f lives in the open list's key, the only place that orders by it. A large search touches
// one node per cell it reaches, so every byte here counts.
struct Node {
    Node* parent;      // the node this one was reached from; null for the start node
    int32_t x;         // cell column (first index of the map)
    int32_t y;         // cell row (second index of the map)
    float g;           // cost of the path from the start
    int32_t openSlot;  // see NodeSlot
};
static_assert(sizeof(Node) == sizeof(Node*) + 16);
