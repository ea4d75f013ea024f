// The icon of the game's window, from a picture file.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"
#include "platform/window.h"

// Loads the BMP or PNG picture `fileName`, found like every media file and keyed like a sprite, as the
// icon of the game's window; windows made later (a switch to full screen) get it too. Answers 1, or 0 for
// a file that is no readable picture or one larger than 512 × 512, which leaves the icon as it was.
RtNumber SetWindowIcon(const RtString& fileName);

// Gives a window the icon set last; nothing when none was set.
void ApplyWindowIcon(platform::WindowHandle window);
