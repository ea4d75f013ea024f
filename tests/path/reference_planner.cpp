/*
 * Runs a weighted best-first search over a grid of cell costs and reports whether the goal was
 * reached, the path, its cost and how many nodes were popped. Search turns the map into step
 * costs. It then keeps popping the lowest-f node from the back of a RingBuffer that InsertSorted
 * keeps in order, and parks expanded nodes in a HashTable keyed by cell. Nodes come from a pool
 * sized to the grid. When a cheaper route to a cell turns up, its node is reused: it moves from
 * the closed table, or from its open slot, back into sorted order.
 */
#include "reference_planner.h"

#include <cstdlib>
#include <memory>

namespace reference {
namespace {

// One search node per grid cell; bucketNext chains it within a HashTable bucket and is cleared by
// Unlink.
struct RefNode {
    RefNode* parent;
    int x;
    int y;
    float f;
    float g;
    RefNode* bucketNext;
};

// Fixed-capacity ring buffer: begin is the front element, end one past the back one; begin == end is
// either empty or full, told apart by the flag.
class RingBuffer {
  public:
    explicit RingBuffer(int capacity) : slots_(capacity) {}

    int Size() const {
        if (empty_) return 0;
        // A zero difference with the flag clear means full: with capacity 4 and begin 0, four
        // pushes bring end back to 0, so Size is 4.
        const int n = (end_ - begin_ + Capacity()) % Capacity();
        return n == 0 ? Capacity() : n;
    }
    RefNode*& At(int i) { return slots_[(begin_ + i) % Capacity()]; }
    RefNode* Back() { return At(Size() - 1); }
    void PopBack() {
        end_ = (end_ - 1 + Capacity()) % Capacity();
        if (end_ == begin_) empty_ = true;
    }
    void PushBack(RefNode* node) {
        slots_[end_] = node;
        end_ = (end_ + 1) % Capacity();
        empty_ = false;
    }
    // Shifts the elements from index onwards one slot towards the back, so the buffer needs a free
    // slot, since PushBack on a full buffer writes over the front slot.
    void InsertAt(int index, RefNode* node) {
        const int size = Size();
        PushBack(nullptr);
        for (int j = size; j > index; --j) At(j) = At(j - 1);
        At(index) = node;
    }
    void EraseAt(int index) {
        const int size = Size();
        for (int j = index; j < size - 1; ++j) At(j) = At(j + 1);
        PopBack();
    }

  private:
    int Capacity() const { return static_cast<int>(slots_.size()); }

    std::vector<RefNode*> slots_;
    int begin_ = 0;
    int end_ = 0;
    bool empty_ = true;
};

class HashTable {
  public:
    HashTable() : buckets_(256, nullptr) {}

    RefNode* Find(int x, int y) {
        for (RefNode* n = buckets_[Bucket(x, y)]; n != nullptr; n = n->bucketNext) {
            if (n->x == x && n->y == y) return n;
        }
        return nullptr;
    }
    void Insert(RefNode* node) {
        RefNode*& head = buckets_[Bucket(node->x, node->y)];
        for (RefNode* n = head; n != nullptr; n = n->bucketNext) {
            if (n == node) return;
        }
        node->bucketNext = head;
        head = node;
    }
    void Unlink(RefNode* node) {
        RefNode** link = &buckets_[Bucket(node->x, node->y)];
        while (*link != nullptr && *link != node) link = &(*link)->bucketNext;
        if (*link == node) *link = node->bucketNext;
        node->bucketNext = nullptr;
    }

  private:
    // Takes the low four bits of each coordinate, giving 0..255: (17, 3) gives 1 | 48 = 49, the
    // same bucket as (1, 3).
    static int Bucket(int x, int y) { return (x & 15) | ((y & 15) << 4); }

    std::vector<RefNode*> buckets_;
};

// Before the first node of f not greater than the new one's: among equal f the newest is nearest the
// front, so the oldest leaves first.
void InsertSorted(RingBuffer& open, RefNode* node) {
    int lo = 0;
    int hi = open.Size();
    // The open list runs from highest f at the front to lowest at the back, where Search pops.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (open.At(mid)->f <= node->f) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    open.InsertAt(lo, node);
}

}  // namespace

Outcome Search(const Query& q) {
    Outcome outcome;
    const int cells = q.width * q.height;
    std::vector<float> cost(cells);
    float largest = 0;
    for (int i = 0; i < cells; ++i) {
        float c = static_cast<float>(q.map[i]);
        // Zero and negative entries mark blocked cells as -1; a map with no positive cell returns
        // not found, even when start is goal.
        if (c <= 0) c = -1;
        if (c > largest) largest = c;
        cost[i] = c;
    }
    if (largest <= 0) return outcome;
    for (float& c : cost) {
        // Scales positive costs into (1, 2]: with a largest of 6, a 3 becomes 1.5 and the largest
        // itself 2.
        if (c > 0) c = c / largest + 1;
    }

    std::vector<RefNode> pool(cells);
    int used = 0;
    RingBuffer open(cells);
    HashTable closed;
    // The start's own cell is neither bounds-checked nor cost-checked; it enters with g and f of
    // 0.
    RefNode* start = &pool[used++];
    *start = RefNode{nullptr, q.startX, q.startY, 0, 0, nullptr};
    open.PushBack(start);
    const float diagonalFactor = q.diagonalCostsSqrt2 ? 1.4142137f : 1.0f;
    // The order neighbours are tried decides how equal-f nodes line up in the open list, and so
    // the expansion order being compared.
    const int dx[8] = {-1, 0, 1, 1, -1, -1, 0, 1};
    const int dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

    while (open.Size() > 0) {
        RefNode* node = open.Back();
        open.PopBack();
        // Every pop counts, the goal's included, because the goal test happens on pop, not when a
        // neighbour is generated.
        ++outcome.expansions;
        if (node->x == q.goalX && node->y == q.goalY) {
            closed.Insert(node);
            outcome.found = true;
            outcome.goalCost = node->g;
            for (RefNode* n = node; n != nullptr; n = n->parent)
                outcome.path.insert(outcome.path.begin(), {n->x, n->y});
            return outcome;
        }
        for (int k = 0; k < 8; ++k) {
            const bool diagonal = dx[k] != 0 && dy[k] != 0;
            if (diagonal && !q.diagonalSteps) continue;
            const int x = node->x + dx[k];
            const int y = node->y + dy[k];
            if (x < 0 || y < 0 || x >= q.width || y >= q.height) continue;
            const float c = cost[x + y * q.width];
            if (c == -1) continue;
            const float newCost = diagonal ? node->g + c * diagonalFactor : node->g + c;
            const auto h = static_cast<float>(std::abs(q.goalX - x) + std::abs(q.goalY - y));
            // Blends cost and Manhattan distance as (1 - weight) g + weight h: with weight 0.5, g
            // 3 and h 4, f is 3.5.
            const float f = newCost + q.weight * (h - newCost);
            const auto improve = [&](RefNode* n) {
                n->parent = node;
                n->g = newCost;
                n->f = f;
                InsertSorted(open, n);
            };

            // A cheaper route reopens a closed node; equal or dearer routes are dropped, so ties
            // keep the first parent.
            if (RefNode* done = closed.Find(x, y)) {
                if (newCost < done->g) {
                    closed.Unlink(done);
                    improve(done);
                }
                continue;
            }
            int found = -1;
            // Each cell has at most one node across both lists, so the first match is the only
            // one; scanning from the back meets low-f nodes first.
            for (int i = open.Size() - 1; i >= 0; --i) {
                if (open.At(i)->x == x && open.At(i)->y == y) {
                    found = i;
                    break;
                }
            }
            if (found >= 0) {
                RefNode* waiting = open.At(found);
                if (newCost < waiting->g) {
                    // Erased before improve reinserts it, so its new f lands in the right place.
                    open.EraseAt(found);
                    improve(waiting);
                }
                continue;
            }
            // Reached only when neither list holds the cell, so each cell takes at most one pool
            // node, and a pool and ring buffer of cells entries suffice.
            RefNode* fresh = &pool[used++];
            *fresh = RefNode{node, x, y, f, newCost, nullptr};
            InsertSorted(open, fresh);
        }
        // Closed only after its neighbours are handled, so none of them can find the node being
        // expanded in the table.
        closed.Insert(node);
    }
    return outcome;
}

}  // namespace reference
