#include "gfx2d/sprite_drawing.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx2d/renderer.h"

namespace {

// The sprite of `slot`, or null when there is no renderer or the slot is out of range.
const SpriteRecord* SpriteAt(RtInt slot) {
    if (!renderer2d || slot < 0 || slot >= kSpriteSlotCount) return nullptr;
    return &renderer2d->sprites[slot];
}

}  // namespace

void DrawSprite(RtNumber slotNumber, RtNumber x, RtNumber y) {
    const RtInt slot = TruncateToInt(slotNumber);
    const SpriteRecord* sprite = SpriteAt(slot);
    if (!sprite) return;
    renderer2d->BindSpriteTexture(slot, -1, 0, nullptr);
    // An empty slot has size 0 and draws nothing; its texture sizes (-1) must not be divided by.
    if (sprite->width <= 0 || sprite->height <= 0) return;
    const float left = std::ceil(static_cast<float>(x));
    const float top = std::ceil(static_cast<float>(y));
    const float w = sprite->width;
    const float h = sprite->height;
    const float s = w / sprite->textureWidth;
    const float t = h / sprite->textureHeight;
    glBegin(GL_QUADS);
    glTexCoord2f(s, t), glVertex2f(left + w, top);
    glTexCoord2f(0, t), glVertex2f(left, top);
    glTexCoord2f(0, 0), glVertex2f(left, top + h);
    glTexCoord2f(s, 0), glVertex2f(left + w, top + h);
    glEnd();
}

void SetAlphaMode(RtNumber value) {
    if (!renderer2d) return;
    const float v = static_cast<float>(value);
    glEnable(GL_BLEND);
    // NaN compares unequal to 0 and is neither above nor below it: ordinary alpha blending.
    if (v != 0) {
        if (v > 0) {
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
    } else {
        glDisable(GL_BLEND);
    }
    float factor = v == 0 ? 1.0f : std::fabs(v);
    if (!(factor <= 1.0f)) factor = 1.0f;  // NaN too
    renderer2d->colourFactor = factor;
    glColor4f(factor, factor, factor, factor);
}
