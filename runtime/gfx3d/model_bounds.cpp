/*
 * Computes a model's bounding box by scanning every position of every frame.
 */
#include "gfx3d/model_bounds.h"

#include <algorithm>

void ComputeModelBounds(Model& model) {
    // `first` makes the first vertex seed both corners. It stays true when no frame holds a whole
    // vertex, and then both corners become zero.
    bool first = true;
    for (const ModelKeyFrame& frame : model.frames) {
        // Testing k + 2 against the size skips a trailing partial triple.
        for (size_t k = 0; k + 2 < frame.positions.size(); k += 3) {
            for (int axis = 0; axis < 3; ++axis) {
                const float value = frame.positions[k + axis];
                model.boundsMin[axis] = first ? value : std::min(model.boundsMin[axis], value);
                model.boundsMax[axis] = first ? value : std::max(model.boundsMax[axis], value);
            }
            first = false;
        }
    }
    if (first) {
        for (int axis = 0; axis < 3; ++axis) model.boundsMin[axis] = model.boundsMax[axis] = 0;
    }
}
