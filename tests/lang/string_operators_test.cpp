/*
 * Tests the runtime's text operators: joining text with numbers of each kind, the six relations
 * between texts and between text and numbers, three-way comparison, and reading a text as a
 * number. Each case is run through the free functions and through the operators on RtString, for
 * both C text and RtString, so that all the overloads must agree. Results of relations are
 * RtNumber values, 1 for true and 0 for false.
 */
#include "lang/string_operators.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Builds the std::string from the pointer and the stored length, not from the terminator, so a
// zero byte inside the text still shows in what is compared.
std::string Text(const RtString& s) { return std::string(s.CStr(), s.Length()); }

TEST(Concat, EveryPairOfKinds) {
    const RtString level("level");
    const RtString empty;
    const RtInt three = 3;
    const float tenth = 0.1f;
    const RtNumber half = 2.5;
    // number + text
    EXPECT_EQ(Text(Concat(three, "m")), "3m");
    // A float is widened before printing, so 0.1f shows its float error in ten digits after the
    // point.
    EXPECT_EQ(Text(Concat(tenth, "m")), "0.1000000015m");
    EXPECT_EQ(Text(Concat(half, "m")), "2.5m");
    EXPECT_EQ(Text(Concat(three, empty)), "3");
    EXPECT_EQ(Text(Concat(tenth, level)), "0.1000000015level");
    // Large values switch to exponent form, here with three exponent digits and a point with no
    // digits after it.
    EXPECT_EQ(Text(Concat(1e11, empty)), "1.e+011");
    // text + text
    EXPECT_EQ(Text(Concat("ab", "cd")), "abcd");
    EXPECT_EQ(Text(Concat("x", level)), "xlevel");
    EXPECT_EQ(Text(Concat(level, "x")), "levelx");
    EXPECT_EQ(Text(Concat(level, level)), "levellevel");
    // text + number
    EXPECT_EQ(Text(Concat("level", three)), "level3");
    EXPECT_EQ(Text(Concat("x", tenth)), "x0.1000000015");
    // A whole number prints with no decimal point, so 3.0 gives "level3".
    EXPECT_EQ(Text(Concat("level", 3.0)), "level3");
    EXPECT_EQ(Text(Concat(RtString("n="), -7)), "n=-7");
    EXPECT_EQ(Text(Concat(level, tenth)), "level0.1000000015");
    EXPECT_EQ(Text(Concat(empty, 0.0)), "0");

    const RtString nothing = Concat("", "");
    EXPECT_EQ(Text(nothing), "");
    // Even an empty result owns a full first block of 512 bytes.
    EXPECT_EQ(nothing.Capacity(), 512u);
    // A null C text joins as if it were empty.
    EXPECT_EQ(Text(Concat(static_cast<const char*>(nullptr), 1)), "1");
}

// Concat and the + operator must give the same text and the same capacity as copying the text and
// then calling Append, and must keep the terminator.
TEST(Concat, TextAndNumberInOneStepMatchesCopyThenAppend) {
    // Texts that end well inside a block, and ones the number pushes across a block boundary.
    for (std::size_t textLength : {0u, 5u, 500u, 505u, 506u, 511u, 1020u}) {
        const std::string text(textLength, 't');
        for (RtNumber value : {3.0, -0.0, -12345.0, 9999999999.0, 1e10, 2.5, -0.05}) {
            SCOPED_TRACE(std::to_string(textLength) + " + " + std::to_string(value));
            RtString twoSteps(text.c_str());
            twoSteps.Append(value);
            const RtString fromC = Concat(text.c_str(), value);
            const RtString fromString = RtString(text.c_str()) + value;
            for (const RtString* joined : {&fromC, &fromString}) {
                EXPECT_EQ(Text(*joined), Text(twoSteps));
                // Equal capacity shows that the one-step join reserves the same number of blocks
                // as the two-step path.
                EXPECT_EQ(joined->Capacity(), twoSteps.Capacity());
                // The byte at Length must be the terminator, even when the number pushed the text
                // into a new block.
                EXPECT_EQ(joined->CStr()[joined->Length()], '\0');
            }
        }
    }
    EXPECT_EQ(Text(Concat("level", 12.0)), "level12");
    EXPECT_EQ(Text(Concat(static_cast<const char*>(nullptr), 7.0)), "7");
}

TEST(Concat, OperatorsWhereAStringTakesPart) {
    const RtString s("s");
    EXPECT_EQ(Text(s + "t"), "st");
    EXPECT_EQ(Text("r" + s), "rs");
    EXPECT_EQ(Text(s + s), "ss");
    // The + operators group from the left, so each number is appended to the string built so far.
    EXPECT_EQ(Text(s + 4 + 0.5 + 0.25f), "s40.50.25");
    EXPECT_EQ(Text(4 + s), "4s");
    EXPECT_EQ(Text(0.5 + s), "0.5s");
    EXPECT_EQ(Text(0.25f + s), "0.25s");

    RtString target("t");
    target += "x";
    target += RtString("y");
    target += -1;
    target += 1.5;
    target += 0.75f;
    // Appending a string to itself doubles it, so the source must be read in full before it is
    // overwritten.
    target += target;
    EXPECT_EQ(Text(target), "txy-11.50.75txy-11.50.75");
}

// = <> < > <= >= for one pair, in that order.
struct RelationRow {
    const char* a;
    const char* b;
    RtNumber results[6];
};

// Checks the six relation functions against one row, for whatever pair of argument kinds the
// caller chooses.
template <class A, class B>
void ExpectRelations(const A& a, const B& b, const RtNumber (&results)[6]) {
    EXPECT_EQ(IsEqual(a, b), results[0]);
    EXPECT_EQ(IsNotEqual(a, b), results[1]);
    EXPECT_EQ(IsLess(a, b), results[2]);
    EXPECT_EQ(IsGreater(a, b), results[3]);
    EXPECT_EQ(IsLessEqual(a, b), results[4]);
    EXPECT_EQ(IsGreaterEqual(a, b), results[5]);
}

// Texts compare byte by byte as unsigned values, so "B" is below "a" and the high byte sorts after
// "z"; a shorter prefix sorts first.
TEST(TextRelations, ByteOrderForEveryPairOfTextKinds) {
    const RelationRow rows[] = {
        {"abc", "abd", {0, 1, 1, 0, 1, 0}}, {"abc", "ab", {0, 1, 0, 1, 0, 1}},
        {"B", "a", {0, 1, 1, 0, 1, 0}},     {"\xE9", "z", {0, 1, 0, 1, 0, 1}},
        {"abc", "abc", {1, 0, 0, 0, 1, 1}}, {"", "", {1, 0, 0, 0, 1, 1}},
        {"", "a", {0, 1, 1, 0, 1, 0}},
    };
    for (const RelationRow& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " against " + row.b);
        const RtString a(row.a), b(row.b);
        ExpectRelations(row.a, row.b, row.results);
        ExpectRelations(a, row.b, row.results);
        ExpectRelations(row.a, b, row.results);
        ExpectRelations(a, b, row.results);
        EXPECT_EQ(a == b, row.results[0]);
        EXPECT_EQ(a != row.b, row.results[1]);
        EXPECT_EQ(row.a < b, row.results[2]);
        EXPECT_EQ(a > b, row.results[3]);
        EXPECT_EQ(a <= row.b, row.results[4]);
        EXPECT_EQ(row.a >= b, row.results[5]);
        // Only the sign of CompareText is checked, not its size.
        const RtInt order = CompareText(row.a, row.b);
        EXPECT_EQ(order < 0, row.results[2] == 1);
        EXPECT_EQ(order == 0, row.results[0] == 1);
        EXPECT_EQ(CompareText(a, b), order);
    }
}

// Reserved capacity plays no part in equality, and a default string, an empty one and "" are all
// equal.
TEST(TextRelations, EmptyAndBlockSizeDoNotMatter) {
    RtString large("abc");
    large.Reserve(5000);
    EXPECT_EQ(large == RtString("abc"), 1);
    EXPECT_EQ(RtString() == "", 1);
    EXPECT_EQ(RtString() == RtString(""), 1);
    EXPECT_EQ(RtString() < "a", 1);
    // A null C text compares as empty.
    EXPECT_EQ(IsEqual(static_cast<const char*>(nullptr), ""), 1);
}

TEST(TextRelations, OnlyEqualityOfTwoStringsTakesTheLengthShortcut) {
    // A code 0 stored inside the text keeps the length: byte order sees "a", the length test does not.
    RtString cut("ab");
    cut.SetCharAt(1, 0);
    const RtString a("a");
    // Two RtStrings with different lengths are unequal at once: cut has length 2 and a has length
    // 1.
    EXPECT_EQ(cut == a, 0);
    EXPECT_EQ(a == cut, 0);
    // Against C text the bytes are compared and stop at the zero byte, so cut reads as "a".
    EXPECT_EQ(cut == "a", 1);
    // CompareText reads bytes only, so it gives 0 here even though the lengths differ.
    EXPECT_EQ(CompareText(cut, a), 0);
    // <> is the text order not being 0, so it reads the text even for two strings.
    EXPECT_EQ(cut != a, 0);
    EXPECT_EQ(IsNotEqual(a, cut), 0);
    EXPECT_EQ(cut != RtString("b"), 1);
    EXPECT_EQ(cut <= a, 1);
    EXPECT_EQ(cut >= a, 1);
}

struct MixedRow {
    const char* text;
    RtNumber number;
    RtNumber results[6];  // text against number, in that order
};

// Leading spaces are skipped, and trailing non-numeric text is ignored; text with no number reads
// as 0. A NaN makes every relation false except <>. Text that overflows reads as greater than
// 1e308.
TEST(TextNumberRelations, TextReadsAsItsLeadingNumber) {
    const RtNumber nan = std::numeric_limits<RtNumber>::quiet_NaN();
    const MixedRow rows[] = {
        {" 12", 12, {1, 0, 0, 0, 1, 1}}, {"12abc", 12, {1, 0, 0, 0, 1, 1}},
        {"", 0, {1, 0, 0, 0, 1, 1}},     {"abc", 0, {1, 0, 0, 0, 1, 1}},
        {"10", 5, {0, 1, 0, 1, 0, 1}},   {"-2.5", -2, {0, 1, 1, 0, 1, 0}},
        {"1", nan, {0, 1, 0, 0, 0, 0}},  {"1e999", 1e308, {0, 1, 0, 1, 0, 1}},
    };
    for (const MixedRow& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " against " + std::to_string(row.number));
        const RtString text(row.text);
        ExpectRelations(row.text, row.number, row.results);
        ExpectRelations(text, row.number, row.results);
        // The written order is kept: number against text swaps < and >.
        const RtNumber swapped[6] = {row.results[0], row.results[1], row.results[3],
                                     row.results[2], row.results[5], row.results[4]};
        ExpectRelations(row.number, row.text, swapped);
        ExpectRelations(row.number, text, swapped);
        EXPECT_EQ(row.number < text, swapped[2]);
        EXPECT_EQ(text >= row.number, row.results[5]);
        // Less maps to -1 and greater to 1; otherwise 0, so the NaN row also expects 0.
        const RtInt expectedOrder = row.results[2] == 1 ? -1 : (row.results[3] == 1 ? 1 : 0);
        EXPECT_EQ(CompareTextWithNumber(row.text, row.number), expectedOrder);
        EXPECT_EQ(CompareTextWithNumber(text, row.number), expectedOrder);
    }
    // The smaller kinds widen first.
    EXPECT_EQ(IsLess(5, "10"), 1);
    EXPECT_EQ(IsEqual(RtString("0.5"), 0.5f), 1);
    EXPECT_EQ(RtString("0.1") == 0.1f, 0);  // 0.1f widened is not 0.1
    EXPECT_EQ(CompareTextWithNumber("3", 4), -1);
    EXPECT_EQ(CompareTextWithNumber(RtString("3"), 2.5f), 1);
}

TEST(TextToNumber, BothTextKinds) {
    // Leading space and sign are read, the exponent is applied, and " px" ends the number: -4.5e1
    // is -45.
    EXPECT_EQ(TextToNumber(" -4.5e1 px"), -45);
    EXPECT_EQ(TextToNumber(RtString("12abc")), 12);
    EXPECT_EQ(TextToNumber(RtString()), 0);
}

}  // namespace
