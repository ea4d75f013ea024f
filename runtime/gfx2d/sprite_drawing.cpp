#include "gfx2d/sprite_drawing.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

#include "gfx2d/gl_state_claim.h"
#include "gfx2d/renderer.h"

namespace {

struct QuadCorner {
    float x, y, s, t;
};

void DrawQuad(const QuadCorner (&corners)[4]) {
    glBegin(GL_QUADS);
    for (const QuadCorner& corner : corners) {
        glTexCoord2f(corner.s, corner.t);
        glVertex2f(corner.x, corner.y);
    }
    glEnd();
}

bool AllFinite(std::initializer_list<float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// The record of `slot` when it is in the table and a renderer exists.
const SpriteRecord* SpriteAt(RtInt slot) {
    if (!renderer2d || slot < 0 || slot >= kSpriteSlotCount) return nullptr;
    return &renderer2d->sprites[slot];
}

// Binds the slot's texture as BindSpriteTexture(slot, -1, 0, null) would, skipping the GL calls when
// they would change nothing. Its switches of the active texture unit end the driver's run of merged
// quads, so a redundant bind before every sprite costs a draw call each. Unit 0 is checked in GL itself;
// unit 1 is enabled only through BindSpriteTexture, whose record says it was left off.
void BindSlotTexture(VavaDARazuruvo& renderer, RtInt slot) {
    if (renderer.boundSlot == slot && renderer.secondUnitSlot < 0 && !renderer.boundMipmapped) {
        GLint unit = 0, name = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        if (unit == GL_TEXTURE0 && static_cast<GLuint>(name) == renderer.sprites[slot].texture &&
            glIsEnabled(GL_TEXTURE_2D)) {
            polygonVertices.slot = slot;
            return;
        }
    }
    renderer.BindSpriteTexture(slot, -1, 0, nullptr);
}

// Binds the slot for drawing and gives its record, or null when there is nothing to draw. An empty slot
// is still bound, as every draw binds its slot; its texture sizes (-1) must not be divided by.
const SpriteRecord* BindForDrawing(RtNumber slotNumber) {
    const RtInt slot = TruncateToInt(slotNumber);
    const SpriteRecord* sprite = SpriteAt(slot);
    if (!sprite) return nullptr;
    Claim2DGlState();
    BindSlotTexture(*renderer2d, slot);
    if (sprite->width <= 0 || sprite->height <= 0 || sprite->textureWidth <= 0 || sprite->textureHeight <= 0)
        return nullptr;
    return sprite;
}

// The texture coordinates of the picture's top-right corner.
float PictureS(const SpriteRecord& sprite) { return static_cast<float>(sprite.width) / sprite.textureWidth; }
float PictureT(const SpriteRecord& sprite) {
    return static_cast<float>(sprite.height) / sprite.textureHeight;
}

}  // namespace

void DrawSprite(RtNumber slot, RtNumber x, RtNumber y) {
    const SpriteRecord* sprite = BindForDrawing(slot);
    if (!sprite) return;
    const float left = std::ceil(static_cast<float>(x));
    const float top = std::ceil(static_cast<float>(y));
    if (!AllFinite({left, top})) return;
    const float w = sprite->width;
    const float h = sprite->height;
    const float s = PictureS(*sprite);
    const float t = PictureT(*sprite);
    DrawQuad({{left + w, top, s, t}, {left, top, 0, t}, {left, top + h, 0, 0}, {left + w, top + h, s, 0}});
}

void DrawSpriteFrame(RtNumber slot, RtNumber frameNumber, RtNumber x, RtNumber y) {
    // A slot without frames is not even bound: binding also picks the texture of the polygon being built.
    const SpriteRecord* record = SpriteAt(TruncateToInt(slot));
    if (!record || record->frameWidth <= 0 || record->frameHeight <= 0) return;
    // Frames fill whole rows of the texture, its padding included.
    const int32_t perRow = record->textureWidth / record->frameWidth;
    if (perRow <= 0) return;
    const SpriteRecord* sprite = BindForDrawing(slot);
    if (!sprite) return;
    const RtInt frame = TruncateToInt(frameNumber);
    const int32_t column = frame % perRow;
    const int32_t row = frame / perRow;
    const float left = std::ceil(static_cast<float>(x));
    const float top = std::ceil(static_cast<float>(y));
    if (!AllFinite({left, top})) return;
    const float fw = sprite->frameWidth;
    const float fh = sprite->frameHeight;
    const float du = fw / sprite->textureWidth;
    const float s0 = du * static_cast<float>(column);
    const float s1 = s0 + du;
    // In double: (row + 1) · frame height leaves the 32-bit range for a large frame number.
    const auto t0 =
        static_cast<float>((sprite->height - (static_cast<double>(row) + 1) * fh) / sprite->textureHeight);
    const float t1 = t0 + fh / sprite->textureHeight;
    DrawQuad({{left + fw, top, s1, t1},
              {left, top, s0, t1},
              {left, top + fh, s0, t0},
              {left + fw, top + fh, s1, t0}});
}

void DrawStretchedSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber width, RtNumber height) {
    const SpriteRecord* sprite = BindForDrawing(slot);
    if (!sprite) return;
    const float left = std::ceil(static_cast<float>(x));
    const float top = std::ceil(static_cast<float>(y));
    const float w = std::ceil(static_cast<float>(width));
    const float h = std::ceil(static_cast<float>(height));
    if (!AllFinite({left, top, w, h})) return;
    const float s = PictureS(*sprite);
    const float t = PictureT(*sprite);
    // A mirrored quad winds the other way; turning the front face keeps it from being culled. Mirrored
    // both ways it winds as usual, so the turned front face culls it.
    const bool turned = w < 0 || (h < 0 && w > 0);
    if (turned) glFrontFace(GL_CW);
    DrawQuad({{left, top + h, 0, 0}, {left + w, top + h, s, 0}, {left + w, top, s, t}, {left, top, 0, t}});
    if (turned) glFrontFace(GL_CCW);
}

void DrawZoomedSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber zoomX, RtNumber zoomY) {
    const SpriteRecord* sprite = SpriteAt(TruncateToInt(slot));
    if (!sprite) return;
    const double w = sprite->width;
    const double h = sprite->height;
    DrawStretchedSprite(slot, x - (zoomX * w - w) / 2, y - (zoomY * h - h) / 2, zoomX * w, zoomY * h);
}

void DrawRotatedSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber angle) {
    DrawRotoZoomSprite(slot, x, y, angle, 1);
}

void DrawRotoZoomSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber angle, RtNumber zoom) {
    const SpriteRecord* sprite = BindForDrawing(slot);
    if (!sprite) return;
    const auto halfWidth = static_cast<float>(zoom * sprite->width / 2);
    const auto halfHeight = static_cast<float>(zoom * sprite->height / 2);
    // The centre is the picture's at (x, y), in whole pixels of its size, but x and y stay as given.
    const auto centreX = static_cast<float>(x + sprite->width / 2);
    const auto centreY = static_cast<float>(y + sprite->height / 2);
    const auto degrees = static_cast<float>(angle);
    if (!AllFinite({halfWidth, halfHeight, centreX, centreY, degrees})) return;
    // Half a texel in from the picture's left and bottom edges.
    const float s0 = 0.5f / sprite->textureWidth;
    const float t0 = 0.5f / sprite->textureHeight;
    const float s = PictureS(*sprite);
    const float t = PictureT(*sprite);
    glPushMatrix();
    glTranslatef(centreX, centreY, 0);
    glRotatef(degrees, 0, 0, -1);
    DrawQuad({{-halfWidth, halfHeight, s0, t0},
              {halfWidth, halfHeight, s, t0},
              {halfWidth, -halfHeight, s, t},
              {-halfWidth, -halfHeight, s0, t}});
    glPopMatrix();
}

void SetAlphaMode(RtNumber value) {
    if (!renderer2d) return;
    Claim2DGlState();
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
