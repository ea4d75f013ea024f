#include <gtest/gtest.h>

#include <filesystem>

#include "base/end_program.h"
#include "base/settings.h"
#include "core/startup.h"
#include "net/network_state.h"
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
