// RtString: the one text type of the game language. Exclusively owned, zero-terminated 8-bit text that
// carries its length and the size of its block; blocks come in multiples of 512 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/number.h"
#include "lang/text_blocks.h"

// The text every default string points at. Read-only: nothing writes to it or releases it.
extern const char SharedEmptyText[1];

class RtString {
  public:
    static constexpr uint32_t kBlockSize = 512;
    // The longest text: its block size (the next multiple of 512 above it) still fits 32 bits.
    static constexpr uint32_t kMaxLength = UINT32_MAX - kBlockSize;

    // Shared-empty: allocates nothing, so strings can be created in bulk.
    RtString() noexcept : chars(const_cast<char*>(SharedEmptyText)), capacity(0), length(0) {}
    // The copying and converting constructors always take a block of their own.
    RtString(const char* text);  // NOLINT(google-explicit-constructor): text literals read as strings
    RtString(const RtString& other);
    explicit RtString(RtInt value);
    explicit RtString(float value);
    explicit RtString(RtNumber value);
    // Takes the block over; `other` is left shared-empty.
    RtString(RtString&& other) noexcept;
    ~RtString();

    // Assignment keeps the present block when it is large enough; a block never shrinks.
    RtString& operator=(const RtString& other) { return Assign(other); }
    RtString& operator=(const char* text) { return Assign(text); }

    // Ensures capacity > n, keeping the text.
    void Reserve(uint32_t n);
    // Room for n characters and a terminator that a platform call may fill; call RecountLength after.
    char* ReserveForWrite(uint32_t n);
    // Length from the terminator, never past the block.
    void RecountLength();

    // Never null, in every state.
    const char* CStr() const { return length != 0 ? chars : SharedEmptyText; }
    uint32_t Length() const { return length; }
    uint32_t Capacity() const { return capacity; }
    // True while the string points at the shared empty text.
    bool IsSharedEmpty() const { return chars == SharedEmptyText; }

    RtString& Assign(const char* text);
    RtString& Assign(const RtString& other);
    RtString& Assign(RtInt value);
    RtString& Assign(float value);
    RtString& Assign(RtNumber value);

    // Both forms read the source before the block is replaced, so a string can append itself or part of
    // its own text.
    RtString& Append(const char* text);
    RtString& Append(const RtString& other);
    // A number is appended as its text.
    RtString& Append(RtInt value);
    RtString& Append(float value);
    RtString& Append(RtNumber value);

    // The text followed by the number's text, in the block that copying the text and then appending the
    // number would end with; a whole number is written in place, with no second step.
    // Inline, so that the length of a literal is known at compile time.
    static RtString Joined(const char* text, RtNumber value) {
        return text != nullptr ? JoinedBytes(text, std::strlen(text), value) : JoinedBytes("", 0, value);
    }
    static RtString Joined(const RtString& text, RtNumber value);

    RtString& operator+=(const char* text) { return Append(text); }
    RtString& operator+=(const RtString& other) { return Append(other); }
    RtString& operator+=(RtInt value) { return Append(value); }
    RtString& operator+=(float value) { return Append(value); }
    RtString& operator+=(RtNumber value) { return Append(value); }

    // The byte at `position` as a signed 8-bit value; 0 outside the text.
    RtInt CharCodeAt(RtInt position) const;
    // Stores the low byte of `code` at `position` within the text; the length stays.
    void SetCharAt(RtInt position, RtInt code);
    // Cuts the text at `position` (within the block) and recounts the length.
    void TruncateAt(RtInt position);
    // Drops trailing bytes that read as at most 31 when signed: controls and bytes 128..255.
    void TrimTrailingControls();

  private:
    // Reserve's growth. The old block is released when the result goes (at once when it is not kept), so
    // a caller can still read its source from it until then.
    ReleasedTextBlock Grow(uint32_t n);
    // Grows for a text of `newLength`, copies `count` bytes of `source` to `at` and terminates.
    void Place(uint32_t at, const char* source, uint32_t count, uint32_t newLength);
    RtString& AppendBytes(const char* text, uint64_t n);
    static RtString JoinedBytes(const char* text, uint64_t n, RtNumber value);
    // Writes the number's text at `at` (0 or the length) and makes it the end of the text.
    RtString& PlaceNumber(uint32_t at, RtNumber value);
    bool OwnsBlock() const { return chars != nullptr && chars != SharedEmptyText; }

    char* chars;        // SharedEmptyText, an owned block, or null once destroyed
    uint32_t capacity;  // size of the owned block; 0 otherwise
    uint32_t length;    // characters before the terminator

    friend struct RtStringLayout;
};

struct RtStringLayout {
    static constexpr std::size_t charsOffset = offsetof(RtString, chars);
    static constexpr std::size_t capacityOffset = offsetof(RtString, capacity);
    static constexpr std::size_t lengthOffset = offsetof(RtString, length);
};
static_assert(RtStringLayout::charsOffset == 0 && RtStringLayout::capacityOffset == sizeof(void*) &&
              RtStringLayout::lengthOffset == sizeof(void*) + 4 && sizeof(RtString) == sizeof(void*) + 8);
