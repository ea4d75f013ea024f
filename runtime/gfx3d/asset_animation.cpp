/*
 * Samples a model's key-frame node animation. AnimationKeyTimes collects the moments at which
 * frames are taken, and SampleNodeTransform builds one node's local matrix at such a moment from
 * its position, rotation and scaling keys. Keys are found by a linear walk that relies on each
 * list rising in time. Positions and scalings blend linearly, rotations through the quaternion
 * interpolation, and a kind with no keys falls back to that part of the rest transform.
 */
#include "gfx3d/asset_animation.h"

#include <algorithm>

namespace {

template <typename Key>
void AddTimes(const Key* keys, unsigned count, std::vector<double>& times) {
    if (!keys) return;
    for (unsigned k = 0; k < count; ++k) times.push_back(keys[k].mTime);
}

// The index of the last key at or before `time` (0 when all are after it), and the blend toward the next.
template <typename Key>
unsigned KeyBefore(const Key* keys, unsigned count, double time, float& blend) {
    blend = 0;
    unsigned k = 0;
    while (k + 1 < count && keys[k + 1].mTime <= time) ++k;
    if (k + 1 < count && time > keys[k].mTime) {
        const double span = keys[k + 1].mTime - keys[k].mTime;
        // Two keys at the same time give a zero span, and blend 0 takes the earlier key instead of
        // dividing by zero.
        blend = span > 0 ? static_cast<float>((time - keys[k].mTime) / span) : 0;
    }
    return k;
}

aiVector3D SampleVector(const aiVectorKey* keys, unsigned count, double time, const aiVector3D& fallback) {
    if (!keys || count == 0) return fallback;
    float blend = 0;
    const unsigned k = KeyBefore(keys, count, time, blend);
    if (blend == 0) return keys[k].mValue;
    return keys[k].mValue + (keys[k + 1].mValue - keys[k].mValue) * blend;
}

aiQuaternion SampleRotation(const aiQuatKey* keys, unsigned count, double time,
                            const aiQuaternion& fallback) {
    if (!keys || count == 0) return fallback;
    float blend = 0;
    const unsigned k = KeyBefore(keys, count, time, blend);
    if (blend == 0) return keys[k].mValue;
    aiQuaternion out;
    aiQuaternion::Interpolate(out, keys[k].mValue, keys[k + 1].mValue, blend);
    return out.Normalize();
}

}  // namespace

std::vector<double> AnimationKeyTimes(const aiAnimation& animation) {
    std::vector<double> times;
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim* channel = animation.mChannels ? animation.mChannels[c] : nullptr;
        if (!channel) continue;
        AddTimes(channel->mPositionKeys, channel->mNumPositionKeys, times);
        AddTimes(channel->mRotationKeys, channel->mNumRotationKeys, times);
        AddTimes(channel->mScalingKeys, channel->mNumScalingKeys, times);
    }
    std::sort(times.begin(), times.end());
    // Sorting and then removing duplicates merges times shared by several channels or kinds, so
    // each distinct time becomes one frame.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

aiMatrix4x4 SampleNodeTransform(const aiNodeAnim& channel, double time, const aiMatrix4x4& rest) {
    aiVector3D restScaling, restPosition;
    aiQuaternion restRotation;
    rest.Decompose(restScaling, restRotation, restPosition);
    const aiVector3D position =
        SampleVector(channel.mPositionKeys, channel.mNumPositionKeys, time, restPosition);
    const aiVector3D scaling = SampleVector(channel.mScalingKeys, channel.mNumScalingKeys, time, restScaling);
    const aiQuaternion rotation =
        SampleRotation(channel.mRotationKeys, channel.mNumRotationKeys, time, restRotation);
    return aiMatrix4x4(scaling, rotation, position);
}
