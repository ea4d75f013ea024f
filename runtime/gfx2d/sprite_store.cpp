#include "gfx2d/sprite_store.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "gfx2d/bmp_image.h"
#include "gfx2d/png_image.h"
#include "gfx2d/texture_pixels.h"

int32_t MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

namespace {

void SetUnpackState() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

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
    const int32_t maxSize = MaxTextureSize();
    if (w == 0) w = image.width - x;
    if (h == 0) h = image.height - y;
    if (w < 1 || h < 1) return false;
    w = std::min(w, maxSize);
    h = std::min(h, maxSize);
    const int32_t textureWidth = TextureSide(w);
    const int32_t textureHeight = TextureSide(h);

    std::vector<uint8_t> pixels = PadToTexture(image, x, y, w, h, textureWidth, textureHeight);
    if (!nearest) BleedIntoTransparentPixels(pixels.data(), textureWidth, textureHeight);

    SetUnpackState();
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

bool LoadSpriteImage(VavaDARazuruvo& renderer, int32_t slot, const char* path, uint32_t colourKey,
                     bool normalMap) {
    if (slot < 0 || slot >= kSpriteSlotCount) return false;
    renderer.FreeSprite(slot);
    ImageBuffer image;
    if (!DecodePicture(image, path, colourKey) || image.width == 0 || image.height == 0) return false;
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
