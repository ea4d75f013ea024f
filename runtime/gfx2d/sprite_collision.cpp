#include "gfx2d/sprite_collision.h"

#include <algorithm>

#include "gfx2d/sprite_store.h"

Overlap OverlapOf(const PlacedMask& first, const PlacedMask& second) {
    // 64-bit: positions reach ±2^31 and adding a size to one must not wrap.
    const int64_t left = std::max(first.x, second.x);
    const int64_t top = std::max(first.y, second.y);
    const int64_t right = std::min(first.x + first.width, second.x + second.width);
    const int64_t bottom = std::min(first.y + first.height, second.y + second.height);
    return {left, top, right - left, bottom - top};
}

namespace {

// The mask byte under screen pixel (x, y), which lies inside the sprite's box.
uint8_t MaskAt(const PlacedMask& placed, int64_t x, int64_t y) {
    const int64_t row = placed.height - 1 - (y - placed.y);
    return placed.mask[row * placed.stride + (x - placed.x)];
}

}  // namespace

bool MasksCollide(const PlacedMask& first, const PlacedMask& second) {
    if (!first.mask || !second.mask) return false;
    const Overlap area = OverlapOf(first, second);
    if (area.w <= 0 || area.h <= 0) return false;
    for (int64_t rowStart = 0; rowStart < 2; ++rowStart) {
        for (int64_t columnStart = 0; columnStart < 2; ++columnStart) {
            for (int64_t dy = rowStart; dy < area.h; dy += 2) {
                const int64_t y = area.y + dy;
                for (int64_t dx = columnStart; dx < area.w; dx += 2) {
                    const int64_t x = area.x + dx;
                    if (MaskAt(first, x, y) && MaskAt(second, x, y)) return true;
                }
            }
        }
    }
    return false;
}

RtNumber TestSpritePixels(RtNumber firstSlot, RtNumber x1, RtNumber y1, RtNumber secondSlot, RtNumber x2,
                          RtNumber y2) {
    if (renderer2d == nullptr) return 0;
    VavaDARazuruvo& renderer = *renderer2d;
    const RtInt first = TruncateToInt(firstSlot);
    const RtInt second = TruncateToInt(secondSlot);
    if (first < 0 || first >= kSpriteSlotCount || second < 0 || second >= kSpriteSlotCount) return 0;
    const SpriteRecord& a = renderer.sprites[first];
    const SpriteRecord& b = renderer.sprites[second];
    // 64-bit: positions reach ±2^31 and adding a size to one must not wrap.
    const int64_t ax = TruncateToInt(x1);
    const int64_t ay = TruncateToInt(y1);
    const int64_t bx = TruncateToInt(x2);
    const int64_t by = TruncateToInt(y2);
    // Boxes apart need no mask, so they never cost a read from GL.
    if (SpansApart(ax, a.width, bx, b.width) || SpansApart(ay, a.height, by, b.height)) return 0;
    // Also true of an empty slot (size 0, texture size -1): no mask covers such a picture.
    if (a.width > a.textureWidth || a.height > a.textureHeight || b.width > b.textureWidth ||
        b.height > b.textureHeight) {
        return 0;
    }
    const PlacedMask placedA{GetCollisionMask(renderer, first), a.textureWidth, ax, ay, a.width, a.height};
    const PlacedMask placedB{GetCollisionMask(renderer, second), b.textureWidth, bx, by, b.width, b.height};
    return MasksCollide(placedA, placedB) ? 1 : 0;
}
