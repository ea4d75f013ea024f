// The game's sound effects, synthesised: 16-bit mono samples at kSoundRate.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kSoundRate = 22050;

std::vector<int16_t> SynthesiseBatHit();    // a soft, round blip with a small pitch drop
std::vector<int16_t> SynthesiseWallHit();   // a short, high, light tick
std::vector<int16_t> SynthesiseBrickHit();  // a glassy clink of inharmonic partials
