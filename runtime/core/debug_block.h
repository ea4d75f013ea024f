// The block an attached debugger reads and writes in the program's memory while the program stands at a
// statement. Its layout is shared with the debugger, so it is fixed field by field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/registry.h"

constexpr int32_t kMaxBreakpoints = 1024;
// The stop-at-every-statement value the block starts with: every statement is reported.
constexpr int32_t kStopAtEveryStatementAtStart = 1000;

struct DebugBlock {
    int32_t breakpointCount = 0;  // debugger: valid entries in the breakpoint arrays (at most 1024)
    int32_t globalCount = 0;      // program: copy of the global registry's count
    int32_t localCount = 0;       // program: copy of the current local registry's count
    int32_t stopAtEveryStatement = kStopAtEveryStatementAtStart;  // debugger: nonzero reports every statement
    int32_t module = 0;                                           // program: the statement being reported
    int32_t line = 0;
    int32_t terminateRequest = 0;  // debugger: nonzero ends the program at the next statement
    // Set to 0 by the program before each report; afterwards below 0 steps out, above 0 steps over.
    int32_t stepMode = 0;
    int32_t* breakpointModules = nullptr;  // program: kMaxBreakpoints module numbers
    int32_t* breakpointLines = nullptr;    // program: kMaxBreakpoints line numbers
    RegistryEntry* globalEntries = nullptr;
    RegistryEntry* localEntries = nullptr;
};

static_assert(offsetof(DebugBlock, breakpointCount) == 0);
static_assert(offsetof(DebugBlock, globalCount) == 4);
static_assert(offsetof(DebugBlock, localCount) == 8);
static_assert(offsetof(DebugBlock, stopAtEveryStatement) == 12);
static_assert(offsetof(DebugBlock, module) == 16);
static_assert(offsetof(DebugBlock, line) == 20);
static_assert(offsetof(DebugBlock, terminateRequest) == 24);
static_assert(offsetof(DebugBlock, stepMode) == 28);
static_assert(offsetof(DebugBlock, breakpointModules) == 32);
static_assert(offsetof(DebugBlock, breakpointLines) == 32 + sizeof(void*));
static_assert(offsetof(DebugBlock, globalEntries) == 32 + 2 * sizeof(void*));
static_assert(offsetof(DebugBlock, localEntries) == 32 + 3 * sizeof(void*));
static_assert(sizeof(DebugBlock) == 32 + 4 * sizeof(void*));  // 48 on a 32-bit build, 64 on x86-64
