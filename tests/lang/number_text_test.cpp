/*
 * Checks the conversion between numbers and runtime text. FormatNumberText writes up to ten
 * significant digits, in fixed form or with a three-digit exponent, and returns the length
 * written. Its whole-number path must give exactly the digit route's text. ParseNumberText reads
 * the longest decimal number at the start of a string. Both must ignore the C locale's decimal
 * separator, which a helper class switches to a comma for one test.
 */
#include "lang/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "lang/rt_string.h"

namespace {

std::string NumberText(RtNumber value) {
    char text[kNumberTextSize];
    const std::size_t length = FormatNumberText(value, text);
    // The returned length must match the text up to its terminator.
    EXPECT_EQ(length, std::string(text).size());
    return text;
}

std::string IntText(RtInt value) {
    char text[kNumberTextSize];
    const std::size_t length = FormatIntText(value, text);
    EXPECT_EQ(length, std::string(text).size());
    return text;
}

struct FormatCase {
    RtNumber value;
    const char* text;
};

TEST(FormatNumberText, TenSignificantDigitsFixedOrExponentForm) {
    const double inf = std::numeric_limits<double>::infinity();
    // Trailing zeros are dropped, but exponent form keeps the point. Magnitudes from 1e10 up and
    // below 0.1 take an exponent. Negative zero and NaN of either sign lose their sign.
    const FormatCase cases[] = {
        {3, "3"},
        {0.5, "0.5"},
        {-2.25, "-2.25"},
        {1.0 / 3, "0.3333333333"},
        {100.0 / 3, "33.33333333"},
        {123456789, "123456789"},
        {1.23456789e10, "1.23456789e+010"},
        {1e10, "1.e+010"},
        {1e11, "1.e+011"},
        {0.05, "5.e-002"},
        {static_cast<double>(0.1f), "0.1000000015"},
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {100, "100"},
        {-7, "-7"},
        {2.5, "2.5"},
        {0.1 + 0.2, "0.3"},
        {12345.678901234, "12345.6789"},
        {9999999999.0, "9999999999"},
        {9999999999.7, "1.e+010"},  // rounding to ten digits carries into the exponent
        {0.09999999999999, "0.1"},  // and back into fixed form
        {0.099999999, "9.9999999e-002"},
        {1e-5, "1.e-005"},
        {-1e100, "-1.e+100"},
        {1.5e300, "1.5e+300"},
        {std::numeric_limits<double>::max(), "1.797693135e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.940656458e-324"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
}

TEST(FormatNumberText, ReadsBackWithinTenDigits) {
    std::mt19937_64 bits(7);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t pattern = bits();
        double value;
        // Random bit patterns reach every exponent, subnormals included, and infinities and NaNs
        // are skipped.
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value)) continue;
        const std::string text = NumberText(value);
        ASSERT_LE(text.size(), kNumberTextSize - 1);
        const double back = ParseNumberText(text.c_str());
        // Subnormals keep fewer significant bits than ten decimal digits need.
        const double tolerance = std::max(std::abs(value) * 5.000001e-10, 1e-308);
        ASSERT_NEAR(back, value, tolerance) << text;
    }
}

// The whole-number path against the digit route, which knows nothing of it: where the path applies it
// must give the very same text, and it must apply exactly to the whole numbers below 1e10.
void ExpectWholePathAgrees(RtNumber value) {
    char whole[kNumberTextSize], digits[kNumberTextSize], full[kNumberTextSize];
    const std::size_t wholeLength = FormatWholeNumberText(value, whole);
    const std::size_t digitsLength = FormatNumberTextByDigits(value, digits);
    // The whole-number path must apply to exactly the whole values below 1e10 in magnitude and
    // return 0 for everything else.
    const bool applies = std::trunc(value) == value && std::fabs(value) < 1e10;
    ASSERT_EQ(wholeLength != 0, applies) << value;
    // WholeNumberTextLength must predict the same length, 0 included.
    ASSERT_EQ(WholeNumberTextLength(value), wholeLength) << value;
    if (applies) {
        ASSERT_EQ(std::string(whole), digits) << value;
        ASSERT_EQ(wholeLength, digitsLength) << value;
    }
    // Whichever path it takes, the public formatter must give the digit route's text and length.
    ASSERT_EQ(FormatNumberText(value, full), digitsLength) << value;
    ASSERT_EQ(std::string(full), digits) << value;
}

TEST(FormatNumberText, WholeNumberPathGivesTheDigitRoutesText) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {
        0, -0.0, 1, -1, 9, 10, 99, 100, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0,
        4294967295.0, 4294967296.0, 1234567890, -1234567890, 9999999998, 9999999999, -9999999999,
        // Just outside: fractions, the rounding edge, exponent form, and values that are no numbers.
        1e10, -1e10, 1e10 + 1, std::nextafter(1e10, 0), 9999999999.5, 9999999998.9999990, 0.5, -0.5, 1.5,
        std::nextafter(1.0, 2.0), std::nextafter(100.0, 0.0), 0.1, 9007199254740992.0, 1e15, 1e300,
        std::numeric_limits<double>::denorm_min(), inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) ExpectWholePathAgrees(value);
    // Every digit count and both sides of each power of ten.
    for (double power = 1; power <= 1e10; power *= 10) {
        for (double value : {power - 1, power, power + 1, 2 * power - 1, 5 * power}) {
            ExpectWholePathAgrees(value);
            ExpectWholePathAgrees(-value);
        }
    }
    for (int i = -2000; i <= 2000; ++i) ExpectWholePathAgrees(i);
    // Whole numbers of random lengths, and their neighbours a fraction away.
    std::mt19937_64 bits(11);
    for (int i = 0; i < 20000; ++i) {
        // A value under 1e10 is shifted right by 0 to 33 bits, so every digit count from one to
        // ten turns up.
        const double value = static_cast<double>(bits() % 10000000000u >> (bits() % 34));
        const double signedValue = bits() % 2 != 0 ? -value : value;
        ExpectWholePathAgrees(signedValue);
        // Neighbours a fraction away check that the whole path turns them down.
        ExpectWholePathAgrees(signedValue + 0.25);
        ExpectWholePathAgrees(std::nextafter(signedValue, inf));
    }
}

TEST(FormatIntText, DecimalWithSignAndNoPadding) {
    EXPECT_EQ(IntText(0), "0");
    EXPECT_EQ(IntText(3), "3");
    EXPECT_EQ(IntText(-7), "-7");
    EXPECT_EQ(IntText(std::numeric_limits<RtInt>::max()), "2147483647");
    // The minimum is written in full, even though its magnitude does not fit in RtInt.
    EXPECT_EQ(IntText(std::numeric_limits<RtInt>::min()), "-2147483648");
}

struct ParseCase {
    const char* text;
    RtNumber value;
};

TEST(ParseNumberText, LongestNumberPrefixAfterWhiteSpace) {
    const double inf = std::numeric_limits<double>::infinity();
    const ParseCase cases[] = {
        {"12", 12},
        {"12abc", 12},
        {" 12", 12},
        {"\t\n\v\f\r 7", 7},
        {"-3.5e2x", -350},
        {"+.5", 0.5},
        {"5.", 5},
        {"2.5e-3", 0.0025},
        {"1E3", 1000},
        {"1e", 1},
        {"1e+", 1},
        {"1e-x", 1},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {"+-1", 0},
        {"- 1", 0},
        {"0x1A", 0},
        {"inf", 0},
        {"nan", 0},
        {"1,5", 1},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0},
        {"0.000001e-400", 0},
        {"1e99999999999999999999", inf},
        {"0000000000000000000000000000000000000000001", 1},
        {"2.5", 2.5},
        {"-0", 0},
    };
    // Leading C white space is skipped. A sign, digits, a point and an exponent are taken only as
    // far as they form a number, so "1e" gives 1. Hex, inf and nan give 0, overflow gives
    // infinity, and underflow gives 0.
    for (const ParseCase& c : cases) EXPECT_EQ(ParseNumberText(c.text), c.value) << '"' << c.text << '"';
    // A null pointer reads as 0.
    EXPECT_EQ(ParseNumberText(nullptr), 0);
    // A mantissa with more digits than any double: the first digits decide, the rest only round.
    const std::string longOne = "1" + std::string(400, '0');
    // 1 followed by 400 zeros is 1e400, beyond the double range.
    EXPECT_EQ(ParseNumberText(longOne.c_str()), inf);
    EXPECT_EQ(ParseNumberText(("0." + std::string(400, '0') + "1").c_str()), 0);
}

// Puts LC_NUMERIC under a locale with a decimal comma; builds one with localedef when none is installed.
class DecimalCommaLocale {
  public:
    DecimalCommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // An installed locale is used as it is, and folder_ stays empty so the destructor
            // leaves LOCPATH alone.
            if (std::setlocale(LC_NUMERIC, name) != nullptr) return;
        }
        folder_ = std::filesystem::path(::testing::TempDir()) / "korvane-lang-locale";
        std::filesystem::create_directories(folder_);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // If localedef fails, Active reports false and the test skips.
        if (std::system(command.c_str()) != 0) return;
        // LOCPATH makes setlocale look in the temporary folder for the locale just built.
        setenv("LOCPATH", folder_.c_str(), 1);
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~DecimalCommaLocale() {
        // The C locale is restored whether or not a comma locale was set.
        std::setlocale(LC_NUMERIC, "C");
        if (!folder_.empty()) {
            unsetenv("LOCPATH");
            std::filesystem::remove_all(folder_);
        }
    }
    // The locale counts as active only when the C library's decimal point is a comma.
    bool Active() const { return std::string(std::localeconv()->decimal_point) == ","; }

  private:
    std::filesystem::path folder_;
};

TEST(NumberText, SameUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma can be had here";
    // atof stops at the point, which shows the locale took effect while the runtime's text stays
    // the same.
    EXPECT_EQ(std::atof("2.5"), 2.0);  // the C library itself now reads differently
    EXPECT_EQ(ParseNumberText("2.5"), 2.5);
    EXPECT_EQ(ParseNumberText(" -1.25e1"), -12.5);
    EXPECT_EQ(NumberText(2.5), "2.5");
    EXPECT_EQ(NumberText(1.23456789e10), "1.23456789e+010");
    EXPECT_STREQ(RtString(0.5).CStr(), "0.5");
}

}  // namespace
