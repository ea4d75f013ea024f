// Untextured points, lines and filled rectangles in one colour, and reading a pixel back.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "gfx2d/renderer.h"

// Colours are 0x00BBGGRR, scaled by the colour factor; the sprite colour key is drawn with alpha 0.
void DrawPoint(VavaDARazuruvo& renderer, float x, float y, uint32_t colour);
// A negative width or height extends the rectangle left of x or above y, keeping the pixel at (x, y).
void DrawRect(VavaDARazuruvo& renderer, float x, float y, float width, float height, uint32_t colour);

void DrawPoint(RtNumber x, RtNumber y, RtNumber colour);
// Both end points are drawn.
void DrawLine(RtNumber x1, RtNumber y1, RtNumber x2, RtNumber y2, RtNumber colour);
void DrawRect(RtNumber x, RtNumber y, RtNumber width, RtNumber height, RtNumber colour);

// The back buffer's pixel at (x, y), counted from the window's top-left, as 0x00BBGGRR; 0 outside it.
uint32_t ReadBackBufferPixel(const VavaDARazuruvo& renderer, int32_t x, int32_t y);
RtNumber GetPixelColour(RtNumber x, RtNumber y);

// Within its lifetime drawing is opaque at full strength (blending off, colour factor 1), whatever alpha
// mode the game chose; the mode is back afterwards.
class OpaqueDrawing {
  public:
    explicit OpaqueDrawing(VavaDARazuruvo& renderer);
    ~OpaqueDrawing();
    OpaqueDrawing(const OpaqueDrawing&) = delete;
    OpaqueDrawing& operator=(const OpaqueDrawing&) = delete;

  private:
    VavaDARazuruvo& renderer_;
    float factor_;
    bool blending_;
};
