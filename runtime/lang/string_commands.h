// The text commands of the game language that are not operators: case, searching, character codes,
// fixed-point numbers, pieces of a text and the scans they are built on.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/number.h"
#include "lang/rt_array.h"
#include "lang/rt_string.h"

// A text argument: an RtString or a C text (null reads as the empty text). Commands read it through its
// length, so none reads past its end.
class TextArgument {
  public:
    TextArgument(const char* text) : view_(text != nullptr ? text : "") {}  // NOLINT: literals read as text
    TextArgument(const RtString& text) : view_(text.CStr(), text.Length()) {}  // NOLINT
    TextArgument(std::string_view text) : view_(text) {}                       // NOLINT

    std::string_view View() const { return view_; }

  private:
    std::string_view view_;
};

// A copy with a-z (A-Z) changed; every other byte, those above 127 included, stays.
RtString ToUpperText(TextArgument text);
RtString ToLowerText(TextArgument text);

// 0-based position of the needle's first occurrence, bytewise and case-sensitive; -1 when there is none.
// An empty needle is found at 0, even in an empty haystack.
RtNumber FindText(TextArgument haystack, TextArgument needle);

// The first byte read as a signed 8-bit value (-128..127); 0 for the empty text.
RtNumber CharCode(TextArgument text);
// One character: the low 8 bits of the code truncated toward zero. Empty when those bits are 0 or the
// code lies outside -32768..32767.
RtString CharFromCode(RtNumber code);

// The value with exactly trunc(decimals) digits after the point (none for 0 or less), right-aligned in a
// field of trunc(width) characters padded with blanks, left-aligned for a negative width. The field and
// the decimals are held to kMaxFixedField characters each, so no argument can make the text unbounded;
// the digits before the point are always complete.
inline constexpr int32_t kMaxFixedField = 4096;
RtString FormatFixed(RtNumber width, RtNumber decimals, RtNumber value);

RtNumber TextLength(TextArgument text);

// At most trunc(count) characters from the 0-based position trunc(start); empty when start is negative
// or past the end, or count is not positive.
RtString Substring(TextArgument text, RtNumber start, RtNumber count);

// Replaces every occurrence of find by with, left to right; inserted text is not searched again. The
// variable keeps the result and a copy is returned. An empty find changes nothing.
RtString ReplaceText(RtString& text, TextArgument find, TextArgument with);

// Dimensions out to the pieces of the text between delimiter characters and gives their number. A run of
// delimiters between pieces gives no empty piece; a delimiter at the point where only delimiters remain
// ends an empty piece.
RtNumber SplitText(TextArgument text, RtArray<RtString>& out, TextArgument delimiters);

inline constexpr std::size_t kNoPosition = std::string_view::npos;
// Position of the first character that is (is not) in the set; kNoPosition when there is none. An empty
// set holds nothing.
std::size_t FindFirstOf(TextArgument text, TextArgument set);
std::size_t FindFirstNotOf(TextArgument text, TextArgument set);

// Two capital hexadecimal digits per byte, high half first.
RtString HexOfBytes(const void* bytes, std::size_t count);
