/*
 * Chooses a model reader from the file's first bytes. Files with the binary magic pass a limits
 * check, then the binary reader, then a conversion to the renderer's model. Files starting with
 * ";DDW" are refused. Every other file goes to the asset reader, whose result is mapped onto
 * ModelImageResult.
 */
#include "gfx3d/model_reader.h"

#include <cstring>

#include "gfx3d/asset_model.h"
#include "gfx3d/binary_model_conversion.h"
#include "gfx3d/mesh_object.h"

namespace {

bool HasBinaryMagic(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    // The magic is read little-endian, with byte 0 lowest. The last byte is cast to uint32_t
    // before the shift so that shifting by 24 cannot reach the sign bit of int.
    const uint32_t magic = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return magic == kBinaryModelMagic;
}

ModelImageRead ReadBinaryImage(std::span<const uint8_t> bytes) {
    ModelImageRead read;
    static constexpr BinaryModelLimits kLimits{kMaxModelFrames, kMaxModelVertices, kMaxModelFrameVertices};
    // The limits are checked before the mesh is read, so an oversized file is refused before its
    // frames are allocated.
    if (!BinaryModelWithinLimits(bytes.data(), bytes.size(), kLimits)) {
        read.result = ModelImageResult::TooLarge;
        return read;
    }
    MeshObject mesh;
    read.binaryResult = ReadBinaryModel(mesh, bytes.data(), bytes.size(), true);
    if (read.binaryResult != ModelReadResult::Loaded) {
        read.result = ModelImageResult::BinaryFailed;
        return read;
    }
    // A file without frames reads cleanly but holds nothing to draw.
    read.model = ModelFromMeshObject(mesh);
    read.result = read.model ? ModelImageResult::Loaded : ModelImageResult::ReadFailed;
    return read;
}

}  // namespace

ModelImageRead ReadModelImage(std::string_view name, std::span<const uint8_t> bytes, bool openNeighbours) {
    if (HasBinaryMagic(bytes)) return ReadBinaryImage(bytes);
    ModelImageRead read;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), ";DDW", 4) == 0) {
        read.result = ModelImageResult::UnsupportedForm;
        return read;
    }
    switch (ReadAssetModel(name, bytes, openNeighbours, read.model)) {
        case AssetModelResult::Loaded:
            read.result = ModelImageResult::Loaded;
            break;
        case AssetModelResult::UnknownFormat:
            read.result = ModelImageResult::UnsupportedForm;
            break;
        case AssetModelResult::TooLarge:
            read.result = ModelImageResult::TooLarge;
            break;
        case AssetModelResult::Failed:
            read.result = ModelImageResult::ReadFailed;
            break;
    }
    return read;
}
