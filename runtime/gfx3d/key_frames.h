// Which two key frames a frame number blends, and how far.
#pragma once

#include <cstddef>

struct KeyFramePair {
    size_t first;
    size_t second;   // the one after `first`; the last frame is followed by frame 0
    float fraction;  // 0 = all `first`, towards 1 = all `second`
};

// Frame numbers wrap around `count` (> 0), negative ones too; a number that is not finite or too large
// for whole frames to be told apart counts as 0.
KeyFramePair ChooseKeyFrames(double frame, size_t count);

// The blend of two frames' arrays of the same size into `out`.
void BlendKeyFrames(const float* first, const float* second, float fraction, size_t count, float* out);
