#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/error_state.h"
#include "base/settings.h"
#include "core/frame.h"
#include "core/trace_line.h"
#include "platform/debugger.h"
#include "support/temp_folder.h"

namespace {

// Plays the debugger: records every stop and may change the block while the program stands.
struct StandInDebugger {
    // Lines of the stops in order, read from the debug block when each stop is announced.
    std::vector<int32_t> stoppedLines;
    // The announced stop texts, one per stop, in the same order as stoppedLines.
    std::vector<std::string> texts;
    // Runs inside the stop, so whatever it writes into the block is what TraceLine acts on once
    // the stop returns.
    std::function<void(DebugBlock&)> onStop;
};
StandInDebugger* debugger = nullptr;

void AnnounceToStandIn(const char* text) {
    debugger->texts.emplace_back(text);
    debugger->stoppedLines.push_back(debugBlock.line);
    // Runs after the line is recorded, so stoppedLines holds the line of the stop and not anything
    // the handler changes.
    if (debugger->onStop) debugger->onStop(debugBlock);
}

class TraceLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetTraceState();
        // Depth 2 leaves RunCallingSequence a deeper level to enter, and no statement in these
        // tests runs shallower than it.
        routineDepth = 2;
        globalRegistry.count = 0;
        errorState = ErrorState{};
        debugger = &standIn;
        SetStopAnnouncer(AnnounceToStandIn);
        // 1 says a debugger is attached without asking the process status, so stops are announced.
        platform::korvaneDebuggerPresent = 1;
    }
    void TearDown() override {
        SetStopAnnouncer(nullptr);
        platform::korvaneDebuggerPresent = -1;
        debugger = nullptr;
        ResetTraceState();
        globalRegistry.count = 0;
        routineDepth = 0;
    }
    // The debugger lets the program run to breakpoints only.
    void RunFreely() {
        // Clearing stopAtEveryStatement at each stop means only breakpoint matches stop the
        // statements that follow.
        standIn.onStop = [](DebugBlock& block) { block.stopAtEveryStatement = 0; };
    }
    StandInDebugger standIn;
};

TEST_F(TraceLineTest, WithoutDebuggerKeepsTheLineFillsTheBlockAndNeverStops) {
    // Overrides SetUp: with no debugger, TraceLine must only record, even over 500 statements with
    // pauseFlag set.
    platform::korvaneDebuggerPresent = 0;
    double level = 0;
    globalRegistry.Add("level", kRegistryNumber, &level);
    LocalRegistry locals;
    pauseFlag = 1;
    for (int32_t line = 1; line <= 500; ++line) TraceLine(0, line, &locals);
    EXPECT_TRUE(standIn.texts.empty());
    EXPECT_EQ(errorState.currentLine, 500);
    EXPECT_EQ(debugBlock.line, 500);
    EXPECT_EQ(debugBlock.globalCount, 1);
    EXPECT_EQ(debugBlock.globalEntries, globalRegistry.entries);
    EXPECT_EQ(debugBlock.localEntries, locals.entries);
    // Still the starting value, because no stop ran.
    EXPECT_EQ(debugBlock.stopAtEveryStatement, kStopAtEveryStatementAtStart);
    EXPECT_EQ(pauseFlag, 1);  // nothing of a stop happened
    pauseFlag = 0;
}

TEST_F(TraceLineTest, StopShowsTheStatementAndVariables) {
    double level = 3;
    globalRegistry.Add("level", kRegistryNumber, &level);
    LocalRegistry locals;
    double pa[7] = {};
    locals.Add("pa", kRegistryRecord, pa);
    pauseFlag = 1;
    // The debugger changes a variable while the program stands.
    standIn.onStop = [](DebugBlock& block) {
        EXPECT_EQ(block.module, 2);
        EXPECT_EQ(block.globalCount, 1);
        EXPECT_EQ(block.localCount, 1);
        EXPECT_STREQ(block.localEntries[0].name, "pa");
        // The block points at the program's own breakpoint array itself, not a copy.
        EXPECT_EQ(block.breakpointModules, breakpointModules);
        *static_cast<double*>(block.globalEntries[0].storage) = 42;
    };
    TraceLine(2, 17, &locals);
    ASSERT_EQ(standIn.stoppedLines, std::vector<int32_t>{17});
    char expected[40];
    std::snprintf(expected, sizeof(expected), "BP%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&debugBlock)));
    EXPECT_EQ(standIn.texts[0], expected);
    EXPECT_EQ(level, 42);
    // The stop cleared the pauseFlag that was set before it.
    EXPECT_EQ(pauseFlag, 0);
}

TEST_F(TraceLineTest, StopTextIsLowerCaseHexWithoutLeadingZeros) {
    struct Case {
        uintptr_t address;
        const char* text;
    } cases[] = {
        {0, "BP0"}, {0x1a2b, "BP1a2b"}, {0x7ffc0010, "BP7ffc0010"}, {UINTPTR_MAX, "BPffffffffffffffff"}};
    for (const Case& c : cases) {
        char text[32];
        // Pre-filling with 'x' lets the loop below catch any byte the formatter leaves unwritten.
        for (char& ch : text) ch = 'x';
        // UINTPTR_MAX gives sixteen f digits, the width of a 64-bit address.
        FormatStopText(reinterpret_cast<const void*>(c.address), text);
        EXPECT_STREQ(text, c.text);
        for (size_t i = std::string(c.text).size(); i < sizeof(text); ++i) EXPECT_EQ(text[i], '\0');
    }
}

TEST_F(TraceLineTest, BreakpointsStopOnlyWhereTheyMatch) {
    RunFreely();
    TraceLine(0, 1, nullptr);  // the first statement always stops
    debugBlock.breakpointCount = 2;
    breakpointModules[0] = 0, breakpointLines[0] = 5;
    breakpointModules[1] = 1, breakpointLines[1] = 7;  // module 1: not the module that runs line 7
    for (int32_t line = 2; line <= 9; ++line) TraceLine(0, line, nullptr);
    EXPECT_EQ(standIn.stoppedLines, (std::vector<int32_t>{1, 5}));
}

// Nonsense written by a debugger: counts are clamped and only the program's own arrays are read.
TEST_F(TraceLineTest, NonsenseInTheBlockIsHarmless) {
    RunFreely();
    TraceLine(0, 1, nullptr);
    breakpointModules[kMaxBreakpoints - 1] = 0, breakpointLines[kMaxBreakpoints - 1] = 9;
    // Invalid pointers written into the block; reading through them would crash, so a pass shows
    // TraceLine used its own arrays.
    debugBlock.breakpointModules = reinterpret_cast<int32_t*>(uintptr_t{16});
    debugBlock.breakpointLines = nullptr;
    debugBlock.globalEntries = reinterpret_cast<RegistryEntry*>(uintptr_t{8});

    struct Case {
        int32_t count;
        bool stops;
    } cases[] = {{1 << 30, true}, {kMaxBreakpoints, true}, {kMaxBreakpoints - 1, false}, {-5, false}};
    // 1 << 30 is clamped to kMaxBreakpoints and reaches the last slot, so it stops;
    // kMaxBreakpoints - 1 stops one short of that slot, and -5 counts as no breakpoints.
    for (const Case& c : cases) {
        standIn.stoppedLines.clear();
        debugBlock.breakpointCount = c.count;
        TraceLine(0, 9, nullptr);
        EXPECT_EQ(standIn.stoppedLines.size(), c.stops ? 1u : 0u) << c.count;
    }
    // The next report shows the real arrays again.
    EXPECT_EQ(debugBlock.breakpointModules, breakpointModules);
    EXPECT_EQ(debugBlock.globalEntries, globalRegistry.entries);
    // Clears the slot so that no stale breakpoint carries into later tests.
    breakpointModules[kMaxBreakpoints - 1] = 0, breakpointLines[kMaxBreakpoints - 1] = 0;
}

// A routine called at line 11 runs lines 20..22 one level deeper.
void RunCallingSequence() {
    TraceLine(0, 10, nullptr);
    TraceLine(0, 11, nullptr);
    // Depth goes from the fixture's 2 to 3 for the routine's lines, then back.
    ++routineDepth;
    TraceLine(0, 20, nullptr);
    TraceLine(0, 21, nullptr);
    TraceLine(0, 22, nullptr);
    --routineDepth;
    TraceLine(0, 12, nullptr);
    TraceLine(0, 13, nullptr);
}

TEST_F(TraceLineTest, SteppingStopsByRoutineDepth) {
    struct Case {
        const char* name;
        int32_t firstStop;  // where the debugger starts stepping
        int32_t stepMode;
        std::vector<int32_t> stops;
    } cases[] = {
        {"over from the caller", 10, 1, {10, 11, 12, 13}},
        {"over inside the routine", 20, 1, {20, 21, 22, 12, 13}},
        {"out of the routine", 20, -1, {20, 12}},
    };
    for (const Case& c : cases) {
        // Called again for each case, so the trace state and depth left by the previous case are
        // reset.
        SetUp();
        // Stepping begins at the breakpoint rather than at the first statement.
        debugBlock.stopAtEveryStatement = 0;
        debugBlock.breakpointCount = 1;
        breakpointModules[0] = 0, breakpointLines[0] = c.firstStop;
        // Each stop asks for the same step again; the step out is asked once.
        const int32_t mode = c.stepMode;
        bool asked = false;
        standIn.onStop = [&](DebugBlock& block) {
            if (mode > 0 || !asked) block.stepMode = mode;
            asked = true;
        };
        RunCallingSequence();
        EXPECT_EQ(standIn.stoppedLines, c.stops) << c.name;
        // Clears the recorded stops and the handler; the global pointer still points at this same
        // object.
        standIn = StandInDebugger{};
    }
}

TEST_F(TraceLineTest, StepOutOfTheMainRoutineRunsToBreakpoints) {
    debugBlock.stopAtEveryStatement = 0;
    debugBlock.breakpointCount = 1;
    breakpointModules[0] = 0, breakpointLines[0] = 11;
    standIn.onStop = [](DebugBlock& block) { block.stepMode = -1; };
    RunCallingSequence();
    RunCallingSequence();
    EXPECT_EQ(standIn.stoppedLines, (std::vector<int32_t>{11, 11}));
}

using TraceLineDeathTest = TraceLineTest;

// The terminate request ends the program at the next statement with code 0, naming that line.
TEST_F(TraceLineDeathTest, TerminateRequestEndsAtTheNextStatement) {
    ScopedTempFolder temp;
    EXPECT_EXIT(
        {
            projectSettings.debugMode = 1;
            standIn.onStop = [](DebugBlock& block) {
                block.stopAtEveryStatement = 0;
                block.terminateRequest = 1;
                block.stepMode = 1;
            };
            RecordError(kErrorIndexRange);  // an earlier error must not be reported
            TraceLine(0, 30, nullptr);
            TraceLine(0, 31, nullptr);
        },
        ::testing::ExitedWithCode(0), "");
    // The code field is 0 even though kErrorIndexRange was recorded; the lines logged are 30 and
    // 31, 31 being the statement that ended the program.
    EXPECT_EQ(temp.Read("ErrorLog.txt"), "-End On Line\r\n0\r\n30\r\n31\r\n0\r\n");
}

// Without a tracer the debugger call must never raise the signal, even when the flag says one is there.
TEST(Debugger, NoSignalWithoutATracer) {
    platform::korvaneDebuggerPresent = 1;
    platform::OutputDebugString("BP1234");
    // With no tracer found, the flag was corrected to 0 and no signal was raised.
    EXPECT_EQ(platform::korvaneDebuggerPresent, 0);
    EXPECT_FALSE(platform::IsDebuggerPresent());
    platform::korvaneDebuggerPresent = -1;
    EXPECT_FALSE(platform::IsDebuggerPresent());  // the first look reads the process status
    EXPECT_EQ(platform::korvaneDebuggerPresent, 0);
}

}  // namespace
