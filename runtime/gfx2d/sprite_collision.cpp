#include "gfx2d/sprite_collision.h"

#include <algorithm>

#include "gfx2d/renderer.h"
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

RtNumber TestSpriteCollision(RtNumber firstSlot, RtNumber x1, RtNumber y1, RtNumber secondSlot, RtNumber x2,
                             RtNumber y2) {
    if (!renderer2d) return 0;
    const RtInt slots[2] = {TruncateToInt(firstSlot), TruncateToInt(secondSlot)};
    const RtNumber xs[2] = {x1, x2};
    const RtNumber ys[2] = {y1, y2};
    PlacedMask placed[2];
    for (int i = 0; i < 2; ++i) {
        if (slots[i] < 0 || slots[i] >= kSpriteSlotCount) return 0;
        const SpriteRecord& sprite = renderer2d->sprites[slots[i]];
        // Also true of an empty slot (size 0, texture size -1): no mask covers such a picture.
        if (sprite.width > sprite.textureWidth || sprite.height > sprite.textureHeight) return 0;
        placed[i] = {nullptr,      sprite.textureWidth, TruncateToInt(xs[i]), TruncateToInt(ys[i]),
                     sprite.width, sprite.height};
    }
    // Boxes apart need no mask, so they never cost a read from GL.
    const Overlap area = OverlapOf(placed[0], placed[1]);
    if (area.w <= 0 || area.h <= 0) return 0;
    for (int i = 0; i < 2; ++i) placed[i].mask = GetCollisionMask(*renderer2d, slots[i]);
    return MasksCollide(placed[0], placed[1]) ? 1 : 0;
}
