#include "gfx2d/sprite_store.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "gfx2d/bmp_image.h"
#include "gfx2d/gl_state_claim.h"
#include "gfx2d/pixel_store.h"
#include "gfx2d/png_image.h"
#include "gfx2d/texture_pixels.h"

int32_t MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

namespace {

// Generates a texture with repeat wrapping and binds it.
GLuint NewBoundTexture(GLint magnification, GLint minification) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    return name;
}

void DefineLevel(GLint level, int32_t width, int32_t height, const uint8_t* pixels) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

bool DecodePicture(ImageBuffer& image, const char* path, uint32_t colourKey) {
    return ReadBmpImage(image, path, colourKey) || ReadPngImage(image, path, colourKey);
}

}  // namespace

bool UploadTexture(const ImageBuffer& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t& texture,
                   uint32_t* mipmappedTexture, bool normalMap, bool nearest) {
    Claim2DGlState();
    // No context answers 0: there is nothing to upload into.
    const int32_t maxSize = MaxTextureSize();
    if (maxSize < 1) return false;
    // Widened: a grab's area can start anywhere a game puts it.
    int64_t areaWidth = w == 0 ? int64_t{image.width} - x : w;
    int64_t areaHeight = h == 0 ? int64_t{image.height} - y : h;
    if (areaWidth < 1 || areaHeight < 1) return false;
    w = static_cast<int32_t>(std::min<int64_t>(areaWidth, maxSize));
    h = static_cast<int32_t>(std::min<int64_t>(areaHeight, maxSize));
    const int32_t textureWidth = TextureSide(w);
    const int32_t textureHeight = TextureSide(h);

    std::vector<uint8_t> pixels;
    try {
        pixels = PadToTexture(image, x, y, w, h, textureWidth, textureHeight);
    } catch (const std::bad_alloc&) {
        return false;  // the old texture stays as it was
    }
    if (!nearest) BleedIntoTransparentPixels(pixels.data(), textureWidth, textureHeight);

    UseTightUnpacking();
    GLuint name = texture;
    glDeleteTextures(1, &name);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    texture = NewBoundTexture(filter, filter);
    if (normalMap) ConvertToNormalMap(pixels.data(), textureWidth, textureHeight);
    DefineLevel(0, textureWidth, textureHeight, pixels.data());

    if (mipmappedTexture) {
        name = *mipmappedTexture;
        glDeleteTextures(1, &name);
        *mipmappedTexture = NewBoundTexture(GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
        int32_t levelWidth = textureWidth;
        int32_t levelHeight = textureHeight;
        DefineLevel(0, levelWidth, levelHeight, pixels.data());
        for (GLint level = 1; levelWidth > 1 || levelHeight > 1; ++level) {
            HalveMipLevel(pixels.data(), levelWidth, levelHeight);
            DefineLevel(level, levelWidth, levelHeight, pixels.data());
        }
    }
    return true;
}

uint32_t NewEmptyTexture(int32_t w, int32_t h) {
    UseTightUnpacking();
    const GLuint name = NewBoundTexture(GL_LINEAR, GL_LINEAR);
    DefineLevel(0, w, h, nullptr);
    return name;
}

bool LoadSpriteImage(VavaDARazuruvo& renderer, int32_t slot, const char* path, uint32_t colourKey,
                     bool normalMap) {
    if (slot < 0 || slot >= kSpriteSlotCount) return false;
    renderer.FreeSprite(slot);
    ImageBuffer image;
    if (!DecodePicture(image, path, colourKey) || image.width == 0 || image.height == 0) return false;
    return PutImageInSlot(renderer, slot, image, normalMap);
}

bool PutImageInSlot(VavaDARazuruvo& renderer, int32_t slot, const ImageBuffer& image, bool normalMap) {
    if (slot < 0 || slot >= kSpriteSlotCount || image.width < 1 || image.height < 1) return false;
    Claim2DGlState();
    renderer.FreeSprite(slot);
    // A picture GL cannot hold in one texture would be cut while the slot claimed its full size.
    const int32_t maxSize = MaxTextureSize();
    if (image.width > maxSize || image.height > maxSize) return false;

    SpriteRecord& sprite = renderer.sprites[slot];
    const bool font = slot >= kFirstFontSlot;
    if (!UploadTexture(image, 0, 0, 0, 0, sprite.texture, font ? nullptr : &sprite.mipmappedTexture,
                       font ? false : normalMap, font)) {
        renderer.FreeSprite(slot);
        return false;
    }
    sprite.textureWidth = static_cast<int16_t>(TextureSide(image.width));
    sprite.textureHeight = static_cast<int16_t>(TextureSide(image.height));
    sprite.width = static_cast<int16_t>(image.width);
    sprite.height = static_cast<int16_t>(image.height);
    return true;
}

bool LoadBackgroundSet(VavaDARazuruvo& renderer, int32_t set, const char* path) {
    if (set < 0 || set >= kBackgroundSetCount) return false;
    Claim2DGlState();
    ImageBuffer image;
    if (!DecodePicture(image, path, kNoColourKey) || image.width == 0 || image.height == 0) return false;
    const int32_t tile = std::min(MaxTextureSize(), 512);
    renderer.ClearBackgroundSet(set);
    if (tile < 1) return false;
    const int32_t across = (image.width + tile - 1) / tile;
    const int32_t down = (image.height + tile - 1) / tile;
    // The set's tables end at 64 tiles each way; a tiny GL texture limit could need more.
    if (across > kBackgroundTiles || down > kBackgroundTiles) return false;

    BackgroundSet& background = renderer.backgroundSets[set];
    for (int32_t r = 0; r < down; ++r) {
        for (int32_t c = 0; c < across; ++c) {
            // Edge tiles hold only the picture's part, so drawing the set covers the picture and no more:
            // a full-size tile would paint its transparent padding, and the edge colours bled into it, too.
            const int32_t tileWidth = std::min(tile, image.width - c * tile);
            const int32_t tileHeight = std::min(tile, image.height - r * tile);
            uint32_t texture = 0;
            const bool uploaded = UploadTexture(image, c * tile, r * tile, tileWidth, tileHeight, texture,
                                                nullptr, false, false);
            background.tileTexture[c][r] = static_cast<int32_t>(texture);
            // Counted before a failure is handled, so clearing the set deletes every tile made so far.
            background.tilesAcross = std::max(background.tilesAcross, c + 1);
            background.tilesDown = r + 1;
            if (!uploaded) {
                renderer.ClearBackgroundSet(set);
                return false;
            }
            background.tileTextureWidth[c][r] = TextureSide(tileWidth);
            background.tileTextureHeight[c][r] = TextureSide(tileHeight);
            background.tileWidth[c][r] = tileWidth;
            background.tileHeight[c][r] = tileHeight;
        }
    }
    return true;
}

const uint8_t* GetCollisionMask(VavaDARazuruvo& renderer, int32_t slot) {
    if (slot < 0 || slot >= kSpriteSlotCount) return nullptr;
    if (renderer.collisionMasks[slot]) return renderer.collisionMasks[slot];
    const SpriteRecord& sprite = renderer.sprites[slot];
    if (sprite.texture == 0 || sprite.textureWidth <= 0 || sprite.textureHeight <= 0) return nullptr;
    Claim2DGlState();
    const size_t bytes = static_cast<size_t>(sprite.textureWidth) * static_cast<size_t>(sprite.textureHeight);
    auto* mask = new (std::nothrow) uint8_t[bytes]();
    if (!mask) return nullptr;

    // The read must not disturb what drawing has bound, and its rows must not be padded: a texture two
    // texels wide would otherwise get rows of four bytes, written past the mask.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    UseTightPacking();
    glBindTexture(GL_TEXTURE_2D, sprite.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, mask);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    renderer.collisionMasks[slot] = mask;
    return mask;
}
