#include "core/trace_line.h"

#include <atomic>

#include "base/end_program.h"
#include "base/error_state.h"
#include "base/settings.h"
#include "core/frame.h"
#include "core/main_window.h"
#include "input/input_state.h"
#include "input/keyboard.h"
#include "platform/debugger.h"

// On one cache line: the line hook writes most of it before every statement.
alignas(64) constinit DebugBlock debugBlock{};
constinit int32_t breakpointModules[kMaxBreakpoints] = {};
constinit int32_t breakpointLines[kMaxBreakpoints] = {};
constinit int32_t routineDepth = 0;
constinit int32_t stopDepth = kStopDepthAtStart;

namespace {

StopAnnouncer stopAnnouncer = platform::OutputDebugString;

// The debugger may have written any count: only the program's own arrays are searched, within their size.
bool BreakpointAt(int32_t module, int32_t line) {
    int32_t count = debugBlock.breakpointCount;
    if (count > kMaxBreakpoints) count = kMaxBreakpoints;
    for (int32_t i = 0; i < count; ++i) {
        if (breakpointModules[i] == module && breakpointLines[i] == line) return true;
    }
    return false;
}

// Stopping at every statement is the start state, so it is tested first.
bool StopWanted(int32_t module, int32_t line) {
    if (debugBlock.stopAtEveryStatement != 0) return true;
    if (debugBlock.stepMode != 0 && routineDepth <= stopDepth) return true;
    return BreakpointAt(module, line);
}

// Kept out of line so the common path of ReportStop stays a flag test.
[[gnu::noinline]] void AnnounceStop(DebugBlock* block) {
    char text[32];
    FormatStopText(block, text);
    // The game window is hidden while the program stands; the next frame shows it again.
    HideWindowForStop();
    stopAnnouncer(text);
    // Keys and buttons may have changed while the program stood.
    pauseFlag = 0;
    if (input) {
        ReadKeyboard(*input);
        input->mouseSampleDue = 1;
    }
}

void Report(int32_t module, int32_t line, LocalRegistry* locals) {
    DebugBlock& block = debugBlock;
    if (block.terminateRequest != 0) {
        RecordError(kErrorNone);
        EndProgram();
    }
    block.module = module;
    block.line = line;
    block.globalCount = globalRegistry.count;
    block.globalEntries = globalRegistry.entries;
    block.localCount = locals ? locals->count : 0;
    block.localEntries = locals ? locals->entries : nullptr;
    block.breakpointModules = breakpointModules;
    block.breakpointLines = breakpointLines;
    block.stepMode = 0;

    // Without a debugger nobody changes the step mode, so the rest is skipped.
    if (!platform::IsDebuggerPresent()) return;
    ReportStop(&block);

    // The debugger wrote the step mode while the program stood.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int32_t stepMode = block.stepMode;
    if (stepMode < 0) {
        stopDepth = routineDepth - 1;
    } else if (stepMode > 0) {
        stopDepth = routineDepth;
    }
}

}  // namespace

void TraceLine(int32_t module, int32_t line, LocalRegistry* locals) {
    errorState.currentModule = module;
    errorState.currentLine = line;
    if (StopWanted(module, line)) Report(module, line, locals);
}

void ReportStop(DebugBlock* block) {
    if (!platform::IsDebuggerPresent()) return;
    AnnounceStop(block);
}

void ResetTraceState() {
    debugBlock = DebugBlock{};
    stopDepth = kStopDepthAtStart;
}

void FormatStopText(const void* block, char (&text)[32]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (char& c : text) c = '\0';
    text[0] = 'B';
    text[1] = 'P';
    auto value = reinterpret_cast<uintptr_t>(block);
    char reversed[2 * sizeof(uintptr_t)];
    int length = 0;
    do {
        reversed[length++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = 0; i < length; ++i) text[2 + i] = reversed[length - 1 - i];
}

void SetStopAnnouncer(StopAnnouncer announcer) {
    stopAnnouncer = announcer ? announcer : platform::OutputDebugString;
}
