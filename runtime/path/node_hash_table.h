// The closed list of a grid search. Its nodes come from a pool with one node per cell, found through the
// factory's cells, so membership is a mark on the node itself rather than a bucket chain.
#pragma once

#include <cstdint>

#include "path/node.h"

class NodeHashTable {
  public:
    static bool Contains(const Node* node) { return node->openSlot == kClosedSlot; }

    // Adds a node that is in neither list; refused (false) for a node already in this one.
    bool Insert(Node* node) {
        if (Contains(node)) return false;
        node->openSlot = kClosedSlot;
        ++size_;
        return true;
    }

    void Remove(Node* node) {
        if (!Contains(node)) return;
        node->openSlot = kNoSlot;
        --size_;
    }

    int32_t Size() const { return size_; }

    // Forgets the count; the marks go with the nodes when the pool is reset.
    void Clear() { size_ = 0; }

  private:
    int32_t size_ = 0;
};
