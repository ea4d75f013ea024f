/*
 * Backs the text operators: strcmp's sign is folded to -1, 0 or 1, null compares as empty text,
 * and numbers compare directly.
 */
#include "lang/string_operators.h"

#include <cstring>

#include "lang/number_text.h"

RtInt CompareText(const char* a, const char* b) {
    const int result = std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

RtNumber TextToNumber(const char* text) { return ParseNumberText(text); }

RtInt CompareNumbers(RtNumber a, RtNumber b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}
