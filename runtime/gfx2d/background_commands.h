// The backdrop: a picture of any size behind everything, drawn again at the start of every frame.
#pragma once

#include "lang/rt_string.h"

// Loads the media file `path` as the backdrop and draws it now. A missing or unreadable file leaves no
// backdrop and clears the screen.
void LoadBackground(const RtString& path);
