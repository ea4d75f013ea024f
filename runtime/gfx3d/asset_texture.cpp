/*
 * Turns a material's texture reference into an RGBA ModelPicture. MaterialPicture asks for the
 * diffuse texture first, then the base colour one. An embedded texture goes to FromEmbedded. That
 * either decodes compressed PNG or BMP bytes through DecodePicture, or copies raw texels in
 * FromTexels. Otherwise the named file is read from the folders in turn. Every path that fails
 * returns an empty picture rather than an error.
 */
#include "gfx3d/asset_texture.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "gfx2d/bmp_image.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/png_image.h"
#include "gfx3d/asset_io.h"
#include "gfx3d/model_media.h"

namespace {

ModelPicture FromImage(const ImageBuffer& image) {
    ModelPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    const uint8_t* pixels = image.pixels.get();
    // Four bytes per pixel, widened to size_t before multiplying so a large width × height is
    // computed without int overflow.
    picture.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    return picture;
}

// PNG or BMP by their first bytes; anything else is no picture.
ModelPicture DecodePicture(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPngSignature[4] = {0x89, 'P', 'N', 'G'};
    ImageBuffer image;
    bool decoded = false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPngSignature, 4) == 0) {
        decoded = DecodePngImage(image, bytes, kNoColourKey);
    } else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        decoded = DecodeBmpImage(image, bytes, kNoColourKey);
    }
    return decoded ? FromImage(image) : ModelPicture{};
}

ModelPicture FromTexels(const aiTexture& texture) {
    ModelPicture picture;
    // Each side is capped at kLargestPictureSide, so width × height × 4 stays bounded before
    // anything is reserved.
    if (!texture.pcData || texture.mWidth < 1 || texture.mHeight < 1 ||
        texture.mWidth > static_cast<unsigned>(kLargestPictureSide) ||
        texture.mHeight > static_cast<unsigned>(kLargestPictureSide))
        return picture;
    picture.width = static_cast<int32_t>(texture.mWidth);
    picture.height = static_cast<int32_t>(texture.mHeight);
    const size_t count = static_cast<size_t>(texture.mWidth) * texture.mHeight;
    picture.rgba.reserve(count * 4);
    for (size_t k = 0; k < count; ++k) {
        const aiTexel& texel = texture.pcData[k];
        // The texel's fields are written out in r, g, b, a order, whatever their order in memory.
        picture.rgba.insert(picture.rgba.end(), {texel.r, texel.g, texel.b, texel.a});
    }
    return picture;
}

ModelPicture FromEmbedded(const aiTexture& texture) {
    // A height of 0 marks a compressed file of mWidth bytes.
    if (texture.mHeight == 0) {
        if (!texture.pcData) return {};
        return DecodePicture({reinterpret_cast<const uint8_t*>(texture.pcData), texture.mWidth});
    }
    return FromTexels(texture);
}

}  // namespace

ModelPicture MaterialPicture(const aiScene& scene, const aiMaterial& material,
                             const std::vector<std::string>& folders, bool openFiles) {
    aiString path;
    if (material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS &&
        material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS)
        return {};
    if (path.length == 0) return {};
    if (const aiTexture* embedded = scene.GetEmbeddedTexture(path.C_Str())) return FromEmbedded(*embedded);
    // A name starting with '*' refers to an embedded texture by index; one that GetEmbeddedTexture
    // did not find has no file behind it to open.
    if (!openFiles || path.C_Str()[0] == '*') return {};

    const std::string file = NeighbourName(path.C_Str());
    std::vector<uint8_t> bytes;
    // Folders are tried in order and joined to the name by plain concatenation. The first one
    // whose read succeeds is decoded and returned, even if decoding then gives an empty picture;
    // no later folder is tried.
    for (const std::string& folder : folders) {
        if (ReadMediaBytes(folder + file, bytes, kMaxModelFileSize) == MediaBytesResult::Read)
            return DecodePicture(bytes);
    }
    return {};
}
