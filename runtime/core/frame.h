// Frame presentation and timing.
#pragma once

#include <cstdint>

#include "base/number.h"

// Three times in milliseconds on the renderer clock.
struct FrameClock {
    RtNumber currentFrameStart = 0;
    RtNumber previousFrameStart = 0;
    RtNumber baseTime = 0;  // origin of GetElapsedTime: the end of start-up
};

extern FrameClock frameClock;

// Set while the game is paused; the frame presentation idles while it is set.
extern uint8_t pauseFlag;

// "now": the renderer clock when a renderer exists, else the platform counter.
RtNumber ClockNow();

// Ends every frame: clock, pause idle, keyboard read, Escape and Alt+F4, swap and pace, the next frame's
// backdrop.
void PresentFrame();
RtNumber GetElapsedTime();
// Never 0: two frames in the same tick give 1.
RtNumber GetFrameTime();
void SleepMilliseconds(RtNumber ms);

// GetFrameTime's rule on two frame starts.
RtNumber FrameTimeBetween(RtNumber previousFrameStart, RtNumber currentFrameStart);
