// Choosing a model file's reader by its first four bytes, and reading it into the renderer's model.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "gfx3d/binary_model.h"
#include "gfx3d/model.h"

enum class ModelImageResult {
    Loaded,
    UnsupportedForm,  // ";DDW" or a form the third reader does not read
    TooLarge,         // past the model limits
    BinaryFailed,     // the binary reader's reason is in `binaryResult`
    ReadFailed,       // the third reader could not read it
};

struct ModelImageRead {
    ModelImageResult result = ModelImageResult::ReadFailed;
    ModelReadResult binaryResult = ModelReadResult::Loaded;
    std::unique_ptr<Model> model;  // set only for Loaded
};

// The binary form for its magic number; ";DDW" refused; everything else to the import library, which
// finds the files the model names next to `name` (see ReadAssetModel).
ModelImageRead ReadModelImage(std::string_view name, std::span<const uint8_t> bytes, bool openNeighbours);
