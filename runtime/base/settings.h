// The build-time project settings.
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
    // The picture file of the window's icon, found like every media file; none leaves the desktop's own.
    const char* windowIcon = nullptr;
};

// Written by the program's entry before start-up.
extern ProjectSettings projectSettings;
