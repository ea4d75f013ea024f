// The GL objects of a model, made by the renderer the first time the model is drawn and deleted with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx3d/model.h"

enum class ModelCheck : uint8_t { NotChecked, Drawable, Broken };

struct ModelBuffers {
    ModelBuffers() = default;
    ModelBuffers(const ModelBuffers&) = delete;
    ModelBuffers& operator=(const ModelBuffers&) = delete;
    ~ModelBuffers();

    ModelCheck check = ModelCheck::NotChecked;
    bool vertexBuffersTried = false;
    // Per frame f, from f × 24 × vertexCount bytes: the frame's positions, then its normals (3 floats each).
    uint32_t frameBuffer = 0;
    // Texture coordinates (2 floats per vertex), then colours (3 floats per vertex).
    uint32_t attributeBuffer = 0;
    uint32_t indexBuffer = 0;
    // Unique per upload, so the renderer tells these buffers from a freed model's at the same address.
    uint64_t serial = 0;
    // One per part, made on first draw; then a sprite's picture that replaces them all (0 = none).
    std::vector<uint32_t> partTextures;
    uint32_t spriteTexture = 0;
};

// Whether GL objects may be deleted: false with no context, or one that is gone, so that freeing a model
// then only forgets its names. The 3D renderer keeps it.
extern bool modelGlContextLive;

// The model's buffers record, made (without GL objects) when it has none.
ModelBuffers& BuffersOf(Model& model);

// Whether the model's arrays have the sizes its vertex count gives and its indices and parts stay inside
// them; checked once, and a broken model writes one error-log line.
bool ModelIsDrawable(Model& model);

// Uploads the frames, attributes and indices into vertex buffers once; false when they could not be had
// (no buffer objects, or GL out of memory), also on later calls.
bool UploadModelVertices(Model& model);

// Byte offsets into the buffers.
size_t FramePositionsOffset(const Model& model, size_t frame);
size_t FrameNormalsOffset(const Model& model, size_t frame);
size_t ColoursOffset(const Model& model);
