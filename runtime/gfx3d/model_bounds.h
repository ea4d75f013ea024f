// The box around a model's vertices.
#pragma once

#include "gfx3d/model.h"

// Sets the model's bounds to the box around every vertex of every frame; (0, 0, 0) both for no vertices.
void ComputeModelBounds(Model& model);
