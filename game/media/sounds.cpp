#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Peaks as parts of full scale. The mixer adds the sounds playing at once without limiting them, and the
// brick sound has four buffers: three brick hits together still stay below full scale.
constexpr double kBrickPeak = 0.3;
constexpr double kBatPeak = 0.26;
constexpr double kWallPeak = 0.19;

// Ramps the start and the end so a sound neither starts nor stops with a click.
void Fade(std::vector<double>& samples, double fadeInSeconds, double fadeOutSeconds) {
    const size_t in = static_cast<size_t>(fadeInSeconds * kSoundRate);
    const size_t out = static_cast<size_t>(fadeOutSeconds * kSoundRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        double gain = 1;
        if (i < in) gain = std::sin(kTwoPi / 4 * i / in);
        const size_t left = samples.size() - 1 - i;
        if (left < out) gain *= std::sin(kTwoPi / 4 * left / out);
        samples[i] *= gain;
    }
}

// Scales to `peak` of full scale and rounds to 16 bits.
std::vector<int16_t> Quantise(const std::vector<double>& samples, double peak) {
    double largest = 0;
    for (double sample : samples) largest = std::max(largest, std::fabs(sample));
    const double gain = largest > 0 ? peak * 32767 / largest : 0;
    std::vector<int16_t> result;
    result.reserve(samples.size());
    for (double sample : samples) result.push_back(static_cast<int16_t>(std::lround(sample * gain)));
    return result;
}

// A sine whose pitch glides exponentially from `from` to `to` Hz, with some second and third harmonic.
std::vector<double> Glide(double seconds, double from, double to, double decay, double second, double third) {
    std::vector<double> samples(static_cast<size_t>(seconds * kSoundRate));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double frequency = from * std::pow(to / from, t / seconds);
        phase += kTwoPi * frequency / kSoundRate;
        const double tone = std::sin(phase) + second * std::sin(2 * phase) + third * std::sin(3 * phase);
        samples[i] = tone * std::exp(-t * decay);
    }
    return samples;
}

}  // namespace

std::vector<int16_t> SynthesiseBatHit() {
    std::vector<double> samples = Glide(0.1, 640, 500, 22, 0.18, 0.04);
    Fade(samples, 0.003, 0.012);
    return Quantise(samples, kBatPeak);
}

std::vector<int16_t> SynthesiseWallHit() {
    std::vector<double> samples = Glide(0.055, 1380, 1250, 55, 0.08, 0.12);
    Fade(samples, 0.002, 0.008);
    return Quantise(samples, kWallPeak);
}

std::vector<int16_t> SynthesiseBrickHit() {
    // Partials of a struck glass: inharmonic ratios, the higher ones quieter and shorter.
    const struct {
        double ratio, level, decay;
    } partials[] = {{1.0, 1.0, 14}, {2.32, 0.55, 20}, {3.87, 0.38, 28}, {5.43, 0.22, 38}, {6.91, 0.12, 50}};
    constexpr double kBase = 1480;  // low enough that the highest partial stays below half the sample rate
    constexpr double kSeconds = 0.3;
    std::vector<double> samples(static_cast<size_t>(kSeconds * kSoundRate));
    NoiseSource noise(0xC11C4u);
    double smoothed = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        double value = 0;
        for (const auto& partial : partials) {
            value +=
                partial.level * std::sin(kTwoPi * kBase * partial.ratio * t) * std::exp(-t * partial.decay);
        }
        // The strike itself: a few milliseconds of softened noise.
        smoothed += 0.5 * ((noise.Next() * 2 - 1) - smoothed);
        value += 0.5 * smoothed * std::exp(-t * 900);
        samples[i] = value;
    }
    Fade(samples, 0.0015, 0.02);
    return Quantise(samples, kBrickPeak);
}
