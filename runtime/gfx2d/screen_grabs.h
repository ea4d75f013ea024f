// Copying parts of the screen into sprite slots and the whole screen into a background set.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "gfx2d/renderer.h"

// The alpha bits of what drawing goes to. The window's are asked of GL until the answer is non-zero, then
// kept.
int32_t FrameBufferAlphaBits(const VavaDARazuruvo& renderer);

// The window rectangle with its top-left at (x, y) and size w × h into `slot`, in a texture whose sides
// are powers of two of at least 32; the slot's frame size is kept. With destination alpha (`alphaBits`
// non-zero) the copy stays on the GPU and pixels keep their alpha; without it, pixels showing the sprite
// colour key become transparent. Nothing happens for a slot out of range, a size below 1 or a texture
// larger than GL or the sprite table can hold. The slot's texture is reused when its size fits.
void GrabSprite(VavaDARazuruvo& renderer, int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t alphaBits);
void GrabSprite(VavaDARazuruvo& renderer, int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);
void GrabSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber width, RtNumber height);

// The whole window into background set `set` (0..15), in tiles of the largest texture size.
void CopyScreenToSet(VavaDARazuruvo& renderer, int32_t set);
// The current screen becomes the background drawn behind every frame.
void GrabBackground();
