// The line hook game code calls before every statement, and the stop it reports to a debugger.
#pragma once

#include <cstdint>

#include "core/debug_block.h"
#include "core/registry.h"

// The block a debugger sees; it starts with stop-at-every-statement set.
extern constinit DebugBlock debugBlock;
// The program's own breakpoint arrays; the block only shows their addresses.
extern constinit int32_t breakpointModules[kMaxBreakpoints];
extern constinit int32_t breakpointLines[kMaxBreakpoints];

// Running game routines, counting the static initialisation: 2 while the game runs.
extern constinit int32_t routineDepth;
// Stepping stops at statements of routines at or above this depth.
extern constinit int32_t stopDepth;
constexpr int32_t kStopDepthAtStart = 1000;

// Keeps the statement for error reports and, with a debugger attached, stops at breakpoints and steps.
// `locals` is the calling routine's registry, or null for code outside a routine.
void TraceLine(int32_t module, int32_t line, LocalRegistry* locals);

// Announces a stop at the statement in `block` to an attached debugger and stands until it lets the
// program go on. Returns at once without a debugger.
void ReportStop(DebugBlock* block);

// Puts the block and the stepping state back to their start values (the game's static initialisation).
void ResetTraceState();

// The text a stop is announced with: "BP" and the block's address in lower-case hexadecimal.
void FormatStopText(const void* block, char (&text)[32]);

// Where ReportStop hands its text; the platform's debugger call unless a test puts a stand-in here.
using StopAnnouncer = void (*)(const char* text);
void SetStopAnnouncer(StopAnnouncer announcer);
