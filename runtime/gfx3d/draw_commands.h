// The game's commands for drawing models: camera, lens, light and the draw itself. Colours are 0x00BBGGRR,
// angles degrees; the space is left-handed (x right, y up, z into the screen from the default camera).
#pragma once

#include "base/number.h"

// Draws the model in `slot` now, into the frame being built, depth-tested against this frame's other
// models: 2D drawn before lies behind it, 2D drawn after on top. `frame` blends key frame ⌊frame⌋ into the
// next by its fraction; frame numbers wrap around the model's frame count (negative ones too, the last frame
// blending into the first), and one that is not finite counts as 0. The model is scaled by `scale`, turned
// about x, then y, then z by the turns (a positive turn is counter-clockwise looking along the axis from its
// negative side), then moved to (x, y, z). An empty slot or one out of range draws nothing; a position, turn
// or scale that is not finite draws nothing and records error 7.
void DrawModel(RtNumber slot, RtNumber frame, RtNumber x, RtNumber y, RtNumber z, RtNumber turnX,
               RtNumber turnY, RtNumber turnZ, RtNumber scale);

// The camera at (x, y, z) looking at (lookX, lookY, lookZ), y up (z up when looking straight up or down).
// Default: from (0, 0, -10) at the origin. A camera on the point it looks at, or values not finite: error 7,
// the camera unchanged.
void SetCamera(RtNumber x, RtNumber y, RtNumber z, RtNumber lookX, RtNumber lookY, RtNumber lookZ);

// The vertical field of view and the nearest and farthest distances drawn. Default 60°, 0.1, 1000. The
// aspect is the current viewport's. A field outside 0..180 degrees (both excluded), near not above 0 or far
// not beyond near: error 7, the lens unchanged.
void SetCameraLens(RtNumber fieldOfViewDegrees, RtNumber nearDistance, RtNumber farDistance);

// The one directional light: the direction it travels and its colour. A pixel shows vertex colour × texture
// × min(1, ambient + max(0, n·l) × light colour) per channel, n its normal, l towards the light. Default:
// travelling (0.5, -1, 1) (from the upper left, behind the default camera), white. A direction of length 0 or
// not finite: error 7, the light unchanged.
void SetLight(RtNumber dirX, RtNumber dirY, RtNumber dirZ, RtNumber colour);

// The ambient light added to every face (default 0x404040). 0xFFFFFF shows vertex colours and textures as
// they are.
void SetAmbientLight(RtNumber colour);

// The model's texture becomes the sprite slot's picture as it is now (later changes to the sprite are not
// seen until the next call), for every part, repeating beyond its edges. A negative sprite slot removes it,
// and the model's own textures show again. An empty model slot, or a sprite slot past the table or empty:
// error 7, the model's texture unchanged.
void SetModelTexture(RtNumber modelSlot, RtNumber spriteSlot);
