#include "lang/string_commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/error_state.h"

namespace {

// A new string of `length` characters that `fill` writes; the terminator and the length follow. Texts past
// what a block can hold end the program as a failed allocation would.
template <class Fill>
RtString BuildText(uint64_t length, Fill fill) {
    if (length > RtString::kMaxLength) RaiseRuntimeError(kErrorArgument);
    RtString result;
    char* out = result.ReserveForWrite(static_cast<uint32_t>(length));
    fill(out);
    out[length] = '\0';
    result.RecountLength();
    return result;
}

// The text of an RtString or a C text has no zero byte inside, so the copy keeps its length.
RtString TextOfBytes(std::string_view bytes) {
    return BuildText(bytes.size(), [&](char* out) { std::copy(bytes.begin(), bytes.end(), out); });
}

template <char first, char last>
RtString ShiftLetters(TextArgument text) {
    const std::string_view source = text.View();
    return BuildText(source.size(), [&](char* out) {
        std::transform(source.begin(), source.end(), out, [](char c) {
            return c >= first && c <= last ? static_cast<char>(c ^ 0x20) : c;  // 'a' - 'A' is 0x20
        });
    });
}

}  // namespace

RtString ToUpperText(TextArgument text) { return ShiftLetters<'a', 'z'>(text); }

RtString ToLowerText(TextArgument text) { return ShiftLetters<'A', 'Z'>(text); }

RtNumber FindText(TextArgument haystack, TextArgument needle) {
    const std::size_t position = haystack.View().find(needle.View());
    return position == std::string_view::npos ? -1 : static_cast<RtNumber>(position);
}

RtNumber CharCode(TextArgument text) {
    return text.View().empty() ? 0 : static_cast<int8_t>(text.View().front());
}

RtString CharFromCode(RtNumber code) {
    const RtNumber whole = std::trunc(code);
    if (!(whole >= -32768 && whole <= 32767)) return RtString();  // not-a-number too
    const char character = static_cast<char>(static_cast<int32_t>(whole) & 0xFF);
    if (character == '\0') return RtString();
    return TextOfBytes(std::string_view(&character, 1));
}

RtString FormatFixed(RtNumber width, RtNumber decimals, RtNumber value) {
    const int64_t fieldWidth = TruncateToInt(width);
    const bool alignLeft = fieldWidth < 0;
    const auto field = static_cast<std::size_t>(std::min<int64_t>(std::abs(fieldWidth), kMaxFixedField));
    // A negative count of decimals has no meaning: the text gets none.
    const int precision = std::clamp(TruncateToInt(decimals), 0, kMaxFixedField);

    // A sign, the 309 digits of the largest double, a point and the decimals.
    char digits[kMaxFixedField + 320];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    const std::size_t count = error == std::errc() ? static_cast<std::size_t>(end - digits) : 0;

    const std::size_t length = std::max(count, field);
    return BuildText(length, [&](char* out) {
        const std::size_t padding = length - count;
        std::memset(alignLeft ? out + count : out, ' ', padding);
        std::memcpy(alignLeft ? out : out + padding, digits, count);
    });
}

RtNumber TextLength(TextArgument text) { return static_cast<RtNumber>(text.View().size()); }

RtString Substring(TextArgument text, RtNumber start, RtNumber count) {
    const std::string_view source = text.View();
    const auto n = static_cast<RtNumber>(source.size());
    if (TruncateToInt(start + count) > n) count = n - start;
    if (!(count > 0) || start > n || start < 0 || std::isnan(start)) return RtString();
    const auto from = static_cast<std::size_t>(start);
    // count is at most what is left after start here, except where the sum saturated; cut to it anyway.
    const auto taken = static_cast<std::size_t>(std::min(std::trunc(count), n - static_cast<RtNumber>(from)));
    return TextOfBytes(source.substr(from, taken));
}

RtString ReplaceText(RtString& text, TextArgument find, TextArgument with) {
    const std::string_view source(text.CStr(), text.Length());
    const std::string_view pattern = find.View();
    const std::string_view replacement = with.View();
    // Every position matches an empty text: replacing there would never end.
    if (pattern.empty()) return text;

    uint64_t occurrences = 0;
    for (std::size_t at = source.find(pattern); at != std::string_view::npos;
         at = source.find(pattern, at + pattern.size())) {
        ++occurrences;
    }
    if (occurrences == 0) return text;

    // find and with may point into the text itself: the result is built apart and stored at the end.
    const uint64_t length = source.size() - occurrences * pattern.size() + occurrences * replacement.size();
    const RtString result = BuildText(length, [&](char* out) {
        std::size_t from = 0;
        for (std::size_t at = source.find(pattern); at != std::string_view::npos;
             at = source.find(pattern, from)) {
            out = std::copy(source.begin() + from, source.begin() + at, out);
            out = std::copy(replacement.begin(), replacement.end(), out);
            from = at + pattern.size();
        }
        std::copy(source.begin() + from, source.end(), out);
    });
    text.Assign(result);
    return result;
}

RtNumber SplitText(TextArgument text, RtArray<RtString>& out, TextArgument delimiters) {
    // Own copies: the text or the delimiters may be elements of out, which is dimensioned anew below. Each
    // delimiter that ends a piece is overwritten with a terminator, so the pieces are C texts in place.
    std::string buffer(text.View());
    const std::string setCopy(delimiters.View());
    const std::string_view set = setCopy;
    std::vector<std::size_t> pieces;
    std::size_t position = 0;
    for (;;) {
        const std::string_view rest = std::string_view(buffer).substr(position);
        const std::size_t skipped = FindFirstNotOf(rest, set);
        // Where only delimiters remain, none is skipped: the next one ends an empty piece.
        if (skipped != kNoPosition) position += skipped;
        const std::size_t end = FindFirstOf(std::string_view(buffer).substr(position), set);
        if (end == kNoPosition) break;
        buffer[position + end] = '\0';
        pieces.push_back(position);
        position += end + 1;
    }
    if (position < buffer.size()) pieces.push_back(position);

    DimArray(out, 0);
    if (!pieces.empty()) DimArray(out, static_cast<RtNumber>(pieces.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ArrayElement(out, static_cast<RtInt>(i)).Assign(buffer.c_str() + pieces[i]);
    }
    return static_cast<RtNumber>(pieces.size());
}

std::size_t FindFirstOf(TextArgument text, TextArgument set) { return text.View().find_first_of(set.View()); }

std::size_t FindFirstNotOf(TextArgument text, TextArgument set) {
    return text.View().find_first_not_of(set.View());
}

RtString HexOfBytes(const void* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* byte = static_cast<const uint8_t*>(bytes);
    return BuildText(uint64_t{count} * 2, [&](char* out) {
        for (std::size_t i = 0; i < count; ++i) {
            *out++ = kDigits[byte[i] >> 4];
            *out++ = kDigits[byte[i] & 0x0F];
        }
    });
}
