/*
 * Tests the text commands on RtString and plain C texts: case conversion, searching, lengths,
 * character codes, fixed-point formatting, substrings, replacement, splitting into a string array,
 * set scans, hexadecimal output and the command-line copy. Most commands accept either an RtString
 * or a const char*, and many cases run through both forms to show they agree. Numeric arguments
 * arrive as RtNumber, so truncation, NaN, infinities and huge magnitudes are checked wherever a
 * count, position, width or code is taken. Results are turned into std::string for comparison.
 */
#include "lang/string_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lang/command_line.h"

namespace {

std::string Text(const RtString& s) { return std::string(s.CStr(), s.Length()); }

// A C text in a heap block of exactly its size, so that reading one byte past its end is caught.
std::unique_ptr<char[]> ExactCText(const std::string& text) {
    auto block = std::make_unique<char[]>(text.size() + 1);
    text.copy(block.get(), text.size());
    block[text.size()] = '\0';
    return block;
}

std::vector<std::string> Elements(const RtArray<RtString>& array) {
    std::vector<std::string> elements;
    // Only the first size1 elements count, and any room beyond them is ignored.
    for (int32_t i = 0; i < array.size1; ++i) elements.push_back(Text(ArrayElement(array, i)));
    return elements;
}

constexpr RtNumber kNaN = std::numeric_limits<RtNumber>::quiet_NaN();
constexpr RtNumber kInfinity = std::numeric_limits<RtNumber>::infinity();

TEST(CaseConversion, ChangesAsciiLettersOnly) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // The neighbours of the letter ranges ('@', '[', '`', '{') and bytes above 127 stay.
    const Case cases[] = {
        {"", "", ""},
        {"Hello, World 42", "HELLO, WORLD 42", "hello, world 42"},
        {"@AZ[`az{", "@AZ[`AZ{", "@az[`az{"},
        {"caf\xE9", "CAF\xE9", "caf\xE9"},
        {"\xC9t\xE9", "\xC9T\xE9", "\xC9t\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Upper case is given a C text and lower case an RtString, which covers both forms.
        EXPECT_EQ(Text(ToUpperText(c.text)), c.upper);
        EXPECT_EQ(Text(ToLowerText(RtString(c.text))), c.lower);
    }
}

TEST(FindText, FirstOccurrenceBytewise) {
    struct Case {
        const char* haystack;
        const char* needle;
        RtNumber position;
    };
    // Positions are zero-based byte offsets returned as numbers. −1 means not found, an empty
    // needle is found at 0, and the match is case-sensitive, so "AB" in "abcABC" is found at 3.
    const Case cases[] = {
        {"abcabc", "ca", 2}, {"abcabc", "x", -1}, {"abcabc", "", 0},   {"", "", 0},
        {"", "a", -1},       {"abc", "abcd", -1}, {"abcABC", "AB", 3}, {"aab", "ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        const RtString haystack(c.haystack);
        const RtString needle(c.needle);
        // All four combinations of C text and RtString must agree.
        EXPECT_EQ(FindText(c.haystack, c.needle), c.position);
        EXPECT_EQ(FindText(haystack, needle), c.position);
        EXPECT_EQ(FindText(haystack, c.needle), c.position);
        EXPECT_EQ(FindText(c.haystack, needle), c.position);
    }
    // Default strings are the empty text too.
    EXPECT_EQ(FindText(RtString(), RtString()), 0);
    // A null C haystack finds nothing.
    EXPECT_EQ(FindText(static_cast<const char*>(nullptr), "a"), -1);
}

TEST(TextLength, OfEveryKindOfText) {
    EXPECT_EQ(TextLength("hello"), 5);
    EXPECT_EQ(TextLength(RtString(std::string(1500, 'x').c_str())), 1500);
    EXPECT_EQ(TextLength(RtString()), 0);
    // A null C text has length 0.
    EXPECT_EQ(TextLength(static_cast<const char*>(nullptr)), 0);
}

TEST(CharacterCodes, SignedFirstByteAndOneCharacterFromACode) {
    // Only the first byte counts, as a signed value: 0xE9 gives −23 and 0x80 gives −128.
    EXPECT_EQ(CharCode("\xE9t\xE9"), -23);
    EXPECT_EQ(CharCode(RtString("A")), 65);
    EXPECT_EQ(CharCode("\x7F"), 127);
    EXPECT_EQ(CharCode("\x80"), -128);
    EXPECT_EQ(CharCode(""), 0);
    EXPECT_EQ(CharCode(RtString()), 0);

    struct Case {
        RtNumber code;
        const char* text;
    };
    // Codes are truncated and their low byte kept: 321 = 0x141 and −191 both end in 0x41, and 233
    // and −23 both give 0xE9. A low byte of 0, as in 256, gives the empty text. Codes outside
    // −32768 to 32767 give the empty text too, so −32769 yields nothing although its low byte is
    // 0xFF.
    const Case cases[] = {
        {65, "A"},         {321, "A"},  {65.9, "A"},      {-191, "A"},  {233, "\xE9"}, {-23, "\xE9"},
        {32767, "\xFF"},   {0, ""},     {256, ""},        {-32768, ""}, {32768, ""},   {-32769, ""},
        {32767.9, "\xFF"}, {1e300, ""}, {-kInfinity, ""}, {kNaN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Text(CharFromCode(c.code)), c.text);
    }
}

TEST(FormatFixed, FieldAndDecimalsAsPrintfWouldWriteThem) {
    struct Case {
        RtNumber width, decimals, value;
        const char* text;
    };
    // Width and decimals are truncated toward zero, and a negative width puts the text first with
    // the padding after it.
    const Case cases[] = {
        {8, 3, 3.14159, "   3.142"},  {2, 0, 7, " 7"},
        {-8, 3, 3.14159, "3.142   "}, {0, 2, -1.005, "-1.00"},  // the double below 1.005
        {1, 1, 123.45, "123.5"},                                // the field is a minimum
        {2.9, 1.9, 2.25, "2.2"},                                // truncated arguments; a tie goes to even
        {6, -2, 3.6, "     4"},                                 // negative decimals: none
        {3, 0, -0.0, " -0"},          {5, 2, kInfinity, "  inf"},
        {-5, 2, -kInfinity, "-inf "}, {kNaN, kNaN, 2.5, "2"},  // rounds to even, as printf does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + ", " + std::to_string(c.decimals) + ", " +
                     std::to_string(c.value));
        EXPECT_EQ(Text(FormatFixed(c.width, c.decimals, c.value)), c.text);
    }

    // Everything a sane field gives is what the "%<width>.<decimals>f" format gives.
    for (int width : {-12, -1, 0, 1, 5, 12, 40}) {
        for (int decimals : {0, 1, 3, 9, 20}) {
            for (RtNumber value : {0.0, 0.5, 1.5, -2.675, 1.0 / 3, 99999.99999, -1e15, 6.02214076e23}) {
                char format[32];
                char expected[128];
                std::snprintf(format, sizeof format, "%%%d.%df", width, decimals);
                std::snprintf(expected, sizeof expected, format, value);
                EXPECT_EQ(Text(FormatFixed(width, decimals, value)), expected) << format << " " << value;
            }
        }
    }
}

TEST(FormatFixed, HugeFieldsAndMagnitudesStayBounded) {
    // The largest magnitudes have all their digits.
    char expected[400];
    // 1e300 has 301 integer digits, far wider than the field of 8.
    std::snprintf(expected, sizeof expected, "%8.3f", 1e300);
    EXPECT_EQ(Text(FormatFixed(8, 3, 1e300)), expected);
    // The largest double has 309 integer digits, and every one of them is written.
    std::snprintf(expected, sizeof expected, "%.0f", -std::numeric_limits<RtNumber>::max());
    EXPECT_EQ(Text(FormatFixed(0, 0, -std::numeric_limits<RtNumber>::max())), expected);

    // Fields and decimals past the limit are held to it.
    const std::string right = Text(FormatFixed(1e6, 2, 1.5));
    EXPECT_EQ(right.size(), std::size_t{kMaxFixedField});
    EXPECT_EQ(right.find_first_not_of(' '), right.size() - 4);
    EXPECT_EQ(right.substr(right.size() - 4), "1.50");
    // A hugely negative width is held to the same limit and left-aligns the "7".
    const std::string left = Text(FormatFixed(-1e300, 0, 7));
    EXPECT_EQ(left.size(), std::size_t{kMaxFixedField});
    EXPECT_EQ(left.substr(0, 2), "7 ");
    EXPECT_EQ(Text(FormatFixed(-kInfinity, 0, 1)).size(), std::size_t{kMaxFixedField});
    // Decimals are held to kMaxFixedField too, giving "1." and then kMaxFixedField zeros, so the
    // last character other than '0' is the point at index 1.
    const std::string decimals = Text(FormatFixed(0, 1e9, 1));
    EXPECT_EQ(decimals.size(), std::size_t{kMaxFixedField} + 2);
    EXPECT_EQ(decimals.substr(0, 3), "1.0");
    EXPECT_EQ(decimals.find_last_not_of('0'), 1u);
    // Both at once, with the longest digits.
    const std::string both = Text(FormatFixed(1e9, 1e9, -1e308));
    EXPECT_EQ(both.size(), std::size_t{kMaxFixedField} + 311);
    EXPECT_EQ(both.substr(0, 4), "-100");
}

TEST(Substring, CountsFromAZeroBasedStart) {
    struct Case {
        RtNumber start, count;
        const char* text;
    };
    // Start is zero-based and count is clipped at the text's end. Both are truncated, so (1.9,
    // 2.9) reads as (1, 2) and gives "el". Any start below zero, even −0.5, gives the empty text,
    // as does a NaN start or count.
    const Case cases[] = {
        {1, 3, "ell"},
        {3, 10, "lo"},
        {0, 5, "hello"},
        {6, 1, ""},
        {5, 1, ""},
        {0, 0, ""},
        {2, -1, ""},
        {-1, 3, ""},
        {-0.5, 3, ""},
        {1.9, 2.9, "el"},
        {4, 1, "o"},
        {0, 1e300, "hello"},
        {0, kInfinity, "hello"},
        {kNaN, 2, ""},
        {1, kNaN, ""},
        {1e300, 1, ""},
        {-kInfinity, kInfinity, ""},
    };
    const RtString hello("hello");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.count));
        EXPECT_EQ(Text(Substring(hello, c.start, c.count)), c.text);
        EXPECT_EQ(Text(Substring("hello", c.start, c.count)), c.text);
    }
    // A default string is an empty text for Substring too.
    EXPECT_EQ(Text(Substring(RtString(), 0, 1)), "");
}

TEST(ReplaceText, EveryOccurrenceLeftToRightIntoTheVariable) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        const char* result;
    };
    // Matches are taken left to right without overlap, so in "aaa" the find "aa" is replaced once
    // and the last "a" stays, giving "ba".
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},                               // inserted text is not searched again
        {"abcabc", "bc", "X", "aXaX"}, {"abab", "b", "c", "acac"},  // same length
        {"a-b-c", "-", "", "abc"},     {"aaaa", "aa", "b", "bb"},  {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},  // an empty find changes nothing
        {"abc", "x", "y", "abc"},      {"ab", "abc", "y", "ab"},   {"", "a", "b", ""},
        {"xyz", "xyz", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find + " / " + c.with);
        RtString text(c.text);
        // The variable is changed in place, and the same text is returned.
        const RtString returned = ReplaceText(text, c.find, RtString(c.with));
        EXPECT_EQ(Text(returned), c.result);
        EXPECT_EQ(Text(text), c.result);
    }

    // Growing across block sizes, and find and with taken from the variable itself.
    RtString long_text(std::string(600, 'a').c_str());
    // Every byte doubles, so 600 bytes become 1200 and outgrow the 1024-byte block the original
    // text took.
    EXPECT_EQ(Text(ReplaceText(long_text, "a", "bb")), std::string(1200, 'b'));
    EXPECT_EQ(long_text.Length(), 1200u);
    RtString self("self");
    // The find text is the variable itself, so it must be read before the variable is rewritten.
    // The whole text matches once, leaving "x".
    EXPECT_EQ(Text(ReplaceText(self, self, "x")), "x");
    RtString twice("ab");
    // The replacement is the variable: its old value "ab" replaces the "b", giving "aab".
    EXPECT_EQ(Text(ReplaceText(twice, "b", twice)), "aab");
    EXPECT_EQ(Text(twice), "aab");
}

TEST(SplitText, PiecesBetweenDelimiters) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    };
    // A run of delimiters between pieces counts as one, and a leading delimiter is skipped. Tails
    // made only of delimiters follow the case comment, so ",,," gives three empty pieces. An empty
    // delimiter set leaves the text whole.
    const Case cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {"a,b", ",", {"a", "b"}},
        {",a", ",", {"a"}},
        {"a,", ",", {"a"}},
        {"a,,", ",", {"a", ""}},  // where only delimiters remain, the next one ends an empty piece
        {",", ",", {""}},
        {",,,", ",", {"", "", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"one two;three", " ;", {"one", "two", "three"}},
        {"a b  c  ", " ", {"a", "b", "c", ""}},
        {"a,b", "", {"a,b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.delimiters);
        RtArray<RtString> out;
        // The array starts with five elements and an old value, so that each split must replace
        // them.
        DimArray(out, 5);
        ArrayElement(out, 4) = "old";
        // Exact-size C texts: a scan past the end of either is a heap overflow.
        const auto text = ExactCText(c.text);
        const auto delimiters = ExactCText(c.delimiters);
        EXPECT_EQ(SplitText(text.get(), out, delimiters.get()), static_cast<RtNumber>(c.pieces.size()));
        EXPECT_EQ(Elements(out), c.pieces);
        // A split with no pieces leaves the array without dimensions, and any other split leaves
        // it one-dimensional.
        EXPECT_EQ(out.dimCount, c.pieces.empty() ? 0 : 1);
        // The text given is left as it was.
        EXPECT_STREQ(text.get(), c.text);

        const RtString copy(c.text);
        // The RtString forms must give the same pieces and leave the source string unchanged.
        EXPECT_EQ(SplitText(copy, out, RtString(c.delimiters)), static_cast<RtNumber>(c.pieces.size()));
        EXPECT_EQ(Elements(out), c.pieces);
        EXPECT_EQ(Text(copy), c.text);
    }
}

TEST(SplitText, TextAndDelimitersMayBeElementsOfTheResult) {
    RtArray<RtString> out;
    DimArray(out, 2);
    ArrayElement(out, 0) = std::string(700, 'x').append(",y,z").c_str();
    ArrayElement(out, 1) = ",";
    // Both text and delimiters are elements of the array being refilled, so they must be read
    // before the array is redimensioned. The 700-byte first piece is longer than one 512-byte
    // block.
    EXPECT_EQ(SplitText(ArrayElement(out, 0), out, ArrayElement(out, 1)), 3);
    EXPECT_EQ(Elements(out), (std::vector<std::string>{std::string(700, 'x'), "y", "z"}));
}

TEST(Scans, FirstOfAndFirstNotOfASet) {
    struct Case {
        const char* text;
        const char* set;
        std::size_t firstOf, firstNotOf;
    };
    const Case cases[] = {
        {"", ",", kNoPosition, kNoPosition},
        {"", "", kNoPosition, kNoPosition},
        {"abc", "", kNoPosition, 0},  // an empty set holds nothing
        {"abc", "c", 2, 0},
        {",,a", ",", 0, 2},
        {",;,", ";,", 0, kNoPosition},
        {"xyz", "abc", kNoPosition, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.set);
        const auto text = ExactCText(c.text);
        // FindFirstOf gets an exact-size C text and FindFirstNotOf an RtString, which covers both
        // forms.
        EXPECT_EQ(FindFirstOf(text.get(), c.set), c.firstOf);
        EXPECT_EQ(FindFirstNotOf(RtString(c.text), c.set), c.firstNotOf);
    }
}

TEST(HexOfBytes, TwoCapitalDigitsPerByteHighHalfFirst) {
    const uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF, 0x12, 0xAB, 0x09};
    // 0x09 shows as "09", so every byte takes exactly two digits.
    EXPECT_EQ(Text(HexOfBytes(bytes, sizeof bytes)), "007F80FF12AB09");
    // A count of 0 gives the empty text.
    EXPECT_EQ(Text(HexOfBytes(bytes, 0)), "");
}

TEST(CommandLineText, CopiesWhatTheEntryStored) {
    commandLine = "frames=3 \"two words\"";
    // The result is a copy, so appending to it leaves commandLine as it was.
    RtString text = CommandLineText();
    EXPECT_EQ(Text(text), "frames=3 \"two words\"");
    text.Append(" more");
    EXPECT_EQ(Text(commandLine), "frames=3 \"two words\"");
    // An empty command line copies to an empty text.
    commandLine = "";
    EXPECT_EQ(Text(CommandLineText()), "");
}

}  // namespace
