// What a debugger finds of the game's variables before the game's routine runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globals.h"

namespace {

using namespace zephyrine;

// Entry i must match expected[i] by name, kind and address. Adding or reordering a global shifts
// every later index and fails the check at that position.
TEST(GameRegistry, StaticInitialisationListsTheThirtyFiveVariablesInOrder) {
    struct Expected {
        const char* name;
        int32_t kind;
        const void* storage;
    };
    // The storage column holds the globals' own addresses, so each entry is checked against the
    // live variable's address.
    const std::vector<Expected> expected = {
        {"level", 0, &level},
        {"part_sp", 0, &part_sp},
        {"flicker", 2, &flicker},
        {"particles", 4, &particles},
        {"bricks", 4, &bricks},
        {"count", 0, &count},
        {"bat_x", 0, &bat_x},
        {"ball_x", 0, &ball_x},
        {"ball_y", 0, &ball_y},
        {"ball_speed", 0, &ball_speed},
        {"angle", 0, &angle},
        {"speed_x", 0, &speed_x},
        {"speed_y", 0, &speed_y},
        {"ball_delay", 0, &ball_delay},
        {"bx", 0, &bx},
        {"by", 0, &by},
        {"bax", 0, &bax},
        {"bay", 0, &bay},
        {"brix", 0, &brix},
        {"briy", 0, &briy},
        {"load_level", 0, &load_level},
        {"counter", 0, &counter},
        {"y", 0, &y},
        {"x", 0, &x},
        {"dat", 0, &dat},
        {"brx", 0, &brx},
        {"bry", 0, &bry},
        {"brc", 0, &brc},
        {"brick_count", 0, &brick_count},
        {"delay", 0, &delay},
        {"ex_colour", 0, &ex_colour},
        {"p", 0, &p},
        {"ang_p", 0, &ang_p},
        {"show_ball", 0, &show_ball},
        {"fps", 0, &fps},
    };
    // A wrong count stops the test before the loop, so the indexing below never reads past either
    // table.
    ASSERT_EQ(globalRegistry.count, 35);
    for (int32_t i = 0; i < 35; ++i) {
        const RegistryEntry& entry = globalRegistry.entries[i];
        // Wrapping the name in std::string compares the text. EXPECT_EQ on two const char* would
        // compare the pointers instead.
        EXPECT_EQ(std::string(entry.name), expected[i].name) << i;
        EXPECT_EQ(entry.kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(entry.storage, expected[i].storage) << expected[i].name;
    }
    // Nothing is set up yet: numbers 0, arrays without storage.
    EXPECT_EQ(level, 0);
    // An array with no storage yet reads a null data pointer and a first bound of 0.
    EXPECT_EQ(bricks.data, nullptr);
    EXPECT_EQ(ArrayBounds(flicker, 0), 0);
}

}  // namespace
