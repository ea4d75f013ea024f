// The two numeric kinds of the game language.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Every numeric value of the game language: slot numbers, switches (on when not 0) and truth values (1, 0).
using RtNumber = double;
// Whole-number arguments are truncated toward zero into this.
using RtInt = int32_t;

// trunc(value) as an RtInt. Values past the range saturate and not-a-number gives 0, so no caller can
// reach the undefined float-to-integer conversion.
inline RtInt TruncateToInt(RtNumber value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<RtInt>::max();
    if (value <= -2147483648.0) return std::numeric_limits<RtInt>::min();
    return static_cast<RtInt>(value);
}
