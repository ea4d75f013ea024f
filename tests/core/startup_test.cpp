#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/end_program.h"
#include "base/settings.h"
#include "core/startup.h"
#include "net/net_commands.h"
#include "net/network_state.h"
#include "support/net_game.h"
#include "support/temp_folder.h"

namespace {

TEST(Startup, ProgramFolderCutsAtTheLastSeparator) {
    struct Case {
        const char* file;
        const char* folder;
    } cases[] = {
        {"/usr/games/zephyrine/zephyrine", "/usr/games/zephyrine"},
        {"C:\\Games\\Zephyrine\\zephyrine.exe", "C:\\Games\\Zephyrine"},
        {"C:\\zephyrine.exe", "C:"},  // the root of a drive: the drive name without the separator
        {"/zephyrine", "/"},          // the root folder stays a folder
        {"zephyrine", "zephyrine"},   // no separator: the whole name
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramFolder(c.file), c.folder) << c.file;
}

TEST(Startup, ShutdownReleasesTheNetworkState) {
    networkState = CreateNetworkState();
    ShutdownRuntime();
    EXPECT_EQ(networkState, nullptr);
}

// Every way out runs the shutdown: it must stop the network worker, tell the players and not keep the
// program waiting.
TEST(Startup, ShutdownEndsTheNetworkGameAndTellsThePlayersQuickly) {
    NetworkState* player = CreateNetworkState();
    networkState = CreateNetworkState();
    NetworkState* host = networkState;
    const int port = HostOnFreePort(2, "host");
    ASSERT_NE(port, 0);
    networkState = player;
    ASSERT_EQ(JoinGame("127.0.0.1", port, "player"), 1);

    networkState = host;
    const auto start = std::chrono::steady_clock::now();
    ShutdownRuntime();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(networkState, nullptr);

    networkState = player;
    EXPECT_TRUE(AwaitNetMessageKind(kNetGameEnded, 1000));
    EXPECT_EQ(IsNetGameRunning(), 0);
    ReleaseNetworkState(networkState);
}

}  // namespace

namespace {

// EndAndRun shuts down (safe with nothing created), starts the other program and exits 0 without a report.
TEST(StartupDeathTest, EndAndRunStartsTheProgramAndWritesNoReport) {
    ScopedTempFolder temp;
    const std::string marker = temp.Path() + "/next-program-ran";
    EXPECT_EXIT(
        {
            projectSettings.debugMode = 1;
            EndAndRun(("touch \"" + marker + "\"").c_str());
        },
        ::testing::ExitedWithCode(0), "");
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) usleep(10'000);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "");
}

// After a start that created nothing, the end path still shuts down cleanly and reports.
TEST(StartupDeathTest, ShutdownIsSafeWhenNothingWasCreated) {
    ScopedTempFolder temp;
    EXPECT_EXIT(
        {
            projectSettings.debugMode = 1;
            SetShutdownRoutine(ShutdownRuntime);
            ShutdownRuntime();  // twice: every step checks its object
            EndProgram();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "-End On Line\r\n0\r\n-1\r\n0\r\n0\r\n");
}

}  // namespace
