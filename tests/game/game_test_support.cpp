/*
 * Helpers that run the game's rules inside a test without the real entry point. GameFolder
 * switches the current folder to a private temporary one and switches back when destroyed.
 * StartGame zeroes the number variables in the global registry, empties the particles and then
 * runs the game's set-up. StatementWatch sends each debugger stop to a single file-level pointer,
 * so only the most recently built watch records stops. GameTest chains these steps and drives
 * frames on a manual clock.
 */
#include "game_test_support.h"

#include <fstream>

#include "files/line_file_cache.h"
#include "game_main.h"
#include "platform/debugger.h"
#include "set_up.h"

namespace game_test {

GameFolder::GameFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.Path());
}

GameFolder::~GameFolder() {
    // The cached level file is let go while its folder still exists.
    SelectLineFile(nullptr);
    std::filesystem::current_path(previous_);
}

void StartGame(zephyrine::GameMainLocals& locals) {
    for (int32_t i = 0; i < globalRegistry.count; ++i) {
        const RegistryEntry& entry = globalRegistry.entries[i];
        // Only number-kind entries are zeroed; entries of other kinds keep their current values.
        if (entry.kind == kRegistryNumber) *static_cast<RtNumber*>(entry.storage) = 0;
    }
    ClearParticles();
    zephyrine::SetUpGame(locals);
}

void ClearParticles() { EmptyArray(zephyrine::particles); }

void WriteLevel(int number, const std::string& text) {
    std::ofstream("level" + std::to_string(number), std::ios::binary) << text;
}

void PutBrick(int column, int row, RtNumber x, RtNumber y, RtNumber colour) {
    zephyrine::BrickCell& cell = ArrayElement(zephyrine::bricks, column, row);
    cell.x = x;
    cell.y = y;
    cell.colour = colour;
}

namespace {

StatementWatch* watch = nullptr;

void RecordStop(const char*) {
    StatementWatch::Stop stop{debugBlock.line, {}};
    for (int32_t i = 0; i < debugBlock.localCount; ++i) stop.locals.push_back(debugBlock.localEntries[i]);
    // The stop keeps its own copy of the local entries, so it does not depend on what debugBlock
    // holds later.
    watch->stops.push_back(stop);
}

}  // namespace

StatementWatch::StatementWatch() {
    ResetTraceState();
    watch = this;
    SetStopAnnouncer(RecordStop);
    platform::korvaneDebuggerPresent = 1;
}

StatementWatch::~StatementWatch() {
    // The flag is 1 while a watch exists and -1 once it is gone.
    platform::korvaneDebuggerPresent = -1;
    SetStopAnnouncer(nullptr);
    watch = nullptr;
    ResetTraceState();
}

std::vector<int32_t> StatementWatch::Lines() const {
    std::vector<int32_t> lines;
    for (const Stop& stop : stops) lines.push_back(stop.line);
    return lines;
}

void GameTest::SetUp() {
    frameClock = FrameClock{};
    // Frame timing starts from the manual clock's current reading, so only the test's own
    // clock.Advance calls move game time.
    frameClock.baseTime = clock.Ms();
    errorState = ErrorState{};
    SeedRandom(1);
    StartGame(locals);
    // Loading the media takes a moment before the first frame.
    clock.Advance(5);
}

void GameTest::Frame() {
    zephyrine::RunFramePass(locals);
    // Each call moves the clock by one frame period; for example, 60 calls add 1000 ms.
    clock.Advance(kFrameMs);
}

}  // namespace game_test
