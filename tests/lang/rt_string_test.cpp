/*
 * Exercises RtString, a text kept in a block whose capacity is a multiple of RtString::kBlockSize
 * (512 in every case shown), with the terminator always at the length. Strings that own no block
 * share the static SharedEmptyText. Construction, copying, Assign, Append and the number forms
 * decide when a block is taken, kept or replaced. The tests fix those capacities and check that a
 * source lying in the string's own block is read before it is overwritten. CharCodeAt, SetCharAt,
 * TruncateAt and TrimTrailingControls work on single bytes and leave the shared text alone, while
 * ReserveForWrite with RecountLength lets outside code fill a block directly.
 */
#include "lang/rt_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "runtime_error_test_support.h"

namespace {

// Text, length, and the invariant that the terminator sits at the length.
void ExpectText(const RtString& s, const std::string& text) {
    EXPECT_EQ(std::string(s.CStr(), s.Length()), text);
    EXPECT_EQ(s.CStr()[s.Length()], '\0');
    if (!s.IsSharedEmpty()) {
        // A string with its own block always keeps at least one byte past the text for the
        // terminator.
        EXPECT_GT(s.Capacity(), s.Length());
        EXPECT_EQ(s.Capacity() % RtString::kBlockSize, 0u);
    }
}

TEST(RtString, DefaultStringsShareTheEmptyTextAndAllocateNothing) {
    RtString a, b;
    EXPECT_TRUE(a.IsSharedEmpty());
    // Both default strings point at the same SharedEmptyText and own no block.
    EXPECT_EQ(a.CStr(), b.CStr());
    EXPECT_EQ(a.CStr(), SharedEmptyText);
    EXPECT_EQ(a.Capacity(), 0u);
    ExpectText(a, "");
}

TEST(RtString, ConstructionAlwaysTakesABlock) {
    RtString fromEmpty("");
    // Even an empty text takes a full 512-byte block.
    EXPECT_EQ(fromEmpty.Capacity(), 512u);
    // An empty text reads as the static empty text, not as its block.
    EXPECT_EQ(fromEmpty.CStr(), SharedEmptyText);
    ExpectText(fromEmpty, "");

    const RtString shared;
    const RtString copyOfShared(shared);
    // Copying a string that holds the shared empty text allocates a block as well.
    EXPECT_EQ(copyOfShared.Capacity(), 512u);

    RtString big("abc");
    big.Reserve(600);
    ASSERT_EQ(big.Capacity(), 1024u);
    const RtString copy(big);
    // A copy sizes its block from the 3 bytes of text, not from the source's 1024.
    EXPECT_EQ(copy.Capacity(), 512u);
    ExpectText(copy, "abc");
    EXPECT_NE(copy.CStr(), big.CStr());

    ExpectText(RtString(3), "3");
    ExpectText(RtString(2.5), "2.5");
    // The float 0.1f is not exactly 0.1, and its value to ten significant digits is 0.1000000015.
    ExpectText(RtString(0.1f), "0.1000000015");
    EXPECT_EQ(RtString(-7).Capacity(), 512u);
}

TEST(RtString, ReserveGivesTheNextMultipleOf512AboveN) {
    const struct {
        uint32_t n;
        uint32_t capacity;
    } cases[] = {{0, 512}, {511, 512}, {512, 1024}, {1023, 1024}, {1024, 1536}, {100000, 100352}};
    for (const auto& c : cases) {
        RtString s;
        s.Reserve(c.n);
        EXPECT_EQ(s.Capacity(), c.capacity) << c.n;
        ExpectText(s, "");
    }
    RtString s("keep");
    s.Reserve(600);
    const char* block = s.CStr();
    // Reserving the same or less keeps the block and never shrinks it.
    s.Reserve(600);
    s.Reserve(3);
    EXPECT_EQ(s.Capacity(), 1024u);
    EXPECT_EQ(s.CStr(), block);
    ExpectText(s, "keep");
}

TEST(RtString, AssignKeepsTheBlock) {
    RtString s(std::string(2000, 'a').c_str());
    ASSERT_EQ(s.Capacity(), 2048u);
    // 2000 bytes took a 2048-byte block, and shorter texts assigned later stay in that block.
    s.Assign("x");
    EXPECT_EQ(s.Capacity(), 2048u);
    ExpectText(s, "x");
    // Assigning another string copies its text into this block rather than taking the other block.
    s = RtString("yz");
    EXPECT_EQ(s.Capacity(), 2048u);
    ExpectText(s, "yz");
    s.Assign(12.5);
    ExpectText(s, "12.5");
    s.Assign(-3);
    ExpectText(s, "-3");
    s.Assign(0.5f);
    ExpectText(s, "0.5");
}

TEST(RtString, AssignFromItselfOrItsOwnText) {
    RtString s("hello");
    s = s;
    ExpectText(s, "hello");
    // The source starts inside the destination's own block, so "llo" must be read before it is
    // overwritten.
    s.Assign(s.CStr() + 2);
    ExpectText(s, "llo");
}

TEST(RtString, AppendReadsTheSourceBeforeGrowing) {
    RtString ab("ab");
    // Appending the string to itself must read "ab" before the length changes.
    ab.Append(ab);
    ExpectText(ab, "abab");

    RtString own("hello");
    own.Append(own.CStr() + 1);
    ExpectText(own, "helloello");

    // Both forms again where the block must grow: the source lives in the block being replaced.
    const std::string long300(300, 'q');
    RtString self(long300.c_str());
    // 600 bytes need a 1024-byte block, while the text being appended still lives in the old
    // 512-byte block.
    self += self;
    EXPECT_EQ(self.Capacity(), 1024u);
    ExpectText(self, long300 + long300);

    std::string expected(500, 'r');
    expected[100] = 's';
    RtString part(expected.c_str());
    // 500 + 400 = 900 bytes also move to a 1024-byte block while reading from offset 100 of the
    // old one.
    part.Append(part.CStr() + 100);
    ExpectText(part, expected + expected.substr(100));

    RtString fromEmpty;
    fromEmpty.Append("");
    // Appending nothing still takes a block.
    EXPECT_EQ(fromEmpty.Capacity(), 512u);
    fromEmpty.Append(RtString("x"))
        .Append(2)
        .Append(0.5)
        .Append(0.25f)
        .Append(static_cast<const char*>(nullptr));
    ExpectText(fromEmpty, "x20.50.25");
}

TEST(RtString, NumbersWrittenInPlaceGrowTheBlockAsText) {
    // Whole numbers go straight into the block: across a block boundary the text must still be whole.
    const std::string long510(510, 'n');
    RtString s(long510.c_str());
    ASSERT_EQ(s.Capacity(), 512u);
    // 510 + 1 = 511 bytes plus the terminator fill the 512-byte block exactly.
    s.Append(1.0);
    EXPECT_EQ(s.Capacity(), 512u);
    // Six more bytes give 517, which needs the next block of 1024.
    s.Append(-12345.0);
    EXPECT_EQ(s.Capacity(), 1024u);
    ExpectText(s, long510 + "1-12345");
    s.Append(0.5);
    ExpectText(s, long510 + "1-123450.5");
    // Minus zero is written as 0, and the 1024-byte block is kept.
    s.Assign(-0.0);
    EXPECT_EQ(s.Capacity(), 1024u);
    ExpectText(s, "0");
    RtString fresh;
    // Ten digits written into a fresh string take only one block.
    fresh.Assign(9999999999.0);
    EXPECT_EQ(fresh.Capacity(), 512u);
    ExpectText(fresh, "9999999999");
}

TEST(RtString, MoveLeavesTheSourceSharedEmpty) {
    RtString source("moved");
    const char* block = source.CStr();
    // The block pointer itself moves to the target, with no copy of the text.
    RtString target(std::move(source));
    EXPECT_EQ(target.CStr(), block);
    EXPECT_TRUE(source.IsSharedEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    ExpectText(source, "");
}

TEST(RtString, CharCodesAreSignedBytes) {
    RtString s("a\xE9");
    EXPECT_EQ(s.CharCodeAt(0), 97);
    // Byte 0xE9 is 233, and read as a signed byte it is 233 − 256 = −23.
    EXPECT_EQ(s.CharCodeAt(1), -23);
    // Positions at or past the length, and negative ones, give 0.
    EXPECT_EQ(s.CharCodeAt(2), 0);
    EXPECT_EQ(s.CharCodeAt(-1), 0);
    EXPECT_EQ(RtString().CharCodeAt(5), 0);
    EXPECT_EQ(RtString("").CharCodeAt(0), 0);

    s.SetCharAt(0, 0x142);  // low byte only
    s.SetCharAt(5, 'z');    // outside the text: ignored
    s.SetCharAt(-1, 'z');
    ExpectText(s, "B\xE9");
    RtString empty;
    empty.SetCharAt(0, 'z');
    // Writing to a string without a block changes nothing and never touches the shared text.
    EXPECT_TRUE(empty.IsSharedEmpty());
    ExpectText(empty, "");
}

TEST(RtString, TruncateAtRecountsAndNeverWritesTheSharedText) {
    RtString s("hello");
    s.TruncateAt(2);
    ExpectText(s, "he");
    s.TruncateAt(9);  // past the text, inside the block: the old terminator still ends it
    ExpectText(s, "he");
    s.TruncateAt(-1);
    // −1 and 512 lie outside the 512-byte block and are ignored.
    s.TruncateAt(512);
    ExpectText(s, "he");
    s.TruncateAt(0);
    ExpectText(s, "");
    EXPECT_EQ(s.Capacity(), 512u);

    RtString empty;
    empty.TruncateAt(0);
    EXPECT_TRUE(empty.IsSharedEmpty());
    // The shared text's first byte is still the terminator.
    EXPECT_EQ(SharedEmptyText[0], '\0');
}

TEST(RtString, TrimTrailingControls) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {{"abc\r\n", "abc"},   {"ab\xE9", "ab"},       {"\r\n", ""},        {"abc", "abc"},
                 {"a b\t ", "a b\t "}, {"x\x7F\x01", "x\x7F"}, {"\x80\xFF\x1F", ""}};
    // Trailing bytes whose signed value is below 32 are removed: CR, LF, 0x01, 0x1F and every byte
    // from 0x80 up. A space (32) or 0x7F (127) stops the trim.
    for (const auto& c : cases) {
        RtString s(c.text);
        s.TrimTrailingControls();
        ExpectText(s, c.trimmed);
        EXPECT_EQ(s.Capacity(), 512u);
    }
    RtString empty;
    empty.TrimTrailingControls();
    EXPECT_TRUE(empty.IsSharedEmpty());
}

TEST(RtString, ReserveForWriteThenRecount) {
    RtString path;
    // 260 bytes of requested room give a 512-byte block. The caller writes the text and its
    // terminator, and RecountLength then finds the length.
    char* buffer = path.ReserveForWrite(260);
    std::memcpy(buffer, "/tmp/abc", 9);
    path.RecountLength();
    ExpectText(path, "/tmp/abc");
    EXPECT_EQ(path.Capacity(), 512u);

    // A platform call that fills the whole block leaves no terminator: the last byte becomes one.
    RtString full;
    char* block = full.ReserveForWrite(100);
    std::memset(block, 'w', full.Capacity());
    full.RecountLength();
    ExpectText(full, std::string(511, 'w'));

    RtString empty;
    empty.RecountLength();
    ExpectText(empty, "");
}

TEST(RtStringDeathTest, LengthPastA32BitBlockEndsWithError7) {
    EXPECT_RUNTIME_ERROR(RtString().Reserve(UINT32_MAX), 7);
    // UINT32_MAX − 511 is 2^32 − 512, itself a multiple of 512, so the next multiple above it is
    // 2^32, which 32 bits cannot hold.
    EXPECT_RUNTIME_ERROR(RtString().Reserve(UINT32_MAX - 511), 7);
}

}  // namespace
