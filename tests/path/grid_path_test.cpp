#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/error_state.h"
#include "lang/rt_array.h"
#include "path/astar_planner.h"
#include "path/fixed_deque.h"
#include "path/path_commands.h"
#include "reference_planner.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A map drawn as rows of text: a digit is that cost, '#' is 0 (blocked), '-' is -5 (blocked too).
void DrawMap(RtArray<RtNumber>& map, const std::vector<std::string>& rows) {
    const auto width = static_cast<int>(rows[0].size());
    DimArray(map, width, static_cast<double>(rows.size()));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < width; ++x) {
            const char c = rows[y][x];
            ArrayElement(map, x, y) = c == '#' ? 0 : c == '-' ? -5 : c - '0';
        }
    }
}

Cells PathCells(const RtArray<RtNumber>& path, int n) {
    Cells cells;
    for (int i = 0; i < n; ++i) {
        cells.emplace_back(static_cast<int>(ArrayElement(path, i, 0)),
                           static_cast<int>(ArrayElement(path, i, 1)));
    }
    return cells;
}

// A path array as a caller might have it before the call: its shape and contents must survive a failure.
void FillSentinel(RtArray<RtNumber>& path) {
    DimArray(path, 3, 1);
    for (int i = 0; i < 3; ++i) ArrayElement(path, i, 0) = 40 + i;
}

void ExpectSentinel(const RtArray<RtNumber>& path) {
    ASSERT_EQ(path.size1, 3);
    ASSERT_EQ(path.size2, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ArrayElement(path, i, 0), 40 + i);
}

// Every step moves one cell up, down, left or right.
void ExpectOrthogonalSteps(const Cells& cells) {
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const int dx = std::abs(cells[i].first - cells[i - 1].first);
        const int dy = std::abs(cells[i].second - cells[i - 1].second);
        EXPECT_EQ(dx + dy, 1) << "step " << i;
    }
}

struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    double weight;
    double startX, startY, goalX, goalY;
    Cells expected;  // empty: no path, result 0
    int errorCode = 0;
};

TEST(FindGridPath, Cases) {
    // Top row dear, bottom row cheap: the cheapest path goes round below; the distance alone runs along
    // the top.
    const std::vector<std::string> detour = {"19995", "11111"};
    const Cells below = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 0}};
    const Cells along = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const std::vector<PathCase> cases = {
        {"cost alone finds the detour", detour, 0, 0, 0, 4, 0, below},
        {"plain A* finds the detour", detour, 0.5, 0, 0, 4, 0, below},
        {"distance alone runs straight", detour, 1, 0, 0, 4, 0, along},
        {"weight clamped below 0", detour, -3, 0, 0, 4, 0, below},
        {"weight clamped above 1", detour, 7, 0, 0, 4, 0, along},
        {"coordinates truncated", detour, 0, 0.9, 0.2, 4.99, -0.5, below},
        {"goal before start", {"1111"}, 0.5, 3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"round a wall",
         {"1#1", "1#1", "111"},
         0.5,
         0,
         0,
         2,
         0,
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
        // Equal costs everywhere: of the equal paths, the one the neighbour order and the oldest-first
        // rule give.
        {"equal paths", {"555", "555"}, 0.5, 0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {"start cell blocked", {"#11"}, 0.5, 0, 0, 2, 0, {{0, 0}, {1, 0}, {2, 0}}},

        {"start equals goal", {"111", "111"}, 0.5, 1, 1, 1, 1, {}},
        {"start equals goal after truncation", {"111", "111"}, 0.5, 1.7, 1, 1, 1.2, {}},
        {"all blocked", {"#-#", "-#-"}, 0.5, 0, 0, 2, 1, {}},
        {"goal blocked", {"111", "11#"}, 0.5, 0, 0, 2, 1, {}},
        {"goal walled off", {"1#1", "1#1"}, 0.5, 0, 0, 2, 0, {}},
        {"start off the map", {"111"}, 0.5, 3, 0, 0, 0, {}},
        {"goal off the map", {"111"}, 0.5, 0, 0, 0, 1, {}},
        {"negative coordinates", {"111"}, 0.5, -1, 0, 2, 0, {}},
        {"huge coordinates", {"111"}, 0.5, 0, 0, 1e300, 0, {}},
        {"not-a-number weight", detour, kNaN, 0, 0, 4, 0, {}, kErrorArgument},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        RtArray<RtNumber> map;
        DrawMap(map, c.rows);
        RtArray<RtNumber> path;
        FillSentinel(path);
        errorState.errorCode = 0;
        const RtNumber n = FindGridPath(map, path, c.weight, c.startX, c.startY, c.goalX, c.goalY);
        EXPECT_EQ(errorState.errorCode, c.errorCode);
        EXPECT_EQ(n, static_cast<double>(c.expected.size()));
        if (c.expected.empty()) {
            ExpectSentinel(path);
        } else {
            EXPECT_EQ(path.size1, static_cast<int>(c.expected.size()));
            EXPECT_EQ(path.size2, 2);
            EXPECT_EQ(PathCells(path, static_cast<int>(n)), c.expected);
        }
    }
}

// Maps no search can use are refused with error 7, never read past their storage.
TEST(FindGridPath, RefusesBadMaps) {
    struct MapCase {
        const char* name;
        double badValue;  // written at cell (1, 0); 0 for none
        int errorCode;
    };
    const std::vector<MapCase> valueCases = {
        {"not-a-number cost", kNaN, kErrorArgument},           {"infinite cost", kInf, kErrorArgument},
        {"cost past a float", 1e300, kErrorArgument},          {"minus infinity only blocks", -kInf, 0},
        {"cost too small for a float only blocks", 1e-300, 0},
    };
    for (const MapCase& c : valueCases) {
        SCOPED_TRACE(c.name);
        RtArray<RtNumber> map;
        DrawMap(map, {"111", "111"});
        ArrayElement(map, 1, 0) = c.badValue;
        RtArray<RtNumber> path;
        FillSentinel(path);
        errorState.errorCode = 0;
        const RtNumber n = FindGridPath(map, path, 0.5, 0, 0, 2, 0);
        EXPECT_EQ(errorState.errorCode, c.errorCode);
        if (c.errorCode != 0) {
            EXPECT_EQ(n, 0);
            ExpectSentinel(path);
        } else {
            EXPECT_EQ(PathCells(path, static_cast<int>(n)), (Cells{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}));
        }
    }

    RtArray<RtNumber> path;
    FillSentinel(path);
    errorState.errorCode = 0;
    {
        RtArray<RtNumber> never;  // never dimensioned
        EXPECT_EQ(FindGridPath(never, path, 0.5, 0, 0, 1, 0), 0);
        RtArray<RtNumber> line;  // one dimension: no second extent to stand in
        DimArray(line, 5);
        for (int i = 0; i < 5; ++i) ArrayElement(line, i) = 1;
        EXPECT_EQ(FindGridPath(line, path, 0.5, 0, 0, 4, 0), 0);
        RtArray<RtNumber> negative;  // a negative second extent has no cells
        DimArray(negative, 4, -3);
        EXPECT_EQ(FindGridPath(negative, path, 0.5, 0, 0, 1, 0), 0);
        EXPECT_EQ(errorState.errorCode, 0);
    }
    {
        // A header claiming more cells than its storage holds.
        RtArray<RtNumber> lying;
        DimArray(lying, 4, 4);
        lying.size2 = 1 << 20;
        EXPECT_EQ(FindGridPath(lying, path, 0.5, 0, 0, 3, 100000), 0);
        EXPECT_EQ(errorState.errorCode, kErrorArgument);
        lying.size2 = 4;
    }
    ExpectSentinel(path);
}

// With a weight above 0.5 a search for an unreachable goal expands cells again and again, far more often
// than the map has cells, past its bound; the command gives such a goal up without that search.
TEST(FindGridPath, AnUnreachableGoalOnALargeMapIsGivenUpAtOnce) {
    constexpr int kSide = 200;
    RtArray<RtNumber> map;
    DimArray(map, kSide, kSide);
    std::mt19937 random(3);
    for (int i = 0; i < kSide * kSide; ++i) map.data[i] = 1 + random() % 9;
    RtArray<RtNumber> path;
    FillSentinel(path);
    for (const double weight : {1.0, 0.75}) {
        SCOPED_TRACE(weight);
        errorState.errorCode = 0;
        // The goal cell blocked; then open again but walled in.
        ArrayElement(map, kSide - 1, kSide - 1) = 0;
        EXPECT_EQ(FindGridPath(map, path, weight, 0, 0, kSide - 1, kSide - 1), 0);
        ArrayElement(map, kSide - 1, kSide - 1) = 1;
        ArrayElement(map, kSide - 2, kSide - 1) = ArrayElement(map, kSide - 1, kSide - 2) = 0;
        EXPECT_EQ(FindGridPath(map, path, weight, 0, 0, kSide - 1, kSide - 1), 0);
        // A search would have given up at its bound and said so.
        EXPECT_EQ(errorState.errorCode, 0);
        ExpectSentinel(path);
    }
}

TEST(FindGridPath, PathMayReplaceTheMap) {
    RtArray<RtNumber> map;
    DrawMap(map, {"11", "#1"});
    ASSERT_EQ(FindGridPath(map, map, 0.5, 0, 0, 1, 1), 3);
    EXPECT_EQ(PathCells(map, 3), (Cells{{0, 0}, {1, 0}, {1, 1}}));
}

SearchParameters ParametersFor(const std::vector<double>& map, int width, int height, float weight,
                               int startX, int startY, int goalX, int goalY) {
    SearchParameters p{};
    p.startX = startX;
    p.startY = startY;
    p.goalX = goalX;
    p.goalY = goalY;
    p.flags = kDiagonalCostsSqrt2;
    p.closedBits = 8;
    p.weight = weight;
    p.mapWidth = width;
    p.mapHeight = height;
    p.mapData = map.data();
    return p;
}

TEST(AStarPlanner, CostsAndExhaustiveFailure) {
    // One positive value: every cell holding it costs 2, so a path of n steps costs 2n.
    const std::vector<double> flat = {7, 7, 7, 7, 0, 7, 7, 7, 7};
    AStarPlanner planner;
    ASSERT_EQ(planner.Prepare(ParametersFor(flat, 3, 3, 0.5f, 0, 0, 2, 2)), PrepareResult::kReady);
    EXPECT_EQ(planner.CellCost(1, 0), 2.0f);
    EXPECT_EQ(planner.CellCost(1, 1), kBlockedCost);
    ASSERT_TRUE(planner.BeginSearch());
    ASSERT_TRUE(planner.RunSearch());
    EXPECT_EQ(planner.GoalNode()->g, 8.0f);

    // Costs scale to c / largest + 1.
    const std::vector<double> scaled = {4, 1, 2, 0};
    ASSERT_EQ(planner.Prepare(ParametersFor(scaled, 2, 2, 0.5f, 0, 0, 1, 0)), PrepareResult::kReady);
    EXPECT_EQ(planner.CellCost(0, 0), 2.0f);
    EXPECT_EQ(planner.CellCost(1, 0), 1.25f);
    EXPECT_EQ(planner.CellCost(0, 1), 1.5f);

    // A blocked goal is only given up after every reachable cell was expanded: here the 5 x 3 area left
    // of the wall. Weights above 0.5 may expand cells again after cheaper paths to them turn up.
    const std::vector<double> walled = {
        1, 1, 1, 1, 1, 0, 1,  //
        1, 1, 1, 1, 1, 0, 1,  //
        1, 1, 1, 1, 1, 0, 0,  //
    };
    for (float weight : {0.0f, 0.5f, 1.0f}) {
        AStarPlanner p;
        ASSERT_EQ(p.Prepare(ParametersFor(walled, 7, 3, weight, 0, 0, 6, 2)), PrepareResult::kReady);
        ASSERT_TRUE(p.BeginSearch());
        EXPECT_FALSE(p.RunSearch());
        if (weight <= 0.5f) {
            EXPECT_EQ(p.ExpansionCount(), 15);
        } else {
            EXPECT_GE(p.ExpansionCount(), 15);
        }
        EXPECT_EQ(p.GoalNode(), nullptr);
    }

    // A pool smaller than the search needs ends it without a result, never past the pool.
    const std::vector<double> open(64, 1.0);
    SearchParameters small = ParametersFor(open, 8, 8, 0.0f, 0, 0, 7, 7);
    small.nodePoolSize = 10;
    ASSERT_EQ(planner.Prepare(small), PrepareResult::kReady);
    ASSERT_TRUE(planner.BeginSearch());
    EXPECT_FALSE(planner.RunSearch());
}

// A side x side map of costs 1 to 9 whose bottom-right corner cell is reached only down the right edge:
// a wall shuts the rest of the map off from it. With a weight above 0.5 the search fills the pocket
// before the wall again and again as cheaper paths into it turn up.
std::vector<double> PocketMap(int side) {
    std::mt19937 random(5);
    std::vector<double> map(static_cast<std::size_t>(side) * side);
    for (double& cell : map) cell = 1 + random() % 9;
    for (int i = 0; i < side - 1; ++i) {
        map[(side - 2) + (i + 1) * side] = 0;  // column side - 2, below the top row
        map[i + (side - 2) * side] = 0;        // row side - 2, left of the right edge
    }
    return map;
}

TEST(AStarPlanner, GivesUpAtItsExpansionLimit) {
    const std::vector<double> map = PocketMap(20);
    const SearchParameters p = ParametersFor(map, 20, 20, 0.6f, 0, 0, 19, 19);
    AStarPlanner unbounded;
    ASSERT_EQ(unbounded.Prepare(p), PrepareResult::kReady);
    ASSERT_TRUE(unbounded.BeginSearch());
    ASSERT_TRUE(unbounded.RunSearch());
    const int64_t needed = unbounded.ExpansionCount();
    ASSERT_GT(needed, 400);  // more expansions than cells: the case the limit is for
    const float cost = unbounded.GoalNode()->g;

    AStarPlanner enough;
    enough.SetExpansionLimit(needed);
    ASSERT_EQ(enough.Prepare(p), PrepareResult::kReady);
    for (int search = 0; search < 2; ++search) {  // the limit holds for each search, not the planner's life
        ASSERT_TRUE(enough.BeginSearch());
        ASSERT_TRUE(enough.RunSearch());
        EXPECT_FALSE(enough.ExpansionLimitReached());
        EXPECT_EQ(enough.GoalNode()->g, cost);
        EXPECT_EQ(enough.ExpansionCount(), needed * (search + 1));
    }

    AStarPlanner shortOfOne;
    shortOfOne.SetExpansionLimit(needed - 1);
    ASSERT_EQ(shortOfOne.Prepare(p), PrepareResult::kReady);
    ASSERT_TRUE(shortOfOne.BeginSearch());
    EXPECT_FALSE(shortOfOne.RunSearch());
    EXPECT_TRUE(shortOfOne.ExpansionLimitReached());
    EXPECT_EQ(shortOfOne.ExpansionCount(), needed - 1);
    EXPECT_EQ(shortOfOne.GoalNode(), nullptr);
}

TEST(FindGridPath, SearchesPastTheirBoundAreRefused) {
    struct BoundCase {
        double weight;
        int32_t perCell;
        bool found;
    };
    // Up to 0.5 no cell is expanded twice, so one expansion per cell always suffices; 0.6 needs about 4.
    const std::vector<BoundCase> cases = {
        {0.6, 2, false}, {1.0, 2, true}, {0.6, kGridPathExpansionsPerCell, true},
        {0.5, 1, true},  {0.0, 1, true}, {0.6, 0, true},  // 0: no bound
    };
    const std::vector<double> pocket = PocketMap(20);
    RtArray<RtNumber> map;
    DimArray(map, 20, 20);
    std::copy(pocket.begin(), pocket.end(), map.data);
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << ", per cell " << c.perCell);
        gridPathExpansionsPerCell = c.perCell;
        RtArray<RtNumber> path;
        FillSentinel(path);
        errorState.errorCode = 0;
        const RtNumber n = FindGridPath(map, path, c.weight, 0, 0, 19, 19);
        if (c.found) {
            EXPECT_EQ(errorState.errorCode, 0);
            EXPECT_GE(n, 39);
            EXPECT_EQ(path.size1, static_cast<int>(n));
        } else {
            EXPECT_EQ(errorState.errorCode, kErrorArgument);
            EXPECT_EQ(n, 0);
            ExpectSentinel(path);
        }
    }
    gridPathExpansionsPerCell = kGridPathExpansionsPerCell;
}

// Random cost maps of a few kinds, so that equal priorities, updates of waiting nodes and reopening of
// closed ones all occur often.
reference::Query RandomQuery(uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    reference::Query q;
    q.width = uniform(1, 64);
    q.height = uniform(q.width == 1 ? 2 : 1, 64);
    const double density = std::vector<double>{0, 0.1, 0.25, 0.4}[uniform(0, 3)];
    const int kind = uniform(0, 3);
    const int levels = uniform(2, 5);
    q.map.resize(static_cast<std::size_t>(q.width) * q.height);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int y = 0; y < q.height; ++y) {
        for (int x = 0; x < q.width; ++x) {
            double& cell = q.map[x + y * q.width];
            switch (kind) {
                case 0:  // real costs
                    cell = 0.5 + 20 * unit(random);
                    break;
                case 1:  // a few whole costs: many equal priorities
                    cell = uniform(1, levels);
                    break;
                case 2:  // one cost everywhere
                    cell = 3;
                    break;
                default:  // rooms: walls every few cells with doors
                    cell = (x % 9 == 4 || y % 7 == 3) && unit(random) > 0.15 ? 0 : uniform(1, levels);
                    break;
            }
            if (unit(random) < density) cell = unit(random) < 0.5 ? 0 : -unit(random);
        }
    }
    const float weights[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, static_cast<float>(unit(random))};
    q.weight = weights[uniform(0, 5)];
    do {
        q.startX = uniform(0, q.width - 1);
        q.startY = uniform(0, q.height - 1);
        q.goalX = uniform(0, q.width - 1);
        q.goalY = uniform(0, q.height - 1);
    } while (q.startX == q.goalX && q.startY == q.goalY);
    // Start and goal enterable most of the time, so most searches end at the goal.
    if (unit(random) < 0.8) q.map[q.startX + q.startY * q.width] = 1;
    if (unit(random) < 0.8) q.map[q.goalX + q.goalY * q.width] = 1;
    q.diagonalSteps = uniform(0, 3) == 0;
    q.diagonalCostsSqrt2 = uniform(0, 1) == 0;
    return q;
}

TEST(AStarPlanner, ExpandsAsTheSortedListAndHashTableDo) {
    int found = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const reference::Query q = RandomQuery(seed);
        const reference::Outcome expected = reference::Search(q);

        SearchParameters p =
            ParametersFor(q.map, q.width, q.height, q.weight, q.startX, q.startY, q.goalX, q.goalY);
        p.flags = (q.diagonalSteps ? kDiagonalStepsAllowed : 0u) |
                  (q.diagonalCostsSqrt2 ? kDiagonalCostsSqrt2 : 0u);
        AStarPlanner planner;
        const PrepareResult prepared = planner.Prepare(p);
        if (prepared == PrepareResult::kNoSearch) {
            EXPECT_EQ(expected.expansions, 0);
            continue;
        }
        ASSERT_EQ(prepared, PrepareResult::kReady);
        ASSERT_TRUE(planner.BeginSearch());
        EXPECT_EQ(planner.GoalReachable(), expected.found);
        const bool success = planner.RunSearch();
        ASSERT_EQ(success, expected.found);
        EXPECT_EQ(planner.ExpansionCount(), expected.expansions);
        if (success) {
            ++found;
            EXPECT_EQ(planner.GoalNode()->g, expected.goalCost);
            Cells cells;
            for (const Node* n = planner.GoalNode(); n != nullptr; n = n->parent)
                cells.insert(cells.begin(), {n->x, n->y});
            EXPECT_EQ(cells, expected.path);
        }

        if (!q.diagonalSteps) {
            // The command gives the same path, in orthogonal steps, and leaves failures alone.
            RtArray<RtNumber> map;
            DimArray(map, q.width, q.height);
            std::copy(q.map.begin(), q.map.end(), map.data);
            RtArray<RtNumber> path;
            FillSentinel(path);
            const RtNumber n = FindGridPath(map, path, q.weight, q.startX, q.startY, q.goalX, q.goalY);
            EXPECT_EQ(n, static_cast<double>(expected.path.size()));
            if (expected.found) {
                const Cells cells = PathCells(path, static_cast<int>(n));
                EXPECT_EQ(cells, expected.path);
                ExpectOrthogonalSteps(cells);
            } else {
                ExpectSentinel(path);
            }
        }
    }
    EXPECT_GT(found, 250);  // the maps leave most goals reachable
}

struct Item {
    float f;
    int32_t openSlot;
    int id;
};

// Insertion numbers of a narrow type run out every few hundred insertions; the order must not notice.
TEST(FixedDeque, KeepsOrderWhenInsertionNumbersRunOut) {
    FixedDeque<Item*, uint8_t> list;
    ASSERT_FALSE(list.Allocate(200));  // no room to go on after packing
    ASSERT_TRUE(list.Allocate(100));
    std::vector<Item> items(100);
    for (int i = 0; i < 100; ++i) items[i] = Item{0, kNoSlot, i};
    // The model: items in the list with the time of their last insertion.
    std::vector<std::pair<Item*, int>> model;
    std::mt19937 random(7);
    int clock = 0;
    for (int step = 0; step < 20000; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 3)(random);
        Item& item = items[std::uniform_int_distribution<int>(0, 99)(random)];
        const auto f = static_cast<float>(std::uniform_int_distribution<int>(0, 6)(random));
        auto inModel =
            std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == &item; });
        if (action == 0 && !model.empty()) {
            auto best = std::min_element(model.begin(), model.end(), [](const auto& a, const auto& b) {
                return a.first->f < b.first->f || (a.first->f == b.first->f && a.second < b.second);
            });
            ASSERT_EQ(list.Back(), best->first) << "step " << step;
            list.PopBack();
            EXPECT_EQ(best->first->openSlot, kNoSlot);
            model.erase(best);
        } else if (action == 1 && inModel != model.end()) {
            list.Erase(&item);
            model.erase(inModel);
        } else if (inModel != model.end()) {
            item.f = f;
            list.Reinsert(&item, f);
            inModel->second = clock++;
        } else {
            item.f = f;
            ASSERT_TRUE(list.Insert(&item, f));
            model.emplace_back(&item, clock++);
        }
        ASSERT_EQ(list.Size(), static_cast<int>(model.size()));
    }
}

}  // namespace
