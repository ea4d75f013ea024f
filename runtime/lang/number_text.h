// Number text: how numbers become text and text becomes a number, the same in every locale.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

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

// The two routes FormatNumberText takes, apart so that they can be held against each other.
// Whole numbers below 1e10 in magnitude, whose text is their integer's digits: writes it and gives the
// length, or writes nothing and gives 0 for every other value.
std::size_t FormatWholeNumberText(RtNumber value, char* out);
// That route in two steps, so that a caller can make room before writing in place: the length of the
// whole-number text (0 when the value has none), then the text itself with its terminator. Inline: it is
// the cost of every "level" + number.
inline std::size_t WholeNumberTextLength(RtNumber value) {
    if (!(std::fabs(value) < 1e10)) return 0;  // not-a-number fails here too
    const auto whole = static_cast<int64_t>(value);
    if (static_cast<RtNumber>(whole) != value) return 0;
    const uint64_t magnitude = whole < 0 ? -static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
    std::size_t length = whole < 0 ? 2 : 1;  // negative zero is "0"
    for (uint64_t bound = 10; bound <= magnitude; bound *= 10) ++length;
    return length;
}

inline void WriteWholeNumberText(RtNumber value, std::size_t length, char* out) {
    static constexpr char kDigitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const auto whole = static_cast<int64_t>(value);
    uint64_t rest = whole < 0 ? -static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
    if (whole < 0) *out = '-';
    // The length is known, so the digits go in place, two at a time, from the last pair back.
    char* end = out + length;
    *end = '\0';
    while (rest >= 100) {
        const auto pair = static_cast<unsigned>(rest % 100) * 2;
        rest /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (rest >= 10) {
        *--end = kDigitPairs[rest * 2 + 1];
        *--end = kDigitPairs[rest * 2];
    } else {
        *--end = static_cast<char>('0' + rest);
    }
}

// Every value through its ten correctly rounded significant digits.
std::size_t FormatNumberTextByDigits(RtNumber value, char* out);

// The longest prefix after leading white space that reads as [sign] digits [. digits] [e [sign] digits];
// 0 when there is none. "12abc" gives 12. Out-of-range values give an infinity or zero; never an error.
RtNumber ParseNumberText(const char* text);
