// The numeric commands of the game language. Angles are in degrees; whole numbers come from truncation.
#pragma once

#include "base/number.h"

// The double nearest to 180 / pi. Degrees become radians by dividing by it, which is what the game's
// numbers were tuned against; multiplying by pi / 180 would differ in the last bits.
inline constexpr RtNumber DegreesPerRadian = 57.29577951308232;

RtNumber SinDeg(RtNumber degrees);
RtNumber CosDeg(RtNumber degrees);
RtNumber TanDeg(RtNumber degrees);
// Clamped: 90 / -90 (ArcSin) and 0 / 180 (ArcCos) at and past +-1, never not-a-number there.
RtNumber ArcSinDeg(RtNumber x);
RtNumber ArcCosDeg(RtNumber x);
RtNumber ArcTan2Deg(RtNumber y, RtNumber x);

RtNumber SquareRoot(RtNumber x);
RtNumber Power(RtNumber x, RtNumber y);
RtNumber AbsValue(RtNumber x);
// trunc(a) mod trunc(b) with the dividend's sign; 0 when trunc(b) is 0.
RtNumber IntRemainder(RtNumber a, RtNumber b);
// The length of the number's text.
RtNumber NumberTextLength(RtNumber x);
// 1 when the two boxes touch or overlap; negative widths and heights extend left and up.
RtNumber BoxesOverlap(RtNumber x1, RtNumber y1, RtNumber w1, RtNumber h1, RtNumber x2, RtNumber y2,
                      RtNumber w2, RtNumber h2);
