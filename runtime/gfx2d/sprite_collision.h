// Pixel-exact overlap of two sprites, tested on their alpha masks.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "base/number.h"
#include "gfx2d/renderer.h"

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

// The whole of TestSpriteCollision, for the calls its quick answer leaves: boxes that overlap, and
// arguments out of the ordinary.
RtNumber TestSpritePixels(RtNumber firstSlot, RtNumber x1, RtNumber y1, RtNumber secondSlot, RtNumber x2,
                          RtNumber y2);

// A number truncated toward zero into 64 bits by one instruction: exact below 2^63 in size, INT64_MIN (the
// processor's "indefinite" answer) past that and for not-a-number. Where it lies in the 32-bit range it
// equals TruncateToInt's answer.
inline int64_t TruncateToInt64(RtNumber value) { return _mm_cvttsd_si64(_mm_set_sd(value)); }

// Whether both lie in the 32-bit range.
inline bool BothFitRtInt(int64_t a, int64_t b) {
    constexpr uint64_t kOffset = 0x80000000u;
    return ((static_cast<uint64_t>(a) + kOffset) | (static_cast<uint64_t>(b) + kOffset)) >> 32 == 0;
}

// Whether the spans [a, a + aSize) and [b, b + bSize) share no point; spans that only touch share none.
inline bool SpansApart(int64_t a, int32_t aSize, int64_t b, int32_t bSize) {
    return a >= b + bSize || b >= a + aSize;
}

// 1 when the pictures of the two slots overlap in a pixel both have solid, else 0. Empty slots, slots out
// of range and boxes that only touch never collide. The masks are read from GL once per load.
// Most tests of a frame are of boxes apart, so those are answered here, inline, from the sprite table
// alone; anything out of the ordinary (no renderer, a slot or position not a number or past the 32-bit
// range) is left to the whole test, so the answer is the same either way.
inline RtNumber TestSpriteCollision(RtNumber firstSlot, RtNumber x1, RtNumber y1, RtNumber secondSlot,
                                    RtNumber x2, RtNumber y2) {
    const VavaDARazuruvo* renderer = renderer2d;
    const auto first = static_cast<uint64_t>(TruncateToInt64(firstSlot));
    const auto second = static_cast<uint64_t>(TruncateToInt64(secondSlot));
    if (renderer != nullptr && (first | second) < kSpriteSlotCount) {
        const SpriteRecord& a = renderer->sprites[first];
        const SpriteRecord& b = renderer->sprites[second];
        const int64_t ax = TruncateToInt64(x1);
        const int64_t bx = TruncateToInt64(x2);
        if (BothFitRtInt(ax, bx) && SpansApart(ax, a.width, bx, b.width)) return 0;
        const int64_t ay = TruncateToInt64(y1);
        const int64_t by = TruncateToInt64(y2);
        if (BothFitRtInt(ay, by) && SpansApart(ay, a.height, by, b.height)) return 0;
    }
    return TestSpritePixels(firstSlot, x1, y1, secondSlot, x2, y2);
}
