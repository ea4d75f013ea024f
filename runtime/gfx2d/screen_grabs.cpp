#include "gfx2d/screen_grabs.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "gfx2d/drawing_target.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/pixel_store.h"
#include "gfx2d/primitives.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/texture_pixels.h"

namespace {

constexpr int32_t kSmallestGrabSide = 32;

int32_t alphaBits = 0;
// Pixels read back by grabs without destination alpha; grows to the largest grab, freed at exit.
std::vector<uint8_t> grabScratch;

void DeleteTexture(uint32_t& name) {
    const GLuint old = name;
    if (old) glDeleteTextures(1, &old);
    name = 0;
}

// Makes `name` a bound texture of w × h, keeping it when it already has that size.
void ProvideTexture(uint32_t& name, bool sizeFits, int32_t w, int32_t h) {
    if (name && sizeFits) {
        glBindTexture(GL_TEXTURE_2D, name);
        return;
    }
    DeleteTexture(name);
    name = NewEmptyTexture(w, h);
}

// The colour the frame buffer stores for the sprite colour key, found by drawing it at (2, 2) and putting
// that pixel back afterwards. The probe maps onto the whole drawing area for the while: inside a viewport
// near the edge, or one smaller than three pixels, the point would miss and the key would read wrong.
uint32_t KeyAsShown(VavaDARazuruvo& renderer) {
    const uint32_t key = renderer.spriteColourKey;
    if (key == 0) return 0;
    const int32_t w = DrawingWidth(renderer);
    const int32_t h = DrawingHeight(renderer);
    const int32_t x = std::min(2, w - 1);
    const int32_t y = std::min(2, h - 1);
    GLint viewport[4] = {};
    GLdouble projection[16] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);

    OpaqueDrawing opaque(renderer);
    const uint32_t saved = ReadBackBufferPixel(renderer, x, y);
    DrawPoint(renderer, static_cast<float>(x), static_cast<float>(y), key);
    const uint32_t shown = ReadBackBufferPixel(renderer, x, y);
    DrawPoint(renderer, static_cast<float>(x), static_cast<float>(y), saved);

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    return shown;
}

// Reads tw × th pixels from (x, bottom) into the scratch buffer as BGRA bytes, pixels showing the key
// made transparent. False, with nothing read, when the buffer cannot grow that far.
bool ReadKeyedPixels(VavaDARazuruvo& renderer, int32_t x, int32_t bottom, int32_t tw, int32_t th) {
    const size_t bytes = static_cast<size_t>(tw) * th * 4;
    if (grabScratch.size() < bytes) {
        try {
            grabScratch.resize(bytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    const uint32_t key = KeyAsShown(renderer);
    std::fill_n(grabScratch.begin(), bytes, 0);
    UseTightPacking();
    glReadPixels(x, bottom, tw, th, GL_BGRA, GL_UNSIGNED_BYTE, grabScratch.data());
    const uint8_t keyRed = key & 0xFF, keyGreen = (key >> 8) & 0xFF, keyBlue = (key >> 16) & 0xFF;
    for (size_t at = 0; at < bytes; at += 4) {
        uint8_t* pixel = &grabScratch[at];
        if (pixel[0] == keyBlue && pixel[1] == keyGreen && pixel[2] == keyRed) pixel[3] = 0;
    }
    return true;
}

// The largest texture side a grab may use: GL's limit, and what the sprite table's sizes can hold.
int32_t LargestGrabSide() { return std::min(MaxTextureSize(), kLargestPictureSide); }

}  // namespace

int32_t FrameBufferAlphaBits(const VavaDARazuruvo& renderer) {
    // A framebuffer target has alpha bits of its own; the window's are asked for once they are known.
    if (DrawingIntoFramebuffer(renderer)) {
        GLint bits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &bits);
        return bits;
    }
    if (alphaBits == 0) glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    return alphaBits;
}

void GrabSprite(VavaDARazuruvo& renderer, int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t destinationAlphaBits) {
    if (slot < 0 || slot >= kSpriteSlotCount || w < 1 || h < 1) return;
    Claim2DGlState();
    const int32_t largest = LargestGrabSide();
    if (w > largest || h > largest) return;
    const int32_t tw = std::max(kSmallestGrabSide, TextureSide(w));
    const int32_t th = std::max(kSmallestGrabSide, TextureSide(h));
    if (tw > largest || th > largest) return;

    // Row 0 of the texture is the rectangle's bottom row, as in loaded pictures. A rectangle far off the
    // screen is moved no nearer than half the 32-bit range, so neither this nor GL's own sums overflow.
    const auto offScreenLimit = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    x = offScreenLimit(x);
    const int32_t bottom = offScreenLimit(static_cast<int64_t>(DrawingHeight(renderer)) - y - h);
    // A grab the scratch buffer cannot hold leaves the slot as it was.
    if (!destinationAlphaBits && !ReadKeyedPixels(renderer, x, bottom, tw, th)) return;

    SpriteRecord& sprite = renderer.sprites[slot];
    ProvideTexture(sprite.texture, sprite.textureWidth == tw && sprite.textureHeight == th, tw, th);
    // A mipmapped copy would still show the picture from before the grab.
    DeleteTexture(sprite.mipmappedTexture);
    if (destinationAlphaBits) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, bottom, w, h);
    } else {
        UseTightUnpacking();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_BGRA, GL_UNSIGNED_BYTE, grabScratch.data());
    }
    sprite.textureWidth = static_cast<int16_t>(tw);
    sprite.textureHeight = static_cast<int16_t>(th);
    sprite.width = static_cast<int16_t>(w);
    sprite.height = static_cast<int16_t>(h);
    // The collision mask of the old picture no longer fits; the next test makes a new one.
    delete[] renderer.collisionMasks[slot];
    renderer.collisionMasks[slot] = nullptr;
}

void GrabSprite(VavaDARazuruvo& renderer, int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
    GrabSprite(renderer, slot, x, y, w, h, FrameBufferAlphaBits(renderer));
}

void GrabSprite(RtNumber slot, RtNumber x, RtNumber y, RtNumber width, RtNumber height) {
    if (!renderer2d) return;
    GrabSprite(*renderer2d, TruncateToInt(slot), TruncateToInt(x), TruncateToInt(y), TruncateToInt(width),
               TruncateToInt(height));
}

void CopyScreenToSet(VavaDARazuruvo& renderer, int32_t set) {
    if (set < 0 || set >= kBackgroundSetCount || renderer.width < 1 || renderer.height < 1) return;
    Claim2DGlState();
    // Tiles as large as the window needs along each side, not as GL allows: a 16384² texture takes a
    // gigabyte, even behind a window only a few rows high.
    const int32_t largest = MaxTextureSize();
    const int32_t sideWidth = std::min(largest, TextureSide(renderer.width));
    const int32_t sideHeight = std::min(largest, TextureSide(renderer.height));
    if (sideWidth < 1 || sideHeight < 1) return;
    const int32_t across = std::min(kBackgroundTiles, (renderer.width + sideWidth - 1) / sideWidth);
    const int32_t down = std::min(kBackgroundTiles, (renderer.height + sideHeight - 1) / sideHeight);
    BackgroundSet& background = renderer.backgroundSets[set];

    // Tiles of an earlier, larger picture that the new grid leaves out.
    for (int32_t c = 0; c < background.tilesAcross && c < kBackgroundTiles; ++c) {
        for (int32_t r = 0; r < background.tilesDown && r < kBackgroundTiles; ++r) {
            if (c < across && r < down) continue;
            uint32_t name = static_cast<uint32_t>(background.tileTexture[c][r]);
            DeleteTexture(name);
            background.tileTexture[c][r] = 0;
            background.tileTextureWidth[c][r] = background.tileTextureHeight[c][r] = 0;
            background.tileWidth[c][r] = background.tileHeight[c][r] = 0;
        }
    }

    for (int32_t r = 0; r < down; ++r) {
        const int32_t top = r * sideHeight;
        const int32_t th = std::min(sideHeight, renderer.height - top);
        for (int32_t c = 0; c < across; ++c) {
            const int32_t left = c * sideWidth;
            const int32_t tw = std::min(sideWidth, renderer.width - left);
            uint32_t name = static_cast<uint32_t>(background.tileTexture[c][r]);
            ProvideTexture(name,
                           background.tileTextureWidth[c][r] == sideWidth &&
                               background.tileTextureHeight[c][r] == sideHeight,
                           sideWidth, sideHeight);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, left, renderer.height - top - th, tw, th);
            background.tileTexture[c][r] = static_cast<int32_t>(name);
            background.tileTextureWidth[c][r] = sideWidth;
            background.tileTextureHeight[c][r] = sideHeight;
            background.tileWidth[c][r] = tw;
            background.tileHeight[c][r] = th;
        }
    }
    background.tilesAcross = across;
    background.tilesDown = down;
}

void GrabBackground() {
    if (renderer2d) CopyScreenToSet(*renderer2d, 0);
}
