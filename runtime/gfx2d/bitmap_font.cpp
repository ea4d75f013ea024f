#include "gfx2d/bitmap_font.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "gfx2d/gl_state_claim.h"
#include "gfx2d/sprite_store.h"

namespace {

// Glyphs of codes 32..127 on a 5 × 6 grid: bit (row × 5 + column) set lights that pixel.
constexpr uint32_t kGlyphs[96] = {
    0x00000000, 0x08021080, 0x00002940, 0x15F57D40, 0x08E619C4, 0x14222140, 0x0ED114E0, 0x00001080,
    0x08210880, 0x04421040, 0x09575480, 0x08471080, 0x04400000, 0x00070000, 0x08000000, 0x04222100,
    0x00E5294E, 0x004210C4, 0x00E1390E, 0x00E4390E, 0x0084394A, 0x00E4384E, 0x00E5384E, 0x0042210E,
    0x00E5394E, 0x00E4394E, 0x00020080, 0x00220080, 0x00820888, 0x000701C0, 0x00222082, 0x0040310E,
    0x00E0B526, 0x00A5394E, 0x00E5194E, 0x00E5094E, 0x00E52946, 0x00E1384E, 0x0021384E, 0x00E5284E,
    0x00A5394A, 0x00E2108E, 0x00E5210C, 0x00A5194A, 0x00E10842, 0x015AD6BF, 0x00A5294E, 0x00E5294E,
    0x0021394E, 0x00F294A7, 0x00A5194E, 0x00E4384E, 0x0042108E, 0x00E5294A, 0x0045294A, 0x01FAD6B5,
    0x00A5114A, 0x0042394A, 0x00E1110E, 0x00610846, 0x01041041, 0x00621086, 0x00000144, 0x00E00000,
    0x00000082, 0x00E53000, 0x00E53842, 0x00E13800, 0x00E53908, 0x08273800, 0x00423888, 0x08873800,
    0x00A51842, 0x00421004, 0x04421004, 0x00A32842, 0x00421084, 0x015ABC00, 0x00A51800, 0x00E53800,
    0x04E51800, 0x10E53000, 0x00253800, 0x00E409C0, 0x00C23884, 0x00C52800, 0x00452800, 0x00EAD400,
    0x00A22800, 0x1C872800, 0x00E121C0, 0x00821888, 0x00421084, 0x00223082, 0x0002A800, 0x3F18C63F,
};

constexpr int32_t kGlyphColumns = 5;
constexpr int32_t kGlyphRows = 6;
constexpr int32_t kCell = 8;

// Whether glyph pixel (gx, gy) is lit; positions off the 5 × 6 grid never are.
bool Lit(uint32_t glyph, int32_t gx, int32_t gy) {
    if (gx < 0 || gx >= kGlyphColumns || gy < 0 || gy >= kGlyphRows) return false;
    return (glyph >> (gy * kGlyphColumns + gx)) & 1;
}

// A glyph pixel (gx, gy) sits at cell position (gx + 1, gy + 1); a cell pixel next to a lit one on any of
// the four sides is outline. Column 7 stays clear so neighbouring glyphs keep a gap.
void DrawGlyphCell(ImageBuffer& image, uint32_t glyph, int32_t left, int32_t top) {
    for (int32_t y = 0; y < kCell; ++y) {
        for (int32_t x = 0; x < kCell - 1; ++x) {
            const int32_t gx = x - 1;
            const int32_t gy = y - 1;
            uint8_t value;
            if (Lit(glyph, gx, gy)) {
                value = 255;
            } else if (Lit(glyph, gx + 1, gy) || Lit(glyph, gx - 1, gy) || Lit(glyph, gx, gy - 1) ||
                       Lit(glyph, gx, gy + 1)) {
                value = 8;
            } else {
                continue;
            }
            uint8_t* pixel = image.Pixel(left + x, top + y);
            pixel[0] = pixel[1] = pixel[2] = value;
            pixel[3] = 255;
        }
    }
}

// A font picture's grid: 16 cells across; 8 rows of codes 0..127 unless the picture is higher than wide,
// then 16 rows of codes 0..255.
struct FontLayout {
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t rows;
};

FontLayout LayoutOf(int32_t width, int32_t height) {
    const int32_t rows = width < height ? 16 : 8;
    return {width / 16, height / rows, rows};
}

const SpriteRecord* FontSprite(const VavaDARazuruvo& renderer, int32_t font) {
    if (font < 0 || font >= kFontCount) return nullptr;
    const SpriteRecord& sprite = renderer.sprites[kFirstFontSlot + font];
    if (sprite.width <= 0 || sprite.height <= 0) return nullptr;
    return &sprite;
}

// Characters per array draw: bounds the vertex array however long a text is, so that no vertex count or
// byte size can overflow. A line longer than this is drawn in several pieces.
constexpr size_t kCharactersPerDraw = 16384;
// Pixel positions past this magnitude lose whole-pixel precision in a float; no screen reaches them.
constexpr float kFarthestPosition = 16777216.0f;

// Makes room for `count` vertices. The capacity only grows: to the minimum, or to the next multiple of the
// growth step above `count`. False when the memory cannot be had (the array is kept as it was).
bool ReserveTextVertices(VavaDARazuruvo& renderer, int32_t count) {
    if (count < renderer.textVertexCapacity) return true;
    const int32_t step = renderer.textGrowthStep;
    const int32_t capacity =
        count <= renderer.textMinimumCapacity ? renderer.textMinimumCapacity : step * (count / step + 1);
    float* vertices = new (std::nothrow) float[static_cast<size_t>(capacity) * 5];
    if (!vertices) return false;
    if (renderer.textVertices) {
        std::memcpy(vertices, renderer.textVertices, static_cast<size_t>(renderer.textVertexCount) * 5 * 4);
    }
    delete[] renderer.textVertices;
    renderer.textVertices = vertices;
    renderer.textVertexCapacity = capacity;
    return true;
}

void DrawTextVertices(const VavaDARazuruvo& renderer) {
    constexpr GLsizei kStride = 5 * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, renderer.textVertices);
    glTexCoordPointer(2, GL_FLOAT, kStride, renderer.textVertices + 3);
    glDrawArrays(GL_QUADS, 0, renderer.textVertexCount);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

ImageBuffer BuiltInFontImage() {
    ImageBuffer image;
    PrepareImage(image, kBuiltInFontWidth, kBuiltInFontHeight);
    for (int32_t code = 32; code < 128; ++code) {
        DrawGlyphCell(image, kGlyphs[code - 32], kCell * (code % 16), kCell * (code / 16));
    }
    return image;
}

bool LoadBuiltInFont(VavaDARazuruvo& renderer, int32_t font) {
    if (font < 0 || font >= kFontCount) return false;
    return PutImageInSlot(renderer, kFirstFontSlot + font, BuiltInFontImage(), false);
}

void FontCellSize(const VavaDARazuruvo& renderer, int32_t font, int32_t& width, int32_t& height) {
    const SpriteRecord* sprite = FontSprite(renderer, font);
    const FontLayout layout = sprite ? LayoutOf(sprite->width, sprite->height) : FontLayout{0, 0, 8};
    width = layout.cellWidth;
    height = layout.cellHeight;
}

void DrawText(VavaDARazuruvo& renderer, int32_t font, std::string_view text, float x, float y, float z) {
    Claim2DGlState();
    if (text.empty() || font < 0 || font >= kFontCount) return;
    renderer.BindSpriteTexture(kFirstFontSlot + font, -1, 0, nullptr);
    const SpriteRecord* sprite = FontSprite(renderer, font);
    if (!sprite) return;
    const FontLayout layout = LayoutOf(sprite->width, sprite->height);
    // Cells of no width or height cover no pixel.
    if (layout.cellWidth <= 0 || layout.cellHeight <= 0) return;
    const float du = static_cast<float>(sprite->width) / sprite->textureWidth / 16;
    const float dt = static_cast<float>(sprite->height) / sprite->textureHeight / layout.rows;
    const int32_t codes = layout.rows * 16;
    const float gw = static_cast<float>(layout.cellWidth);
    const float gh = static_cast<float>(layout.cellHeight);

    float left = std::ceil(x);
    const float top = std::ceil(y);
    if (!(std::fabs(left) <= kFarthestPosition) || !(std::fabs(top) <= kFarthestPosition)) return;
    const float bottom = top + gh;

    size_t next = 0;
    while (next < text.size() && left <= kFarthestPosition) {
        const size_t pieceEnd = std::min(text.size(), next + kCharactersPerDraw);
        if (!ReserveTextVertices(renderer, static_cast<int32_t>(4 * (pieceEnd - next)))) return;
        float* v = renderer.textVertices;
        for (; next < pieceEnd && left <= kFarthestPosition; ++next, left += gw) {
            const int32_t code = static_cast<uint8_t>(text[next]) % codes;
            const float s0 = du * static_cast<float>(code % 16);
            const float s1 = s0 + du;
            const float t0 = dt * static_cast<float>(layout.rows - 1 - code / 16);
            const float t1 = t0 + dt;
            const float right = left + gw;
            const float quad[20] = {left,  bottom, z, s0, t0, right, bottom, z, s1, t0,
                                    right, top,    z, s1, t1, left,  top,    z, s0, t1};
            std::memcpy(v, quad, sizeof quad);
            v += 20;
        }
        renderer.textVertexCount = static_cast<int32_t>((v - renderer.textVertices) / 5);
        if (renderer.textVertexCount > 0) DrawTextVertices(renderer);
    }
}
