// The build-time project settings and the runtime's process-wide switches.
#pragma once

#include <cstdint>

struct ProjectSettings {
    int32_t screenWidth = 800;
    int32_t screenHeight = 600;
    int32_t fullScreen = 0;
    int32_t frameRate = 60;
    int32_t multisampleSamples = 0;
    int32_t debugMode = 1;  // no pause on focus loss, window raised every frame, end report in the log
    int32_t hideMousePointer = 1;
};

// Written by the program's entry before start-up.
extern ProjectSettings projectSettings;

// Pause the game while the window has lost the focus (set by start-up).
extern uint8_t autoPause;
// Set while the game is paused; the frame presentation idles while it is set.
extern uint8_t pauseFlag;
// Escape ends the program at frame end and in the wait commands.
extern uint8_t escapeEndsProgram;
