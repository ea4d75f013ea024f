// Talking to an attached debugger: is one present, and handing it a text.
#pragma once

#include <cstdint>

namespace platform {

// 1 while a tracer is attached, 0 without one, -1 before the first look. The line hook tests it before
// every game statement, so it is a plain flag: the process status is read at start-up and at most once per
// presented frame, and a debugger that attaches sets it in the process directly (it finds the flag by this
// unmangled symbol name).
extern "C" int32_t korvaneDebuggerPresent;

// Reads the tracer from the process status into the flag; returns the new value.
bool RefreshDebuggerPresent();

inline bool IsDebuggerPresent() {
    const int32_t present = korvaneDebuggerPresent;
    if (present >= 0) return present != 0;
    return RefreshDebuggerPresent();
}

// Hands the text's address to the tracer and stands until the tracer lets the program go on. Without a
// tracer (it may have gone since the flag was set) nothing happens.
void OutputDebugString(const char* text);

}  // namespace platform
