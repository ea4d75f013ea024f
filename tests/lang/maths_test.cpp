/*
 * Checks the runtime maths helpers: trigonometry in degrees, inverse functions that clamp their
 * input, powers and roots, integer remainders of truncated operands, the length of a number's text
 * and box overlap. Results are compared exactly, except where the library's rounding makes them
 * inexact.
 */
#include "lang/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(Maths, DegreeTrigonometryDividesByDegreesPerRadian) {
    EXPECT_EQ(DegreesPerRadian, 180 / M_PI);
    EXPECT_EQ(SinDeg(30), 0.49999999999999994);
    // The result is equal to the bit to dividing by DegreesPerRadian before calling std::sin.
    EXPECT_EQ(SinDeg(30), std::sin(30 / DegreesPerRadian));
    // 180 degrees does not land on exactly zero, because pi is not exact in a double.
    EXPECT_NEAR(SinDeg(180), 1.2246e-16, 1e-20);
    EXPECT_NEAR(CosDeg(90), 6.1232e-17, 1e-21);
    EXPECT_NEAR(TanDeg(45), 1, 1e-15);
    EXPECT_EQ(ArcTan2Deg(1, 1), 45);
    // The first argument is the y side, as for atan2: (0, -1) gives 180.
    EXPECT_EQ(ArcTan2Deg(0, -1), 180);
    EXPECT_NEAR(ArcSinDeg(0.5), 30, 1e-12);
    EXPECT_NEAR(ArcCosDeg(0.5), 60, 1e-12);
    EXPECT_TRUE(std::isnan(SinDeg(kInf)));  // the library's results pass through
}

TEST(Maths, ArcFunctionsClampAtTheEnds) {
    EXPECT_EQ(ArcSinDeg(1), 90);
    // Inputs beyond ±1 are clamped, so 1.5 gives 90 and infinities give the end angles, while NaN
    // still passes through.
    EXPECT_EQ(ArcSinDeg(1.5), 90);
    EXPECT_EQ(ArcSinDeg(-1), -90);
    EXPECT_EQ(ArcSinDeg(-kInf), -90);
    EXPECT_EQ(ArcCosDeg(1), 0);
    EXPECT_EQ(ArcCosDeg(-3), 180);
    EXPECT_EQ(ArcCosDeg(kInf), 0);
    EXPECT_TRUE(std::isnan(ArcSinDeg(kNaN)));
}

TEST(Maths, PowersRootsAndAbsoluteValues) {
    EXPECT_EQ(SquareRoot(2.25), 1.5);
    EXPECT_TRUE(std::isnan(SquareRoot(-1)));
    EXPECT_EQ(Power(2, 10), 1024);
    EXPECT_EQ(Power(4, 0.5), 2);
    EXPECT_EQ(AbsValue(-3.5), 3.5);
    EXPECT_EQ(AbsValue(2), 2);
    EXPECT_EQ(AbsValue(-kInf), kInf);
}

TEST(Maths, IntRemainderOfTruncatedOperands) {
    const struct {
        RtNumber a, b, remainder;
    } cases[] = {
        {7.9, 3.2, 1},
        {-7, 3, -1},
        {7, -3, 1},
        {5, 0, 0},
        {5, 0.5, 0},
        {-2147483648.0, -1, 0},
        {-2147483648.0, 7, -2},
        {kNaN, 3, 0},
        {5, kNaN, 0},
        {1e20, 1000, 647},  // saturates to 2147483647
        {-1e20, -1e20, 0},
    };
    // Both operands truncate to 32-bit ints, saturating beyond the range, and the remainder takes
    // the dividend's sign. A zero divisor, INT_MIN by -1 and NaN all give 0. For example, 1e20
    // becomes 2147483647, which leaves 647 mod 1000.
    for (const auto& c : cases) EXPECT_EQ(IntRemainder(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
}

TEST(Maths, NumberTextLength) {
    EXPECT_EQ(NumberTextLength(3), 1);
    EXPECT_EQ(NumberTextLength(-2.25), 5);
    // 0.05 is written as 5.e-002, which is seven characters.
    EXPECT_EQ(NumberTextLength(0.05), 7);
    EXPECT_EQ(NumberTextLength(100), 3);
    EXPECT_EQ(NumberTextLength(-kInf), 4);
}

TEST(Maths, BoxesOverlapIncludingSharedEdges) {
    const struct {
        RtNumber box[8];
        RtNumber overlap;
    } cases[] = {
        {{0, 0, 10, 10, 10, 0, 10, 10}, 1},                                       // shared edge
        {{0, 0, 10, 10, 10.5, 0, 10, 10}, 0}, {{0, 0, 10, 10, 10, 10, 5, 5}, 1},  // shared corner
        {{10, 10, -10, -10, 0, 0, 5, 5}, 1},  // negative sizes extend left and up
        {{0, 0, 10, 10, 2, 2, 1, 1}, 1},      // inside
        {{0, 0, 10, 10, 0, 11, 10, 10}, 0},   {{0, 0, kNaN, 10, 0, 0, 10, 10}, 0},
    };
    for (const auto& c : cases) {
        const RtNumber* b = c.box;
        // Each box is x, y, width, height. Touching edges and corners count as overlap, NaN never
        // does, and swapping the boxes must not change the answer.
        EXPECT_EQ(BoxesOverlap(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]), c.overlap);
        EXPECT_EQ(BoxesOverlap(b[4], b[5], b[6], b[7], b[0], b[1], b[2], b[3]), c.overlap);
    }
}

}  // namespace
