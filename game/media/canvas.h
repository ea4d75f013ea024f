// A floating-point RGBA picture the generator paints into, and the small shape helpers it paints with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Mix(Colour from, Colour to, float t);
Colour Scale(Colour colour, float factor);

// Straight (not premultiplied) alpha; (0, 0) is the top-left pixel.
class Canvas {
  public:
    Canvas(int32_t width, int32_t height, Colour fill = {0, 0, 0, 0});

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    Colour& At(int32_t x, int32_t y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Colour& At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Lays `colour` over the pixel with its alpha scaled by `coverage`; pixels off the canvas are ignored.
    void Blend(int32_t x, int32_t y, Colour colour, float coverage);
    // Copies `source` with its top-left at (left, top), blended over what is there.
    void Paste(const Canvas& source, int32_t left, int32_t top);

    // 8-bit RGBA, rows top to bottom.
    std::vector<uint8_t> ToRgba8() const;

  private:
    int32_t width_;
    int32_t height_;
    std::vector<Colour> pixels_;
};

float Clamp01(float value);
// 1 inside, 0 outside, a one-pixel ramp across an edge at signed distance `distance` (negative inside).
float EdgeCoverage(float distance);
// Signed distance from (x, y) to a rounded rectangle given by its corners and corner radius.
float RoundedBoxDistance(float x, float y, float left, float top, float right, float bottom, float radius);
// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by);

// A small fixed-seed generator, so every run paints the same noise.
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : state_(seed) {}
    float Next();  // 0..1
  private:
    uint32_t state_;
};
