/*
 * Paints each of the game's pictures from scratch onto Canvas objects. A few drawing primitives
 * (brick, ball, bat, spark, inset box) shade every pixel from simple formulas. The ball, bat and
 * icon blend pixels in by an edge coverage value, which smooths their outlines. The frame is built
 * from three layers (playfield, walls, side panel), while each sprite painter sizes a canvas and
 * calls one primitive. BrickBase maps each brick colour to a fixed base colour, which bricks,
 * their sparks and the pictures' still lifes all share.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "glyphs.h"

namespace {

constexpr float kPi = 3.14159265f;

// Converts 0–255 channel values to the 0–1 range, always fully opaque.
Colour Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

Colour BrickBase(BrickColour colour) {
    switch (colour) {
        case BrickColour::kBlue:
            return Rgb(52, 112, 232);
        case BrickColour::kGreen:
            return Rgb(48, 190, 84);
        case BrickColour::kPurple:
            return Rgb(150, 72, 218);
        case BrickColour::kRed:
            return Rgb(222, 56, 56);
        case BrickColour::kYellow:
            return Rgb(238, 196, 44);
    }
    // Reached only for a value outside the five enumerators, and gives mid grey.
    return Rgb(128, 128, 128);
}

// Mixes toward white and keeps the alpha; amount 0 keeps the colour and 1 gives white.
Colour Lighten(Colour colour, float amount) { return Mix(colour, {1, 1, 1, colour.a}, amount); }

// A bevelled block filling the rectangle completely: dark rim, light top-left edge, dark bottom-right
// edge, a face brighter at the top with a soft gloss band, so neighbours read as separate blocks.
void DrawBrick(Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height, Colour base,
               int32_t bevel) {
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // v runs from near 0 on the top row to near 1 on the bottom. The face fades from the
            // base lightened by 0.18 down to 78% of the base.
            const float v = (y + 0.5f) / height;
            Colour colour = Mix(Lighten(base, 0.18f), Scale(base, 0.78f), v);
            // Gloss: a bright band across the upper part of the face.
            const float gloss = std::exp(-std::pow((v - 0.3f) * 5.0f, 2.0f));
            colour = Lighten(colour, 0.22f * gloss);
            const int32_t fromLeft = x, fromTop = y, fromRight = width - 1 - x, fromBottom = height - 1 - y;
            // edge is the distance in pixels to the nearest side: 0 on the outer rim, 1 to bevel
            // inside the bevel.
            const int32_t edge = std::min({fromLeft, fromTop, fromRight, fromBottom});
            if (edge == 0) {
                colour = Scale(base, 0.32f);
            } else if (edge <= bevel) {
                // A bevel pixel is lit when it is at least as close to the left or top as to the
                // right or bottom, so the diagonal at each corner splits the bevel and ties go to
                // the lit side. With bevel 2, the lit edges are the base lightened by 0.55 and
                // then 0.43. The shaded edges are 0.52 and then 0.60 of the base.
                const bool lit = std::min(fromLeft, fromTop) <= std::min(fromRight, fromBottom);
                colour =
                    lit ? Lighten(base, 0.55f - 0.12f * (edge - 1)) : Scale(base, 0.52f + 0.08f * (edge - 1));
            }
            canvas.Blend(left + x, top + y, colour, 1);
        }
    }
}

// A glossy sphere with an anti-aliased rim; light comes from the upper left.
void DrawBall(Canvas& canvas, float cx, float cy, float radius, Colour base) {
    // The box reaches one pixel past the radius on every side, so the smoothed rim is not cut off.
    const int32_t x0 = static_cast<int32_t>(std::floor(cx - radius - 1));
    const int32_t y0 = static_cast<int32_t>(std::floor(cy - radius - 1));
    for (int32_t y = y0; y <= cy + radius + 1; ++y) {
        for (int32_t x = x0; x <= cx + radius + 1; ++x) {
            // dx and dy are measured in radii, so distance 1 is the rim. EdgeCoverage is given the
            // signed distance from the rim in pixels.
            const float dx = (x + 0.5f - cx) / radius;
            const float dy = (y + 0.5f - cy) / radius;
            const float distance = std::hypot(dx, dy);
            const float coverage = EdgeCoverage((distance - 1) * radius);
            if (coverage <= 0) continue;
            // nz is the sphere normal's depth component: 0 at the rim and 1 at the centre.
            const float nz = std::sqrt(std::max(0.0f, 1 - distance * distance));
            // Light direction (-0.45, -0.6, 0.66), roughly normalised.
            const float diffuse = std::max(0.0f, -0.45f * dx - 0.6f * dy + 0.66f * nz);
            // A second, steeper light direction raised to the 28th power gives a small, sharp
            // highlight.
            const float specular = std::pow(std::max(0.0f, -0.3f * dx - 0.42f * dy + 0.86f * nz), 28.0f);
            Colour colour = Scale(base, 0.28f + 0.85f * diffuse);
            colour = Mix(colour, {1, 1, 1, 1}, std::min(1.0f, specular * 1.1f));
            // A faint rim light from below keeps the lower edge from sinking into dark backdrops.
            colour = Mix(colour, Rgb(120, 170, 255), 0.35f * std::pow(std::max(0.0f, dy), 3.0f) * (1 - nz));
            canvas.Blend(x, y, colour, coverage);
        }
    }
}

// A capsule with a steel middle and glowing end caps; `phase` 0..2 moves a chase of lights along it.
void DrawBat(Canvas& canvas, float left, float top, float width, float height, int phase) {
    // A corner radius of half the height makes the ends fully round.
    const float radius = height / 2;
    // Each cap is 16% of the width, 15.36 px for the 96-px bat.
    const float capLength = width * 0.16f;
    constexpr int kLights = 6;
    for (int32_t y = static_cast<int32_t>(top); y < top + height; ++y) {
        for (int32_t x = static_cast<int32_t>(left); x < left + width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float distance = RoundedBoxDistance(px, py, left, top, left + width, top + height, radius);
            const float coverage = EdgeCoverage(distance);
            if (coverage <= 0) continue;
            // Cylinder shading across the height, brightest a little above the middle.
            const float v = (py - top) / height * 2 - 1;
            const float shade = std::sqrt(std::max(0.0f, 1 - v * v));
            const float highlight = std::exp(-std::pow((v + 0.45f) * 4.0f, 2.0f));
            const float along = px - left;
            const bool cap = along < capLength || along > width - capLength;
            Colour body = cap ? Rgb(236, 92, 48) : Rgb(150, 164, 190);
            Colour colour = Scale(body, 0.3f + 0.75f * shade);
            colour = Lighten(colour, (cap ? 0.35f : 0.55f) * highlight);
            // Dark grooves where the caps meet the middle.
            if (std::fabs(along - capLength) < 1 || std::fabs(along - (width - capLength)) < 1) {
                colour = Scale(colour, 0.45f);
            }
            // The lights: small lamps along the middle's centre line, one in three lit per frame.
            const float spacing = (width - 2 * capLength) / kLights;
            const float slot = (along - capLength) / spacing;
            if (!cap && slot >= 0 && slot < kLights) {
                const int lamp = static_cast<int>(slot);
                const float lampX = capLength + (lamp + 0.5f) * spacing;
                // The horizontal distance is shrunk by 0.75, which stretches the lamp sideways.
                // Its radius is 0.2 of the height, 2.8 px on a 14-px bat.
                const float lampDistance = std::hypot((px - left - lampX) * 0.75f, py - (top + height / 2));
                // Lamps 0 and 3 light at phase 0, lamps 1 and 4 at phase 1, and lamps 2 and 5 at
                // phase 2, so stepping the phase moves the lights along the bat.
                const bool lit = lamp % 3 == phase;
                const Colour lamp_colour = lit ? Rgb(120, 255, 240) : Rgb(40, 70, 90);
                const float lampCoverage = EdgeCoverage(lampDistance - height * 0.2f);
                colour = Mix(colour, lamp_colour, lampCoverage);
                if (lit) colour = Mix(colour, Rgb(150, 255, 245), 0.5f * std::exp(-lampDistance * 0.45f));
            }
            // The alpha is reset to 1, so only the edge coverage makes the bat's pixels partly
            // transparent.
            colour.a = 1;
            canvas.Blend(x, y, colour, coverage);
        }
    }
}

// A soft round spark: bright core, coloured body, alpha falling to nothing at the rim.
void DrawSpark(Canvas& canvas, float cx, float cy, float radius, Colour base) {
    for (int32_t y = static_cast<int32_t>(cy - radius); y < cy + radius; ++y) {
        for (int32_t x = static_cast<int32_t>(cx - radius); x < cx + radius; ++x) {
            // r is the distance from the centre in radii; pixels at or beyond the rim are skipped.
            const float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (r >= 1) continue;
            // The colour goes from the base lightened by 0.9 at the core to lightened by 0.25 at r
            // ≈ 0.71, where r × 1.4 reaches 1.
            Colour colour = Mix(Lighten(base, 0.9f), Lighten(base, 0.25f), Clamp01(r * 1.4f));
            // The alpha falls from 1 at the centre to 0 at the rim; the clamp holds it at 1 out to
            // r ≈ 0.41.
            colour.a = std::pow(Clamp01((1 - r) * 1.7f), 1.2f);
            canvas.Blend(x, y, colour, 1);
        }
    }
}

// The same glyph look as the font picture, at the font's size.
GlyphStyle FontStyle() {
    return {.top = Rgb(255, 255, 255),
            .bottom = Rgb(150, 214, 255),
            .outline = Rgb(22, 30, 64),
            .radius = 0.95f,
            .outlineWidth = 1.2f};
}

GlyphPlacement FontPlacement(float cellLeft, float cellTop) {
    // Glyphs start 2 px inside the cell and are scaled by 1.5 in both directions.
    return {cellLeft + 2, cellTop + 2, 1.5f, 1.5f};
}

// The wall: a metal rail shaded across its thickness `t` (0 at the playfield side... 1 at the outside).
Colour WallColour(float across, float along) {
    // sin(across × π) is 0 at both faces of the rail and 1 in the middle, which gives a rounded
    // profile; a highlight sits at across = 0.35.
    const float profile = std::sin(across * kPi);
    Colour colour = Scale(Rgb(96, 112, 150), 0.45f + 0.7f * profile);
    colour = Lighten(colour, 0.35f * std::exp(-std::pow((across - 0.35f) * 7.0f, 2.0f)));
    // Seams every 64 px along the rail.
    const float seam = std::fmod(along, 64.0f);
    // Each seam is 2 px wide, at positions 63 and 0 of every 64.
    if (seam < 1 || seam >= 63) colour = Scale(colour, 0.55f);
    return colour;
}

void DrawRivet(Canvas& canvas, float cx, float cy) { DrawBall(canvas, cx, cy, 2.6f, Rgb(170, 180, 205)); }

// A dark inset box of the panel: shadowed top-left inner edge, lit bottom-right edge.
void DrawInsetBox(Canvas& canvas, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            Colour colour = Rgb(8, 10, 22);
            // The light test comes second, so the top-right and bottom-left corner pixels take the
            // light colour.
            if (x == left || y == top) colour = Rgb(4, 4, 10);
            if (x == right - 1 || y == bottom - 1) colour = Rgb(92, 104, 140);
            canvas.Blend(x, y, colour, 1);
        }
    }
}

void DrawPanelLabel(Canvas& canvas, const std::string& text, int32_t left, int32_t top) {
    GlyphStyle style = FontStyle();
    // Only the gradient changes; the outline, radius and outline width stay those of the font.
    style.top = Rgb(255, 214, 120);
    style.bottom = Rgb(240, 150, 60);
    // The −2 offsets cancel FontPlacement's +2, so the glyph cells start exactly at `left`, `top`.
    DrawText(canvas, text, FontPlacement(static_cast<float>(left - 2), static_cast<float>(top - 2)),
             kFontCellWidth, style);
}

void DrawPlayfield(Canvas& canvas) {
    // The seed is fixed, so the grain, and with it the frame, comes out the same on every run.
    NoiseSource noise(0x5EED1234u);
    for (int32_t y = kWallThickness; y < kScreenHeight; ++y) {
        // Only the field between the walls is painted here; the walls and the panel fill the rest
        // afterwards.
        for (int32_t x = kWallThickness; x < kRightWallLeft; ++x) {
            const float v = static_cast<float>(y) / kScreenHeight;
            Colour colour = Mix(Rgb(18, 22, 52), Rgb(6, 8, 22), v);
            // Faint dots on the brick grid's corners.
            if ((x - kWallThickness) % 16 == 0 && (y - kWallThickness) % 16 == 0) {
                colour = Lighten(colour, 0.05f);
            }
            // A soft shadow the walls cast onto the field.
            const float fromWall =
                std::min({static_cast<float>(x - kWallThickness), static_cast<float>(kRightWallLeft - 1 - x),
                          static_cast<float>(y - kWallThickness)});
            colour = Scale(colour, 0.55f + 0.45f * Clamp01(fromWall / 10));
            colour = Scale(colour, 0.96f + 0.08f * noise.Next());
            canvas.At(x, y) = colour;
        }
    }
}

void DrawWalls(Canvas& canvas) {
    const int32_t t = kWallThickness;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        // The right wall spans x = 596 to 611. Pixels between the walls below the top rail are
        // skipped.
        for (int32_t x = 0; x < kRightWallLeft + t; ++x) {
            const bool left = x < t, right = x >= kRightWallLeft, topWall = y < t;
            if (!left && !right && !topWall) continue;
            Colour colour;
            if (topWall && (left || right)) {
                // Corner blocks: a raised square.
                const int32_t cx = left ? x : x - kRightWallLeft;
                // Dividing by 3 makes the brightness ramp up over the block's outer 3 px.
                const float edge = std::min({cx, y, t - 1 - cx, t - 1 - y}) / 3.0f;
                colour = Scale(Rgb(110, 124, 162), 0.55f + 0.35f * Clamp01(edge));
                // A small bright triangle marks each block's top-left corner: cx + y < 4 covers 10
                // pixels.
                if (cx + y < 4) colour = Lighten(colour, 0.3f);
            } else if (topWall) {
                colour = WallColour((y + 0.5f) / t, static_cast<float>(x));
            } else {
                // across is measured from each wall's own left face, so both side rails are shaded
                // alike rather than mirrored.
                const float across = left ? (x + 0.5f) / t : (x - kRightWallLeft + 0.5f) / t;
                colour = WallColour(across, static_cast<float>(y));
            }
            canvas.At(x, y) = colour;
        }
    }
    // The rivets sit at the centres of the two 16-px corner blocks.
    DrawRivet(canvas, 8, 8);
    DrawRivet(canvas, kRightWallLeft + 8, 8);
}

void DrawPanel(Canvas& canvas) {
    // The panel starts at x = 612, just right of the right wall.
    const int32_t left = kRightWallLeft + kWallThickness;
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = left; x < kScreenWidth; ++x) {
            Colour colour = Mix(Rgb(34, 40, 64), Rgb(20, 24, 40), static_cast<float>(y) / kScreenHeight);
            // Fine horizontal brushing.
            if (y % 4 == 0) colour = Scale(colour, 0.92f);
            if (x == kScreenWidth - 1 || y == kScreenHeight - 1) colour = Rgb(10, 12, 22);
            // This test comes last, so the top-right and bottom-left corners take the light rim
            // colour.
            if (x == left || y == 0) colour = Rgb(70, 80, 112);
            canvas.At(x, y) = colour;
        }
    }

    // The title, large, in the font's letter design.
    const std::string title = "ZEPHYRINE";
    const GlyphStyle titleStyle = {.top = Rgb(140, 240, 255),
                                   .bottom = Rgb(255, 110, 210),
                                   .outline = Rgb(14, 16, 40),
                                   .radius = 1.9f,
                                   .outlineWidth = 1.6f};
    const float scaleX = 3.1f, scaleY = 4.4f, advance = 19;
    // Nine letters give eight 19-px advances, plus one glyph's scaled width for the last letter.
    const float titleWidth = advance * (title.size() - 1) + kGlyphUnitsWide * scaleX;
    // Centres the title in the panel's 188-px width.
    const float titleLeft = left + (kScreenWidth - left - titleWidth) / 2;
    DrawText(canvas, title, {titleLeft, 34, scaleX, scaleY}, advance, titleStyle);
    for (int32_t x = left + 14; x < kScreenWidth - 14; ++x) {
        // fade is a half sine over the underline, 0 at both ends and 1 in the middle.
        const float fade = std::sin((x - left - 14) / static_cast<float>(kScreenWidth - left - 28) * kPi);
        canvas.Blend(x, 76, Rgb(140, 240, 255), 0.7f * fade);
        canvas.Blend(x, 77, Rgb(255, 110, 210), 0.5f * fade);
    }

    // A small still life of the game's pieces.
    const BrickColour order[5] = {BrickColour::kRed, BrickColour::kYellow, BrickColour::kGreen,
                                  BrickColour::kBlue, BrickColour::kPurple};
    for (int i = 0; i < 5; ++i) {
        // Three bricks sit in the top row and two below, shifted by half a brick (25 px) as in
        // brickwork. The 50-px step leaves 2 px between the 48-px bricks.
        const int32_t row = i < 3 ? 0 : 1;
        const int32_t column = i < 3 ? i : i - 3;
        const int32_t bx = left + 20 + column * 50 + row * 25;
        DrawBrick(canvas, bx, 120 + row * 18, 48, 16, BrickBase(order[i]), 2);
    }
    DrawBall(canvas, left + 94, 210, 8, Rgb(236, 242, 255));
    DrawBat(canvas, left + 46, 250, 96, 16, 0);

    // Boxes behind the two numbers the game prints at (700, 350) and (700, 520), with their labels. They
    // reach almost to the window's edge: the frame rate comes with up to ten digits and a point.
    const struct {
        const char* label;
        int32_t printTop;
    } readouts[] = {{"LEVEL", 350}, {"FPS", 520}};
    for (const auto& readout : readouts) {
        // Each box runs from 7 px above the printed text to 5 px below one font cell, across from
        // x = 692 to 794.
        DrawInsetBox(canvas, 692, readout.printTop - 7, kScreenWidth - 6,
                     readout.printTop + kFontCellHeight + 5);
        DrawPanelLabel(canvas, readout.label, 694, readout.printTop - 26);
    }
}

}  // namespace

// Each layer paints its own region, but the rivets are blended over the walls, so DrawWalls must
// come before them and after the playfield.
Canvas PaintFrame() {
    Canvas canvas(kScreenWidth, kScreenHeight, Rgb(0, 0, 0));
    DrawPlayfield(canvas);
    DrawWalls(canvas);
    DrawPanel(canvas);
    return canvas;
}

Canvas PaintBat(int frame) {
    Canvas canvas(96, 16);
    // The bat is 14 px tall and starts at y = 1, leaving a transparent row above and below it.
    // frame % 3 picks the lit lamp group.
    DrawBat(canvas, 0, 1, 96, 14, frame % 3);
    return canvas;
}

Canvas PaintBall() {
    Canvas canvas(16, 16);
    DrawBall(canvas, 8, 8, 7.6f, Rgb(236, 242, 255));
    return canvas;
}

Canvas PaintBrick(BrickColour colour) {
    Canvas canvas(48, 16);
    DrawBrick(canvas, 0, 0, 48, 16, BrickBase(colour), 2);
    return canvas;
}

Canvas PaintParticle(BrickColour colour) {
    Canvas canvas(8, 8);
    DrawSpark(canvas, 4, 4, 4, BrickBase(colour));
    return canvas;
}

Canvas PaintFont() {
    // Sixteen cells across and eight down make 160 × 128 px for codes 0 to 127.
    Canvas canvas(16 * kFontCellWidth, 8 * kFontCellHeight, Rgb(0, 0, 0));
    GlyphStyle style = FontStyle();
    style.hardOuterEdge = true;
    for (int code = 0; code < 128; ++code) {
        // Code c sits in column c % 16 and row c / 16; 65 lands in column 1, row 4, with its
        // top-left corner at (10, 64).
        const float cellLeft = static_cast<float>(code % 16 * kFontCellWidth);
        const float cellTop = static_cast<float>(code / 16 * kFontCellHeight);
        // Each glyph is painted alone and clipped to its cell, so wide strokes never spill into a
        // neighbour.
        Canvas cell(kFontCellWidth, kFontCellHeight, {0, 0, 0, 0});
        DrawGlyph(cell, static_cast<unsigned char>(code), FontPlacement(0, 0), style);
        canvas.Paste(cell, static_cast<int32_t>(cellLeft), static_cast<int32_t>(cellTop));
    }
    return canvas;
}

Canvas PaintIcon() {
    Canvas canvas(128, 128);
    for (int32_t y = 0; y < 128; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            // A rounded square inset 2 px from the sides, with 24-px corners.
            const float distance = RoundedBoxDistance(x + 0.5f, y + 0.5f, 2, 2, 126, 126, 24);
            const float coverage = EdgeCoverage(distance);
            if (coverage <= 0) continue;
            Colour colour = Mix(Rgb(30, 38, 84), Rgb(8, 10, 28), (y + 0.5f) / 128);
            // Up to 2 px inside the outline, the pixels take the full rim colour. From there they
            // fade into the gradient, reaching it 3 px in.
            if (distance > -3) colour = Mix(Rgb(120, 136, 180), colour, Clamp01(-distance - 2));
            canvas.Blend(x, y, colour, coverage);
        }
    }
    const BrickColour colours[5] = {BrickColour::kRed, BrickColour::kYellow, BrickColour::kGreen,
                                    BrickColour::kBlue, BrickColour::kPurple};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            DrawBrick(canvas, 19 + column * 30, 22 + row * 15, 30, 15,
                      BrickBase(colours[(row * 3 + column) % 5]), 2);
        }
    }
    for (int i = 1; i <= 4; ++i) {
        // Four sparks trail down and to the left of the ball, each 6 px further away and smaller:
        // radii 4.4, 3.8, 3.2 and 2.6.
        DrawSpark(canvas, 52 - i * 6.0f, 72 + i * 6.0f, 5 - i * 0.6f, Rgb(140, 200, 255));
    }
    DrawBall(canvas, 58, 66, 10, Rgb(236, 242, 255));
    DrawBat(canvas, 24, 96, 80, 14, 0);
    return canvas;
}
