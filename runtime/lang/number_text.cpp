#include "lang/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// White space as the C locale knows it; the process locale must not change what a number reads as.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Writes the decimal digits of `value` at `out` and gives the end.
char* WriteDigits(uint64_t value, char* out) {
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) *out++ = reversed[--count];
    return out;
}

char* DropTrailingZeros(char* begin, char* end) {
    while (end > begin && end[-1] == '0') --end;
    return end;
}

std::size_t Finish(char* out, char* end) {
    *end = '\0';
    return static_cast<std::size_t>(end - out);
}

// Power of ten of the first significant digit of a mantissa text, before its exponent is applied.
// Only used to tell overflow from underflow, so a text of zeros (which never overflows) gives 0.
int64_t LeadingDigitPower(const char* begin, const char* end) {
    int64_t integerDigits = 0;
    const char* p = begin;
    for (; p < end && IsDigit(*p); ++p) ++integerDigits;
    for (const char* q = begin; q < begin + integerDigits; ++q) {
        if (*q != '0') return integerDigits - 1 - (q - begin);
    }
    if (p < end && *p == '.') ++p;
    for (int64_t place = -1; p < end; ++p, --place) {
        if (*p != '0') return place;
    }
    return 0;
}

}  // namespace

std::size_t FormatIntText(RtInt value, char* out) {
    char* p = out;
    uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -static_cast<int64_t>(value) : value);
    if (value < 0) *p++ = '-';
    return Finish(out, WriteDigits(magnitude, p));
}

std::size_t FormatWholeNumberText(RtNumber value, char* out) {
    const std::size_t length = WholeNumberTextLength(value);
    if (length != 0) WriteWholeNumberText(value, length, out);
    return length;
}

std::size_t FormatNumberText(RtNumber value, char* out) {
    const std::size_t whole = FormatWholeNumberText(value, out);
    return whole != 0 ? whole : FormatNumberTextByDigits(value, out);
}

std::size_t FormatNumberTextByDigits(RtNumber value, char* out) {
    char* p = out;
    if (std::isnan(value)) return Finish(out, std::strcpy(p, "nan") + 3);
    if (value == 0) return Finish(out, std::strcpy(p, "0") + 1);
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    if (std::isinf(value)) return Finish(out, std::strcpy(p, "inf") + 3);

    // Ten significant digits, correctly rounded: "d.ddddddddde[+-]xx". The exponent is that of the rounded
    // value, so 9999999999.7 counts as 1e10.
    char scientific[40];
    const auto result =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 9);
    *result.ptr = '\0';
    char digits[10];
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, 9);
    const char* exponentText = std::strchr(scientific, 'e') + 1;
    int exponent = 0;
    std::from_chars(exponentText + (*exponentText == '+' ? 1 : 0), result.ptr, exponent);

    if (exponent >= -1 && exponent <= 9) {
        if (exponent == -1) {
            *p++ = '0';
            *p++ = '.';
            std::memcpy(p, digits, 10);
            return Finish(out, DropTrailingZeros(p, p + 10));
        }
        const int integerDigits = exponent + 1;
        std::memcpy(p, digits, integerDigits);
        p += integerDigits;
        char* point = p;
        *p++ = '.';
        std::memcpy(p, digits + integerDigits, 10 - integerDigits);
        char* end = DropTrailingZeros(p, p + (10 - integerDigits));
        return Finish(out, end == p ? point : end);  // no fraction left: no point either
    }

    // Exponent form keeps its point even without fraction digits: "1.e+010".
    *p++ = digits[0];
    *p++ = '.';
    std::memcpy(p, digits + 1, 9);
    p = DropTrailingZeros(p, p + 9);
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 100) *p++ = '0';
    if (magnitude < 10) *p++ = '0';
    return Finish(out, WriteDigits(static_cast<uint64_t>(magnitude), p));
}

RtNumber ParseNumberText(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    const char* mantissa = p;
    int digitCount = 0;
    for (; IsDigit(*p); ++p) ++digitCount;
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p) ++digitCount;
    }
    if (digitCount == 0) return 0;
    const char* mantissaEnd = p;
    const char* end = p;
    int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool negativeExponent = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            for (; IsDigit(*q); ++q) {
                if (exponent < 100000000) exponent = exponent * 10 + (*q - '0');
            }
            if (negativeExponent) exponent = -exponent;
            end = q;
        }
    }

    double value = 0;
    const auto result = std::from_chars(mantissa, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const bool overflow = LeadingDigitPower(mantissa, mantissaEnd) + exponent >= 0;
        value = overflow ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}
