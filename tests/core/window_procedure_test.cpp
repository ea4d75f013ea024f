/*
 * Calls WindowProcedure directly, with no window, to check how it handles activation, system
 * commands, erase and close messages, and the two switch commands that set autoPause and
 * escapeEndsProgram. The tests change process-wide globals and restore them afterwards; the close
 * cases run as death tests because closing ends the process and writes the error log.
 */
#include <gtest/gtest.h>

#include "base/end_program.h"
#include "base/error_state.h"
#include "base/settings.h"
#include "core/frame.h"
#include "core/window_commands.h"
#include "core/window_procedure.h"
#include "platform/debugger.h"
#include "support/temp_folder.h"

namespace {

using platform::kMessageActivate;

constexpr platform::WindowHandle kNoWindow = 0;

// lParam is always 0; only the message and wParam vary.
intptr_t Send(uint32_t message, uintptr_t wParam = 0) {
    return WindowProcedure(kNoWindow, message, wParam, 0);
}

TEST(WindowProcedure, FocusPausesUnlessADebugBuildServesADebugger) {
    struct Case {
        int debugMode;
        int32_t debugger;
        uint8_t autoPauseOn;
        uintptr_t wParam;
        uint8_t pauseBefore, pauseAfter;
    } cases[] = {
        {0, 0, 1, 0, 0, 1},           // deactivated: paused
        {0, 0, 1, 1, 1, 0},           // activated
        {0, 0, 1, 2, 1, 0},           // activated by a click
        {0, 0, 1, 0x00010000, 0, 1},  // only the low word counts
        {0, 0, 1, 3, 1, 1},           // other states change nothing
        {1, 0, 1, 0, 0, 1},           // a debug build without a debugger pauses like any program
        {1, 0, 1, 1, 1, 0},
        {1, 1, 1, 0, 0, 0},  // with one attached it keeps running: each stop takes the focus
        {0, 1, 1, 0, 0, 1},  // a release build pauses, debugger or not
        {0, 0, 0, 0, 0, 0},  // auto-pause switched off
        {1, 0, 0, 0, 0, 0},
    };
    // The low word of wParam decides: 0 pauses, 1 and 2 resume, and 0x00010000 counts as 0. Only a
    // debug build with a debugger attached skips the pause on deactivation.
    for (const Case& c : cases) {
        projectSettings.debugMode = c.debugMode;
        platform::korvaneDebuggerPresent = c.debugger;
        autoPause = c.autoPauseOn;
        pauseFlag = c.pauseBefore;
        EXPECT_EQ(Send(kMessageActivate, c.wParam), 0);
        EXPECT_EQ(pauseFlag, c.pauseAfter) << "debug " << c.debugMode << " debugger " << c.debugger
                                           << " auto " << int(c.autoPauseOn) << " wParam " << c.wParam;
    }
    // Restores the settings and rereads the real debugger status, so later tests do not inherit
    // the forced values.
    projectSettings = {};
    platform::RefreshDebuggerPresent();
    pauseFlag = 0;
}

TEST(WindowProcedure, RefusesScreenSaverAndMonitorPowerAndErasesNothing) {
    EXPECT_EQ(Send(platform::kMessageSysCommand, 0xF140), 0);
    EXPECT_EQ(Send(platform::kMessageSysCommand, 0xF170), 0);
    EXPECT_EQ(Send(platform::kMessageSysCommand, 0xF142), 0);  // low four bits are the system's own
    // 1 reports the erase as handled, so nothing is erased.
    EXPECT_EQ(Send(platform::kMessageEraseBackground), 1);
}

TEST(WindowProcedure, SwitchCommandsTakeAnyNonZeroAsOn) {
    SetAutoPause(0);
    EXPECT_EQ(autoPause, 0);
    SetAutoPause(-0.5);
    // -0.5 is non-zero, so it switches the setting on and is stored as 1.
    EXPECT_EQ(autoPause, 1);
    SetEscapeEndsProgram(0);
    EXPECT_EQ(escapeEndsProgram, 0);
    SetEscapeEndsProgram(2);
    EXPECT_EQ(escapeEndsProgram, 1);
}

TEST(WindowProcedureDeathTest, CloseActionsEndTheProgramWithTheErrorStateKept) {
    ScopedTempFolder temp;
    // 0 stands for the close message and 0xF060 for the close system command; both must end the
    // program.
    for (uintptr_t closeCommand : {uintptr_t{0}, uintptr_t{0xF060}}) {
        EXPECT_EXIT(
            {
                projectSettings.debugMode = 1;
                errorState.errorCode = 3;
                errorState.errorLine = 10;
                errorState.currentLine = 20;
                if (closeCommand) {
                    Send(platform::kMessageSysCommand, closeCommand);
                } else {
                    Send(platform::kMessageClose);
                }
                std::exit(5);  // not reached
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(temp.Read("ErrorLog.txt"), "-End On Line\r\n3\r\n9\r\n20\r\n0\r\n");
        // Removed so that the next case reads a fresh log.
        std::filesystem::remove(temp.Path() + "/ErrorLog.txt");
    }
}

}  // namespace
