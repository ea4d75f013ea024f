// The game's text commands: loading fonts, choosing the current one and printing with it.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "lang/rt_string.h"

// The font the print commands draw with, 0..31.
extern int32_t currentFont;

// Loads font n (truncated, clamped to 0..31) from a BMP or PNG picture and makes it current. A missing or
// unreadable file loads the built-in font instead.
void LoadFont(const RtString& path, RtNumber n);
// Makes font n (truncated, clamped to 0..31) current; a font never loaded prints nothing.
void SetFont(RtNumber n);
// One line in the current font with its top-left at (x, y); every byte is a glyph, line feeds included.
void PrintText(const RtString& text, RtNumber x, RtNumber y);
// The number's text, as the string conversion writes it, printed as PrintText does.
void PrintNumber(RtNumber number, RtNumber x, RtNumber y);
// The current font's cell size in pixels; 0 × 0 when it is not loaded.
void GetFontSize(RtNumber& width, RtNumber& height);
