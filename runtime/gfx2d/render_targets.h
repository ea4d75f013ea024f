// Drawing into a sprite slot instead of the window: through a framebuffer object where GL offers one, else
// emulated in the window's top-left corner, whose contents are saved in the scratch slot meanwhile.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "gfx2d/renderer.h"

// Target n (0..31) draws into `slot`, which becomes an empty w × h picture. Nothing happens for n or the
// slot out of range, a size below 1, or a size past the largest texture.
void CreateRenderTarget(VavaDARazuruvo& renderer, int32_t n, int32_t slot, int32_t w, int32_t h);
void CreateRenderTarget(RtNumber n, RtNumber slot, RtNumber width, RtNumber height);

// Later drawing goes to target n, with the origin at the picture's top-left; n < 0 returns to the window.
// A number past 31 and a target whose slot holds no picture are ignored.
void UseRenderTarget(VavaDARazuruvo& renderer, int32_t n);
void UseRenderTarget(RtNumber n);
