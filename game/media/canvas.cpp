/*
 * Implements the painting primitives: Canvas stores straight-alpha float pixels row by row, Blend
 * lays colours over them, and ToRgba8 rounds them to bytes. The distance helpers give pixel
 * distances that EdgeCoverage turns into one-pixel anti-aliased ramps. NoiseSource yields
 * repeatable values from a seeded xorshift state.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

// Interpolates all four channels: t 0 gives from, 1 gives to, and 0.25 moves a quarter of the way.
Colour Mix(Colour from, Colour to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Colour Scale(Colour colour, float factor) {
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

Canvas::Canvas(int32_t width, int32_t height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Blend(int32_t x, int32_t y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float alpha = Clamp01(colour.a * coverage);
    if (alpha <= 0) return;
    Colour& under = At(x, y);
    // Over an opaque pixel, alpha 0.4 gives 0.4 + 1 × 0.6 = 1, and each channel is 40% new colour;
    // dividing by outAlpha keeps the result straight rather than premultiplied.
    const float outAlpha = alpha + under.a * (1 - alpha);
    if (outAlpha <= 0) return;
    const float underWeight = under.a * (1 - alpha);
    under.r = (colour.r * alpha + under.r * underWeight) / outAlpha;
    under.g = (colour.g * alpha + under.g * underWeight) / outAlpha;
    under.b = (colour.b * alpha + under.b * underWeight) / outAlpha;
    under.a = outAlpha;
}

void Canvas::Paste(const Canvas& source, int32_t left, int32_t top) {
    for (int32_t y = 0; y < source.Height(); ++y) {
        for (int32_t x = 0; x < source.Width(); ++x) Blend(left + x, top + y, source.At(x, y), 1);
    }
}

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(pixels_.size() * 4);
    for (const Colour& pixel : pixels_) {
        for (float channel : {pixel.r, pixel.g, pixel.b, pixel.a}) {
            bytes.push_back(static_cast<uint8_t>(std::lround(Clamp01(channel) * 255)));
        }
    }
    return bytes;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A distance of −0.5 or less gives 1, 0.5 or more gives 0, and 0 (on the edge) gives 0.5.
float EdgeCoverage(float distance) { return Clamp01(0.5f - distance); }

float RoundedBoxDistance(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2;
    const float cy = (top + bottom) / 2;
    // q is how far the point lies past the rectangle shrunk by the radius on each axis. Outside,
    // the distance is the length of q's positive parts; inside, it is the larger negative q. The
    // radius is then subtracted.
    const float qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
    const float qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    const float t = lengthSquared > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / lengthSquared) : 0;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

float NoiseSource::Next() {
    // xorshift32: tiny, fast and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}
