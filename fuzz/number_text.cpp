// Any text read as a number, written back as text and read again: the text fits its buffer, it is the one
// the general digit route gives, and the number read back agrees with the first to the ten digits the text
// keeps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lang/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // stops at an embedded zero
    const RtNumber value = ParseNumberText(text.c_str());

    char written[kNumberTextSize + 8];
    std::memset(written, 0x7F, sizeof written);
    const size_t length = FormatNumberText(value, written);
    if (length >= kNumberTextSize || written[length] != '\0' || std::strlen(written) != length) std::abort();
    char byDigits[kNumberTextSize];
    if (FormatNumberTextByDigits(value, byDigits) != length || std::strcmp(byDigits, written) != 0) {
        std::abort();
    }

    const RtNumber again = ParseNumberText(written);
    if (std::isnan(value) || std::isinf(value)) return 0;
    const double tolerance = std::fabs(value) * 1e-9;
    if (!(std::fabs(again - value) <= tolerance)) std::abort();
    return 0;
}
