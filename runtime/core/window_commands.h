// The small window-level commands and the switches they set.
#pragma once

#include <cstdint>

#include "base/number.h"

// Pause the game while the window has lost the focus (set by start-up).
extern uint8_t autoPause;
// Escape ends the program at frame end and in the wait commands.
extern uint8_t escapeEndsProgram;

void ShowMousePointer(RtNumber on);
void SetAutoPause(RtNumber on);
void SetEscapeEndsProgram(RtNumber on);
RtNumber GetWindowHandle();
void SetScreenMode(RtNumber width, RtNumber height, RtNumber fullScreen);
// The console is the terminal the program was started from: standard output becomes line-buffered, and a
// program whose standard input and output are both elsewhere reads and writes that terminal instead.
void OpenConsole();
