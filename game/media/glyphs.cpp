/*
 * Turns the stroke table into pictures. Strokes parses one code's string into runs of points, and
 * DrawGlyph moves them into pixels and paints each pixel of the glyph's box by its distance to the
 * nearest segment. DrawText steps the placement along glyph by glyph. Each pixel's outline-ring
 * coverage sets how strongly it blends, while its fill shades from the outline colour into a
 * top-to-bottom gradient. Codes outside 32..127 draw nothing.
 */
#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Codes 32..127. Each stroke is a run of points written as two digits "xy"; strokes are separated by
// spaces, and a lone point is a dot. Corners are cut on the diagonal, which keeps the strokes open at
// small sizes.
constexpr const char* kStrokes[96] = {
    "",                                  // space
    "2024 26",                           // !
    "1012 3032",                         // "
    "1115 3135 0242 0444",               // #
    "4111021333443505 2026",             // $
    "0640 01 45",                        // %
    "4613112031320405163644",            // &
    "2022",                              // '
    "30121436",                          // (
    "10323416",                          // )
    "2125 0244 0442",                    // *
    "2125 0343",                         // +
    "252617",                            // ,
    "0343",                              // -
    "26",                                // .
    "0640",                              // /
    "103041453616050110 1432",           // 0
    "112026 1636",                       // 1
    "01103041420646",                    // 2
    "01103041423313 334445361605",       // 3
    "36300444",                          // 4
    "4000033344453606",                  // 5
    "30100105163645443303",              // 6
    "00404116",                          // 7
    "13020110304142331304051636454433",  // 8
    "43130201103041453616",              // 9
    "22 25",                             // :
    "22 252617",                         // ;
    "410345",                            // <
    "0242 0444",                         // =
    "014305",                            // >
    "01103041422324 26",                 // ?
    "343212144441301001051646",          // @
    "060110304146 0343",                 // A
    "06003041423303 3344453606",         // B
    "4130100105163645",                  // C
    "00304145360600",                    // D
    "40000646 0333",                     // E
    "400006 0333",                       // F
    "41301001051636454323",              // G
    "0006 4046 0343",                    // H
    "1030 2026 1636",                    // I
    "3035261605 2040",                   // J
    "0006 4003 1246",                    // K
    "000646",                            // L
    "0600234046",                        // M
    "06004640",                          // N
    "103041453616050110",                // O
    "06003041423303",                    // P
    "103041453616050110 2446",           // Q
    "06003041423303 2346",               // R
    "413010010213334445361605",          // S
    "0040 2026",                         // T
    "000516364540",                      // U
    "002640",                            // V
    "0016233640",                        // W
    "0046 4006",                         // X
    "002340 2326",                       // Y
    "00400646",                          // Z
    "30101636",                          // [
    "0046",                              // backslash
    "10303616",                          // ]
    "022042",                            // ^
    "0747",                              // _
    "1021",                              // `
    "12324346 4414051646",               // a
    "00063645433202",                    // b
    "421203051646",                      // c
    "40461605031242",                    // d
    "044443321203051646",                // e
    "40201116 0232",                     // f
    "42473808 461605031242",             // g
    "0006 0312324346",                   // h
    "122226 20",                         // i
    "32372818 30",                       // j
    "0006 4204 1446",                    // k
    "10202536",                          // l
    "0602 03122326 23324346",            // m
    "0602 0312324346",                   // n
    "123243453616050312",                // o
    "08023243453606",                    // p
    "48421203051646",                    // q
    "0602 042242",                       // r
    "4212031434453606",                  // s
    "10152646 0232",                     // t
    "0205163645 4246",                   // u
    "022642",                            // v
    "0216243642",                        // w
    "0246 4206",                         // x
    "02051646 42473808",                 // y
    "02420646",                          // z
    "30212213242536",                    // {
    "2027",                              // |
    "10212231242516",                    // }
    "03123443",                          // ~
    "0040460600",                        // the last code: a hollow box
};

// A glyph point: in glyph units while parsed, in canvas pixels once DrawGlyph has placed it.
struct Point {
    float x, y;
};

// The strokes of one code as lists of points in glyph units.
std::vector<std::vector<Point>> Strokes(unsigned char code) {
    std::vector<std::vector<Point>> strokes;
    // Codes without a glyph return no strokes, so the table is never indexed outside its 96
    // entries.
    if (!HasGlyph(code)) return strokes;
    std::vector<Point> stroke;
    for (const char* c = kStrokes[code - 32];; ++c) {
        // A space or the terminating nul closes the current run; a run is kept only when it has
        // points, so doubled spaces add nothing.
        if (*c == ' ' || *c == '\0') {
            if (!stroke.empty()) strokes.push_back(stroke);
            stroke.clear();
            if (*c == '\0') break;
            continue;
        }
        stroke.push_back({static_cast<float>(c[0] - '0'), static_cast<float>(c[1] - '0')});
        // Together with the loop's own increment, this steps over both digits of a pair; for
        // example, the pair '4', '6' gives point (4, 6).
        ++c;
    }
    return strokes;
}

}  // namespace

bool HasGlyph(unsigned char code) { return code >= 32 && code <= 127; }

void DrawGlyph(Canvas& canvas, unsigned char code, const GlyphPlacement& place, const GlyphStyle& style) {
    std::vector<std::vector<Point>> strokes = Strokes(code);
    if (strokes.empty()) return;
    for (auto& stroke : strokes) {
        for (Point& point : stroke) {
            // Points are moved into pixel space once, so the pixel loop needs no scaling: with
            // left 10 and scaleX 2, unit x 3 lands at pixel 16.
            point = {place.left + point.x * place.scaleX, place.top + point.y * place.scaleY};
        }
    }
    // The scan box is the full 4 × 8 unit cell, descenders included, widened on each side by the
    // stroke half-width, the outline and one more pixel for the anti-aliased ramp.
    const float reach = style.radius + style.outlineWidth + 1;
    const int32_t left = static_cast<int32_t>(std::floor(place.left - reach));
    const int32_t right =
        static_cast<int32_t>(std::ceil(place.left + kGlyphUnitsWide * place.scaleX + reach));
    const int32_t top = static_cast<int32_t>(std::floor(place.top - reach));
    const int32_t bottom = static_cast<int32_t>(std::ceil(place.top + 8 * place.scaleY + reach));
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            float distance = std::numeric_limits<float>::max();
            for (const auto& stroke : strokes) {
                for (size_t i = 0; i < stroke.size(); ++i) {
                    const Point& a = stroke[i];
                    // A run's last point is paired with itself as a zero-length segment. That is
                    // how a lone point becomes a dot, and it means no segment joins a run's end
                    // back to its start.
                    const Point& b = stroke[i + 1 < stroke.size() ? i + 1 : i];
                    distance = std::min(distance, SegmentDistance(px, py, a.x, a.y, b.x, b.y));
                }
            }
            // With radius 1 and outline 1, a pixel centre 1 pixel from a stroke has fill 0.5 and
            // ring 1. One 2 pixels away has fill 0 and ring 0.5 when the edge is soft, or 0 with a
            // hard edge.
            const float fill = EdgeCoverage(distance - style.radius);
            const float outer = distance - style.radius - style.outlineWidth;
            const float ring = style.hardOuterEdge ? (outer < 0 ? 1.0f : 0.0f) : EdgeCoverage(outer);
            if (ring <= 0) continue;
            // along runs from 0 at the glyph's top to 1 at the capital baseline, 6 units down, and
            // stays 1 below it, so descenders keep the bottom colour.
            const float along = Clamp01((py - place.top) / (kGlyphUnitsHigh * place.scaleY));
            Colour colour = Mix(style.outline, Mix(style.top, style.bottom, along), fill);
            // The styles' own alphas are ignored: opacity comes from ring coverage alone.
            colour.a = 1;
            canvas.Blend(x, y, colour, ring);
        }
    }
}

void DrawText(Canvas& canvas, std::string_view text, GlyphPlacement place, float advance,
              const GlyphStyle& style) {
    for (char c : text) {
        // Codes above 127, taken as unsigned, draw nothing but still take up one advance, so the
        // letters after them keep their places.
        DrawGlyph(canvas, static_cast<unsigned char>(c), place, style);
        place.left += advance;
    }
}
