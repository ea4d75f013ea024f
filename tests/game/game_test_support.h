// Running the game's rules without the entry: the variables as set-up leaves them, a private folder to run
// in (where level files are looked for and the error log goes), and a stand-in debugger that watches the
// statements.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "globals.h"
#include "platform/clock.h"
#include "support/temp_folder.h"

namespace game_test {

// A private temporary folder ($TMPDIR too) made the current folder while it lives.
class GameFolder {
  public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const ScopedTempFolder& Folder() const { return folder_; }

  private:
    ScopedTempFolder folder_;
    std::filesystem::path previous_;
};

// Every variable back to its state before set-up, then the set-up; without media here its loads leave
// the slots empty.
void StartGame(zephyrine::GameMainLocals& locals);

// No particle in flight.
void ClearParticles();

// The level file of `number` in the current folder, holding `text`.
void WriteLevel(int number, const std::string& text);

// Places a brick in a grid cell as a level load would.
void PutBrick(int column, int row, RtNumber x, RtNumber y, RtNumber colour);

// Plays an attached debugger that lets the program run on at every statement: records the line of each
// and the entries of the routine's local registry there.
class StatementWatch {
  public:
    struct Stop {
        int32_t line;
        std::vector<RegistryEntry> locals;
    };

    StatementWatch();
    ~StatementWatch();
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    std::vector<int32_t> Lines() const;
    std::vector<Stop> stops;
};

// The game set up in its own folder on a clock the test moves, the generator seeded; frames are run one
// at a time, each moving the clock by a frame period (without a window nothing paces them).
class GameTest : public ::testing::Test {
  protected:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    void SetUp() override;
    void Frame();

    platform::ManualClock clock;
    GameFolder folder;
    zephyrine::GameMainLocals locals;
};

}  // namespace game_test
