// Pixel-exact overlap of two sprites, tested on their alpha masks.
#pragma once

#include <cstdint>

#include "base/number.h"

// A sprite's place on screen and its mask: one byte per texel, `stride` bytes a row, the picture's bottom
// row first (as the texture stores it). A texel counts as solid when its byte is not 0.
struct PlacedMask {
    const uint8_t* mask;
    int32_t stride;  // texture width
    int64_t x, y;    // top-left on screen
    int32_t width;   // picture size
    int32_t height;
};

// The screen area two boxes share, empty (w or h ≤ 0) when they are apart or only touch.
struct Overlap {
    int64_t x, y, w, h;
};
Overlap OverlapOf(const PlacedMask& first, const PlacedMask& second);

// True when some pixel of the shared area is solid in both masks. The area is searched in four
// interleaved passes (even rows with even columns, even with odd, odd with even, odd with odd) so that a
// broad overlap is found after few probes. Null masks collide with nothing.
bool MasksCollide(const PlacedMask& first, const PlacedMask& second);

// 1 when the pictures of the two slots overlap in a pixel both have solid, else 0. Empty slots, slots out
// of range and boxes that only touch never collide. The masks are read from GL once per load.
RtNumber TestSpriteCollision(RtNumber firstSlot, RtNumber x1, RtNumber y1, RtNumber secondSlot, RtNumber x2,
                             RtNumber y2);
