// Bitmap fonts: the font picture built into the runtime and the drawing of one line of text from a font's
// grid of glyph cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfx2d/image_buffer.h"
#include "gfx2d/renderer.h"

constexpr int32_t kFontCount = 32;  // font n lives in slot kFirstFontSlot + n
constexpr int32_t kBuiltInFontWidth = 128;
constexpr int32_t kBuiltInFontHeight = 64;

// The built-in font: 128 × 64 pixels, 8 × 8 cells of codes 0..127, each glyph white with a one-pixel
// near-black outline; everything else transparent black.
ImageBuffer BuiltInFontImage();

// Puts the built-in font into font n's slot (n in 0..31). False when GL refuses the upload.
bool LoadBuiltInFont(VavaDARazuruvo& renderer, int32_t font);

// Cell size of the picture in font n's slot; 0 × 0 for an empty slot or a font number out of range.
void FontCellSize(const VavaDARazuruvo& renderer, int32_t font, int32_t& width, int32_t& height);

// Draws every byte of `text` as a glyph of font n, left to right on one line with its top-left at
// (ceil(x), ceil(y)). Line feeds and other control bytes are glyphs too. An empty text, an empty font slot
// or a font number out of range draws nothing.
void DrawText(VavaDARazuruvo& renderer, int32_t font, std::string_view text, float x, float y, float z);
