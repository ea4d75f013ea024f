// Movie pictures on the screen: each picture is copied into one texture and drawn over a rectangle of
// the client area, the rest of the area black, and shown at once.
#pragma once

#include <cstdint>

#include "gfx2d/renderer.h"

struct VideoFrameTexture {
    uint32_t texture = 0;  // GL texture name; 0 = none yet
    int32_t width = 0;     // texture size, powers of two
    int32_t height = 0;
    // Framebuffer the texture is read through when a picture is copied to the window unscaled; 0 = none
    // yet. `copyUnusable` once the driver could not do that: the pictures are drawn instead.
    uint32_t framebuffer = 0;
    bool copyUnusable = false;
};

// Ends drawing into a render target and sets the projection to the whole window, as the pictures are
// drawn to the window.
void BeginVideoFrames(VavaDARazuruvo& renderer);

// Draws a picture of BGRA pixels (bytes blue, green, red, alpha; top row first, rows without padding), the
// order the usual drivers take without converting it, over the rectangle at (x, y) of size w × h in
// client coordinates and shows the frame. False, drawing nothing, for a picture larger than the largest
// texture or an empty one.
bool ShowVideoFrame(VavaDARazuruvo& renderer, VideoFrameTexture& texture, const uint8_t* pixels,
                    int32_t pictureWidth, int32_t pictureHeight, int32_t x, int32_t y, int32_t w, int32_t h);

void ReleaseVideoFrameTexture(VideoFrameTexture& texture);
