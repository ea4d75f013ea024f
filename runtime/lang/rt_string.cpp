/*
 * Implements RtString's storage: every write goes through Grow, which replaces the block only when
 * its capacity does not exceed the needed length, rounds the new size up to a multiple of
 * kBlockSize and hands the old block back in a ReleasedTextBlock. Place builds on Grow to copy,
 * terminate and set the length; constructors, Assign and Append funnel into it, or into
 * PlaceNumber for numbers. Lengths are checked against kMaxLength in 64 bits before narrowing to
 * 32. A string points at SharedEmptyText until its first write and owns its block afterwards.
 */
#include "lang/rt_string.h"

#include <cstring>

#include "base/error_state.h"
#include "lang/number_text.h"

const char SharedEmptyText[1] = {'\0'};

namespace {

// Lengths past what a block can hold end the program like a failed allocation, through the end path
// rather than by wrapping the size around.
uint32_t CheckedLength(uint64_t length) {
    // The largest accepted length, 4294966783, rounds up to a block of 4294966784, which still
    // fits 32 bits.
    if (length > RtString::kMaxLength) RaiseRuntimeError(kErrorArgument);
    return static_cast<uint32_t>(length);
}

}  // namespace

RtString::RtString(const char* text) : RtString() { Assign(text); }

// Even an empty source gets a block of its own: Grow(0) allocates, since 0 is not below a capacity
// of 0.
RtString::RtString(const RtString& other) : RtString() { Place(0, other.CStr(), other.length, other.length); }

RtString::RtString(RtInt value) : RtString() { Assign(value); }

RtString::RtString(float value) : RtString() { Assign(value); }

RtString::RtString(RtNumber value) : RtString() { Assign(value); }

RtString::RtString(RtString&& other) noexcept
    : chars(other.chars), capacity(other.capacity), length(other.length) {
    // Left shared-empty, the moved-from string frees nothing when destroyed.
    other.chars = const_cast<char*>(SharedEmptyText);
    other.capacity = 0;
    other.length = 0;
}

RtString::~RtString() {
    if (OwnsBlock()) FreeTextBlock(chars, capacity);
    // A null chars makes OwnsBlock false from here on.
    chars = nullptr;
    capacity = 0;
    length = 0;
}

ReleasedTextBlock RtString::Grow(uint32_t n) {
    // Capacity must exceed n to leave room for the terminator; the empty result releases nothing.
    if (n < capacity) return {nullptr, 0};
    // For example, n = 0 or 511 gives 512, and n = 512 gives 1024.
    const uint32_t size = CheckedLength(n) / kBlockSize * kBlockSize + kBlockSize;
    char* block = AllocateTextBlock(size);
    if (block == nullptr) RaiseRuntimeError(kErrorArgument);
    // The shared empty text is neither copied nor released.
    char* old = OwnsBlock() ? chars : nullptr;
    const uint32_t oldSize = old != nullptr ? capacity : 0;
    if (old != nullptr) std::memcpy(block, old, length);
    block[old != nullptr ? length : 0] = '\0';
    chars = block;
    capacity = size;
    return {old, oldSize};
}

void RtString::Reserve(uint32_t n) { Grow(n); }

char* RtString::ReserveForWrite(uint32_t n) {
    Reserve(n);
    return chars;
}

void RtString::RecountLength() {
    length = 0;
    if (!OwnsBlock()) return;
    // A platform call may fill the whole block without a terminator: the last byte becomes the terminator.
    while (length + 1 < capacity && chars[length] != '\0') ++length;
    // For example, a 512-byte block with no zero byte gives length 511, and byte 511 becomes the
    // terminator.
    chars[length] = '\0';
}

void RtString::Place(uint32_t at, const char* source, uint32_t count, uint32_t newLength) {
    // The source may lie in the old block (released only on return) or overlap the present one.
    const ReleasedTextBlock old = Grow(newLength);
    // memmove, not memcpy, since the source may overlap the destination, as when a string appends
    // its own text.
    std::memmove(chars + at, source, count);
    chars[newLength] = '\0';
    length = newLength;
}

RtString& RtString::Assign(const char* text) {
    if (text == nullptr) text = SharedEmptyText;
    const uint32_t n = CheckedLength(std::strlen(text));
    Place(0, text, n, n);
    return *this;
}

RtString& RtString::Assign(const RtString& other) {
    // Self-assignment keeps the text and the block as they are.
    if (&other != this) Place(0, other.CStr(), other.length, other.length);
    return *this;
}

RtString& RtString::Assign(RtInt value) {
    char text[kNumberTextSize];
    const auto n = static_cast<uint32_t>(FormatIntText(value, text));
    Place(0, text, n, n);
    return *this;
}

RtString& RtString::Assign(float value) { return Assign(static_cast<RtNumber>(value)); }

RtString& RtString::Assign(RtNumber value) { return PlaceNumber(0, value); }

RtString& RtString::PlaceNumber(uint32_t at, RtNumber value) {
    // Whole numbers ("level" + 3) are the common case: their digits go straight into the block.
    const std::size_t whole = WholeNumberTextLength(value);
    if (whole != 0) {
        // The sum is taken in 64 bits, so it cannot wrap before the check.
        const uint32_t newLength = CheckedLength(at + uint64_t{whole});
        // Grow copies the old text, so the bytes before `at` survive.
        Grow(newLength);
        WriteWholeNumberText(value, whole, chars + at);
        length = newLength;
        return *this;
    }
    char text[kNumberTextSize];
    const std::size_t n = FormatNumberText(value, text);
    Place(at, text, static_cast<uint32_t>(n), CheckedLength(at + uint64_t{n}));
    return *this;
}

RtString& RtString::AppendBytes(const char* text, uint64_t n) {
    Place(length, text, static_cast<uint32_t>(n), CheckedLength(length + n));
    return *this;
}

RtString& RtString::Append(const char* text) {
    return text != nullptr ? AppendBytes(text, std::strlen(text)) : *this;
}

RtString& RtString::Append(const RtString& other) {
    const uint32_t n = other.length;  // read before this string's length changes when other is this
    Place(length, other.CStr(), n, CheckedLength(uint64_t{length} + n));
    return *this;
}

RtString& RtString::Append(RtInt value) {
    char text[kNumberTextSize];
    return AppendBytes(text, FormatIntText(value, text));
}

RtString& RtString::Append(float value) { return Append(static_cast<RtNumber>(value)); }

RtString& RtString::Append(RtNumber value) { return PlaceNumber(length, value); }

RtString RtString::Joined(const RtString& text, RtNumber value) {
    return JoinedBytes(text.CStr(), text.length, value);
}

RtString RtString::JoinedBytes(const char* text, uint64_t n, RtNumber value) {
    RtString result;
    const std::size_t whole = WholeNumberTextLength(value);
    // Numbers that are not whole take the text first, then Append's general formatter.
    if (whole == 0) {
        result.Place(0, text, CheckedLength(n), static_cast<uint32_t>(n));
        result.Append(value);
        return result;
    }
    // One block for both parts: Reserve(total) gives the size that Reserve(n) and then Reserve(total) would.
    const uint32_t total = CheckedLength(n + whole);
    // The result is still shared-empty here, so Grow always allocates.
    result.Grow(total);
    std::memcpy(result.chars, text, n);
    WriteWholeNumberText(value, whole, result.chars + n);
    result.length = total;
    return result;
}

RtInt RtString::CharCodeAt(RtInt position) const {
    if (position < 0 || static_cast<uint32_t>(position) >= length) return 0;
    // A byte of 0xE9, for example, gives -23.
    return static_cast<int8_t>(chars[position]);
}

void RtString::SetCharAt(RtInt position, RtInt code) {
    if (position < 0 || static_cast<uint32_t>(position) >= length) return;
    // A code of 321 stores 65; storing 0 cuts the C text while the length stays.
    chars[position] = static_cast<char>(code & 0xFF);
}

void RtString::TruncateAt(RtInt position) {
    // Never into the shared empty text, never past the block.
    if (!OwnsBlock() || position < 0 || static_cast<uint32_t>(position) >= capacity) return;
    chars[position] = '\0';
    // An earlier zero byte may end the text sooner than position.
    RecountLength();
}

void RtString::TrimTrailingControls() {
    const uint32_t before = length;
    while (length > 0 && static_cast<int8_t>(chars[length - 1]) <= 31) --length;
    // The terminator is written only when something was dropped, so the shared empty text is never
    // written.
    if (length != before) chars[length] = '\0';
}
