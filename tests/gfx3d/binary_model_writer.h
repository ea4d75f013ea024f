// Writes small models in the runtime's binary model form for tests: frames of float vertices, quantised
// per frame onto the form's byte grid (each axis's extremes exactly), normals snapped to the nearest entry
// of the normal table; the fields are laid out by model_files::BinaryModelWriter.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gfx3d/binary_model.h"
#include "model_files.h"

struct WrittenVertex {
    float position[3];
    float normal[3] = {0, 0, 1};
    uint32_t colour = 0xFFFFFFFF;  // 0x00BBGGRR, or the form's no-colour value
    float u = 0;                   // texture pair as the file stores it: v counts up from the bottom edge
    float v = 0;
};
using WrittenFrame = std::vector<WrittenVertex>;

// The file image. Colours and texture pairs come from the first frame (the form shares them).
inline std::vector<uint8_t> BinaryModelImage(const std::vector<WrittenFrame>& frames) {
    std::vector<uint32_t> colours;
    const WrittenFrame& first = frames.empty() ? WrittenFrame{} : frames[0];
    std::vector<uint8_t> colourIndex;
    for (const WrittenVertex& vertex : first) {
        auto at = std::find(colours.begin(), colours.end(), vertex.colour);
        if (at == colours.end()) at = colours.insert(colours.end(), vertex.colour);
        colourIndex.push_back(static_cast<uint8_t>(at - colours.begin()));
    }
    model_files::BinaryModelWriter out;
    out.Header(static_cast<int32_t>(frames.size()), static_cast<int32_t>(colours.size()),
               static_cast<int32_t>(first.size()), kBinaryModelVersion);
    for (uint32_t colour : colours) out.Colour(colour);
    for (const WrittenVertex& vertex : first) out.Pair(vertex.u, vertex.v);
    for (const WrittenFrame& frame : frames) {
        float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
        for (int axis = 0; axis < 3; ++axis) {
            for (size_t k = 0; k < frame.size(); ++k) {
                const float p = frame[k].position[axis];
                low[axis] = k == 0 ? p : std::min(low[axis], p);
                high[axis] = k == 0 ? p : std::max(high[axis], p);
            }
        }
        // position = scale * (byte - offset): byte 0 is the low end, byte 255 the high end.
        float scale[3], offset[3];
        for (int axis = 0; axis < 3; ++axis) {
            scale[axis] = high[axis] > low[axis] ? (high[axis] - low[axis]) / 255.0f : 1.0f;
            offset[axis] = -low[axis] / scale[axis];
        }
        out.Frame(static_cast<int32_t>(frame.size()), offset, scale);
        for (size_t k = 0; k < frame.size(); ++k) {
            uint8_t steps[3];
            for (int axis = 0; axis < 3; ++axis) {
                const float step = std::round((frame[k].position[axis] - low[axis]) / scale[axis]);
                steps[axis] = static_cast<uint8_t>(std::clamp(step, 0.0f, 255.0f));
            }
            out.Vertex(steps[0], steps[1], steps[2], model_files::NearestNormal(frame[k].normal),
                       k < colourIndex.size() ? colourIndex[k] : 0);
        }
    }
    return std::vector<uint8_t>(out.bytes.begin(), out.bytes.end());
}

inline bool WriteBinaryModel(const std::string& path, const std::vector<WrittenFrame>& frames) {
    const std::vector<uint8_t> image = BinaryModelImage(frames);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return static_cast<bool>(file.flush());
}
