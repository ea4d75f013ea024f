// The shipped level files, read the way the game loads them, must place every brick inside the field, in a
// cell of its own, with a colour that has a picture: otherwise a level can never be cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/data_line_commands.h"
#include "files/line_file_cache.h"
#include "support/temp_folder.h"

namespace {

// Checks level files by reading them the way the game loads them and reporting every fault that
// would keep a level from loading in full or being cleared. LoadBricks walks the file in groups of
// three lines through ReadDataLineNumber. CheckLevel compares what it loaded with the raw lines
// that FileLines reads, then tests each brick against the walls, the colours and every earlier
// brick. The first test runs CheckLevel on each shipped level. The second feeds it crafted files,
// each of which must yield one expected fault text, or none.
constexpr int kGrid = 16;  // bricks sit on the 16-pixel grid
constexpr int kBrickWidth = 48;
// The inside edges of the field's walls.
constexpr int kLeftWall = 16;
// A brick spans x to x + 48, so 548 is the last x that fits (548 + 48 = 596), and 560 reaches 608.
constexpr int kRightWall = 596;
constexpr int kTopWall = 16;
constexpr int kLowestBrickY = 320;  // the rows below stay free for play
constexpr int kColours = 5;         // blue, green, purple, red, yellow
constexpr int kReadableLines = 256;
constexpr int kMaxBricks = kReadableLines / 3;

struct Brick {
    RtNumber x = 0;
    RtNumber y = 0;
    RtNumber colour = 0;
};

// The bricks as the game loads them: groups of x, y and colour from line 0 on, up to the first group whose
// colour line does not read above 0 (a missing line reads as 0). `stop` is what that colour line read.
std::vector<Brick> LoadBricks(const std::string& path, RtNumber& stop) {
    const RtString name = path.c_str();
    std::vector<Brick> bricks;
    // The colour line is read before x and y, so a group whose colour is 0, negative or missing
    // ends the loop without being stored; `stop` keeps that last read.
    for (int line = 0;; line += 3) {
        ReadDataLineNumber(name, line + 2, stop);
        if (stop <= 0) return bricks;
        Brick brick;
        ReadDataLineNumber(name, line, brick.x);
        ReadDataLineNumber(name, line + 1, brick.y);
        ReadDataLineNumber(name, line + 2, brick.colour);
        bricks.push_back(brick);
    }
}

// Reading in binary leaves any carriage return inside its line, where IsWholeNumber rejects it.
// getline drops the piece after a final newline, so endsWithLineEnd records that newline.
// "16\n16\n1\n\n" yields four lines, the last one empty.
std::vector<std::string> FileLines(const std::string& path, bool& endsWithLineEnd) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    endsWithLineEnd = !text.empty() && text.back() == '\n';
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// 16, 32 and -16 pass, while 8.5 and 24 leave a remainder and fail.
bool OnGrid(RtNumber value) { return std::fmod(value, kGrid) == 0; }

// Only unsigned digit strings pass: a minus sign, a decimal point, a space or an empty line each
// fail.
bool IsWholeNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Text(RtNumber value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Every fault of the level file at `path`, each naming the level and the brick or line it is in.
std::vector<std::string> CheckLevel(const std::string& path) {
    const std::string level = std::filesystem::path(path).filename().string();
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& text) { faults.push_back(level + ": " + text); };

    // The file may have changed on disk since the cache last held it.
    SelectLineFile(nullptr);
    RtNumber stop = 0;
    const std::vector<Brick> bricks = LoadBricks(path, stop);
    if (bricks.empty()) fault("no bricks are loaded (a level without bricks is skipped at once)");
    // Loading stops at any colour line not above 0, so a negative colour also ends it early and is
    // reported here.
    if (stop != 0) fault("the colour line after the last brick reads " + Text(stop) + ", not 0");

    bool endsWithLineEnd = false;
    const std::vector<std::string> lines = FileLines(path, endsWithLineEnd);
    // An empty file has no lines and so draws no line-end fault, only the no-bricks one.
    if (!lines.empty() && !endsWithLineEnd) fault("the last line has no line end");
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        if (!IsWholeNumber(text)) {
            fault("line " + std::to_string(i) + " \"" + text + "\" is not a whole number");
        }
    }
    // Each brick takes three lines: 86 bricks make 258 lines and are reported as "holds 86
    // bricks".
    if (lines.size() > kReadableLines) {
        fault("holds " + std::to_string(lines.size() / 3) + " bricks; only lines 0.." +
              std::to_string(kReadableLines - 1) + " are read, at most " + std::to_string(kMaxBricks) +
              " bricks");
    } else if (lines.size() != bricks.size() * 3) {
        fault("lines " + std::to_string(bricks.size() * 3) + ".." + std::to_string(lines.size() - 1) +
              " are never read: loading stops after brick " + std::to_string(bricks.size()));
    }

    for (size_t i = 0; i < bricks.size(); ++i) {
        const Brick& b = bricks[i];
        std::ostringstream name;
        name << "brick " << i + 1 << " (lines " << i * 3 << ".." << i * 3 + 2 << ", x " << b.x << ", y "
             << b.y << ", colour " << b.colour << "): ";
        const auto brickFault = [&](const std::string& text) { fault(name.str() + text); };
        if (!OnGrid(b.x) || !OnGrid(b.y)) brickFault("off the 16-pixel grid");
        if (b.x < kLeftWall) brickFault("past the left wall");
        if (b.x + kBrickWidth > kRightWall) brickFault("past the right wall");
        if (b.y < kTopWall) brickFault("above the top wall");
        if (b.y > kLowestBrickY) brickFault("below the lowest brick row");
        // Comparing with trunc rejects fractional colours such as 2.5, as well as anything outside
        // 1..5.
        if (b.colour != std::trunc(b.colour) || b.colour < 1 || b.colour > kColours) {
            brickFault("colour has no picture (1..5)");
        }
        for (size_t j = 0; j < i; ++j) {
            const Brick& other = bricks[j];
            // Each value is mapped to a cell as trunc((v - 16) / 16). For x 24 this gives
            // trunc(0.5) = 0, the same cell as x 16, so a brick off the grid can still collide
            // with another.
            const bool sameCell =
                std::trunc((b.x - kGrid) / kGrid) == std::trunc((other.x - kGrid) / kGrid) &&
                std::trunc((b.y - kGrid) / kGrid) == std::trunc((other.y - kGrid) / kGrid);
            if (sameCell) {
                brickFault("in the same cell as brick " + std::to_string(j + 1));
            } else if (b.y == other.y && std::abs(b.x - other.x) < kBrickWidth) {
                brickFault("overlaps brick " + std::to_string(j + 1));
            }
        }
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& f : faults) text += "\n  " + f;
    return text;
}

TEST(Levels, EveryShippedLevelLoadsInFullAndCanBeCleared) {
    std::vector<int> numbers;
    const std::regex levelName("level([0-9]+)");
    // Only names that are wholly "level" followed by digits count. Any other file in the folder is
    // ignored.
    for (const auto& entry : std::filesystem::directory_iterator(ZEPHYRINE_LEVEL_FOLDER)) {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, match, levelName)) numbers.push_back(std::stoi(match[1]));
    }
    std::sort(numbers.begin(), numbers.end());
    // The folder must hold at least ten levels.
    ASSERT_GE(numbers.size(), 10u);
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The game goes from one level to the next; a gap would skip every level after it.
        ASSERT_EQ(numbers[i], static_cast<int>(i) + 1) << "level numbers must run 1, 2, 3, ... without a gap";
        const std::vector<std::string> faults =
            CheckLevel(std::string(ZEPHYRINE_LEVEL_FOLDER) + "/level" + std::to_string(numbers[i]));
        EXPECT_TRUE(faults.empty()) << Joined(faults);
    }
    // The cached line file is cleared after the last check, as CheckLevel does before each read.
    SelectLineFile(nullptr);
}

// Each value gets its own line ending in a newline, which is the layout LoadBricks reads.
std::string Groups(const std::vector<Brick>& bricks) {
    std::ostringstream text;
    for (const Brick& b : bricks) text << b.x << '\n' << b.y << '\n' << b.colour << '\n';
    return text.str();
}

TEST(Levels, TheCheckerRefusesTheFaultsThatSpoilALevel) {
    std::vector<Brick> tooMany;
    // 86 bricks, one more than can be read, are set 48 apart, 11 to a row, so none of them shares
    // a cell or overlaps another.
    for (int i = 0; i <= kMaxBricks; ++i) tooMany.push_back({16.0 + 48 * (i % 11), 16.0 + 16 * (i / 11), 1});
    const struct {
        const char* what;
        std::string content;
        const char* fault;  // null: the level is sound
    } cases[] = {
        {"touching bricks at the field's edges", Groups({{16, 16, 1}, {64, 16, 5}, {544, 320, 3}}), nullptr},
        {"two bricks in one cell", Groups({{16, 16, 1}, {64, 32, 2}, {16, 16, 3}}),
         "brick 3 (lines 6..8, x 16, y 16, colour 3): in the same cell as brick 1"},
        {"two bricks in one cell, off the grid", Groups({{16, 16, 1}, {24, 16, 2}}), "same cell as brick 1"},
        {"overlapping bricks", Groups({{16, 16, 1}, {48, 16, 2}}), "overlaps brick 1"},
        {"x past the right wall", Groups({{560, 16, 1}}), "past the right wall"},
        {"x left of the wall", Groups({{0, 16, 1}}), "past the left wall"},
        {"y below the brick rows", Groups({{16, 336, 1}}), "below the lowest brick row"},
        {"colour 6", Groups({{16, 16, 6}}), "colour has no picture"},
        {"colour 0 ends loading early", Groups({{16, 16, 1}, {64, 16, 0}, {112, 16, 2}}),
         "lines 3..8 are never read"},
        {"more than 85 bricks", Groups(tooMany), "holds 86 bricks"},
        {"no bricks", "", "no bricks are loaded"},
        {"no line end after the last number", "16\n16\n1", "no line end"},
        {"a blank line at the end", "16\n16\n1\n\n", "line 3 \"\" is not a whole number"},
        {"text after a number", "16\n16\n1 red\n", "line 2 \"1 red\" is not a whole number"},
    };
    // Every case rewrites the same level1 file. CheckLevel clears the cached line file before
    // reading, so each case sees its new content.
    ScopedTempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.Path() + "/level1";
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before CheckLevel reads it.
        std::ofstream(path, std::ios::binary) << c.content;
        const std::vector<std::string> faults = CheckLevel(path);
        if (c.fault == nullptr) {
            EXPECT_TRUE(faults.empty()) << c.what << Joined(faults);
            continue;
        }
        // The expected text only has to appear somewhere inside one reported fault, so the
        // level-name prefix and the brick details can be left out of it.
        const bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(c.fault) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.fault << "\" among" << Joined(faults);
    }
    SelectLineFile(nullptr);
}

}  // namespace
