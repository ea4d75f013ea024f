// The text operators of the game language: joining, comparing and mixing text with numbers.
//
// Every combination has a named form: Concat, IsEqual, IsNotEqual, IsLess, IsGreater, IsLessEqual and
// IsGreaterEqual. Translated code calls those where no operand is an RtString (two C texts, or a C text
// and a number), since C++ cannot overload operators on built-in types alone; the operators +, ==, !=, <,
// >, <=, >= exist for every pair that has an RtString. Relations give 1 or 0 as an RtNumber.
#pragma once

#include <concepts>
#include <type_traits>

#include "base/number.h"
#include "lang/rt_string.h"

template <class T>
concept RtStringOperand = std::same_as<std::remove_cvref_t<T>, RtString>;

// A zero-terminated literal or pointer; null reads as the empty text.
template <class T>
concept CTextOperand = !RtStringOperand<T> && std::is_convertible_v<const T&, const char*>;

template <class T>
concept TextOperand = RtStringOperand<T> || CTextOperand<T>;

template <class T>
concept NumberOperand = std::same_as<std::remove_cvref_t<T>, RtInt> || std::same_as < std::remove_cvref_t<T>,
float > || std::same_as<std::remove_cvref_t<T>, RtNumber>;

template <class T>
concept Operand = TextOperand<T> || NumberOperand<T>;

// Pairs the language defines: at least one side is text.
template <class A, class B>
concept TextPair = Operand<A> && Operand<B> &&(TextOperand<A> || TextOperand<B>);

// Pairs that may use the C++ operators: at least one side is an RtString.
template <class A, class B>
concept RtStringPair = TextPair<A, B> &&(RtStringOperand<A> || RtStringOperand<B>);

// strcmp order: bytes as unsigned values, a prefix before the longer text. Negative, 0 or positive.
RtInt CompareText(const char* a, const char* b);
inline RtInt CompareText(const RtString& a, const RtString& b) { return CompareText(a.CStr(), b.CStr()); }
inline RtInt CompareText(const RtString& a, const char* b) { return CompareText(a.CStr(), b); }
inline RtInt CompareText(const char* a, const RtString& b) { return CompareText(a, b.CStr()); }

// The text's leading number, read by the atof rule.
RtNumber TextToNumber(const char* text);
inline RtNumber TextToNumber(const RtString& text) { return TextToNumber(text.CStr()); }

// -1, 0 or 1 for the text's value against the number; 0 when either is not a number.
RtInt CompareNumbers(RtNumber a, RtNumber b);
template <TextOperand T, NumberOperand N>
RtInt CompareTextWithNumber(const T& text, N number) {
    return CompareNumbers(TextToNumber(text), static_cast<RtNumber>(number));
}

// left followed by right, as a new string that owns its block. Numbers join as their text.
template <class L, class R>
requires TextPair<L, R> RtString Concat(const L& left, const R& right) {
    if constexpr (TextOperand<L> && std::same_as<R, RtNumber>) {
        return RtString::Joined(left, right);  // "level" + number, built in one step
    } else {
        RtString result(left);
        result.Append(right);
        return result;
    }
}

enum class Relation { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

template <Relation relation, class T>
RtNumber RelateValues(T a, T b) {
    // The built-in comparisons keep the IEEE rules: not-a-number is unordered and unequal to all.
    switch (relation) {
        case Relation::Equal:
            return a == b ? 1 : 0;
        case Relation::NotEqual:
            return a != b ? 1 : 0;
        case Relation::Less:
            return a < b ? 1 : 0;
        case Relation::Greater:
            return a > b ? 1 : 0;
        case Relation::LessEqual:
            return a <= b ? 1 : 0;
        case Relation::GreaterEqual:
            return a >= b ? 1 : 0;
    }
    return 0;
}

// Text against text compares bytes; text against a number reads the text as a number, in written order.
template <Relation relation, class A, class B>
requires TextPair<A, B> RtNumber Relate(const A& a, const B& b) {
    if constexpr (TextOperand<A> && TextOperand<B>) {
        if constexpr (RtStringOperand<A> && RtStringOperand<B> && relation == Relation::Equal) {
            // Different lengths decide = without reading the text. <> stays the text order's verdict, which
            // differs for a text cut short by a code 0.
            if (a.Length() != b.Length()) return 0;
        }
        return RelateValues<relation, RtInt>(CompareText(a, b), 0);
    } else if constexpr (TextOperand<A>) {
        return RelateValues<relation, RtNumber>(TextToNumber(a), static_cast<RtNumber>(b));
    } else {
        return RelateValues<relation, RtNumber>(static_cast<RtNumber>(a), TextToNumber(b));
    }
}

// clang-format off
template <class A, class B> requires TextPair<A, B>
RtNumber IsEqual(const A& a, const B& b) { return Relate<Relation::Equal>(a, b); }
template <class A, class B> requires TextPair<A, B>
RtNumber IsNotEqual(const A& a, const B& b) { return Relate<Relation::NotEqual>(a, b); }
template <class A, class B> requires TextPair<A, B>
RtNumber IsLess(const A& a, const B& b) { return Relate<Relation::Less>(a, b); }
template <class A, class B> requires TextPair<A, B>
RtNumber IsGreater(const A& a, const B& b) { return Relate<Relation::Greater>(a, b); }
template <class A, class B> requires TextPair<A, B>
RtNumber IsLessEqual(const A& a, const B& b) { return Relate<Relation::LessEqual>(a, b); }
template <class A, class B> requires TextPair<A, B>
RtNumber IsGreaterEqual(const A& a, const B& b) { return Relate<Relation::GreaterEqual>(a, b); }

template <class A, class B> requires RtStringPair<A, B>
RtString operator+(const A& a, const B& b) { return Concat(a, b); }
template <class A, class B> requires RtStringPair<A, B>
RtNumber operator==(const A& a, const B& b) { return IsEqual(a, b); }
template <class A, class B> requires RtStringPair<A, B>
RtNumber operator!=(const A& a, const B& b) { return IsNotEqual(a, b); }
template <class A, class B> requires RtStringPair<A, B>
RtNumber operator<(const A& a, const B& b) { return IsLess(a, b); }
template <class A, class B> requires RtStringPair<A, B>
RtNumber operator>(const A& a, const B& b) { return IsGreater(a, b); }
template <class A, class B> requires RtStringPair<A, B>
RtNumber operator<=(const A& a, const B& b) { return IsLessEqual(a, b); }
template <class A, class B> requires RtStringPair<A, B>
RtNumber operator>=(const A& a, const B& b) { return IsGreaterEqual(a, b); }
// clang-format on
