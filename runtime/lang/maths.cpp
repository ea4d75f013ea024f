/*
 * Implements the game language's numeric commands over RtNumber, mostly as thin calls to the C
 * maths library with degree conversion and clamps.
 */
#include "lang/maths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lang/number_text.h"

RtNumber SinDeg(RtNumber degrees) { return std::sin(degrees / DegreesPerRadian); }
RtNumber CosDeg(RtNumber degrees) { return std::cos(degrees / DegreesPerRadian); }
RtNumber TanDeg(RtNumber degrees) { return std::tan(degrees / DegreesPerRadian); }

RtNumber ArcSinDeg(RtNumber x) {
    // The clamps come first, so std::asin is never given a value outside -1..1; a not-a-number
    // input fails both tests and comes back as not-a-number.
    if (x >= 1) return 90;
    if (x <= -1) return -90;
    return std::asin(x) * DegreesPerRadian;
}

RtNumber ArcCosDeg(RtNumber x) {
    if (x >= 1) return 0;
    if (x <= -1) return 180;
    return std::acos(x) * DegreesPerRadian;
}

RtNumber ArcTan2Deg(RtNumber y, RtNumber x) { return std::atan2(y, x) * DegreesPerRadian; }

RtNumber SquareRoot(RtNumber x) { return std::sqrt(x); }
RtNumber Power(RtNumber x, RtNumber y) { return std::pow(x, y); }
RtNumber AbsValue(RtNumber x) { return x >= 0 ? x : -x; }

RtNumber IntRemainder(RtNumber a, RtNumber b) {
    // Truncation happens before the remainder: 7.9 mod -2.5 is 7 % -2 = 1, and -7 mod 3 is -1.
    const RtInt dividend = TruncateToInt(a);
    const RtInt divisor = TruncateToInt(b);
    // -2147483648 mod -1 would trap in the machine division; its remainder is 0.
    if (divisor == 0 || divisor == -1) return 0;
    return dividend % divisor;
}

RtNumber NumberTextLength(RtNumber x) {
    char text[kNumberTextSize];
    // FormatNumberText writes into the local buffer and its returned count is the answer; the text
    // itself is discarded.
    return static_cast<RtNumber>(FormatNumberText(x, text));
}

RtNumber BoxesOverlap(RtNumber x1, RtNumber y1, RtNumber w1, RtNumber h1, RtNumber x2, RtNumber y2,
                      RtNumber w2, RtNumber h2) {
    // A box with a not-a-number edge is nowhere, so it overlaps nothing.
    for (RtNumber v : {x1, y1, x1 + w1, y1 + h1, x2, y2, x2 + w2, y2 + h2}) {
        // The sums are tested too: an infinite edge plus an opposite infinite size is
        // not-a-number.
        if (std::isnan(v)) return 0;
    }
    // min and max put each box's edges in order, so x 10 with width -4 spans 6 to 10.
    const RtNumber left1 = std::min(x1, x1 + w1), right1 = std::max(x1, x1 + w1);
    const RtNumber top1 = std::min(y1, y1 + h1), bottom1 = std::max(y1, y1 + h1);
    const RtNumber left2 = std::min(x2, x2 + w2), right2 = std::max(x2, x2 + w2);
    const RtNumber top2 = std::min(y2, y2 + h2), bottom2 = std::max(y2, y2 + h2);
    // Not strict: boxes that share only an edge or a corner overlap.
    return std::max(left1, left2) <= std::min(right1, right2) &&
                   std::max(top1, top2) <= std::min(bottom1, bottom2)
               ? 1
               : 0;
}
