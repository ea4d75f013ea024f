// Level files into the grid, moving on after a cleared level, and the end of a level naming a cell off
// the grid.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/settings.h"
#include "files/line_file_cache.h"
#include "game_main.h"
#include "game_test_support.h"
#include "level.h"
#include "support/child_process.h"

namespace {

using game_test::GameTest;
using game_test::WriteLevel;
using namespace zephyrine;

// Colours of every cell, row by row, for comparing whole grids.
std::vector<RtNumber> Colours() {
    std::vector<RtNumber> colours;
    for (int32_t row = 0; row < 20; ++row) {
        for (int32_t column = 0; column < 36; ++column)
            colours.push_back(ArrayElement(bricks, column, row).colour);
    }
    return colours;
}

struct Brick {
    RtNumber x, y, colour;
};

std::string LevelText(const std::vector<Brick>& placed) {
    std::string text;
    for (const Brick& brick : placed) {
        text += std::to_string(brick.x) + "\n" + std::to_string(brick.y) + "\n" +
                std::to_string(brick.colour) + "\n";
    }
    return text;
}

TEST_F(GameTest, LevelFilePlacesEachBrickInTheCellOfItsCorner) {
    struct Case {
        Brick brick;
        int32_t column, row;
    };
    // Column (x - 16) / 16 and row (y - 16) / 16, cut toward zero.
    const Case cases[] = {
        {{16, 16, 1}, 0, 0},     {{31, 47, 2}, 0, 1},    {{8, 72, 3}, 0, 3},      {{48, 8.5, 4}, 2, 0},
        {{591, 335, 5}, 35, 19}, {{112, 192, 4}, 6, 11}, {{590.5, 16, 2}, 35, 0}, {{575, 40, 1}, 34, 1},
    };
    std::vector<Brick> placed;
    for (const Case& c : cases) placed.push_back(c.brick);
    WriteLevel(1, LevelText(placed));
    LoadLevel(locals);
    EXPECT_EQ(load_level, 1);
    EXPECT_EQ(brick_count, std::size(cases));
    std::vector<RtNumber> expected(720, 0);
    for (const Case& c : cases) {
        const BrickCell& cell = ArrayElement(bricks, c.column, c.row);
        EXPECT_EQ(cell.x, c.brick.x) << c.column << ", " << c.row;
        EXPECT_EQ(cell.y, c.brick.y) << c.column << ", " << c.row;
        expected[c.row * 36 + c.column] = c.brick.colour;
    }
    EXPECT_EQ(Colours(), expected);
}

TEST_F(GameTest, LoadingStopsAtTheFirstBrickWithoutAColourAboveZero) {
    std::string full;
    for (int i = 0; i < 86; ++i) full += LevelText({{16.0 + 16 * (i % 36), 16.0 + 16 * (i / 36), 1}});
    struct Case {
        const char* name;
        std::string text;
        RtNumber bricks;
    };
    const Case cases[] = {
        {"colour 0", "16\n16\n1\n32\n16\n0\n48\n16\n2\n", 1},
        {"negative colour", "16\n16\n1\n32\n16\n-3\n48\n16\n2\n", 1},
        {"empty colour line", "16\n16\n1\n32\n16\n\n48\n16\n2\n", 1},
        {"colour line missing", "16\n16\n1\n32\n16\n", 1},
        {"first brick without colour", "16\n16\n0\n32\n16\n1\n", 0},
        {"empty file", "", 0},
        {"three bricks", "16\n16\n1\n32\n16\n5\n48\n16\n2\n", 3},
        // Only lines 0..255 can be read: the 86th brick's colour is line 257.
        {"more than fits", full, 85},
    };
    for (const Case& c : cases) {
        game_test::StartGame(locals);
        WriteLevel(1, c.text);
        LoadLevel(locals);
        EXPECT_EQ(brick_count, c.bricks) << c.name;
        int32_t coloured = 0;
        for (RtNumber colour : Colours()) coloured += colour != 0;
        EXPECT_EQ(coloured, c.bricks) << c.name;
        SelectLineFile(nullptr);  // the next case rewrites the same file
    }
}

TEST_F(GameTest, TwoBricksInOneCellBothCountAndTheLaterStays) {
    WriteLevel(1, LevelText({{20, 20, 1}, {24, 28, 3}, {64, 16, 2}}));
    LoadLevel(locals);
    EXPECT_EQ(brick_count, 3);
    const BrickCell& shared = ArrayElement(bricks, 0, 0);
    EXPECT_EQ(shared.x, 24);
    EXPECT_EQ(shared.y, 28);
    EXPECT_EQ(shared.colour, 3);
}

TEST_F(GameTest, ClearedLevelLoadsTheNextInTheNextFrameWithTheBallResting) {
    WriteLevel(1, LevelText({{16, 16, 1}}));
    WriteLevel(2, LevelText({{64, 32, 2}, {112, 48, 3}}));
    Frame();
    ASSERT_EQ(level, 1);
    ASSERT_EQ(brick_count, 1);
    // The last brick breaks during a frame: that frame ends the level.
    ArrayElement(bricks, 0, 0).colour = 0;
    brick_count = 0;
    bat_x = 200;
    ball_y = 300;
    ball_speed = 9;
    const RtNumber clearedAt = GetElapsedTime();
    Frame();
    EXPECT_EQ(level, 2);
    EXPECT_EQ(load_level, 0);
    EXPECT_EQ(brick_count, 0);
    EXPECT_EQ(ball_delay, clearedAt + 3000);
    EXPECT_EQ(ball_y, 540);
    EXPECT_EQ(ball_speed, 4);
    EXPECT_TRUE(angle >= 45 && angle <= 80) << angle;
    EXPECT_NEAR(speed_x, CosDeg(angle) * 4, 1e-12);
    EXPECT_NEAR(speed_y, -SinDeg(angle) * 4, 1e-12);

    Frame();
    EXPECT_EQ(level, 2);
    EXPECT_EQ(load_level, 1);
    EXPECT_EQ(brick_count, 2);
    EXPECT_EQ(ArrayElement(bricks, 3, 1).colour, 2);
    EXPECT_EQ(ArrayElement(bricks, 6, 2).colour, 3);
    // The old cell keeps its place, empty.
    EXPECT_EQ(ArrayElement(bricks, 0, 0).x, 16);
    EXPECT_EQ(ArrayElement(bricks, 0, 0).colour, 0);
    // The ball rests on the bat until three seconds after the clearing.
    while (GetElapsedTime() + kFrameMs < clearedAt + 3000) Frame();
    EXPECT_EQ(ball_x, bat_x + 40);
    EXPECT_EQ(ball_y, 540);
    Frame();
    Frame();
    EXPECT_LT(ball_y, 540);
}

TEST_F(GameTest, MissingLevelFileRaisesTheLevelEveryFrame) {
    WriteLevel(1, LevelText({{16, 16, 1}}));
    Frame();
    ASSERT_EQ(level, 1);
    ArrayElement(bricks, 0, 0).colour = 0;
    brick_count = 0;
    for (RtNumber expected = 2; expected <= 6; ++expected) {
        Frame();
        EXPECT_EQ(level, expected);
        EXPECT_EQ(brick_count, 0);
        EXPECT_EQ(ball_x, bat_x + 40);  // held on the bat
    }
    // A level that turns up is loaded and the climbing stops.
    WriteLevel(7, LevelText({{32, 32, 4}}));
    Frame();
    Frame();
    EXPECT_EQ(level, 7);
    EXPECT_EQ(brick_count, 1);
}

TEST_F(GameTest, BrickOffTheGridEndsTheProgramNamingTheLineOfItsFirstStore) {
    struct Case {
        const char* name;
        Brick brick;
    };
    const Case cases[] = {
        {"right of the grid", {600, 100, 1}},
        {"below the grid", {100, 400, 2}},
        {"left of the grid", {0, 100, 3}},
        {"above the grid", {100, -1, 4}},
    };
    for (const Case& c : cases) {
        std::remove("ErrorLog.txt");
        WriteLevel(1, LevelText({{16, 16, 1}, c.brick}));
        const int status = InChild([this] {
            projectSettings.debugMode = 1;
            RunFramePass(locals);
        });
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
        EXPECT_EQ(folder.Folder().Read("ErrorLog.txt"), "-End On Line\r\n9\r\n113\r\n114\r\n0\r\n") << c.name;
        SelectLineFile(nullptr);
    }
}

}  // namespace
