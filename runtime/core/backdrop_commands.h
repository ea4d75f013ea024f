// Backdrop commands that present frames of their own.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// Fades from the current screen to the media file `path` over 1.5 seconds, presenting a frame each
// step; the picture is the backdrop afterwards. 0, with nothing changed, when the file cannot be found or
// read as a picture; otherwise 1 once the last frame has been presented. Escape ends the program during the
// fade as in any frame.
RtNumber CrossfadeBackground(const RtString& path);
