// The game's one letter design: stroked glyphs on a 4 × 8 unit grid (capitals and digits span y 0..6,
// lower case starts at 2, descenders reach 8). The font picture and the side panel's lettering are both
// drawn from it, so printed numbers and panel labels match.
#pragma once

#include <string_view>

#include "canvas.h"

constexpr float kGlyphUnitsWide = 4;
constexpr float kGlyphUnitsHigh = 6;

struct GlyphStyle {
    Colour top;        // fill at the top of a capital
    Colour bottom;     // fill at the baseline
    Colour outline;    // the ring around each stroke
    float radius = 1;  // half the stroke width, in pixels
    float outlineWidth = 1;
    // A font picture's pixels are either shown or keyed out: the outline then ends in a hard edge, and
    // nothing is blended into the (keyed) background.
    bool hardOuterEdge = false;
};

// Where glyph unit (0, 0) lands and how many pixels one unit spans.
struct GlyphPlacement {
    float left = 0;
    float top = 0;
    float scaleX = 1;
    float scaleY = 1;
};

// Whether the design has strokes for this code (printable codes 32..127 do).
bool HasGlyph(unsigned char code);
void DrawGlyph(Canvas& canvas, unsigned char code, const GlyphPlacement& place, const GlyphStyle& style);
// One line, glyph after glyph `advance` pixels apart.
void DrawText(Canvas& canvas, std::string_view text, GlyphPlacement place, float advance,
              const GlyphStyle& style);
