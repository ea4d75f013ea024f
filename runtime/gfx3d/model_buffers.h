// The GL objects of a model, made by the renderer the first time the model is drawn.
#pragma once

#include "gfx3d/model.h"

struct ModelBuffers {};
