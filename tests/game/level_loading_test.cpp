// Level files into the grid, bricks that could never be broken left out, moving on after a cleared level
// and back to the first after the last, and the end of a level naming a cell off the grid.
#include <sys/wait.h>

#include <algorithm>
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

// The colours of a grid that holds exactly these bricks, each in the cell of its corner.
std::vector<RtNumber> GridOf(const std::vector<Brick>& placed) {
    std::vector<RtNumber> colours(720, 0);
    for (const Brick& brick : placed) {
        colours[static_cast<int32_t>((brick.y - 16) / 16) * 36 + static_cast<int32_t>((brick.x - 16) / 16)] =
            brick.colour;
    }
    return colours;
}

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

TEST_F(GameTest, BricksThatCouldNeverBreakAreSkippedAndEachIsNamedOnceInTheLog) {
    struct Case {
        const char* name;
        std::vector<Brick> placed;
        std::vector<int32_t> skipped;  // indexes into `placed`
        const char* log;
    };
    const Case cases[] = {
        {"colours 6 to 9 have no picture",
         {{16, 16, 6}, {64, 16, 2}, {112, 16, 7}, {160, 16, 9}},
         {0, 2, 3},
         "level1 line 3: brick colour 6 skipped\r\n"
         "level1 line 9: brick colour 7 skipped\r\n"
         "level1 line 12: brick colour 9 skipped\r\n"},
        {"a colour between two pictures",
         {{16, 16, 2.5}, {64, 16, 0.5}, {112, 16, 3}},
         {0, 1},
         "level1 line 3: brick colour 2.5 skipped\r\n"
         "level1 line 6: brick colour 0.5 skipped\r\n"},
        // The first brick in a cell stays; one naming the same cell again, by another point of it too.
        {"a cell taken twice",
         {{20, 20, 1}, {24, 28, 3}, {64, 16, 2}, {16, 16, 5}},
         {1, 3},
         "level1 line 4: brick at 24, 28 skipped: its cell holds a brick already\r\n"
         "level1 line 10: brick at 16, 16 skipped: its cell holds a brick already\r\n"},
        {"nothing to skip", {{16, 16, 1}, {64, 16, 5}}, {}, ""},
    };
    for (const Case& c : cases) {
        game_test::StartGame(locals);
        std::remove("ErrorLog.txt");
        WriteLevel(1, LevelText(c.placed));
        LoadLevel(locals);
        std::vector<Brick> kept;
        for (int32_t i = 0; i < static_cast<int32_t>(c.placed.size()); ++i) {
            if (std::find(c.skipped.begin(), c.skipped.end(), i) == c.skipped.end())
                kept.push_back(c.placed[i]);
        }
        EXPECT_EQ(Colours(), GridOf(kept)) << c.name;
        // Every counted brick is one the ball can break, so the level can be cleared.
        EXPECT_EQ(brick_count, c.placed.size() - c.skipped.size()) << c.name;
        // Once per load: the frames that follow add nothing.
        Frame();
        Frame();
        EXPECT_EQ(folder.Folder().Read("ErrorLog.txt"), c.log) << c.name;
        SelectLineFile(nullptr);
    }
}

TEST_F(GameTest, ASkippedBrickIsReadButNeverStored) {
    WriteLevel(1, LevelText({{16, 16, 1}, {20, 24, 2}}));
    game_test::StatementWatch watch;
    LoadLevel(locals);
    const std::vector<int32_t> lines = watch.Lines();
    const auto first = std::find(lines.begin(), lines.end(), 103);
    ASSERT_NE(first, lines.end());
    const std::vector<int32_t> second(std::find(first + 1, lines.end(), 103), lines.end());
    const std::vector<int32_t> expected = {103, 104, 105, 106, 107, 108, 110, 111, 112, 122};
    ASSERT_GE(second.size(), expected.size());
    EXPECT_EQ(std::vector<int32_t>(second.begin(), second.begin() + expected.size()), expected);
    const BrickCell& cell = ArrayElement(bricks, 0, 0);
    EXPECT_EQ(cell.x, 16);
    EXPECT_EQ(cell.y, 16);
    EXPECT_EQ(cell.colour, 1);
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

// Clears the level being played, as its last broken brick would.
void ClearLevel() {
    for (int32_t row = 0; row < 20; ++row) {
        for (int32_t column = 0; column < 36; ++column) ArrayElement(bricks, column, row).colour = 0;
    }
    brick_count = 0;
}

TEST_F(GameTest, AfterTheLastLevelTheGameStartsAgainAtLevelOne) {
    WriteLevel(1, LevelText({{16, 16, 1}, {64, 16, 2}}));
    WriteLevel(2, LevelText({{32, 32, 4}}));
    Frame();
    ASSERT_EQ(level, 1);
    ClearLevel();
    Frame();
    Frame();
    ASSERT_EQ(level, 2);
    ASSERT_EQ(brick_count, 1);
    ClearLevel();
    const RtNumber clearedAt = GetElapsedTime();
    Frame();
    EXPECT_EQ(level, 3);
    // No level3: level 1 again, in the frame that looks for it, with the ball resting as after any level.
    Frame();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(Colours(), GridOf({{16, 16, 1}, {64, 16, 2}}));
    EXPECT_EQ(brick_count, 2);
    EXPECT_EQ(ball_delay, clearedAt + 3000);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(brick_count, 2);
}

TEST_F(GameTest, WithoutAnyLevelFileTheFieldStaysEmptyAndNothingIsLookedForAgain) {
    struct Case {
        const char* name;
        RtNumber startLevel;
    };
    // From the start, and after the last level with level1 gone meanwhile.
    const Case cases[] = {{"no level1 at the start", 1}, {"no level1 after level 4", 4}};
    for (const Case& c : cases) {
        game_test::StartGame(locals);
        std::remove("level1");
        level = c.startLevel;
        Frame();
        EXPECT_EQ(level, c.startLevel) << c.name;
        EXPECT_EQ(load_level, -1) << c.name;
        EXPECT_EQ(brick_count, 0) << c.name;
        // A level file turning up later is not looked for: no frame reads a level again.
        WriteLevel(1, LevelText({{16, 16, 1}}));
        game_test::StatementWatch watch;
        for (int i = 0; i < 10; ++i) Frame();
        const std::vector<int32_t> lines = watch.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), 93), 0) << c.name;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), 344), 0) << c.name;
        EXPECT_EQ(level, c.startLevel) << c.name;
        EXPECT_EQ(brick_count, 0) << c.name;
        EXPECT_EQ(ball_x, bat_x + 40) << c.name;  // held on the bat
        SelectLineFile(nullptr);
    }
}

TEST_F(GameTest, ARoundOfLevelsWithoutABrickToPlayIsReadOnlyOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> levels;
        const char* log;
    };
    const Case cases[] = {
        {"an empty level1 alone", {""}, ""},
        {"every brick skipped",
         {LevelText({{16, 16, 7}}), LevelText({{16, 16, 2.5}})},
         "level1 line 3: brick colour 7 skipped\r\nlevel2 line 3: brick colour 2.5 skipped\r\n"},
    };
    for (const Case& c : cases) {
        game_test::StartGame(locals);
        std::remove("ErrorLog.txt");
        for (size_t i = 0; i < c.levels.size(); ++i) WriteLevel(static_cast<int>(i + 1), c.levels[i]);
        for (int i = 0; i < 30; ++i) Frame();
        // Going round again would only read the same files, and log their bricks, in every frame.
        EXPECT_EQ(load_level, -1) << c.name;
        EXPECT_EQ(level, static_cast<RtNumber>(c.levels.size() + 1)) << c.name;
        EXPECT_EQ(folder.Folder().Read("ErrorLog.txt"), c.log) << c.name;
        for (size_t i = 0; i < c.levels.size(); ++i) std::remove(("level" + std::to_string(i + 1)).c_str());
        SelectLineFile(nullptr);
    }
}

TEST_F(GameTest, ALevelWithoutBricksPassesToTheNext) {
    WriteLevel(1, LevelText({{16, 16, 1}}));
    WriteLevel(2, "16\n16\n0\n");
    WriteLevel(3, LevelText({{32, 32, 4}}));
    Frame();
    ClearLevel();
    Frame();
    Frame();
    EXPECT_EQ(level, 3);
    Frame();
    EXPECT_EQ(level, 3);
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
        // Off the grid wins over a colour without a picture: the brick is stored, not skipped.
        {"right of the grid, colour 7", {600, 100, 7}},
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
