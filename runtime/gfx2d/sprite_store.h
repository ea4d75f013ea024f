// Pictures into textures: the sprite slots' loads and the texture upload they share with fonts, background
// sets and render targets.
#pragma once

#include <cstdint>

#include "gfx2d/image_buffer.h"
#include "gfx2d/renderer.h"

// GL's largest texture side for the current context.
int32_t MaxTextureSize();

// Uploads the area of `image` at (x, y) of size w × h (0 = to the picture's right or bottom edge) into a
// new texture of power-of-two size, replacing the texture named by `texture`. A mipmapped copy is made too
// when `mipmappedTexture` is given. `nearest` selects nearest filtering and leaves out the colour bleeding;
// `normalMap` converts the pixels to a normal map first. False for an area smaller than 1 × 1.
bool UploadTexture(const ImageBuffer& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t& texture,
                   uint32_t* mipmappedTexture, bool normalMap, bool nearest);

// A new bound texture of w × h with undefined contents, filtered linearly and repeating, for pixels copied
// in from the screen.
uint32_t NewEmptyTexture(int32_t w, int32_t h);

// Empties `slot` and loads the BMP or PNG picture at `path` into it. Fonts' slots get nearest filtering
// and no mipmaps. False, with the slot empty, for a slot out of range, a file that is no readable picture,
// or a picture larger than the largest texture.
bool LoadSpriteImage(VavaDARazuruvo& renderer, int32_t slot, const char* path, uint32_t colourKey,
                     bool normalMap);

// The upload step of LoadSpriteImage, for a picture already in memory: empties `slot` and puts `image`
// into it with the same texture set-up and sizes. False, with the slot empty, for a slot out of range, an
// empty picture or one larger than the largest texture.
bool PutImageInSlot(VavaDARazuruvo& renderer, int32_t slot, const ImageBuffer& image, bool normalMap);

// Loads the BMP or PNG picture at `path` into background set `set`, cut into tiles of min(largest
// texture, 512) pixels square, smaller at the picture's right and bottom edges; no colour is keyed out. False
// for a set out of range or a file that is no readable picture (the set is left as it was), and, with the set
// emptied, for a picture needing more than 64 tiles either way or a failed upload.
bool LoadBackgroundSet(VavaDARazuruvo& renderer, int32_t set, const char* path);

// The alpha channel of a slot's texture, one byte per texel, texture width × texture height bytes with
// the bottom row first. Read from GL on first use and kept until the slot is freed or reloaded. Null for
// an empty slot or one out of range: such a slot collides with nothing.
const uint8_t* GetCollisionMask(VavaDARazuruvo& renderer, int32_t slot);
