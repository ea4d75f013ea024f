/*
 * Tests the error log kept in ErrorLog.txt inside a ScopedTempFolder: plain appended lines, the
 * end report built from the global errorState, deletion, and the end path that runs a shutdown
 * routine and exits with status 0. AppendEndReport and RecordError read errorState, so each test
 * sets it before the call, and the death tests check the file in the parent after the child has
 * exited.
 */
#include <gtest/gtest.h>

#include "base/end_program.h"
#include "base/error_log.h"
#include "base/error_state.h"
#include "base/settings.h"
#include "support/temp_folder.h"

namespace {

TEST(ErrorLog, EndReportHoldsFiveCrLfLinesAfterEarlierLines) {
    ScopedTempFolder temp;
    AppendErrorLogLine("No DX_Input");
    errorState = {.errorCode = 9, .errorLine = 114, .currentModule = 0, .currentLine = 114};
    AppendEndReport();
    // After the marker come the code, the error line minus one, the current line and the module:
    // 9, 114 - 1 = 113, 114, 0.
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "No DX_Input\r\n-End On Line\r\n9\r\n113\r\n114\r\n0\r\n");
}

TEST(ErrorLog, NumbersAreTruncatedTowardZeroAndSaturate) {
    ScopedTempFolder temp;
    errorState = {.errorCode = 7.9, .errorLine = -2.5, .currentModule = 1e300, .currentLine = -0.5};
    // 7.9 truncates to 7, -0.5 to 0, and 1e300 saturates to the largest 32-bit int, 2147483647.
    AppendEndReport();
    // error line - 1 = -3.5 -> -3
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "-End On Line\r\n7\r\n-3\r\n0\r\n2147483647\r\n");
}

TEST(ErrorLog, DeleteRemovesTheLogAndMissingFolderIsSkipped) {
    ScopedTempFolder temp;
    AppendErrorLogLine("x");
    DeleteErrorLog();
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "");
    // With TMPDIR pointing at a folder that does not exist, the next append has nowhere to write.
    setenv("TMPDIR", (temp.Path() + "/missing").c_str(), 1);
    AppendErrorLogLine("lost");  // must neither fail loudly nor create the folder
    EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/missing"));
}

TEST(ErrorLog, RecordErrorKeepsTheLineAndReturnsTheCode) {
    errorState = {};
    errorState.currentLine = 42;
    EXPECT_EQ(RecordError(3), 3);
    EXPECT_EQ(errorState.errorCode, 3);
    EXPECT_EQ(errorState.errorLine, 42);
}

// The end path runs the shutdown once, appends the report in a debug build and exits with status 0.
TEST(EndPathDeathTest, RaiseRuntimeErrorEndsWithTheReportNamingTheLine) {
    ScopedTempFolder temp;
    // The lambda captures nothing, so a static is how it counts calls; a second call would log
    // "shutdown again" and fail the check below.
    static int shutdowns = 0;
    EXPECT_EXIT(
        {
            projectSettings.debugMode = 1;
            SetShutdownRoutine([] {
                ++shutdowns;
                AppendErrorLogLine(shutdowns == 1 ? "shutdown" : "shutdown again");
            });
            errorState = {};
            errorState.currentLine = 114;
            RaiseRuntimeError(9);
        },
        ::testing::ExitedWithCode(0), "");
    // The single "shutdown" line before the report shows the routine ran exactly once.
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "shutdown\r\n-End On Line\r\n9\r\n113\r\n114\r\n0\r\n");
}

TEST(EndPathDeathTest, ReleaseBuildWritesNoReport) {
    ScopedTempFolder temp;
    EXPECT_EXIT(
        {
            projectSettings.debugMode = 0;
            EndProgram();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "");
}

}  // namespace
