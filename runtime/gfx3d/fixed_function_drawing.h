// Model drawing for contexts without shaders: key frames blended and vertices lit on the CPU, drawn from
// client arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx3d/camera_maths.h"
#include "gfx3d/key_frames.h"
#include "gfx3d/model.h"

struct Lighting;

// Draws the model's parts, part k with texture `textures[k]`; a mirrored placement turns its faces' winding.
// Every GL state it changes is restored.
void DrawModelFixedFunction(const Model& model, const KeyFramePair& frames, const Matrix4& transform,
                            const float (&normalTurn)[9], const Lighting& lighting,
                            const std::vector<uint32_t>& textures, bool mirrored);
