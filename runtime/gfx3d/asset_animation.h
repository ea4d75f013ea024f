// Key-frame node animation of a model read through the model import library, sampled into frames.
#pragma once

#include <vector>

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>

// Every distinct key time of the animation's channels (position, rotation and scaling keys), in order.
std::vector<double> AnimationKeyTimes(const aiAnimation& animation);

// The node's local transform at `time`: each kind of key interpolated between the two around it (held
// before the first and after the last); a kind without keys keeps the node's `rest` transform's part.
aiMatrix4x4 SampleNodeTransform(const aiNodeAnim& channel, double time, const aiMatrix4x4& rest);
