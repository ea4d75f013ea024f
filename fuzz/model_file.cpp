// Any bytes read as a model file by the reader LoadModel picks: the binary form, or glTF, binary glTF,
// OBJ or .x through the import library (the first byte chooses the file name's ending, which the library
// goes by). A model read is whole: every list as long as its vertex count says, every index within it,
// the parts covering the indices, the counts within the limits. Nothing else is opened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "gfx3d/model_reader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckModel(const Model& model) {
    const size_t count = model.vertexCount;
    Check(count <= kMaxModelVertices && !model.frames.empty() && model.frames.size() <= kMaxModelFrames);
    for (const ModelKeyFrame& frame : model.frames)
        Check(frame.positions.size() == count * 3 && frame.normals.size() == count * 3);
    Check(model.texCoords.size() == count * 2 && model.colours.size() == count * 3);
    Check(model.indices.size() % 3 == 0 && !model.parts.empty());
    for (uint32_t index : model.indices) Check(index < count);
    size_t covered = 0;
    for (const ModelPart& part : model.parts) {
        Check(part.firstIndex == covered && part.indexCount % 3 == 0);
        covered += part.indexCount;
        const ModelPicture& picture = part.texture;
        Check(picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4);
    }
    Check(covered == model.indices.size());
    for (int axis = 0; axis < 3; ++axis) Check(!(model.boundsMin[axis] > model.boundsMax[axis]));
}

}  // namespace

// The import library loses a little of some files it cannot parse: its leaks, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"model.ddd", "model.obj", "model.gltf", "model.glb", "model.x"};
    if (size < 1) return 0;
    const std::string name = kNames[data[0] % std::size(kNames)];
    const ModelImageRead read = ReadModelImage(name, std::span<const uint8_t>(data + 1, size - 1), false);
    Check((read.result == ModelImageResult::Loaded) == (read.model != nullptr));
    if (read.model) CheckModel(*read.model);
    return 0;
}
