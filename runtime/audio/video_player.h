// Full-window movies: a blocking command that shows a movie fitted into the client area with its sound,
// until it ends or the player presses a key or a mouse button.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "lang/rt_string.h"

// PlayVideo's result when the file is not found or is no movie that can be shown.
constexpr RtNumber kVideoNotPlayable = 3;

struct VideoPlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The rectangle a movie of the given size fills in the client area: scaled by the smaller of the two
// side ratios, whole pixels, centred (the offsets rounded down).
VideoPlacement FitVideo(int32_t movieWidth, int32_t movieHeight, int32_t clientWidth, int32_t clientHeight);

// Plays the named movie (looked up like every media file) once. A key or mouse button held when it is
// called is waited out first, so the press that started it does not end it. 0 when it was played,
// kVideoNotPlayable at once when it could not be.
RtNumber PlayVideo(const RtString& file);
// The same, but the movie repeats until a key or a mouse button ends it.
RtNumber PlayVideoLooped(const RtString& file);

// Ends the sound of a movie the program stops in the middle of (the end path runs from within a movie's
// message handling); nothing happens when no movie plays.
void StopVideo();
