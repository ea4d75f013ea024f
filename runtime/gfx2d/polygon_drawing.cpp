/*
 * Builds a triangle fan in the process-wide polygonVertices array and draws it with GL vertex
 * arrays. BeginPolygon binds the slot's texture and resets the count, and AddPolygonVertex appends
 * eight floats per vertex after ReservePolygonVertices makes room. EndPolygon draws the fan, then
 * puts back the shading, texturing and colour state used by later drawing.
 */
#include "gfx2d/polygon_drawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx2d/gl_state_claim.h"
#include "gfx2d/renderer.h"

namespace {

constexpr int32_t kFloatsPerVertex = 8;  // x, y, s, t, red, green, blue, alpha

}  // namespace

bool ReservePolygonVertices(int32_t needed) {
    PolygonVertexArray& array = polygonVertices;
    if (needed > kMostPolygonVertices) return false;
    if (needed < array.capacity) return true;
    // Steps of 128 past 512, but at least half as much again: steps of a fixed size would copy a long
    // fan over and over, in time growing with the square of its length.
    const int32_t step = array.growthStep;
    // With the 512 minimum and 128 step the header names: capacity 512 and needed 600 give stepped
    // 640 and larger 768 (512 + 256, rounded up to 128), so 768 is chosen.
    const int32_t stepped =
        needed <= array.minimumCapacity ? array.minimumCapacity : step * (needed / step + 1);
    const int64_t larger = (int64_t{array.capacity} + array.capacity / 2 + step - 1) / step * step;
    // Capped at kMostPolygonVertices + 1, so a request for exactly kMostPolygonVertices still
    // passes the needed < capacity test above.
    const auto capacity =
        static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(stepped, larger), kMostPolygonVertices + 1));
    auto* vertices = new (std::nothrow) float[static_cast<size_t>(capacity) * kFloatsPerVertex];
    if (!vertices) return false;
    // Only the vertices in use are copied, and the new block is in place before the old one is
    // freed, so a failed allocation leaves the array whole.
    if (array.count > 0) {
        std::memcpy(vertices, array.vertices,
                    static_cast<size_t>(array.count) * kFloatsPerVertex * sizeof(float));
    }
    delete[] array.vertices;
    array.vertices = vertices;
    array.capacity = capacity;
    return true;
}

void BeginPolygon(RtNumber slotNumber) {
    if (!renderer2d) return;
    RtInt slot = TruncateToInt(slotNumber);
    if (slot >= kSpriteSlotCount) slot = -1;
    renderer2d->BindSpriteTexture(slot, -1, 0, nullptr);
    ReservePolygonVertices(8);
    polygonVertices.count = 0;
}

void AddPolygonVertex(RtNumber x, RtNumber y, RtNumber u, RtNumber v, RtNumber colourNumber) {
    if (!renderer2d) return;
    PolygonVertexArray& array = polygonVertices;
    if (!ReservePolygonVertices(array.count + 1)) return;
    float s = 0;
    float t = 0;
    if (array.slot >= 0 && array.slot < kSpriteSlotCount) {
        const SpriteRecord& sprite = renderer2d->sprites[array.slot];
        // An empty slot's texture sizes are -1: its coordinates are never used for a picture anyway.
        if (sprite.textureWidth > 0 && sprite.textureHeight > 0) {
            s = static_cast<float>(u / sprite.textureWidth);
            // Texture rows count from the bottom: a picture 32 pixels high in a texture 64 high
            // gives v = 0 → t = 0.5, the picture's top row.
            t = static_cast<float>((sprite.height - v) / sprite.textureHeight);
        }
    }
    const auto colour = static_cast<uint32_t>(TruncateToInt(colourNumber));
    const float factor = renderer2d->colourFactor;
    float* vertex = array.vertices + static_cast<size_t>(array.count) * kFloatsPerVertex;
    vertex[0] = static_cast<float>(x);
    vertex[1] = static_cast<float>(y);
    vertex[2] = s;
    vertex[3] = t;
    // Red is the low byte; each channel is scaled to 0..1 and then by the colour factor.
    vertex[4] = static_cast<float>(colour & 0xFF) / 255.0f * factor;
    vertex[5] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f * factor;
    vertex[6] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f * factor;
    // The key is compared with the whole unscaled 32-bit colour.
    vertex[7] = colour == renderer2d->spriteColourKey ? 0.0f : 1.0f;
    ++array.count;
}

void EndPolygon() {
    Claim2DGlState();
    if (!renderer2d) return;
    const PolygonVertexArray& array = polygonVertices;
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DITHER);
    glShadeModel(GL_SMOOTH);
    if (array.count > 0) {
        const GLsizei stride = kFloatsPerVertex * sizeof(float);
        const bool textured = array.slot >= 0;
        // The fan may be drawn again after the texturing this function turns on at its end.
        if (textured) {
            glEnable(GL_TEXTURE_2D);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, stride, array.vertices);
        if (textured) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, array.vertices + 2);
        }
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, array.vertices + 4);
        glDrawArrays(GL_TRIANGLE_FAN, 0, array.count);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    // Flat shading, texturing on and a factor-grey current colour are restored whether or not a
    // fan was drawn.
    glShadeModel(GL_FLAT);
    glEnable(GL_TEXTURE_2D);
    const float factor = renderer2d->colourFactor;
    glColor4f(factor, factor, factor, factor);
    glDisable(GL_DITHER);
    glDisable(GL_COLOR_MATERIAL);
}
