// Drawing sprite slots and choosing how drawn pixels combine with the screen.
#pragma once

#include "base/number.h"

// The picture at its own size with its top-left at (x, y), rounded up to whole pixels.
void DrawSprite(RtNumber slot, RtNumber x, RtNumber y);

// 0 draws opaque; a negative value blends by the sprite's alpha times |value|, a positive one adds the
// sprite's colour times the value (both factors clamped to 1).
void SetAlphaMode(RtNumber value);
