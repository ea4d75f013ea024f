// Number text: how numbers become text and text becomes a number, the same in every locale.
#pragma once

#include <cstddef>

#include "base/number.h"

// Room a number text needs, terminator included; the longest is "-2147483648" or "-1.234567891e+308".
inline constexpr std::size_t kNumberTextSize = 32;

// Decimal digits with a leading "-" for negative values, no padding. Writes a terminated text into `out`
// (at least kNumberTextSize bytes) and gives its length.
std::size_t FormatIntText(RtInt value, char* out);

// Ten significant digits: fixed form for 0.1 <= |v| < 1e10 ("0.5", "33.33333333"), otherwise one digit, a
// point, up to nine digits and an exponent of at least three digits ("1.23456789e+010", "1.e+010").
// Trailing zeros and a trailing point are dropped; zero is "0"; "inf", "-inf" and "nan" for the rest.
std::size_t FormatNumberText(RtNumber value, char* out);

// The longest prefix after leading white space that reads as [sign] digits [. digits] [e [sign] digits];
// 0 when there is none. "12abc" gives 12. Out-of-range values give an infinity or zero; never an error.
RtNumber ParseNumberText(const char* text);
