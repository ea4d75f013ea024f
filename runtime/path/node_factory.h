// The node pool of a grid search: storage for every node taken out once, before the search, and the grid
// of cells with each cell's cost and node, so a cell never gets a second node. Cost and node sit side by
// side because a search reads both for every neighbour it looks at.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "path/node.h"

struct GridCell {
    float cost;     // of entering the cell: above 1 and at most 2, or negative for blocked
    uint32_t node;  // 1 + the pool index of the cell's node; 0 for none
};

class NodeFactory {
  public:
    // Room for poolSize nodes over a grid of width x height cells (at most 2^31 - 1), none with a node
    // yet and each costing 0 until set. False when the storage cannot be had.
    bool Allocate(int32_t poolSize, int32_t width, int32_t height);

    GridCell* Cells() const { return cells_.get(); }

    // The node of a cell, or null when the cell has none.
    Node* Find(uint32_t cell) const {
        const uint32_t index = cells_[cell].node;
        return index != 0 ? &nodes_[index - 1] : nullptr;
    }

    // A fresh node for a cell that has none: no parent, in neither list. Null when the pool is used up.
    Node* Create(int32_t x, int32_t y, uint32_t cell) {
        if (used_ == capacity_) return nullptr;
        Node* node = &nodes_[used_++];
        node->parent = nullptr;
        node->x = x;
        node->y = y;
        node->g = 0;
        node->openSlot = kNoSlot;
        cells_[cell].node = static_cast<uint32_t>(used_);
        return node;
    }

    // Gives every node back; cells lose their nodes.
    void Reset();

    int32_t Used() const { return used_; }

  private:
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };

    // Nodes are written before they are read, so the pool is left uninitialised: a large grid only costs
    // the pages a search touches.
    std::unique_ptr<Node[]> nodes_;
    // Zeroed memory from calloc.
    std::unique_ptr<GridCell[], FreeDeleter> cells_;
    int32_t width_ = 0;
    int32_t capacity_ = 0;
    int32_t used_ = 0;
};
