// The build-time project settings.
#pragma once

#include <cstdint>

struct ProjectSettings {
    int32_t screenWidth = 800;
    int32_t screenHeight = 600;
    int32_t fullScreen = 0;
    int32_t frameRate = 60;
    int32_t multisampleSamples = 0;
    // End report in the log; while a debugger is attached, no pause on focus loss and the window raised
    // every frame.
    int32_t debugMode = 1;
    int32_t hideMousePointer = 1;
    // The picture file of the window's icon, found like every media file; none leaves the desktop's own.
    const char* windowIcon = nullptr;
};

// Written by the program's entry before start-up.
extern ProjectSettings projectSettings;
