// What drawing goes to: the window, or the framebuffer of a render target. Drawing and reads of the screen
// that depend on the size of what they draw into ask here.
#pragma once

#include <cstdint>

#include "gfx2d/renderer.h"

// Whether the target draws through a framebuffer object rather than being emulated in the window.
bool DrawsThroughFramebuffer(const RenderTargetRecord& target);

// Whether drawing goes to a framebuffer target rather than the window, and the size in pixels of what it
// goes to; reads turn top-down rows into GL's bottom-up ones by its height.
bool DrawingIntoFramebuffer(const VavaDARazuruvo& renderer);
int32_t DrawingWidth(const VavaDARazuruvo& renderer);
int32_t DrawingHeight(const VavaDARazuruvo& renderer);
