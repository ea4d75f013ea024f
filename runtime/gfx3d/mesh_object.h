// A model of the 3D renderer: key frames of vertices with quantised positions, the model's colour list and
// the texture coordinates shared by all frames.
#pragma once

#include <cstdint>
#include <vector>

// A vertex as a model file stores it: position bytes, an index into the normal table and one into the
// model's colour list.
struct ModelVertex {
    uint8_t x;
    uint8_t y;
    uint8_t z;
    uint8_t normalIndex;
    uint8_t colourIndex;
};
static_assert(sizeof(ModelVertex) == 5);

// A colour value at or above this one means no colour: the vertex is drawn white.
constexpr uint32_t kNoColour = 0xFFFFFFFC;

// A vertex ready to be drawn, 88 bytes.
struct RenderVertex {
    float position[3];
    float normal[3];
    float u;
    float v;  // the file's v with its sign flipped
    float reserved[3];
    float tangent[3];   // normal-table entry 0 until the renderer computes it
    float binormal[3];  // likewise
    uint32_t colour;    // the raw colour value
    uint32_t colourIndex;
    float red;  // 0..1; 1, 1, 1 for no colour
    float green;
    float blue;
};
static_assert(sizeof(RenderVertex) == 88);

// One key frame. A vertex's position is scale * (byte - offset), per axis.
struct ModelFrame {
    float offset[3];
    float scale[3];
    std::vector<ModelVertex> vertices;
    // One per vertex when the model was loaded with render data, else empty.
    std::vector<RenderVertex> renderVertices;
};

struct MeshObject {
    uint8_t loaded = 0;
    std::vector<uint32_t> colours;
    // Texture pair k belongs to vertex k of every frame.
    std::vector<float> textureU;
    std::vector<float> textureV;
    std::vector<ModelFrame> frames;

    // Back to an empty model that is not loaded; the storage is released.
    void Reset();
};
