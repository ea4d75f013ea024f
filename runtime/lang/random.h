// The runtime's random generator: ISAAC with 32-bit words, seeded once at start-up.
#pragma once

#include <cstdint>

#include "base/number.h"

// One generator for the program, used by the game thread only.
struct RandomState {
    uint32_t mem[256];
    uint32_t result[256];
    uint32_t a;
    uint32_t b;
    uint32_t c;
};

extern RandomState randomState;

// Initialises the generator with the seed folded into every memory group, then runs one cycle.
void SeedRandom(uint32_t seed);
// Runs one whole cycle and gives the first word of the new result block.
uint32_t NextRandomWord();
// A whole number from 0 to trunc(n) inclusive; 0 for every negative n and for not-a-number. From 2^32 on
// the range is 0 to the low 32 bits of trunc(n), as the 32-bit divisor takes them.
RtNumber Random(RtNumber n);
