// A model as the 3D renderer draws it, whichever file form it came from: key frames of positions and
// normals over one vertex list, texture coordinates and colours shared by all frames, triangles, and parts
// that each carry their own texture picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A texture picture as a reader decoded it: RGBA bytes, rows from the top. Empty means white.
struct ModelPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return rgba.empty(); }
};

// A run of triangles drawn with one texture.
struct ModelPart {
    uint32_t firstIndex = 0;  // into Model::indices
    uint32_t indexCount = 0;  // a multiple of 3
    ModelPicture texture;
};

// One key frame: x, y, z of each vertex, and its unit normal.
struct ModelKeyFrame {
    std::vector<float> positions;
    std::vector<float> normals;
};

// The GL objects the renderer makes for a model the first time it is drawn (defined by the renderer).
struct ModelBuffers;
struct ModelBuffersRelease {
    void operator()(ModelBuffers* buffers) const;
};

struct Model {
    uint32_t vertexCount = 0;
    // At least one for a loaded model; each has 3 × vertexCount positions and normals.
    std::vector<ModelKeyFrame> frames;
    // u, v per vertex: u from the picture's left edge, v from its top edge, 0..1 across it (wrapping
    // beyond that).
    std::vector<float> texCoords;
    // Red, green, blue in 0..1 per vertex.
    std::vector<float> colours;
    // Triangles, three vertex numbers each, counter-clockwise seen from the front.
    std::vector<uint32_t> indices;
    // Cover `indices` in order; a model has at least one.
    std::vector<ModelPart> parts;
    // The box around every vertex of every frame.
    float boundsMin[3] = {0, 0, 0};
    float boundsMax[3] = {0, 0, 0};

    std::unique_ptr<ModelBuffers, ModelBuffersRelease> buffers;
};

// Limits checked before a reader allocates anything for a model.
constexpr uint32_t kMaxModelVertices = 4'000'000;
constexpr uint32_t kMaxModelFrames = 4096;
// Vertices summed over the frames: what the frames' positions and normals take (24 bytes a vertex).
constexpr uint64_t kMaxModelFrameVertices = 16'000'000;
