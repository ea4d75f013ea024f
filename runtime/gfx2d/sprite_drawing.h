// Drawing sprite slots and choosing how drawn pixels combine with the screen. Positions are pixels from
// the top-left of the viewport. Slots outside 0..65535, empty slots and positions, sizes or angles that
// are not finite numbers draw nothing.
#pragma once

#include "base/number.h"

// The picture at its own size with its top-left at (x, y), rounded up to whole pixels.
void DrawSprite(RtNumber slot, RtNumber x, RtNumber y);

// Frame `frame` of the slot's animation strip: frames of the slot's frame size counted left to right,
// then top to bottom, over the whole texture width. Nothing is drawn without a frame size or when a frame
// is wider than the texture.
void DrawSpriteFrame(RtNumber slot, RtNumber frame, RtNumber x, RtNumber y);

// The picture scaled to width × height (rounded up). A negative width mirrors it left to right, a negative
// height with a positive width top to bottom; with both negative nothing is drawn.
void DrawStretchedSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber width, RtNumber height);

// The picture scaled by zoomX, zoomY about the centre it has when drawn at (x, y).
void DrawZoomedSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber zoomX, RtNumber zoomY);

// DrawRotoZoomSprite with zoom 1.
void DrawRotatedSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber angle);

// The picture turned counter-clockwise by `angle` degrees and scaled by `zoom` about the centre it has
// when drawn at (x, y); the position is not rounded.
void DrawRotoZoomSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber angle, RtNumber zoom);

// 0 draws opaque; a negative value blends by the sprite's alpha times |value|, a positive one adds the
// sprite's colour times the value (both factors clamped to 1).
void SetAlphaMode(RtNumber value);
