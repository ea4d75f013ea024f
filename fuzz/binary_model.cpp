// Any file image reads into a model or fails cleanly: a loaded model has one render vertex per vertex in
// every frame, and a failed one is left empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gfx3d/binary_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MeshObject model;
    const ModelReadResult result = ReadBinaryModel(model, data, size, true);
    if (result != ModelReadResult::Loaded) {
        if (model.loaded || !model.frames.empty() || !model.colours.empty() || !model.textureU.empty())
            std::abort();
        return 0;
    }
    if (!model.loaded || model.textureU.size() != model.textureV.size()) std::abort();
    // Nothing read can be larger than the image that held it.
    size_t vertices = 0;
    for (const ModelFrame& frame : model.frames) {
        if (frame.renderVertices.size() != frame.vertices.size()) std::abort();
        vertices += frame.vertices.size();
    }
    if (vertices * 5 + model.colours.size() * 4 + model.textureU.size() * 8 > size) std::abort();
    return 0;
}
