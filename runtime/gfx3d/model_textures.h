// Model pictures into GL textures that repeat beyond their edges.
#pragma once

#include <cstdint>

#include "gfx2d/renderer.h"
#include "gfx3d/model.h"

// A new texture of the picture, rows from the top at t = 0, filtered linearly and repeating; white 1 × 1 for
// an empty picture. A side that is no power of two is resampled to one when GL needs it. The binding of the
// active unit is left as it was.
uint32_t UploadModelPicture(const ModelPicture& picture);

// Gives the model the sprite slot's picture as it is now, replacing the texture of every part; a negative
// slot takes it away again. False, changing nothing, for a slot past the table or an empty one.
bool GiveModelSpritePicture(Model& model, const VavaDARazuruvo& renderer, int32_t spriteSlot);
