// The two numeric kinds of the game language.
#pragma once

#include <cmath>
#include <cstdint>

// Every numeric value of the game language: slot numbers, switches (on when not 0) and truth values (1, 0).
using RtNumber = double;
// Whole-number arguments are truncated toward zero into this.
using RtInt = int32_t;

// A number truncated toward zero into an RtInt. Values outside the 32-bit range saturate and not-a-number
// gives 0, so no argument a game passes can cause an undefined conversion.
inline RtInt TruncateToInt(RtNumber value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<RtInt>(value);
}
