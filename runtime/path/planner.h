// The base of the grid planners: the search parameters, the normalised cost grid (kept in the node
// factory's cells) and the lists a search works on.
#pragma once

#include <cstdint>
#include <memory>

#include "base/number.h"
#include "path/fixed_deque.h"
#include "path/node.h"
#include "path/node_factory.h"
#include "path/node_hash_table.h"

// Bits of SearchParameters::flags.
enum SearchFlags : uint32_t {
    kDiagonalCostsSqrt2 = 1u << 0,    // a diagonal step costs the cell's cost times the square root of two
    kDiagonalStepsAllowed = 1u << 8,  // the four diagonal neighbours are visited too
};

struct SearchParameters {
    int32_t startX;
    int32_t startY;
    int32_t goalX;
    int32_t goalY;
    uint32_t flags;           // SearchFlags
    int32_t nodePoolSize;     // 0: width * height
    int32_t openCapacity;     // 0: width * height
    int32_t closedBits;       // size of a hashed closed list as a power of two; ours needs none
    float weight;             // heuristic weight, clamped to 0..1
    int32_t mapWidth;         // first dimension of the map
    int32_t mapHeight;        // second dimension
    const RtNumber* mapData;  // element (x, y) at x + y * mapWidth; width * height elements
};

// How preparing a search ended.
enum class PrepareResult {
    kReady,
    kNoSearch,    // start or goal off the map, start equal to goal, or no cell can be entered
    kBadArgument  // a cost not a number or past a float's range, a weight not a number, sizes that do
                  // not fit, or storage that cannot be had
};

// A cell that cannot be entered, in the cost grid.
inline constexpr float kBlockedCost = -1.0f;

class Planner {
  public:
    virtual ~Planner() = default;

    // Copies the parameters, builds the cost grid (every enterable cell costing above 1 and at most 2)
    // and makes the pool and the lists. A planner that is not ready runs no search.
    PrepareResult Prepare(const SearchParameters& parameters);

    // Starts a search from the start cell; here only whether the planner is ready to.
    virtual bool BeginSearch();
    // Searches until the goal is taken from the open list (true) or the list runs empty (false).
    virtual bool RunSearch() = 0;
    // Empties both lists, gives the nodes back and forgets the goal node.
    virtual void ResetSearch();

    // The most nodes one RunSearch may take from the open list; 0, the default, sets no bound. A search
    // that would take one more gives up instead, and ExpansionLimitReached says so until the next one.
    void SetExpansionLimit(int64_t limit) { expansionLimit_ = limit; }
    bool ExpansionLimitReached() const { return expansionLimitReached_; }

    // After a successful Prepare: whether some chain of steps the search may take leads from the start to
    // the goal. A search for an unreachable goal must expand every cell it can reach, again each time a
    // cheaper path to it turns up, which with a large weight on a large map takes far longer than this
    // walk. True when the walk cannot get its storage: the search then decides.
    bool GoalReachable() const;
    // The goal node of the last successful search; its parents lead back to the start.
    const Node* GoalNode() const { return goalNode_; }
    // Nodes taken from the open list over the planner's life.
    int64_t ExpansionCount() const { return expansionCount_; }
    const SearchParameters& Parameters() const { return parameters_; }
    // After a successful Prepare: the cost of entering (x, y), above 1 and at most 2, or kBlockedCost.
    float CellCost(int32_t x, int32_t y) const {
        return nodeFactory_.Cells()[x + static_cast<int64_t>(y) * parameters_.mapWidth].cost;
    }

  protected:
    SearchParameters parameters_{};
    bool ready_ = false;
    NodeFactory nodeFactory_;
    FixedDeque<Node*> openList_;
    NodeHashTable closedList_;
    Node* goalNode_ = nullptr;
    int64_t expansionCount_ = 0;
    int64_t expansionLimit_ = 0;
    bool expansionLimitReached_ = false;
};
