// The two numeric kinds of the game language.
#pragma once

#include <cstdint>

// Every numeric value of the game language: slot numbers, switches (on when not 0) and truth values (1, 0).
using RtNumber = double;
// Whole-number arguments are truncated toward zero into this.
using RtInt = int32_t;
