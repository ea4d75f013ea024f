#include "gfx3d/key_frames.h"

#include <cmath>

KeyFramePair ChooseKeyFrames(double frame, size_t count) {
    // Past 2^52 a double holds no fraction, and the remainder below is exact only within that range.
    if (!std::isfinite(frame) || std::fabs(frame) >= 4503599627370496.0) frame = 0;
    const double whole = std::floor(frame);
    double first = std::fmod(whole, static_cast<double>(count));
    if (first < 0) first += static_cast<double>(count);
    const size_t index = static_cast<size_t>(first) % count;
    return {index, (index + 1) % count, static_cast<float>(frame - whole)};
}

void BlendKeyFrames(const float* first, const float* second, float fraction, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i) out[i] = first[i] + (second[i] - first[i]) * fraction;
}
