// The runtime's binary model files: a header, the colour list, the texture pairs and the key frames of
// quantised vertices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx3d/mesh_object.h"

constexpr uint32_t kBinaryModelMagic = 13021975;
// Compared exactly: a file of another version is refused.
constexpr double kBinaryModelVersion = 1.02;

enum class ModelReadResult {
    Loaded,
    OtherFormat,  // no binary model magic: a file for another reader
    WrongVersion,
    ReadError,  // the file ends early, or a count is negative or larger than the file can hold
    AllocationError,
};

// Reads a model file's image into `model`, which is reset first and left reset on any result but Loaded.
// With `buildRenderData` each frame also gets its render vertices. Counts are checked against what is
// left of the image before anything is allocated for them.
ModelReadResult ReadBinaryModel(MeshObject& model, const uint8_t* data, size_t size, bool buildRenderData);

// Loads the model file `fileName` (found as media files are) into `model`. A missing file or one of another
// format fails quietly; a wrong version, a file that ends early and a failed allocation also write their
// reason and the file name to the error log. Returns whether the model loaded; on failure it is left reset.
bool LoadBinaryModel(MeshObject& model, const char* fileName, bool buildRenderData);

// Writes the reason for a failed read and then `fileName` to the error log, as LoadBinaryModel does; says
// nothing for Loaded and OtherFormat.
void ReportBinaryModelFailure(ModelReadResult result, const char* fileName);

struct BinaryModelLimits {
    uint32_t frames;
    uint32_t vertices;       // in one frame
    uint64_t frameVertices;  // summed over the frames
};

// Whether the counts a model image declares stay within `limits`, found from the header and the frame
// headers alone, before anything is allocated. Counts the image cannot hold are the reader's to refuse and
// pass here.
bool BinaryModelWithinLimits(const uint8_t* data, size_t size, const BinaryModelLimits& limits);
