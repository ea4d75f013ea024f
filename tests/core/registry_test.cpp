/*
 * Tests VariableRegistry as a debugger reads it: a fixed-capacity entries array whose first count
 * slots hold a name, a kind and a storage pointer. Add appends and refuses once kCapacity is
 * reached; Remove finds an entry by its storage address and moves the last entry into the gap.
 * Registration order therefore survives only removals from the end, which is how the game's
 * globals and per-pass locals are removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/registry.h"

namespace {

using View = std::vector<std::pair<std::string, int32_t>>;

// What a debugger lists: names and kinds in registry order.
template <int32_t N>
View ViewOf(const VariableRegistry<N>& registry) {
    View view;
    // Slots at count and beyond are not live and are not listed.
    for (int32_t i = 0; i < registry.count; ++i)
        view.emplace_back(registry.entries[i].name, registry.entries[i].kind);
    return view;
}

TEST(Registry, RemovalMovesTheLastEntryIntoTheGap) {
    double a = 0, b = 0, c = 0, d = 0, unknown = 0;
    struct Case {
        // Entries are found by storage address, not by name.
        const void* removed;
        View expected;
    } cases[] = {
        {&b, {{"a", 0}, {"d", 0}, {"c", 0}}},                  // middle: the last entry takes its place
        {&a, {{"d", 0}, {"b", 0}, {"c", 0}}},                  // first
        {&d, {{"a", 0}, {"b", 0}, {"c", 0}}},                  // last: nothing moves
        {&unknown, {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}},  // not registered: nothing changes
    };
    // A fresh registry for each case, since Remove reorders entries.
    for (const Case& c_ : cases) {
        LocalRegistry registry;
        registry.Add("a", kRegistryNumber, &a);
        registry.Add("b", kRegistryNumber, &b);
        registry.Add("c", kRegistryNumber, &c);
        registry.Add("d", kRegistryNumber, &d);
        // Removing b from a, b, c, d: d is copied into b's slot and count drops to 3, giving a, d,
        // c.
        registry.Remove(c_.removed);
        EXPECT_EQ(ViewOf(registry), c_.expected);
    }
}

TEST(Registry, AFullRegistryRefusesAndKeepsItsEntries) {
    LocalRegistry registry;
    // One spare value gives the refused Add an address of its own.
    double values[LocalRegistry::kCapacity + 1] = {};
    for (int32_t i = 0; i < LocalRegistry::kCapacity; ++i)
        EXPECT_TRUE(registry.Add("v", kRegistryNumber, &values[i]));
    EXPECT_FALSE(registry.Add("extra", kRegistryNumber, &values[LocalRegistry::kCapacity]));
    EXPECT_EQ(registry.count, LocalRegistry::kCapacity);
    // The last accepted entry is not overwritten by the refused one.
    EXPECT_EQ(registry.entries[LocalRegistry::kCapacity - 1].storage, &values[LocalRegistry::kCapacity - 1]);
}

// The game's 35 globals registered in order, then removed in reverse order as its finalisation does.
TEST(Registry, GameGlobalsViewAndReverseRemoval) {
    const char* names[] = {"level",     "part_sp",    "flicker",    "particles",  "bricks",      "count",
                           "bat_x",     "ball_x",     "ball_y",     "ball_speed", "angle",       "speed_x",
                           "speed_y",   "ball_delay", "bx",         "by",         "bax",         "bay",
                           "brix",      "briy",       "load_level", "counter",    "y",           "x",
                           "dat",       "brx",        "bry",        "brc",        "brick_count", "delay",
                           "ex_colour", "p",          "ang_p",      "show_ball",  "fps"};
    constexpr int kGlobals = sizeof(names) / sizeof(names[0]);
    static_assert(kGlobals == 35);
    double storage[kGlobals] = {};
    // flicker is a number array, particles and bricks are records, and every other global is a
    // plain number.
    auto kindOf = [](const std::string& name) {
        if (name == "flicker") return kRegistryNumberArray;
        return name == "particles" || name == "bricks" ? kRegistryRecord : kRegistryNumber;
    };

    GlobalRegistry registry{};
    for (int i = 0; i < kGlobals; ++i) registry.Add(names[i], kindOf(names[i]), &storage[i]);
    const View view = ViewOf(registry);
    ASSERT_EQ(view.size(), 35u);
    EXPECT_EQ(view.front(), (std::pair<std::string, int32_t>{"level", kRegistryNumber}));
    EXPECT_EQ(view[2], (std::pair<std::string, int32_t>{"flicker", kRegistryNumberArray}));
    EXPECT_EQ(view[4], (std::pair<std::string, int32_t>{"bricks", kRegistryRecord}));
    EXPECT_EQ(view.back(), (std::pair<std::string, int32_t>{"fps", kRegistryNumber}));

    // Each removed entry is the last one, so nothing moves and the earlier names keep their
    // places.
    for (int i = kGlobals - 1; i >= 0; --i) {
        registry.Remove(&storage[i]);
        ASSERT_EQ(registry.count, i);
        if (i > 0) {
            EXPECT_STREQ(registry.entries[i - 1].name,
                         names[i - 1]);  // removing from the end keeps the order
        }
    }
}

// A local record is listed only while its pass runs; other locals stay.
TEST(Registry, LocalRecordListedOnlyDuringItsPass) {
    struct Particle {
        double x, y, speed, dx, dy, lifeEnd, sprite;
    };
    LocalRegistry locals;
    double other = 0;
    locals.Add("i", kRegistryNumber, &other);
    for (int pass = 0; pass < 3; ++pass) {
        // pa is a new local on each pass and is removed before it goes out of scope, so the
        // registry never keeps its address past the pass.
        Particle pa{};
        locals.Add("pa", kRegistryRecord, &pa);
        // In the view, kRegistryNumber shows as 0 and kRegistryRecord as 4; pa, added after i, is
        // last, so removing it leaves i where it was.
        EXPECT_EQ(ViewOf(locals), (View{{"i", 0}, {"pa", 4}}));
        locals.Remove(&pa);
        EXPECT_EQ(ViewOf(locals), (View{{"i", 0}}));
    }
}

}  // namespace
