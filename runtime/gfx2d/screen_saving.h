// Saving the screen or a sprite's picture as a BMP or PNG file.
#pragma once

#include "base/number.h"
#include "lang/rt_string.h"

// The window's back buffer as it stands, written by WriteImageFile; 1 when the file was written, else 0.
RtNumber SaveScreen(const RtString& path);
// The picture of a sprite slot; 0 for an empty slot, a slot out of range or a file that cannot be written.
RtNumber SaveSprite(const RtString& path, RtNumber slot);
