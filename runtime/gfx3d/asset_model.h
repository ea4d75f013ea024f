// The third model reader: glTF 2.0, Wavefront OBJ and DirectX .x files through the model import library.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "gfx3d/model.h"

enum class AssetModelResult {
    Loaded,
    UnknownFormat,
    TooLarge,  // past the model limits
    Failed,    // the library could not read the file
};

// Reads the model file `name` from its bytes; the files it names (material lists, buffers, textures) are
// found next to it as media files are, or taken as missing without `openNeighbours`. The library prints
// nothing and asks nothing. `model` is set only for Loaded.
AssetModelResult ReadAssetModel(std::string_view name, std::span<const uint8_t> bytes, bool openNeighbours,
                                std::unique_ptr<Model>& model);
