/*
 * Turns model pictures and sprite pictures into GL textures. UploadModelPicture makes a texture
 * from pixel rows. It puts a white texel in place of an empty picture, and it resamples to
 * power-of-two sides when the context cannot take other sizes. GiveModelSpritePicture reads a
 * sprite's texture back from GL, turns it into rows from the top, and uploads that as the model's
 * sprite texture. Each step that rebinds GL_TEXTURE_2D puts the earlier binding back, so code in
 * the middle of 2D or model drawing finds the active unit as it was.
 */
#include "gfx3d/model_textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "gfx2d/gl_extensions.h"
#include "gfx2d/pixel_store.h"
#include "gfx2d/sprite_store.h"
#include "gfx2d/texture_pixels.h"
#include "gfx3d/model_buffers.h"

namespace {

// A version string whose first character is '2' or above, or the named extension, counts as
// support for sides that are no power of two.
bool NonPowerOfTwoTextures() {
    const GLubyte* version = glGetString(GL_VERSION);
    return (version && version[0] >= '2') ||
           GlExtensionString().find("GL_ARB_texture_non_power_of_two") != std::string::npos;
}

// Nearest-pixel resampling to power-of-two sides, for GL that takes no others.
ModelPicture PowerOfTwoCopy(const ModelPicture& picture) {
    ModelPicture out;
    out.width = TextureSide(picture.width);
    out.height = TextureSide(picture.height);
    out.rgba.resize(size_t{4} * out.width * out.height);
    for (int32_t y = 0; y < out.height; ++y) {
        // Each output row takes the source row at the same fraction of the height, rounded down.
        // If a side of 3 were widened to 4, x = 0, 1, 2, 3 would read source columns 0, 0, 1, 2 (x
        // × 3 / 4). The 64-bit product keeps large sides from overflowing.
        const int32_t fromY = static_cast<int32_t>(int64_t{y} * picture.height / out.height);
        for (int32_t x = 0; x < out.width; ++x) {
            const int32_t fromX = static_cast<int32_t>(int64_t{x} * picture.width / out.width);
            std::memcpy(&out.rgba[(size_t{4} * (size_t{uint32_t(y)} * out.width + x))],
                        &picture.rgba[size_t{4} * (size_t{uint32_t(fromY)} * picture.width + fromX)], 4);
        }
    }
    return out;
}

}  // namespace

uint32_t UploadModelPicture(const ModelPicture& picture) {
    static const ModelPicture white{1, 1, {255, 255, 255, 255}};
    const ModelPicture* source = picture.Empty() ? &white : &picture;
    ModelPicture copy;
    // `copy` lives until the function returns, so `source` can point at it through the upload.
    if (!NonPowerOfTwoTextures() &&
        (source->width != TextureSide(source->width) || source->height != TextureSide(source->height))) {
        copy = PowerOfTwoCopy(*source);
        source = &copy;
    }
    // The binding is read before the new texture is made, so it can be restored after the upload.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // Linear and repeating, as sprites' textures are.
    const GLuint name = NewEmptyTexture(source->width, source->height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source->width, source->height, GL_RGBA, GL_UNSIGNED_BYTE,
                    source->rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return name;
}

namespace {

// The picture a sprite slot shows (its texture without the padding), rows from the top. False for a slot
// out of range or an empty one.
bool ReadSpritePicture(const VavaDARazuruvo& renderer, int32_t slot, ModelPicture& picture) {
    if (slot < 0 || slot >= kSpriteSlotCount) return false;
    const SpriteRecord& sprite = renderer.sprites[slot];
    // The texture must be at least as large as the picture, or the row copies below would read
    // past the end of `texels`.
    if (!sprite.texture || sprite.width <= 0 || sprite.height <= 0 || sprite.textureWidth < sprite.width ||
        sprite.textureHeight < sprite.height)
        return false;
    std::vector<uint8_t> texels(size_t{4} * uint32_t(sprite.textureWidth) * uint32_t(sprite.textureHeight));
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // Tight packing makes glGetTexImage write rows with no padding, matching the 4 × textureWidth
    // stride used below.
    UseTightPacking();
    glBindTexture(GL_TEXTURE_2D, sprite.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    // A sprite's texture holds the picture bottom row first from its first row; the padding follows.
    picture.width = sprite.width;
    picture.height = sprite.height;
    picture.rgba.resize(size_t{4} * uint32_t(sprite.width) * uint32_t(sprite.height));
    const size_t rowBytes = size_t{4} * uint32_t(sprite.width);
    for (int32_t row = 0; row < sprite.height; ++row) {
        // Output row `row` comes from texture row height − 1 − row. With a height of 3, picture
        // rows 0, 1, 2 come from texture rows 2, 1, 0. Padding columns are skipped, because only
        // `rowBytes` are copied from each texture row.
        const size_t from = size_t{4} * uint32_t(sprite.textureWidth) * uint32_t(sprite.height - 1 - row);
        std::memcpy(&picture.rgba[rowBytes * uint32_t(row)], &texels[from], rowBytes);
    }
    return true;
}

}  // namespace

bool GiveModelSpritePicture(Model& model, const VavaDARazuruvo& renderer, int32_t spriteSlot) {
    ModelPicture picture;
    // A failed read returns before the old texture is deleted, so the model keeps the picture it
    // had. A negative slot skips the read.
    if (spriteSlot >= 0 && !ReadSpritePicture(renderer, spriteSlot, picture)) return false;
    ModelBuffers& buffers = BuffersOf(model);
    // If the model had no sprite texture, the name is 0, and GL ignores a request to delete it.
    glDeleteTextures(1, &buffers.spriteTexture);
    buffers.spriteTexture = spriteSlot >= 0 ? UploadModelPicture(picture) : 0;
    return true;
}
